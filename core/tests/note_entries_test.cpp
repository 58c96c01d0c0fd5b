// Reading, rewriting and cutting Notes memo entries, byte for byte.
#include "core/note_entries.h"

#include <gtest/gtest.h>

namespace {

// Time and date are fixed so that the written bytes can be predicted. The five empty texts fill
// the entry up to its eleven fields.
NoteFields Fields(const char* reference, const char* user, const char* type, const char* text) {
    return {reference, user, "09:15:00", "20240305", type, text, "", "", "", "", ""};
}

// Each field is written as a four-digit length followed by its text, so Rang becomes 0004Rang and
// an empty field 0000. A memo of blanks counts as empty and gets the header too; a header alone
// holds no entries.
TEST(NoteEntries, AnAddToAnEmptyMemoStartsTheLayout) {
    EXPECT_EQ(AppendNoteFields("", Fields("2014/0012", "JOHN", "M", "Rang")),
              "NEWFORMAT00092014/00120004JOHN000809:15:000008202403050001M0004Rang00000000000000000000");
    EXPECT_EQ(AppendNoteFields("   ", Fields("", "", "M", "x")).Left(9), "NEWFORMAT");
    EXPECT_TRUE(ParseNotesMemo("NEWFORMAT").empty());
    EXPECT_TRUE(ParseNotesMemo("").empty());
}

TEST(NoteEntries, TheParseStopsAtAnEntryWithFewerThanTenFields) {
    CString memo = AppendNoteFields("", Fields("A", "U", "M", "one"));
    memo = AppendNoteFields(memo, Fields("A", "U", "E", "two\r\n"));
    // The length before an append is the position at which the next entry will start.
    const int third = memo.GetLength();
    // Ten fields are an entry; nine end the list.
    CString ten = FormatNoteFields(Fields("A", "U", "S", "ten"));
    // An empty last field is just its count 0000, so cutting four characters takes away one field
    // and cutting eight takes away two.
    ten = ten.Left(ten.GetLength() - 4);
    CString nine = FormatNoteFields(Fields("A", "U", "P", "nine"));
    nine = nine.Left(nine.GetLength() - 8);
    const std::vector<NoteEntry> entries = ParseNotesMemo(memo + ten);
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].position, kNotesFirstEntry);
    EXPECT_EQ(entries[1].fields[kNoteText], "two\r\n");
    EXPECT_EQ(entries[2].position, third);
    EXPECT_EQ(entries[2].fieldCount, 10);
    EXPECT_EQ(ParseNotesMemo(memo + nine).size(), 2u);
    // A length running past the memo's end reads no further.
    EXPECT_EQ(ParseNotesMemo(memo + "0099abc").size(), 2u);
}

// The positions in at are offsets into the original memo, one for each entry, and the checks use
// them to slice out the parts that must not change.
TEST(NoteEntries, RewriteAndCutChangeOnlyTheirEntry) {
    CString memo = "NEWFORMAT";
    std::vector<int> at;
    for (const char* text : {"first", "second", "third", "fourth"}) {
        at.push_back(memo.GetLength());
        memo = AppendNoteFields(memo, Fields("A", "U", "M", text));
    }
    const CString before = memo;

    CString rewritten = memo;
    ASSERT_TRUE(RewriteNoteEntry(rewritten, at[1], "2nd, longer"));
    const std::vector<NoteEntry> entries = ParseNotesMemo(rewritten);
    ASSERT_EQ(entries.size(), 4u);
    EXPECT_EQ(entries[1].fields[kNoteText], "2nd, longer");
    EXPECT_EQ(rewritten.Left(at[1]), before.Left(at[1]));
    // The new text is five characters longer than the old one, so the entries behind it move but
    // keep their bytes.
    EXPECT_EQ(rewritten.Right(before.GetLength() - at[2]), before.Mid(at[2]));
    // Ten characters hold only the first two fields of the entry, 0001A and 0001U. The rewrite
    // then returns false and leaves the memo as it was.
    CString broken = memo.Left(at[3] + 10);
    EXPECT_FALSE(RewriteNoteEntry(broken, at[3], "x"));
    EXPECT_EQ(broken, memo.Left(at[3] + 10));

    // Two entries deleted: the later one first, the rest byte for byte.
    CString cut = memo;
    // Both positions refer to the uncut memo. Cutting the first entry first would shift the third
    // and make its position wrong.
    CutNoteEntries(cut, {unsigned(at[0]), unsigned(at[2])});
    EXPECT_EQ(cut, before.Left(at[0]) + before.Mid(at[1], at[2] - at[1]) + before.Mid(at[3]));
    // Fewer than 11 fields: everything from the position on goes.
    CString shortTail = memo.Left(at[3] + 10);
    CutNoteEntry(shortTail, at[3]);
    EXPECT_EQ(shortTail, memo.Left(at[3]));
}

// The order is numeric and duplicates are kept: 9 appears twice and comes before 45.
TEST(NoteEntries, SortUIntArrayIsAscending) {
    CSortUintArry list;
    for (unsigned v : {300u, 9u, 120u, 9u, 45u}) list.Add(v);
    list.SortUIntArray();
    EXPECT_EQ(list.Values(), (std::vector<unsigned>{9, 9, 45, 120, 300}));
}

}  // namespace
