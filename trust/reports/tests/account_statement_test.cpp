// The account statements on a small office: the heading's blocks, the opening balance in
// either column starting that column's total, the rounding that decides the balance's
// column, a reference that is a prefix of another, an unknown reference, and the
// interest-bearing statement's bank line and an account without transactions.
#include "controls/grid_report/print_grid_report.h"
#include "core/record_fields.h"
#include "core/table_access.h"
#include "core/window_routes.h"
#include "platform/mfc/testing/ui_driver.h"
#include "trust/reports/ui/account_statement.h"
#include "trust/reports/tests/reports_test_support.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <regex>

namespace {

using namespace trust;
using namespace trust::reports;
using reportstest::Cells;
using Row = std::vector<std::string>;

// The last row of a statement. The seven columns are date, receipt name, cheque name, details,
// number, debit and credit, so the dashes stand under the two amount columns.
const Row kDashes = {"", "", "", "", "", ">---------------", ">---------------"};

// Tests store a ledger or account with its transactions, then call Trust or Iba, which fill a new
// report and return its cells. Whether the fill succeeded is left in `filled`, to be checked
// before the rows are trusted. The letterhead is shared by all calls of a test and stays as last
// set.
class AccountStatement : public reportstest::ReportOffice {
protected:
    AccountStatement() { InstallWindowRoutes(); }
    ~AccountStatement() override { RemoveWindowRoutes(); }

    // No closing balance is stored, so the balance a statement shows has to come from the opening
    // balance and the transactions.
    void Ledger(const char* reference, double opening, bool deleted = false) {
        trust.AddRow(kLedgersTable, {{"REFNUM", reference}, {"VENDOR", "Ann"}, {"PURCHASER", "Bob"},
                                     {"PROPADD", "1 Hay St"}, {"OPENINGBAL", Num(opening)}},
                     deleted);
    }
    // Trust and interest-bearing transactions take the same fields, so the table is a parameter.
    // `number` goes to TRANSNUM, which decides the row order; the amount's sign decides the
    // column.
    void Transaction(int table, const char* reference, int number, double amount, const char* name = "Payee",
                     bool deleted = false) {
        trust.AddRow(table, {{"REFNUM", reference}, {"TRANSNUM", Num(long(number))}, {"NUMBER", "RE 000001"},
                             {"NAME", name}, {"TRANSDATE", "20260201"}, {"DETAILS", "Deposit"},
                             {"AMOUNT", Num(amount)}},
                     deleted);
    }
    Cells Trust(const char* reference) {
        report = std::make_unique<CPrintGridReport>();
        filled = FillTrustAccountStatement(*doc, reference, letterhead, *report);
        return reportstest::ReadCells(*report);
    }
    // The property text is passed in ready made. Without it the heading ends after the bank line.
    Cells Iba(const char* reference, const char* property = "") {
        report = std::make_unique<CPrintGridReport>();
        filled = FillIbaAccountStatement(*doc, reference, letterhead, property, *report);
        return reportstest::ReadCells(*report);
    }
    // The totals row, second from the end: debits, then credits, both without a minus sign.
    static Row Closing(const std::string& dr, const std::string& cr) { return {"", "", "", "", "", dr, cr}; }

