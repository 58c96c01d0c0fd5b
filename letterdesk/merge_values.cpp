// Database merge values. See merge_values.h.
#include "letterdesk/merge_values.h"

#include "letterdesk/letter_dates.h"
#include "letterdesk/letter_variants.h"
#include "platform/xbase/xbase.h"

#include <charconv>
#include <cstdlib>

namespace letterdesk {

namespace {

// Written by hand: the program's C locale may not use a point.
CString Fixed(double value, int decimals) {
    // The largest double has 309 digits before the point; with sign and point that leaves 89
    // places for decimals. A value that does not fit makes to_chars report an error, and the text
    // is then empty instead of cut short.
    char buffer[400];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    if (ec != std::errc()) return "";
    return CString(buffer, int(end - buffer));
}

// The field's declared decimals choose the path. A field with two decimals holding 1234.5 gives
// "1234.50" and sets IsAmount; a field with none goes through long and shows no point.
CString NumberText(FIELD4* field, MergeFieldValue& out) {
    const int decimals = f4decimals(field);
    if (decimals == 2) out.IsAmount = true;
    if (decimals > 0) return Fixed(f4double(field), decimals);
    CString text;
    text.Format("%ld", f4long(field));
    return text;
}

CString Trimmed(const char* text) {
    CString out = text ? text : "";
    return out.Trim();
}

}  // namespace

// A null field returns at once with empty text and IsAmount false. Otherwise the switch makes the
// raw text by field type, and the replacements after it apply to whatever type it came from.
MergeFieldValue MergeFieldText(FIELD4* field, const CString& firmCode) {
    MergeFieldValue out;
    if (!field) return out;
    CString text;
    switch (f4type(field)) {
        case r4num:
        case r4float:
        case 'B': text = NumberText(field, out); break;
        case r4str:
            text = Trimmed(f4str(field));
            if (CString(f4name(field)).CompareNoCase("REFNUM") == 0 && ReferenceSlashVariant(firmCode))
                text = SlashReferenceText(text);
            break;
        case r4memo: text = Trimmed(f4memoStr(field)); break;
        case r4date: text = FormatLongDate(Trimmed(f4str(field)), OrdinalDateVariant(firmCode)); break;
        case 'I': text.Format("%ld", f4long(field)); break;
        case r4log: text = f4true(field) ? "Y" : "N"; break;
        default: break;
    }
    text.Replace('"', '\'');
    // This runs before the trailing trim, so a text that is only "," first becomes a blank and
    // then nothing.
    if (!text.IsEmpty() && text[0] == ',') text.SetAt(0, ' ');
    text.TrimRight(' ');
    out.Text = text;
    return out;
}

// The table is put on its first record before anything else, which also weeds out an empty one.
// Rows with another key, or none, stay there. On false the table may stand on a record of some
// other file.
bool PositionMergeTable(const MergeTable& row, DATA4* table, const CString& fileReference) {
    if (!table || d4top(table) != r4success) return false;
    if (row.KeyField != "REFNUM") return true;
    CString reference = fileReference;
    reference.TrimRight(' ');
    if (reference.IsEmpty()) return false;
    // A seek matches a key that merely begins with the reference: the record must hold it.
    FIELD4* refnum = d4field(table, "REFNUM");
    auto holdsReference = [&] {
        // A table without a REFNUM field has nothing to compare, so the index match alone decides.
        if (!refnum) return true;
        CString held = f4str(refnum);
        return held.TrimRight(' ') == reference;
    };
    // Deleted records stay in the index and are stepped over here. For reference "1234", a deleted
    // "1234" followed by a live "12345" gives false, because the longer reference fails the
    // comparison.
    for (int rc = d4seek(table, reference); rc == r4success; rc = d4seekNext(table, reference))
        if (!d4deleted(table) && holdsReference()) return true;
    return false;
}

}  // namespace letterdesk
