// The ledger card on a small office: the count of a date range against the stored opening
// and balances, the unpresented highlights (a cheque numbered 0 through the EFT payments
// alone, never a journal, a receipt with and without its clearance row), the archive check
// refusing a ledger with a transaction after today, the default range and two accounts of
// one ledger each with only its own rows.
#include "trust/reports/ui/ledger_card.h"
#include "controls/grid_report/print_grid_report.h"
#include "core/record_fields.h"
#include "core/table_access.h"
#include "core/window_routes.h"
#include "platform/mfc/testing/ui_driver.h"
#include "trust/reports/tests/reports_test_support.h"
#include "trust/reports/ui/trial_balance.h"

#include <gtest/gtest.h>

namespace {

using namespace trust;
using namespace trust::reports;
using reportstest::Cells;
using Row = std::vector<std::string>;

// kRow colours the line of an unpresented transaction; kClearanceRow colours the extra line below
// a receipt that names its clearance type.
constexpr DWORD kRow = RGB(255, 204, 204);
constexpr DWORD kClearanceRow = RGB(255, 192, 192);

// The constructor stores one ledger, 2026/0001, and the tests give it transactions. Card then
// prints it and leaves the answer in `result`, the backgrounds in `colours` and the report in
// `report`. The stored ledger totals do not follow the transactions; a test that needs them to
// agree sets them with Ledger.
class LedgerCard : public reportstest::ReportOffice {
protected:
    LedgerCard() {
        InstallWindowRoutes();
        trust.AddRow(kLedgersTable, {{"REFNUM", "2026/0001"},
                                     {"VENDOR", "Ann"},
                                     {"PURCHASER", "Bob"},
                                     {"PROPADD", "1 Hay St"},
                                     {"OPENINGBAL", "10"},
                                     {"OPENDATE", "20260105"},
                                     {"CLOSINGBAL", "0"},
                                     {"LASTDATE", "20260312"},
                                     {"TRANSTOT", "0"}});
        // Type 7 is the only clearance type, so a receipt of another type gets no clearance row.
        trust.AddRow(kCleardaysTable, {{"CLEARNAME", "Bank Cheque"}, {"NUMDAYS", "3"}, {"TYPE", "7"}});
    }
    ~LedgerCard() override { RemoveWindowRoutes(); }

    // `number` is the transaction number and `text` the printed document number; in the interest
    // bearing table `text` holds the account number instead. The balance is stored as given, not
    // worked out from the amount, so the caller has to keep the two consistent.
    void Transaction(int table, int number, const char* text, const char* date, double amount, double balance,
                     const char* details = "Deposit") {
        trust.AddRow(table, {{"REFNUM", "2026/0001"},
                             {"TRANSNUM", Num(long(number))},
                             {"NUMBER", text},
                             {"NAME", "Payee"},
                             {"TRANSDATE", date},
                             {"TRANSNAME", "JS"},
                             {"DETAILS", details},
                             {"AMOUNT", Num(amount)},
                             {"BALANCE", Num(balance)}});
    }
    // Overwrites the closing balance and transaction count of record 1, the ledger added by the
    // constructor. The archive check compares these with what the card lists.
    void Ledger(double closing, int transactions) {
        DATA4* t = d4open(trust.office.Builder(), trust.office.dataDir + "\\" + TableCatalog[kLedgersTable]);
        ASSERT_NE(t, nullptr);
        d4go(t, 1);
        f4assignDouble(d4field(t, "CLOSINGBAL"), closing);
        f4assignDouble(d4field(t, "TRANSTOT"), transactions);
        d4close(t);
    }
    // The card's rows with each cell's background; `result` the printer's answer.
    Cells Card(int mode = kLedgerCardCurrent, int flag = 0, const char* from = "", const char* to = "") {
        TableHandle ledgers, transact;
        INDEX4* index = nullptr;
        // The tables and their indexes are opened here because the printer works on the caller's
        // handles. They close when this function ends, after the cells have been read.
        EXPECT_EQ(OpenTable(*doc, ledgers.Slot(), kLedgersTable, 0), 1);
        EXPECT_EQ(OpenIndex(*doc, ledgers.get(), &index, kLedgersRefIndex), 1);
        EXPECT_EQ(OpenTable(*doc, transact.Slot(), kTransactTable, 0), 1);
        EXPECT_EQ(OpenIndex(*doc, transact.get(), &index, kTransactRefIndex), 1);
        EXPECT_EQ(OpenIndex(*doc, transact.get(), &index, kTransactNumIndex), 1);
        // The printer may select other tags while it works but must leave the caller's selection
        // as it found it; the tag is compared again after the call.
        TAG4* callers = d4tagSelected(transact.get());
        CTrustPrintTrialBalance page(*doc);
        LedgerCardRequest request;
        request.referenceKey = ReferenceKey("2026/0001");
        request.mode = mode;
        request.flag = flag;
        request.ledgers = ledgers.get();
        request.transact = transact.get();
        request.fromDate = from;
        request.toDate = to;
        // A test that files its card must set `filing` before calling Card, as the request takes
        // it from there.
        request.filing = filing;
        report = std::make_unique<CPrintGridReport>();
        result = PrintLedgerDetail(page, *doc, request, *report);
        EXPECT_EQ(d4tagSelected(transact.get()), callers);
        // ReadCells gives only the text, so the backgrounds are read separately through the grid
        // source.
        ReportGridSource source(report->ReportColumns(), report->ReportRecords());
        // A test may print more than one card, and rows of the earlier one must not remain.
        colours.clear();
        for (int r = 0; r < source.RowCount(); ++r) {
            std::vector<DWORD> row;
            for (int c = 0; c < source.ColumnCount(); ++c) {
                GridReportCell cell;
                source.Cell(r, c, cell);
                row.push_back(cell.background);
            }
            colours.push_back(row);
        }
        return reportstest::ReadCells(*report);
    }
    // True only if the whole row has the colour. A row number beyond the card throws from at() and
    // fails the test.
    bool Coloured(size_t row, DWORD colour) {
        for (DWORD c : colours.at(row))
            if (c != colour) return false;
        return true;
    }

