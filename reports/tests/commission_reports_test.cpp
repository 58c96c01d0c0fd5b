// The sales commission and deposit less commission runs: the agents' shares rounded to the
// cent, the commission and the totals row, the date types, a company through either agency,
// the firm as the seller's settlement agent, a negative balance, and the deposit page's PDF
// with its totals row.
#include "reports/commission_reports.h"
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

// Runs the two commission reports over five files made anew for each test and compares the grid's
// cells, titles and totals. The fixture's values hold the period of May 2025, and a test changes
// them before it calls Sales or Deposits. Those helpers fill a model report, check the outcome,
// keep the title for the test to read afterwards and return the cells. The last test goes through
// the dialog instead and reads the text of the PDF it leaves in the scratch folder.
class CommissionReports : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(o.ready);
        // The worked example of both reports. The fee of 10000, its GST of 1000 and the
        // advertising of 500 make 11500, which is shared 60 to 40 between the agents.
        ASSERT_TRUE(o.File("2025/0301", {{"C:DATESETT", "20250512"}, {"C:FULL_DEPOS", "50000"}, {"CONVEY", "MARY2"},
                                         {"VENDOR", "ANN SELLER"}, {"PURCHASER", "BOB BUYER"}, {"V_SETTCOMP", "TEST"},
                                         {"V_REALNAME", "RAY AGENT"}, {"V_REALCODE", "RA"}, {"V_REALCOMP", "ACME"},
                                         {"V_REALPERC", "60"}, {"P_REALNAME", "SUE"}, {"P_REALCODE", "SU"},
                                         {"P_REALCOMP", "BEST"}, {"P_REALPERC", "40"}, {"R:AGENTSFEE", "10000"},
                                         {"R:AGENTSGST", "1000"}, {"R:ADVERTISE", "500"}}));
        // Both of its dates lie in May, so the tests can tell which one a report goes by.
        ASSERT_TRUE(o.File("2025/0302", {{"C:DATESETT", "20250505"}, {"C:DATEASET", "20250520"},
                                         {"C:FULL_DEPOS", "1000"}, {"V_SETTCOMP", "TEST"}, {"V_REALCOMP", "OTHER"},
                                         {"V_REALPERC", "33.33"}, {"R:AGENTSFEE", "100.01"}}));
        // Another firm acts for the seller here, so the sales report lists it and the deposit
        // report does not.
        ASSERT_TRUE(o.File("2025/0303", {{"C:DATESETT", "20250512"}, {"C:FULL_DEPOS", "7"}, {"V_SETTCOMP", "OTHR"},
                                         {"P_REALCOMP", "ACME"}, {"R:AGENTSFEE", "1"}}));
        // In the period by its booked date, but with neither a fee nor a deposit; it is in none of
        // the expected lists.
        ASSERT_TRUE(o.File("2025/0304", {{"C:DATEASET", "20250512"}, {"V_SETTCOMP", "TEST"}}));
        ASSERT_TRUE(o.File("2025/0305", {{"C:DATESETT", "20250513"}, {"C:DATECANC", "20250501"},
                                         {"V_SETTCOMP", "TEST"}}));
        // The period is held twice, as texts and as times. A test that moves a bound sets both.
        values.frame.startText = "01/05/2025";
        values.frame.endText = "31/05/2025";
        values.frame.start = CTime(2025, 5, 1, 0, 0, 0).GetTime();
        values.frame.end = CTime(2025, 5, 31, 0, 0, 0).GetTime();
    }
    Cells Sales(RunOutcome expected = RunOutcome::Listed) {
        gridtest::ModelReport report;
        // An EXPECT, since a fatal assertion cannot be used in a function that returns a value.
        EXPECT_EQ(FillSalesCommissionReport(*o.doc, values, report), expected);
        title = report.Title;
        return ReadCells(report);
    }
    Cells Deposits(RunOutcome expected = RunOutcome::Listed) {
        gridtest::ModelReport report;
        EXPECT_EQ(FillDepositLessCommissionReport(*o.doc, values, report), expected);
        title = report.Title;
        return ReadCells(report);
    }
    reportstest::ReportsOffice o;
    CommissionValues values;
    CString title;
};

TEST_F(CommissionReports, SalesCommissionSharesAndTotals) {
    const Cells rows = Sales();
    EXPECT_EQ(title, "Sale Commissions Report from 01/05/2025 to 31/05/2025");
    ASSERT_EQ(rows.size(), 5u);
    // The shares are 6900 and 4600, taken from 11500 with the advertising. The last cell is the
    // fee with its GST, 11000, without the advertising.
    EXPECT_EQ(rows[0], (Strings{"12/05/2025", "P", "2025/0301", "MARY2", "Ann Seller - Bob Buyer", "RAY AGENT", "RA",
                                "ACME", ">6,900.00", "SUE", "SU", "BEST", ">4,600.00", ">11,000.00"}));
    // Column counts from 1 while the row vectors count from 0, so column 3 is rows[i][2].
    EXPECT_EQ(Column(rows, 3)[1], "2025/0303");  // one day keeps the reference order
    // 33.33 per cent of 100.01 is 33.333333: 33.33; the other side's share is 0.
    EXPECT_EQ((Strings{rows[2][0], rows[2][1], rows[2][8], rows[2][12]}),
              (Strings{"20/05/2025", "A", ">33.33", ">0.00"}));
    EXPECT_EQ(rows[3][8], ">---------------");
    // The sums are 6900 + 33.33 = 6933.33 for the seller's side and 11000 + 1 + 100.01 = 11101.01
    // for the commission. File 0303 has a fee of 1 but no percentages, so it adds to the last sum
    // alone.
    EXPECT_EQ((Strings{rows[4][4], rows[4][7], rows[4][8], rows[4][12], rows[4][13]}),
              (Strings{"Total records: 3", "Totals :", ">6,933.33", ">4,600.00", ">11,101.01"}));
}

