// Reading database merge fields: putting a merge table on the current file's record and
// turning one table field into the text a letter shows.
#pragma once

#include "letterdesk/merge_field.h"

struct FIELD4;

namespace letterdesk {

// A field's text and whether it is money (a numeric field with two decimals).
struct MergeFieldValue {
    CString Text;
    bool IsAmount = false;
};

// A field as a letter shows it: numbers with the field's decimals (leading blanks removed),
// character and memo fields trimmed, dates as "5 March 2014", logicals "Y" or "N", any other
// type ""; then double quotes become apostrophes, a leading comma a blank, and trailing blanks
// go. The firm's variants change dates (ordinal days) and a REFNUM text ("ABC123/7").
MergeFieldValue MergeFieldText(FIELD4* field, const CString& firmCode);

// Puts `table`, whose index the caller has opened with the row's tag selected, on the record a
// letter reads: its first record, or for a REFNUM row the file's first live record. False
// when there is no such record (an empty table, or no live record of the file): the caller
// then leaves the table's values empty rather than read another file's record.
bool PositionMergeTable(const MergeTable& row, DATA4* table, const CString& fileReference);

}  // namespace letterdesk
