// The agenda rows without windows on a test office on Monday 14/12/2026 10:30, user SMITH2:
// the letters list, a file's rows with their write-backs and extra lines, the five commands
// on open and completed rows, the hand deletion and a record held by another connection.
#include "agenda/agenda_modes.h"
#include "agenda/task_rows.h"
#include "agenda/tests/agenda_office.h"

#include <gtest/gtest.h>

namespace {

const CString kFile = "2026/0042";
constexpr int kLettersTable = 79;

// The functions under test take a document and record numbers, so no grid or dialog is needed;
// message texts are collected in o.boxes and stored records are read back with o.Entry.
class TaskRows : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(o.ready);
        o.office.clock.setLocal(2026, 12, 14, 10, 30, 0);
        // The expected tags and deletion notes say SMITH, so the trailing digit must be gone from
        // what is stored.
        o.doc->SetUserName("SMITH2");
        // The padding matters: the lines are trimmed one by one and joined without a space, which
        // gives the extra line Subject tofinance approval.
        ASSERT_TRUE(o.AddFile(kFile, {{"C:LINE1", "  Subject to "}, {"C:LINE2", " finance approval"},
                                      {"C:SPECLINE3", " Pest inspection "}}));
    }
    long Task(const char* mode, const char* date = "20261220", const char* note = "note", filetest::Values more = {}) {
        filetest::Values values{{"REFNUM", kFile}, {"MODE", mode}, {"DATE", date}, {"MODENOTE", note}};
        values.insert(values.end(), more.begin(), more.end());
        return o.AddRow(values);
    }
    // Loading is not a pure read: blank notes and open bookings are written back, so tests look at
    // o.Entry afterwards as well as at the rows.
    std::vector<agenda::AgendaTaskRow> Load() {
        std::vector<agenda::AgendaTaskRow> rows;
        EXPECT_TRUE(agenda::LoadFileAgendaRows(*o.doc, kFile, agenda::LoadLetters(*o.doc), rows));
        return rows;
    }
    // Null when the row was not listed, which the tests use to prove absence; elsewhere the result
    // is dereferenced directly, so a missing row would crash the test.
    const agenda::AgendaTaskRow* Row(const std::vector<agenda::AgendaTaskRow>& rows, long record) {
        for (const auto& r : rows)
            if (r.record == record) return &r;
        return nullptr;
    }
    // The callback plays the date dialog: a null moved means the user cancelled, and asked counts
    // how often the command wanted a date.
    agenda::RowWrite Run(long record, agenda::AgendaCommand command, const char* moved = nullptr) {
        return agenda::ExecuteAgendaCommand(*o.doc, record, command, [&](CString& date) {
            ++asked;
            if (!moved) return false;
            date = moved;
            return true;
        });
    }
    // Locks the record through a second table handle, so the code under test is refused. The
    // caller must d4close the handle to let the lock go.
    DATA4* HoldRecord(long record) {
        DATA4* other = d4open(o.Builder(), o.TablePath(kAgendaTable));
        EXPECT_NE(other, nullptr);
        EXPECT_EQ(d4lock(other, record), 0);
        return other;
    }

    agendatest::AgendaOffice o;
    int asked = 0;
};

TEST_F(TaskRows, LettersKeepTableOrderAndSkipBlankNames) {
    ASSERT_TRUE(o.Add(kLettersTable, {{"NAME", " Follow up bank "}, {"TYPE", "7"}, {"DAYS", "14"}}));
    // A name of blanks trims to nothing, so two of the three letters remain, in the order they
    // were added and not by name.
    ASSERT_TRUE(o.Add(kLettersTable, {{"NAME", "   "}, {"TYPE", "8"}, {"DAYS", "3"}}));
    ASSERT_TRUE(o.Add(kLettersTable, {{"NAME", "Chase agent"}, {"TYPE", "2"}, {"DAYS", "5"}}));
    const agenda::LetterList letters = agenda::LoadLetters(*o.doc);
    ASSERT_EQ(letters.size(), 2u);
    EXPECT_EQ(letters[0].name, "Follow up bank");
    EXPECT_EQ(letters[0].type, 7);
    EXPECT_EQ(letters[0].days, 14);
    EXPECT_EQ(letters[1].name, "Chase agent");
}

