// The file status report: the statuses and sub-modes with their shown dates (the latest open
// condition, booked today or earlier, booked next week with a ledger under two statuses, no
// open date), the title with its mode text, the fees by acting letter, the cancel reasons and
// their counts, the date order, the referrer-column variant, and the page's status buttons
// and end-date rule through the test driver.
#include "reports/file_status_report.h"
#include "reports/ui/reports_sheet.h"
#include "reports/ui/resources.h"
#include "reports/tests/reports_office.h"

#include "controls/grid_report/tests/grid_report_test_support.h"
#include "core/window_routes.h"
#include "platform/mfc/testing/ui_driver.h"

#include <gtest/gtest.h>

namespace {

using namespace reports;
using mfc::testing::Dialog;
using reportstest::Cells;
using reportstest::Column;
using reportstest::ReadCells;

// Checks which files each status and sub-mode selects, and which date, balance, fee or reason the
// report shows for them. SetUp gives an end date and no files, so each test makes its own before
// it calls Run. Run stores the status and sub-mode in the shared values, fills a model report and
// keeps the title and two column captions next to the returned cells. Other settings, such as the
// sort order or the archive box, stay in force for later runs of the same test. The last test
// drives the dialog page.
class FileStatusReport : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(o.ready);
        values.endText = "31/05/2025";
        values.end = CTime(2025, 5, 31, 0, 0, 0).GetTime();
    }
    Cells Run(int status, int subMode, RunOutcome expected = RunOutcome::Listed, const FileStatusOptions& options = {}) {
        values.status = status;
        values.subMode = subMode;
        gridtest::ModelReport report;
        EXPECT_EQ(FillFileStatusReport(*o.doc, values, options, report), expected);
        title = report.Title;
        // The tenth caption is read only when the column exists. GetAt counts from 0, so 4 and 9
        // are the fifth and tenth columns. With fewer columns the captions of the run before
        // remain.
        if (report.ReportColumns()->GetCount() > 10) {
            caption5 = report.ReportColumns()->GetAt(4)->GetCaption().str();
            caption10 = report.ReportColumns()->GetAt(9)->GetCaption().str();
        }
        return ReadCells(report);
    }
    // The listed references (the rows before the empty row).
    static std::vector<std::string> Refs(const Cells& rows) {
        std::vector<std::string> refs;
        for (const auto& row : rows) {
            // The blank row stands between the files and the totals, so stopping at it keeps the
            // totals out.
            if (row[0].empty()) break;
            refs.push_back(row[0]);
        }
        return refs;
    }
    reportstest::ReportsOffice o;
    FileStatusValues values;
    CString title;
    std::string caption5, caption10;
};

TEST_F(FileStatusReport, StillConditionalShowsTheLatestOpenConditionsDate) {
    // Both conditions are open, and the later of 10 and 20 May is shown.
    ASSERT_TRUE(o.File("2025/0001", {{"OPENDATE", "20250401"}, {"C:SUBFINANCE", "T"}, {"C:FINDATE", "20250510"},
                                     {"C:SUBSPECIAL", "T"}, {"C:SPECDATE", "20250520"}}));
    // The sale condition is marked "F", so its later date of 30 May is passed over and 10 May is
    // shown.
    ASSERT_TRUE(o.File("2025/0002", {{"OPENDATE", "20250401"}, {"C:SUBFINANCE", "T"}, {"C:FINDATE", "20250510"},
                                     {"C:SUBSALE", "F"}, {"C:SALEDATE", "20250530"}}));
    // A date without its condition's mark does not make the file conditional, so this one is not
    // listed.
    ASSERT_TRUE(o.File("2025/0003", {{"OPENDATE", "20250401"}, {"C:SPECDATE", "20250520"}}));
    const Cells rows = Run(kUnsettled, 1);
    EXPECT_EQ(title, "Files Status Report to 31/05/2025 for Property only Mode:    Unsettled, Still Conditional. "
                     "(Latest Date)");
    EXPECT_EQ(Refs(rows), (std::vector<std::string>{"2025/0001", "2025/0002"}));
    EXPECT_EQ(Column(rows, 2)[0], "20/05/2025");
    EXPECT_EQ(Column(rows, 2)[1], "10/05/2025");
}

