// The settlement date report's run: the date types and the listed date, the period's bounds,
// the company patterns, the referrer groups with their subtotals, INACTIVE under a choice,
// the summary's shares, the discount-and-price layout, the fees behind "DisplayFees", a run
// whose fees are all 0, the page worked by keys, and its PDF.
#include "reports/settlement_date_report.h"
#include "reports/ui/reports_sheet.h"
#include "reports/ui/resources.h"
#include "reports/tests/reports_office.h"

#include "controls/grid_report/print_grid_report.h"
#include "controls/grid_report/tests/grid_report_test_support.h"
#include "core/window_routes.h"
#include "platform/mfc/testing/ui_driver.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using namespace reports;
using reportstest::Cells;
using reportstest::Column;
using reportstest::ReadCells;
using Strings = std::vector<std::string>;

// Checks the settlement date report against a small set of files for May 2025. SetUp writes files
// that differ in dates, acting sides, company and referrer, together with some that must stay out.
// A test changes the shared values, calls Run, and compares the cells, or just the references,
// with amounts worked out from those files. Run also leaves the title behind for checking. The
// last test reaches the same report through its dialog page and reads the printed PDF.
class SettlementDateReport : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(o.ready);
        // The firm acts for both sides here. The seller's fee fell from 900 to 810, a discount of
        // 10 percent, while the buyer's 500 is undiscounted, so the fees are 1,310. The agent's
        // column adds 1000, 100 and 50.10 to 1,150.10.
        ASSERT_TRUE(o.File("2025/0001", {{"C:DATESETT", "20250510"}, {"C:DATECONT", "20250301"},
                                         {"V_SETTCOMP", "TEST"}, {"P_SETTCOMP", "TEST"}, {"FROMCOMP", "ABC"},
                                         {"FROMNAME", "RAY AGENT"}, {"CONVEY", "MARY"}, {"VENDOR", "ANN SELLER"},
                                         {"PURCHASER", "BOB BUYER"}, {"PROPADD", "1 Hay St"}, {"REFEREDBY", "AR001"},
                                         {"PURCHFHB", "T"}, {"R:VSETTFEE", "810"}, {"R:VSETTFEEB", "900"},
                                         {"R:PSETTFEE", "500"}, {"R:PSETTFEEB", "500"}, {"R:AGENTSFEE", "1000"},
                                         {"R:AGENTSGST", "100"}, {"R:ADVERTISE", "50.10"},
                                         {"R:SALEPRICE", "500000"}}));
        // The actual date, 13 May, differs from the proposed 12 May, which shows in the tests
        // which of the two was used.
        ASSERT_TRUE(o.File("2025/0002", {{"C:DATESETT", "20250512"}, {"C:DATEASET", "20250513"},
                                         {"V_SETTCOMP", "TEST"}, {"FROMCOMP", "ABD"}, {"REFEREDBY", "BR002"},
                                         {"R:VSETTFEE", "300"}, {"R:AGENTSFEE", "200"}}));
        ASSERT_TRUE(o.File("2025/0003", {{"C:DATESETT", "20250520"}, {"P_SETTCOMP", "TEST"}, {"FROMCOMP", "XYZ"},
                                         {"R:PSETTFEE", "100"}}));
        // This file has an actual date but no proposed one, and no date type lists it.
        ASSERT_TRUE(o.File("2025/0004", {{"C:DATEASET", "20250515"}, {"V_SETTCOMP", "TEST"}}));
        // A cancellation date keeps this file out although 11 May lies within the period.
        ASSERT_TRUE(o.File("2025/0005", {{"C:DATESETT", "20250511"}, {"C:DATECANC", "20250509"},
                                         {"V_SETTCOMP", "TEST"}}));
        // Another firm acts on both sides. The file is listed, but its fee of 999 must not reach a
        // total, a subtotal or the summary.
        ASSERT_TRUE(o.File("2025/0006", {{"C:DATESETT", "20250514"}, {"V_SETTCOMP", "OTHR"}, {"P_SETTCOMP", "OTHR"},
                                         {"FROMCOMP", "ABC"}, {"REFEREDBY", "AR001"}, {"R:VSETTFEE", "999"}}));
        // The last argument leaves out the rates record, and without one the file is not listed,
        // even when the period has no bounds.
        ASSERT_TRUE(o.File("2025/0007", {{"C:DATESETT", "20250501"}, {"V_SETTCOMP", "TEST"}}, false, false));
        // One day after the period; it appears only once the end bound is lifted.
        ASSERT_TRUE(o.File("2025/0009", {{"C:DATESETT", "20250601"}, {"V_SETTCOMP", "TEST"}}));
        values.frame.startText = "01/05/2025";
        values.frame.endText = "31/05/2025";
        values.frame.start = CTime(2025, 5, 1, 0, 0, 0).GetTime();
        values.frame.end = CTime(2025, 5, 31, 0, 0, 0).GetTime();
    }
    // The first option selects the discount-and-price layout, the second shows the fees. The
    // report lives only for this call, so its title and cells are copied out before it goes.
    Cells Run(const SettlementDateOptions& options = {false, true}, RunOutcome expected = RunOutcome::Listed) {
        gridtest::ModelReport report;
        EXPECT_EQ(FillSettlementDateReport(*o.doc, values, options, report), expected);
        title = report.Title;
        return ReadCells(report);
    }
    // The references of the file rows, in order.
    static Strings References(const Cells& rows) {
        Strings out;
        for (const auto& row : rows)
            if (row[2].rfind("2025/", 0) == 0) out.push_back(row[2] + " " + row[1] + " " + row[0]);
        return out;
    }
    reportstest::ReportsOffice o;
    SettlementDateValues values;
    CString title;
};

