// The version-79 schema on a temporary office: an empty folder built from nothing, a second
// run that changes nothing, existing tables widened in place with their values and extra
// fields kept, and failures that stop the upgrade instead of creating over a table.
#include "core/progress.h"
#include "core/schema.h"
#include "core/table_catalog.h"
#include "core/tests/support/office_fixture.h"
#include "platform/xbase/xbase.h"
#include "platform/win/testing/build_tree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

namespace {

// One field in a form that both sides can be turned into: ListDefs builds it from the schema and
// StoredDefs from a table. The defaulted comparison lets whole lists be compared, so field order
// counts as well.
struct Def {
    std::string name;
    int type;
    unsigned len, dec;
    bool operator==(const Def&) const = default;
};

// Lets a failed comparison print readable fields. The type is held as an int, so without the cast
// a character field would print as 67 instead of C.
std::ostream& operator<<(std::ostream& os, const Def& d) {
    return os << d.name << " " << char(d.type) << d.len << "." << d.dec;
}

// Gives the fields a table should have after its step has run. Names are raised to capitals
// because that is how they come back from a stored table.
std::vector<Def> ListDefs(const SchemaStep& step) {
    std::vector<Def> out;
    for (int i = 0; i < step.fieldCount; ++i) {
        std::string name = step.fields[i].name;
        // The cast to unsigned char keeps toupper defined for characters with a negative char
        // value.
        for (char& c : name) c = char(std::toupper(static_cast<unsigned char>(c)));
        out.push_back({name, step.fields[i].type, unsigned(step.fields[i].width), unsigned(step.fields[i].decimals)});
    }
    return out;
}

// Reads in binary so that two snapshots can be compared byte for byte. A file that cannot be
// opened gives an empty string, just like an empty file.
std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class Schema : public ::testing::Test {
protected:
    void SetUp() override { doc = office.NewSession(); }

    CString TablePath(int number) { return office.dataDir + "\\" + TableCatalog[number]; }

    // Reads the fields in stored order through the fixture's own engine, not the session's. A
    // table that does not open gives an empty list, which then fails the comparison with the
    // schema.
    std::vector<Def> StoredDefs(int number) {
        std::vector<Def> out;
        DATA4* d = d4open(office.Builder(), TablePath(number));
        if (!d) {
            // The failed open leaves its code in the engine; clearing it lets later calls through
            // the same engine work.
            error4set(office.Builder(), 0);
            return out;
        }
        // CodeBase numbers fields from 1, so the last one is d4numFields itself.
        for (short j = 1; j <= d4numFields(d); ++j) {
            FIELD4* f = d4fieldJ(d, j);
            out.push_back({f4name(f), f4type(f), f4len(f), unsigned(f4decimals(f))});
        }
        // The table must not stay open here, since a table held open elsewhere cannot be rebuilt
        // by a later step.
        d4close(d);
        return out;
    }

    // Three lists hold character fields wider than 254 (props, quotes, setup).
    int Ensure(int step) {
        // Steps count from 1 and the array from 0. The result is 1 when the table was built or
        // changed, 0 when nothing was needed and -1 on failure.
        const SchemaStep& s = DatabaseSchema[step - 1];
        // Works on a copy because EnsureTableFields sets matched in the list it is given, and the
        // shared schema must keep its zeros. The extra element copies the closing entry, whose
        // type 0 ends the list.
        std::vector<SchemaField> list(s.fields, s.fields + s.fieldCount + 1);
        return EnsureTableFields(*doc, s.table, list.data(), s.shownName, s.folder, nullptr);
    }

    coretest::OfficeFixture office;
    coretest::MessageBoxRecorder boxes;
    // Declared last so that the session is destroyed before the message recorder and the temporary
    // office it works on.
    std::unique_ptr<CSettlementDoc> doc;
};

TEST_F(Schema, ListsHaveTheirSizesAndTwins) {
    std::map<int, int> sizes;
    for (const SchemaStep& s : DatabaseSchema) {
        // Counts up to the closing entry of type 0, so a wrong fieldCount or a misplaced end shows
        // up as a difference.
        int n = 0;
        while (s.fields[n].type != 0) ++n;
        EXPECT_EQ(n, s.fieldCount) << s.shownName;
        EXPECT_TRUE(IsCatalogTable(s.table));
        for (int i = 0; i < n; ++i) {
            EXPECT_EQ(s.fields[i].matched, 0);
            // Ten characters is the longest field name a dBASE table header can hold.
            EXPECT_LE(std::strlen(s.fields[i].name), 10u) << s.fields[i].name;
        }
        // emplace reports false when the table number is already there, which catches two steps
        // for one table.
        EXPECT_TRUE(sizes.emplace(s.table, n).second) << "one step per table";
    }
    EXPECT_EQ(sizes[34], 493);
    // This compares addresses, not contents: steps 3 and 4 must point at the very same array, so
    // that a change to one table's fields reaches the other.
    EXPECT_EQ(DatabaseSchema[2].fields, DatabaseSchema[3].fields) << "rates and arates share their list";
    EXPECT_NE(DatabaseSchema[21].fields, DatabaseSchema[22].fields) << "ucheque and ureceipt differ";
}

// The whole upgrade on a folder without tables or sub-folders.
TEST_F(Schema, EmptyFolderGetsEveryTableAsListed) {
    for (const char* sub : {"vededove", "trustadb", "archive"})
        std::filesystem::remove_all(office.home.path(std::string("office/data/") + sub));
    SchemaUpgrade first = ApplyDatabaseSchema(*doc, nullptr);
    EXPECT_TRUE(first.Succeeded()) << "failed at step " << first.failedStep;
    // The count starts from 1: a run that changes nothing reports 1, as does one that stops at its
    // first step. So 45 stands for 44 changes.
    EXPECT_EQ(first.changeCount, 45);
    for (const SchemaStep& s : DatabaseSchema) EXPECT_EQ(StoredDefs(s.table), ListDefs(s)) << s.shownName;
    SchemaUpgrade second = ApplyDatabaseSchema(*doc, nullptr);
    EXPECT_TRUE(second.Succeeded());
    EXPECT_EQ(second.changeCount, 1);
    EXPECT_TRUE(boxes.boxes.empty());
}

// Step by step, character fields wider than 254 included; the oracle reads each table that
// was built.
TEST_F(Schema, EachStepBuildsItsTableAndASecondPassChangesNothing) {
    // The bytes of each table after its first pass, by table number, for comparison after the
    // second pass.
    std::map<int, std::string> bytes;
    for (int step = 1; step <= kSchemaSteps; ++step) {
        const SchemaStep& s = DatabaseSchema[step - 1];
        ASSERT_EQ(Ensure(step), 1) << s.shownName;
        EXPECT_EQ(StoredDefs(s.table), ListDefs(s)) << s.shownName;
        bytes[s.table] = ReadBytes(office.Native(TablePath(s.table)));
    }
    // As the map is keyed by table number, a size equal to the number of steps also proves that no
    // two steps wrote the same table.
    EXPECT_EQ(bytes.size(), size_t(kSchemaSteps));
    std::vector<Def> rates = StoredDefs(kRatesTable);
    ASSERT_EQ(rates.size(), 493u);
    EXPECT_EQ(StoredDefs(58), rates) << "arates holds the same fields";
    auto waexint = std::find_if(rates.begin(), rates.end(), [](const Def& d) { return d.name == "WAEXINT"; });
    ASSERT_NE(waexint, rates.end());
    EXPECT_EQ(*waexint, (Def{"WAEXINT", 'N', 10, 4}));
    EXPECT_EQ(StoredDefs(104)[0].name, "DOBDATE") << "a mixed-case list name is created in capitals";

    for (int step = 1; step <= kSchemaSteps; ++step) {
        const SchemaStep& s = DatabaseSchema[step - 1];
        if (!bytes.count(s.table)) continue;
        EXPECT_EQ(Ensure(step), 0) << s.shownName;
        // The result 0 alone would not reveal a table copied onto itself with equal fields;
        // comparing the bytes does.
        EXPECT_EQ(ReadBytes(office.Native(TablePath(s.table))), bytes[s.table]) << s.shownName << " was rewritten";
    }
    EXPECT_TRUE(boxes.boxes.empty());
#ifdef DBF_ORACLE
    // Built only where an independent reader program is configured. It catches the case where the
    // library writes and reads a table with the same mistake, which StoredDefs cannot see.
    for (const SchemaStep& s : DatabaseSchema) {
        if (!bytes.count(s.table)) continue;
        // A character field over 254 keeps its width's high byte in the decimals byte; a
        // reader held to the dBASE IV limit misreads such a table, so it checks the others.
        bool wideField = false;
        // A width of 300, for example, is stored as 44 in the length byte and 1 in the decimals
        // byte, since 1 * 256 + 44 = 300.
        for (int i = 0; i < s.fieldCount; ++i) wideField |= s.fields[i].type == 'C' && s.fields[i].width > 254;
        if (wideField) continue;
        // The quotes keep a path with blanks together, and the redirection puts the reader's error
        // text into the same pipe.
        std::string cmd =
            win::testing::BuildPath(DBF_ORACLE) + " dump '" + office.Native(TablePath(s.table)) + "' 2>&1";
        FILE* p = popen(cmd.c_str(), "r");
        ASSERT_NE(p, nullptr);
        std::vector<Def> seen;
        char line[512];
        while (fgets(line, sizeof line, p)) {
            char name[64], type;
            unsigned len, dec;
            // Lines that do not yield all four values are passed over, so other output of the
            // reader does no harm. The limit of 63 leaves room for the terminator in name.
            if (std::sscanf(line, "FIELD %63s %c %u %u", name, &type, &len, &dec) == 4) seen.push_back({name, type, len, dec});
        }
        EXPECT_EQ(pclose(p), 0) << s.shownName;
        EXPECT_EQ(seen, ListDefs(s)) << s.shownName << " as the independent reader sees it";
    }
#endif
}

TEST_F(Schema, ExistingFieldsAreWidenedInPlaceAndOthersKept) {
    const CString company = TablePath(kCompanyTable);
    // The fields differ from the list in separate ways: NAME is too narrow, FEES_REQ lacks
    // decimals, OWNFIELD is not listed and TELMOBI is wider than listed. Each needs its own
    // treatment in the rebuild.
    ASSERT_TRUE(office.MakeTable(company, {{"CODE", 'C', 6},
                                           {"NAME", 'C', 40},
                                           {"FEES_REQ", 'N', 12, 0},
                                           {"OWNFIELD", 'C', 8},
                                           {"TELMOBI", 'C', 30},
                                           {"DOBDATE", 'D', 8}}));
    ASSERT_TRUE(office.AppendRow(company, {{"CODE", "ALPH"},
                                           {"NAME", "Alpha Conveyancing"},
                                           {"FEES_REQ", "1234"},
                                           {"OWNFIELD", "keep me"},
                                           {"TELMOBI", "0400 111 222 after hours"},
                                           {"DOBDATE", "19700102"}}));
    EXPECT_EQ(Ensure(17), 1);

    std::vector<Def> defs = StoredDefs(kCompanyTable);
    // Six stored fields plus 37 listed ones, less the five that are in both, gives 38. OWNFIELD is
    // the stored one without a partner in the list.
    ASSERT_EQ(defs.size(), 6u + 37u - 5u);
    std::vector<Def> leading(defs.begin(), defs.begin() + 6);
    // Stored fields keep their places at the front. FEES_REQ keeps its width of 12 while gaining
    // two decimals, which leaves nine positions before the point.
    EXPECT_EQ(leading, (std::vector<Def>{{"CODE", 'C', 6, 0},
                                         {"NAME", 'C', 100, 0},
                                         {"FEES_REQ", 'N', 12, 2},
                                         {"OWNFIELD", 'C', 8, 0},
                                         {"TELMOBI", 'C', 30, 0},
                                         {"DOBDATE", 'D', 8, 0}}));
    EXPECT_EQ(defs[6].name, "EMAIL") << "missing fields follow in list order";
    EXPECT_EQ(defs.back().name, "TITLE");

    DATA4* d = d4open(office.Builder(), company);
    ASSERT_NE(d, nullptr);
    d4top(d);
    // The name has 18 characters, so 82 blanks fill the new width of 100.
    EXPECT_STREQ(f4str(d4field(d, "NAME")), (std::string("Alpha Conveyancing") + std::string(82, ' ')).c_str());
    EXPECT_DOUBLE_EQ(f4double(d4field(d, "FEES_REQ")), 1234.0);
    // The number is written anew for the new decimals and set to the right: 1234 becomes 1234.00
    // with five blanks before it. Copying the old text across would have left no decimals.
    EXPECT_STREQ(f4str(d4field(d, "FEES_REQ")), "     1234.00");
    EXPECT_STREQ(f4str(d4field(d, "OWNFIELD")), "keep me ");
    EXPECT_STREQ(f4str(d4field(d, "TELMOBI")), "0400 111 222 after hours      ") << "never cut to the listed C12";
    EXPECT_STREQ(f4str(d4field(d, "DOBDATE")), "19700102");
    d4close(d);

    EXPECT_EQ(Ensure(17), 0) << "a second pass finds nothing to do";
}

TEST_F(Schema, ListedMemoNeverChangesAStoredField) {
    ASSERT_TRUE(office.MakeTable(TablePath(kSetupTable), {{"COMPANY", 'C', 6}, {"LETTERPDF", 'C', 20}}));
    // The list is in another order than the table and asks for a memo where characters are stored.
    // The last entry, with type 0, ends it as in the real lists.
    SchemaField list[] = {{"LetterPdf", 'M', 10, 0, 0}, {"COMPANY", 'C', 6, 0, 0}, {"", 0, 0, 0, 0}};
    EXPECT_EQ(EnsureTableFields(*doc, kSetupTable, list, "setup", "", nullptr), 0);
    EXPECT_EQ(StoredDefs(kSetupTable), (std::vector<Def>{{"COMPANY", 'C', 6, 0}, {"LETTERPDF", 'C', 20, 0}}));
    // The list was handed over directly and not through Ensure, which would have put the mark in
    // its own copy.
    EXPECT_EQ(list[0].matched, 1) << "matched without regard to case";
}

TEST_F(Schema, LiveTableAndArchiveTwinGetTheSameFields) {
    ASSERT_TRUE(office.MakeTable(TablePath(kVendorTable), {{"REFNUM", 'C', 9}, {"NAME", 'C', 60}}));
    // The archive table starts with one field and lacks NAME altogether, so one table is widened
    // while the other is extended, and both must end up alike.
    ASSERT_TRUE(office.MakeTable(TablePath(59), {{"REFNUM", 'C', 9}}));
    ASSERT_TRUE(office.AppendRow(TablePath(kVendorTable), {{"REFNUM", "12/3456"}, {"NAME", "Smith, John"}}));
    EXPECT_EQ(Ensure(10), 1);
    EXPECT_EQ(Ensure(11), 1);
    std::vector<Def> live = StoredDefs(kVendorTable), archive = StoredDefs(59);
    ASSERT_EQ(live.size(), 28u);
    EXPECT_EQ(live, archive);
    EXPECT_EQ(live[1], (Def{"NAME", 'C', 100, 0}));
    DATA4* d = d4open(office.Builder(), TablePath(kVendorTable));
    d4top(d);
    EXPECT_EQ(CString(f4str(d4field(d, "NAME"))).TrimRight(), "Smith, John");
    d4close(d);
}

TEST_F(Schema, FailuresStopTheUpgradeAndCreateNothing) {
    // A search table that is there but is no table at all.
    const std::string search = office.Native(TablePath(kSearchTable));
    { std::ofstream(search, std::ios::binary) << "this is not a table"; }
    // The first step meets the damaged file. The run has to tell a table that is missing from one
    // that cannot be opened, because creating it in the second case would destroy the file.
    SchemaUpgrade run = ApplyDatabaseSchema(*doc, nullptr);
    EXPECT_EQ(run.failedStep, 1);
    EXPECT_EQ(run.changeCount, 1);
    EXPECT_EQ(ReadBytes(search), "this is not a table") << "never created over";
    EXPECT_FALSE(std::filesystem::exists(office.Native(TablePath(kUsersTable)))) << "later steps did not run";
    EXPECT_FALSE(boxes.boxes.empty()) << "the open says why";
    // The damaged file has to go before a proper search table can be made under the same name.
    std::remove(search.c_str());
    // The same session is used again below, so the failure mark is reset first.
    doc->m_connectionFailed = 0;

    // A table another station has open cannot be rebuilt.
    ASSERT_TRUE(office.MakeTable(TablePath(kSearchTable), {{"CODE", 'C', 6}}));
    // Opened through the fixture's engine, which stands in for the other station because the
    // session has an engine of its own.
    DATA4* held = d4open(office.Builder(), TablePath(kSearchTable));
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(Ensure(1), -1);
    d4close(held);
    // The same step succeeds once the table is released, so the refused attempt left the table
    // usable.
    EXPECT_EQ(Ensure(1), 1);

    // A table whose folder cannot be made.
    std::filesystem::remove_all(office.home.path("office/data/trustadb"));
    { std::ofstream(office.home.path("office/data/trustadb")) << "a file where the folder should be"; }
    // A plain file now has the folder's name, so the folder can be neither found nor made, and the
    // step has to report the failure.
    EXPECT_EQ(Ensure(7), -1);
}

TEST_F(Schema, ProgressShowsTheCheckAndTheRebuild) {
    ASSERT_TRUE(office.MakeTable(TablePath(kSearchTable), {{"CODE", 'C', 6}, {"OTHER", 'C', 2}}));
    ASSERT_TRUE(office.AppendRow(TablePath(kSearchTable), {{"CODE", "A"}}));
    // Made before the progress window is opened so that it can record what the window shows.
    coretest::ProgressRecorder recorder;
    std::unique_ptr<ProgressSink> window = OpenProgress("upgrade");
    const SchemaStep& s = DatabaseSchema[0];
    // The list is copied here instead of calling Ensure, because the test passes a progress window
    // and reads the matched marks afterwards.
    std::vector<SchemaField> list(s.fields, s.fields + s.fieldCount + 1);
    EXPECT_EQ(EnsureTableFields(*doc, s.table, list.data(), "search", "", window.get()), 1);
    const auto& w = recorder.log.windows.at(0);
    // The second text appears because fields are missing, and it counts the single record added
    // above.
    EXPECT_EQ(w.texts, (std::vector<CString>{"Checking if search needs re-building....",
                                             "Rebuilding search with 1 records.\nPlease wait as it could take some time."}));
    EXPECT_EQ(w.upper, 2);
    EXPECT_EQ(w.steps, 2);
    EXPECT_EQ(list[0].matched, 1) << "CODE was found";
    EXPECT_EQ(list[1].matched, 0);
}

}  // namespace

