// The disbursement fees report's run: two rows a file of "$amount/$GST" pairs, the enquiry
// fees, transfer and coded miscellaneous items by acting mark, the fee cells behind
// "DisplayFees" while the totals keep the fees, the date kinds, and the page with its
// hidden company box, a team matching no file, and its PDF.
#include "reports/disbursements_report.h"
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

// Checks the pairs of amount and GST in the disbursement report and how they add up. The fixture
// makes one file where the firm acts for both sides, one where it acts for the seller alone, and
// two that are not expected in the results. Run takes the switch for showing fees, fills a model
// report, keeps the title and returns the cells. The last test drives the dialog page twice, once
// with a team that matches no file and once to print the PDF.
class DisbursementsReport : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(o.ready);
        // Holds an item of each kind. The second miscellaneous amount, 99 with GST 9, has no code
        // and must not be counted.
        ASSERT_TRUE(o.File("2025/0201",
                           {{"C:DATESETT", "20250510"}, {"V_SETTCOMP", "TEST"}, {"P_SETTCOMP", "TEST"},
                            {"CONVEY", "MARY"}, {"VENDOR", "ANN SELLER"}, {"PURCHASER", "BOB BUYER"},
                            {"R:VSETTFEE", "300"}, {"R:VSETTGST", "30"}, {"R:PSETTFEE", "200"}, {"R:PSETTGST", "20"},
                            {"R:VPETTIES", "100"}, {"R:VPETTGST", "10"}, {"R:PPETTIES", "50"}, {"R:PPETTGST", "5"},
                            {"R:VENQFEE", "T"}, {"R:DOLAENQFEE", "20"}, {"R:DOLAENQGST", "2"},
                            {"R:MISCCODE1", "A1"}, {"R:MISC1", "40"}, {"R:MISCGST1", "4"}, {"R:MISC2", "99"},
                            {"R:MISCGST2", "9"}, {"R:TRANSFER", "60"}, {"R:TRANSFGST", "6"}}));
        // Booked a day after its proposed date, so the date kinds can be told apart. Its enquiry
        // amounts and its miscellaneous item are there to be left out.
        ASSERT_TRUE(o.File("2025/0202",
                           {{"C:DATESETT", "20250511"}, {"C:DATEASET", "20250512"}, {"V_SETTCOMP", "TEST"},
                            {"CONVEY", "JOHN"}, {"R:VSETTFEE", "100"}, {"R:VSETTGST", "10"},
                            {"R:DOLAENQFEE", "20"}, {"R:DOLAENQGST", "2"}, {"R:MISCCODE1", "B"},
                            {"R:MISCMODE1", "P"}, {"R:MISC1", "30"}, {"R:MISCGST1", "3"}, {"R:VPOSTAGE", "5"},
                            {"R:VCOURGST", "1"}}));
        ASSERT_TRUE(o.File("2025/0203", {{"C:DATESETT", "20250513"}, {"C:DATECANC", "20250502"},
                                         {"V_SETTCOMP", "TEST"}}));
        ASSERT_TRUE(o.File("2025/0204", {{"C:DATESETT", "20250514"}}, false, false));
        values.frame.startText = "01/05/2025";
        values.frame.endText = "31/05/2025";
        values.frame.start = CTime(2025, 5, 1, 0, 0, 0).GetTime();
        values.frame.end = CTime(2025, 5, 31, 0, 0, 0).GetTime();
    }
    Cells Run(bool displayFees, RunOutcome expected = RunOutcome::Listed) {
        gridtest::ModelReport report;
        EXPECT_EQ(FillDisbursementsReport(*o.doc, values, displayFees, report), expected);
        title = report.Title;
        return ReadCells(report);
    }
    reportstest::ReportsOffice o;
    DisbursementsValues values;
    CString title;
};