// Type 0 takes the actual date where there is one and otherwise the proposed date. Type 1 keeps
// files that have no actual date, so 2025/0002 drops out, and type 2 keeps those that have one.
// The rows are ordered by the listed date, not by reference: 2025/0006 on the 14th comes before
// 2025/0003 on the 20th.
TEST_F(SettlementDateReport, TheDateTypeDecidesTheListedDateAndItsLetter) {
    const struct {
        int type;
        Strings listed;
    } cases[] = {
        {0, {"2025/0001 P 10/05/2025", "2025/0002 A 13/05/2025", "2025/0006 P 14/05/2025", "2025/0003 P 20/05/2025"}},
        {1, {"2025/0001 P 10/05/2025", "2025/0006 P 14/05/2025", "2025/0003 P 20/05/2025"}},
        {2, {"2025/0002 A 13/05/2025"}},
    };
    for (const auto& c : cases) {
        values.dateType = c.type;
        EXPECT_EQ(References(Run()), c.listed) << c.type;
    }
    // Each bound holds alone; no bounds take every uncancelled file with a proposed date.
    values.dateType = 0;
    values.frame.start = 0;
    values.frame.startText = "";
    // The bound is held against the listed date: 2025/0002 is proposed for 12 May but listed under
    // 13 May, so it falls out.
    values.frame.end = CTime(2025, 5, 12, 0, 0, 0).GetTime();
    values.frame.endText = "12/05/2025";
    EXPECT_EQ(References(Run()), Strings{"2025/0001 P 10/05/2025"});
    EXPECT_EQ(title, "All Settlement Date Report  to 12/05/2025");
    values.frame.end = 0;
    values.frame.endText = "";
    // The four files of May and 2025/0009 of 1 June.
    EXPECT_EQ(References(Run()).size(), 5u);
}

