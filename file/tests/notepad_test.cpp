// The notepad's entries without windows, on this folder's test office: the pages' filters,
// a manual note byte for byte, rewrites and deletes that find their entry changed by another
// user, a refused lock, and the wrapping of archived notes.
#include "file/notepad.h"

#include "core/table_catalog.h"
#include "file/tests/support/file_office.h"
#include "platform/xbase/xbase.h"

#include <gtest/gtest.h>

namespace {

using filetest::FileOffice;

// The values follow the memo's field order: reference, user, time, date as yyyymmdd, type and
// text, then five fields left empty, eleven in total.
NoteFields Entry(const char* type, const char* text, const char* time = "10:00:00") {
    return {"2014/0012", "MARY", time, "20140801", type, text, "", "", "", "", ""};
}

// Each test writes the Notes memo straight into the file's property record, calls the notepad
// functions on the document and reads the memo back. The record number in props is looked up
// before the test body, so SetMemo and Memo keep to 2014/0012 even after a test makes another file
// current.
class Notepad : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(o.ready);
        ASSERT_TRUE(o.AddFile("2014/0012"));
        props = o.Find(kPropsTable, "REFNUM", "2014/0012").at(0);
        o.doc->SetCurrentFile("2014/0012");
    }
    void SetMemo(const CString& memo) { ASSERT_TRUE(o.Write(kPropsTable, props, "Notes", memo)); }
    CString Memo() { return o.Read(kPropsTable, props, "Notes"); }
    std::vector<NotepadRow> Rows(char letter) {
        std::vector<NotepadRow> rows;
        // EXPECT and not ASSERT, because gtest's ASSERT macros return without a value and do not
        // compile in a function that returns one.
        EXPECT_TRUE(LoadNotepadRows(*o.doc, letter, rows));
        return rows;
    }
    static std::vector<CString> Texts(const std::vector<NotepadRow>& rows) {
        std::vector<CString> texts;
        for (const NotepadRow& r : rows) texts.push_back(NotepadShownText(r.fields[kNoteText]));
        return texts;
    }

    FileOffice o;
    long props = 0;
};

TEST_F(Notepad, AnAddToAnEmptyMemoIsWrittenByteForByte) {
    SetMemo("NEWFORMAT");
    EXPECT_TRUE(Rows(0).empty());
    SetMemo("");
    o.office.clock.setLocal(2024, 3, 5, 9, 15, 0);
    o.doc->SetUserName("JOHN1");
    EXPECT_EQ(AddManualNote(*o.doc, "Rang"), NotepadChange::Written);
    // Each field follows its length in four digits: 0009 for 2014/0012, 0004 for JOHN, which is
    // what is stored for the user JOHN1, and 0008 for the time and the date. The last twenty zeros
    // are the lengths of the five empty fields. The memo was empty, so the add also supplied
    // NEWFORMAT.
    EXPECT_EQ(Memo(), "NEWFORMAT00092014/00120004JOHN000809:15:000008202403050001M0004Rang00000000000000000000");
}

TEST_F(Notepad, EachPageShowsItsTypesAndNoEmptyTexts) {
    CString memo = "NEWFORMAT";
    for (const char* type : {"M", "E", "T", "O", "D", "A", "F", "C", "B", "G", "W", "XY", "S"})
        memo = AppendNoteFields(memo, Entry(type, type));
    memo = AppendNoteFields(memo, Entry("M", ""));
    memo = AppendNoteFields(memo, Entry("M", "ends in a break\r\n"));
    SetMemo(memo);
    // Thirteen types plus the text ending in a break make 14.
    EXPECT_EQ(Rows(0).size(), 14u) << "every type, the empty text left out";
    EXPECT_EQ(Texts(Rows('T')), (std::vector<CString>{"T", "O", "D", "A", "F", "C", "B", "G"}));
    EXPECT_EQ(Texts(Rows('M')), (std::vector<CString>{"M", "ends in a break"}));
    // This row is the fifteenth entry of the memo but the second on its page.
    EXPECT_EQ(Rows('M')[1].number, 2) << "row numbers count the page's rows";
    EXPECT_EQ(Texts(Rows('W')), std::vector<CString>{"W"});
    EXPECT_TRUE(Rows('P').empty());
}

