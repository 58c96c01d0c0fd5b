// The bank cheque list: the amount in words as a table of cases; the net amount of each
// bank cheque number over its cancellations, adjustments, electronic payments, resets and
// deleted entries; the request heading, the closing rows and the firm's two variants on a
// page never shown; and the page in "Trust Reports" through the test driver (saved as a
// PNG) storing the list with its CSV file first, or saying there is nothing to print; and
// the account record or the log that does not open.
#include "controls/grid_report/print_grid_report.h"
#include "core/file_helpers.h"
#include "core/window_routes.h"
#include "platform/mfc/testing/ui_driver.h"
#include "trust/reports/ui/bank_cheque_list.h"
#include "trust/reports/ui/report_sheet.h"
#include "trust/reports/tests/reports_test_support.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using namespace trust;
using namespace trust::reports;
using mfc::testing::Dialog;
using reportstest::Cells;
using reportstest::Screenshot;
using reportstest::ServiceRecorder;
using Row = std::vector<std::string>;

// The dollar words may be empty, so 0.50 starts with the blank before Dollars. The cents must come
// from rounding the amount: 0.29 * 100 is 28.999999999999996 in a double and 19.99 * 100 is
// 1998.9999999999998, so cutting off the fraction would give 28 and 98. The sum of five amounts is
// 16,263.00 on paper and must not slip to 16,262.99. Minus fifty cents has no whole dollars to
// carry a sign, yet "minus" must still appear, and the largest case does not fit a 32-bit integer.
TEST(ChequeListAmountInWords, SpellsWholeDollarsAndTheCents) {
    const struct {
        double amount;
        const char* words;
    } cases[] = {
        {1234.56, "one thousand two hundred thirty four  Dollars and 56 Cents"},
        {20000.00, "twenty thousand  Dollars and 00 Cents"},
        {100500.00, "one hundred thousand five hundred  Dollars and 00 Cents"},
        {1200000.00, "one million two hundred thousand  Dollars and 00 Cents"},
        {0.50, " Dollars and 50 Cents"},
        {0, " Dollars and 00 Cents"},
        {4906.14 + 2626.02 + 3102.06 + 3601.47 + 2027.31, "sixteen thousand two hundred sixty three  Dollars and 00 Cents"},
        {0.29, " Dollars and 29 Cents"},
        {19.99, "nineteen  Dollars and 99 Cents"},
        {111.10, "one hundred eleven  Dollars and 10 Cents"},
        {1000001, "one million one  Dollars and 00 Cents"},
        {2000000000.05, "two billion  Dollars and 05 Cents"},
        {1234567890123.00, "one thousand two hundred thirty four billion five hundred sixty seven million eight "
                           "hundred ninety thousand one hundred twenty three  Dollars and 00 Cents"},
        {-45.70, "minus forty five  Dollars and 70 Cents"},
        {-0.50, "minus  Dollars and 50 Cents"},
    };
    for (const auto& c : cases) {
        // Names the amount in a failure message, since the cases share one assertion.
        SCOPED_TRACE(c.amount);
        EXPECT_EQ(ChequeListAmountInWords(c.amount), c.words);
    }
}

// Works on an office of its own. Tests put entries in the log with Add, let Fill build the report
// on a page that has no window, and then compare either the cell texts in rows or the settings
// left on report.
class BankChequeList : public reportstest::ReportOffice {
protected:
    BankChequeList() {
        InstallWindowRoutes();
        // The tests look for the PDF in the scratch folder and save the CSV file there, so the
        // folder is prepared before any of them runs.
        CreateFolderPath(doc->GetScratchFolder() + "\\x.pdf");
    }
    // Undoes the constructor's InstallWindowRoutes, so the routes do not outlast the test.
    ~BankChequeList() override { RemoveWindowRoutes(); }

