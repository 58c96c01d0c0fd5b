// The summary trial balance on a small office: the acting texts, a ledger listed for its
// interest-bearing money alone, a balance that rounds to nothing left out with the
// cross-referencing row, a deleted ledger counted but not listed, the end-of-year title,
// the stored and shown output; and the page's detailed box showing its two options.
#include "trust/reports/ui/trial_balance.h"
#include "controls/grid_report/print_grid_report.h"
#include "core/window_routes.h"
#include "platform/mfc/testing/ui_driver.h"
#include "platform/pdf/pdf_file.h"
#include "platform/pdf/tests/pdf_test_support.h"
#include "shell/command_ids.h"
#include "shell/command_table.h"
#include "shell/tests/recording_context.h"
#include "trust/reports/ui/install.h"
#include "trust/reports/ui/report_sheet.h"
#include "trust/reports/ui/resources.h"
#include "trust/reports/tests/reports_test_support.h"
#include "trust/trust_totals.h"
#include "platform/win/testing/build_tree.h"

#include <gtest/gtest.h>

namespace {

using namespace trust;
using namespace trust::reports;
using mfc::testing::Dialog;
using reportstest::Cells;
using Row = std::vector<std::string>;

// Extends the ReportOffice fixture with row builders for the summary. Tests first fill the tables
// through Ledger, Props and Interest and set the stored totals on trust, then call Fill, which
// reads the tables as they stand at that moment; rows added later appear only in the next Fill.
class TrialBalance : public reportstest::ReportOffice {
protected:
    TrialBalance() {
        // The routes stay installed for one test and are removed by the destructor, so each test
        // starts and ends without them. The firm code SET is what the acting texts depend on:
        // Props rows carrying SET on a side mean that the firm acts for that side.
        InstallWindowRoutes();
        doc->SetFirmCode("SET");
    }
    ~TrialBalance() override { RemoveWindowRoutes(); }

    // The trailing blanks in PURCHASER are deliberate: the expected rows say "Buyer", so a lost
    // trim shows up. LASTDATE is stored as yyyymmdd and comes back as 12/03/2026.
    void Ledger(const char* reference, double closing, const char* vendor = "Vendor", bool deleted = false) {
        trust.AddRow(kLedgersTable,
                     {{"REFNUM", reference},
                      {"VENDOR", vendor},
                      {"PURCHASER", "Buyer  "},
                      {"PROPADD", "1 Hay St"},
                      {"CLOSINGBAL", Num(closing)},
                      {"LASTDATE", "20260312"}},
                     deleted);
    }
    // Both company codes are set in one row, so four combinations are possible with firm code SET:
    // SET/SET gives Both, SET/OTH Seller, OTH/SET Buyer and OTH/OTH Nobody. A ledger without a row
    // here gets an empty acting text instead.
    void Props(const char* reference, const char* seller, const char* buyer) {
        trust.AddRow(kPropsTable, {{"REFNUM", reference}, {"V_SETTCOMP", seller}, {"P_SETTCOMP", buyer}});
    }
    // Several rows may share one ledger reference; the summary adds their amounts and counts the
    // accounts. A deleted row takes part in neither.
    void Interest(const char* reference, const char* number, double amount, bool deleted = false) {
        trust.AddRow(kNewIntBearTable, {{"REFNUM", reference}, {"BANKACCOUN", number}, {"AMOUNT", Num(amount)}},
                     deleted);
    }
    // Builds a fresh page and a fresh report on each call, so nothing carries over between two
    // fills in one test. The report is kept in the fixture because the tests also read its Title
    // after the cells have been returned.
    Cells Fill(bool endOfYear = false) {
        CTrustPrintTrialBalance page(*doc);
        report = std::make_unique<CPrintGridReport>();
        page.FillSummary(*report, endOfYear, nullptr);
        return reportstest::ReadCells(*report);
    }

