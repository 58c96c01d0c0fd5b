// "Reports" through the test driver: its fifteen pages in order with only Cancel, the command
// that opens it and gives the connection back, values kept across a switch of pages, the new
// files page's date check and "Report Only" list, and a property report printed from its
// page and filed under the year's settlement reports.
#include "controls/grid_report/documents_store.h"
#include "controls/grid_report/tests/grid_report_test_support.h"
#include "core/window_routes.h"
#include "platform/mfc/testing/ui_driver.h"
#include "reports/ui/install.h"
#include "reports/ui/reports_sheet.h"
#include "reports/ui/resources.h"
#include "reports/tests/reports_office.h"
#include "shell/command_ids.h"
#include "shell/command_table.h"
#include "shell/tests/recording_context.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using namespace reports;
using mfc::testing::Dialog;

// Drives the reports dialog as a user would: the fixture builds an office, RunSheet opens the
// modal sheet and hands its active page to a script, and the script types, clicks and checks.
// Expected message boxes are announced to the driver before the click that raises them. The
// default dates, file names and year folders follow from the office's fixed clock, 14 May 2025
// 10:30:00. Tests that print pass a recording viewer and look at its calls and the files left
// behind.
class ReportsSheet : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture for a test, so installing here and removing in the
    // destructor keeps the routes balanced even when SetUp fails.
    ReportsSheet() { InstallWindowRoutes(); }
    ~ReportsSheet() override { RemoveWindowRoutes(); }
    // A failed assertion here skips the test body, so no script runs on an office that was not
    // built.
    void SetUp() override { ASSERT_TRUE(o.ready); }
    // Runs the sheet; `script` works on the page at `pageIndex`.
    void RunSheet(int pageIndex, const std::function<void(Dialog& sheet, Dialog& page)>& script,
                  const ReportViewer& viewer = {}) {
        // DoModal does not return until the sheet closes, so the script has to be registered as a
        // handler before that call. The sheet, its viewer and the office outlive the script, which
        // may therefore capture local variables by reference.
        CPropertiesReports sheet(*o.doc, viewer);
        sheet.m_psh.dwFlags |= PSH_NOAPPLYNOW;
        ui.OnDialog<CPropertiesReports>([&](Dialog& d, CPropertiesReports& s) {
            // Index 0 makes no switch, so a script for page 0 sees the page on which the sheet
            // opens by itself.
            if (pageIndex) s.SetActivePage(pageIndex);
            Dialog page(s.GetActivePage(), ui);
            script(d, page);
            // A script that leaves the sheet open would keep DoModal from returning; one that has
            // cancelled already must not cancel again.
            if (d.IsOpen()) d.Cancel();
        });
        sheet.DoModal();
    }
    reportstest::ReportsOffice o;
    mfc::testing::UiDriver ui;
};

TEST_F(ReportsSheet, ListsItsFifteenPagesInOrderAndOpensOnThePropertyReport) {
    RunSheet(0, [&](Dialog& d, Dialog& page) {
        auto& sheet = d.as<CPropertiesReports>();
        std::vector<std::string> captions;
        for (int k = 0; k < sheet.GetPageCount(); ++k) captions.push_back(sheet.GetPage(k)->GetCaption().str());
        EXPECT_EQ(captions, (std::vector<std::string>{
                                "Print Property Report", "New Files Report", "File Status Report",
                                "Delay Settlement Report", "Settlement Date Report", "Settlement Fees Report",
                                "Rep's Settlement Report", "Sale Commission Report", "Deposit Less Commission",
                                "Sett Fees Disbursements", "Archive Yearly Report", "Refer By Sett Report",
                                "Rep's Agenda Report", "Manager's Report", "Settlement Total Report"}));
        EXPECT_EQ(static_cast<CXTPPropertyPageListNavigator*>(sheet.GetNavigator())->GetListStyle(), 2);
        EXPECT_EQ(sheet.GetActivePage(), &sheet.m_propertiesReport);
        EXPECT_EQ(d.Caption(), "Reports");
        EXPECT_FALSE(d.Exists(IDOK));
        EXPECT_FALSE(d.Exists(kIdApplyNow));
        EXPECT_EQ(d.Text(IDCANCEL), "Cancel");
        EXPECT_TRUE(page.Checked(kIdcReferenceOrder));
        d.Cancel();
        EXPECT_FALSE(d.IsOpen());
    });
}

