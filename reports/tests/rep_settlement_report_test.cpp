// The reps' settlements run: the four ways a file counts (both parties, seller or buyer,
// leakage, and a rep on both sides settled elsewhere for both), the commission share of
// different reps, shares rounded up against the block, the agency and the grand total, the
// agency line only for a known agency, the filters, and the page worked by keys.
#include "reports/rep_settlement_report.h"
#include "reports/ui/reports_sheet.h"
#include "reports/ui/resources.h"
#include "reports/tests/reports_office.h"

#include "controls/grid_report/tests/grid_report_test_support.h"
#include "core/window_routes.h"
#include "platform/mfc/testing/ui_driver.h"

#include <QtCore/Qt>
#include <gtest/gtest.h>

namespace {

using namespace reports;
using reportstest::Cells;
using reportstest::Column;
using reportstest::ReadCells;
using reportstest::With;
using Strings = std::vector<std::string>;

class RepSettlementReport : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(o.ready);
        ASSERT_TRUE(o.Company("ACME", "ACME REALTY"));
        const filetest::Values ray{{"V_REALCOMP", "ACME"}, {"V_REALNAME", "RAY AGENT"}, {"P_REALCOMP", "ACME"},
                                   {"P_REALNAME", "RAY AGENT"}, {"C:DATESETT", "20250510"}, {"FROMCOMP", "ACME"},
                                   {"FROMCODE", "RA"}};
        // Both sides ours, one rep: one "Both Parties" dealing with both fees and the whole commission.
        ASSERT_TRUE(o.File("2025/0401", With(ray, {{"C:DATEASET", "20250512"}, {"V_SETTCOMP", "TEST"},
                                                   {"P_SETTCOMP", "TEST"}, {"R:VSETTFEE", "1000"},
                                                   {"R:PSETTFEE", "900"}, {"R:AGENTSFEE", "10000"},
                                                   {"R:AGENTSGST", "1000"}})));
        // Different reps: the seller's rep has half of the commission, the buyer's side went elsewhere.
        ASSERT_TRUE(o.File("2025/0402", {{"C:DATESETT", "20250510"}, {"C:DATEASET", "20250513"},
                                         {"V_REALCOMP", "ACME"}, {"V_REALNAME", "RAY AGENT"}, {"V_REALPERC", "50"},
                                         {"P_REALCOMP", "BEST"}, {"P_REALNAME", "SUE"}, {"P_REALPERC", "40"},
                                         {"V_SETTCOMP", "TEST"}, {"P_SETTCOMP", "OTHR"}, {"R:VSETTFEE", "800"},
                                         {"R:PSETTFEE", "50"}, {"R:AGENTSFEE", "2000"}, {"R:AGENTSGST", "200"},
                                         {"FROMCOMP", "BEST"}}));
        // One rep, our seller side and another agent's buyer side: a "Seller" and a "Leakage".
        ASSERT_TRUE(o.File("2025/0403", With(ray, {{"C:DATEASET", "20250514"}, {"V_SETTCOMP", "TEST"},
                                                   {"P_SETTCOMP", "OTHR"}, {"R:VSETTFEE", "700"},
                                                   {"R:AGENTSFEE", "5000"}, {"R:AGENTSGST", "500"}})));
        // One rep, one other agent for both sides: two "Leakage" dealings.
        ASSERT_TRUE(o.File("2025/0404", With(ray, {{"C:DATEASET", "20250515"}, {"V_SETTCOMP", "OTHR"},
                                                   {"P_SETTCOMP", "OTHR"}, {"R:VSETTFEE", "1"},
                                                   {"R:AGENTSFEE", "1"}})));
        // Never counted: proposed only, cancelled, settled outside the period, no rates.
        ASSERT_TRUE(o.File("2025/0405", With(ray, {{"V_SETTCOMP", "TEST"}})));
        ASSERT_TRUE(o.File("2025/0406", With(ray, {{"C:DATEASET", "20250512"}, {"C:DATECANC", "20250511"},
                                                   {"V_SETTCOMP", "TEST"}})));
        ASSERT_TRUE(o.File("2025/0407", With(ray, {{"C:DATEASET", "20250601"}, {"V_SETTCOMP", "TEST"}})));
        ASSERT_TRUE(o.File("2025/0408", With(ray, {{"C:DATEASET", "20250512"}, {"V_SETTCOMP", "TEST"}}), false,
                           false));
        f.startText = "01/05/2025";
        f.endText = "31/05/2025";
        f.start = CTime(2025, 5, 1, 0, 0, 0).GetTime();
        f.end = CTime(2025, 5, 31, 0, 0, 0).GetTime();
    }
    Cells Run(RunOutcome expected = RunOutcome::Listed) {
        gridtest::ModelReport report;
        EXPECT_EQ(FillRepSettlementReport(*o.doc, f, report), expected);
        title = report.Title;
        return ReadCells(report);
    }
    reportstest::ReportsOffice o;
    FrameValues f;
    CString title;
};