TEST_F(CommissionReports, DateTypesCompaniesAndConveyancers) {
    // The proposed kind leaves out 2025/0302: it was proposed for 5 May, inside the period, but it
    // has since been booked. The two blank entries in the list are the rule and the totals row.
    values.dateType = 1;
    EXPECT_EQ(Column(Sales(), 3), (Strings{"2025/0301", "2025/0303", "", ""}));
    EXPECT_EQ(title, "Proposed Sale Commissions Report from 01/05/2025 to 31/05/2025");
    values.dateType = 0;
    values.frame.company = "acme";  // either side's agency
    EXPECT_EQ(Column(Sales(), 3), (Strings{"2025/0301", "2025/0303", "", ""}));
    values.frame.company = "";
    values.frame.conveyancer = "MARY";  // MARY2 is MARY
    EXPECT_EQ(Column(Sales(), 3), (Strings{"2025/0301", "", ""}));
    values.frame.conveyancer = "";
    // A start of 0 leaves the period open at its beginning, so an end of 11 May would take in the
    // proposed 5 May of 2025/0302 if that date counted.
    values.frame.start = 0;
    values.frame.startText = "";
    values.frame.end = CTime(2025, 5, 11, 0, 0, 0).GetTime();
    values.frame.endText = "11/05/2025";
    Sales(RunOutcome::Nothing);  // 2025/0302 settled after its proposed date
}

TEST_F(CommissionReports, DepositLessCommissionForTheFirmsSellers) {
    // A commission of 150.50 against a deposit of 100 leaves -50.50, which must be printed with
    // its sign and lower the total.
    ASSERT_TRUE(o.File("2025/0306", {{"C:DATESETT", "20250525"}, {"C:FULL_DEPOS", "100"}, {"V_SETTCOMP", "TEST"},
                                     {"R:AGENTSFEE", "150.50"}}));
    const Cells rows = Deposits();
    EXPECT_EQ(title, "Deposit Less Commissions Report  from 01/05/2025 to 31/05/2025");
    EXPECT_EQ(Column(rows, 3), (Strings{"2025/0301", "2025/0302", "2025/0306", "", ""}));  // never 0303
    // Names come in mixed case in this report, while the sales report keeps the conveyancer and
    // agent as stored. The balance is 50000 - 11500 = 38500.
    EXPECT_EQ(rows[0], (Strings{"12/05/2025", "P", "2025/0301", "ACME", "Ray Agent", "Mary2", "Ann Seller",
                                "Bob Buyer", ">50,000.00", ">11,500.00", ">38,500.00"}));
    EXPECT_EQ(rows[2][10], ">-50.50");
    // The deposits make 50000 + 1000 + 100 = 51100 and the commissions 11500 + 100.01 + 150.50 =
    // 11750.51; their difference is 39349.49.
    EXPECT_EQ((Strings{rows[4][4], rows[4][7], rows[4][8], rows[4][9], rows[4][10]}),
              (Strings{"Total records: 3", ">Totals :", ">51,100.00", ">11,750.51", ">39,349.49"}));
    values.frame.company = "OTHER";
    EXPECT_EQ(Column(Deposits(), 3)[0], "2025/0302");
}

TEST_F(CommissionReports, TheDepositPagePrintsItsTotalsRow) {
    // The routes must stand before the sheet opens and stay until it has closed. The inner block
    // ends the driver and the sheet before they are removed.
    InstallWindowRoutes();
    {
        mfc::testing::UiDriver ui;
        gridtest::ServiceRecorder services;
        CPropertiesReports sheet(*o.doc, services.viewer());
        // Registered before DoModal, which blocks until the handler cancels the sheet.
        ui.OnDialog<CPropertiesReports>([&](mfc::testing::Dialog& d, CPropertiesReports& s) {
            s.SetActivePage(&s.m_depositLessCommissionReport);
            mfc::testing::Dialog page(s.GetActivePage(), ui);
            EXPECT_EQ(page.Text(kIdcStartDate), "01/05/2025");
            page.Type(kIdcCompanyCode, "acme");
            // Leaving the box is what turns the typed code into capitals.
            page.Focus(kIdcEndDate);
            EXPECT_EQ(page.Text(kIdcCompanyCode), "ACME");
            page.Click(kIdcPrint);
            d.Cancel();
        });
        sheet.DoModal();
    }
    RemoveWindowRoutes();
    const std::string text =
        pdftest::pdfText(o.office.Native("T:\\scratch\\DepositLessCommissionReport_20250514103000.pdf"));
    EXPECT_NE(text.find("Deposit Less Commissions Report"), std::string::npos) << text;
    // With the company ACME only 2025/0301 is left: 2025/0303 also has that agency, but its seller
    // is not the firm's.
    EXPECT_NE(text.find("Total records: 1"), std::string::npos) << text;
    EXPECT_NE(text.find("38,500.00"), std::string::npos) << text;
}

}  // namespace