    mfc::testing::UiDriver ui;
    StatementLetterhead letterhead;
    std::unique_ptr<CPrintGridReport> report;
    bool filled = false;
};

// The credit total starts at the opening 100 and becomes 150 with the receipt; the debit total is
// 30, and 150 - 30 leaves 120 held. The cheque is added before the receipt but listed after it, by
// TRANSNUM. A negative amount moves the name to the cheque column and loses its minus. The deleted
// 999 counts nowhere.
TEST_F(AccountStatement, OpeningReceiptAndChequeFallIntoTheirColumnsAndTotals) {
    Ledger("2026/0001", 100);
    Transaction(kTransactTable, "2026/0001", 2, -30, "Council");
    Transaction(kTransactTable, "2026/0001", 1, 50, "Buyer");
    Transaction(kTransactTable, "2026/0001", 3, 999, "Gone", true);
    const Cells rows = Trust("2026/0001");
    ASSERT_TRUE(filled);
    const Cells expected = {
        {"", "", "", "Opening Balance", "", "", ">100.00"},
        {"01/02/2026", "Buyer", "", "Deposit", "RE 000001", "", ">50.00"},
        {"01/02/2026", "", "Council", "Deposit", "RE 000001", ">30.00", ""},
        {"", "", "", "", "", "", ""},
        {"", "", "", ">Balance Held", "", "", ">120.00"},
        Closing(">30.00", ">150.00"),
        kDashes,
    };
    EXPECT_EQ(rows, expected);
    // The report's own title stays empty because the statement's title is part of the heading
    // text.
    EXPECT_EQ(report->Title, "");
    EXPECT_EQ(report->Orientation, 1);
    EXPECT_EQ(report->NoTitleLine, 1);
    EXPECT_EQ(report->ColumnNames[4], "Rec/Chq");
    EXPECT_EQ(report->ColumnWidths[5], 55);
}

// The rendered statement read back by an independent reader, in row order.
TEST_F(AccountStatement, TheRenderedStatementReadsInRowOrder) {
    Ledger("2026/0001", 100);
    Transaction(kTransactTable, "2026/0001", 1, 50, "Buyer");
    Transaction(kTransactTable, "2026/0001", 2, -30, "Council");
    const CString path = doc->GetScratchFolder() + "\\statement.pdf";
    ASSERT_TRUE(PrintTrustAccountStatement(*doc, {path}, "2026/0001", letterhead));
    std::string text;
    // pdftotext keeps the columns of a row on one line with -layout, which the pattern relies on.
    // If the tool cannot be run, the text stays empty and the match fails.
    if (FILE* p = popen(("pdftotext -layout '" + Native(path) + "' -").c_str(), "r")) {
        char buffer[4096];
        for (size_t n; (n = fread(buffer, 1, sizeof buffer, p)) > 0;) text.append(buffer, n);
        pclose(p);
    }
    // [^]* also runs across line ends, so the pattern fixes the order of the rows without fixing
    // what lies between them. The extracted text is printed on failure.
    EXPECT_TRUE(std::regex_search(
        text, std::regex("Trust Account Statement 2026/0001[^]*Opening Balance +100\\.00[^]*Buyer +Deposit +RE 000001 +"
                         "50\\.00[^]*Council +Deposit +RE 000001 +30\\.00[^]*Balance Held +120\\.00[^]*30\\.00 +"
                         "150\\.00[^]*-{15} +-{15}")))
        << text;
}

TEST_F(AccountStatement, BalanceColumnAndOpeningSignCases) {
    // Of each statement three rows are compared: the first, the balance held (third from the end)
    // and the totals (second from the end). Counting from the end works however many transactions
    // a case has.
    struct Case {
        const char* reference;
        double opening;
        std::vector<double> amounts;
        Row first, balanceHeld, totals;
    };
    // In the first case each figure is rounded by itself: 0.006 shows as 0.01 in its row and in
    // the credit total, the debit total is 0.01, and the balance is 0.00. In the second the
    // balance keeps its minus, -20.00, while the total shows 20.00.
    const Case cases[] = {
        // A sum of -0.004 rounds to zero: "Cr", no minus zero.
        {"2026/0001", 0, {0.006, -0.01}, {"01/02/2026", "Payee", "", "Deposit", "RE 000001", "", ">0.01"},
         {"", "", "", ">Balance Held", "", "", ">0.00"}, Closing(">0.01", ">0.01")},
        // A debit opening stands under "Dr" with its minus and starts the debit total.
        {"2026/0002", -20, {}, {"", "", "", "Opening Balance", "", ">-20.00", ""},
         {"", "", "", ">Balance Held", "", ">-20.00", ""}, Closing(">20.00", ">0.00")},
    };
    // All cases are stored before any statement is made, so each statement is also tested against
    // the other ledger's rows.
    for (const Case& c : cases) {
        Ledger(c.reference, c.opening);
        int n = 0;
        for (double a : c.amounts) Transaction(kTransactTable, c.reference, ++n, a);
    }
    for (const Case& c : cases) {
        const Cells rows = Trust(c.reference);
        ASSERT_TRUE(filled) << c.reference;
        EXPECT_EQ(rows.front(), c.first) << c.reference;
        EXPECT_EQ(rows.at(rows.size() - 3), c.balanceHeld) << c.reference;
        EXPECT_EQ(rows.at(rows.size() - 2), c.totals) << c.reference;
    }
}

// The longer reference's row is stored first, so a comparison of the first characters alone would
// pick up its 75. One transaction and four closing rows make five; an opening balance of zero gets
// no row. The line end in the searched title keeps "2024/10" from matching.
TEST_F(AccountStatement, APrefixReferenceTakesOnlyItsOwnRows) {
    Ledger("2024/1", 0);
    Ledger("2024/10", 0);
    Transaction(kTransactTable, "2024/10", 1, 75);
    Transaction(kTransactTable, "2024/1", 1, 5);
    const Cells rows = Trust("2024/1");
    ASSERT_TRUE(filled);
    ASSERT_EQ(rows.size(), 5u);
    EXPECT_EQ(rows[0][6], ">5.00");
    EXPECT_NE(report->HeaderText.Find("Trust Account Statement 2024/1\n"), -1);
}

// Lines left unset, such as the second firm address, must leave no blank line behind. The two
// legal names share one line, and the blank lines that remain separate the blocks. The date is
// that of the office's clock.
TEST_F(AccountStatement, TheHeadingHoldsOnlyTheLinesThatAreSet) {
    Ledger("2026/0001", 0);
    doc->SetFirmAddress1("10 St Georges Tce");
    doc->SetFirmAddress3("Perth WA 6000");
    doc->SetFirmPhone("08 9000 0000");
    doc->SetFirmEmail("office@example.au");
    letterhead.legalName1 = "Demo";
    letterhead.legalName2 = "Settlements Pty Ltd";
    letterhead.abn = "12 345 678 901";
    letterhead.otherAddress2 = "PO Box 1";
    Trust("2026/0001");
    ASSERT_TRUE(filled);
    EXPECT_EQ(report->HeaderText,
              "Demo Settlements Pty Ltd\n10 St Georges Tce\nPerth WA 6000\nPO Box 1\n\nABN: 12 345 678 901\n\n"
              "Phone: 08 9000 0000\nEmail: office@example.au\n\n15/03/2026\n\n"
              "Trust Account Statement 2026/0001\n1 Hay St\nAnn\nBob\n");
    // Without a letterhead the top margin is 1.0 and the header flag is on. With one, the
    // letterhead's 3.0 is added to make 4.0 and the flag goes off.
    EXPECT_DOUBLE_EQ(report->TopMargin, 1.0);
    EXPECT_EQ(report->HeaderFlag, 1);

    letterhead.displayLetterhead = true;
    letterhead.topMargin = 3.0;
    Trust("2026/0001");
    EXPECT_DOUBLE_EQ(report->TopMargin, 4.0);
    EXPECT_EQ(report->HeaderFlag, 0);
}

TEST_F(AccountStatement, AnUnknownOrDeletedReferenceIsRefusedAndNothingIsRendered) {
    Ledger("2026/0009", 10, true);
    // An empty, a missing and a deleted reference are all refused alike, with the message, a false
    // result and no rows. Each pass needs its own expected box, registered before the call.
    for (const char* reference : {"", "2026/0404", "2026/0009"}) {
        ui.ExpectMessageBox(kUnableToFindLedger, IDOK);
        const Cells rows = Trust(reference);
        EXPECT_FALSE(filled) << reference;
        EXPECT_TRUE(rows.empty()) << reference;
    }
    const CString path = ReportWorkFolder() + "\\TrustAccountStatement.pdf";
    ui.ExpectMessageBox(kUnableToFindLedger, IDOK);
    // The printer passes the refusal on and creates no file, so its caller can tell from the
    // result that there is nothing to show.
    EXPECT_FALSE(PrintTrustAccountStatement(*doc, {path}, "2026/0404", letterhead));
    EXPECT_FALSE(std::filesystem::exists(Native(path)));
}

TEST_F(AccountStatement, TheInterestBearingStatementShowsItsBankAndOnlyItsAccountsRows) {
    trust.AddRow(kNewIntBearTable, {{"REFNUM", "2026/0001"}, {"BANKCODE", "WBC"}, {"BANKBRANCH", "Perth"},
                                    {"BANKACCOUN", "123456"}, {"AMOUNT", "0"}, {"TRANSNUM", "0"}});
    trust.AddRow(kNewIntBearTable, {{"REFNUM", "2026/0002"}, {"BANKCODE", "ANZ"}, {"BANKBRANCH", "Subiaco"},
                                    {"BANKACCOUN", "999"}, {"AMOUNT", "12"}, {"TRANSNUM", "2"}});
    // 20 - 8 = 12. The other account's rows of 1000, one live and one deleted, would be plain to
    // see in the totals if they got in.
    Transaction(kIbatransTable, "2026/0002", 1, 20, "Bank");
    Transaction(kIbatransTable, "2026/0002", 2, -8, "Fee");
    Transaction(kIbatransTable, "2026/0001", 9, 1000, "Other");
    Transaction(kIbatransTable, "2026/0001", 9, 1000, "Other", true);

    Ledger("2026/0002", 0);
    TableHandle ledgers;
    // IbaPropertyText finds the ledger by its reference, so the table is opened with the reference
    // index. It joins address, seller and buyer by line ends, and gives an empty text when there
    // is no such ledger.
    ASSERT_TRUE(OpenIndexedTable(*doc, ledgers, kLedgersTable, kLedgersRefIndex));
    const CString property = IbaPropertyText(ledgers.get(), "2026/0002");
    EXPECT_EQ(property, "1 Hay St\nAnn\nBob");
    EXPECT_EQ(IbaPropertyText(ledgers.get(), "2026/0404"), "");

    const Cells rows = Iba("2026/0002", property);
    ASSERT_TRUE(filled);
    const Cells expected = {
        {"01/02/2026", "Bank", "", "Deposit", "RE 000001", "", ">20.00"},
        {"01/02/2026", "", "Fee", "Deposit", "RE 000001", ">8.00", ""},
        {"", "", "", "", "", "", ""},
        {"", "", "", ">Balance Held", "", "", ">12.00"},
        Closing(">8.00", ">20.00"),
        kDashes,
    };
    EXPECT_EQ(rows, expected);
    EXPECT_NE(report->HeaderText.Find("\n\nIBA Account Statement for: 2026/0002\nBank: ANZ, Branch: Subiaco, "
                                      "Account: 999\n1 Hay St\nAnn\nBob\n"),
              -1);
    // The columns are those of the trust statement, but the number column is headed "Bank Acc #"
    // instead of "Rec/Chq".
    EXPECT_EQ(report->ColumnNames[4], "Bank Acc #");
    EXPECT_EQ(report->ColumnWidths[6], 50);

    // An account whose only row is deleted: the empty statement.
    trust.AddRow(kNewIntBearTable, {{"REFNUM", "2026/0003"}, {"BANKCODE", "NAB"}, {"AMOUNT", "0"}});
    // With nothing to list, the statement is still made and consists of the four closing rows with
    // zero amounts. Missing branch and account number leave their labels in the bank line with
    // nothing after them.
    const Cells empty = Iba("2026/0003");
    ASSERT_TRUE(filled);
    const Cells closing = {{"", "", "", "", "", "", ""},
                           {"", "", "", ">Balance Held", "", "", ">0.00"},
                           Closing(">0.00", ">0.00"),
                           kDashes};
    EXPECT_EQ(empty, closing);
    EXPECT_NE(report->HeaderText.Find("Bank: NAB, Branch: , Account: \n\n"), -1);

    // An unknown account is refused with the same message as an unknown ledger.
    ui.ExpectMessageBox(kUnableToFindLedger, IDOK);
    Iba("2026/0404");
    EXPECT_FALSE(filled);
}

}  // namespace
