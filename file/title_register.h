// The title register's lines: one record of the titles table (19, index row 5 on REFNUM) per
// file and kind, read and written without a window. The line dialogs and the list hold a
// TitleLineMembers each; these functions fill them from the table or the props record and
// write them back.
//
// Stored forms:
//   kind       MODE_DATE "T" received prior to settlement, "F" sent for lodgement
//   dates      DATE_REC, DATE_SEN, DATE_LOD "%Y%m%d" or blank; members "%d/%m/%Y"
//   MODE       "S" "P" "D" "E" "Y" at list positions 0-4; blank or any other letter loads as 5
//              and any position but 0-4 saves blank
//   texts      trailing blanks removed on loading (REFNUM as stored); cut to the field on saving
//   PROGID     always "VEDEDOVE"
// A line received prior to settlement never has DATE_LOD, DEALNUM1 or DEALNUM2 written.
#pragma once

#include "platform/mfc/cstring.h"

class CSettlementDoc;
struct DATA4;

enum class TitleKind { PriorToSettlement, Lodgement };

constexpr int kTitlesIndexRow = 5;
constexpr int kTitleModeNone = 5;
extern const char kTitlesProgramId[];  // "VEDEDOVE"

struct TitleLineMembers {
    CString reference;  // REFNUM, padding kept
    CString address, seller, buyer;
    CString name, add1, add2, add3;
    CString location, locationNo, lot;
    int mode = kTitleModeNone;
    CString number, volFol;
    CString line1, line2;
    CString dateReceived, dateSent, dateLodged;  // "%d/%m/%Y" or ""
    CString dealing1, dealing2;
};

CString TitleModeLetter(int position);
int TitleModePosition(const CString& stored);

// On the first line of the key and kind in index order: true, that line current. The table
// must be ordered by index row 5; the key is nine characters.
bool FindTitleLine(DATA4* titles, const CString& key, TitleKind kind);
// The current record into the members; the dealing numbers and DATE_LOD only for a line sent
// for lodgement, and the dealing numbers only when asked.
void LoadTitleLine(DATA4* titles, TitleLineMembers& line, TitleKind kind, bool dealingNumbers = true);
// The file's props record (31, index row 11) into the members that copy the file; the others
// are left as they are. Nothing when props or its index does not open or has no such file.
void LoadTitleFromProperty(CSettlementDoc& doc, const CString& key, TitleLineMembers& line);

// Writes every field of the members into the current record in the stored order (see
// above); DEALNUM1 and DEALNUM2 of a lodgement line only with `dealingNumbers`.
void AssignTitleFields(DATA4* titles, const TitleLineMembers& line, TitleKind kind, bool dealingNumbers = true);

enum class TitleSave {
    Written,
    Refused,  // the record's or the table's lock was not granted; nothing written
    Failed,   // the engine refused the write (its error was shown)
};
// The line of the key and kind overwritten under its record lock, or a new line appended
// under the table's lock; unlocked afterwards.
TitleSave SaveTitleLine(DATA4* titles, const CString& key, const TitleLineMembers& line, TitleKind kind);

// Whether the current record is a live line of that reference (trailing blanks ignored) and
// kind: what a list row remembers of its line.
bool TitleRecordHolds(DATA4* titles, const CString& reference, TitleKind kind);

// The list's "Sent To" text of the current record.
CString TitleStatusText(DATA4* titles);
// The same from the kind and the stored dates.
CString TitleStatusText(TitleKind kind, const CString& dateSent, const CString& dateLodged,
                        const CString& dateReceived);