TEST_F(SettlementDateReport, StandardRowsTotalsAndTheSummaryShares) {
    const Cells rows = Run();
    EXPECT_EQ(title, "All Settlement Date Report  from 01/05/2025 to 31/05/2025");
    // Four files, a blank row, the rule and the totals, then five summary rows.
    ASSERT_EQ(rows.size(), 4u + 1u + 2u + 5u);
    EXPECT_EQ(rows[0], (Strings{"10/05/2025", "P", "2025/0001", "B", "ABC", "Ray Agent", "Mary", "Ann Seller",
                                "Bob Buyer", "1 Hay St", ">1,150.10", ">1,310.00", ">Y"}));
    EXPECT_EQ(rows[2][3], "");  // another firm's file: listed with a blank side and no fee
    EXPECT_EQ(rows[2][11], ">0.00");
    EXPECT_EQ(rows[4], Strings(13, ""));
    EXPECT_EQ(rows[5][10], ">---------------");
    EXPECT_EQ(rows[6][9], "Totals :");
    // 1,150.10 from the first file and 200 from the second. The fees beside it are 1,310, 300 and
    // 100, without the other firm's 999.
    EXPECT_EQ(rows[6][10], ">1,350.10");
    EXPECT_EQ(rows[6][11], ">1,710.00");
    // The other firm's file is not among the 3 records. Shares are rounded up, so they can add up
    // to more than 100: one of three is 34%, 1,310 of 1,710 is 76.6 and shown as 77%, and 100 of
    // 1,710 is 5.8 and shown as 6%.
    const std::vector<Strings> summary{{"Fees Summary:-", "", ""},
                                       {"Total records:", "3", ""},
                                       {"Acting for Both Parties", "1   (34%)", "$ 1,310.00   (77%)"},
                                       {"Acting for Seller only", "1   (34%)", "$ 300.00   (18%)"},
                                       {"Acting for Buyer only", "1   (34%)", "$ 100.00   ( 6%)"}};
    for (size_t i = 0; i < summary.size(); ++i)
        EXPECT_EQ((Strings{rows[7 + i][5], rows[7 + i][6], rows[7 + i][7]}), summary[i]) << i;
}

TEST_F(SettlementDateReport, HiddenFeesKeepTheAgentsFeesAndThePrices) {
    Cells rows = Run({false, false});
    EXPECT_EQ(rows[0][10], ">1,150.10");
    EXPECT_EQ(rows[0][11], ">******");
    // The agent's fees stay readable on the file rows, yet their total is masked together with the
    // fee total.
    EXPECT_EQ(rows[6][10], ">******");
    EXPECT_EQ(rows[6][11], ">******");
    EXPECT_EQ(rows[9][7], "******");
    rows = Run({true, false});
    EXPECT_EQ(rows[0][8], ">1,150.10");
    EXPECT_EQ(rows[0][9], ">******");
    EXPECT_EQ(rows[0][11], ">500,000.00");
}

TEST_F(SettlementDateReport, TheDiscountAndPriceLayoutTakesThreeRowsAFile) {
    const Cells rows = Run({true, true});
    ASSERT_EQ(rows[0].size(), 14u);
    // The first of a file's three rows carries the seller's fee and discount, 810 against 900; the
    // next carries the buyer's, and the third the address.
    EXPECT_EQ(rows[0], (Strings{"10/05/2025", "P", "2025/0001", "B", "ABC", "Ray Agent", "Mary", "Ann Seller",
                                ">1,150.10", ">V: 810.00", ">10", ">500,000.00", "01/03/2025", "Y"}));
    EXPECT_EQ(rows[1][7], "Bob Buyer");
    EXPECT_EQ(rows[1][9], ">P: 500.00");
    EXPECT_EQ(rows[1][10], ">0");
    EXPECT_EQ(rows[2][7], "1 Hay St");
    EXPECT_EQ(rows[3][9], ">V: 300.00");
    EXPECT_EQ(rows[4][9], "");  // a seller-only file has no buyer fee
    // At three rows a file, the third file starts at row 6.
    EXPECT_EQ(rows[6][2], "2025/0006");
    EXPECT_EQ(rows[6][3], "");  // the other firm's file
    EXPECT_EQ(rows[6][9], "");
    // Four files of three rows, then the blank row and the rule, put the totals at row 14.
    const size_t totals = 12 + 1 + 1;
    EXPECT_EQ(rows[totals][7], "Totals:");
    EXPECT_EQ(rows[totals][11], ">500,000.00");
    EXPECT_EQ(rows[totals + 3][5], "Average Discount:");
    // The average stays at 10 although 2025/0002 also has a seller's fee: that file gives no fee
    // before discount, and it does not pull the figure down.
    EXPECT_EQ((Strings{rows[totals + 3][6], rows[totals + 3][7], rows[totals + 3][8]}), (Strings{"10", "V:10", "P:0"}));
}

