// The settlement fees report's run: the four date kinds and the report date, the amounts by
// acting mark (discounts, disbursements, enquiries twice, clause 42, strata, transfer, the
// miscellaneous items), another firm's file and the acting-files-only variant, the final
// subtotal, totals and "Fees Summary", the referrer groups, and the page with its PDF.
#include "reports/settlement_fees_report.h"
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

// Checks the settlement fees report on files of March 2025 whose rates fill many fee fields at
// once, so that a wrongly included amount changes a column. SetUp writes one file for both sides,
// one for the seller, one for the buyer, one of another firm and one cancelled. Run fills a report
// from the shared values, keeps its title and returns its cells. The tests cover the report dates,
// the sums and the referrer groups, and then print through the dialog page.
class SettlementFeesReport : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(o.ready);
        // Acting for both sides. The actual date, 8 March, is earlier than the proposed 10 March,
        // the reverse of the next file, so the choice between the two dates can be seen.
        ASSERT_TRUE(o.File("2025/0101",
                           {{"C:DATESETT", "20250310"}, {"C:DATEASET", "20250308"}, {"OPENDATE", "20250301"},
                            {"V_SETTCOMP", "TEST"}, {"P_SETTCOMP", "TEST"}, {"FROMCOMP", "ABC"},
                            {"FROMNAME", "RAY AGENT"}, {"CONVEY", "MARY"}, {"VENDOR", "ANN SELLER"},
                            {"PURCHASER", "BOB BUYER"}, {"REFEREDBY", "AR001"}, {"C:PROPUSAGE", "R"},
                            {"R:VSETTFEE", "800"}, {"R:VSETTFEEB", "1000"}, {"R:PSETTFEE", "500"},
                            {"R:VENQFEE", "T"}, {"R:PENQFEE", "T"}, {"R:DOLAENQFEE", "10"}, {"R:EXT8ENQFEE", "5"},
                            {"R:CLAUS42YN", "T"}, {"R:CLAUS42", "20"}, {"R:DLICL42", "7"},
                            {"R:STRAENQVP", "V"}, {"R:STRAENQFEE", "40"}, {"R:VDISBURSEF", "100"},
                            {"R:VFIDTAXF", "3"}, {"R:PDISBURSEF", "50"}, {"R:PBADTAXF", "2"}, {"R:TRANSFER", "60"},
                            {"R:TRANSFGST", "6"}, {"R:MISC1", "25"}, {"R:MISCGST1", "2.5"}, {"R:MISCMODE1", "V"},
                            {"R:MISC2", "30"}, {"R:MISCGST2", "3"}, {"R:MISCMODE2", "V"}, {"R:MISCHELD2", "T"},
                            {"R:MISC3", "11"}, {"R:MISCGST3", "1"}, {"R:MISCMODE3", "B"}, {"R:DISBVGSTF", "10"},
                            {"R:DISBPGSTF", "5"}}));
        // Acting for the seller only. The buyer's enquiry mark, clause 42 and the transfer are
        // filled in as well, and must add nothing.
        ASSERT_TRUE(o.File("2025/0102",
                           {{"C:DATESETT", "20250310"}, {"C:DATEASET", "20250312"}, {"V_SETTCOMP", "TEST"},
                            {"REFEREDBY", "BR002"}, {"R:VSETTFEE", "300"}, {"R:PENQFEE", "T"},
                            {"R:DOLAENQFEE", "10"}, {"R:CLAUS42YN", "T"}, {"R:CLAUS42", "20"}, {"R:TRANSFER", "60"},
                            {"R:TRANSFGST", "6"}, {"R:STRAENQVP", "V"}, {"R:STRAENQFEE", "40"},
                            {"R:STRAENQGST", "4"}, {"R:MISC1", "25"}, {"R:MISCGST1", "2.5"}, {"R:MISCMODE1", "V"},
                            {"R:MISC3", "11"}, {"R:MISCGST3", "1"}, {"R:MISCMODE3", "B"}}));
        // Acting for the buyer only. The transfer has a GST of 0 and the first miscellaneous item
        // is marked for the seller; neither is re-imbursed.
        ASSERT_TRUE(o.File("2025/0103",
                           {{"C:DATESETT", "20250315"}, {"P_SETTCOMP", "TEST"}, {"REFEREDBY", "AR001"},
                            {"R:PSETTFEE", "200"}, {"R:PSETTFEEB", "250"}, {"R:PENQFEE", "T"},
                            {"R:DOLAENQFEE", "10"}, {"R:TRANSFER", "60"}, {"R:TRANSFGST", "0"},
                            {"R:STRAENQVP", "P"}, {"R:STRAENQFEE", "40"}, {"R:STRAENQGST", "4"}, {"R:MISC1", "25"},
                            {"R:MISCGST1", "2.5"}, {"R:MISCMODE1", "V"}, {"R:MISC2", "15"}, {"R:MISCMODE2", "P"}}));
        // Another firm's file: its fee of 999 and its disbursement of 50 must show as zeros and
        // stay out of the sums.
        ASSERT_TRUE(o.File("2025/0104", {{"C:DATESETT", "20250320"}, {"V_SETTCOMP", "OTHR"}, {"R:VSETTFEE", "999"},
                                         {"R:VDISBURSEF", "50"}}));
        // Cancelled, so it is absent from the lists although 5 March is within the period.
        ASSERT_TRUE(o.File("2025/0105", {{"C:DATESETT", "20250305"}, {"C:DATECANC", "20250301"},
                                         {"V_SETTCOMP", "TEST"}}));
        values.frame.startText = "01/03/2025";
        values.frame.endText = "31/03/2025";
        values.frame.start = CTime(2025, 3, 1, 0, 0, 0).GetTime();
        values.frame.end = CTime(2025, 3, 31, 0, 0, 0).GetTime();
    }
    // The default options keep other firms' files in the list. The title and cells are taken while
    // the local report still exists.
    Cells Run(const SettlementFeesOptions& options = {}, RunOutcome expected = RunOutcome::Listed) {
        gridtest::ModelReport report;
        EXPECT_EQ(FillSettlementFeesReport(*o.doc, values, options, report), expected);
        title = report.Title;
        return ReadCells(report);
    }
    static Strings References(const Cells& rows) {
        Strings out;
        for (const auto& row : rows)
            if (row[2].rfind("2025/", 0) == 0) out.push_back(row[2] + " " + row[1] + " " + row[0]);
        return out;
    }
    reportstest::ReportsOffice o;
    SettlementFeesValues values;
    CString title;
};