    // Writes the given fields into the first account record and leaves its other fields as they
    // are. An empty table gets a record first, because f4assign needs one to write to.
    void SetBank(std::initializer_list<std::pair<const char*, const char*>> fields) {
        DATA4* account = d4open(trust.office.Builder(), trust.office.dataDir + "\\" + TableCatalog[kTrustaccTable]);
        // A fatal assertion returns from the function it stands in, which is why this helper has
        // to return void.
        ASSERT_NE(account, nullptr);
        if (d4top(account) != r4success || d4eof(account)) d4append(account);
        for (auto [field, value] : fields) f4assign(d4field(account, field), value);
        // Closing writes the changed record out and frees the file, so the page under test reads
        // the new values when it opens the table itself.
        d4close(account);
    }
    // The defaults make a pending bank cheque, so {1, 500} is enough for one. Tests fill the
    // members by position: Entry{50, 80, "Water Corporation", false, true} is no bank cheque but
    // an electronic payment. A new member therefore belongs at the end, or the flags in those
    // lists shift.
    struct Entry {
        long number;
        double amount;
        // The list prints the name without its "B/C To " prefix, even when that is repeated: "B/C
        // To B/C To Late" comes out as Late.
        const char* name = "B/C To Smith";
        bool bankCheque = true;
        bool eft = false;
        bool reset = false;
        bool deleted = false;
        const char* reference = "2026/0001";
    };
    void Add(const Entry& e) {
        trust.AddRow(kLchequeTable,
                     {{"NUMBER", Num(e.number)}, {"NAME", e.name}, {"REFNUM", e.reference}, {"TRANSDATE", "20260314"},
                      {"AMOUNT", Num(e.amount)}, {"BANKCHFLAG", e.bankCheque ? "T" : "F"},
                      {"EFTCHQ", e.eft ? "T" : "F"}, {"RESETFLAG", e.reset ? "T" : "F"}},
                     e.deleted);
    }
    // A cancellation or adjustment, logged under the cheque's number as the postings do.
    static Entry Reversal(long number, double amount) {
        // Only the bank cheque flag differs from a normal entry. The page must therefore add up a
        // number's entries without asking each of them for the flag: 500 and a reversal of -100
        // under number 1 give 400.00.
        Entry e{number, amount};
        e.bankCheque = false;
        return e;
    }
    // Returns what the page returned and refreshes report and rows in either case, so a test can
    // also check what a refused fill left behind.
    bool Fill(BankChequeListVariants variants = {}) {
        CTrustPrintBankcChequeList page(*doc);
        // A new report for each call keeps the columns and rows of an earlier Fill out of the next
        // one, which matters to tests that fill more than once.
        report = std::make_unique<CPrintGridReport>();
        const bool filled = page.FillBankChequeList(*report, variants);
        rows = reportstest::ReadCells(*report);
        return filled;
    }
    // The cheque rows: those above the dash row.
    Cells ChequeRows() {
        Cells cheques;
        for (const Row& row : rows) {
            // The dash row stands above the count row even when no cheque is listed, so an empty
            // result means that no number had an amount left.
            if (row[1] == ">---------------") break;
            cheques.push_back(row);
        }
        return cheques;
    }
    // Columns 1 and 2 of the count row.
    Row CountRow() {
        // Adding to i rather than subtracting from the size matters for an empty list, where
        // size() - 1 would wrap round to a huge number. Without a dash row the result is empty,
        // and the comparison fails instead of reading past the end.
        for (size_t i = 0; i + 1 < rows.size(); ++i)
            if (rows[i][1] == ">---------------") return {rows[i + 1][0], rows[i + 1][1]};
        return {};
    }

    std::unique_ptr<CPrintGridReport> report;
    // A copy of the cell texts as of the last Fill.
    Cells rows;
};

