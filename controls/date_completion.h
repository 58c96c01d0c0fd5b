// What the date box does to typed text before and after reading it, without the window:
// completing a short date from today ("5" -> "5/12/2026" in December 2026), widening a
// two- or three-digit year in the window around today's year, reading the text with the date phrases,
// and the 32-bit time value the box hands its dialogs.
#pragma once

#include "platform/mfc/cstring.h"
#include "platform/mfc/ole_datetime.h"

namespace datebox {

// Completion on focus loss: "-", "." and "\" become "/", a missing month and year or a
// missing year come from today, and a year of two or three digits keeps its last two digits,
// read in the window around today's year (win::fullYearOfTwoDigits). Text without "/" of 3
// or more characters (a phrase such as "tomorrow") comes back as it was.
CString CompleteTypedDate(const CString& text, const COleDateTime& today);

// The year widening alone, as reading the box's value applies it: also with a single "/",
// never to a text without one.
CString WidenTypedYear(const CString& text, const COleDateTime& today);

struct ReadResult {
    CString text;     // the date in the display format, "" for empty text, else today
    bool ok = true;   // false only for non-empty text that could not be read
};

// Reads `text` with the date phrases (kind 0 date and time, 1 time, 2 date; the two
// settings only when within their ranges). Unreadable non-empty text gives today's date as
// dd/mm/yyyy whatever the display format; the caller tells the user.
ReadResult ReadTypedDate(const CString& text, int kind, int hourRule, int pmThreshold,
                         const CString& displayFormat, const COleDateTime& today);

// The value's local time (standard time) as seconds since 1970, cut to 32 bits; 0 for a
// value that is not valid or lies before 1900.
DWORD DateTimeValue(const COleDateTime& date);

// The box's messages.
inline const char* const kNotValidDateMessage = "Not a valid Date. Defaulting to Todays Date";

}  // namespace datebox