    mfc::testing::UiDriver ui;
    // Holds the report of the latest Fill only; the one before it is destroyed when the next call
    // replaces it.
    std::unique_ptr<CPrintGridReport> report;
};

TEST_F(TrialBalance, ListsLedgersWithMoneyAndWhoTheFirmActsFor) {
    Ledger("2026/0001", 100, "Both");
    Props("2026/0001", "SET", "SET");
    Ledger("2026/0002", 200, "Seller");
    Props("2026/0002", "SET", "OTH");
    Ledger("2026/0003", 300, "Buyer");
    Props("2026/0003", "OTH", "SET");
    Ledger("2026/0004", 400, "Nobody");
    Props("2026/0004", "OTH", "OTH");
    Ledger("2026/0005", 500, "NoProps");
    // 100 + 200 + 300 + 400 + 500 = 1500, equal to the sum of the ledgers, so the block ends
    // without a cross-referencing row.
    trust.SetTotal(kTrustBalance, 1500);
    const Cells rows = Fill();
    EXPECT_EQ(report->Title, "Demo Settlements - Trust Account Summary Trial Balance as at 15/03/2026 10:30:00");
    // Five ledger rows, then the totals block of seven: a blank row, the heading, the ledger
    // count, the ledgers' balance, the interest-bearing balance, a rule and the grand total.
    ASSERT_EQ(rows.size(), 5u + 7u);
    // Amount cells read back with a leading ">", which is why the expected money texts carry it.
    // The first cell joins a two-digit running number and the reference.
    EXPECT_EQ(rows[0], (Row{"01 2026/0001", "Both", "Buyer", "1 Hay St", "Both", "", ">100.00", "12/03/2026"}));
    EXPECT_EQ(rows[1][4], "Seller");
    EXPECT_EQ(rows[2][4], "Buyer");
    EXPECT_EQ(rows[3][4], "Nobody");
    EXPECT_EQ(rows[4][0], "05 2026/0005");
    // An empty text and "Nobody" are different answers: this ledger has no Props row at all, while
    // the fourth has one that names other firms on both sides.
    EXPECT_EQ(rows[4][4], "");
    EXPECT_EQ(rows[5], Row(8, ""));
    EXPECT_EQ(rows[6][1], "Trial Balance Summary");
    EXPECT_EQ(rows[7], (Row{"", "Active Ledgers in Trust Account", ">5 of a total", "5 Ledgers", "", "", "", ""}));
    EXPECT_EQ(rows[8], (Row{"", "Trial Balance of Trust Ledgers", ">1,500.00", ">1,500.00", "", "", "", ""}));
    EXPECT_EQ(rows[9], (Row{"", "Balance of Interest Bearing A/C", ">0.00", ">0.00", "", "", "", ""}));
    EXPECT_EQ(rows[10][2], ">---------------");
    EXPECT_EQ(rows[11], (Row{"", "Total Balance of Trust Account", ">1,500.00", ">1,500.00", "", "", "", ""}));
}

TEST_F(TrialBalance, InterestMoneyListsAZeroLedgerAndRoundedCentsDoNot) {
    // The closing balance is zero, so only the 300 + 200 of interest money can bring this ledger
    // into the list. Its balance cell is then blank rather than 0.00, as the expected row shows.
    Ledger("2026/0001", 0);
    Interest("2026/0001", "123", 300);
    // The number begins with the whole of the other account's number, 123, yet both must be
    // counted as separate accounts.
    Interest("2026/0001", "1234", 200);
    Interest("2026/0001", "999", 50, true);  // deleted: neither summed nor counted
    Ledger("2026/0002", 0.004);
    Ledger("2026/0003", 75, "Gone", true);
    Ledger("2026/0004", 0.004);
    // The stored balance equals the two 0.004 ledgers together. The mismatch at the end therefore
    // comes from leaving them out of the list, not from a wrong stored total.
    trust.SetTotal(kTrustBalance, 0.008);
    trust.SetTotal(kInterestBearing, 500);
    const Cells rows = Fill();
    // One listed ledger and the usual seven rows of totals, plus an eighth for the
    // cross-referencing error.
    ASSERT_EQ(rows.size(), 1u + 8u);
    EXPECT_EQ(rows[0], (Row{"01 2026/0001", "Vendor", "Buyer", "1 Hay St", "", ">500.00", "", "12/03/2026"}));
    EXPECT_EQ(rows[3][2], ">1 of a total");  // the grid keeps no trailing blank
    // Four ledgers are counted although one is deleted and two round to nothing, while the deleted
    // 999 account is missing from the two. Ledgers and accounts follow different rules for deleted
    // rows.
    EXPECT_EQ(rows[3][3], "4 Ledgers with 2 Interest Bearing Accounts");
    EXPECT_EQ(rows[4][2], ">0.00");
    EXPECT_EQ(rows[5][2], ">500.00");
    EXPECT_EQ(rows[5][3], ">500.00");
    // The two unlisted 0.004 are left out of the ledgers' sum: 500.00 against 500.01.
    EXPECT_EQ(rows[7][2], ">500.00");
    EXPECT_EQ(rows[7][3], ">500.01");
    EXPECT_EQ(rows[8][1], "** Cross Referencing Error **");
}

TEST_F(TrialBalance, EndOfYearDiffersOnlyInItsTitle) {
    Ledger("2026/0001", 10);
    trust.SetTotal(kTrustBalance, 10);
    const Cells summary = Fill(false);
    // The second call replaces the report, so the title checked next belongs to the end-of-year
    // run. The cells of the first run were copied out beforehand and can still be compared.
    const Cells endOfYear = Fill(true);
    EXPECT_EQ(report->Title, "Demo Settlements - Trust Account End Year Trial Balance as at 15/03/2026 10:30:00");
    EXPECT_EQ(summary, endOfYear);
}

TEST_F(TrialBalance, AnEmptyTrustAccountGivesTheTotalsBlockAlone) {
    const Cells rows = Fill();
    // With no ledgers the block starts at row 0, so the count that sits at rows[7] in the
    // five-ledger test is found at rows[2] here. Without interest accounts the text stops after
    // "Ledgers".
    ASSERT_EQ(rows.size(), 7u);
    EXPECT_EQ(rows[2][3], "0 Ledgers");
}

TEST_F(TrialBalance, StoresAndShowsTheSummaryOrRendersIntoTheCallersFile) {
    reportstest::ServiceRecorder services;
    Ledger("2026/0001", 10);
    CTrustPrintTrialBalance page(*doc);
    // The null filing sends the report to its own stored file and on to the viewer; the false
    // after it selects the summary although the method is named for the detailed form.
    EXPECT_EQ(page.PrintDetailedTrialBalance(nullptr, false, true, true, true), 1);
    ASSERT_EQ(services.viewer.size(), 1u);
    // The stamp in the file name is the fixture's clock, 15/03/2026 10:30:00, written without
    // separators.
    EXPECT_NE(services.viewer[0].find("PrintTrialBalance-Summary_20260315103000.pdf"), std::string::npos);

    // Emptied so that the last check speaks of the second run alone: a report rendered into a
    // caller's file must not be shown.
    services.viewer.clear();
    const CString file = doc->GetScratchFolder() + "\\month.pdf";
    const ReportFiling month(file);
    EXPECT_EQ(page.PrintSummaryTrialBalance(&month, false), 1);
    EXPECT_TRUE(std::filesystem::exists(Native(file)));
    EXPECT_TRUE(services.viewer.empty());
}

TEST_F(TrialBalance, TheDetailedBoxShowsAndHidesItsOptions) {
    reportstest::ServiceRecorder services;
    // The padded name must come back trimmed, and BANK "T" must read as 1.
    trust.AddRow(kCleardaysTable, {{"CLEARNAME", "Cheque  "}, {"NUMDAYS", "3"}, {"TYPE", "1"}, {"BANK", "T"}});
    // A deleted clearance type still belongs to the page's list, as the check on types.back()
    // shows.
    trust.AddRow(kCleardaysTable, {{"CLEARNAME", "Old"}, {"NUMDAYS", "5"}, {"TYPE", "2"}}, true);
    CTrustPrintTrialBalance page(*doc);
    const auto& types = page.ClearanceTypes();
    // Other types may precede the two added here, so the checks count from the end of the list.
    ASSERT_GE(types.size(), 2u);
    EXPECT_EQ(types[types.size() - 2]->name, "Cheque");
    EXPECT_EQ(types[types.size() - 2]->bank, 1);
    EXPECT_EQ(types.back()->type, 2);
    CTrustReportSheet sheet(*doc);
    sheet.m_psh.dwFlags |= PSH_NOAPPLYNOW;
    // The callback is registered before DoModal because DoModal does not return until the sheet is
    // closed; everything inside runs while the sheet is open.
    ui.OnDialog<CTrustReportSheet>([&](Dialog& d, CTrustReportSheet& s) {
        // The page is made active first, so that the driver then works on a page whose window and
        // controls exist.
        s.SetActivePage(&s.m_trialBalance);
        Dialog page(s.GetActivePage(), ui);
        EXPECT_EQ(s.GetActivePage()->GetCaption(), "Trial Balance");
        EXPECT_FALSE(page.Checked(kIdcDetailed));
        EXPECT_FALSE(page.Visible(kIdcPageBreaks));
        EXPECT_FALSE(page.Visible(kIdcExcludeZero));
        page.Check(kIdcDetailed);
        EXPECT_TRUE(page.Visible(kIdcPageBreaks));
        EXPECT_TRUE(page.Visible(kIdcExcludeZero));
        std::filesystem::create_directories(win::testing::BuildPath(NORVA_SCREENSHOT_DIR));
        EXPECT_TRUE(s.SaveScreenshot((std::filesystem::path(win::testing::BuildPath(NORVA_SCREENSHOT_DIR)) /
                                      "trust_reports_trial_balance_detailed.png")
                                         .string()
                                         .c_str()));
        page.Check(kIdcDetailed, false);
        EXPECT_FALSE(page.Visible(kIdcExcludeZero));
        // Two prints in one session: this one with Detailed unchecked gives the summary, the next
        // with Detailed and the zero option gives the detailed form. The order fixes which entry
        // of the viewer list is which.
        page.Click(kIdcPrintTrialBalance);
        page.Check(kIdcDetailed).Check(kIdcExcludeZero).Click(kIdcPrintTrialBalance);
        // Closes the sheet; without it the modal loop would go on and DoModal below would not
        // return.
        d.Cancel();
    });
    sheet.DoModal();
    // Print: the summary stored and shown, then the detailed form in the scratch folder.
    ASSERT_EQ(services.viewer.size(), 2u);
    EXPECT_NE(services.viewer[0].find("PrintTrialBalance-Summary_"), std::string::npos);
    // The recorder's entry is the file followed by the word "protected", so this checks both the
    // name and how the file was handed over. Unlike the summary's, the detailed name has no time
    // stamp.
    EXPECT_NE(services.viewer[1].find("PrintTrialBalance-Detailed.pdf protected"), std::string::npos);
}

TEST_F(TrialBalance, InstalledEntriesAndTheEndOfYearCommand) {
    reportstest::ServiceRecorder services;
    // Fills the service entries that GetTrustReportServices hands out below, so it has to come
    // before the first call through them.
    InstallReportServices();
    Ledger("2026/0001", 10);
    trust.SetTotal(kTrustBalance, 10);
    // End of month: rendered into the run's file, nothing shown.
    const CString file = doc->GetScratchFolder() + "\\TrialBalance.pdf";
    // The last argument chooses the form, false for the summary and true for the detailed one.
    // Success is 0 here, whereas the page's own print methods return 1 for a finished report, so
    // the two results must not be mixed up.
    EXPECT_EQ(GetTrustReportServices().printDetailedTrialBalance(*doc, {file, "Trial Balance"}, true, false), 0);
    EXPECT_NE(pdftest::pdfText(Native(file)).find("Summary Trial Balance"), std::string::npos);
    const CString detailed = doc->GetScratchFolder() + "\\DetailedTrialBalance.pdf";
    EXPECT_EQ(GetTrustReportServices().printDetailedTrialBalance(*doc, {detailed}, true, true), 0);
    EXPECT_NE(pdftest::pdfText(Native(detailed)).find("Detailed Trial Balance"), std::string::npos);
    EXPECT_TRUE(services.viewer.empty());

    shell::testing::RecordingContext ctx(ID_END_OF_YEAR, doc.get());
    shell::RuleInputs in;
    // Sets the low sixteen bits of both rights, so that the command is not refused for want of a
    // right and RunCommand can return true.
    in.rights.TREP_FLAG = in.rights.TRUST_FLAG = 0xFFFF;
    EXPECT_TRUE(shell::RunCommand(ctx, in));
    EXPECT_EQ(ctx.log, (std::vector<std::string>{"release"}));
    ASSERT_EQ(services.viewer.size(), 1u);
    // Cuts the recorder's " protected" suffix to leave a path that can be opened. If the suffix
    // were absent, find would return npos and substr would keep the whole string.
    const std::string shown = services.viewer[0].substr(0, services.viewer[0].find(" protected"));
    EXPECT_NE(pdftest::pdfText(Native(shown.c_str())).find("End Year Trial Balance"), std::string::npos);
}

// Inherits Props and Interest and adds ledgers with opening details and transactions. The base
// class's tests are not run again for it, since gtest ties a TEST_F to the fixture it names.
class DetailedTrialBalance : public TrialBalance {
protected:
    // TRANSTOT is stored as given and is not derived from Transaction calls, so a test can claim
    // three transactions without adding one. The cut-off test relies on this.
    void Card(const char* reference, double closing, const char* lastDate, int transactions, bool deleted = false) {
        trust.AddRow(kLedgersTable,
                     {{"REFNUM", reference},
                      {"VENDOR", "Ann"},
                      {"PURCHASER", "Bob"},
                      {"PROPADD", "1 Hay St"},
                      {"OPENINGBAL", "0"},
                      {"OPENDATE", "20260105"},
                      {"CLOSINGBAL", Num(closing)},
                      {"LASTDATE", lastDate},
                      {"TRANSTOT", Num(long(transactions))}},
                     deleted);
    }
    // Serves both the trust transactions and those of the interest-bearing accounts, which share
    // these fields. In the second case the text in NUMBER is the account number, which ties the
    // row to its account.
    void Transaction(int table, const char* reference, int number, const char* text, double amount, double balance,
                     bool deleted = false) {
        trust.AddRow(table,
                     {{"REFNUM", reference},
                      {"TRANSNUM", Num(long(number))},
                      {"NUMBER", text},
                      {"NAME", "Payee"},
                      {"TRANSDATE", "20260302"},
                      {"TRANSNAME", "JS"},
                      {"DETAILS", "Deposit"},
                      {"AMOUNT", Num(amount)},
                      {"BALANCE", Num(balance)}},
                     deleted);
    }
    // The references that got a section, in order.
    std::vector<std::string> Sections(const Cells& rows) {
        std::vector<std::string> refs;
        for (const Row& r : rows)
            if (r[0] == "Reference #") refs.push_back(r[1]);
        return refs;
    }
    // Goes through the whole detailed run, output included, and not just the filling of a grid.
    // The rendered files land in the scratch folder and the recorder notes merges and viewing.
    Cells Run(bool excludeZero, bool pageBreaks = false) {
        CTrustPrintTrialBalance page(*doc);
        report = std::make_unique<CPrintGridReport>();
        page.RunDetailed(*report, nullptr, excludeZero, pageBreaks, nullptr);
        return reportstest::ReadCells(*report);
    }
    // A member rather than a local, so that the recorder is in place before the test body starts
    // and catches every run in it.
    reportstest::ServiceRecorder services;
};

TEST_F(DetailedTrialBalance, ExcludeZeroCutsOffAtTheFirstOfTheMonthFifteenDaysBack) {
    Card("2026/0001", 0, "20260201", 3);  // idle since the first of last month
    Card("2026/0002", 0, "20260301", 3);
    Card("2026/0003", 0, "20260312", 0);  // no transactions: never
    Card("2026/0004", 5, "20250101", 0);
    // Worked through: 10 March less fifteen days is 23 February, so the cut-off is 1 February and
    // a ledger last used that day is still in. 20 March gives 5 March, hence 1 March, which drops
    // 2026/0001 and keeps 2026/0002. The cut-off day itself counts as recent. 2026/0004 stays in
    // both times because it has a balance.
    struct Case {
        int day;
        std::vector<std::string> sections;
    };
    for (const Case& c : {Case{10, {"2026/0001", "2026/0002", "2026/0004"}}, Case{20, {"2026/0002", "2026/0004"}}}) {
        // The clock must be set before Run, since the cut-off is worked out from the current date.
        trust.office.clock.setLocal(2026, 3, c.day, 9, 0, 0);
        EXPECT_EQ(Sections(Run(true)), c.sections) << c.day;
    }
    // Without the option all four are listed, even the one with neither balance nor transactions.
    EXPECT_EQ(Sections(Run(false)).size(), 4u);
}

TEST_F(DetailedTrialBalance, ACardListsItsTransactionsAndEachAccountOnlyItsOwn) {
    doc->SetFirmCode("SET");
    Card("2026/0001", 150, "20260302", 2);
    Props("2026/0001", "SET", "OTH");
    // Number 2 is added before number 1 to show that the section follows the transaction number
    // and not the order of entry.
    Transaction(kTransactTable, "2026/0001", 2, "CH 000007", -50, 150);
    Transaction(kTransactTable, "2026/0001", 1, "RE 000001", 200, 200);
    Transaction(kTransactTable, "2026/0001", 3, "RE 000002", 1, 151, true);
    Card("2026/0002", 75, "20260302", 1, true);  // deleted ledgers are listed
    Interest("2026/0001", "123", 30);
    // 1234 starts with 123, so an account lookup that compared only the beginning would list this
    // account's transaction under the other one too.
    Interest("2026/0001", "1234", 40);
    Transaction(kIbatransTable, "2026/0001", 1, "123", 30, 30);
    Transaction(kIbatransTable, "2026/0001", 1, "1234", 40, 40);
    // 225 is 150 plus the 75 of the deleted ledger, so deleted ledgers count in the sum as well.
    // With the 70 of interest money the grand total is 295.
    trust.SetTotal(kTrustBalance, 225);
    trust.SetTotal(kInterestBearing, 70);
    const Cells rows = Run(false);
    EXPECT_NE(pdftest::pdfText(Native(doc->GetScratchFolder() + "\\PrintTrialBalance-Detailed.pdf"))
                  .find("Trust Account Detailed Trial Balance as at 15/03/2026 10:30:00"),
              std::string::npos);
    ASSERT_GE(rows.size(), 14u);
    EXPECT_EQ(rows[0], (Row{"Reference #", "2026/0001", "", "", "", "", "", ""}));
    // SET is on the seller's side only, so the mark follows the vendor's name and the buyer's
    // stays plain.
    EXPECT_EQ(rows[2][1], "Ann (Acting For)");
    EXPECT_EQ(rows[3][1], "Bob");
    EXPECT_EQ(rows[4], (Row{"", "", "05/01/2026", "", "Opening Balance", "", "", ">0.00"}));
    EXPECT_EQ(rows[5], (Row{"01 RE 000001", "Payee", "02/03/2026", "JS", "Deposit", "", ">200.00", ">200.00"}));
    // The amount was stored as -50: a negative amount goes without its sign into the sixth column,
    // a positive one into the seventh.
    EXPECT_EQ(rows[6], (Row{"02 CH 000007", "Payee", "02/03/2026", "JS", "Deposit", ">50.00", "", ">150.00"}));
    EXPECT_EQ(rows[7][4], "Closing Balance");
    EXPECT_EQ(rows[8][0], "Intr. Bear A/C");
    EXPECT_EQ(rows[8][1], " Bank: Branch: Account: 123");
    EXPECT_EQ(rows[9][0], "01 123");
    // A blank row closes each account's block, so the next account starts at row 11.
    EXPECT_EQ(rows[10], Row(8, ""));
    EXPECT_EQ(rows[11][1], " Bank: Branch: Account: 1234");
    EXPECT_EQ(rows[12][0], "01 1234");
    EXPECT_EQ(rows[13], Row(8, ""));
    EXPECT_EQ(Sections(rows), (std::vector<std::string>{"2026/0001", "2026/0002"}));
    // The total being the last row also shows that no cross-referencing row was added, as both
    // sides come to 295.
    EXPECT_EQ(rows.back()[1], "Total Balance of Trust Account");
    EXPECT_EQ(rows.back()[2], ">295.00");
    EXPECT_EQ(services.viewer.size(), 1u);
    EXPECT_NE(services.viewer[0].find("PrintTrialBalance-Detailed.pdf protected"), std::string::npos);
}

TEST_F(DetailedTrialBalance, PageBreaksJoinOneBookmarkedSectionPerLedgerAndTheSummaryLast) {
    doc->SetFirmCode("SET");
    Card("2024/001A", 10, "20260302", 1);
    Props("2024/001A", "SET", "SET");
    Card("2026/0002", 0, "20250101", 0);  // left out, yet its account has a section of its own
    Interest("2026/0002", "77", 5);
    Card("2026/0003", 0, "20250101", 0);  // nothing at all: no section
    Run(true, true);
    // Each entry reads as base + added -> result, followed by a flag. The first merge has no base
    // and flag 1; later ones add to the growing file with flag 0. The files are numbered by
    // section, so the ledger without a section uses up no number.
    EXPECT_EQ(services.merges,
              (std::vector<std::string>{"+PrintTrialBalance-Detailed1.pdf->PrintTrialBalance-Detailed.pdf 1",
                                        "PrintTrialBalance-Detailed.pdf+PrintTrialBalance-Detailed2.pdf->"
                                        "PrintTrialBalance-Detailed.pdf 0",
                                        "PrintTrialBalance-Detailed.pdf+PrintTrialBalance-Summary.pdf->"
                                        "PrintTrialBalance-Detailed.pdf 0"}));
    const auto bookmark = [&](const char* file) {
        pdf::PdfFile rendered;
        EXPECT_TRUE(rendered.Open(Native(doc->GetScratchFolder() + "\\" + file).c_str(), ""));
        // A file without an outline yields an empty text, so the comparison fails with a readable
        // message instead of the lambda throwing.
        return rendered.GetRootOutlineTitle().value_or("");
    };
    // The acting text is added in brackets when there is one; 2026/0002 has no Props row, so its
    // bookmark is the bare reference.
    EXPECT_EQ(bookmark("PrintTrialBalance-Detailed1.pdf"), "2024/001A (Both)");
    EXPECT_EQ(bookmark("PrintTrialBalance-Detailed2.pdf"), "2026/0002");
    EXPECT_EQ(bookmark("PrintTrialBalance-Summary.pdf"), "Summary");
    // The slash of the reference becomes an underscore, since it cannot be part of a Windows file
    // name.
    EXPECT_TRUE(std::filesystem::exists(Native(doc->GetScratchFolder() + "\\PrintTrialBalance-2024_001A.csv")));
    EXPECT_NE(pdftest::pdfText(Native(doc->GetScratchFolder() + "\\PrintTrialBalance-Detailed1.pdf"))
                  .find("for Ledger 2024/001A - Both"),
              std::string::npos);
    EXPECT_NE(pdftest::pdfText(Native(doc->GetScratchFolder() + "\\PrintTrialBalance-Summary.pdf"))
                  .find("Trust Account Trial Balance Summary as at"),
              std::string::npos);
}

TEST_F(DetailedTrialBalance, ATableThatDoesNotOpenLeavesTitleAndColumnsStillShown) {
    Card("2026/0001", 10, "20260302", 1);
    // The ledger table still opens and holds a row; only the transactions are missing. The file
    // goes after Card, which needs the ledger table alone.
    std::filesystem::remove(trust.Native(trust.office.dataDir + "\\" + TableCatalog[kTransactTable]));
    // The failure is announced in a message box, so the expectation has to stand before Run opens
    // the tables.
    ui.ExpectMessageBoxContaining("");
    EXPECT_TRUE(Run(false, true).empty());
    // Page breaks were asked for, yet nothing is merged: the joined file is still written under
    // its usual name and shown once.
    EXPECT_TRUE(services.merges.empty());
    const CString joined = doc->GetScratchFolder() + "\\PrintTrialBalance-Detailed.pdf";
    EXPECT_TRUE(std::filesystem::exists(Native(joined)));
    EXPECT_EQ(services.viewer, (std::vector<std::string>{joined.str() + " protected"}));
}

}  // namespace
