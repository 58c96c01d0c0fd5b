// The account statements page on the "Trust Reports" sheet through the test driver, saved as
// PNGs in both modes: the current file printed at once, the every-file selection and its
// boxes, the merge, the letterhead margin and its stored value, an unknown reference with an
// older file lying in the work folder, and the interest-bearing statements shown one after
// another half a second apart.
#include "core/file_helpers.h"
#include "core/record_fields.h"
#include "core/table_access.h"
#include "core/settings.h"
#include "core/window_routes.h"
#include "platform/mfc/testing/ui_driver.h"
#include "trust/reports/ui/account_statement_page.h"
#include "trust/reports/ui/report_sheet.h"
#include "trust/reports/tests/reports_test_support.h"

#include <gtest/gtest.h>

namespace {

using namespace trust;
using namespace trust::reports;
using mfc::testing::Dialog;
using reportstest::Screenshot;
using reportstest::ServiceRecorder;

// Runs the real property sheet modally, with a script playing the user. The recorder notes the
// merges and viewer starts the page asks for, while the statements themselves are written to the
// work folder, where tests look for them by name. Settings, ledgers and the current reference have
// to be in place before RunPage, since the page reads them as it opens.
class StatementPage : public reportstest::ReportOffice {
protected:
    // The work folder must exist before a test puts a file there itself, because an ofstream
    // creates no folders. The stored margin of 0.0 makes the page open with the letterhead box
    // off, whatever an earlier test saved.
    StatementPage() {
        InstallWindowRoutes();
        CreateFolderPath(ReportWorkFolder() + "\\x.pdf");
        WriteSettingString("Settings", "AccountMargin", "0.0");
    }
    ~StatementPage() override { RemoveWindowRoutes(); }

    // DoModal returns only when the sheet closes, so the script is registered beforehand and runs
    // from inside it. The screenshot is taken before the script and shows the page as it opened. A
    // sheet the script leaves open is cancelled, or DoModal would not return.
    void RunPage(bool iba, const char* png, const std::function<void(Dialog& page)>& script) {
        CTrustReportSheet sheet(*doc);
        sheet.m_psh.dwFlags |= PSH_NOAPPLYNOW;
        ui.OnDialog<CTrustReportSheet>([&](Dialog& d, CTrustReportSheet& s) {
            s.SetActivePage(iba ? &s.m_ibaStatement : &s.m_accountStatement);
            Dialog shown(s.GetActivePage(), ui);
            if (png) EXPECT_TRUE(s.SaveScreenshot(Screenshot(png).c_str()));
            script(shown);
            if (d.IsOpen()) d.Cancel();
        });
        sheet.DoModal();
    }
    // Only the ledger record is written, no transactions: the selection goes by the stored closing
    // balance and transaction count, and these two arguments set them.
    void Ledger(const char* reference, double closing, int transactions, bool system = false, bool deleted = false) {
        trust.AddRow(kLedgersTable, {{"REFNUM", reference}, {"VENDOR", "Ann"}, {"PURCHASER", "Bob"},
                                     {"PROPADD", "1 Hay St"}, {"OPENINGBAL", "0"}, {"CLOSINGBAL", Num(closing)},
                                     {"TRANSTOT", Num(long(transactions))}, {"SYSTEMFLAG", system ? "T" : "F"}},
                     deleted);
    }
    // The same for an interest-bearing account, where the balance is AMOUNT and the count is
    // TRANSNUM.
    void Account(const char* reference, double amount, int transactions) {
        trust.AddRow(kNewIntBearTable, {{"REFNUM", reference}, {"BANKCODE", "WBC"}, {"BANKBRANCH", "Perth"},
                                        {"BANKACCOUN", "123"}, {"AMOUNT", Num(amount)},
                                        {"TRANSNUM", Num(long(transactions))}});
    }
    // Prints every file with the boxes as given; the statements joined, in order.
    void PrintEvery(bool iba, const std::function<void(Dialog& page)>& boxes) {
        // The page opens with the current file's reference, and clearing it selects every file.
        // The boxes are set after that and before the print button, which reads them.
        RunPage(iba, nullptr, [&](Dialog& page) {
            page.SetText(kIdcStatementReference, "");
            boxes(page);
            page.Click(kIdcPrintStatements);
        });
    }
    bool ReadOnly(Dialog& page, int id) {
        return (CWnd::FromHandle(page.Item(id))->GetStyle() & ES_READONLY) != 0;
    }
    // Work gives the path for the file system checks, WorkPath the program's own spelling of it,
    // which is what the viewer service is handed.
    std::string Work(const char* name) { return Native(ReportWorkFolder() + "\\" + name); }
    std::string WorkPath(const char* name) { return (ReportWorkFolder() + "\\" + name).str(); }

