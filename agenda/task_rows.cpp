// The agenda grids' rows without windows: see task_rows.h.
#include "agenda/task_rows.h"

#include "agenda/agenda_entry.h"
#include "agenda/agenda_modes.h"
#include "core/date_text.h"
#include "core/record_fields.h"
#include "core/table_access.h"
#include "core/table_catalog.h"
#include "core/text_helpers.h"
#include "core/user_message.h"
#include "platform/win/clock.h"
#include "platform/xbase/xbase.h"

#include <cstdlib>

namespace agenda {

// WriteLocked shows this for a refused lock, and loading a row can itself write, so merely listing
// a file's tasks may raise it.
const char kAgendaLockError[] = "Error Locking Agenda File";
const char* const kAgendaCommandNames[5] = {"Completed", "Last Contact", "Request Action", "Move", "Tag Name"};
const char kDeleteAgendaQuestion[] =
    "You have selected to Delete a File Agenda Entry!\n"
    "Use Delete to remove the File Agenda Entry if it was orginally entered in error.\n"
    "If you want to indicate that this item has been COMPLETED, you need to select Completed from the Command "
    "options and select Execute.\n\n"
    "Are you sure you wish to delete this File Agenda Item?\n";

namespace {

constexpr int kLettersTable = 79;
// LoadFileAgendaRows seeks conds with the text AgendaKey builds, so the index chosen here has to
// be the one ordered by that key.
constexpr int kCondsRefIndex = 10;


// Writes the fields under a lock of the record the table stands on; a refused lock writes
// nothing and says so.
RowWrite WriteLocked(DATA4* t, std::initializer_list<std::pair<const char*, CString>> fields, bool remove = false) {
    // The refusal code is cleared before returning, because an error left set in CodeBase can make
    // later calls on other tables fail as well.
    if (LockRecordOnce(t, d4recNo(t)) != 0) {
        error4set(d4code(t), 0);
        ShowMessageBox(kAgendaLockError);
        return RowWrite::kLockRefused;
    }
    for (const auto& [name, text] : fields) SetFieldText(t, name, text);
    // d4delete only marks the record, so the fields set just before stay in it and reach the disk
    // in the same flush as the mark.
    if (remove) d4delete(t);
    // The flush result is kept in rc before the error state is cleared, since both the unlock and
    // the returned value depend on it.
    const int rc = FlushRecordChecked(t);
    error4set(d4code(t), 0);
    UnlockAfterWrite(t, rc != 0);
    return rc == 0 ? RowWrite::kWritten : RowWrite::kFailed;
}

// Takes the row by record number, not by key, because one file can have many tasks. On success the
// table stands on that record, which is what WriteLocked locks and changes.
bool OpenOnRecord(CSettlementDoc& doc, TableHandle& agenda, long record) {
    if (!OpenAgendaTable(doc, agenda)) return false;
    if (GoRecordChecked(agenda.get(), record) != 0) {
        error4set(d4code(agenda.get()), 0);
        return false;
    }
    return true;
}

}  // namespace

LetterList LoadLetters(CSettlementDoc& doc) {
    LetterList letters;
    TableHandle t;
    if (OpenTable(doc, t.Slot(), kLettersTable, 0) != 1) return letters;
    // Any result other than success ends the walk, so a read failure part way returns the letters
    // gathered so far.
    for (int rc = d4top(t.get()); rc == r4success && !d4eof(t.get()); rc = d4skip(t.get(), 1)) {
        if (d4deleted(t.get())) continue;
        const CString name = TrimBoth(FieldText(t.get(), "NAME"));
        if (name.IsEmpty()) continue;
        letters.push_back({name, FieldInt(t.get(), "TYPE"), FieldInt(t.get(), "DAYS")});
    }
    error4set(d4code(t.get()), 0);
    return letters;
}

CString AgendaExtraLine(char mode, const CString& specNumber, DATA4* conds, const LetterList& letters) {
    const CString spec = TrimBoth(specNumber);
    if (mode == '8') {
        if (!conds) return CString();
        // A blank number is the first condition, as the contract page writes it.
        const int n = spec.IsEmpty() ? 1 : std::atoi(spec);
        if (n == 1) {
            // The second line joins the first without a blank; its padding is no text.
            return TrimBoth(FieldText(conds, "LINE1")) + TrimBoth(FieldText(conds, "LINE2"));
        }
        // The number picks the field: "3" reads SPECLINE3 and "10" reads SPECLINE10, while "11" or
        // text that is no number gives an empty line.
        if (n >= 2 && n <= 10) {
            CString name;
            name.Format("SPECLINE%d", n);
            return TrimBoth(FieldText(conds, name));
        }
        return CString();
    }
    if (mode == 'E') {
        const int n = std::atoi(spec);
        // Zero means blank or not numeric, so a letter of TYPE 0 can't be picked. When two letters
        // share a TYPE, the first in the list wins.
        if (n == 0) return CString();
        for (const CLetterData& l : letters)
            if (l.type == n) return l.name;
    }
    return CString();
}

// The table must already stand on a live row; nothing here checks the deletion mark.
AgendaTaskRow LoadAgendaTaskRow(DATA4* t, DATA4* conds, const LetterList& letters) {
    AgendaTaskRow row;
    row.record = d4recNo(t);
    row.refNum = FieldTextTrimmed(t, "REFNUM");
    const CString mode = FieldTextTrimmed(t, "MODE");
    const CString stored = FieldTextTrimmed(t, "DATE");
    row.date = DbfDateToText(stored);
    // A single character outside the mode table is kept in row.mode, but the row gets no
    // description, extra line or standard note and isn't red.
    const AgendaMode* m = mode.GetLength() == 1 ? FindAgendaMode(mode[0]) : nullptr;
    row.mode = mode.GetLength() == 1 ? mode[0] : 0;
    CString standard;
    if (m) {
        row.description = m->description;
        standard = StandardModeText(m->code, row.date);
        row.extraLine = AgendaExtraLine(m->code, FieldText(t, "SPECNUMBER"), conds, letters);
        row.red = m->red;
    }
    const CString expected = row.mode == '1' ? "C" : "";

    row.modeNote = FieldTextTrimmed(t, "MODENOTE");
    CString status = FieldText(t, "STATUS");
    // The row takes the text before the write is tried, so it shows even when the lock is refused.
    // The stored note then stays blank and the next load tries again.
    if (row.modeNote.IsEmpty() && !standard.IsEmpty()) {
        row.modeNote = standard;
        WriteLocked(t, {{"MODENOTE", standard}});
    }
    // Any other status on a mode 1 row, such as "L" or "R", is replaced too. COMPDATE and TAGNAME
    // stay as they were, unlike with the Completed command.
    if (!expected.IsEmpty() && status != expected) {
        status = expected;
        WriteLocked(t, {{"STATUS", expected}});
    }

    row.tagName = FieldTextTrimmed(t, "TAGNAME");
    row.tagMark = row.tagName.IsEmpty() ? "" : "#";
    // Built after the status correction, so a mode 1 row already reads as completed on its first
    // showing.
    row.statusText = AgendaStatusText(status, row.tagName, DbfDateToText(FieldTextTrimmed(t, "STATUSDATE")));
    // A stored date of 20240315 with mode 8 gives "202403158". DeleteAgendaRow reads the mode back
    // from the last character, so it must stay at the end.
    row.sortKey = stored + (mode.GetLength() == 1 ? mode : CString());
    row.convey = FieldTextTrimmed(t, "CONVEY");
    return row;
}

bool LoadFileAgendaRows(CSettlementDoc& doc, const CString& refNum, const LetterList& letters,
                        std::vector<AgendaTaskRow>& rows) {
    TableHandle agenda, conds;
    if (!OpenAgendaTable(doc, agenda)) return false;
    if (!OpenIndexedTable(doc, conds, kCondsTable, kCondsRefIndex)) return false;
    // Cleared only once both tables are open, so a failed open leaves the caller's rows in place.
    rows.clear();
    const CString key = AgendaKey(refNum);
    // Stays null when the file has no live conds record; its mode 8 tasks are then listed without
    // their extra line.
    DATA4* file = nullptr;
    for (int rc = d4seek(conds.get(), key); rc == r4success; rc = d4seekNext(conds.get(), key))
        if (!d4deleted(conds.get())) {
            file = conds.get();
            break;
        }
    DATA4* t = agenda.get();
    // Loading may write MODENOTE and STATUS in mid-loop. REFNUM isn't touched, so the search for
    // the next row with the same key carries on from here.
    for (int rc = d4seek(t, key); rc == r4success; rc = d4seekNext(t, key)) {
        if (d4deleted(t)) continue;
        rows.push_back(LoadAgendaTaskRow(t, file, letters));
    }
    error4set(d4code(t), 0);
    return true;
}

RowWrite ExecuteAgendaCommand(CSettlementDoc& doc, long record, AgendaCommand command, const MoveDateAsker& askDate) {
    TableHandle agenda;
    if (!OpenOnRecord(doc, agenda, record)) return RowWrite::kFailed;
    DATA4* t = agenda.get();
    const bool completed = FieldText(t, "STATUS").Left(1) == "C";
    const CString tag = TrimBoth(FieldText(t, "TAGNAME"));
    const CString today = TimeToDbfDate(win::nowSeconds());
    const CString user = doc.GetUserName(false);
    if (command == AgendaCommand::kCompleted) {
        // Completed works as a switch: on a finished row it reopens the task and wipes the name
        // and both dates.
        if (completed) return WriteLocked(t, {{"TAGNAME", ""}, {"STATUS", ""}, {"COMPDATE", ""}, {"STATUSDATE", ""}});
        return WriteLocked(t, {{"TAGNAME", user}, {"STATUS", "C"}, {"COMPDATE", today}, {"STATUSDATE", ""}});
    }
    // From here on the row is open; a finished one has to be reopened through Completed before
    // another command can change it.
    if (completed) return RowWrite::kUnchanged;
    switch (command) {
        case AgendaCommand::kLastContact:
            return WriteLocked(t, {{"STATUS", "L"}, {"STATUSDATE", today}, {"TAGNAME", ""}});
        case AgendaCommand::kRequestAction:
            return WriteLocked(t, {{"STATUS", "R"}, {"STATUSDATE", today}, {"TAGNAME", ""}});
        case AgendaCommand::kMove: {
            CString date;
            // A missing asker counts as a cancelled dialog.
            if (!askDate || !askDate(date)) return RowWrite::kUnchanged;
            // The dialog may have moved the table; the row is taken again.
            if (GoRecordChecked(t, record) != 0) {
                error4set(d4code(t), 0);
                return RowWrite::kFailed;
            }
            return WriteLocked(t, {{"DATE", TextDateToDbf(date)}, {"STATUS", " "}, {"STATUSDATE", ""}, {"TAGNAME", ""}});
        }
        case AgendaCommand::kTagName:
            // Also a switch: an existing tag is removed whoever set it, and only an untagged row
            // gets the current user's name.
            return WriteLocked(t, {{"TAGNAME", tag.IsEmpty() ? user : CString()}});
        default:
            return RowWrite::kUnchanged;
    }
}

RowWrite DeleteAgendaRow(CSettlementDoc& doc, long record, const CString& sortKey) {
    const CString last = sortKey.Right(1);
    // Decided from the caller's key before the table is opened, so a refusal never touches the
    // record.
    if (last == "4" || last == "F") {
        ShowMessageBox(kCannotDeleteStampDuty);
        return RowWrite::kRefused;
    }
    TableHandle agenda;
    if (!OpenOnRecord(doc, agenda, record)) return RowWrite::kFailed;
    SYSTEMTIME st{};
    win::localTimeFromSeconds(win::nowSeconds(), st);
    CString now, note;
    now.Format("%04d-%02d-%02d %02d:%02d:%02d", st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute, st.wSecond);
    note.Format("User-%s, Date-%s", doc.GetUserName(false), now);
    // The note and the deletion mark go in under one lock and one flush, so a refused lock leaves
    // neither.
    return WriteLocked(agenda.get(), {{"TEXT_STR", note}}, true);
}

CString AddModeText(char mode, const CString& day) {
    // Only mode 3 departs from the standard text; for 05/03/2024 it gives "Subject Sale due on
    // 05/03/2024". LoadAgendaTaskRow doesn't come through here, so a blank mode 3 note is filled
    // from StandardModeText instead.
    if (mode == '3') return "Subject Sale due on " + day;
    return StandardModeText(mode, day);
}

}  // namespace agenda
