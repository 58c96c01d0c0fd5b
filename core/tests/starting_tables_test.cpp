// The starting tables every subsystem gives a new office: each names a catalog table, and no
// field twice in a table, also where two subsystems give fields of the same table.
#include "core/starting_tables.h"
#include "core/table_catalog.h"

#include <gtest/gtest.h>

#include <cctype>
#include <set>
#include <string>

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

}  // namespace