TEST_F(DisbursementsReport, TwoRowsAFileWithItsPairsAndTotals) {
    const Cells rows = Run(true);
    EXPECT_EQ(title, "Disbursement Fees Report from 01/05/2025 to 31/05/2025");
    // Two files of two rows, one blank row and two rows of totals make seven.
    ASSERT_EQ(rows.size(), 7u);
    // The petties of both sides join as 100 + 50 = 150. The miscellaneous cell is the coded 40
    // plus the transfer of 60, with the GST of 4 from the coded item. The row adds up to 300 + 200
    // + 150 + 20 + 100 = 770, and its GST to 30 + 20 + 15 + 2 + 4 = 71.
    EXPECT_EQ(rows[0], (Strings{"10/05/2025", "2025/0201", "ANN SELLER", ">$300.00/$30.00", ">$150.00/$15.00",
                                ">$0.00/$0.00", ">$0.00/$0.00", ">$0.00/$0.00", ">$0.00/$0.00", ">$20.00/$2.00",
                                ">$100.00/$4.00", ">$0.00/$0.00", ">$770.00", ">$71.00"}));
    // The buyer's row carries the name and the buyer's fee alone; the other amounts and the sums
    // of the file stand in the row above.
    EXPECT_EQ(rows[1], (Strings{"", "", "BOB BUYER", ">$200.00/$20.00", "", "", "", "", "", "", "", "", "", ""}));
    // Seller only: no enquiries without VEnqFee, a buyer's item not counted.
    EXPECT_EQ((Strings{rows[2][0], rows[2][5], rows[2][9], rows[2][10], rows[2][12], rows[2][13]}),
              (Strings{"12/05/2025", ">$5.00/$1.00", ">$0.00/$0.00", ">$0.00/$0.00", ">$105.00", ">$11.00"}));
    EXPECT_EQ(rows[4], Strings(14, ""));
    // The fees are 300 + 200 + 100 = 600, and the last two cells add both files: 770 + 105 = 875
    // and 71 + 11 = 82.
    EXPECT_EQ((Strings{rows[5][2], rows[5][3], rows[5][4], rows[5][9], rows[5][10], rows[5][12], rows[5][13]}),
              (Strings{"Total Disbursement", ">$600.00", ">$150.00", ">$20.00", ">$100.00", ">$875.00", ">$82.00"}));
    EXPECT_EQ((Strings{rows[6][2], rows[6][3], rows[6][4], rows[6][10], rows[6][12]}),
              (Strings{"Total GST", ">$60.00", ">$15.00", ">$4.00", ""}));
}

TEST_F(DisbursementsReport, HiddenFeesStillCountInTheTotals) {
    const Cells rows = Run(false);
    // Row 4 is the blank one and is left out. The mask also covers the buyer's row of the file
    // where the firm acts for the seller alone, and both rows of totals.
    for (size_t row : {0u, 1u, 2u, 3u, 5u, 6u}) EXPECT_EQ(rows[row][3], ">******") << row;
    EXPECT_EQ(rows[0][12], ">$770.00");
    EXPECT_EQ(rows[5][12], ">$875.00");
}

TEST_F(DisbursementsReport, TheDateKindsAndTheTitle) {
    values.dateType = 1;
    EXPECT_EQ(Column(Run(true), 2)[0], "2025/0201");
    EXPECT_EQ(title, "Proposed Disbursement Fees Report from 01/05/2025 to 31/05/2025");
    // By the booked date only 2025/0202 can come first, and the row shows that date, not the
    // proposed 11 May.
    values.dateType = 2;
    const Cells actual = Run(true);
    EXPECT_EQ((Strings{actual[0][0], actual[0][1]}), (Strings{"12/05/2025", "2025/0202"}));
    values.dateType = 0;
    values.frame.conveyancer = "JOHN";
    EXPECT_EQ(Column(Run(true), 2)[0], "2025/0202");
    EXPECT_EQ(title, "Disbursement Fees Report from 01/05/2025 to 31/05/2025 for Conveyancer:/Team JOHN");
}

TEST_F(DisbursementsReport, ThePageHidesTheCompanyBoxAndATeamWithoutFilesPrintsNothing) {
    InstallWindowRoutes();
    {
        // The driver and the sheet live in this block so that they are gone before the routes are
        // removed.
        mfc::testing::UiDriver ui;
        gridtest::ServiceRecorder services;
        CPropertiesReports sheet(*o.doc, services.viewer());
        ui.OnDialog<CPropertiesReports>([&](mfc::testing::Dialog& d, CPropertiesReports& s) {
            s.SetActivePage(&s.m_settlementsDisbursements);
            mfc::testing::Dialog page(s.GetActivePage(), ui);
            // The box is still on the page, so it must be both hidden and disabled to be out of
            // reach of the user.
            EXPECT_FALSE(page.Visible(kIdcCompanyCode));
            EXPECT_FALSE(page.Enabled(kIdcCompanyCode));
            EXPECT_EQ(page.Text(kIdcEndDate), "31/05/2025");
            page.Type(kIdcFeesConveyancer, "Team - NOBODY");
            // Announced before the click, because the message appears while the click is being
            // handled.
            ui.ExpectMessageBox(kNothingToPrint);
            page.Click(kIdcPrint);
            // Emptying the box lifts the selection, so the second print has files to list and
            // writes the PDF read below.
            page.SetText(kIdcFeesConveyancer, "");
            page.Click(kIdcPrint);
            d.Cancel();
        });
        sheet.DoModal();
    }
    RemoveWindowRoutes();
    const std::string text =
        pdftest::pdfText(o.office.Native("T:\\scratch\\SettlementDisbursementsReport_20250514103000.pdf"));
    EXPECT_NE(text.find("Disbursement Fees Report from 01/05/2025"), std::string::npos) << text;
    EXPECT_NE(text.find("Total Disbursement"), std::string::npos) << text;
    EXPECT_NE(text.find("$150.00/$15.00"), std::string::npos) << text;
}

}  // namespace
