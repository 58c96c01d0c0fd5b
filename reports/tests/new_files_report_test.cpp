// The new files report's run: the files of the range in opening-date order with their acting
// mark, the summary's counts and whole-number shares, another firm's file and the
// acting-files-only variant, the fees behind "DisplayFees", files without rates, archived
// and inactive files, the title's pieces, a second run over a smaller selection, and an
// extract another log-on holds.
#include "reports/new_files_report.h"
#include "reports/tests/reports_office.h"

#include "controls/grid_report/tests/grid_report_test_support.h"

#include <gtest/gtest.h>

namespace {

using namespace reports;
using reportstest::Cells;
using reportstest::Column;
using reportstest::ReadCells;

// Runs the new files report on a small test office and checks its rows, title, summary and
// messages. SetUp stores six files around May 2025, of which four are listed: 2025/0006 has no
// rates record and 2025/0001 opens a day too early. Each test adjusts values, calls Run and reads
// the returned cells, and title then holds the text of the latest Run. Listed files come first and
// eight summary rows follow, so the summary's row numbers shift with the number of files.
class NewFilesReport : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(o.ready);
        // Both sides carry the firm's code TEST, so the mark is B and the fee is the sum of both:
        // 100.10 + 200.20 = 300.30.
        ASSERT_TRUE(o.File("2025/0004", {{"OPENDATE", "20250514"}, {"P_SETTCOMP", "TEST"}, {"V_SETTCOMP", "TEST"},
                                         {"CONVEY", "MARY"}, {"VENDOR", "ANN SELLER"}, {"PURCHASER", "BOB BUYER"},
                                         {"FROMCOMP", "ACME"}, {"FROMNAME", "RAY AGENT"}, {"PROPADD", "1 Hay St"},
                                         {"R:SALEPRICE", "400000.10"}, {"R:PSETTFEE", "100.10"},
                                         {"R:VSETTFEE", "200.20"}}));
        // Opens on the last day of the range, which shows that the end date is included. The
        // buyer's side is OTHR's, so the fee of 5 must stay out and the seller's 300 counts.
        ASSERT_TRUE(o.File("2025/0002", {{"OPENDATE", "20250531"}, {"V_SETTCOMP", "TEST"}, {"P_SETTCOMP", "OTHR"},
                                         {"CONVEY", "JOHN"}, {"R:SALEPRICE", "300000.20"}, {"R:PSETTFEE", "5"},
                                         {"R:VSETTFEE", "300"}}));
        ASSERT_TRUE(o.File("2025/0003", {{"OPENDATE", "20250501"}, {"V_SETTCOMP", "TEST"}, {"CONVEY", "MARY"},
                                         {"R:SALEPRICE", "0.30"}, {"R:VSETTFEE", "0.10"}}));
        // Another firm's file, one without a rates record, one opened before the range.
        ASSERT_TRUE(o.File("2025/0005", {{"OPENDATE", "20250510"}, {"P_SETTCOMP", "OTHR"}, {"V_SETTCOMP", "OTHR"},
                                         {"R:SALEPRICE", "500000"}, {"R:PSETTFEE", "999"}}));
        ASSERT_TRUE(o.File("2025/0006", {{"OPENDATE", "20250512"}, {"V_SETTCOMP", "TEST"}}, false, false));
        ASSERT_TRUE(o.File("2025/0001", {{"OPENDATE", "20250430"}, {"V_SETTCOMP", "TEST"}, {"R:SALEPRICE", "7"}}));
        // The texts go into the title, while start and end do the selecting. A test can change the
        // numbers alone when it does not check the title.
        values.startText = "01/05/2025";
        values.endText = "31/05/2025";
        values.start = CTime(2025, 5, 1, 0, 0, 0).GetTime();
        values.end = CTime(2025, 5, 31, 0, 0, 0).GetTime();
    }
    // Copies the title out before the local report goes away. The outcome is checked with EXPECT
    // because ASSERT needs a function that returns void.
    Cells Run(const NewFilesOptions& options = {}, RunOutcome expected = RunOutcome::Listed) {
        gridtest::ModelReport report;
        EXPECT_EQ(FillNewFilesReport(*o.doc, values, options, report), expected);
        title = report.Title;
        return ReadCells(report);
    }
    reportstest::ReportsOffice o;
    FrameValues values;
    CString title;
};

