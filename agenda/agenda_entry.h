// AgendaEntry: one dated task of one settlement file, a row of vededove\agenda (table 27),
// and the one way every writer here adds a row and takes a lock on the table.
//
// Fields (names matched without regard to case):
//   REFNUM      C 9    the file's key, "%-9s"            STATUSDATE  D 8   set with "L" or "R" only
//   DATE        D 8    due day, "%Y%m%d"                  TAGNAME     C 10  user working on / who completed
//   MODE        C 1    task mode (agenda_modes.h)          MODENOTE    C 86  the task's text
//   STATUS      C 1    " " open, "C", "L", "R" (exact)     SPECNUMBER  C 2   mode 8 condition, mode E letter
//   CONVEY      C 10   the file's conveyancer              STRTDATE    D 8   day of creation (rules: blank)
//   COMPDATE    D 8    day completed                       TEXT_STR    C 100 deletion note
// The first six are the table as installed (a new office's starting table); the last six the
// version-79 list adds.
//
// Indexes, one tag per file: 21 DATE (DATE_TAG), 22 REFNUM (REF_TAG), 23 CONVEY (CONVEY_TAG).
// Invariants every writer keeps:
//   1. A row is appended with all three index files open, so every tag stays current.
//   2. Appends are made under the whole-table lock, taken once for each row and released after,
//      or held by a writer that replaces several rows from its first change to its last append.
//   3. A changed or deleted row is locked on its own first; a refused lock leaves it as it is.
//   4. Every lock here is asked once: another workstation holding it is an answer, not a wait.
//   5. Rows are removed by the delete mark only; readers skip deleted rows.
#pragma once

#include "core/settlement_doc.h"
#include "platform/mfc/cstring.h"

class TableHandle;
struct DATA4;

namespace agenda {

constexpr int kAgendaDateIndex = 21;
constexpr int kAgendaRefIndex = 22;
constexpr int kAgendaConveyIndex = 23;

struct AgendaEntry {
    CString refNum;      // REFNUM: written as the 9-character key
    CString date;        // DATE "%Y%m%d"
    CString mode;        // MODE
    CString status;      // STATUS: "" open, "C" completed
    CString statusDate;  // STATUSDATE "%Y%m%d"
    CString tagName;     // TAGNAME
    CString modeNote;    // MODENOTE
    CString specNumber;  // SPECNUMBER
    CString convey;      // CONVEY
    CString startDate;   // STRTDATE "%Y%m%d"
    CString completed;   // COMPDATE "%Y%m%d"
    CString textStr;     // TEXT_STR
};

// The key of a file's rows: the reference left-justified and blank-padded to 9.
CString AgendaKey(const CString& refNum);

// The row the table stands on; each text without trailing blanks.
AgendaEntry ReadAgendaEntry(DATA4* agenda);

// Opens table 27 and its indexes 21, 23 and 22, in that order, so REF_TAG is the one in use.
// False when any of it failed (OpenTable and OpenIndex have said why); nothing stays open.
bool OpenAgendaTable(CSettlementDoc& doc, TableHandle& agenda);

// One attempt at the whole-table lock, or at one record's: 0 taken, r4locked refused,
// negative on an engine error.
int LockAgendaOnce(DATA4* table);
int LockRecordOnce(DATA4* table, long record);

enum class AppendResult {
    kWritten,
    kLockRefused,  // another session holds the table or a record of it; nothing written
    kFailed,       // the append or its start failed; ShowEngineError has said so
};

// The writer protocol: takes the whole-table lock once, appends a blank record holding the
// entry's non-empty fields (REFNUM as its key), releases the lock. The caller fills the
// entry as its kind of row needs (STATUS "C" with COMPDATE and TAGNAME for a completed row,
// STRTDATE the day of creation unless its rule says blank, SPECNUMBER for modes 8 and E).
AppendResult AppendAgendaEntry(DATA4* agenda, const AgendaEntry& entry);

// The same row for a writer that holds the whole-table lock already: neither takes nor gives
// back the lock, so nobody comes between its rows. kWritten or kFailed.
AppendResult AppendHeldAgendaEntry(DATA4* agenda, const AgendaEntry& entry);

}  // namespace agenda
