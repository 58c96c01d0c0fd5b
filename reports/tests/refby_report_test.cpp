// The files by referral run: a file naming one referrer twice, the minimum, a code not in the
// list, code 1 upper-cased and code 2 as typed, an end date alone, the title, the fees
// whatever the firm acts for, and the page's start box setting the end.
#include "reports/refby_report.h"
#include "reports/ui/reports_sheet.h"
#include "reports/ui/resources.h"
#include "reports/tests/reports_office.h"

#include "controls/grid_report/print_grid_report.h"
#include "controls/grid_report/tests/grid_report_test_support.h"
#include "core/window_routes.h"
#include "platform/mfc/testing/ui_driver.h"

#include <gtest/gtest.h>

namespace {

using namespace reports;
using reportstest::Cells;
using reportstest::Column;
using reportstest::ReadCells;
using Strings = std::vector<std::string>;

// Checks the files by referral report twice over: by filling it directly from values, and by
// working its page in the properties sheet up to the printed PDF. A file yields a row for each of
// its two referrer roles, grouped under the referrer's heading, so counts and totals are of roles
// and not of files. SetUp stores three files of May 2025 and one of April, which comes in when a
// test drops the start date.
class RefbyReport : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(o.ready);
        ASSERT_TRUE(o.Referrer("AR001", "Acme Realty"));
        // One referrer in both roles gives two rows. Each shows both fees with their GST: 100 +
        // 200 + 10 + 20 = 330.
        ASSERT_TRUE(o.File("2025/0401", {{"OPENDATE", "20250505"}, {"REFEREDBY", "AR001"}, {"REFEREDBY2", "AR001"},
                                         {"V_SETTCOMP", "TEST"}, {"P_SETTCOMP", "TEST"}, {"CONVEY", "MARY"},
                                         {"VENDOR", "ANN"}, {"PURCHASER", "BOB"}, {"R:PSETTFEE", "100"},
                                         {"R:VSETTFEE", "200"}, {"R:PSETTGST", "10"}, {"R:VSETTGST", "20"}}));
        ASSERT_TRUE(o.File("2025/0402", {{"OPENDATE", "20250510"}, {"REFEREDBY", "ZZ9"}, {"P_SETTCOMP", "OTHR"},
                                         {"R:PSETTFEE", "50"}}));
        ASSERT_TRUE(o.File("2025/0403", {{"OPENDATE", "20250512"}, {"REFEREDBY2", "ZZ9"}}, false, false));
        ASSERT_TRUE(o.File("2025/0404", {{"OPENDATE", "20250420"}, {"REFEREDBY", "AR001"}}));
        values.frame.startText = "01/05/2025";
        values.frame.endText = "31/05/2025";
        values.frame.start = CTime(2025, 5, 1, 0, 0, 0).GetTime();
        values.frame.end = CTime(2025, 5, 31, 0, 0, 0).GetTime();
    }
    Cells Run(RunOutcome expected = RunOutcome::Listed) {
        gridtest::ModelReport report;
        EXPECT_EQ(FillRefbyReport(*o.doc, values, report), expected);
        title = report.Title;
        return ReadCells(report);
    }
    reportstest::ReportsOffice o;
    RefbyValues values;
    CString title;
};

TEST_F(RefbyReport, EachReferrerRoleIsARowUnderItsHeading) {
    const Cells rows = Run();
    EXPECT_EQ(title, "Files by Referral Report  -  from 01/05/2025 to 31/05/2025");
    EXPECT_EQ(Column(rows, 1), (Strings{"AR001 Acme Realty", "05/05/2025", "05/05/2025", "", "ZZ9 Not in Refer By File",
                                        "10/05/2025", "12/05/2025", "", "", ""}));
    EXPECT_EQ(rows[1], (Strings{"05/05/2025", "", "2025/0401", "MARY", "Both", "ANN", "BOB", ">330.00"}));
    // The firm acts for neither side here, and the fee of 50 is still shown.
    EXPECT_EQ((Strings{rows[5][4], rows[5][7]}), (Strings{"Nobody", ">50.00"}));
    EXPECT_EQ(rows[6][7], ">0.00");  // no rates record
    // Three files make four rows, and 2025/0401 is added twice: 330 + 330 + 50 + 0 = 710.
    EXPECT_EQ((Strings{rows[9][3], rows[9][4], rows[9][5]}), (Strings{"Total records", "4", "$ 710.00"}));
}