TEST_F(ReportsSheet, TheCommandOpensTheSheetAndGivesTheConnectionBack) {
    InstallServices();
    // Without this flag the test could pass its dialog checks when no sheet appeared, because the
    // handler would simply not run.
    bool shown = false;
    ui.OnDialog<CPropertiesReports>([&](Dialog& d, CPropertiesReports&) {
        shown = true;
        d.Cancel();
    });
    shell::testing::RecordingContext ctx(ID_SETTLEMENT_REPORTS, o.doc.get());
    shell::RuleInputs in;
    EXPECT_TRUE(shell::QueryCommandState(ID_SETTLEMENT_REPORTS, in).enabled);
    EXPECT_TRUE(shell::RunCommand(ctx, in));
    EXPECT_TRUE(shown);
    EXPECT_EQ(ctx.log, (std::vector<std::string>{"release"}));
}

TEST_F(ReportsSheet, NewFilesValuesSurviveASwitchOfPages) {
    RunSheet(1, [&](Dialog& d, Dialog& page) {
        auto& sheet = d.as<CPropertiesReports>();
        // With the clock at 14 May 2025 the period defaults to the whole of that month.
        EXPECT_EQ(page.Text(kIdcStartDate), "01/05/2025");
        EXPECT_EQ(page.Text(kIdcEndDate), "31/05/2025");
        EXPECT_EQ(page.ItemCount(kIdcReportOnly), 1);
        EXPECT_EQ(page.CurSel(kIdcReportOnly), 0);
        // Moving the focus away makes the box tidy its text: "acme " loses its space and becomes
        // "ACME".
        page.Type(kIdcCompanyCode, "acme ").Focus(kIdcStartDate);
        EXPECT_EQ(page.Text(kIdcCompanyCode), "ACME");
        page.Type(kIdcStartDate, "3/5/2025").Focus(kIdcRepCode).Type(kIdcRepCode, "R7");
        page.SelectString(kIdcConveyancer, "JOHN").Check(kIdcArchived);
        sheet.SetActivePage(&sheet.m_delaySettlementReport);
        sheet.SetActivePage(&sheet.m_newFilesReport);
        // The page is wrapped again after the two switches, so the checks read the page that is
        // active now.
        Dialog again(sheet.GetActivePage(), ui);
        EXPECT_EQ(again.Text(kIdcCompanyCode), "ACME");
        EXPECT_EQ(again.Text(kIdcStartDate), "03/05/2025");
        EXPECT_EQ(again.Text(kIdcRepCode), "R7");
        EXPECT_EQ(again.Text(kIdcConveyancer), "JOHN");
        EXPECT_TRUE(again.Checked(kIdcArchived));
        // Clear empties the company code and the start date but leaves the rep code as typed.
        again.Click(kIdcClear);
        EXPECT_EQ(again.Text(kIdcCompanyCode), "");
        EXPECT_EQ(again.Text(kIdcStartDate), "");
        EXPECT_EQ(again.Text(kIdcRepCode), "R7");
    });
}

TEST_F(ReportsSheet, NewFilesRefusesABlankEndAfterAStartWithTheFocusOnTheEnd) {
    RunSheet(1, [&](Dialog&, Dialog& page) {
        // The start keeps its default 01/05/2025, so a blank end counts as lying before it.
        page.SetText(kIdcEndDate, "");
        ui.ExpectMessageBox(kEndBeforeStart);
        page.Click(kIdcPrint);
        EXPECT_TRUE(page.Focused(kIdcEndDate));
        page.SetText(kIdcStartDate, "20/05/2025").SetText(kIdcEndDate, "19/05/2025");
        ui.ExpectMessageBox(kEndBeforeStart);
        page.Click(kIdcPrint);
        // A period of one day is valid. The office holds no files, so the nothing-to-print message
        // shows that the date check was passed.
        page.SetText(kIdcEndDate, "20/05/2025");
        ui.ExpectMessageBox(kNothingToPrint);
        page.Click(kIdcPrint);
    });
}

TEST_F(ReportsSheet, APropertyReportIsFiledUnderTheYearsSettlementReports) {
    ASSERT_TRUE(o.File("2025/0001", {{"VENDOR", "ANN"}}));
    gridtest::ServiceRecorder services;
    RunSheet(
        0, [&](Dialog&, Dialog& page) { page.Check(kIdcSellerOrder).Click(kIdcPrint); }, services.viewer());
    const CString pdf = "T:\\scratch\\PropertiesReportReport_20250514103000.pdf";
    // The target depends on the time, and the clock stands still, so working it out after the run
    // gives the path used during the run.
    const CString filed = DocumentsStoreTarget(*o.doc, false, CTime::GetCurrentTime(), pdf);
    EXPECT_NE(filed.Find("\\Documents\\Settlement\\Reports\\2025\\"), -1) << filed.str();
    ASSERT_FALSE(services.calls.empty());
    EXPECT_EQ(services.calls.back().service, "viewer");
    EXPECT_EQ(services.calls.back().path, filed.str());
    EXPECT_TRUE(std::filesystem::exists(o.office.Native(filed)));
}

}  // namespace

