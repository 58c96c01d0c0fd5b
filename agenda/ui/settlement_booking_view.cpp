// The settlement book's booking commands: Add, Edit, Delete and Recall write the book and
// carry the booking into the file (settlement_booking.h); Settled/UnSettled marks it.
#include "agenda/agenda_entry.h"
#include "agenda/ui/settlement_book_editor.h"
#include "agenda/ui/settlement_book_record.h"
#include "agenda/ui/settlement_book_view.h"
#include "agenda/settlement_booking.h"
#include "core/current_file.h"
#include "core/date_text.h"
#include "core/db_connection.h"
#include "core/file_lock.h"
#include "core/record_fields.h"
#include "core/table_access.h"
#include "core/table_catalog.h"
#include "core/text_helpers.h"
#include "platform/xbase/xbase.h"

namespace {

// These handlers turn the grid's focused line, or the current file for a new booking, into a
// change of one book row. Each asks who holds the file, opens the book, locks the row or the
// table, writes and unlocks. Only after a successful unlock does a booking pass to an
// agenda::Apply function, which returns the records it left unchanged. Those are reported once the
// inner block has ended and its tables are out of scope, and LoadDay then refills the grid.
// Settled follows the same path but copies client details instead.
const char kRowInUse[] = "The Settlement Book entry is in use by another user.\nNothing was changed.";

// The engine opens the book for shared use while a command runs; its settings come back after.
class SharedOpen {
public:
    // A null engine is accepted: nothing is changed, and the destructor then has nothing to
    // restore.
    explicit SharedOpen(CSettlementDoc& doc) : m_engine(doc.m_engine) {
        if (m_engine) {
            m_saved = m_engine->accessMode;
            m_engine->accessMode = OPEN4DENY_NONE;
        }
    }
    // Runs on every early return of a command. Commands declare this object before their table
    // handles, so the old mode comes back only after those handles are destroyed.
    ~SharedOpen() {
        if (m_engine) m_engine->accessMode = m_saved;
    }

private:
    CODE4* m_engine;
    int m_saved = OPEN4DENY_NONE;
};

// One attempt at a lock, the engine's error cleared when refused.
bool LockedOnce(DATA4* t, long record) {
    // With one attempt a lock held elsewhere is refused at once instead of being retried; the
    // engine's own count is put back before the result is looked at.
    CODE4* c4 = d4code(t);
    const int attempts = c4->lockAttempts;
    c4->lockAttempts = 1;
    // Record 0 stands for the whole table, which is what an append needs; any other number locks
    // that row alone.
    const int rc = record ? d4lock(t, record) : d4lockAll(t);
    c4->lockAttempts = attempts;
    if (rc != 0) error4set(c4, 0);
    return rc == 0;
}

// The dialog's values into the book's row (not REFNUM, PROGID or COMPLETED).
void WriteRow(DATA4* t, const CSettlementDateEdit& e) {
    // The position is the dialog's mode index, and OnEdit reads the letters back in the same
    // order. Index 2 writes "C"; an index outside 0 to 2, such as -1, writes "S".
    static const char* const kModes[] = {"S", "P", "C"};
    SetFieldText(t, "MODE", kModes[e.m_modeIndex >= 0 && e.m_modeIndex <= 2 ? e.m_modeIndex : 0]);
    SetFieldText(t, "CONVEY", e.m_conveyancer);
    SetFieldText(t, "VENDOR", e.m_seller);
    SetFieldText(t, "PURCHASER", e.m_buyer);
    SetFieldText(t, "PLACE", e.m_location);
    SetFieldText(t, "DATESETT", TextDateToDbf(e.m_date));
    SetFieldText(t, "STIMESETT", e.m_start);
    SetFieldText(t, "ETIMESETT", e.m_end);
    SetFieldText(t, "LINE1", e.m_note1);
    SetFieldText(t, "LINE2", e.m_note2);
    SetFieldText(t, "BUYERCONF", e.m_buyerConfirmed ? "T" : "F");
    SetFieldText(t, "SELLCONF", e.m_sellerConfirmed ? "T" : "F");
}

void ShowUnchanged(const agenda::UnchangedRecords& unchanged) {
    if (!unchanged.empty()) AfxMessageBox(agenda::UnchangedRecordsMessage(unchanged), MB_OK | MB_ICONEXCLAMATION);
}

// Gives null when no row has the focus, and also when the focused row carries no booking record,
// so callers test the result before using it.
CSettlementBookRecord* FocusedLine(CXTPReportControl& grid) {
    CXTPReportRow* row = grid.GetFocusedRow();
    return row ? dynamic_cast<CSettlementBookRecord*>(row->GetRecord()) : nullptr;
}

}  // namespace

