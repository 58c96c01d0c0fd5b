// The conversion of old plain-text notes: the split into notes, the heads, users, times and
// type letters of the entries, and the wrap of long lines, on a fixed width per character.
#include "archive/old_notes.h"

#include "core/notes_memo.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Five pixels a character: a line of 100 characters is 500 wide.
int Width(const CString& text) { return 5 * text.GetLength(); }

std::vector<MemoNoteEntry> Entries(const CString& text) {
    CString memo = "NEWFORMAT";
    const std::vector<CString> notes = archive::SplitOldNotes(text, Width);
    for (size_t i = 0; i < notes.size(); ++i) memo += archive::OldNoteEntry("98/0012  ", notes[i], i == 0);
    return ParseNotes(memo);
}

struct Expected {
    const char* user;
    const char* time;
    const char* date;
    const char* type;
    const char* text;
};

void ExpectEntry(const MemoNoteEntry& e, const Expected& x) {
    ASSERT_EQ(e.fieldCount, 11);
    EXPECT_EQ(e.fields[0], "98/0012  ");
    EXPECT_EQ(e.fields[1], x.user);
    EXPECT_EQ(e.fields[2], x.time);
    EXPECT_EQ(e.fields[3], x.date);
    EXPECT_EQ(e.fields[4], x.type);
    EXPECT_EQ(e.fields[5], x.text);
    for (int i = 6; i < 11; ++i) EXPECT_EQ(e.fields[i], "") << i;
}

TEST(OldNotes, EachLineBecomesAnEntryWithItsHeadUserAndType) {
    const std::vector<MemoNoteEntry> entries = Entries(
        "12/03/1998 - Settlement booked\r\n"
        "12/03/1998 10:15:00 (JB) - File Opened\r\n"
        "14/05/1999 09:00:00 (AB) SMS Message to buyer\r\n"
        "15/05/1999 (9:00:0) (AB) - Email Sent to seller\r\n"
        "16/05/1999 11:00:00 (CD) - Settlement Re-booked for 20/05/1999\r\n"
        "Short note here\r\n"
        "abc\r\n"
        "text after the last CR");
    ASSERT_EQ(entries.size(), 6u);
    ExpectEntry(entries[0], {"", "08:00:00", "19980312", "M", "Settlement booked"});
    ExpectEntry(entries[1], {"JB", "10:15:00", "19980312", "O", "File Opened"});
    ExpectEntry(entries[2], {"AB", "09:00:00", "19990514", "S", "SMS Message to buyer"});
    ExpectEntry(entries[3], {"AB", "09:00:00", "19990515", "E", "Email Sent to seller"});
    ExpectEntry(entries[4], {"CD", "11:00:00", "19990516", "B", "Settlement Re-booked for 20/05/1999"});
    ExpectEntry(entries[5], {"", "", "", "M", "Short note here"});
    // Six fields and five empty ones: the twenty zeros after the text.
    EXPECT_NE(archive::OldNoteEntry("x", "12/03/1998 10:15:00 (JB) - File Opened", true).Find("File Opened00000000000000000000"), -1);
}

TEST(OldNotes, ContinuationLinesJoinTheNoteBeforeThem) {
    const std::vector<CString> notes = archive::SplitOldNotes(
        "   dropped as the first line\r\n"
        "12/03/1998 10:15:00 (JB) - Letter to bank\r\n"
        "    about the loan\r\n", Width);
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes[0], "12/03/1998 10:15:00 (JB) - Letter to bank\r\nabout the loan");
    // A CR before any ")" ends the user there and keeps the text whole.
    const std::vector<MemoNoteEntry> entries = Entries("12/03/1998 10:15:00 (JB\r\n  rest of it\r\n");
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].fields[1], "JB");
    EXPECT_EQ(entries[0].fields[5], "(JB\r\nrest of it");
}

TEST(OldNotes, AWrappedLineLosesNoCharacter) {
    const CString head = "12/03/1998 10:15:00 (JB) - ";  // 27 characters
    // Cut at blanks: the line comes back when the breaks are taken out.
    CString words = head;
    for (int i = 0; i < 40; ++i) words += "word" + CString(char('a' + i % 26)) + " ";
    words.TrimRight();
    std::vector<CString> notes = archive::SplitOldNotes(words + "\r\n", Width);
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_NE(notes[0].Find("\r\n"), -1);
    CString joined = notes[0];
    joined.Replace("\r\n", "");
    EXPECT_EQ(joined, words);
    // No blank to cut at: a blank goes in, and every character is still there.
    const CString run(char('x'), 140);
    notes = archive::SplitOldNotes(head + run + "\r\n", Width);
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes[0], head + CString('x', 80) + "\r\n " + CString('x', 60));
    const std::vector<MemoNoteEntry> entries = Entries(head + run + "\r\n");
    ASSERT_EQ(entries.size(), 1u);
    CString text = entries[0].fields[5];
    text.Replace("\r\n ", "");
    EXPECT_EQ(text, run);
}

TEST(OldNotes, TypeLettersFollowTheTextsStart) {
    const std::pair<const char*, const char*> cases[] = {
        {"File Opened by JB", "O"},         {"Title Searches Ordered", "T"}, {"File De-Archived", "D"},
        {"File Archived", "A"},             {"Conveyancer changed to AB", "C"}, {"Lodging Cancelled", "B"},
        {"Payout Booked for 1/1/2000", "B"}, {"Printed Letter", "P"},        {"printed letter", "M"},
        {"Something else", "M"},
    };
    for (const auto& [text, type] : cases) EXPECT_EQ(archive::OldNoteType(text), type) << text;
}

}  // namespace
