// The starting tables every subsystem gives a new office: each names a catalog table, and no
// field twice in a table, also where two subsystems give fields of the same table.
#include "core/office_settings.h"
#include "core/starting_tables.h"
#include "core/table_catalog.h"

#include <gtest/gtest.h>

#include <cctype>
#include <set>
#include <string>
#include <strings.h>

namespace {

TEST(StartingTables, NameCatalogTablesAndEachFieldOnce) {
    ASSERT_FALSE(AllStartingTables().empty());
    for (const auto& [table, fields] : AllStartingTables()) {
        EXPECT_TRUE(IsCatalogTable(table)) << table;
        EXPECT_FALSE(fields.empty()) << table;
        std::set<std::string> names;
        for (const StartingField& f : fields) {
            std::string upper(f.name);
            for (char& c : upper) c = char(toupper(static_cast<unsigned char>(c)));
            EXPECT_TRUE(names.insert(upper).second) << table << " " << f.name;
            EXPECT_NE(std::string("CDLMNF").find(f.type), std::string::npos) << table << " " << f.name;
            EXPECT_GT(f.width, 0u) << table << " " << f.name;
        }
    }
    ASSERT_NE(StartingFieldsOf(kUsersTable), nullptr);
    EXPECT_STREQ(StartingFieldsOf(kUsersTable)->front().name, "USERNAME");
    EXPECT_EQ(StartingFieldsOf(kSetupTable), nullptr);
}

// Each starting record names fields its table has; every scale keeps its header in the first
// six fields and its bands in pairs after them, the concession's date last.
TEST(StartingTables, RecordsFitTheirTables) {
    ASSERT_FALSE(AllStartingRecords().empty());
    auto fit = [](int table, const std::vector<StartingValue>& values) {
        const std::vector<StartingField>* fields = StartingFieldsOf(table);
        ASSERT_NE(fields, nullptr) << table;
        for (const StartingValue& v : values) {
            bool found = false;
            for (const StartingField& f : *fields) found = found || strcasecmp(f.name, v.field) == 0;
            EXPECT_TRUE(found) << table << " " << v.field;
        }
    };
    for (const auto& [table, values] : AllStartingRecords()) fit(table, values);
    for (const auto& [table, records] : TrustStartingRecordLists())
        for (const std::vector<StartingValue>& values : records) fit(table, values);
    const std::vector<StartingField>& concession = *StartingFieldsOf(118);
    ASSERT_EQ(concession.size(), 6u + 18u + 1u);
    EXPECT_STREQ(concession[6].name, "RATE_0101");
    EXPECT_STREQ(concession[23].name, "RATE_0902");
    EXPECT_STREQ(concession.back().name, "STARTDATE");
    EXPECT_EQ(StartingFieldsOf(98)->size(), 6u + 18u);
    EXPECT_EQ(StartingFieldsOf(26)->size(), 76u);
    EXPECT_EQ(StartingFieldsOf(10)->size(), size_t(kOfficeSettingsFieldCount));
}

}  // namespace
