// The side panes' model: the status text's ampersands, and the recent-files items built
// from a property table fixture (a deleted record, an empty entry, a number that is only
// the beginning of another, positions kept for the double-click).
#include "shell/side_pane_model.h"

#include "core/table_access.h"
#include "core/table_catalog.h"
#include "core/tests/support/office_fixture.h"
#include "platform/xbase/xbase.h"

#include <gtest/gtest.h>

namespace shell {
namespace {

constexpr int kPropsRefIndex = 11;

TEST(SidePanes, StatusTextDoublesAnAmpersandBetweenBlanks) {
    EXPECT_EQ(StatusTextForLabel("Smith & Jones\r\nA&B"), "Smith && Jones\r\nA&B");
    EXPECT_EQ(StatusTextForLabel("No File Selected\r\n"), "No File Selected\r\n");
}

TEST(SidePanes, RecentFilesFromThePropertyTable) {
    coretest::OfficeFixture office;
    auto doc = office.NewSession();
    const CString props = office.dataDir + "\\" + TableCatalog[kPropsTable];
    ASSERT_TRUE(office.MakeTable(props, {{"REFNUM", 'C', 9}, {"PROPADD", 'C', 60}, {"VENDOR", 'C', 60},
                                         {"PURCHASER", 'C', 60}, {"CONVEY", 'C', 20}}));
    struct Row {
        const char* ref;
        const char* address;
    };
    for (const Row& r : {Row{"100", "1 Hay St Perth"}, Row{"1001", "2 Hay St Perth"}, Row{"300", "3 Hay St"},
                         Row{"  400", "4 Hay St"}}) {
        ASSERT_TRUE(office.AppendRow(props, {{"REFNUM", r.ref}, {"PROPADD", r.address}, {"VENDOR", "SMITH"},
                                             {"PURCHASER", "JONES & CO"}, {"CONVEY", "MARY"}}));
    }
    {
        DATA4* build = d4open(office.Builder(), props);
        ASSERT_NE(build, nullptr);
        const IndexCatalogEntry& row = IndexCatalog[kPropsRefIndex];
        TAG4INFO tags[] = {{row.tagName, row.keyExpression, nullptr, 0, 0}, {nullptr, nullptr, nullptr, 0, 0}};
        ASSERT_NE(i4create(build, office.dataDir + row.indexFile, tags), nullptr);
        d4close(build);
    }
    DATA4* t = nullptr;
    INDEX4* index = nullptr;
    ASSERT_EQ(OpenTable(*doc, &t, kPropsTable, 0), 1);
    ASSERT_EQ(OpenIndex(*doc, t, &index, kPropsRefIndex), 1);

    // 200 was deleted from the table; "10" is only the beginning of "100" and "1001"; the
    // title shows a number without its leading blanks.
    CString recent[10] = {"  400", "200", "", "1001", "10", "100"};
    std::vector<RecentFileItem> items =
        BuildRecentFileItems(recent, 10, [&](const CString& ref, RecentFileRecord& r) {
            return LookupRecentFile(t, ref, r);
        });
    d4close(t);

    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0].position, 0);
    EXPECT_EQ(items[0].title, "400 (SMITH-JONES & CO)");
    EXPECT_EQ(items[0].address, "4 Hay St");
    EXPECT_EQ(items[0].conveyancer, "Convey - MARY");
    EXPECT_EQ(items[1].position, 3);
    EXPECT_EQ(items[1].address, "2 Hay St Perth");
    EXPECT_EQ(items[2].position, 5);
    EXPECT_EQ(items[2].address, "1 Hay St Perth");
}

}  // namespace
}  // namespace shell
