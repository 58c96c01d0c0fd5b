// The Notes memo writer, byte for byte.
#include "core/notes_memo.h"
#include "core/tests/support/office_fixture.h"
#include "platform/xbase/xbase.h"

#include <gtest/gtest.h>

namespace {

class NotesMemo : public ::testing::Test {
protected:
    void SetUp() override {
        path = office.dataDir + "\\vededove\\props.dbf";
        ASSERT_TRUE(office.MakeTable(path, {{"REFNUM", 'C', 9}, {"Notes", 'M', 10}}));
        ASSERT_TRUE(office.AppendRow(path, {{"REFNUM", "12/3456"}}));
        c4.errOff = 1;
        code4init(&c4);
        // Set again because code4init puts the settings back to their defaults.
        c4.errOff = 1;
        table = d4open(&c4, path);
        ASSERT_NE(table, nullptr);
        d4top(table);
    }
    // Undoing the CODE4 also closes the table, so the test does not close it itself. This happens
    // before the office is destroyed.
    void TearDown() override { code4initUndo(&c4); }

    // Reads the memo of the current record by its stored length, so the comparison covers every
    // byte.
    std::string Memo() {
        FIELD4* f = d4field(table, "NOTES");
        return std::string(f4memoPtr(f), f4memoLen(f));
    }

    coretest::OfficeFixture office;
    CString path;
    CODE4 c4{};
    DATA4* table = nullptr;
};

// The empty date is written as the clock's date, 20240614, while the given date in the second note
// is kept as it is. The time comes from the clock in both. The number 7 is padded to five digits,
// and two empty fields close the entry.
TEST_F(NotesMemo, EntriesAreWrittenByteForByte) {
    // The fixture's clock reads 14/06/2024 09:30:00.
    ASSERT_TRUE(AppendNote("Booked", table, "12/3456", "B", "", true, "MARY", "", 7, "x@y.au"));
    std::string first = "NEWFORMAT"
                        "000712/3456" "0004MARY" "000809:30:00" "000820240614" "0001B" "0006Booked" "0000"
                        "000500007" "0006x@y.au" "00000000";
    EXPECT_EQ(Memo(), first);

    // Moves 09:30:00 on by 65 seconds to the 09:31:05 expected in the second entry.
    office.clock.advanceMillis(65'000);
    ASSERT_TRUE(AppendNote("", table, "12/3456", "M", "20230101", false, "BOB", "extra", 0, ""));
    EXPECT_EQ(Memo(), first + "000712/3456" "0003BOB" "000809:31:05" "000820230101" "0001M" "0000" "0005extra"
                              "000500000" "0000" "00000000");
}

// Older text without the header stays in front, loses its trailing blanks and gets no header. A
// memo of blanks is treated as empty and starts with one.
TEST_F(NotesMemo, AppendsBehindOlderPlainTextAndTrimsBlanks) {
    f4memoAssign(d4field(table, "NOTES"), "old note   ");
    ASSERT_TRUE(AppendNote("t", table, "R", "M", "20240101", false, "U", "", 1, ""));
    EXPECT_EQ(Memo().substr(0, 12), "old note0001");
    f4memoAssign(d4field(table, "NOTES"), "    ");
    ASSERT_TRUE(AppendNote("t", table, "R", "M", "20240101", false, "U", "", 1, ""));
    EXPECT_EQ(Memo().substr(0, 13), "NEWFORMAT0001");
}

// Four digits can count no more than 9,999 bytes, so a longer text is cut there; otherwise the
// fields after it could not be found. The number is held to five digits in the same way: 123456
// becomes 99999 and -5 becomes 00000.
TEST_F(NotesMemo, NoFieldOutgrowsItsCount) {
    CString longText(std::string(12'000, 'a'));
    ASSERT_TRUE(AppendNote(longText, table, "R", "M", "20240101", false, "U", "", 123456, ""));
    std::string memo = Memo();
    size_t text = memo.find("9999aaaa");
    ASSERT_NE(text, std::string::npos);
    EXPECT_EQ(memo.substr(text + 4 + 9999, 4), "0000") << "field 7 follows right after 9,999 bytes";
    EXPECT_NE(memo.find("000599999"), std::string::npos);
    // Seven empty fields of four characters each come before the number, which puts it at 7 * 4 =
    // 28.
    EXPECT_EQ(FormatNoteEntry("", "", "", "", "", "", "", -5, "").Find("000500000"), 28);
}

TEST_F(NotesMemo, RefusedLockWritesNothing) {
    d4flush(table);
    CODE4 other{};
    code4init(&other);
    other.errOff = 1;
    DATA4* holder = d4open(&other, path);
    ASSERT_NE(holder, nullptr);
    ASSERT_EQ(d4lock(holder, 1), 0);
    // One attempt makes the append give up at once instead of trying the held lock again.
    c4.lockAttempts = 1;
    // The result is true here as well, so it does not tell the caller whether the note was
    // written.
    EXPECT_TRUE(AppendNote("x", table, "R", "M", "", true, "U", "", 1, ""));
    EXPECT_EQ(Memo(), "");
    code4initUndo(&other);
}

TEST(NotesParser, ReadsEntriesBackUntilOneOfFewerThanTenFields) {
    // Five of the eleven fields are left out and stay empty. The trailing blanks of the reference
    // are part of its counted length, 9.
    const CString fields[11] = {"REF001   ", "MARY", "10:00:00", "20261214", "M", "first"};
    const CString first = FormatNoteFields(fields);
    EXPECT_EQ(first, "0009REF001   0004MARY000810:00:000008202612140001M0005first00000000000000000000");
    const CString other = FormatNoteEntry("R", "U", "11:00:00", "20261215", "N", "second", "x", 7, "y");
    // The tail is one whole field followed by a count of 2 with no text behind it.
    const CString memo = "NEWFORMAT" + first + other + "0003abc0002";
    const std::vector<MemoNoteEntry> entries = ParseNotes(memo + "   ");
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].offset, 9);
    EXPECT_EQ(entries[0].fieldCount, 11);
    EXPECT_EQ(entries[0].fields[5], "first");
    EXPECT_EQ(entries[1].offset, 9 + first.GetLength());
    EXPECT_EQ(entries[1].fields[7], "00007");
    EXPECT_EQ(entries[1].fields[8], "y");
    // The damaged tail: one whole field, then a count without its text.
    const MemoNoteEntry tail = ParseNoteEntry(memo, entries[1].end);
    EXPECT_EQ(tail.fieldCount, 1);
    EXPECT_EQ(tail.fields[0], "abc");
    EXPECT_TRUE(ParseNotes("").empty());
    // A count that is not four digits ends the reading, so no entry comes of it.
    EXPECT_TRUE(ParseNotes("NEWFORMAT00x1").empty());
}

}  // namespace