TEST_F(TaskRows, LoadingShowsEachRowAndWritesBackOnce) {
    ASSERT_TRUE(o.Add(kLettersTable, {{"NAME", "Chase agent"}, {"TYPE", "2"}, {"DAYS", "5"}}));
    const long done = Task("2", "20261210", "Finance", {{"STATUS", "C"}, {"TAGNAME", "SMITH"}});
    const long booked = Task("1", "20261218", "Booked");
    // No note, so the load has to supply and store one; SPECNUMBER 1 picks the text of LINE1 and
    // LINE2, as 3 picks SPECLINE3 in the next row.
    const long special = Task("8", "20261222", "", {{"SPECNUMBER", "1"}});
    const long third = Task("8", "20261223", "x", {{"SPECNUMBER", "3"}});
    // In mode E the same field is a letter number: 2 finds Chase agent by its TYPE.
    const long letter = Task("E", "20261224", "x", {{"SPECNUMBER", "2"}});
    const long red = Task("B", "20261215", "x", {{"TAGNAME", "JONES"}});
    const long gone = Task("9");
    ASSERT_TRUE(o.Delete(kAgendaTable, gone));
    const long other = o.AddRow({{"REFNUM", "2026/0043"}, {"MODE", "9"}, {"DATE", "20261220"}});

    const auto rows = Load();
    // Eight rows are added; the deleted one and the one of 2026/0043 drop out, leaving six.
    EXPECT_EQ(rows.size(), 6u);
    EXPECT_FALSE(Row(rows, gone));
    EXPECT_FALSE(Row(rows, other));
    EXPECT_EQ(Row(rows, done)->statusText, "Completed by SMITH");
    EXPECT_EQ(Row(rows, done)->description, "Finance Approval Date");
    EXPECT_EQ(Row(rows, done)->date, "10/12/2026");
    // The stored date followed by the mode: 20261210 and 2.
    EXPECT_EQ(Row(rows, done)->sortKey, "202612102");
    EXPECT_EQ(o.Entry(booked).status, "C") << "an open booking is done at the first showing";
    EXPECT_EQ(Row(rows, special)->modeNote, "Special Consitions due on 22/12/2026");
    EXPECT_EQ(o.Entry(special).modeNote, "Special Consitions due on 22/12/2026");
    EXPECT_EQ(Row(rows, special)->extraLine, "Subject tofinance approval");
    EXPECT_EQ(Row(rows, third)->extraLine, "Pest inspection");
    EXPECT_EQ(Row(rows, letter)->extraLine, "Chase agent");
    EXPECT_TRUE(Row(rows, red)->red);
    EXPECT_EQ(Row(rows, red)->tagMark, "#");
    EXPECT_EQ(Row(rows, red)->statusText, "In Progress - JONES");
    EXPECT_FALSE(Row(rows, booked)->red);
    EXPECT_TRUE(o.boxes.Texts().empty());
}

TEST_F(TaskRows, RefusedWriteBackKeepsTheStoredValue) {
    const long special = Task("8", "20261222", "");
    DATA4* other = HoldRecord(special);
    const auto rows = Load();
    EXPECT_EQ(Row(rows, special)->modeNote, "Special Consitions due on 22/12/2026") << "the grid shows it anyway";
    EXPECT_EQ(o.Entry(special).modeNote, "");
    EXPECT_EQ(o.boxes.Texts(), std::vector<CString>{agenda::kAgendaLockError});
    d4close(other);
}

TEST_F(TaskRows, CompletedTogglesAndClearsTheCompletion) {
    const long row = Task("9", "20261220", "x", {{"STATUSDATE", "20261201"}, {"STATUS", "L"}});
    // Completing replaces the earlier L status: the user and today's date go in, and the old
    // status date is cleared. A second run empties the four fields.
    EXPECT_EQ(Run(row, agenda::AgendaCommand::kCompleted), agenda::RowWrite::kWritten);
    agenda::AgendaEntry e = o.Entry(row);
    EXPECT_EQ(e.tagName, "SMITH");
    EXPECT_EQ(e.status, "C");
    EXPECT_EQ(e.completed, "20261214");
    EXPECT_EQ(e.statusDate, "");
    EXPECT_EQ(Run(row, agenda::AgendaCommand::kCompleted), agenda::RowWrite::kWritten);
    e = o.Entry(row);
    EXPECT_EQ(e.tagName + e.status + e.completed + e.statusDate, "");
}