// With kind 0 the later of the two dates wins: 2025/0101 shows its proposed 10 March over an
// actual 8 March, and 2025/0102 its actual 12 March over a proposed 10 March. Kind 1 lists files
// without an actual date, kind 2 those with one, and kind 3 goes by the opening date, which only
// 2025/0101 has.
TEST_F(SettlementFeesReport, TheDateKindsPickTheReportDate) {
    const struct {
        int kind;
        Strings listed;
    } cases[] = {
        {0, {"2025/0101 P 10/03/2025", "2025/0102 A 12/03/2025", "2025/0103 P 15/03/2025", "2025/0104 P 20/03/2025"}},
        {1, {"2025/0103 P 15/03/2025", "2025/0104 P 20/03/2025"}},
        {2, {"2025/0101 A 08/03/2025", "2025/0102 A 12/03/2025"}},
        {3, {"2025/0101 O 01/03/2025"}},
    };
    for (const auto& c : cases) {
        values.dateType = c.kind;
        EXPECT_EQ(References(Run()), c.listed) << c.kind;
    }
    // An end date alone limits the list.
    values.dateType = 0;
    values.frame.start = 0;
    values.frame.startText = "";
    // The bound applies to the report date, so 2025/0102 falls out with 12 March although it was
    // proposed for the 10th.
    values.frame.end = CTime(2025, 3, 11, 0, 0, 0).GetTime();
    values.frame.endText = "11/03/2025";
    EXPECT_EQ(References(Run()), Strings{"2025/0101 P 10/03/2025"});
}

