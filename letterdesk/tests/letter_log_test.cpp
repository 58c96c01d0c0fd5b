// The letter log on a new office: the entry appended to the file's Notes memo byte for byte,
// a blank memo begun as "NEWFORMAT" and read back by the notepad's parser, the names and
// copies, the three messages and a record locked by another process.
#include "core/note_entries.h"
#include "core/table_catalog.h"
#include "letterdesk/letter_log.h"
#include "letterdesk/tests/letterdesk_test_office.h"
#include "platform/mfc/ui/msgbox.h"
#include "platform/xbase/xbase.h"

#include <gtest/gtest.h>

#include <cstdio>

using namespace letterdesk;

namespace {

const CString kTemplate = "T:\\Letters\\Templates\\(ABC) Contract Letter.dot";
// Eight characters of date and eight of time with no separator, which the log splits into two
// fields: 20140305 and 09:07:03.
const CString kStamp = "2014030509:07:03";

class LetterLog : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(o.office.ready);
        ASSERT_TRUE(o.office.AddFile("ABC123007"));
        const std::vector<long> rows = o.office.Find(kPropsTable, "REFNUM", "ABC123007");
        ASSERT_EQ(rows.size(), 1u);
        record = rows[0];
        // One attempt makes a held record fail at once. With an engine set to keep retrying, the
        // locked record test would wait on a lock that is released only after its call returns.
        o.office.Builder()->lockAttempts = 1;
    }
    bool Log(const CString& path, int copies, const CString& reference = "ABC123007") {
        return LogGeneratedLetter(path, reference, o.office.office.dataDir, o.office.Builder(), copies, "SMITH", kStamp);
    }
    CString Notes() { return o.office.Read(kPropsTable, record, "NOTES"); }

    letterdesktest::LetterOffice o;
    // Record number of the file's row in the properties table, set in SetUp once the reference is
    // known to match exactly one row.
    long record = 0;
};

TEST_F(LetterLog, AppendsTheEntryToABlankMemo) {
    // Four blanks rather than an empty memo: blanks alone also count as blank, and none of them
    // may remain before "NEWFORMAT".
    ASSERT_TRUE(o.office.Write(kPropsTable, record, "NOTES", "    "));
    ASSERT_TRUE(Log(kTemplate, 1));
    // After the marker, each field is a four-digit length and then its text. The note is 0055: 36
    // characters up to "Copy.", 2 for the line end, 15 for "Contract Letter" and 2 more. The
    // twenty closing zeros are five fields of length 0000.
    const CString expected =
        "NEWFORMAT"
        "0009ABC123007"
        "0005SMITH"
        "000809:07:03"
        "000820140305"
        "0001W"
        "0055Generated Letter : ABC, with 1 Copy.\r\nContract Letter\r\n"
        "00000000000000000000";
    EXPECT_EQ(Notes(), expected);
    const std::vector<NoteEntry> entries = ParseNotesMemo(Notes());
    ASSERT_EQ(entries.size(), 1u);
    // Six filled fields and the five empty ones, so the parser has to count zero-length fields
    // too.
    EXPECT_EQ(entries[0].fieldCount, 11);
    EXPECT_EQ(entries[0].fields[kNoteReference], "ABC123007");
    EXPECT_EQ(entries[0].fields[kNoteUser], "SMITH");
    EXPECT_EQ(entries[0].fields[kNoteTime], "09:07:03");
    EXPECT_EQ(entries[0].fields[kNoteDate], "20140305");
    EXPECT_EQ(entries[0].fields[kNoteType], "W");
    EXPECT_EQ(entries[0].fields[kNoteText], "Generated Letter : ABC, with 1 Copy.\r\nContract Letter\r\n");
    EXPECT_TRUE(o.ui.MessageBoxes().empty());
}

