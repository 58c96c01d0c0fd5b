// The managers report over May 2025 on 14/05/2025: each file in exactly one status column by
// its cancelled, booked and proposed dates, new files besides, one line per conveyancer code in
// code order with its full name or "*** Unknown ***", and the dash and totals rows.
#include "reports/managers_report.h"
#include "reports/tests/reports_office.h"

#include "controls/grid_report/tests/grid_report_test_support.h"

#include <gtest/gtest.h>

namespace {

using namespace reports;
using reportstest::Cells;
using reportstest::ReadCells;

class ManagersReport : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(o.ready); }
    Cells Run(RunOutcome expected = RunOutcome::Listed) {
        gridtest::ModelReport report;
        EXPECT_EQ(FillManagersReport(*o.doc, CTime(2025, 5, 1, 0, 0, 0).GetTime(), CTime(2025, 5, 31, 0, 0, 0).GetTime(),
                                     report),
                  expected);
        title = report.Title;
        return ReadCells(report);
    }
    reportstest::ReportsOffice o;
    CString title;
};

TEST_F(ManagersReport, CountsEachFileInOneColumnPerConveyancer) {
    ASSERT_TRUE(o.AddUser("SMITH", "Sam Smith", ""));
    Run(RunOutcome::Nothing);
    ASSERT_TRUE(o.File("2025/0001", {{"CONVEY", "MARY"}, {"C:DATEASET", "20250513"}}));
    ASSERT_TRUE(o.File("2025/0002", {{"CONVEY", "MARY"}, {"C:DATEASET", "20250520"}}));
    ASSERT_TRUE(o.File("2025/0003", {{"CONVEY", "MARY"}, {"C:DATEASET", "20250602"}}));
    ASSERT_TRUE(o.File("2025/0004", {{"CONVEY", "MARY"}, {"C:DATESETT", "20250420"}, {"C:SUBFINANCE", "T"}}));
    ASSERT_TRUE(o.File("2025/0005", {{"CONVEY", "MARY"}, {"C:DATESETT", "20250420"}}));
    ASSERT_TRUE(o.File("2025/0006", {{"CONVEY", "SMITH"}, {"C:DATECANC", "20250510"}, {"C:DATEASET", "20250512"}}));
    ASSERT_TRUE(o.File("2025/0007", {{"CONVEY", "SMITH2"}, {"OPENDATE", "20250505"}, {"C:DATESETT", "20250525"},
                                     {"C:SUBSPEC7", "T"}}));
    ASSERT_TRUE(o.File("2025/0008", {{"CONVEY", "NOBODY"}, {"C:DATESETT", "20250701"}}));
    ASSERT_TRUE(o.File("2025/0009", {{"CONVEY", "NOBODY"}, {"C:DATECANC", "20250430"}}));
    ASSERT_NE(o.Add(kCondsTable, {{"REFNUM", "2025/0010"}, {"DATEASET", "20250510"}}), 0);

    const Cells rows = Run();
    EXPECT_EQ(title, "Managers Report from 01/05/2025 to 31/05/2025 as of 14/05/2025");
    ASSERT_EQ(rows.size(), 4u + 3u);
    // Code, name, settled, booked, C this, U this, C fut, U fut, C prev, U prev, fallen, new.
    EXPECT_EQ(rows[0], (std::vector<std::string>{"MARY", "Mary Jones", ">1", ">1", ">0", ">0", ">0", ">0", ">1", ">1",
                                                 ">0", ">0"}));
    EXPECT_EQ(rows[1], (std::vector<std::string>{"NOBODY", "*** Unknown ***", ">0", ">0", ">0", ">0", ">0", ">1",
                                                 ">0", ">0", ">0", ">0"}));
    EXPECT_EQ(rows[2], (std::vector<std::string>{"SMITH", "Sam Smith", ">0", ">0", ">0", ">0", ">0", ">0", ">0", ">0",
                                                 ">1", ">0"}));
    EXPECT_EQ(rows[3], (std::vector<std::string>{"SMITH2", "*** Unknown ***", ">0", ">0", ">1", ">0", ">0", ">0",
                                                 ">0", ">0", ">0", ">1"}));
    EXPECT_EQ(rows[4], std::vector<std::string>(12, ""));
    EXPECT_EQ(rows[5][2], ">----------");
    EXPECT_EQ(rows[5][11], ">----------");
    EXPECT_EQ(rows[6], (std::vector<std::string>{"", "", ">1", ">1", ">1", ">0", ">0", ">1", ">1", ">1", ">1", ">1"}));
}

}  // namespace