TEST_F(FileStatusReport, BookedFilesByTheirDayAndStatus) {
    // With the present day at 14 May, the first three files are booked for yesterday, today and
    // next week.
    ASSERT_TRUE(o.File("2025/0001", {{"OPENDATE", "20250401"}, {"C:DATEASET", "20250513"}, {"L:CLOSINGBAL", "0"}}));
    ASSERT_TRUE(o.File("2025/0002", {{"OPENDATE", "20250401"}, {"C:DATEASET", "20250514"}}));
    ASSERT_TRUE(o.File("2025/0003", {{"OPENDATE", "20250401"}, {"C:DATEASET", "20250521"}, {"C:DATESETT", "20250520"},
                                     {"L:CLOSINGBAL", "12.50"}, {"L:LASTDATE", "20250502"}}));
    ASSERT_TRUE(o.File("2025/0004", {{"C:DATECANC", "20250505"}, {"C:REASCANC", "9"}}));
    // A file booked for today is still unsettled; the one booked for yesterday no longer is.
    EXPECT_EQ(Refs(Run(kUnsettled, 0)), (std::vector<std::string>{"2025/0002", "2025/0003"}));
    Cells rows = Run(kUnsettled, 3);
    EXPECT_EQ(Refs(rows), (std::vector<std::string>{"2025/0002", "2025/0003"}));
    EXPECT_EQ(Column(rows, 2)[0], "14/05/2025");
    // 2025/0003 is listed here too, although it is booked for next week: its ledger already holds
    // money. 2025/0002 has no ledger and stays out.
    EXPECT_EQ(Refs(Run(kSettled, 0)), (std::vector<std::string>{"2025/0001", "2025/0003"}));
    rows = Run(kSettled, 1);
    // Funds held in trust need a balance, so the ledger of 0 leaves 2025/0001 out.
    EXPECT_EQ(Refs(rows), (std::vector<std::string>{"2025/0003"}));
    EXPECT_EQ(caption10, "Trust Bal");
    // In this mode the second column shows the ledger's last date, 2 May, in place of a settlement
    // date, and the tenth shows the balance.
    EXPECT_EQ(rows[0][1], "02/05/2025");
    EXPECT_EQ(rows[0][9], ">12.50");
    EXPECT_EQ(Refs(Run(kSettled, 2)), (std::vector<std::string>{"2025/0001"}));
    EXPECT_NE(title.Find("for Property only Mode:    Settled, (Proposed Waiting to Archive (Date Settled)"), -1);
    // Without an open date only "Fallen Through" lists it.
    EXPECT_EQ(Refs(Run(kAllFiles, 0)), (std::vector<std::string>{"2025/0001", "2025/0002", "2025/0003"}));
    rows = Run(kFallenThrough, 0);
    EXPECT_EQ(Refs(rows), (std::vector<std::string>{"2025/0004"}));
    EXPECT_EQ(rows[0][10], "9");
}