    mfc::testing::UiDriver ui;
    ServiceRecorder services;
};

TEST_F(StatementPage, OpensOnTheCurrentFileAndPrintsItAlone) {
    // Set before the page opens, as the reference box is filled from it. The second ledger is the
    // current one, so a page that simply took the first would fail.
    doc->m_currentRefNum = "2026/0002";
    Ledger("2026/0001", 10, 1);
    Ledger("2026/0002", 10, 1);
    RunPage(false, "trust_reports_account_statement.png", [&](Dialog& page) {
        EXPECT_EQ(page.Caption(), "Trust Account Statement");
        EXPECT_EQ(page.Text(kIdcStatementReference), "2026/0002");
        EXPECT_FALSE(page.Checked(kIdcIncludeZeroBalance));
        EXPECT_TRUE(page.Checked(kIdcSkipNoTransactions));
        EXPECT_TRUE(page.Checked(kIdcMergeStatements));
        EXPECT_FALSE(page.Checked(kIdcDisplayLetterhead));
        EXPECT_TRUE(ReadOnly(page, kIdcTopMargin));
        page.Click(kIdcPrintStatements);
    });
    EXPECT_EQ(services.viewer, (std::vector<std::string>{WorkPath("TrustAccountStatement.pdf") + " protected"}));
    EXPECT_TRUE(std::filesystem::exists(Work("TrustAccountStatement.pdf")));
    // A single statement is rendered straight into the file that is shown, so there is nothing to
    // join.
    EXPECT_TRUE(services.merges.empty());
}

// 2026/0003 is added first and must come first, which tells record order from reference order. Of
// the six ledgers the default boxes admit two; the others each break exactly one condition. A
// reference's slash becomes an underscore in the part's file name.
TEST_F(StatementPage, EveryFileTakesWhatTheBoxesAdmitInLedgerOrder) {
    Ledger("2026/0003", 5, 2);
    Ledger("2026/0001", 7, 1);
    Ledger("2026/0002", 0, 3);         // zero balance
    Ledger("2026/0004", 9, 0);         // no transactions
    Ledger("TRUST", 9, 4, true);       // system ledger
    Ledger("2026/0005", 9, 4, false, true);
    PrintEvery(false, [](Dialog&) {});
    // The joined file grows one part at a time: the first merge has no left-hand file, and the
    // next takes the result so far and adds the second statement to it.
    EXPECT_EQ(services.merges, (std::vector<std::string>{"+2026_0003.pdf->TrustAccountStatement.pdf 1",
                                                         "TrustAccountStatement.pdf+2026_0001.pdf->TrustAccountStatement.pdf 0"}));
    EXPECT_EQ(services.viewer, (std::vector<std::string>{WorkPath("TrustAccountStatement.pdf") + " protected"}));

    // The recorder keeps adding to its lists, so they are emptied before the second run.
    services.merges.clear();
    services.viewer.clear();
    PrintEvery(false, [](Dialog& page) {
        page.Check(kIdcSkipNoTransactions, false);
        page.Check(kIdcMergeStatements, false);
    });
    EXPECT_TRUE(services.merges.empty());
    // Unmerged trust statements are all written, but only the first is opened. 2026/0004 now has
    // its file because the box that skipped it is off; the zero balance, system and deleted
    // ledgers stay out.
    EXPECT_EQ(services.viewer, (std::vector<std::string>{WorkPath("2026_0003.pdf") + " protected"}));
    EXPECT_TRUE(std::filesystem::exists(Work("2026_0004.pdf")));
    EXPECT_FALSE(std::filesystem::exists(Work("TRUST.pdf")));
    EXPECT_FALSE(std::filesystem::exists(Work("2026_0005.pdf")));
    EXPECT_FALSE(std::filesystem::exists(Work("2026_0002.pdf")));
}

// The only ledger has no balance and no transactions, so the default boxes leave nothing. The page
// says so and starts no viewer.
TEST_F(StatementPage, AnEmptySelectionHasNothingToPrint) {
    Ledger("2026/0001", 0, 0);
    ui.ExpectMessageBox(kNoReportsToPrint, IDOK);
    PrintEvery(false, [](Dialog&) {});
    EXPECT_TRUE(services.viewer.empty());
}

TEST_F(StatementPage, TheLetterheadMarginComesFromTheLetterPrinterAndIsKept) {
    Ledger("2026/0001", 10, 1);
    doc->m_currentRefNum = "2026/0001";
    WriteSettingString("PrinterConfig", "LetterPrinter", "Laser");
    WriteSettingString("PrinterConfig", "LetterPrinterBin", "Tray 2,261");
    // The key is built from the printer and the part of its bin before the comma: "Laser" and
    // "Tray 2" give "Laser(Tray 2)". The margin is the third value, 3.0, which differs from its
    // neighbours so that a wrong position would show.
    WriteSettingString("PrinterConfig", "Laser(Tray 2)", "2.5,2.5,3.0,2.0,A4,2100x2970");
    RunPage(false, nullptr, [&](Dialog& page) {
        page.Check(kIdcDisplayLetterhead);
        EXPECT_EQ(page.Text(kIdcTopMargin), "3.0");
        EXPECT_FALSE(ReadOnly(page, kIdcTopMargin));
        // Switching the box off resets the margin to zero and locks it; switching it on again
        // fetches the printer's value anew.
        page.Check(kIdcDisplayLetterhead, false);
        EXPECT_EQ(page.Text(kIdcTopMargin), "0.00");
        EXPECT_TRUE(ReadOnly(page, kIdcTopMargin));
        page.Check(kIdcDisplayLetterhead);
        page.Click(kIdcPrintStatements);
    });
    // Printing stores the margin with two decimals, so the "3.0" taken from the printer comes back
    // as "3.00".
    EXPECT_EQ(ReadSettingString("Settings", "AccountMargin", ""), "3.00");
    // No setting holds the box itself: a stored margin other than zero opens the page with it
    // ticked. Printing with the box off stores 0.0 again, and the next page opens without it.
    RunPage(false, nullptr, [&](Dialog& page) {
        EXPECT_TRUE(page.Checked(kIdcDisplayLetterhead));
        EXPECT_EQ(page.Text(kIdcTopMargin), "3.00");
        EXPECT_FALSE(ReadOnly(page, kIdcTopMargin));
        page.Check(kIdcDisplayLetterhead, false);
        page.Click(kIdcPrintStatements);
    });
    EXPECT_EQ(ReadSettingString("Settings", "AccountMargin", ""), "0.0");
}

TEST_F(StatementPage, AnUnknownReferenceShowsNoViewerEvenWithAnOlderFile) {
    // The temporary stream closes at the end of this statement, so the older file is complete on
    // disk before the page runs. The page has to remove it even though no new statement replaces
    // it.
    std::ofstream(Work("TrustAccountStatement.pdf")) << "%PDF-old";
    doc->m_currentRefNum = "2026/0404";
    ui.ExpectMessageBox(kUnableToFindLedger, IDOK);
    RunPage(false, nullptr, [&](Dialog& page) { page.Click(kIdcPrintStatements); });
    EXPECT_TRUE(services.viewer.empty());
    EXPECT_FALSE(std::filesystem::exists(Work("TrustAccountStatement.pdf")));
}

TEST_F(StatementPage, UnmergedInterestStatementsOpenHalfASecondApart) {
    Account("2024/001A", 5, 1);
    Account("2024/002B", 6, 1);
    Account("2024/003C", 7, 1);
    Account("2024/004D", 0, 1);  // zero balance
    std::vector<uint64_t> ticks;
    // The viewer lambda captures nothing, so it reaches this test's list and clock through static
    // pointers. They are assigned below rather than initialised here, because an initialiser runs
    // only once and a repeated test would keep a pointer to a list that is gone.
    static std::vector<uint64_t>* viewerTicks;
    static win::FakeClock* clock;
    viewerTicks = &ticks;
    clock = &trust.office.clock;
    // The recorder's services are kept and put back after the page, as this test swaps in a viewer
    // that also notes the time. No merge function is given, since the merge box is switched off.
    const GridReportServices recorder = GetGridReportServices();
    SetGridReportServices(GridReportServices{nullptr, [](CSettlementDoc&, CString path, bool) {
                                                 ServiceRecorder::current->viewer.push_back(path.str());
                                                 viewerTicks->push_back(clock->tickMillis());
                                             }});
    RunPage(true, "trust_reports_iba_account_statement.png", [&](Dialog& page) {
        EXPECT_EQ(page.Caption(), "IBA Account Statement");
        page.SetText(kIdcStatementReference, "");
        page.Check(kIdcMergeStatements, false);
        page.Click(kIdcPrintStatements);
    });
    SetGridReportServices(recorder);
    EXPECT_EQ(services.viewer, (std::vector<std::string>{WorkPath("2024_001A.pdf"), WorkPath("2024_002B.pdf"),
                                                         WorkPath("2024_003C.pdf")}));
    // The count is asserted before the ticks are indexed. They come from the office's fake clock,
    // so the gaps are exactly 500 and do not depend on the machine's speed.
    ASSERT_EQ(ticks.size(), 3u);
    EXPECT_EQ(ticks[1] - ticks[0], 500u);
    EXPECT_EQ(ticks[2] - ticks[1], 500u);
}

TEST_F(StatementPage, OneInterestStatementIsShownFromItsOwnFile) {
    Account("2024/001A", 5, 1);
    doc->m_currentRefNum = "2024/001A";
    RunPage(true, nullptr, [&](Dialog& page) { page.Click(kIdcPrintStatements); });
    EXPECT_EQ(services.viewer, (std::vector<std::string>{WorkPath("IBAAccountStatement.pdf") + " protected"}));
    services.viewer.clear();
    // With every file selected, even a single statement goes through the merge: it is made under
    // its own name and then joined into an empty result.
    PrintEvery(true, [](Dialog&) {});
    EXPECT_EQ(services.merges, (std::vector<std::string>{"+2024_001A.pdf->IBAAccountStatement.pdf 1"}));

    // An account nobody holds: the older joined file is gone and no viewer starts.
    services.viewer.clear();
    doc->m_currentRefNum = "2024/009Z";
    ui.ExpectMessageBox(kUnableToFindLedger, IDOK);
    RunPage(true, nullptr, [&](Dialog& page) { page.Click(kIdcPrintStatements); });
    EXPECT_TRUE(services.viewer.empty());
    EXPECT_FALSE(std::filesystem::exists(Work("IBAAccountStatement.pdf")));
}

// The page is never shown; its members are set directly and GatherLetterhead is called on it. The
// first call, before any company record is added, must return an empty address and not fail.
TEST_F(StatementPage, TheLetterheadDataComesFromSettmiscAndTheFirmsCompanyRecord) {
    CTrustPrintAccountStatements page(*doc);
    StatementLetterhead empty = page.GatherLetterhead();
    EXPECT_EQ(empty.otherAddress1, "");

    DATA4* t = nullptr;
    ASSERT_EQ(OpenTable(*doc, &t, 10, 0), 1);
    ASSERT_EQ(d4top(t), 0);
    SetFieldText(t, "RATELEGAL1", "Demo Settlements  ");
    SetFieldText(t, "RATELEGAL2", "Pty Ltd");
    SetFieldText(t, "RATEABN", "12 345 678 901");
    // The record is written out and the table closed before the page gathers its data, so that it
    // finds the new values. The trailing blanks of RATELEGAL1 are expected to be gone.
    EXPECT_EQ(d4flush(t), 0);
    d4close(t);
    // The firm code DEM is the beginning of DEMO, whose record is added first. A match on the
    // prefix alone would return "Wrong" as the address.
    doc->SetFirmCode("DEM");
    trust.AddRow(kCompanyTable, {{"CODE", "DEMO"}, {"O_ADD1", "Wrong"}});
    // O_ADD2 is left out, so the second address line must come back empty while the third keeps
    // its place.
    trust.AddRow(kCompanyTable, {{"CODE", "DEM"}, {"O_ADD1", "Level 2"}, {"O_ADD3", "Perth"}});
    page.m_bLetterhead = 1;
    page.m_topMargin = 2.5;
    const StatementLetterhead letterhead = page.GatherLetterhead();
    EXPECT_EQ(letterhead.legalName1, "Demo Settlements");
    EXPECT_EQ(letterhead.legalName2, "Pty Ltd");
    EXPECT_EQ(letterhead.abn, "12 345 678 901");
    EXPECT_EQ(letterhead.otherAddress1, "Level 2");
    EXPECT_EQ(letterhead.otherAddress2, "");
    EXPECT_EQ(letterhead.otherAddress3, "Perth");
    EXPECT_TRUE(letterhead.displayLetterhead);
    EXPECT_DOUBLE_EQ(letterhead.topMargin, 2.5);
}

}  // namespace