TEST_F(RefbyReport, TheMinimumCodesAndAnEndDateAlone) {
    values.minimum = 3;
    Run(RunOutcome::Nothing);  // AR001 and ZZ9 have two each
    values.minimum = 1;
    values.frame.refer1 = "AR001";
    Cells rows = Run();
    EXPECT_EQ(title, "Files by Referral Report  -  from 01/05/2025 to 31/05/2025 for refer1 Acme Realty (AR001) - "
                     "Min Referal 1");
    EXPECT_EQ(Column(rows, 3), (Strings{"", "2025/0401", "", "", ""}));  // code 1 alone: the first role only
    // With AR001 as both codes 2025/0401 still gives two rows at most, below the minimum of 3.
    values.minimum = 3;
    values.frame.refer2 = "AR001";
    rows = Run(RunOutcome::Nothing);
    values.minimum = 1;
    values.frame.refer1 = "";
    values.frame.refer2 = "ar001";  // code 2 as typed matches nothing
    Run(RunOutcome::Nothing);
    values.frame.refer2 = "";
    values.frame.start = 0;
    values.frame.startText = "";
    values.frame.end = CTime(2025, 5, 6, 0, 0, 0).GetTime();
    values.frame.endText = "06/05/2025";
    // With no start the April file joins AR001 and comes first by date. ZZ9's files open after 6
    // May, so its heading is gone too.
    EXPECT_EQ(Column(Run(), 3), (Strings{"", "2025/0404", "2025/0401", "2025/0401", "", "", ""}));
}

TEST_F(RefbyReport, ThePageUpperCasesCodeOneAndTheStartSetsTheEnd) {
    InstallWindowRoutes();
    {
        mfc::testing::UiDriver ui;
        gridtest::ServiceRecorder services;
        CPropertiesReports sheet(*o.doc, services.viewer());
        // Registered before DoModal, which does not return until the handler cancels the sheet.
        ui.OnDialog<CPropertiesReports>([&](mfc::testing::Dialog& d, CPropertiesReports& s) {
            s.SetActivePage(&s.m_refbyReport);
            mfc::testing::Dialog page(s.GetActivePage(), ui);
            EXPECT_EQ(page.Text(kIdcMinimumReferrals), "1");
            // February 2024 shows that the end becomes the last day of the start's month, leap
            // year included. It is filled in once the focus leaves the start box.
            page.Type(kIdcStartDate, "10/02/2024");
            page.Focus(kIdcEndDate);
            EXPECT_EQ(page.Text(kIdcEndDate), "29/02/2024");
            // The trailing space is dropped along with the change to upper case when the focus
            // moves on.
            page.Type(kIdcCompanyCode, "ar001 ");
            page.Focus(kIdcRefbyCode2);
            EXPECT_EQ(page.Text(kIdcCompanyCode), "AR001");
            // No stored file opens in February 2024, so the first print meets this box; the second
            // print, for May 2025, writes the PDF read below.
            ui.ExpectMessageBox(kNothingToPrint);
            page.Click(kIdcPrint);
            page.Type(kIdcStartDate, "01/05/2025");
            page.Type(kIdcEndDate, "31/05/2025");
            page.Click(kIdcPrint);
            d.Cancel();
        });
        sheet.DoModal();
    }
    RemoveWindowRoutes();
    const std::string text = pdftest::pdfText(o.office.Native("T:\\scratch\\ReferByReportReport_20250514103000.pdf"));
    EXPECT_NE(text.find("for refer1 Acme Realty (AR001)"), std::string::npos) << text;
}

}  // namespace
