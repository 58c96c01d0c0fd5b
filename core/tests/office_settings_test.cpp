// The office settings record: its field table against the upgrade's list and the bounds of
// each kind, and reading the first record of settmisc through the session.
#include "core/office_settings.h"
#include "core/schema.h"
#include "core/tests/support/office_fixture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <strings.h>

namespace {

using K = SettingKind;

// Walks the whole field table once, so a new entry is checked for its name, caption, type and
// width together. Each expectation prints the field's name, and a failure does not stop the loop,
// so one run lists every bad entry.
TEST(OfficeSettingsFields, DefinitionsKeepTheirBounds) {
    std::set<std::string> names;
    for (int i = 0; i < kOfficeSettingsFieldCount; ++i) {
        const OfficeSettingField& f = OfficeSettingsFields[i];
        CString upper = f.name;
        upper.MakeUpper();
        // Names are compared in upper case because lookups ignore case: "RateGSTC" and "RATEGSTC"
        // would be the same field. insert().second is false for the second of such a pair.
        EXPECT_TRUE(names.insert(upper.str()).second) << "twice: " << f.name;
        // A dBASE table keeps at most ten characters of a field name.
        EXPECT_LE(std::strlen(f.name), 10u) << f.name;
        // Comparing the two conditions checks both directions: a field shown on a page must have a
        // caption, and one on no page must have none.
        EXPECT_EQ(f.page == SettingsPage::kNone, f.caption[0] == '\0') << f.name;
        switch (f.kind) {
        case K::kCode:
        case K::kLetter:
            EXPECT_TRUE(f.type == 'C' && f.width == 1) << f.name;
            break;
        case K::kAmount:
        case K::kPercent:
            EXPECT_TRUE(f.type == 'N' && f.decimals >= 2) << f.name;
            break;
        case K::kDays:
            EXPECT_TRUE(f.type == 'N' && f.decimals == 0) << f.name;
            // AGENDAREM alone may be narrower than three digits; the other day counts must have
            // room for values such as 120.
            if (strcasecmp(f.name, "AGENDAREM") != 0) {
                EXPECT_GE(f.width, 3u) << f.name;
            }
            break;
        case K::kFlag:
            EXPECT_TRUE((f.type == 'L' || f.type == 'C') && f.width == 1) << f.name;
            break;
        case K::kChoice:
            EXPECT_TRUE(f.type == 'N' && f.width >= 2 && f.decimals == 0) << f.name;  // -1 fits
            break;
        case K::kDate:
            EXPECT_TRUE(f.type == 'D' && f.width == 8) << f.name;
            break;
        default:
            // Kinds without a case of their own must be text, of whatever width.
            EXPECT_EQ(f.type, 'C') << f.name;
        }
    }
    EXPECT_GE(FindOfficeSettingField("RateABN")->width, 20u);
    EXPECT_EQ(FindOfficeSettingField("RATELQUO")->width, 128u);
    // The rates the pages take with three decimals.
    for (const char* rate : {"RateFID", "RateStRa0", "RateStRa", "RateStPc", "RateMRIT"})
        EXPECT_EQ(FindOfficeSettingField(rate)->decimals, 3u) << rate;
    EXPECT_EQ(FindOfficeSettingField("RatePena")->decimals, 2u);

    // Every field the upgrade adds is in the table as the upgrade defines it, so a new
    // office's settmisc is never restructured by its first start.
    const SchemaStep* step = nullptr;
    // Table 10 is settmisc, the same catalog number the fixture below creates. With no step for it
    // the pointer stays null, and the assertion after the loop stops the test before it is used.
    for (const SchemaStep& s : DatabaseSchema)
        if (s.table == 10) step = &s;
    ASSERT_NE(step, nullptr);
    for (int i = 0; i < step->fieldCount; ++i) {
        const SchemaField& listed = step->fields[i];
        const OfficeSettingField* f = FindOfficeSettingField(listed.name);
        // Fatal, unlike the checks after it, because they read through this pointer.
        ASSERT_NE(f, nullptr) << listed.name;
        EXPECT_EQ(f->type, listed.type) << listed.name;
        EXPECT_EQ(int(f->width), listed.width) << listed.name;
        EXPECT_EQ(int(f->decimals), listed.decimals) << listed.name;
    }
}

// Gives each test an empty settmisc made from the same field table the record is read by, so a
// field added there reaches these tests without a change here.
class OfficeSettings : public ::testing::Test {
protected:
    void SetUp() override {
        doc = office.NewSession();
        std::vector<coretest::TestField> fields;
        for (int i = 0; i < kOfficeSettingsFieldCount; ++i) {
            const OfficeSettingField& f = OfficeSettingsFields[i];
            fields.push_back({f.name, f.type, f.width, f.decimals});
        }
        // A fatal failure in SetUp keeps the test body from running against an office without its
        // table.
        ASSERT_TRUE(office.MakeCatalogTable(10, fields));
    }
    // Values are passed as text whatever the field's type; fields left out of the list stay blank,
    // which the tests rely on.
    bool Append(const std::vector<std::pair<const char*, CString>>& values) {
        return office.AppendRow(office.dataDir + "\\settmisc.dbf", values);
    }

