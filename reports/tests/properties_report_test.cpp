// The properties report's run: every props record in reference, seller or buyer order, the
// names proper-cased and addresses as stored, the totals row, the user's own sort index,
// and an empty table.
#include "reports/properties_report.h"
#include "reports/tests/reports_office.h"

#include "controls/grid_report/tests/grid_report_test_support.h"
#include "platform/win/files.h"
#include "platform/win/paths.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using namespace reports;
using reportstest::Cells;
using reportstest::Column;
using reportstest::ReadCells;

// Runs the properties report in each of its three orders on one set of files and checks the cells,
// the totals row and the sort index left on disk. Run makes a fresh report for each call and
// checks the fixed title every time, even when there is nothing to list.
class PropertiesReport : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(o.ready); }
    Cells Run(int order, RunOutcome expected = RunOutcome::Listed) {
        gridtest::ModelReport report;
        EXPECT_EQ(FillPropertiesReport(*o.doc, order, report), expected);
        EXPECT_EQ(report.Title, "Property Report");
        return ReadCells(report);
    }
    reportstest::ReportsOffice o;
};

TEST_F(PropertiesReport, ListsEveryFileInTheChosenOrderWithItsCount) {
    Run(kReferenceOrder, RunOutcome::Nothing);
    // Stored out of reference order, and with names that sort differently by seller and by buyer,
    // so an order that is ignored shows up in each of the three runs.
    ASSERT_TRUE(o.File("2025/0002", {{"CONVEY", "MARY"}, {"VENDOR", "ZED o'brien"}, {"PURCHASER", "ADAMS, JOHN"},
                                     {"PROPADD", "1 HAY STREET, PERTH"}}));
    ASSERT_TRUE(o.File("2025/0001", {{"CONVEY", "JOHN"}, {"VENDOR", "BLOGGS"}, {"PURCHASER", "CARTER"}}));
    ASSERT_TRUE(o.File("2025/0003", {{"VENDOR", "ABLE"}, {"PURCHASER", "BAKER"}, {"INACTIVE", "T"}}));

    Cells rows = Run(kReferenceOrder);
    EXPECT_EQ(Column(rows, 1), (std::vector<std::string>{"2025/0001", "2025/0002", "2025/0003", "", ""}));
    EXPECT_EQ(rows[1], (std::vector<std::string>{"2025/0002", "Mary", "Zed O'Brien", "Adams, John",
                                                 "1 HAY STREET, PERTH"}));
    EXPECT_EQ(rows[3], (std::vector<std::string>{"", "", "", "", ""}));
    EXPECT_EQ(rows[4], (std::vector<std::string>{"", "", "Total records:", "3", ""}));

    // By seller the order is ABLE, BLOGGS, ZED; by buyer below it is ADAMS, BAKER, CARTER.
    EXPECT_EQ(Column(Run(kSellerOrder), 1), (std::vector<std::string>{"2025/0003", "2025/0001", "2025/0002", "", ""}));
    EXPECT_EQ(Column(Run(kBuyerOrder), 1), (std::vector<std::string>{"2025/0002", "2025/0003", "2025/0001", "", ""}));
    EXPECT_EQ(PropertiesSortIndexFile(*o.doc), "\\vededove\\x_MARY.mdx");
    // The index carries the user's name and stays after the runs; the shared name x.mdx must not
    // appear.
    EXPECT_TRUE(std::filesystem::exists(o.office.Native("T:\\data\\vededove\\x_MARY.mdx")));
    EXPECT_FALSE(std::filesystem::exists(o.office.Native("T:\\data\\vededove\\x.mdx")));
    EXPECT_TRUE(o.boxes.Texts().empty());
}

}  // namespace