TEST_F(Notepad, DeleteAndRewriteCheckTheEntryIsStillThere) {
    CString memo = "NEWFORMAT";
    for (const char* text : {"one", "two", "three", "four"}) memo = AppendNoteFields(memo, Entry("M", text));
    SetMemo(memo);
    std::vector<NotepadRow> rows = Rows(0);
    ASSERT_EQ(rows.size(), 4u);

    // The new text has ten characters in place of three, so the entries behind it start seven
    // characters later.
    ASSERT_EQ(RewriteNotepadEntry(*o.doc, rows[1], "the second"), NotepadChange::Written);
    EXPECT_EQ(Texts(Rows(0)), (std::vector<CString>{"one", "the second", "three", "four"}));
    // The rows kept from before the rewrite: the positions after it moved.
    EXPECT_EQ(RewriteNotepadEntry(*o.doc, rows[2], "x"), NotepadChange::Changed);

    rows = Rows(0);
    const CString before = Memo();
    EXPECT_EQ(DeleteNotepadEntries(*o.doc, {rows[0], rows[2]}), NotepadChange::Written);
    // Both positions count from the memo as it was filled, so removing one entry must not shift
    // the cut of the other. What stays is the header, the second entry and the fourth.
    EXPECT_EQ(Memo(), before.Left(rows[0].position) + before.Mid(rows[1].position, rows[2].position - rows[1].position) +
                          before.Mid(rows[3].position));

    // Another user's delete between the fill and this one: nothing changes.
    rows = Rows(0);
    ASSERT_EQ(rows.size(), 2u);
    CString other = Memo();
    // The entry "four" moves up to the position rows[0] remembers. A valid entry still starts
    // there, so the position alone cannot show the change.
    CutNoteEntry(other, rows[0].position);
    SetMemo(other);
    EXPECT_EQ(DeleteNotepadEntries(*o.doc, {rows[0]}), NotepadChange::Changed);
    EXPECT_EQ(Memo(), other);
}

TEST_F(Notepad, ARefusedLockOrNoFileWritesNothing) {
    SetMemo("NEWFORMAT");
    DATA4* other = d4open(o.Builder(), o.TablePath(kPropsTable));
    ASSERT_NE(other, nullptr);
    // The lock is on the file's own record, through a second handle, as another user would hold
    // it.
    ASSERT_EQ(d4lock(other, props), 0);
    EXPECT_EQ(AddManualNote(*o.doc, "held"), NotepadChange::Refused);
    d4close(other);
    EXPECT_EQ(Memo(), "NEWFORMAT");
    o.doc->SetCurrentFile("2014/9999");
    EXPECT_EQ(AddManualNote(*o.doc, "nowhere"), NotepadChange::NoFile);
}

TEST(NotepadWrap, LinesAreCutAtTheLastBlankBeforeFourHundredUnits) {
    auto width = [](const CString& text) { return text.GetLength() * 10; };  // 40 characters fit
    EXPECT_EQ(WrapNoteLine("short line", width), std::vector<CString>{"short line"});
    const CString words = "aaaa bbbb cccc dddd eeee ffff gggg hhhh iiii jjjj kkkk";
    // The text has 54 characters. The last blank within the first 40 follows "hhhh", so the first
    // piece takes 39 characters and that blank belongs to neither piece.
    const std::vector<CString> pieces = WrapNoteLine(words, width);
    ASSERT_EQ(pieces.size(), 2u);
    EXPECT_EQ(pieces[0], "aaaa bbbb cccc dddd eeee ffff gggg hhhh");
    EXPECT_EQ(pieces[1], "iiii jjjj kkkk");
    // No blank: cut 20 characters before the piece's end.
    const std::vector<CString> solid = WrapNoteLine(CString('x', 50), width);
    // Forty characters would fit; stepping back 20 leaves a first piece of 20, and the other 30
    // fit in one line.
    ASSERT_EQ(solid.size(), 2u);
    EXPECT_EQ(solid[0], CString('x', 20));
    EXPECT_EQ(solid[1], CString('x', 30));
}

}  // namespace
