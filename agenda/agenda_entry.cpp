// The agenda row and its writer protocol: see agenda_entry.h.
#include "agenda/agenda_entry.h"

#include "core/record_fields.h"
#include "core/table_access.h"
#include "core/table_catalog.h"
#include "platform/xbase/xbase.h"

namespace agenda {

namespace {

// Runs the lock call with the connection's lockAttempts at 1 and then puts the old count back. The
// count belongs to the CODE4, not the table, so leaving it at 1 would change how every other table
// on that connection waits for its locks.
template <typename Lock>
int Once(DATA4* table, Lock lock) {
    // Tested before d4code, which needs a table to find its connection.
    if (!table) return e4parmNull;
    CODE4* c4 = d4code(table);
    const int attempts = c4->lockAttempts;
    c4->lockAttempts = 1;
    const int rc = lock();
    c4->lockAttempts = attempts;
    return rc;
}

}  // namespace

CString AgendaKey(const CString& refNum) {
    CString key;
    key.Format("%-9s", refNum);
    return key;
}

// The reference comes back trimmed, so it must go through AgendaKey again before it is compared
// with a padded key.
AgendaEntry ReadAgendaEntry(DATA4* t) {
    AgendaEntry e;
    e.refNum = FieldTextTrimmed(t, "REFNUM");
    e.date = FieldTextTrimmed(t, "DATE");
    e.mode = FieldTextTrimmed(t, "MODE");
    e.status = FieldTextTrimmed(t, "STATUS");
    e.statusDate = FieldTextTrimmed(t, "STATUSDATE");
    e.tagName = FieldTextTrimmed(t, "TAGNAME");
    e.modeNote = FieldTextTrimmed(t, "MODENOTE");
    e.specNumber = FieldTextTrimmed(t, "SPECNUMBER");
    e.convey = FieldTextTrimmed(t, "CONVEY");
    e.startDate = FieldTextTrimmed(t, "STRTDATE");
    e.completed = FieldTextTrimmed(t, "COMPDATE");
    e.textStr = FieldTextTrimmed(t, "TEXT_STR");
    return e;
}

bool OpenAgendaTable(CSettlementDoc& doc, TableHandle& agenda) {
    if (OpenTable(doc, agenda.Slot(), kAgendaTable, 0) != 1) return false;
    for (int index : {kAgendaDateIndex, kAgendaConveyIndex, kAgendaRefIndex}) {
        INDEX4* opened = nullptr;
        // One missing index closes the table too: an append with fewer than three open would leave
        // a tag without the new row.
        if (OpenIndex(doc, agenda.get(), &opened, index) != 1) {
            agenda.Close();
            return false;
        }
    }
    return true;
}

int LockAgendaOnce(DATA4* table) {
    return Once(table, [table] { return d4lockAll(table); });
}

int LockRecordOnce(DATA4* table, long record) {
    return Once(table, [table, record] { return d4lock(table, record); });
}

AppendResult AppendAgendaEntry(DATA4* t, const AgendaEntry& e) {
    if (LockAgendaOnce(t) != 0) {
        // An error code left set on the CODE4 would make later engine calls on that connection
        // fail.
        error4set(d4code(t), 0);
        return AppendResult::kLockRefused;
    }
    // The result is kept rather than returned at once, so the lock is given back after a failed
    // append as well.
    AppendResult rc = AppendHeldAgendaEntry(t, e);
    // The entry goes down at the unlock of the table: a row that cannot go down is not written.
    if (UnlockAfterWrite(t, rc != AppendResult::kWritten) != 0) rc = AppendResult::kFailed;
    error4set(d4code(t), 0);
    return rc;
}

AppendResult AppendHeldAgendaEntry(DATA4* t, const AgendaEntry& e) {
    if (AppendStartChecked(t, 0) != 0) {
        error4set(d4code(t), 0);
        return AppendResult::kFailed;
    }
    // The record buffer can still hold the row the table stood on. Blanking it matters because
    // empty texts are skipped below and would otherwise leave that row's values in the new one.
    d4blank(t);
    const std::pair<const char*, CString> fields[] = {
        {"REFNUM", AgendaKey(e.refNum)}, {"DATE", e.date},         {"MODE", e.mode},
        {"STATUS", e.status},            {"STATUSDATE", e.statusDate}, {"TAGNAME", e.tagName},
        {"MODENOTE", e.modeNote},        {"SPECNUMBER", e.specNumber}, {"CONVEY", e.convey},
        {"STRTDATE", e.startDate},       {"COMPDATE", e.completed},    {"TEXT_STR", e.textStr},
    };
    for (const auto& [name, text] : fields)
        if (!text.IsEmpty()) SetFieldText(t, name, text);
    const int rc = AppendRecordChecked(t);
    if (rc != 0) error4set(d4code(t), 0);
    return rc == 0 ? AppendResult::kWritten : AppendResult::kFailed;
}

}  // namespace agenda
