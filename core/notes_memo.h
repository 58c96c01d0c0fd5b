// The dated note entries kept in a record's "Notes" memo, and their one shared writer.
//
// Layout: "NEWFORMAT" and then entries back to back. An entry is eleven fields, each a
// four-digit byte count and that many bytes: reference, user, time "%H:%M:%S", date
// "YYYYMMDD", type ("M" a typed note; log lines use others), text, extra text, a number
// (always "0005" and five digits), a second extra text, and two empty fields.
#pragma once

#include "platform/mfc/cstring.h"

#include <vector>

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

// One entry as a reader finds it: where it starts in the memo text (its first four-digit
// count), how many of its eleven fields could be read, and where the next entry begins.
struct MemoNoteEntry {
    int offset = 0;
    int end = 0;
    int fieldCount = 0;
    CString fields[11];
};

// Reads the entry that starts at `offset`: up to eleven fields, each a four-digit count and
// that many bytes; reading stops where fewer than four bytes remain for a count or fewer
// than the count for a text. The fields read are in fieldCount.
MemoNoteEntry ParseNoteEntry(const CString& memo, int offset);

// The entries of a memo (trailing blanks ignored) from just behind "NEWFORMAT" on, in order,
// up to the first one of fewer than ten fields, which ends the list and is not in it.
std::vector<MemoNoteEntry> ParseNotes(const CString& memo);

// An entry written from its eleven fields, each as "%04d" of its length and its text (a
// text longer than 9,999 bytes is cut to that length).
CString FormatNoteFields(const CString (&fields)[11]);