// A number is listed when its entries add up to more than zero. Number 7 gives 100 - 150 = -50 and
// is left out, while 8 and 9 remain in number order and total 0.01 + 10.25 = 10.26. Reset and
// deleted entries do not count, so 300 with a reset -300 stays 300. The electronic payment of 80
// does not bring back number 50, whose cheque was cancelled. Two pending entries of one number
// make one row of 200 + 50 = 250 under the first name.
TEST_F(BankChequeList, EachNumberIsListedOnceAtItsNetAmount) {
    const struct {
        const char* what;
        std::vector<Entry> entries;
        Cells cheques;
        Row count;
    } cases[] = {
        {"cancelled", {{1, 500}, Reversal(1, -500)}, {}, {">0 Cheque Total", ">0.00"}},
        {"adjusted down", {{1, 500}, Reversal(1, -100)}, {{"Smith", ">400.00", " _______________"}},
         {">1 Cheque Total", ">400.00"}},
        {"cancelled beside an electronic payment of its number",
         {{50, 120}, Reversal(50, -120), Entry{50, 80, "Water Corporation", false, true}},
         {},
         {">0 Cheque Total", ">0.00"}},
        {"reset entries",
         {Entry{1, 700, "B/C To Jones", true, false, true}, {2, 300}, Entry{2, -300, "B/C To Smith", false, false, true}},
         {{"Smith", ">300.00", " _______________"}},
         {">1 Cheque Total", ">300.00"}},
        {"deleted entries", {Entry{3, 90, "B/C To Brown", true, false, false, true}, {4, 60}, Entry{4, -60, "", false, false, false, true}},
         {{"Smith", ">60.00", " _______________"}},
         {">1 Cheque Total", ">60.00"}},
        {"two pending entries of one number", {{5, 200}, {5, 50, "B/C To Other"}},
         {{"Smith", ">250.00", " _______________"}},
         {">1 Cheque Total", ">250.00"}},
        {"below zero and in number order",
         {{9, 10.25, "B/C To B/C To Late"}, {7, 100}, Reversal(7, -150), {8, 0.01, "Early   "}},
         {{"Early", ">0.01", " _______________"}, {"Late", ">10.25", " _______________"}},
         {">2 Cheque Total", ">10.26"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (const Entry& e : c.entries) Add(e);
        // Fill succeeds even for the cancelled cheque, which leaves no row to list: a pending bank
        // cheque entry is enough, and its net amount does not decide.
        ASSERT_TRUE(Fill());
        EXPECT_EQ(ChequeRows(), c.cheques);
        EXPECT_EQ(CountRow(), c.count);
        trusttest::SetOnRows(*doc, kLchequeTable, 0, "RESETFLAG", "T");  // the next case starts on an empty list
    }
}

TEST_F(BankChequeList, TheTotalOfFiveChequesIsSpeltFromItsCents) {
    // The whole dollars serve as the cheque number. They differ for all five amounts, so nothing
    // is netted together.
    for (double amount : {4906.14, 2626.02, 3102.06, 3601.47, 2027.31}) Add({long(amount), amount});
    ASSERT_TRUE(Fill());
    EXPECT_EQ(CountRow(), (Row{">5 Cheque Total", ">16,263.00"}));
    // The index of the count row: five cheques fill rows 0 to 4, the dashes are row 5 and the
    // count is row 6. The label and the words follow in rows 7 and 8.
    const size_t count = ChequeRows().size() + 1;
    EXPECT_EQ(rows[count + 1][0], "Total Amount");
    EXPECT_EQ(rows[count + 2][0], "sixteen thousand two hundred sixty three  Dollars and 00 Cents");
}

// The heading is dated 15/03/2026 while the entry carries 14 March, so the date is not taken from
// the cheque. The branch loses its trailing spaces, but the account number keeps the padding of
// its field.
TEST_F(BankChequeList, TheHeadingAsksTheBankAndTheClosingRowsSignOff) {
    SetBank({{"BANKNAME", "Coastal Bank"}, {"BANKBRANCH", "Perth  "}, {"BANKACCOUN", "Demo Trust Account"},
             {"BANKNUMBER", "123456"}, {"BANKFAXN", "08 9000 0000"}, {"BANKATTN", "Ms Lee"}, {"BANKTIME", "10:30"},
             {"BANKLINE1", "Please debit our trust account"}, {"BANKLINE2", "Thank you"}});
    Add({1201, 1500.5});
    ASSERT_TRUE(Fill());
    EXPECT_EQ(report->Title, "Demo Settlements - Trust Account Bank Cheque List");
    EXPECT_EQ(report->FontSize, 10);
    EXPECT_EQ(report->Orientation, 1);
    EXPECT_EQ(report->HeaderText,
              "Date\t: 15/03/2026\nFax Number\t: 08 9000 0000\nBank\t: Coastal Bank\nBranch\t: Perth\nWithdrawn "
              "from\t: Demo Trust Account\nAccount Number\t: 123456         \n\nAttention : Ms Lee\nPlease prepare the "
              "following Bank Cheques to be picked up at 10:30");
    ASSERT_EQ(report->ColumnCount, 3);
    EXPECT_EQ(report->ColumnNames[0], "Made Payable to");
    EXPECT_EQ(report->ColumnNames[1], "Amount $");
    EXPECT_EQ(report->ColumnNames[2], " Bank Cheque");
    // Gathered into vectors so that one assertion compares the three widths and prints them
    // together on a failure.
    EXPECT_EQ((std::vector<int>{report->ColumnWidths[0], report->ColumnWidths[1], report->ColumnWidths[2]}),
              (std::vector<int>{420, 70, 80}));
    EXPECT_EQ(report->ReportColumns()->GetAt(2)->GetAlignment(), xtpColumnTextRight);
    // The whole page in order. The office's two closing lines have two blank rows before and after
    // them, and four blank rows leave space between the signatures.
    const Cells expected{
        {"Smith", ">1,500.50", " _______________"},
        {"", ">---------------", ""},
        {">1 Cheque Total", ">1,500.50", ""},
        {"Total Amount", "", ""},
        {"one thousand five hundred  Dollars and 50 Cents", "", ""},
        {"", "", ""},
        {"", "", ""},
        {"Please debit our trust account", "", ""},
        {"Thank you", "", ""},
        {"", "", ""},
        {"", "", ""},
        {"Authorised Signature __________________________", "", ""},
        {"", "", ""},
        {"", "", ""},
        {"", "", ""},
        {"", "", ""},
        {"Bank Authorised Signature __________________________", "", "Bank Use Only"},
    };
    EXPECT_EQ(rows, expected);
}

// A time of four characters such as 9:30 gives the blank to be filled in by hand, where 10:30 in
// the test above is printed. The attention line falls back to Anyone Please.
TEST_F(BankChequeList, AShortPickUpTimeAndNoAttentionLeaveBlanks) {
    SetBank({{"BANKTIME", "9:30"}});
    Add({1, 10});
    ASSERT_TRUE(Fill());
    const std::string heading = report->HeaderText.str();
    EXPECT_NE(heading.find("\n\nAttention : Anyone Please\nPlease prepare the following Bank Cheques to be picked up "
                           "at ___:___"),
              std::string::npos)
        << heading;
    // No closing lines of the office: the signature follows the words after two blank rows.
    ASSERT_EQ(rows.size(), 1u + 4u + 3u + 5u);
    EXPECT_EQ(rows[7][0], "Authorised Signature __________________________");
}

// The two variants are independent: the first changes the orientation from 1 to 2 and keeps three
// columns, the second adds the reference column and leaves the orientation at 1. The reference is
// trimmed at both ends.
TEST_F(BankChequeList, TheFirmsVariantsTurnThePageAndAddTheReference) {
    Add({1, 10, "B/C To Smith", true, false, false, false, " 2026/07  "});
    ASSERT_TRUE(Fill({true, false}));
    EXPECT_EQ(report->Orientation, 2);
    EXPECT_EQ(report->ColumnCount, 3);

    ASSERT_TRUE(Fill({false, true}));
    EXPECT_EQ(report->Orientation, 1);
    ASSERT_EQ(report->ColumnCount, 4);
    EXPECT_EQ(report->ColumnNames[3], " Ref #");
    EXPECT_EQ(report->ColumnWidths[3], kChequeListReferenceWidth);
    EXPECT_EQ(rows[0], (Row{"Smith", ">10.00", " _______________", "2026/07"}));
    // The bank's box stays in the third column although a fourth one now follows it.
    EXPECT_EQ(rows.back()[2], "Bank Use Only");
}

// Neither an entry without the bank cheque flag nor a reset one is pending. The page has to find
// that out before it sets up columns, because a refused report must still have none.
TEST_F(BankChequeList, NoPendingBankChequeLeavesTheReportUntouched) {
    Add(Entry{1, 10, "Payee", false});
    Add(Entry{2, 10, "B/C To Smith", true, false, true});
    EXPECT_FALSE(Fill());
    EXPECT_TRUE(rows.empty());
    EXPECT_EQ(report->ColumnCount, 0);
}

// Adds the test driver and the recorder of shown files. Tests that expect a message box use this
// fixture even when their page has no window, since the driver has to answer the box.
class BankChequeListPage : public BankChequeList {
protected:
    // The callback is registered before DoModal, which does not return until the sheet closes. The
    // picture is taken before the script runs, so it shows the page as it first opens.
    void RunPage(const std::function<void(Dialog& page)>& script) {
        CTrustReportSheet sheet(*doc);
        sheet.m_psh.dwFlags |= PSH_NOAPPLYNOW;
        ui.OnDialog<CTrustReportSheet>([&](Dialog& d, CTrustReportSheet& s) {
            EXPECT_EQ(s.GetPage(7), &s.m_bankChequeList);
            // A property page gets its window when it is first activated, so this has to come
            // before the page is wrapped for the driver.
            s.SetActivePage(&s.m_bankChequeList);
            Dialog page(s.GetActivePage(), ui);
            EXPECT_TRUE(s.SaveScreenshot(Screenshot("trust_reports_bank_cheque_list.png").c_str()));
            script(page);
            // Ends the modal loop when the script has left the sheet open; otherwise DoModal would
            // not return.
            if (d.IsOpen()) d.Cancel();
        });
        sheet.DoModal();
    }
    mfc::testing::UiDriver ui;
    ServiceRecorder services;
};

TEST_F(BankChequeListPage, PrintStoresTheListAfterItsCsvFile) {
    Add({1, 250});
    // Set by the file dialog handler while the sheet is open and read after it has closed, so it
    // must outlive both.
    std::string csv;
    ui.OnFileDialog([&](mfc::ui::FileDialogRequest& request) {
        const CString path = doc->GetScratchFolder() + "\\cheques.csv";
        request.result = {path};
        csv = Native(path);
        return true;
    });
    ui.ExpectMessageBox("Saved Report to CSV File");
    RunPage([&](Dialog& page) {
        EXPECT_EQ(page.Caption(), "Bank Cheque List");
        EXPECT_EQ(page.Text(IDC_STATIC), "About to Print Bank Cheque List. Continue?");
        EXPECT_EQ(page.Text(kIdcChequeListSaveCsv), "Save CSV File");
        // The CSV file is optional and starts unticked, so the script has to tick the box before
        // it prints.
        EXPECT_FALSE(page.Checked(kIdcChequeListSaveCsv));
        page.Check(kIdcChequeListSaveCsv);
        page.Click(kIdcChequeListPrint);
    });
    EXPECT_TRUE(std::filesystem::exists(csv));
    EXPECT_TRUE(std::filesystem::exists(Native(doc->GetScratchFolder() + "\\TrustBankCheckList.pdf")));
    ASSERT_EQ(services.viewer.size(), 1u);
    // The scratch folder holds the plain file name, while the viewer gets a name with something
    // before the dash. That part is left open here.
    EXPECT_NE(services.viewer[0].find("-TrustBankCheckList.pdf"), std::string::npos) << services.viewer[0];
}

TEST_F(BankChequeListPage, NothingPendingSaysSoAndOutputsNothing) {
    Add(Entry{1, 10, "B/C To Smith", true, false, true});
    RunPage([&](Dialog& page) {
        // The expectation is set before the click, because the box opens while the click is still
        // being handled.
        ui.ExpectMessageBox(kBankChequeListNothingToPrint, IDOK);
        page.Click(kIdcChequeListPrint);
    });
    EXPECT_TRUE(services.viewer.empty());
    EXPECT_FALSE(std::filesystem::exists(Native(doc->GetScratchFolder() + "\\TrustBankCheckList.pdf")));
    // The same refusal when the print method is called directly: it shows the same message and
    // returns false.
    CTrustPrintBankcChequeList unshown(*doc);
    ui.ExpectMessageBox(kBankChequeListNothingToPrint, IDOK);
    EXPECT_FALSE(unshown.PrintBankChequeList(0));
}

// The payees come from the cheque log, so the list is still filled without the account table. Each
// heading label stays with nothing after it, and the attention and pick-up time take their
// fallbacks.
TEST_F(BankChequeListPage, AMissingAccountRecordLeavesTheDetailsEmpty) {
    Add({1, 10});
    std::filesystem::remove(trust.Native(trust.office.dataDir + "\\" + TableCatalog[kTrustaccTable]));
    ui.ExpectMessageBoxContaining("");
    ASSERT_TRUE(Fill());
    EXPECT_EQ(report->HeaderText,
              "Date\t: 15/03/2026\nFax Number\t: \nBank\t: \nBranch\t: \nWithdrawn from\t: \nAccount Number\t: "
              "\n\nAttention : Anyone Please\nPlease prepare the following Bank Cheques to be picked up at ___:___");
    EXPECT_EQ(rows[0][0], "Smith");
}

// Unlike a log with nothing pending, which gives false and no file, a log that cannot be opened
// still ends in a result of true and one stored list.
TEST_F(BankChequeListPage, AMissingLogIsReportedAndAnEmptyListStored) {
    std::filesystem::remove(trust.Native(trust.office.dataDir + "\\" + TableCatalog[kLchequeTable]));
    ui.ExpectMessageBoxContaining("");
    CTrustPrintBankcChequeList unshown(*doc);
    EXPECT_TRUE(unshown.PrintBankChequeList(0));
    ASSERT_EQ(services.viewer.size(), 1u);
    EXPECT_NE(services.viewer[0].find("-TrustBankCheckList.pdf"), std::string::npos) << services.viewer[0];
}

}  // namespace