TEST_F(NewFilesReport, ListsTheRangeByOpeningDateWithMarksSharesAndTotals) {
    const Cells rows = Run();
    EXPECT_EQ(title, "New Files Report from 01/05/2025 to 31/05/2025 for Property only ");
    ASSERT_EQ(rows.size(), 4u + 8u);
    EXPECT_EQ(rows[0], (std::vector<std::string>{"2025/0003", "V", "01/05/2025", "", "", "Mary", "", "", "",
                                                 ">0.30", ">******"}));
    // The firm acts for neither side, so the mark is blank and the price is masked, yet the
    // 500,000 still goes into Total Value.
    EXPECT_EQ(rows[1], (std::vector<std::string>{"2025/0005", "", "10/05/2025", "", "", "", "", "", "", ">****",
                                                 ">******"}));
    EXPECT_EQ(rows[2], (std::vector<std::string>{"2025/0004", "B", "14/05/2025", "ACME", "Ray Agent", "Mary",
                                                 "Ann Seller", "Bob Buyer", "1 Hay St", ">400,000.10", ">******"}));
    EXPECT_EQ(Column(rows, 1)[3], "2025/0002");
    // Three records count, without 2025/0005, and their shares round up: 1/3 is 34% and 2/3 is
    // 67%. Total Value takes the four listed prices: 0.30 + 500,000 + 400,000.10 + 300,000.20.
    const std::vector<std::pair<std::string, std::string>> summary{
        {"", ""},
        {"New Files Summary", ""},
        {"Total records:", "3"},
        {"Acting for Both Parties", "1   (34%)"},
        {"Acting for Seller only", "2   (67%)"},
        {"Acting for Buyer only", "0   ( 0%)"},
        {"Total Value", "$1,200,000.60"},
        {"Total Fee", "******"}};
    for (size_t i = 0; i < summary.size(); ++i) {
        EXPECT_EQ(rows[4 + i][4], summary[i].first) << i;
        EXPECT_EQ(rows[4 + i][6], summary[i].second) << i;
    }
}

TEST_F(NewFilesReport, FeesShowWithPermissionAndTheVariantLeavesOutOtherFirmsFiles) {
    const Cells rows = Run({true, true});
    EXPECT_EQ(Column(rows, 1), (std::vector<std::string>{"2025/0003", "2025/0004", "2025/0002", "", "", "", "", "",
                                                         "", "", ""}));
    // The firm's fee: both fees acting for both, the seller's acting for the seller.
    EXPECT_EQ(Column(rows, 11)[0], ">0.10");
    EXPECT_EQ(Column(rows, 11)[1], ">300.30");
    EXPECT_EQ(Column(rows, 11)[2], ">300.00");
    // With three files the summary starts at row 3, so row 9 is Total Value, now without the
    // 500,000. Row 10 is Total Fee: 0.10 + 300.30 + 300.00 = 600.40.
    EXPECT_EQ(rows[9][6], "$700,000.60");
    EXPECT_EQ(rows[10][6], "$600.40");
}

TEST_F(NewFilesReport, ArchivedAndInactiveFilesNeedTheBoxAndStillSortByDate) {
    ASSERT_TRUE(o.File("2024/0099", {{"OPENDATE", "20250502"}, {"V_SETTCOMP", "TEST"}, {"R:SALEPRICE", "1"}}, true));
    ASSERT_TRUE(o.File("2025/0007", {{"OPENDATE", "20250503"}, {"V_SETTCOMP", "TEST"}, {"INACTIVE", "T"}}));
    // The new files of 2 and 3 May would both come before this one of 10 May if they were listed.
    EXPECT_EQ(Column(Run(), 1)[1], "2025/0005");
    values.archived = true;
    EXPECT_EQ(Column(Run(), 1), (std::vector<std::string>{"2025/0003", "2024/0099", "2025/0007", "2025/0005",
                                                         "2025/0004", "2025/0002", "", "", "", "", "", "", "", ""}));
}