const Strings kDashes{"",      "",      "",      ">---------------", ">---------------", ">---------------",
                      ">---------------", ">---------------", ">---------------", ">---------------",
                      ">---------------", ">---------------", ">---------------"};
const Strings kEmpty(13, "");

TEST_F(RepSettlementReport, CountsSharesAndTotals) {
    const Cells rows = Run();
    EXPECT_EQ(title, "Reps. Settlements Report from 01/05/2025 to 31/05/2025");
    const std::vector<Strings> expected{
        {"ACME", "Acme Realty", "", "", "", "", "", "", "", "", "", "", ""},
        kEmpty,
        // Ray: 2 seller, 1 both, 3 leakage dealings; 2 of 6 rounds up to 34%.
        {"", "Ray Agent", "Number of Dealings :", ">2", ">34%", ">0", "> 0%", ">1", ">17%", ">3", ">50%", ">6", ">100%"},
        {"", "", "Settlement Fees :", ">1,500.00", ">45%", ">0.00", "> 0%", ">1,900.00", ">56%", ">0.00", "> 0%",
         ">3,400.00", ">100%"},
        {"", "", "Agents Commissions :", ">6,600.00", ">38%", ">0.00", "> 0%", ">11,000.00", ">63%", ">0.00",
         "> 0%", ">17,600.00", ">100%"},
        kDashes,
        // The agency's share of the grand total: 6 of 7 dealings.
        {"", ">Subtotals -", "Number of Dealings :", ">2", ">34%", ">0", "> 0%", ">1", ">17%", ">3", ">50%", ">6",
         ">86%"},
        {"", "", "Settlement Fees :", ">1,500.00", ">45%", ">0.00", "> 0%", ">1,900.00", ">56%", ">0.00", "> 0%",
         ">3,400.00", ">100%"},
        {"", "", "Agents Commissions :", ">6,600.00", ">38%", ">0.00", "> 0%", ">11,000.00", ">63%", ">0.00",
         "> 0%", ">17,600.00", ">100%"},
        kEmpty,
        // BEST has no company record: no agency line. Zero totals give "0%" and " 0%".
        kEmpty,
        {"", "Sue", "Number of Dealings :", ">0", "> 0%", ">0", "> 0%", ">0", "> 0%", ">1", ">100%", ">1", ">100%"},
        {"", "", "Settlement Fees :", ">0.00", ">0%", ">0.00", ">0%", ">0.00", ">0%", ">0.00", ">0%", ">0.00",
         "> 0%"},
        {"", "", "Agents Commissions :", ">0.00", ">0%", ">0.00", ">0%", ">0.00", ">0%", ">0.00", ">0%", ">0.00",
         "> 0%"},
        kDashes,
        {"", ">Subtotals -", "Number of Dealings :", ">0", "> 0%", ">0", "> 0%", ">0", "> 0%", ">1", ">100%", ">1",
         ">15%"},
        {"", "", "Settlement Fees :", ">0.00", ">0%", ">0.00", ">0%", ">0.00", ">0%", ">0.00", ">0%", ">0.00",
         "> 0%"},
        {"", "", "Agents Commissions :", ">0.00", ">0%", ">0.00", ">0%", ">0.00", ">0%", ">0.00", ">0%", ">0.00",
         "> 0%"},
        kEmpty,
        kDashes,
        {"", ">Totals -", "Number of Dealings :", ">2", ">29%", ">0", "> 0%", ">1", ">15%", ">4", ">58%", ">7",
         ">100%"},
        {"", "", "Settlement Fees :", ">1,500.00", ">45%", ">0.00", "> 0%", ">1,900.00", ">56%", ">0.00", "> 0%",
         ">3,400.00", ">100%"},
        {"", "", "Agents Commissions :", ">6,600.00", ">38%", ">0.00", "> 0%", ">11,000.00", ">63%", ">0.00",
         "> 0%", ">17,600.00", ">100%"},
    };
    ASSERT_EQ(rows.size(), expected.size());
    for (size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(rows[i], expected[i]) << "row " << i;
}

TEST_F(RepSettlementReport, FiltersAndPeriod) {
    f.company = "best";  // the referring agency, upper-cased
    Cells rows = Run();
    EXPECT_EQ(title, "Reps. Settlements Report from 01/05/2025 to 31/05/2025");  // BEST is not in the list
    // 2025/0402 alone: Ray's seller dealing and Sue's leakage.
    EXPECT_EQ(rows[2][1], "Ray Agent");
    EXPECT_EQ((Strings{rows[2][3], rows[2][11]}), (Strings{">1", ">1"}));
    EXPECT_EQ(rows[4][3], ">1,100.00");  // half of 2,200.00

    f.company = "ACME";
    f.repCode = "RA";
    Run();
    EXPECT_EQ(title, "Reps. Settlements Report from 01/05/2025 to 31/05/2025 for ACME REALTY (ACME) for RepCode: RA");
    f.repCode = "SU";
    Run(RunOutcome::Nothing);

    // Without bounds every actually settled, uncancelled file is taken: 2025/0407 too.
    f = FrameValues{};
    rows = Run();
    EXPECT_EQ(title, "Reps. Settlements Report");
    EXPECT_EQ(rows[2][3], ">3");
}

TEST_F(RepSettlementReport, ThePageByKeys) {
    InstallWindowRoutes();
    {
        mfc::testing::UiDriver ui;
        gridtest::ServiceRecorder services;
        CPropertiesReports sheet(*o.doc, services.viewer());
        ui.OnDialog<CPropertiesReports>([&](mfc::testing::Dialog& d, CPropertiesReports& s) {
            s.SetActivePage(&s.m_repSettlementReport);
            mfc::testing::Dialog page(s.GetActivePage(), ui);
            EXPECT_EQ(page.Text(kIdcStartDate), "01/05/2025");
            EXPECT_EQ(page.Text(kIdcEndDate), "31/05/2025");
            // Leaving the start date moves the end to the last day of its month.
            page.MouseClick(kIdcStartDate);
            page.SetText(kIdcStartDate, "");
            page.PressKeys("10/02/2024");
            page.PressKey(Qt::Key_Tab);
            EXPECT_EQ(page.Text(kIdcEndDate), "29/02/2024");
            page.MouseClick(kIdcRepCode).PressKeys("ra");
            EXPECT_EQ(page.Text(kIdcRepCode), "RA");
            page.MouseClick(kIdcCompanyCode).PressKeys("acme ");
            page.PressKey(Qt::Key_Tab);
            EXPECT_EQ(page.Text(kIdcCompanyCode), "ACME");
            // Clear keeps the rep code.
            page.Click(kIdcClear);
            EXPECT_EQ(page.Text(kIdcCompanyCode), "");
            EXPECT_EQ(page.Text(kIdcStartDate), "");
            EXPECT_EQ(page.Text(kIdcRepCode), "RA");
            page.SetText(kIdcStartDate, "01/05/2025");
            ui.ExpectMessageBox("End Date must be after Start Date");
            page.Click(kIdcPrint);
            EXPECT_EQ(page.FocusedId(), kIdcEndDate);
            page.SetText(kIdcEndDate, "31/05/2025");
            page.Click(kIdcPrint);
            d.Cancel();
        });
        sheet.DoModal();
    }
    RemoveWindowRoutes();
    const std::string text = pdftest::pdfText(o.office.Native("T:\\scratch\\RepSettlementReport_20250514103000.pdf"));
    EXPECT_NE(text.find("Reps. Settlements Report"), std::string::npos) << text;
    EXPECT_NE(text.find("Totals -"), std::string::npos) << text;
}

}  // namespace
