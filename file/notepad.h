// The file's notepad without its windows: the entries of the current file's Notes memo (props,
// table 31, index row 11) as a page shows them, and the changes the page makes, each under the
// props record's lock on a memo read afresh. Edit, Rename and Delete name their entry by the
// position remembered at the last fill and by what the row showed; when the entry there no
// longer shows the same date, time, user, type and text (another user changed the memo), the
// change is refused as Changed and nothing is written.
#pragma once

#include "core/note_entries.h"
#include "platform/mfc/cstring.h"

#include <functional>
#include <vector>

class CSettlementDoc;

// A page's type letter: 0 for "All"; "T" shows T, O, D, A, F, C, B and G.
bool NotepadPageShows(char letter, const CString& type);

// One row of a page: the entry's position and fields.
struct NotepadRow {
    int number = 0;  // 1, 2, ... on each page
    int position = 0;
    NoteFields fields;
};

// The current file's entries the page shows, without those of an empty text; false when the
// file's props record cannot be read (the list stays empty).
bool LoadNotepadRows(CSettlementDoc& doc, char letter, std::vector<NotepadRow>& rows);

enum class NotepadChange {
    Written,
    NoFile,   // props not open or the current file not found
    Refused,  // the record lock was not granted
    Changed,  // the entry at the row's position is not the row's any more
    NotRewritten,  // fewer than 11 fields at the position
    Failed,   // the record could not be written (its message, naming the cause, was shown)
};

// A manual note ("M"): the current key, the user without the trailing digit, the time and
// date now, fields 6 to 10 empty.
NotepadChange AddManualNote(CSettlementDoc& doc, const CString& text);
// The row's entry with a new text.
NotepadChange RewriteNotepadEntry(CSettlementDoc& doc, const NotepadRow& row, const CString& text);
// The rows' entries removed, highest position first. Every row is checked before anything is
// cut.
NotepadChange DeleteNotepadEntries(CSettlementDoc& doc, const std::vector<NotepadRow>& rows);

// The entry text without a final CR LF, as the grid shows it.
CString NotepadShownText(const CString& text);
// Where an "N" entry's text or an "E" entry's stored file lies: "%s\%s\Documents\Settlement\%s"
// (network drive, database folder, the stored part), backslashes collapsed.
CString NotepadDocumentPath(CSettlementDoc& doc, const CString& stored);

// One line of an archived note cut into pieces of at most 400 units as `width` measures them.
std::vector<CString> WrapNoteLine(const CString& line, const std::function<int(const CString&)>& width);