TEST_F(NewFilesReport, SelectionsNarrowTheListAndASecondRunShowsOnlyItsOwnRows) {
    ASSERT_TRUE(o.Referrer("AR001", "Acme Realty"));
    ASSERT_TRUE(o.Referrer("BH002", "Best Homes"));
    ASSERT_TRUE(o.File("2025/0008", {{"OPENDATE", "20250520"}, {"V_SETTCOMP", "TEST"}, {"REFEREDBY", "ar001"},
                                     {"REFEREDBY2", "BH002"}, {"FROMCODE", "R7"}, {"DEVELOPNAM", "Palm Ridge Estate"},
                                     {"C:PROPUSAGE", "B"}}));
    // A business file: not with the default "Only Property".
    EXPECT_EQ(Run().size(), 4u + 8u);
    values.refer1 = "AR001";
    values.refer2 = "BH002";
    // 0 takes property files, 1 business files and 2 both.
    values.reportOnly = 2;
    Cells rows = Run();
    EXPECT_EQ(title, "New Files Report from 01/05/2025 to 31/05/2025 for Both Property and Business  for Acme "
                     "Realty (AR001) and Best Homes (BH002)");
    EXPECT_EQ(Column(rows, 1), (std::vector<std::string>{"2025/0008", "", "", "", "", "", "", "", ""}));
    values.reportOnly = 0;
    Run({}, RunOutcome::Nothing);
    values.reportOnly = 1;
    values.repCode = "R7";
    // Matches a part of "Palm Ridge Estate" whatever the case.
    values.development = "ridge";
    EXPECT_EQ(Run().size(), 1u + 8u);
    EXPECT_NE(title.Find(" for Development: ridge for Business only  for RepCode: R7 for Acme"), -1) << title.str();
    values.company = "acme";
    Run({}, RunOutcome::Nothing);
}

TEST_F(NewFilesReport, BlankDatesTakeEveryFileAndOnlyOtherFirmsFilesPrintNothing) {
    values = FrameValues();
    const Cells rows = Run();
    EXPECT_EQ(title, "New Files Report for Property only ");
    // Without dates the file of 30 April is listed too, and comes first.
    EXPECT_EQ(Column(rows, 1)[0], "2025/0001");
    values.conveyancer = "JOHN";
    values.company = "";
    EXPECT_EQ(Column(Run(), 1)[0], "2025/0002");
    // Only another firm's files: listed, yet nothing counts.
    values.conveyancer = "";
    // Equal start and end make a range of one day, on which 2025/0005 alone opens.
    values.start = values.end = CTime(2025, 5, 10, 0, 0, 0).GetTime();
    Run({}, RunOutcome::Nothing);
}

TEST_F(NewFilesReport, ShowsTheExtractingAndCreatingProgressWindows) {
    coretest::ProgressRecorder progress;
    Run();
    ASSERT_EQ(progress.log.windows.size(), 2u);
    EXPECT_EQ(progress.log.windows[0].title, "Extracting records...");
    EXPECT_EQ(progress.log.windows[0].texts, (std::vector<CString>{"Please wait while records are extracted......."}));
    // Equals the six files SetUp stores, while the 4 of the second window equals the rows listed.
    EXPECT_EQ(progress.log.windows[0].upper, 6);
    EXPECT_EQ(progress.log.windows[1].title, "Creating Report...");
    EXPECT_EQ(progress.log.windows[1].texts, (std::vector<CString>{"Please wait while we generate report......."}));
    EXPECT_EQ(progress.log.windows[1].upper, 4);
}

TEST_F(NewFilesReport, AnExtractHeldElsewhereStopsTheRun) {
    // Leaves user_MARY.dbf behind, which the test then opens to play the other log-on.
    Run();
    DATA4* held = d4open(o.Builder(), o.office.dataDir + "\\user_MARY.dbf");
    ASSERT_NE(held, nullptr);
    const Cells rows = Run({}, RunOutcome::Stopped);
    // Closed before the checks, so that a failing ASSERT cannot leave the table open.
    d4close(held);
    EXPECT_TRUE(rows.empty());
    ASSERT_EQ(o.boxes.Texts().size(), 1u);
    EXPECT_EQ(o.boxes.Texts()[0],
              ("The report table " + o.office.Native(o.office.dataDir + "\\user_MARY.dbf") +
               " is in use and could not be created. Nothing was printed.")
                  .c_str());
}

}  // namespace