// An older office's identity table: Doc_Num widened to hold a protected number of 146
// characters, the stored value and the other fields kept.
TEST_F(Schema, AnOlderIdentityTableWidensDocNumInPlace) {
    // The step is looked up by table number, so the test still holds when steps are added or
    // moved. Zero means that no step builds the table.
    int step = 0;
    for (int i = 1; i <= kSchemaSteps; ++i)
        if (DatabaseSchema[i - 1].table == 110) step = i;
    ASSERT_GT(step, 0);
    const CString civ = TablePath(110);
    // The value fills the old field to its last character, so losing even one during the copy
    // would show.
    const std::string stored(128, 'Q');
    ASSERT_TRUE(office.MakeTable(civ, {{"CODE", 'C', 9}, {"DOC_TYPE", 'N', 4}, {"Doc_Num", 'C', 128}}));
    ASSERT_TRUE(office.AppendRow(civ, {{"CODE", "AB"}, {"DOC_TYPE", "17"}, {"Doc_Num", stored.c_str()}}));
    EXPECT_EQ(Ensure(step), 1);
    const std::vector<Def> defs = StoredDefs(110);
    // The table was made with the name Doc_Num, but stored names come back in capitals.
    auto docNum = std::find_if(defs.begin(), defs.end(), [](const Def& d) { return d.name == "DOC_NUM"; });
    ASSERT_NE(docNum, defs.end());
    EXPECT_EQ(*docNum, (Def{"DOC_NUM", 'C', 254, 0}));
    DATA4* d = d4open(office.Builder(), civ);
    ASSERT_NE(d, nullptr);
    d4top(d);
    EXPECT_EQ(CString(f4str(d4field(d, "DOC_NUM"))).TrimRight(), CString(stored.c_str()));
    EXPECT_EQ(CString(f4str(d4field(d, "CODE"))).TrimRight(), "AB");
    d4close(d);
    EXPECT_EQ(Ensure(step), 0);
}