    // Members are destroyed in reverse order, so the session goes first, while its office and the
    // message box recorder still exist.
    coretest::OfficeFixture office;
    coretest::MessageBoxRecorder boxes;
    std::unique_ptr<CSettlementDoc> doc;
};

TEST_F(OfficeSettings, ReadsTheFirstRecordByKind) {
    ASSERT_TRUE(Append({{"RateDaAg", "Y"}, {"RateDaMo", "y"}, {"RateBalaF", "t"}, {"RateBalaG", "F"},
                        {"RateChgC42", "Y"}, {"RATEMANA", "Jo Bloggs"}, {"RateCopy", "2"}, {"RateGSTC", "G"},
                        {"RateVPost", "12.5"}, {"RateFID", "1.875"}, {"RateSDDy", "14"}, {"RateRankAL", "2"},
                        {"RateRankBL", "3"}, {"RateFIDVP", "P"}, {"RATEGSTD", "20000701"}}));
    // The second record differs in RATEMANA and RateFIDVP, so "Jo Bloggs" and 'P' below can only
    // come from the first.
    ASSERT_TRUE(Append({{"RATEMANA", "Second"}, {"RateFIDVP", "V"}}));

    OfficeSettingsRecord record;
    ASSERT_TRUE(record.Read(*doc));
    EXPECT_TRUE(record.Flag("RateDaAg"));
    EXPECT_TRUE(record.Flag("RateDaMo"));
    EXPECT_TRUE(record.Flag("RateBalaF"));
    EXPECT_FALSE(record.Flag("RateBalaG"));
    EXPECT_FALSE(record.Flag("RateRete"));  // blank
    EXPECT_TRUE(record.Flag("RateChgC42"));  // a flag in a text field
    EXPECT_EQ(record.Text("RATEMANA"), "Jo Bloggs");  // trailing blanks removed
    EXPECT_EQ(record.Text("RateCopy"), "2  ");        // as stored
    EXPECT_EQ(record.Code("RateGSTC"), 'G');
    EXPECT_EQ(record.Code("RateSEnqC"), ' ');
    EXPECT_DOUBLE_EQ(record.Number("RateVPost"), 12.5);
    EXPECT_DOUBLE_EQ(record.Number("RateFID"), 1.875);
    EXPECT_EQ(record.Integer("RateSDDy"), 14);
    // A date field reads as its eight digits, year first.
    EXPECT_EQ(record.Text("RATEGSTD"), "20000701");
    EXPECT_EQ(record.PostalNameStyle(), 2);
    EXPECT_EQ(record.GreetingStyle(), 3);
    EXPECT_EQ(record.ActingForBothCharge(), 'P');
    // One field in any spelling.
    EXPECT_EQ(record.Text("RATEGSTC"), "G");
    EXPECT_EQ(record.Text("rategstc"), "G");
    // The same pointer, so both spellings find one table entry and not two equal ones.
    EXPECT_EQ(FindOfficeSettingField("RATEGSTC"), FindOfficeSettingField("RateGSTC"));
    // A field the table lacks reads blank.
    EXPECT_FALSE(record.Has("NOSUCHFLD"));
    EXPECT_EQ(record.Text("NOSUCHFLD"), "");
    EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(OfficeSettings, OutOfRangeChoicesReadAsDefaults) {
    // Each choice is one above the highest value the test before reads back: 3 after 2, and 4
    // after 3. Both fall back to 0, and the unknown letter to 'B'.
    ASSERT_TRUE(Append({{"RateRankAL", "3"}, {"RateRankBL", "4"}, {"RateFIDVP", "X"}}));
    OfficeSettingsRecord record;
    ASSERT_TRUE(record.Read(*doc));
    EXPECT_EQ(record.PostalNameStyle(), 0);
    EXPECT_EQ(record.GreetingStyle(), 0);
    EXPECT_EQ(record.ActingForBothCharge(), 'B');

    // Nothing chosen is kept as -1; a blank letter is "Both".
    ASSERT_TRUE(office.MakeCatalogTable(10, {{"RATERANKAL", 'N', 2}, {"RATERANKBL", 'N', 2}, {"RATEFIDVP", 'C', 1}}));
    // The table has just been made again with three fields only, so this is its one record.
    // RATEFIDVP is left out and stays blank. Unlike 3 or 4, the value -1 is passed on unchanged.
    ASSERT_TRUE(Append({{"RATERANKAL", "-1"}, {"RATERANKBL", "-1"}}));
    // The same object is read again, so the second read must replace the values of the first.
    ASSERT_TRUE(record.Read(*doc));
    EXPECT_EQ(record.PostalNameStyle(), -1);
    EXPECT_EQ(record.GreetingStyle(), -1);
    EXPECT_EQ(record.ActingForBothCharge(), 'B');
}

TEST_F(OfficeSettings, NoTableOrNoRecordReadsBlank) {
    OfficeSettingsRecord record;
    // An empty table fails quietly, and the record can still be asked for its defaults afterwards.
    EXPECT_FALSE(record.Read(*doc));  // the table is there but holds no record
    EXPECT_TRUE(boxes.boxes.empty());
    EXPECT_EQ(record.ActingForBothCharge(), 'B');

    std::remove(office.Native(office.dataDir + "\\settmisc.dbf").c_str());
    EXPECT_FALSE(record.Read(*doc));
    // Exactly one box: the missing table is reported, the empty one was not. Fatal because the
    // next line takes the first element.
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text.Find("Cannot open "), 0) << boxes.boxes[0].text.str();
    EXPECT_FALSE(record.Flag("RateDaAg"));
}

}  // namespace