TEST_F(FileStatusReport, FeesFollowTheActingLetterAndFallenFilesCountTheirReasons) {
    // The firm acts for both sides, so both fees count: 100.10 + 200.20 = 300.30.
    ASSERT_TRUE(o.File("2025/0001", {{"OPENDATE", "20250501"}, {"P_SETTCOMP", "TEST"}, {"V_SETTCOMP", "TEST"},
                                     {"R:PSETTFEE", "100.10"}, {"R:VSETTFEE", "200.20"}, {"C:DATECANC", "20250502"},
                                     {"FILELOC", "shelf a"}}));
    // Another firm acts for the buyer, so the fee of 50 is not the office's and shows as 0.00.
    ASSERT_TRUE(o.File("2025/0002", {{"OPENDATE", "20250501"}, {"P_SETTCOMP", "OTHR"}, {"R:PSETTFEE", "50"},
                                     {"C:DATECANC", "20250503"}, {"C:REASCANC", "4"}}));
    ASSERT_TRUE(o.File("2025/0003", {{"OPENDATE", "20250501"}, {"V_SETTCOMP", "TEST"}, {"R:VSETTFEE", "7"},
                                     {"C:DATECANC", "20250504"}, {"C:REASCANC", "9"}}));
    Cells rows = Run(kAllFiles, 0);
    EXPECT_EQ(Column(rows, 3), (std::vector<std::string>{"B", "N", "V", "", ""}));
    // The total is 300.30 + 0 + 7 = 307.30, below the blank row.
    EXPECT_EQ(Column(rows, 10), (std::vector<std::string>{">300.30", ">0.00", ">7.00", "", ">307.30"}));
    // The eleventh column holds the file's location in capitals here; for fallen files it gives
    // the reason instead.
    EXPECT_EQ(rows[0][10], "SHELF A");
    EXPECT_EQ(rows[4][6], "Total records: 3");

    rows = Run(kFallenThrough, 0);
    // A missing reason reads "Not Specified" and 4 has a text, while 9 has none and is shown as
    // the bare code. The five blank entries are the empty row, the totals and three rows of
    // counts.
    EXPECT_EQ(Column(rows, 11), (std::vector<std::string>{"Not Specified", "Mutual Agreement", "9", "", "", "",
                                                          "", ""}));
    // The counts stand three to a row in columns 7 to 9, and a reason without files is still
    // printed with 0.
    EXPECT_EQ(rows[5][6], "Not Specified 1");
    EXPECT_EQ(rows[5][7], "Finance Not Approved 0");
    EXPECT_EQ(rows[5][8], "Subject Sale Fallen Through 0");
    EXPECT_EQ(rows[6][7], "Mutual Agreement 1");
    EXPECT_EQ(rows[7][6], "File Entered Twice In Error 0");
    EXPECT_EQ(rows[7][7], "Contract Terminated 0");
    EXPECT_EQ(rows[7][8], "");
}

TEST_F(FileStatusReport, SortOnDatePutsDatelessFilesFirstAndTheVariantShowsTheReferrers) {
    ASSERT_TRUE(o.File("2025/0001", {{"OPENDATE", "20250501"}, {"C:DATESETT", "20250520"}, {"REFEREDBY", "AR001"},
                                     {"REFEREDBY2", "BH002"}, {"FROMNAME", "RAY"}}));
    ASSERT_TRUE(o.File("2025/0002", {{"OPENDATE", "20250501"}}));
    ASSERT_TRUE(o.File("2025/0003", {{"OPENDATE", "20250501"}, {"C:DATESETT", "20250510"}}));
    values.sortOnDate = true;
    Cells rows = Run(kAllFiles, 0);
    // The dateless file leads, then 10 May, then 20 May, so reference order cannot explain the
    // result.
    EXPECT_EQ(Refs(rows), (std::vector<std::string>{"2025/0002", "2025/0003", "2025/0001"}));
    EXPECT_NE(title.Find(" Sorted On Date "), -1);
    EXPECT_EQ(caption5, "Rep's Name");
    EXPECT_EQ(rows[2][4], "Ray");
    values.sortOnDate = false;
    // The braces set the first option, which replaces the representative's column with the two
    // referrers.
    rows = Run(kAllFiles, 0, RunOutcome::Listed, {true});
    EXPECT_EQ(caption5, "ReferBy 1 - ReferBy 2");
    EXPECT_EQ(Column(rows, 5)[0], "AR001 - BH002");
    // Without referrers the separator is left standing, which keeps the cell from being empty.
    EXPECT_EQ(Column(rows, 5)[1], " -");
}

