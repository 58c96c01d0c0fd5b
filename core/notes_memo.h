// The dated note entries kept in a record's "Notes" memo, and their one shared writer.
//
// Layout: "NEWFORMAT" and then entries back to back. An entry is eleven fields, each a
// four-digit byte count and that many bytes: reference, user, time "%H:%M:%S", date
// "YYYYMMDD", type ("M" a typed note; log lines use others), text, extra text, a number
// (always "0005" and five digits), a second extra text, and two empty fields.
#pragma once

#include "platform/mfc/cstring.h"

struct DATA4;

// Appends one entry to the Notes memo of the table's current record. `date` "YYYYMMDD" or
// empty for today; the time is always the time of writing. With `lock`, the record is
// locked for the write (a refused lock writes nothing). Writing the record to disk is left
// to the caller's flush or close. Returns true.
//
// A text longer than 9,999 bytes is cut to that length and a number outside 0..99999 is
// written as the nearest of the two, so no field is ever longer than its count says.
bool AppendNote(const CString& text, DATA4* table, const CString& reference, const CString& type,
                const CString& date, bool lock, const CString& user, const CString& extraText, int number,
                const CString& extraText2);

// The entry text itself, without the "NEWFORMAT" head (for readers and tests).
CString FormatNoteEntry(const CString& reference, const CString& user, const CString& time, const CString& date,
                        const CString& type, const CString& text, const CString& extraText, int number,
                        const CString& extraText2);