TEST_F(TaskRows, StatusCommandsOnOpenAndCompletedRows) {
    const long open = Task("9", "20261220", "x", {{"TAGNAME", "JONES"}});
    EXPECT_EQ(Run(open, agenda::AgendaCommand::kLastContact), agenda::RowWrite::kWritten);
    agenda::AgendaEntry e = o.Entry(open);
    EXPECT_EQ(e.status, "L");
    EXPECT_EQ(e.statusDate, "20261214");
    EXPECT_EQ(e.tagName, "");
    EXPECT_EQ(Run(open, agenda::AgendaCommand::kRequestAction), agenda::RowWrite::kWritten);
    EXPECT_EQ(o.Entry(open).status, "R");
    EXPECT_EQ(Run(open, agenda::AgendaCommand::kTagName), agenda::RowWrite::kWritten);
    EXPECT_EQ(o.Entry(open).tagName, "SMITH");
    // The same command on a row already tagged SMITH takes the tag off.
    EXPECT_EQ(Run(open, agenda::AgendaCommand::kTagName), agenda::RowWrite::kWritten);
    EXPECT_EQ(o.Entry(open).tagName, "");

    // A move stores the new date and clears the status with its date, so the row starts afresh on
    // its new day.
    EXPECT_EQ(Run(open, agenda::AgendaCommand::kMove, "18/12/2026"), agenda::RowWrite::kWritten);
    e = o.Entry(open);
    EXPECT_EQ(e.date, "20261218");
    EXPECT_EQ(e.status, "");
    EXPECT_EQ(e.statusDate + e.tagName, "");
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(Run(open, agenda::AgendaCommand::kMove), agenda::RowWrite::kUnchanged) << "cancelled";
    EXPECT_EQ(o.Entry(open).date, "20261218");
    EXPECT_TRUE(o.IndexesSound());

    const long done = Task("9", "20261220", "x", {{"STATUS", "C"}, {"TAGNAME", "SMITH"}, {"COMPDATE", "20261201"}});
    // Completion closes the row to these four; kCompleted is left out because it is the one that
    // reopens it.
    for (auto command : {agenda::AgendaCommand::kLastContact, agenda::AgendaCommand::kRequestAction,
                         agenda::AgendaCommand::kMove, agenda::AgendaCommand::kTagName})
        EXPECT_EQ(Run(done, command, "18/12/2026"), agenda::RowWrite::kUnchanged);
    e = o.Entry(done);
    EXPECT_EQ(e.status + e.tagName + e.completed + e.date, "CSMITH2026120120261220");
    // The two are the move and the cancelled move on the open row above.
    EXPECT_EQ(asked, 2) << "no date is asked for a completed row";
}

TEST_F(TaskRows, HeldRecordWritesNothing) {
    const long row = Task("9");
    DATA4* other = HoldRecord(row);
    EXPECT_EQ(Run(row, agenda::AgendaCommand::kCompleted), agenda::RowWrite::kLockRefused);
    // The key is date plus mode, 20261220 and 9. Command and deletion are refused alike, with one
    // message box for each.
    EXPECT_EQ(agenda::DeleteAgendaRow(*o.doc, row, "202612209"), agenda::RowWrite::kLockRefused);
    EXPECT_EQ(o.Entry(row).status, "");
    EXPECT_TRUE(o.Live(row));
    EXPECT_EQ(o.boxes.Texts(), (std::vector<CString>{agenda::kAgendaLockError, agenda::kAgendaLockError}));
    d4close(other);
}

TEST_F(TaskRows, DeletionNotesWhoAndWhenAndSparesStampDuty) {
    const long duty = Task("4");
    const long final = Task("F");
    const long misc = Task("9");
    // The last character of the key is the mode; 4 and F are the stamp duty rows, and the refusal
    // shows a message.
    EXPECT_EQ(agenda::DeleteAgendaRow(*o.doc, duty, "202612204"), agenda::RowWrite::kRefused);
    EXPECT_EQ(agenda::DeleteAgendaRow(*o.doc, final, "20261220F"), agenda::RowWrite::kRefused);
    EXPECT_EQ(o.boxes.Texts(),
              (std::vector<CString>{agenda::kCannotDeleteStampDuty, agenda::kCannotDeleteStampDuty}));
    EXPECT_EQ(agenda::DeleteAgendaRow(*o.doc, misc, "202612209"), agenda::RowWrite::kWritten);
    EXPECT_TRUE(o.Live(duty));
    EXPECT_TRUE(o.Live(final));
    EXPECT_FALSE(o.Live(misc));
    // Deletion in a dBase table sets a flag, so the record can still be read, together with the
    // note of who and when.
    EXPECT_EQ(o.Entry(misc).textStr, "User-SMITH, Date-2026-12-14 10:30:00");
}

// Modes B, A and 3 carry the date in their text; 9 has a fixed one that ignores it.
TEST(AgendaAddText, BlankDetailsTakeTheModesText) {
    EXPECT_EQ(agenda::AddModeText('B', "14/12/2026"), "Becoming Unconditional 14/12/2026");
    EXPECT_EQ(agenda::AddModeText('A', "14/12/2026"), "Deposit Due By 14/12/2026");
    EXPECT_EQ(agenda::AddModeText('3', "14/12/2026"), "Subject Sale due on 14/12/2026");
    EXPECT_EQ(agenda::AddModeText('9', "14/12/2026"), "Miscellaneous Entry");
}

}  // namespace
