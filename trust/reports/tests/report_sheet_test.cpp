// "Trust Reports" and its pages through the test driver: the sheet's pages, navigator and
// single Cancel, the account logs page's daily captions and date boxes, its Print (the date
// check, an empty journal alone, three logs joined and filed under the year's Reports
// folder), the unpresented lists' Print with two CSV files, and the page alone as the
// daily-log command opens it with a handed-over range.
#include "core/window_routes.h"
#include "platform/mfc/testing/ui_driver.h"
#include "shell/command_ids.h"
#include "shell/command_table.h"
#include "shell/tests/recording_context.h"
#include "trust/reports/ui/install.h"
#include "trust/reports/ui/report_sheet.h"
#include "trust/reports/ui/resources.h"
#include "trust/reports/tests/reports_test_support.h"
#include "trust/trust_totals.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

using namespace trust;
using namespace trust::reports;
using mfc::testing::Dialog;
using reportstest::Screenshot;
using reportstest::ServiceRecorder;

// Reads the edit style from the live window, so it shows what the user would meet rather than a
// member of the page. The control must exist, since the pointer is used without a check.
bool ReadOnly(const Dialog& d, int id) { return (CWnd::FromHandle(d.Item(id))->GetStyle() & ES_READONLY) != 0; }

// Google Test builds a new fixture for each test, so the window routes, the office and the
// recorded calls start afresh. The recorder is in place before a test body prints, and it restores
// the earlier services when the fixture goes.
class ReportSheet : public reportstest::ReportOffice {
protected:
    ReportSheet() { InstallWindowRoutes(); }
    ~ReportSheet() override { RemoveWindowRoutes(); }
    // Runs the sheet; `script` works on the page at `pageIndex`.
    void RunSheet(int pageIndex, const std::function<void(Dialog& sheet, Dialog& page)>& script) {
        CTrustReportSheet sheet(*doc);
        // The flag has to be set before DoModal, which creates the sheet from it; the first test
        // checks that no Apply button is there.
        sheet.m_psh.dwFlags |= PSH_NOAPPLYNOW;
        // Registered ahead of DoModal because that call blocks until the sheet closes. The script
        // therefore runs inside it, and its captures by reference are still alive.
        ui.OnDialog<CTrustReportSheet>([&](Dialog& d, CTrustReportSheet& s) {
            s.SetActivePage(pageIndex);
            // Taken after SetActivePage, so the wrapper belongs to the page asked for and not to
            // the one the sheet opened on.
            Dialog page(s.GetActivePage(), ui);
            script(d, page);
            // Ends the modal loop for scripts that leave the sheet open. A script may also cancel
            // by itself, as the first test does, hence the check.
            if (d.IsOpen()) d.Cancel();
        });
        sheet.DoModal();
    }
    mfc::testing::UiDriver ui;
    ServiceRecorder services;
};

TEST_F(ReportSheet, ShowsItsPagesInOrderWithOnlyCancel) {
    RunSheet(0, [&](Dialog& d, Dialog& page) {
        auto& sheet = d.as<CTrustReportSheet>();
        std::vector<std::string> captions;
        for (int k = 0; k < sheet.GetPageCount(); ++k) captions.push_back(sheet.GetPage(k)->GetCaption().str());
        // The order matters to the other tests as well: RunSheet selects by position, 0 for
        // "Account Logs" and 5 for "Unpresented Lists".
        EXPECT_EQ(captions, (std::vector<std::string>{"Account Logs", "Bank Deposit Slip", "Bank Statement",
                                                      "Trust Account Statement", "Trial Balance", "Unpresented Lists",
                                                      "Bank Reconciliaion", "Bank Cheque List", "Transaction Log", "Negative Ledgers",
                                                      "IBA Account Statement"}));
        EXPECT_EQ(static_cast<CXTPPropertyPageListNavigator*>(sheet.GetNavigator())->GetListStyle(), 2);
        EXPECT_EQ(d.Caption(), "Trust Reports");
        EXPECT_FALSE(d.Exists(IDOK));
        EXPECT_FALSE(d.Exists(kIdApplyNow));
        EXPECT_EQ(d.Text(IDCANCEL), "Cancel");

        EXPECT_EQ(page.Text(kIdcChequeLog), "Print Daily Cheque Log");
        EXPECT_EQ(page.Text(kIdcReceiptLog), "Print Daily Receipt Log");
        EXPECT_EQ(page.Text(kIdcJournalLog), "Print Daily Journal Log");
        EXPECT_TRUE(page.Checked(kIdcChequeLog) && page.Checked(kIdcReceiptLog) && page.Checked(kIdcJournalLog));
        EXPECT_TRUE(page.Checked(kIdcAllOnFile));
        // Both boxes start on the day of the fixture's clock and are locked while all on file is
        // chosen.
        for (int box : {kIdcStartDate, kIdcEndDate}) {
            EXPECT_EQ(page.Text(box), "15/03/2026");
            EXPECT_TRUE(ReadOnly(page, box));
        }
        EXPECT_TRUE(sheet.SaveScreenshot(Screenshot("trust_reports_account_logs.png").c_str()));
        // Choosing the date filter unlocks the boxes and going back to all on file locks them
        // again; one box is looked at in each direction.
        page.Check(kIdcFilterByDate);
        EXPECT_FALSE(ReadOnly(page, kIdcStartDate));
        page.Check(kIdcAllOnFile);
        EXPECT_TRUE(ReadOnly(page, kIdcEndDate));

        sheet.SetActivePage(&sheet.m_unpresentedList);
        // The earlier wrapper still stands for the account logs page, so the newly active page
        // needs its own.
        Dialog lists(sheet.GetActivePage(), ui);
        EXPECT_TRUE(lists.Checked(kIdcUnpresentedCheques) && lists.Checked(kIdcUnpresentedReceipts));
        EXPECT_FALSE(lists.Checked(kIdcSaveCsv));
        EXPECT_TRUE(sheet.SaveScreenshot(Screenshot("trust_reports_unpresented_lists.png").c_str()));
        d.Cancel();
        EXPECT_FALSE(d.IsOpen());
    });
}

