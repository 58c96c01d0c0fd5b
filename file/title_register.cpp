// The title register's lines: see title_register.h.
#include "file/title_register.h"

#include "core/date_text.h"
#include "core/record_fields.h"
#include "core/table_access.h"
#include "core/table_catalog.h"
#include "platform/xbase/xbase.h"

#include <cstdlib>

// Written to PROGID at every save. The extern declaration in the header gives this const its
// external linkage, so the header must stay included.
const char kTitlesProgramId[] = "VEDEDOVE";

namespace {

// The row of the props index opened before the seek; the key is looked up in that index's order.
constexpr int kPropsIndexRow = 11;
// A letter's place here is its position in the dialogs' list, so "E" is 3. Changing the order
// would make stored letters show as other modes.
const char kModeLetters[] = "SPDEY";

// Turns a stored "20240305" into "05/03/2024"; a blank date gives "".
CString DateText(DATA4* table, const char* name) { return DbfDateToText(FieldText(table, name)); }

bool KindOf(DATA4* titles) { return FieldTrue(titles, "MODE_DATE"); }

// A record whose MODE_DATE is not true counts as a lodgement line, so each record matches exactly
// one kind.
bool Matches(DATA4* titles, TitleKind kind) { return KindOf(titles) == (kind == TitleKind::PriorToSettlement); }

}  // namespace

CString TitleModeLetter(int position) {
    // Position 5 (none) and anything else outside 0 to 4 gives a blank, which on saving replaces a
    // letter stored before.
    if (position < 0 || position > 4) return " ";
    return CString(kModeLetters[position]);
}

// Only the first character counts, and case matters: "D" gives 2, while "d" or a blank gives 5.
int TitleModePosition(const CString& stored) {
    // An empty text has no first character to compare, so it is answered before the loop.
    if (stored.IsEmpty()) return kTitleModeNone;
    for (int i = 0; i < 5; ++i)
        if (stored[0] == kModeLetters[i]) return i;
    return kTitleModeNone;
}

// A file can have a line of each kind under one key, so a hit of the wrong kind is not the end:
// the search steps through the equal keys until the kind matches or the key runs out. After false
// the table's position is not restored.
bool FindTitleLine(DATA4* titles, const CString& key, TitleKind kind) {
    if (!titles) return false;
    // Zero means an exact hit; a seek that stops at the next higher key returns another value and
    // counts as not found.
    if (d4seek(titles, key) != 0) return false;
    for (;;) {
        if (Matches(titles, kind)) return true;
        if (d4seekNext(titles, key) != 0) return false;
    }
}

// Members that are not loaded keep their earlier values: for a prior line these are dateLodged and
// both dealing numbers.
void LoadTitleLine(DATA4* titles, TitleLineMembers& line, TitleKind kind, bool dealingNumbers) {
    // Left untrimmed, unlike the texts below, so the reference keeps its stored padding.
    line.reference = FieldText(titles, "REFNUM");
    line.address = FieldTextTrimmed(titles, "PROPADD");
    line.seller = FieldTextTrimmed(titles, "VENDOR");
    line.buyer = FieldTextTrimmed(titles, "PURCHASER");
    line.name = FieldTextTrimmed(titles, "NAME");
    line.add1 = FieldTextTrimmed(titles, "ADD1");
    line.add2 = FieldTextTrimmed(titles, "ADD2");
    line.add3 = FieldTextTrimmed(titles, "ADD3");
    line.location = FieldTextTrimmed(titles, "LOCATION");
    line.locationNo = FieldTextTrimmed(titles, "LOCATIONNO");
    line.lot = FieldTextTrimmed(titles, "LOTNO");
    line.mode = TitleModePosition(FieldText(titles, "MODE"));
    line.number = FieldTextTrimmed(titles, "NUMBER");
    line.volFol = FieldTextTrimmed(titles, "VOLFOLNUM");
    line.line1 = FieldTextTrimmed(titles, "LINE1");
    line.line2 = FieldTextTrimmed(titles, "LINE2");
    line.dateReceived = DateText(titles, "DATE_REC");
    line.dateSent = DateText(titles, "DATE_SEN");
    if (kind != TitleKind::Lodgement) return;
    line.dateLodged = DateText(titles, "DATE_LOD");
    if (!dealingNumbers) return;
    line.dealing1 = FieldTextTrimmed(titles, "DEALNUM1");
    line.dealing2 = FieldTextTrimmed(titles, "DEALNUM2");
}

