// The task vocabulary of the agenda: the 20 task modes with their list item, grid
// description and texts, which modes are red and which may not be deleted by hand, and the
// status column's texts. One table serves every agenda screen and writer.
//
// Modes, in the task editors' order under "Agenda Mode": item n (0 to 19) is the character
// '0' + n below 10 and 'A' + n - 10 from 10 on, so item 10 is 'A' and item 19 is 'J'. A mode
// character outside the table has no description and no texts.
#pragma once

#include "platform/mfc/cstring.h"

namespace agenda {

constexpr int kAgendaModeCount = 20;

struct AgendaMode {
    char code;
    const char* editorItem;       // the task editors' list
    const char* description;      // first column of the agenda grids
    const char* standardText;     // the file agenda's text for a blank note; "%s" is the date
    const char* rollOverText;     // the roll-over's text for a blank note; "%s" is the date
    bool red;                     // shown on a red background
    bool deletable;               // may be deleted by hand
};

extern const AgendaMode kAgendaModes[kAgendaModeCount];

// "Cannot delete Stamp Duty Entries.": the refusal for a mode that is not deletable.
extern const char kCannotDeleteStampDuty[];

// The mode character of list item n, 0 for an item outside 0 to 19; and back, -1 for a
// character outside the table.
char ModeOfItem(int item);
int ItemOfMode(char mode);
// The table's entry, or null.
const AgendaMode* FindAgendaMode(char mode);

// The file agenda's text for a blank note of that mode with the date (dd/mm/yyyy); "" for
// a mode outside the table.
CString StandardModeText(char mode, const CString& shownDate);

// What the roll-over writes into a blank note, from the mode, the row's date (dd/mm/yyyy),
// the file's termite letter (conds WhiteAnt), its volume and folio (props VolFolNum) and the
// row's condition number (modes 5, 6 and 8 take them); "" for a mode outside the table.
CString RollOverModeText(char mode, const CString& shownDate, const CString& whiteAnt, const CString& volumeFolio,
                         const CString& specNumber);

// The grids' status column from STATUS (compared exactly; blank or any other character is
// outstanding), TAGNAME and STATUSDATE as dd/mm/yyyy:
//   STATUS       TAGNAME blank              TAGNAME set
//   "C"          "Completed"                "Completed by %s"
//   "L"          "Last Contacted on %s"     "Now Calling %s"
//   "R"          "Requested Action %s"      "Now Requesting %s"
//   other        "** Outstanding **"        "In Progress - %s"
CString AgendaStatusText(const CString& status, const CString& tagName, const CString& shownStatusDate);

}  // namespace agenda