TEST_F(LetterLog, AppendsAfterTheEntriesThere) {
    ASSERT_TRUE(Log(kTemplate, 1));
    ASSERT_TRUE(Log("T:\\Letters\\Templates\\(ABC) Letter (Final).dot", 0));
    ASSERT_TRUE(Log("T:\\Letters\\Templates\\Settlement Notice.dot", 2));
    ASSERT_TRUE(Log("T:\\docs\\(ABC) Letter.doc", 1));
    const std::vector<NoteEntry> entries = ParseNotesMemo(Notes());
    ASSERT_EQ(entries.size(), 4u);
    // The abbreviation runs from the first "(" to the last ")" and is put in capitals. Nothing but
    // the extension follows that last bracket, so the name line is empty.
    EXPECT_EQ(entries[1].fields[kNoteText], "Generated Letter : ABC) LETTER (FINAL, with No Copies.\r\n\r\n");
    EXPECT_EQ(entries[2].fields[kNoteText], "Generated Letter : UNKNOWN, with 2 Copies.\r\nSettlement Notice\r\n");
    // Only .dot is dropped from the name; .doc stays.
    EXPECT_EQ(entries[3].fields[kNoteText], "Generated Letter : ABC, with 1 Copy.\r\nLetter.doc\r\n");
    // Later entries go behind the first, so the marker still opens the memo.
    EXPECT_EQ(Notes().Left(9), "NEWFORMAT");
}

TEST_F(LetterLog, Failures) {
    o.ui.ExpectMessageBox("Unable to locate file ZZZ999999, Err: 0", IDOK);
    EXPECT_FALSE(Log(kTemplate, 1, "ZZZ999999"));
    EXPECT_EQ(o.Texts(), std::vector<CString>{"Unable to locate file ZZZ999999, Err: 0"});
    EXPECT_EQ(o.ui.MessageBoxes()[0].type, UINT(MB_ICONEXCLAMATION | MB_OK));

    // Forgets the box already shown, so that Texts()[0] below is the message of this step.
    o.ui.ClearRecords();
    // Stops before the error number, which is the engine's own; the checks below therefore compare
    // only the start of the text.
    const CString noTable = ("Unable to open file " + o.office.office.Native("T:\\nowhere\\vededove\\props.dbf") + ", Err: ").c_str();
    o.ui.ExpectMessageBoxContaining(noTable, IDOK);
    EXPECT_FALSE(LogGeneratedLetter(kTemplate, "ABC123007", "T:\\nowhere", o.office.Builder(), 1, "SMITH", kStamp));
    ASSERT_EQ(o.Texts().size(), 1u);
    EXPECT_EQ(o.Texts()[0].Find(noTable), 0);
    // The engine is shared by all the calls in this test, and CodeBase functions refuse to work
    // while errorCode is negative. An error left here would make the index step below fail for the
    // wrong reason.
    EXPECT_EQ(o.office.Builder()->errorCode, 0);

    o.ui.ClearRecords();
    // Without the production index opened along with the table, so that only the index fails.
    o.office.Builder()->autoOpen = 0;
    const std::string index = o.office.office.Native("T:\\data\\vededove\\props.mdx");
    ASSERT_EQ(std::remove(index.c_str()), 0);
    const CString noIndex = ("Unable to open index file " + index + ", Err: ").c_str();
    o.ui.ExpectMessageBoxContaining(noIndex, IDOK);
    EXPECT_FALSE(Log(kTemplate, 1));
    ASSERT_EQ(o.Texts().size(), 1u);
    EXPECT_EQ(o.Texts()[0].Find(noIndex), 0);
}

TEST_F(LetterLog, ARecordLockedByAnotherProcessEndsTheStepSilently) {
    const CString table = o.office.TablePath(kPropsTable);
    const long held = record;
    letterdesktest::OtherProcess other([&table, held] {
        // Static, so that the engine is still there after the lambda returns and the child sits
        // waiting with the lock. The child opens the table through this engine of its own, not
        // through the copy of the parent's that fork gave it.
        static CODE4 engine{};
        code4init(&engine);
        DATA4* props = d4open(&engine, table);
        // d4lock gives 0 only when the lock was obtained; a table that did not open also reports
        // false.
        return props && d4lock(props, held) == 0;
    });
    ASSERT_TRUE(other.Took());
    EXPECT_FALSE(Log(kTemplate, 1));
    // Waits for the child to end, so the lock is gone before the memo is read and the second
    // attempt is made.
    other.Release();
    EXPECT_TRUE(o.ui.MessageBoxes().empty());
    EXPECT_TRUE(ParseNotesMemo(Notes()).empty());
    EXPECT_TRUE(Log(kTemplate, 1)) << "the lock is gone with the other process";
}

}  // namespace