TEST_F(ReportSheet, AccountLogsPrintChecksTheDatesAndSkipsAnEmptyJournal) {
    RunSheet(0, [&](Dialog&, Dialog& page) {
        // No log rows are added in this test. The filter is chosen first, as the boxes are read
        // only without it, and then the range is left half empty.
        page.Check(kIdcFilterByDate).SetText(kIdcEndDate, "");
        ui.ExpectMessageBox(kDateRangeMissing);
        page.Click(kIdcPrintLogs);

        // With all on file, Print gets past the date check. Unticking cheques and receipts leaves
        // the journal as the single log, so one message is expected.
        page.Check(kIdcAllOnFile).Check(kIdcChequeLog, false).Check(kIdcReceiptLog, false);
        ui.ExpectMessageBox("Journal Log - Nothing to print!");
        page.Click(kIdcPrintLogs);
    });
    // Neither Print got as far as the viewer or made the documents folder.
    EXPECT_TRUE(services.viewer.empty());
    EXPECT_FALSE(std::filesystem::exists(Documents()));
}

TEST_F(ReportSheet, AccountLogsPrintJoinsTheThreeLogsUnderTheYearsReports) {
    AddOneEntryPerLog();
    RunSheet(0, [&](Dialog&, Dialog& page) { page.Click(kIdcPrintLogs); });
    // Three logs take two joins: cheques and receipts go into the output, then that output is the
    // base for the journal and is written again under the same name. The last digit is the
    // recorder's mark for the join's flag, and 20260315103000 is the fixture's clock, 15/03/2026
    // 10:30:00.
    EXPECT_EQ(services.merges,
              (std::vector<std::string>{
                  "PrintChequeLog.pdf+PrintReceiptLog.pdf->20260315103000-PrintAccountLogs.pdf 1",
                  "20260315103000-PrintAccountLogs.pdf+PrintJournalLog.pdf->20260315103000-PrintAccountLogs.pdf 0"}));
    // The viewer is called once, after the joins, with the full path.
    EXPECT_EQ(services.viewer, (std::vector<std::string>{
                                   "T:\\office\\Documents\\Trust\\2026\\Reports\\20260315103000-PrintAccountLogs.pdf "
                                   "protected"}));
    // The filter reaches the printers: a day without entries still prints the three logs.
    services.merges.clear();
    // The entries are dated 10/03/2026, so a range of 01/02/2026 alone holds none of them. The
    // earlier joins were cleared because the recorder keeps adding to its list.
    RunSheet(0, [&](Dialog&, Dialog& page) {
        page.Check(kIdcFilterByDate).SetText(kIdcStartDate, "01/02/2026").SetText(kIdcEndDate, "01/02/2026");
        page.Click(kIdcPrintLogs);
    });
    EXPECT_EQ(services.merges.size(), 2u);
}

