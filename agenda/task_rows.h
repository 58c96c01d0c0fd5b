// The agenda grids' rows without windows: the letters list, one agenda row as the grids show
// it (with the write-backs a first showing makes), the file agenda's rows of one file, the
// five status commands and the hand deletion. The file agenda and the daily agenda share it.
//
// Return values:
//   LoadLetters          the letters in table order; empty when the table cannot be opened.
//   LoadFileAgendaRows   false when a table or index could not be opened (their openers have
//                        said why; `rows` is left as it was); true with the rows otherwise.
//   ExecuteAgendaCommand kWritten, kUnchanged (completed row, Move cancelled, nothing to do),
//                        kLockRefused ("Error Locking Agenda File" shown), kFailed (table or
//                        go failure, already reported).
//   DeleteAgendaRow      kWritten, kRefused (modes 4 and F: kCannotDeleteStampDuty shown),
//                        kLockRefused, kFailed as above.
// Invariants:
//   1. Every write locks the one record first, once; a refused lock writes nothing.
//   2. A completed row is one whose STATUS starts with "C".
//   3. Deleted rows are never shown, and a deleted row keeps who deleted it and when in TEXT_STR.
#pragma once

#include "core/settlement_doc.h"
#include "platform/mfc/cstring.h"

#include <functional>
#include <vector>

struct DATA4;

namespace agenda {

// "Error Locking Agenda File": any refused lock of the agenda screens.
extern const char kAgendaLockError[];

// One letter of the letters table (79): NAME trimmed and not blank, TYPE and DAYS.
struct CLetterData {
    CString name;
    int type = 0;
    int days = 0;
};
using LetterList = std::vector<CLetterData>;

LetterList LoadLetters(CSettlementDoc& doc);

// One task as the agenda grids show it.
struct AgendaTaskRow {
    long record = 0;
    CString refNum;       // REFNUM trimmed
    char mode = 0;        // 0 for a MODE of other than one character
    CString description;  // the mode's grid description; "" outside the table
    CString date;         // DATE as dd/mm/yyyy
    CString tagMark;      // "#" when TAGNAME is set
    CString statusText;   // AgendaStatusText
    CString modeNote;     // MODENOTE, or the standard text written into a blank one
    CString sortKey;      // stored DATE text followed by the MODE character
    CString extraLine;    // mode 8: the condition's wording; mode E: the letter's name
    CString tagName;      // TAGNAME trimmed
    CString convey;       // CONVEY trimmed
    bool red = false;     // modes 4, F and B
};

// The extra line of a row: mode 8 reads the file's conds record (null: none), mode E the
// letters list.
CString AgendaExtraLine(char mode, const CString& specNumber, DATA4* conds, const LetterList& letters);

// The row the agenda table stands on. A blank MODENOTE gets the mode's standard text written
// back and an open mode-1 row is stored "C" (settlement booked counts as done); a refused lock
// shows kAgendaLockError and keeps the stored value while the row shows the new one.
AgendaTaskRow LoadAgendaTaskRow(DATA4* agenda, DATA4* conds, const LetterList& letters);

// The live rows of one file (its key as the props key), in REFNUM index order.
bool LoadFileAgendaRows(CSettlementDoc& doc, const CString& refNum, const LetterList& letters,
                        std::vector<AgendaTaskRow>& rows);

enum class AgendaCommand { kCompleted, kLastContact, kRequestAction, kMove, kTagName };
// The "Co&mmand" list's texts, in AgendaCommand order.
extern const char* const kAgendaCommandNames[5];

enum class RowWrite { kWritten, kUnchanged, kRefused, kLockRefused, kFailed };

// Asks the new date of a Move (dd/mm/yyyy); false when cancelled. Only called for an open row.
using MoveDateAsker = std::function<bool(CString& date)>;

// Runs one command on the agenda record; today and the user (without its trailing digit)
// come from the clock and the session.
RowWrite ExecuteAgendaCommand(CSettlementDoc& doc, long record, AgendaCommand command, const MoveDateAsker& askDate);

// The hand deletion after the user said Yes: `sortKey` ends in the row's mode.
RowWrite DeleteAgendaRow(CSettlementDoc& doc, long record, const CString& sortKey);

// The Add texts of a blank task: the mode's standard text with the day (dd/mm/yyyy).
CString AddModeText(char mode, const CString& day);

// The question of the file agenda's Delete.
extern const char kDeleteAgendaQuestion[];

}  // namespace agenda
