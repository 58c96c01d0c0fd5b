// The delayed settlement report's run: overdue files only (proposed before today, neither
// booked nor cancelled), oldest first and one date in reference order, the title as at the
// run, long names cut to the extract's 50 characters, the selections, and its PDF as
// pdftotext reads it.
#include "reports/delay_settlement_report.h"
#include "reports/tests/reports_office.h"

#include "controls/grid_report/print_grid_report.h"
#include "controls/grid_report/tests/grid_report_test_support.h"
#include "platform/mfc/testing/ui_driver.h"

#include <gtest/gtest.h>

namespace {

using namespace reports;
using reportstest::Cells;
using reportstest::Column;
using reportstest::ReadCells;

// Checks which files the delayed settlement report takes, their order and their printed form. The
// fixture makes files around the office's present day, 14 May 2025, some overdue and some that
// miss one condition. Run fills a model report from the selection in values, keeps its title and
// returns the cells, while the last test prints a real report and reads the PDF back.
class DelayedSettlements : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(o.ready);
        const CString longName(std::string(60, 'a').c_str());
        // Made before 2025/0001 with the same date, so the expected order cannot come from the
        // order of entry.
        ASSERT_TRUE(o.File("2025/0003", {{"C:DATESETT", "20250512"}, {"CONVEY", "JONES2"}, {"VENDOR", longName},
                                         {"FROMCOMP", "ACME"}, {"FROMNAME", "RAY AGENT"}, {"PURCHASER", "BOB"},
                                         {"PROPADD", "1 Hay St"}, {"DEVELOPNAM", "PALM RIDGE"}}));
        ASSERT_TRUE(o.File("2025/0001", {{"C:DATESETT", "20250512"}, {"CONVEY", "MARY"}}));
        ASSERT_TRUE(o.File("2025/0002", {{"C:DATESETT", "20250513"}, {"CONVEY", "MARY"}}));
        // Proposed for the present day itself, which is not yet overdue.
        ASSERT_TRUE(o.File("2025/0004", {{"C:DATESETT", "20250514"}}));
        // This file and the next are long past their proposed date, but one is booked and the
        // other cancelled, so both drop out.
        ASSERT_TRUE(o.File("2025/0005", {{"C:DATESETT", "20240101"}, {"C:DATEASET", "20240102"}}));
        ASSERT_TRUE(o.File("2025/0006", {{"C:DATESETT", "20240101"}, {"C:DATECANC", "20240102"}}));
        ASSERT_TRUE(o.File("2025/0007", {}));
        ASSERT_TRUE(o.File("2025/0008", {{"C:DATESETT", "20250401"}}));
        // A condition record added by itself, without a property record. Its date of January would
        // put it at the head of the list, yet it is not expected there.
        ASSERT_NE(o.Add(kCondsTable, {{"REFNUM", "2025/0009"}, {"DATESETT", "20250101"}}), 0);
    }
    Cells Run(RunOutcome expected = RunOutcome::Listed) {
        gridtest::ModelReport report;
        EXPECT_EQ(FillDelaySettlementReport(*o.doc, values, report), expected);
        title = report.Title;
        return ReadCells(report);
    }
    reportstest::ReportsOffice o;
    FrameValues values;
    CString title;
};

TEST_F(DelayedSettlements, ListsTheOverdueFilesOldestFirst) {
    const Cells rows = Run();
    EXPECT_EQ(title, "Delayed Settlement Report as at 14/05/2025 10:30");
    EXPECT_EQ(Column(rows, 1), (std::vector<std::string>{"2025/0008", "2025/0001", "2025/0003", "2025/0002", ""}));
    // The name becomes mixed case as well as shorter: one capital and 49 small letters make the 50
    // characters.
    EXPECT_EQ(rows[2], (std::vector<std::string>{"2025/0003", "12/05/2025", "ACME", "Ray Agent", "Jones2",
                                                 "A" + std::string(49, 'a'), "Bob", "1 Hay St"}));
    EXPECT_EQ(rows[4], (std::vector<std::string>{"", "", "", "Total records:", "4", "", "", ""}));
}

TEST_F(DelayedSettlements, SelectionsNarrowTheListAndNoOverdueFilePrintsNothing) {
    ASSERT_TRUE(o.Company("ACME", "Acme Agents"));
    // The three selections apply together, and loosely: the company in small letters, JONES for
    // the file's JONES2, and "ridge" as a part of "PALM RIDGE". The title shows the company's name
    // and its code in capitals.
    values.company = "acme";
    values.conveyancer = "JONES";
    values.development = "ridge";
    EXPECT_EQ(Column(Run(), 1), (std::vector<std::string>{"2025/0003", ""}));
    EXPECT_EQ(title, "Delayed Settlement Report as at 14/05/2025 10:30 for Acme Agents (ACME) for "
                     "Conveyancer/Team: JONES for Development: ridge");
    values.development = "harbour";
    Run(RunOutcome::Nothing);
}

TEST_F(DelayedSettlements, ItsPdfReadsTheTitleAndItsPage) {
    mfc::testing::UiDriver ui;  // the program's application object, as the PDF layer finds it
    gridtest::ServiceRecorder services;
    CPrintGridReport report;
    ASSERT_EQ(FillDelaySettlementReport(*o.doc, values, report), RunOutcome::Listed);
    // The first placeholder takes the scratch folder and the second the time of the run, which
    // gives the name read below.
    FileReport(*o.doc, report, false, "%s\\FileDelaySettlementsReport_%s.pdf", services.viewer());
    const std::string text =
        pdftest::pdfText(o.office.Native("T:\\scratch\\FileDelaySettlementsReport_20250514103000.pdf"));
    EXPECT_NE(text.find("Delayed Settlement Report as at 14/05/2025 10:30"), std::string::npos) << text;
    EXPECT_NE(text.find("Page 1 of 1"), std::string::npos) << text;
    EXPECT_NE(text.find("2025/0008"), std::string::npos);
}

}  // namespace