TEST_F(ReportSheet, UnpresentedListsAskForTwoCsvFilesChequesFirst) {
    // One unpresented cheque of 3 with its total also at 3; no receipt is added, yet its list is
    // still written to the second file.
    trust.AddRow(kUchequeTable, {{"NUMBER", "4"}, {"AMOUNT", "3"}, {"PRESENTED", "F"}});
    trust.SetTotal(kUnpresentedCheques, 3);
    std::vector<std::string> csv;
    // One handler serves both requests. The paths collected so far tell it which one it is
    // answering: none yet gives first.csv, one gives second.csv.
    ui.OnFileDialog([&](mfc::ui::FileDialogRequest& request) {
        const CString path = doc->GetScratchFolder() + (csv.empty() ? "\\first.csv" : "\\second.csv");
        request.result = {path};
        csv.push_back(Native(path));
        return true;
    });
    RunSheet(5, [&](Dialog&, Dialog& page) {
        page.Check(kIdcSaveCsv);
        ui.ExpectMessageBox("Saved Report to CSV File");
        ui.ExpectMessageBox("Saved Report to CSV File");
        page.Click(kIdcPrintLists);
    });
    // Stops here when a file was not asked for, as both entries are indexed next.
    ASSERT_EQ(csv.size(), 2u);
    // The column captions tell the lists apart: "Cheq #" in the first file and "Dep. #" in the
    // second prove the order. Read turns the path into a native one itself, so the stored native
    // path is turned back first.
    EXPECT_NE(ServiceRecorder::Read(win::fromNativePath(csv[0]).c_str()).find("Cheq #"), std::string::npos);
    EXPECT_NE(ServiceRecorder::Read(win::fromNativePath(csv[1]).c_str()).find("Dep. #"), std::string::npos);
    EXPECT_EQ(services.merges.size(), 1u);
    // In this path the year lies below Reports and is followed by EOD, while the account logs put
    // Reports below the year.
    EXPECT_EQ(services.viewer,
              (std::vector<std::string>{
                  "T:\\office\\Documents\\Trust\\Reports\\2026\\EOD\\20260315103000-UnpresentedList.pdf protected"}));
}

TEST_F(ReportSheet, ThePageAloneOpensOnTheHandedOverRange) {
    // Without this flag the test would pass even if the page never opened, since the checks sit
    // inside the handler.
    bool opened = false;
    ui.OnDialog<CTrustPrintAccountLogs>([&](Dialog& d, CTrustPrintAccountLogs&) {
        opened = true;
        EXPECT_TRUE(d.Checked(kIdcFilterByDate));
        EXPECT_EQ(d.Text(kIdcStartDate), "01/03/2026");
        EXPECT_EQ(d.Text(kIdcEndDate), "31/03/2026");
        EXPECT_FALSE(ReadOnly(d, kIdcStartDate));
        EXPECT_EQ(d.Text(kIdcChequeLog), "Print Daily Cheque Log");
        d.Close();
    });
    RunAccountLogsPage(*doc, "01/03/2026", "31/03/2026");
    EXPECT_TRUE(opened);

    // An empty range opens the page on all on file, with the clock's day in a locked box.
    ui.OnDialog<CTrustPrintAccountLogs>([&](Dialog& d, CTrustPrintAccountLogs&) {
        EXPECT_TRUE(d.Checked(kIdcAllOnFile));
        EXPECT_EQ(d.Text(kIdcStartDate), "15/03/2026");
        EXPECT_TRUE(ReadOnly(d, kIdcStartDate));
        d.Close();
    });
    RunAccountLogsPage(*doc, "", "");
}

TEST_F(ReportSheet, TheCommandRunsTheSheetAndGivesTheConnectionBack) {
    InstallReportServices();
    bool shown = false;
    ui.OnDialog<CTrustReportSheet>([&](Dialog& d, CTrustReportSheet&) {
        shown = true;
        EXPECT_FALSE(d.Exists(IDOK));
        d.Cancel();
    });
    shell::testing::RecordingContext ctx(ID_TRUST_REPORTS, doc.get());
    shell::RuleInputs in;
    // Every bit of both rights is set, so a missing right cannot keep the command from running.
    in.rights.TREP_FLAG = in.rights.TRUST_FLAG = 0xFFFF;
    EXPECT_TRUE(shell::RunCommand(ctx, in));
    EXPECT_TRUE(shown);
    // The whole log is compared, so the release must happen exactly once and nothing else may be
    // recorded.
    EXPECT_EQ(ctx.log, (std::vector<std::string>{"release"}));
}

}  // namespace