// The archive tables are opened only when archived files are asked for.
TEST_F(SettlementFeesReport, WithoutTheArchiveTablesOnlyAScanOfTheArchiveStops) {
    const Strings listed = References(Run());
    ASSERT_FALSE(listed.empty());
    // The same list is asked for with and without the archive tables on disk, which shows that an
    // ordinary run does not need them.
    ASSERT_TRUE(o.RemoveArchiveTables());
    EXPECT_EQ(References(Run()), listed);
    values.frame.archived = true;
    Run({}, RunOutcome::Nothing);
}

TEST_F(SettlementFeesReport, AmountsFollowTheActingMark) {
    const Cells rows = Run();
    EXPECT_EQ(title, "All Settlement Fees Report from 01/03/2025 to 31/03/2025 for Property only ");
    // Four files, the subtotal, the rule, the totals and eight summary rows.
    ASSERT_EQ(rows.size(), 15u);
    //                 fees         disc              disb       enquiry   re-imburse  gst       total
    EXPECT_EQ((Strings(rows[0].begin() + 9, rows[0].end())),
              (Strings{">1,300.00", ">20.00/0.00", ">145.00", ">57.00", ">90.00", ">15.00", ">1,607.00"}));
    EXPECT_EQ((Strings(rows[0].begin(), rows[0].begin() + 9)),
              (Strings{"10/03/2025", "P", "2025/0101", "B", "ABC", "Ray Agent", "Mary", "Ann Seller", "Bob Buyer"}));
    // The 40 under enquiries is the strata fee. The re-imbursed 36 is the seller's item of 25 and
    // the shared item of 11, both without their GST.
    EXPECT_EQ((Strings(rows[1].begin() + 9, rows[1].end())),
              (Strings{">300.00", ">0.00", ">0.00", ">40.00", ">36.00", ">0.00", ">376.00"}));
    // The fee fell from 250 to 200, a discount of 20 percent. The enquiry of 10 counts once, and
    // the strata fee of 40 brings the column to 50.
    EXPECT_EQ((Strings(rows[2].begin() + 9, rows[2].end())),
              (Strings{">200.00", ">20.00", ">0.00", ">50.00", ">0.00", ">0.00", ">250.00"}));
    EXPECT_EQ(rows[3][3], "");  // another firm's file: zeros, counted nowhere
    EXPECT_EQ((Strings(rows[3].begin() + 9, rows[3].end())),
              (Strings{">0.00", "", ">0.00", ">0.00", ">0.00", ">0.00", ">0.00"}));
    EXPECT_EQ(rows[4][8], "");  // the final subtotal always closes the list (the grid trims cells)
    // The three files of the firm: 1,607, 376 and 250.
    EXPECT_EQ(rows[4][15], ">2,233.00");
    EXPECT_EQ(rows[5][9], ">---------------");
    EXPECT_EQ(rows[6][8], ">Totals :");
    EXPECT_EQ(rows[6][9], ">1,800.00");
    // Shares are rounded up: 1,300 of 1,800 is 72.2 and shown as 73%. The last two rows split the
    // same 1,800 by side, 800 and 300 for the seller, 500 and 200 for the buyer.
    const std::vector<Strings> summary{{"Fees Summary", "", ""},
                                       {"", "", ""},
                                       {"Total records:", "3", ""},
                                       {"Acting for Both Parties", "1   (34%)", "$ 1,300.00   (73%)"},
                                       {"Acting for Seller only", "1   (34%)", "$ 300.00   (17%)"},
                                       {"Acting for Buyer only", "1   (34%)", "$ 200.00   (12%)"},
                                       {"Seller Sett Fees", "", "$ 1,100.00"},
                                       {"Buyer Sett Fees", "", "$ 700.00"}};
    for (size_t i = 0; i < summary.size(); ++i)
        EXPECT_EQ((Strings{rows[7 + i][5], rows[7 + i][6], rows[7 + i][7]}), summary[i]) << i;
    // The acting-files-only variant leaves the other firm's file out altogether.
    EXPECT_EQ(References(Run({true})).size(), 3u);
}