// A star matches the rest of a code, and case is ignored. Without a star the whole code has to
// match, so "AB" finds neither ABC nor ABD and the run ends as Nothing.
TEST_F(SettlementDateReport, CompanyPatternsNarrowTheReadBack) {
    const struct {
        const char* code;
        Strings listed;
    } cases[] = {
        {"*", {"2025/0001 P 10/05/2025", "2025/0002 A 13/05/2025", "2025/0006 P 14/05/2025", "2025/0003 P 20/05/2025"}},
        {"AB*", {"2025/0001 P 10/05/2025", "2025/0002 A 13/05/2025", "2025/0006 P 14/05/2025"}},
        {"abd", {"2025/0002 A 13/05/2025"}},
        {"AB", {}},
    };
    for (const auto& c : cases) {
        values.frame.company = c.code;
        EXPECT_EQ(References(Run({false, true}, c.listed.empty() ? RunOutcome::Nothing : RunOutcome::Listed)),
                  c.listed)
            << c.code;
    }
}

TEST_F(SettlementDateReport, AllReferrersGroupWithASubtotalAfterEach) {
    ASSERT_TRUE(o.Referrer("AR001", "Acme Realty"));
    values.allReferrers = true;
    const Cells rows = Run();
    EXPECT_EQ(title, "All Settlement Date Report  from 01/05/2025 to 31/05/2025 for all referby codes");
    // 2025/0003 has no referrer and is left out. A subtotal follows the two files of AR001 and
    // another the single file of BR002.
    EXPECT_EQ(Column(rows, 3), (Strings{"2025/0001", "2025/0006", "", "2025/0002", "", "", "", "", "", "", "", "",
                                        ""}));
    // The group holds 2025/0006 too, but the subtotal equals the first file's amounts because the
    // other firm's fee is not added.
    EXPECT_EQ((Strings{rows[2][9], rows[2][10], rows[2][11]}), (Strings{"AR001", ">1,150.10", ">1,310.00"}));
    EXPECT_EQ((Strings{rows[4][9], rows[4][10], rows[4][11]}), (Strings{"BR002", ">200.00", ">300.00"}));
    EXPECT_EQ(rows[5], Strings(13, ""));
    // One referrer code: its name wraps the title and its files stand in one group.
    values.allReferrers = false;
    values.frame.refer1 = "AR001";
    const Cells one = Run();
    EXPECT_EQ(title, "All Settlement Date Report  from 01/05/2025 to 31/05/2025 for refer1 Acme Realty (AR001)");
    EXPECT_EQ(Column(one, 3)[2], "");
    EXPECT_EQ(one[2][9], "AR001");
}

TEST_F(SettlementDateReport, InactiveFilesNeedTheArchiveBoxOnlyUnderAChoice) {
    ASSERT_TRUE(o.File("2025/0008", {{"C:DATESETT", "20250516"}, {"V_SETTCOMP", "TEST"}, {"REFEREDBY", "AR001"},
                                     {"FROMCODE", "RA"}, {"INACTIVE", "T"}, {"R:VSETTFEE", "1"}}));
    // The report is run afresh on a call, so the answer follows the values as they stand at that
    // moment.
    auto listed = [&] {
        const Strings refs = References(Run());
        return std::find(refs.begin(), refs.end(), "2025/0008 P 16/05/2025") != refs.end();
    };
    EXPECT_TRUE(listed());
    values.allReferrers = true;
    EXPECT_FALSE(listed());
    values.frame.archived = true;
    EXPECT_TRUE(listed());
    values.frame.archived = false;
    values.allReferrers = false;
    // A rep code is a choice as well. Only the inactive file carries RA, so nothing remains once
    // it is dropped.
    values.frame.repCode = "RA";
    Run({false, true}, RunOutcome::Nothing);
}

// The archive tables are opened only when archived files are asked for.
TEST_F(SettlementDateReport, WithoutTheArchiveTablesOnlyAScanOfTheArchiveStops) {
    const Strings listed = References(Run());
    ASSERT_FALSE(listed.empty());
    ASSERT_TRUE(o.RemoveArchiveTables());
    EXPECT_EQ(References(Run()), listed);
    values.frame.archived = true;
    // The current files still match, but with the archive asked for and its tables gone none of
    // them is listed, and the outcome is Nothing.
    Run({false, true}, RunOutcome::Nothing);
}