// Works in two separate blocks: the first reads defaults from the current file, the second writes
// the booking. The dialog runs between them, so no table opened here stays open while the user
// types.
void CSettlementBookView::OnAdd() {
    if (!m_doc) return;
    CSettlementDoc& doc = *m_doc;
    CSettlementDateEdit edit(this);
    {
        TableHandle props;
        INDEX4* index = nullptr;
        // The seek uses the key as the document gives it, and the dialog shows it trimmed. A blank
        // key is refused before the seek; the dialog then opens without a reference.
        const CString key = doc.GetCurrentRefNumKey();
        if (OpenTable(doc, props.Slot(), kPropsTable, 0) == 1 &&
            OpenIndex(doc, props.get(), &index, agenda::kSettbookPropsRefIndex) == 1 &&
            !TrimTrailing(key).IsEmpty() && d4seek(props.get(), key) == r4success) {
            edit.m_reference = TrimTrailing(key);
            edit.m_start = edit.m_end = CTime::GetCurrentTime().Format("%H:%M");
            edit.m_conveyancer = FieldTextTrimmed(props.get(), "CONVEY");
            edit.m_seller = FieldTextTrimmed(props.get(), "VENDOR");
            edit.m_buyer = FieldTextTrimmed(props.get(), "PURCHASER");
            // The location is optional: if this table, its index or the file's row is missing, the
            // other defaults still stand.
            TableHandle conds;
            if (OpenTable(doc, conds.Slot(), kCondsTable, 0) == 1 &&
                OpenIndex(doc, conds.get(), &index, agenda::kSettbookCondsRefIndex) == 1 &&
                d4seek(conds.get(), key) == r4success)
                edit.m_location = FieldTextTrimmed(conds.get(), "FINNAME");
        }
        // A seek that found nothing must not leave its error on the engine, which the later steps
        // share.
        if (props) error4set(d4code(props.get()), 0);
    }
    // The default date is the day on show, not today, so a booking added while browsing lands on
    // that day.
    edit.m_date = TimeToText(m_shownDay);
    if (edit.DoModal() != IDOK) return;

    // Asked after the dialog because the reference to check is the one it returns, which need not
    // be the current file's.
    const CString holder = FileHoldHolder(doc, edit.m_reference);
    if (!holder.IsEmpty()) {
        AfxMessageBox("Cannot add settlement details as " + TrimTrailing(edit.m_reference) + " is locked by " + holder);
        return;
    }
    ConnectDatabaseServer(doc);
    agenda::UnchangedRecords unchanged;
    {
        SharedOpen shared(doc);
        TableHandle book, props;
        INDEX4* index = nullptr;
        if (!agenda::OpenSettlementBookForWriting(doc, book)) return;
        DATA4* t = book.get();
        const CString key = agenda::AgendaKey(edit.m_reference);
        // Tells whether the reference belongs to a known file. Only then is an existing booking
        // offered for change; otherwise a new row is appended.
        const bool file = OpenTable(doc, props.Slot(), kPropsTable, 0) == 1 &&
                          OpenIndex(doc, props.get(), &index, agenda::kSettbookPropsRefIndex) == 1 &&
                          d4seek(props.get(), key) == r4success;
        props.Close();
        bool modify = false;
        // Answering No falls through to an append, so one file can have several rows in the book.
        if (file && d4seek(t, key) == r4success &&
            AfxMessageBox("Do you wish to modify the existing \nSettlement Book entry for this file?", MB_YESNO) ==
                IDYES) {
            if (!LockedOnce(t, d4recNo(t))) {
                AfxMessageBox(kRowInUse, MB_OK | MB_ICONEXCLAMATION);
                return;
            }
            modify = true;
        }
        // Clears what an unsuccessful seek above may have left, before the append or the write
        // starts.
        error4set(d4code(t), 0);
        if (!modify) {
            if (!LockedOnce(t, 0)) {
                AfxMessageBox(kRowInUse, MB_OK | MB_ICONEXCLAMATION);
                return;
            }
            // The table lock is already held here, so a failed start has to release it before
            // leaving.
            if (AppendStartChecked(t, 0) != 0) {
                d4unlock(t);
                return;
            }
            // The buffer can still hold the row the seek read. Without blanking, a field not set
            // below, such as COMPLETED, would carry over into the new booking.
            d4blank(t);
        }
        SetFieldText(t, "REFNUM", edit.m_reference);
        SetFieldText(t, "PROGID", "VEDEDOVE");
        WriteRow(t, edit);
        // The write's result is kept while the lock is released: the unlock is called first in the
        // test below, so it happens even when the write failed.
        const int rc = modify ? FlushRecordChecked(t) : AppendRecordChecked(t);
        // An append under the table lock is written at the unlock.
        const bool written = UnlockAfterWrite(t, rc != 0) == 0 && rc == 0;
        error4set(d4code(t), 0);
        if (!written) return;
        // Called inside the block because it reads the booking from the table, still open and
        // standing on the row just written.
        unchanged = agenda::ApplyBooking(doc, t, m_referenceTeams);
    }
    ShowUnchanged(unchanged);
    LoadDay();
    RefreshActiveView(doc);
}