// Each early return comes before the first assignment, so a failure leaves the line exactly as it
// was. Name, address lines, free lines and dates are not touched in any case.
void LoadTitleFromProperty(CSettlementDoc& doc, const CString& key, TitleLineMembers& line) {
    TableHandle props;
    if (OpenTable(doc, props.Slot(), kPropsTable, 0) != 1) return;
    INDEX4* index = nullptr;
    if (OpenIndex(doc, props.get(), &index, kPropsIndexRow) != 1) return;
    if (d4seek(props.get(), key) != 0) return;
    DATA4* p = props.get();
    line.reference = FieldText(p, "REFNUM");
    line.address = FieldTextTrimmed(p, "PROPADD");
    line.seller = FieldTextTrimmed(p, "VENDOR");
    line.buyer = FieldTextTrimmed(p, "PURCHASER");
    line.location = FieldTextTrimmed(p, "LOCATION");
    line.locationNo = FieldTextTrimmed(p, "LOCATIONNO");
    line.lot = FieldTextTrimmed(p, "LOTNO");
    line.number = FieldTextTrimmed(p, "NUMBER");
    line.volFol = FieldTextTrimmed(p, "VOLFOLNUM");
    line.mode = TitleModePosition(FieldText(p, "MODE"));
}

// Fills the current record only; locking it and writing it out is up to the caller, as
// SaveTitleLine does.
void AssignTitleFields(DATA4* titles, const TitleLineMembers& line, TitleKind kind, bool dealingNumbers) {
    SetFieldText(titles, "REFNUM", line.reference);
    SetFieldText(titles, "PROGID", kTitlesProgramId);
    SetFieldText(titles, "PROPADD", line.address);
    SetFieldText(titles, "VENDOR", line.seller);
    SetFieldText(titles, "PURCHASER", line.buyer);
    SetFieldText(titles, "NAME", line.name);
    SetFieldText(titles, "ADD1", line.add1);
    SetFieldText(titles, "ADD2", line.add2);
    SetFieldText(titles, "ADD3", line.add3);
    SetFieldText(titles, "LOCATION", line.location);
    SetFieldText(titles, "LOCATIONNO", line.locationNo);
    SetFieldText(titles, "LOTNO", line.lot);
    // Position 2 is stored as "D", position 5 as a blank.
    SetFieldText(titles, "MODE", TitleModeLetter(line.mode));
    SetFieldText(titles, "NUMBER", line.number);
    SetFieldText(titles, "VOLFOLNUM", line.volFol);
    // The kind comes from the argument and not from the members, so it must be the kind the line
    // was searched by.
    SetFieldTrue(titles, "MODE_DATE", kind == TitleKind::PriorToSettlement);
    SetFieldText(titles, "DATE_REC", TextDateToDbf(line.dateReceived));
    SetFieldText(titles, "DATE_SEN", TextDateToDbf(line.dateSent));
    SetFieldText(titles, "LINE1", line.line1);
    SetFieldText(titles, "LINE2", line.line2);
    // Returning here leaves DATE_LOD and the dealing numbers of an existing prior line as they are
    // stored.
    if (kind != TitleKind::Lodgement) return;
    SetFieldText(titles, "DATE_LOD", TextDateToDbf(line.dateLodged));
    if (!dealingNumbers) return;
    SetFieldText(titles, "DEALNUM1", line.dealing1);
    SetFieldText(titles, "DEALNUM2", line.dealing2);
}