TEST_F(SettlementFeesReport, ReferrerGroupsEndInTheirSubtotals) {
    ASSERT_TRUE(o.Referrer("AR001", "Acme Realty"));
    values.allReferrers = true;
    Cells rows = Run();
    // 2025/0104 has no referrer and drops out. Files are gathered by code before date, so
    // 2025/0103 of 15 March stands ahead of 2025/0102 of 12 March.
    EXPECT_EQ(Column(rows, 3), (Strings{"2025/0101", "2025/0103", "", "2025/0102", "", "", "", "", "", "", "", "", "",
                                        "", ""}));
    // Under this choice the company column holds the referrer's code in place of ABC, and the
    // agent's name beside it is blank.
    EXPECT_EQ(rows[0][4], "AR001");
    EXPECT_EQ(rows[0][5], "");
    // The files of AR001 bring fees of 1,300 and 200, and totals of 1,607 and 250.
    EXPECT_EQ((Strings{rows[2][8], rows[2][9], rows[2][15]}), (Strings{"AR001", ">1,500.00", ">1,857.00"}));
    EXPECT_EQ((Strings{rows[4][8], rows[4][9]}), (Strings{"BR002", ">300.00"}));
    values.allReferrers = false;
    values.frame.refer1 = "AR001";
    rows = Run();
    EXPECT_EQ(title, "All Settlement Fees Report from 01/03/2025 to 31/03/2025 for Property only  for refer1 "
                     "Acme Realty (AR001)");
    EXPECT_EQ(References(rows).size(), 2u);
    // A company pattern and fees that add up to 0: the rows and the subtotal, no totals.
    values.frame.refer1 = "";
    values.frame.company = "AB*";
    // The file gets a rates record without amounts, so it can be listed while its fees add up to
    // 0.
    ASSERT_TRUE(o.File("2025/0106", {{"C:DATESETT", "20250302"}, {"V_SETTCOMP", "TEST"}, {"FROMCOMP", "ABZ"}}));
    values.frame.company = "ABZ";
    rows = Run();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0][2], "2025/0106");
}

TEST_F(SettlementFeesReport, ThePagePrintsItsPdf) {
    ASSERT_TRUE(o.Development("HARBOUR VIEW"));
    InstallWindowRoutes();
    {
        mfc::testing::UiDriver ui;
        gridtest::ServiceRecorder services;
        CPropertiesReports sheet(*o.doc, services.viewer());
        ui.OnDialog<CPropertiesReports>([&](mfc::testing::Dialog& d, CPropertiesReports& s) {
            s.SetActivePage(&s.m_settlementFees);
            mfc::testing::Dialog page(s.GetActivePage(), ui);
            EXPECT_EQ(page.Text(kIdcStartDate), "01/05/2025");
            EXPECT_TRUE(page.Checked(kIdcDateAll));
            EXPECT_EQ(page.Text(kIdcDevelopment), "");
            // The page opens on May 2025 and the files lie in March, so the first print finds
            // nothing.
            ui.ExpectMessageBox(kNothingToPrint);
            page.Click(kIdcPrint);
            page.Click(kIdcClear);
            // With the start cleared, an end date alone bounds the list, and the printed title
            // then says only "to 31/03/2025".
            page.Type(kIdcEndDate, "31/03/2025");
            page.Click(kIdcDateProposed);
            page.Click(kIdcPrint);
            d.Cancel();
        });
        sheet.DoModal();
    }
    // The routes are taken down after the inner block has closed the sheet and destroyed the
    // driver.
    RemoveWindowRoutes();
    // The first print listed nothing, so the text read here comes from the second one.
    const std::string text = pdftest::pdfText(o.office.Native("T:\\scratch\\SettlementFeeReport_20250514103000.pdf"));
    EXPECT_NE(text.find("Proposed Settlement Fees Report to 31/03/2025"), std::string::npos) << text;
    EXPECT_NE(text.find("Buyer Sett Fees"), std::string::npos) << text;
    // A date on one line, not broken before its last digit.
    EXPECT_NE(text.find("15/03/2025"), std::string::npos) << text;
}

}  // namespace