// The row is not locked while the dialog is open, so nobody is kept waiting by an unfinished edit.
// The lock is taken after OK and held just for the write.
void CSettlementBookView::OnEdit() {
    CSettlementBookRecord* line = m_doc ? FocusedLine(m_grid) : nullptr;
    if (!line || line->RecordNumber() <= 0) return;
    CSettlementDoc& doc = *m_doc;
    agenda::UnchangedRecords unchanged;
    {
        SharedOpen shared(doc);
        TableHandle book;
        if (!agenda::OpenSettlementBookForWriting(doc, book)) return;
        DATA4* t = book.get();
        if (GoRecordChecked(t, line->RecordNumber()) != 0) return;
        const agenda::SettlementBookEntry row = agenda::ReadSettlementBookEntry(t);
        CSettlementDateEdit edit(this);
        edit.m_reference = TrimTrailing(row.refNum);
        edit.m_editing = TRUE;
        // Reverses WriteRow's table: "S" gives 0, "P" gives 1, and everything else gives 2.
        edit.m_modeIndex = row.mode.Left(1) == "S" ? 0 : row.mode.Left(1) == "P" ? 1 : 2;
        edit.m_conveyancer = row.convey;
        edit.m_seller = row.vendor;
        edit.m_buyer = row.purchaser;
        edit.m_location = row.place;
        edit.m_date = DbfDateToText(row.dateSett);
        edit.m_start = row.startTime;
        edit.m_end = row.endTime;
        edit.m_note1 = row.line1;
        edit.m_note2 = row.line2;
        edit.m_buyerConfirmed = row.buyerConfirmed;
        edit.m_sellerConfirmed = row.sellerConfirmed;
        if (edit.DoModal() != IDOK) return;
        if (!FileHoldHolder(doc, row.refNum).IsEmpty()) return;
        // Positions the table again after the dialog, since WriteRow fills whichever row the table
        // stands on.
        if (GoRecordChecked(t, row.record) != 0) return;
        if (!LockedOnce(t, row.record)) {
            AfxMessageBox(kRowInUse, MB_OK | MB_ICONEXCLAMATION);
            return;
        }
        WriteRow(t, edit);
        if (UnlockAfterWrite(t) != 0) return;
        unchanged = agenda::ApplyBooking(doc, t, m_referenceTeams);
    }
    ShowUnchanged(unchanged);
    LoadDay();
    RefreshActiveView(doc);
}