// The key decides which line is overwritten, while line.reference is what gets stored. The two may
// differ, as when Add saves under a typed reference.
TitleSave SaveTitleLine(DATA4* titles, const CString& key, const TitleLineMembers& line, TitleKind kind) {
    const bool found = FindTitleLine(titles, key, kind);
    if (found) {
        if (d4lockInternal(titles, d4recNoLow(titles)) != 0) {
            // Resets the engine's error code, so that a refused lock does not make later calls on
            // the same session fail.
            error4set(d4code(titles), 0);
            return TitleSave::Refused;
        }
        // The lock re-reads nothing: the record as another user may have left it.
        d4go(titles, d4recNoLow(titles));
    } else {
        // A new record has no number to lock yet, so the append takes the lock of the whole table.
        if (d4lockAllInternal(titles) != 0) {
            error4set(d4code(titles), 0);
            return TitleSave::Refused;
        }
        if (AppendStartChecked(titles, 0) != 0) {
            d4unlock(titles);
            error4set(d4code(titles), 0);
            return TitleSave::Failed;
        }
        // Starting an append leaves a copy of the current record in the buffer. Without blanking,
        // a new prior line would inherit another line's DATE_LOD and dealing numbers, which
        // AssignTitleFields does not set for that kind.
        d4blank(titles);
    }
    AssignTitleFields(titles, line, kind);
    // Only a new line needs the append. If it fails, the table is unlocked before returning, so
    // other users are not kept out.
    if (!found && AppendRecordChecked(titles) != 0) {
        d4unlock(titles);
        error4set(d4code(titles), 0);
        return TitleSave::Failed;
    }
    // The line is written at the unlock.
    return UnlockAfterWrite(titles) == 0 ? TitleSave::Written : TitleSave::Failed;
}

// The kind is compared as well as the reference, since both lines of a file share the reference.
bool TitleRecordHolds(DATA4* titles, const CString& reference, TitleKind kind) {
    if (!titles || d4deleted(titles)) return false;
    CString wanted = reference;
    wanted.TrimRight();
    return FieldTextTrimmed(titles, "REFNUM") == wanted && Matches(titles, kind);
}

// Takes dates in stored form, year first. The sent date outranks the others for both kinds; lodged
// and received dates matter only to an unsent lodgement line.
CString TitleStatusText(TitleKind kind, const CString& dateSent, const CString& dateLodged,
                        const CString& dateReceived) {
    // The text is passed by value because Trim changes it; the caller's date stays whole for the
    // cuts below.
    auto blank = [](CString text) { return text.Trim().IsEmpty(); };
    CString text;
    if (!blank(dateSent)) {
        // "20240401" is cut into day 01, month 04 and year 2024, giving "01/04/2024"; %02d is a
        // minimum width, so the year keeps its four digits.
        const int day = std::atoi(dateSent.Mid(6, 2));
        const int month = std::atoi(dateSent.Mid(4, 2));
        const int year = std::atoi(dateSent.Left(4));
        text.Format(kind == TitleKind::PriorToSettlement ? "Sent to Settle %02d/%02d/%02d" : "Sent to Client %02d/%02d/%02d",
                    day, month, year);
        return text;
    }
    if (kind == TitleKind::PriorToSettlement) return "Waiting to send..";
    // Needs both dates: a received date without a lodged one falls through to "Waiting to send to
    // LTO..".
    if (!blank(dateLodged) && !blank(dateReceived)) return "Received from LTO..";
    if (!blank(dateLodged)) return "Waiting for LTO..";
    return "Waiting to send to LTO..";
}

// Passes the dates as stored, not through DateText, because the other overload cuts them by
// position.
CString TitleStatusText(DATA4* titles) {
    return TitleStatusText(KindOf(titles) ? TitleKind::PriorToSettlement : TitleKind::Lodgement,
                           FieldText(titles, "DATE_SEN"), FieldText(titles, "DATE_LOD"), FieldText(titles, "DATE_REC"));
}