TEST_F(FileStatusReport, ArchivedFilesNeedTheBoxAndReadTheirOwnLedgers) {
    // A current file marked inactive. Despite its balance of 5 it is missing from the run without
    // the archive box and present in the run with it.
    ASSERT_TRUE(o.File("2025/0002", {{"OPENDATE", "20250401"}, {"C:DATEASET", "20250501"}, {"L:CLOSINGBAL", "5"},
                                     {"INACTIVE", "T"}}));
    ASSERT_TRUE(o.File("2024/0001", {{"OPENDATE", "20240401"}, {"C:DATEASET", "20240501"}, {"INACTIVE", "T"},
                                     {"L:CLOSINGBAL", "7.25"}, {"L:LASTDATE", "20240601"}, {"R:PSETTFEE", "1"}},
                       true));
    // Its live ledger does not stand for the archived one.
    ASSERT_NE(o.Add(kLedgersTable, {{"REFNUM", "2024/0003"}, {"CLOSINGBAL", "9"}}), 0);
    ASSERT_TRUE(o.File("2024/0003", {{"OPENDATE", "20240401"}, {"C:DATEASET", "20240501"}}, true));
    Run(kSettled, 1, RunOutcome::Nothing);
    values.archived = true;
    const Cells rows = Run(kSettled, 1);
    // Both sources are merged in reference order, the archived file of 2024 first.
    EXPECT_EQ(Refs(rows), (std::vector<std::string>{"2024/0001", "2025/0002"}));
    EXPECT_EQ(rows[0][1], "01/06/2024");
    EXPECT_EQ(rows[0][9], ">7.25");
    // Row 3 follows two files and the blank row; 7.25 + 5 = 12.25.
    EXPECT_EQ(rows[3][9], ">12.25");
}

// The archive tables are opened only when archived files are asked for, so an office without
// them still gets its report of the current files.
TEST_F(FileStatusReport, WithoutTheArchiveTablesOnlyAScanOfTheArchiveStops) {
    ASSERT_TRUE(o.File("2025/0002", {{"OPENDATE", "20250401"}, {"C:DATEASET", "20250501"}, {"L:CLOSINGBAL", "5"}}));
    ASSERT_TRUE(o.RemoveArchiveTables());
    EXPECT_EQ(Refs(Run(kSettled, 1)), std::vector<std::string>{"2025/0002"});
    values.archived = true;
    // A table that cannot be opened must end as Stopped, which differs from Nothing, the outcome
    // of a run that finds no files.
    Run(kSettled, 1, RunOutcome::Stopped);
}

TEST_F(FileStatusReport, ThePageOpensWithoutAStartAndSettledEndsToday) {
    InstallWindowRoutes();
    {
        mfc::testing::UiDriver ui;
        CPropertiesReports sheet(*o.doc);
        ui.OnDialog<CPropertiesReports>([&](Dialog& d, CPropertiesReports& s) {
            s.SetActivePage(&s.m_fileStatus);
            Dialog page(s.GetActivePage(), ui);
            EXPECT_EQ(page.Text(kIdcStartDate), "");
            EXPECT_EQ(page.Text(kIdcEndDate), "31/05/2025");
            EXPECT_EQ(page.Text(kIdcSubMode2), "Funds Held in Trust");
            EXPECT_FALSE(page.Visible(kIdcSubMode3));
            // Changing the status renames the sub-mode buttons and shows as many as that status
            // has, here a fourth one.
            page.Click(kIdcStatusUnsettled);
            EXPECT_EQ(page.Text(kIdcSubMode4), "Waiting for Settlement");
            EXPECT_TRUE(page.Visible(kIdcSubMode4));
            // The second sub-mode is picked before the status changes, to show that the choice
            // survives the change. Under "Settled" the start box goes away and the end becomes the
            // present day.
            page.Click(kIdcSubMode2).Click(kIdcStatusSettled);
            EXPECT_FALSE(page.Visible(kIdcStartDate));
            EXPECT_EQ(page.Text(kIdcEndDate), "14/05/2025");
            EXPECT_FALSE(page.Visible(kIdcSubMode4));
            EXPECT_TRUE(page.Checked(kIdcSubMode2));
            // An empty end date is refused before a report is made, with the same message as an
            // end before the start.
            page.SetText(kIdcEndDate, "");
            ui.ExpectMessageBox(kEndBeforeStart);
            page.Click(kIdcPrint);
            // Clearing returns to the status of all files, which brings the start box back.
            page.Click(kIdcClear);
            EXPECT_TRUE(page.Checked(kIdcStatusAll));
            EXPECT_TRUE(page.Visible(kIdcStartDate));
            // This test has made no files, so a print with valid dates ends in the
            // nothing-to-print message.
            ui.ExpectMessageBox(kNothingToPrint);
            page.Click(kIdcPrint);
            d.Cancel();
        });
        sheet.DoModal();
    }
    RemoveWindowRoutes();
}

}  // namespace