namespace {

TEST_F(ReportsSheet, TheManagersAndYearlyStartBoxesSetTheirEnds) {
    RunSheet(13, [&](Dialog& d, Dialog& page) {
        EXPECT_EQ(page.Text(kIdcStartDate), "01/05/2025");
        EXPECT_EQ(page.Text(kIdcEndDate), "31/05/2025");
        // Leaving the start box moves the end to the last day of the start's month, which is the
        // 29th in February 2024.
        page.Type(kIdcStartDate, "10/02/2024").Focus(kIdcEndDate);
        EXPECT_EQ(page.Text(kIdcEndDate), "29/02/2024");
        auto& sheet = d.as<CPropertiesReports>();
        sheet.SetActivePage(&sheet.m_yearlyReport);
        Dialog yearly(sheet.GetActivePage(), ui);
        // The year containing 14 May 2025 began on 1 July 2024; the page offers the July to June
        // year before it.
        EXPECT_EQ(yearly.Text(kIdcYearlyStart), "01/07/2023");
        EXPECT_EQ(yearly.Text(kIdcYearlyEnd), "30/06/2024");
        EXPECT_TRUE(yearly.Checked(kIdcActingBothTwice));
        // A start within a year gives an end one year on, less a day: 15/03/2024 leads to
        // 14/03/2025.
        yearly.Type(kIdcYearlyStart, "15/03/2024").Focus(kIdcActingBothTwice);
        EXPECT_EQ(yearly.Text(kIdcYearlyEnd), "14/03/2025");
    });
}

TEST_F(ReportsSheet, ThePricesPageRefusesATypedRangeThatRunsBackwards) {
    RunSheet(14, [&](Dialog&, Dialog& page) {
        EXPECT_EQ(page.Text(kIdcPricesStart), "01/01/1980");
        EXPECT_EQ(page.Text(kIdcPricesEnd), "14/05/2025");
        EXPECT_EQ(page.Text(kIdcRangeStartFirst + 9), "0.00");  // the numeric box shows its cents
        page.Type(kIdcRangeStartFirst, "1").Type(kIdcRangeEndFirst, "100000");
        // The first range, 1 to 100000, is in order; the second runs from 500000 down to 400000.
        // Control ids count on from the first box by 0, while the message numbers the ranges from
        // 1.
        page.Type(kIdcRangeStartFirst + 1, "500000").Type(kIdcRangeEndFirst + 1, "400000");
        ui.ExpectMessageBox("Price Range 2 is not valid");
        page.Click(kIdcPrint);
    });
}

}  // namespace

namespace {

TEST_F(ReportsSheet, TheDelayedPageSavesItsCsvBeforeThePdf) {
    ASSERT_TRUE(o.File("2025/0001", {{"C:DATESETT", "20250510"}, {"VENDOR", "ANN"}}));
    gridtest::ServiceRecorder services;
    const CString csv = o.doc->GetScratchFolder() + "\\delayed.csv";
    ui.OnFileDialog([&](mfc::ui::FileDialogRequest& request) {
        // No service call may have been recorded when the file dialog opens; this is what proves
        // that the CSV comes before the PDF is shown.
        EXPECT_TRUE(services.calls.empty());
        request.result = {csv};
        return true;
    });
    RunSheet(
        3,
        [&](Dialog&, Dialog& page) {
            page.Type(kIdcCompanyCode, "  ").Check(kIdcSaveCsv);
            ui.ExpectMessageBox("Saved Report to CSV File");
            page.Click(kIdcPrint);
        },
        services.viewer());
    const std::string text = gridtest::readFile(o.office.Native(csv));
    EXPECT_NE(text.find("Ref. #"), std::string::npos) << text;
    EXPECT_NE(text.find("2025/0001"), std::string::npos) << text;
    ASSERT_FALSE(services.calls.empty());
    EXPECT_NE(services.calls.back().path.find("FileDelaySettlementsReport_20250514103000.pdf"), std::string::npos);
}

}  // namespace