    mfc::testing::UiDriver ui;
    reportstest::ServiceRecorder services;
    std::unique_ptr<CPrintGridReport> report;
    ReportFiling filing;  // where a card of flag 2 goes
    std::vector<std::vector<DWORD>> colours;
    bool result = false;
};

TEST_F(LedgerCard, ARangeCountsFromOneAndKeepsTheStoredOpeningAndBalances) {
    // The balances follow from the opening 10: 10 + 100 = 110, 110 - 30 = 80, 80 - 5 = 75. The
    // first transaction lies before the range.
    Transaction(kTransactTable, 1, "RE 000001", "20260201", 100, 110);
    Transaction(kTransactTable, 2, "JO 000001", "20260302", -30, 80);
    Transaction(kTransactTable, 3, "JO 000002", "20260310", -5, 75);
    const Cells rows = Card(kLedgerCardCurrent, 0, "01/03/2026", "31/03/2026");
    EXPECT_TRUE(result);
    EXPECT_EQ(report->Title,
              "Demo Settlements - Trust Account Ledgers as at 15/03/2026 10:30:00 from 01/03/2026 to "
              "31/03/2026");
    EXPECT_EQ(report->HeaderText,
              "Reference #\t2026/0001\nProperty Addr.\t1 Hay St\nSellers Name\tAnn\nBuyers Name\tBob\n");
    // Opening row, the two March transactions and two closing rows.
    ASSERT_EQ(rows.size(), 5u);
    // The opening row keeps the ledger's stored 10.00 and its own date of 5 January, not the 110
    // reached when the range begins.
    EXPECT_EQ(rows[0], (Row{"", "", "05/01/2026", "", "Opening Balance", "", "", ">10.00"}));
    // Transaction 2 is numbered 01, as the count covers listed rows only. Its amount of -30 is
    // printed without a sign in the sixth column, and the balance is the stored 80.
    EXPECT_EQ(rows[1], (Row{"01 JO 000001", "Payee", "02/03/2026", "JS", "Deposit", ">30.00", "", ">80.00"}));
    EXPECT_EQ(rows[2][0], "02 JO 000002");
    EXPECT_EQ(rows[3][4], "Closing Balance");
    EXPECT_TRUE(Coloured(1, kGridReportNoColour) || Coloured(1, 0));  // a journal is never highlighted
}

TEST_F(LedgerCard, UnpresentedRowsAreHighlighted) {
    Transaction(kTransactTable, 1, "RE 000005", "20260301", 100, 110);          // unpresented, type with a clearance
    Transaction(kTransactTable, 2, "RE 000006", "20260301", 50, 160);           // unpresented, type without one
    Transaction(kTransactTable, 3, "CH 000000", "20260302", -40, 120, "Acme");  // an EFT payment
    Transaction(kTransactTable, 4, "CH 000000", "20260302", -41, 79, "Acme");   // no such payment outstanding
    Transaction(kTransactTable, 5, "CH 000009", "20260302", -9, 70);            // a presented cheque
    // Receipt 5 has the type with a clearance and receipt 6 has not, so both are coloured but only
    // the first gets a row below it.
    trust.AddRow(kUreceiptTable, {{"NUMBER", "5"}, {"REFNUM", "2026/0001"}, {"TYPE", "7"}, {"PRESENTED", "F"}});
    trust.AddRow(kUreceiptTable, {{"NUMBER", "6"}, {"REFNUM", "2026/0001"}, {"TYPE", "9"}, {"PRESENTED", "F"}});
    // A cheque number of 0 identifies nothing, so the payment is matched on other fields. The
    // payment of 40 to Acme fits transaction 3 with its -40, while transaction 4, with the same
    // reference and name but -41, finds no match.
    trust.AddRow(kUchequeTable, {{"NUMBER", "0"},
                                 {"REFNUM", "2026/0001"},
                                 {"ADD1", "Acme"},
                                 {"AMOUNT", "40"},
                                 {"EFTCHQ", "T"},
                                 {"PRESENTED", "F"}});
    trust.AddRow(kUchequeTable, {{"NUMBER", "9"}, {"REFNUM", "2026/0001"}, {"PRESENTED", "T"}});
    const Cells rows = Card();
    // Opening row, five transactions with one clearance row between them, and two closing rows.
    ASSERT_EQ(rows.size(), 1u + 6u + 2u);
    EXPECT_EQ(rows[1][0], "01 RE 000005");
    EXPECT_TRUE(Coloured(1, kRow));
    EXPECT_EQ(rows[2], (Row{"", "", "", "", "Bank Cheque", "", "", ""}));
    EXPECT_TRUE(Coloured(2, kClearanceRow));
    // The clearance row takes no number, so the second receipt is 02 although it stands in row 3.
    EXPECT_EQ(rows[3][0], "02 RE 000006");
    EXPECT_TRUE(Coloured(3, kRow));
    EXPECT_EQ(rows[4][0], "03 CH 000000");
    EXPECT_TRUE(Coloured(4, kRow));
    // Row 5 is the payment of 41 and row 6 the presented cheque 9.
    EXPECT_FALSE(Coloured(5, kRow));
    EXPECT_FALSE(Coloured(6, kRow));
}

TEST_F(LedgerCard, AnArchivedLedgerMustBalanceUpToToday) {
    Transaction(kTransactTable, 1, "RE 000001", "20260301", 5, 15);
    Transaction(kTransactTable, 2, "RE 000002", "20260320", 5, 20);  // after today: not listed
    // The stored totals include the transaction of 20 March: 20 and two transactions, against 15
    // and one transaction up to today. The card is still filled, but the printer answers false and
    // files nothing.
    Ledger(20, 2);
    const CString file = doc->GetScratchFolder() + "\\archive.pdf";
    filing = ReportFiling(file);
    Cells rows = Card(kLedgerCardArchived, 2);
    EXPECT_FALSE(result);
    EXPECT_FALSE(std::filesystem::exists(Native(file)));
    EXPECT_EQ(rows.size(), 4u);  // the default range ends today
    EXPECT_EQ(report->Title, "Demo Settlements - Archived Trust Account Ledgers as at 15/03/2026 10:30:00");

    // With 15 and one transaction the stored totals agree with the listed rows, so the same
    // request is now filed. A card of flag 2 is not shown in the viewer.
    Ledger(15, 1);
    rows = Card(kLedgerCardArchived, 2);
    EXPECT_TRUE(result);
    EXPECT_TRUE(std::filesystem::exists(Native(file)));
    EXPECT_TRUE(services.viewer.empty());
}

TEST_F(LedgerCard, EachAccountShowsItsOwnRowsAndOutputOneIsShownProtected) {
    Transaction(kTransactTable, 1, "RE 000001", "19800101", 5, 15);
    // One account number is the beginning of the other. A search for 123 that accepted a partial
    // key would also pick up the row of 1234.
    trust.AddRow(kNewIntBearTable, {{"REFNUM", "2026/0001"}, {"BANKACCOUN", "123"}, {"AMOUNT", "30"}});
    trust.AddRow(kNewIntBearTable, {{"REFNUM", "2026/0001"}, {"BANKACCOUN", "1234"}, {"AMOUNT", "40"}});
    Transaction(kIbatransTable, 1, "123", "20260301", 30, 30);
    Transaction(kIbatransTable, 1, "1234", "20260301", 40, 40);
    const Cells rows = Card(kLedgerCardCurrent, 1);
    // Opening row, one transaction and two closing rows, then four rows for each account: heading,
    // transaction and two closing rows. The accounts therefore start at rows 4 and 8.
    ASSERT_EQ(rows.size(), 1u + 1u + 2u + 4u + 4u);
    EXPECT_EQ(rows[1][0], "01 RE 000001");  // 01/01/1980 is in the default range
    EXPECT_EQ(rows[4], (Row{"Intr. Bear A/C", " Bank: Branch: Account: 123", "", "", "", "", "", ""}));
    // The count starts again at 01 for each account.
    EXPECT_EQ(rows[5][0], "01 123");
    EXPECT_EQ(rows[6], (Row{"", "", "", "", "Closing Balance", "", "", ">30.00"}));
    EXPECT_EQ(rows[9][0], "01 1234");
    EXPECT_EQ(rows[10][7], ">40.00");
    // With flag 1 the card goes to the viewer once, under a file name carrying the time of the
    // report.
    ASSERT_EQ(services.viewer.size(), 1u);
    EXPECT_NE(services.viewer[0].find("TrustAccountLedger_20260315103000.pdf protected"), std::string::npos);
}

}  // namespace