TEST_F(SettlementDateReport, AContractFromDateLeavesOutFilesBeforeItOrWithoutOne) {
    values.contractText = "01/02/2025";
    values.contractFrom = CTime(2025, 2, 1, 0, 0, 0).GetTime();
    // Only 2025/0001 has a contract date, 1 March 2025; the others drop out for having none.
    EXPECT_EQ(References(Run()), Strings{"2025/0001 P 10/05/2025"});
    EXPECT_NE(title.Find(" Contract Date: 01/02/2025"), -1);
}

TEST_F(SettlementDateReport, FeesAllZeroGiveNoTotalsAndOtherFirmsOnlyNothing) {
    ASSERT_TRUE(o.File("2025/0010", {{"C:DATESETT", "20250505"}, {"V_SETTCOMP", "TEST"}, {"FROMCOMP", "ZERO"}}));
    values.frame.company = "ZERO";
    const Cells rows = Run();
    // Fees of 0 leave out the rule, the totals and the five summary rows.
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0][2], "2025/0010");
    values.frame.company = "ABC";
    values.dateType = 0;
    // The later start drops 2025/0001 of 10 May, leaving 2025/0006. A list made up only of another
    // firm's files counts as nothing to print.
    values.frame.start = CTime(2025, 5, 14, 0, 0, 0).GetTime();
    Run({false, true}, RunOutcome::Nothing);  // only the other firm's file is left
}

TEST_F(SettlementDateReport, ThePageChecksItsDatesAndPrintsItsPdf) {
    ASSERT_TRUE(o.Development("HARBOUR VIEW"));
    // The inner block makes the sheet, the recorder and the driver go before the routes are
    // removed.
    InstallWindowRoutes();
    {
        mfc::testing::UiDriver ui;
        gridtest::ServiceRecorder services;
        CPropertiesReports sheet(*o.doc, services.viewer());
        ui.OnDialog<CPropertiesReports>([&](mfc::testing::Dialog& d, CPropertiesReports& s) {
            s.SetActivePage(&s.m_settlementDate);
            mfc::testing::Dialog page(s.GetActivePage(), ui);
            EXPECT_EQ(page.Text(kIdcStartDate), "01/05/2025");
            EXPECT_EQ(page.Text(kIdcEndDate), "31/05/2025");
            EXPECT_EQ(page.Text(kIdcContractFrom), "");
            EXPECT_EQ(page.Text(kIdcDateDevelopment), "");  // listed, not chosen
            EXPECT_EQ(page.ItemCount(kIdcDateDevelopment), 1);
            EXPECT_TRUE(page.Checked(kIdcDateAll));
            page.Type(kIdcEndDate, "30/04/2025");
            ui.ExpectMessageBox(kEndBeforeStart);
            page.Click(kIdcPrint);
            // Clearing the refused dates leaves the period without bounds, so the next print is
            // narrowed by the date type and the company alone.
            page.Click(kIdcClear);
            EXPECT_EQ(page.Text(kIdcStartDate), "");
            page.Click(kIdcDateActual);
            page.Type(kIdcCompanyCode, "abd");
            page.Focus(kIdcRepCode);
            EXPECT_EQ(page.Text(kIdcCompanyCode), "ABD");
            page.Click(kIdcPrint);
            d.Cancel();
        });
        sheet.DoModal();
    }
    RemoveWindowRoutes();
    const std::string text = pdftest::pdfText(o.office.Native("T:\\scratch\\SettlementDateReport_20250514103000.pdf"));
    EXPECT_NE(text.find("Actual Settlement Date Report"), std::string::npos) << text;
    EXPECT_NE(text.find("2025/0002"), std::string::npos) << text;
    EXPECT_NE(text.find("Fees Summary:-"), std::string::npos) << text;
    // The page prints with the fees masked, as nothing in this test turns their display on.
    EXPECT_NE(text.find("******"), std::string::npos) << text;
}

}  // namespace
