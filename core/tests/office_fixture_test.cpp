// The prepared office of the test fixture: built once a process, then copied, so that each
// office is its own folder holding what the build made and nothing another office wrote.
#include "core/table_catalog.h"
#include "core/tests/support/prepared_office.h"
#include "platform/xbase/xbase.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

namespace {

long Records(coretest::OfficeFixture& office, const CString& path) {
    DATA4* t = d4open(office.Builder(), path);
    if (!t) return -1;
    long n = d4recCount(t);
    d4close(t);
    return n;
}

TEST(PreparedOffice, IsBuiltOnceThenCopiedIntoEachOfficesOwnFolder) {
    static int round = 0;  // a key of its own on each repeat of the test
    const std::string key = "fixture-test-" + std::to_string(++round);
    int builds = 0;
    auto users = [](coretest::OfficeFixture& o) { return o.dataDir + "\\" + TableCatalog[kUsersTable]; };
    auto build = [&](coretest::OfficeFixture& o) {
        return [&] {
            ++builds;
            return o.MakeCatalogTable(kUsersTable, {{"USERNAME", 'C', 10}}) &&
                   o.AppendRow(users(o), {{"USERNAME", "BUILT"}});
        };
    };
    bool copied = true;
    auto first = std::make_unique<coretest::OfficeFixture>();
    ASSERT_TRUE(coretest::PrepareOffice(*first, key, build(*first), &copied));
    EXPECT_FALSE(copied);
    ASSERT_TRUE(first->AppendRow(users(*first), {{"USERNAME", "FIRST"}}));
    EXPECT_EQ(Records(*first, users(*first)), 2);
    first.reset();  // its folder goes; the kept copy stays

    coretest::OfficeFixture second;
    ASSERT_TRUE(coretest::PrepareOffice(second, key, build(second), &copied));
    EXPECT_TRUE(copied);
    EXPECT_EQ(builds, 1);
    EXPECT_TRUE(std::filesystem::exists(second.Native(users(second))));
    EXPECT_EQ(Records(second, users(second)), 1) << "the copy is what the build made, not what an office wrote";
    ASSERT_TRUE(second.AppendRow(users(second), {{"USERNAME", "SECOND"}}));

    const std::string secondRoot = second.home.root();
}

TEST(PreparedOffice, CopiesDoNotShareWhatTheyWrite) {
    static int round = 0;
    const std::string key = "fixture-test-shared-" + std::to_string(++round);
    auto users = [](coretest::OfficeFixture& o) { return o.dataDir + "\\" + TableCatalog[kUsersTable]; };
    std::string firstRoot;
    {
        coretest::OfficeFixture first;
        ASSERT_TRUE(coretest::PrepareOffice(first, key, [&] {
            return first.MakeCatalogTable(kUsersTable, {{"USERNAME", 'C', 10}});
        }));
        ASSERT_TRUE(first.AppendRow(users(first), {{"USERNAME", "FIRST"}}));
        firstRoot = first.home.root();
    }
    // One office at a time: drive T: is the process's, and each fixture maps it to its own.
    coretest::OfficeFixture second;
    bool copied = false;
    ASSERT_TRUE(coretest::PrepareOffice(second, key, [] { return false; }, &copied));
    EXPECT_TRUE(copied);
    EXPECT_NE(second.home.root(), firstRoot);
    EXPECT_EQ(Records(second, users(second)), 0);
}

TEST(PreparedOffice, FailedBuildIsNotKept) {
    static int round = 0;
    const std::string key = "fixture-test-failing-" + std::to_string(++round);
    int builds = 0;
    coretest::OfficeFixture first;
    EXPECT_FALSE(coretest::PrepareOffice(first, key, [&] { return ++builds, false; }));
    coretest::OfficeFixture second;
    EXPECT_TRUE(coretest::PrepareOffice(second, key, [&] { return ++builds, true; }));
    EXPECT_EQ(builds, 2);
}

}  // namespace