void CSettlementBookView::OnDelete() {
    CSettlementBookRecord* line = m_doc ? FocusedLine(m_grid) : nullptr;
    if (!line) return;
    CSettlementDoc& doc = *m_doc;
    const CString reference = line->Reference();
    const CString holder = FileHoldHolder(doc, reference);
    if (!holder.IsEmpty()) {
        AfxMessageBox("Cannot delete settlement details as " + TrimTrailing(reference) + " is locked by " + holder);
        return;
    }
    if (line->RecordNumber() <= 0) {
        AfxMessageBox("Please select the item to delete/recall");
        return;
    }
    // The line's own text decides the direction: one showing the cancelled mark is recalled,
    // another is deleted.
    const bool recall = line->ItemText(1) == kCancelledTimes;
    agenda::UnchangedRecords unchanged;
    {
        TableHandle book;
        if (!agenda::OpenSettlementBookForWriting(doc, book)) return;
        DATA4* t = book.get();
        if (GoRecordChecked(t, line->RecordNumber()) != 0) return;
        // Without the row the booking stands as it was: no effect is carried into the file.
        if (!LockedOnce(t, line->RecordNumber())) {
            AfxMessageBox(kRowInUse, MB_OK | MB_ICONEXCLAMATION);
            return;
        }
        // Deleting only marks the row, which is why it can be recalled later and why its MODE can
        // still be read below.
        if (recall) d4recall(t);
        else d4delete(t);
        if (UnlockAfterWrite(t) != 0) return;
        if (recall)
            unchanged = agenda::ApplyRecalledBooking(doc, t, reference, m_shownDay);
        else
            unchanged = agenda::ApplyCancelledBooking(doc, reference, FieldTextTrimmed(t, "MODE"), m_shownDay);
    }
    ShowUnchanged(unchanged);
    LoadDay();
    RefreshActiveView(doc);
}

void CSettlementBookView::OnSettled() {
    if (!m_doc) return;
    CSettlementDoc& doc = *m_doc;
    CSettlementBookRecord* line = FocusedLine(m_grid);
    // The hold is asked before the line: of the line's own file, without a line of the current one.
    const CString file = TrimTrailing(line ? line->Reference() : doc.m_currentRefNum);
    const CString holder = file.IsEmpty() ? CString() : FileHoldHolder(doc, file);
    if (!holder.IsEmpty()) {
        AfxMessageBox("Cannot change status as " + file + " is locked by " + holder);
        return;
    }
    if (!line || line->RecordNumber() <= 0) return;
    // Taken from the line now, for the copy made after the book has been closed.
    const int actingFor = line->ActingFor();
    CString settled, reference;
    agenda::SettledClients clients(doc);
    // Checked before the book is touched, so a row is not marked settled when the client tables
    // are unavailable.
    if (!clients.Ok()) return;
    {
        TableHandle book;
        if (!agenda::OpenSettlementBookForWriting(doc, book)) return;
        DATA4* t = book.get();
        if (GoRecordChecked(t, line->RecordNumber()) != 0 || !LockedOnce(t, line->RecordNumber())) return;
        reference = FieldText(t, "REFNUM");
        // A row not yet completed becomes "Y". A completed one becomes "N" only on Yes; on No, "Y"
        // is written again.
        settled = "Y";
        if (FieldTextTrimmed(t, "COMPLETED") == "Y" &&
            AfxMessageBox("Are you sure you want to change it back to unsettled ?", MB_YESNO) == IDYES)
            settled = "N";
        SetFieldText(t, "COMPLETED", settled);
        if (UnlockAfterWrite(t) != 0) return;
    }
    // Copying is tried only for "Y", and the message appears only when Copy reports success.
    if (settled == "Y" && clients.Copy(reference, actingFor))
        AfxMessageBox("After settlement details of client has been automatically updated");
    // The caption names the next action, not the state: after "Y" the button offers "UnSettled".
    m_btnSettled.SetWindowText(settled == "Y" ? "UnSettled" : "Settled");
    LoadDay();
}
