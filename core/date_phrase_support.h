// Small pieces shared by the time phrases, the date phrases and the holiday calendar:
// "now" from the program's clock, dates formed from day, month and year, and day steps on
// the value that also work before the zero date (30 December 1899).
#pragma once

#include "core/leading_number.h"
#include "platform/mfc/afx.h"

namespace datephrase {

// The current local date and time, to the second, from the injectable clock.
COleDateTime Now();
// Midnight of a day; invalid when the day does not exist or the year is outside 100-9999.
COleDateTime MakeDate(int year, int month, int day);
// base + days (a fraction is a time of day), to the nearest second; invalid stays invalid.
COleDateTime AddDays(const COleDateTime& base, double days);
// The value as a plain day count (before the zero date the time of day is stored apart
// from the day's sign), so that dates compare and step in order.
double Linear(const COleDateTime& value);
// The date part is 30 December 1899, as a conversion of a bare time gives.
bool IsZeroDate(const COleDateTime& value);
inline int NumberOf(const CString& text) { return static_cast<int>(LeadingNumber(text.GetString())); }

}  // namespace datephrase
