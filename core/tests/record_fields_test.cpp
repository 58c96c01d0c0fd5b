// Fields by name: raw and trimmed texts, numbers, logicals and memos, the writers, and a
// missing field that leaves the connection working and is reported once.
#include "core/record_fields.h"
#include "core/table_catalog.h"
#include "core/tests/support/office_fixture.h"
#include "platform/xbase/xbase.h"

#include <gtest/gtest.h>

namespace {

// Each test gets its own users table holding one row, already open and standing on that row, so
// the field helpers can be called at once without positioning. The six fields cover the kinds
// under test: character, number with and without decimals, logical, memo, and a character field
// wider than 256.
class RecordFields : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(office.MakeCatalogTable(kUsersTable, {{"USERNAME", 'C', 10},
                                                          {"USERCONSNO", 'N', 6},
                                                          {"RATE", 'N', 8, 2},
                                                          {"INACTIVE", 'L', 1},
                                                          {"NOTES", 'M', 10},
                                                          {"COMMENTS", 'C', 300}}));
        // NOTES ends in two blanks so that a raw and a trimmed read give different texts. COMMENTS
        // gets no value here; the wide-field test fills it itself.
        ASSERT_TRUE(office.AppendRow(office.dataDir + "\\users.dbf", {{"USERNAME", "ANNE"},
                                                                      {"USERCONSNO", "42"},
                                                                      {"RATE", "12.50"},
                                                                      {"INACTIVE", "T"},
                                                                      {"NOTES", "first line  "}}));
        *table.Slot() = d4open(office.Builder(), office.dataDir + "\\users.dbf");
        ASSERT_TRUE(table);
        // A freshly opened table has to be positioned before its fields hold a row's values; 0
        // means the first record was found.
        ASSERT_EQ(d4top(table.get()), 0);
    }

    // Members are destroyed in reverse order, so the table handle goes before the office whose
    // Builder() opened it. Keep this order.
    coretest::OfficeFixture office;
    TableHandle table;
};

TEST_F(RecordFields, ReadsEachKindByNameWithoutRegardToCase) {
    DATA4* t = table.get();
    // A raw read keeps the full field width: ANNE plus six blanks makes 10.
    EXPECT_EQ(FieldText(t, "username"), "ANNE      ");
    EXPECT_EQ(FieldTextTrimmed(t, "USERNAME"), "ANNE");
    EXPECT_EQ(FieldTextTrimmed(t, "Notes"), "first line");
    // A memo is not padded to a width, so these two blanks are the stored ones.
    EXPECT_EQ(FieldText(t, "NOTES"), "first line  ");
    EXPECT_EQ(FieldInt(t, "USERCONSNO"), 42);
    EXPECT_DOUBLE_EQ(FieldDouble(t, "RATE"), 12.5);
    EXPECT_TRUE(FieldTrue(t, "INACTIVE"));
}

TEST_F(RecordFields, WritersPutTheValuesBack) {
    DATA4* t = table.get();
    ASSERT_EQ(d4lockAll(t), 0);
    // Eleven characters into a width of 10: the writer still returns true and the last letter is
    // dropped, so true does not mean that the whole text was kept.
    EXPECT_TRUE(SetFieldText(t, "USERNAME", "BARTHOLOMEW"));  // longer than the field
    EXPECT_TRUE(SetFieldInt(t, "USERCONSNO", -7));
    EXPECT_TRUE(SetFieldDouble(t, "RATE", 3.25));
    EXPECT_TRUE(SetFieldTrue(t, "INACTIVE", false));
    // The 10 declared for a memo is the width of its reference in the row, not a limit on the
    // text, so all 300 characters must come back.
    EXPECT_TRUE(SetFieldText(t, "NOTES", CString('x', 300)));
    EXPECT_EQ(d4flush(t), 0);
    EXPECT_EQ(FieldText(t, "USERNAME"), "BARTHOLOME");
    EXPECT_EQ(FieldInt(t, "USERCONSNO"), -7);
    EXPECT_DOUBLE_EQ(FieldDouble(t, "RATE"), 3.25);
    EXPECT_FALSE(FieldTrue(t, "INACTIVE"));
    EXPECT_EQ(FieldText(t, "NOTES").GetLength(), 300);
}

// The schema has character fields of 300 and 512: a read gives the whole width, not 256.
TEST_F(RecordFields, AFieldWiderThan256IsReadWhole) {
    DATA4* t = table.get();
    ASSERT_EQ(d4lockAll(t), 0);
    // 255 + 44 + 1 = 300, exactly the field's width. The z stands in the very last position, so a
    // read that stops at 256, or one character short, loses it.
    const CString text = CString('a', 255) + CString('b', 44) + "z";
    EXPECT_TRUE(SetFieldText(t, "COMMENTS", text));
    EXPECT_EQ(d4flush(t), 0);
    EXPECT_EQ(FieldText(t, "COMMENTS"), text);
    EXPECT_EQ(FieldTextTrimmed(t, "COMMENTS").Right(1), "z");
}

// A field an older table lacks must not set the engine's error, which would make the next
// skip or write of the same connection fail.
TEST_F(RecordFields, MissingFieldGivesEmptyValuesAndOneReport) {
    DATA4* t = table.get();
    ::testing::internal::CaptureStderr();
    // Nine reads and writes follow on the same absent field, one of them in lower case. Together
    // they may produce only the single line compared below.
    EXPECT_EQ(FieldText(t, "USERDAON"), "");
    EXPECT_EQ(FieldTextTrimmed(t, "userdaon"), "");
    EXPECT_EQ(FieldInt(t, "USERDAON"), 0);
    EXPECT_EQ(FieldDouble(t, "USERDAON"), 0.0);
    EXPECT_FALSE(FieldTrue(t, "USERDAON"));
    EXPECT_FALSE(SetFieldText(t, "USERDAON", "x"));
    EXPECT_FALSE(SetFieldInt(t, "USERDAON", 1));
    EXPECT_FALSE(SetFieldDouble(t, "USERDAON", 1));
    EXPECT_FALSE(SetFieldTrue(t, "USERDAON", true));
    // A null table or a null name gives no field, and adds nothing to the captured report.
    EXPECT_EQ(FindField(nullptr, "USERNAME"), nullptr);
    EXPECT_EQ(FindField(t, nullptr), nullptr);
    std::string report = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(report, std::string("record fields: no field USERDAON in ") + d4alias(t) + "\n");
    EXPECT_EQ(office.Builder()->errorCode, 0);
    // Skipping past the only row must give the ordinary end-of-file result; a leftover engine
    // error would show here instead.
    EXPECT_EQ(d4skip(t, 1), r4eof);
}

TEST_F(RecordFields, HandleClosesWhatItHolds) {
    TableHandle other(d4open(office.Builder(), office.dataDir + "\\users.dbf"));
    ASSERT_TRUE(other);
    other.Close();
    EXPECT_FALSE(other);
    // Closing an already empty handle must do nothing.
    other.Close();
    // Asking a full handle for its slot empties it first, so a table opened into the slot never
    // overwrites a pointer that is still held.
    DATA4** slot = table.Slot();
    EXPECT_EQ(*slot, nullptr);
    EXPECT_FALSE(table);
}

}  // namespace
