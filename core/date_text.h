// Conversions between the three forms of a date: the stored text "YYYYMMDD" of the tables,
// the shown text "dd/mm/yyyy" that screens print and users type, and a time value (seconds
// since 1970, local midnight of the day) used to compare and step dates. Time values are
// 64-bit throughout; 0 means "no date".
#pragma once

#include "platform/mfc/cstring.h"

#include <cstdint>

class COleDateTime;

// "YYYYMMDD" -> "dd/mm/yyyy". No range check (20241399 gives 99/13/2024); a year, month or
// day of 0, or an empty/blank text, gives "".
CString DbfDateToText(const CString& stored);
// "dd/mm/yyyy" -> "YYYYMMDD" by position, unchecked; "" when the leading number is 0.
CString TextDateToDbf(const CString& shown);
// Stored text -> local midnight; years 1971 to 2099, months 1-12, days 1-31 (a day past the
// month's end rolls into the next month); anything else 0.
int64_t DbfDateToTime(const CString& stored);
int64_t DbfDateToTimeChecked(const CString& stored);
// Time value -> "YYYYMMDD" / "dd/mm/yyyy" in local time; 0 gives "".
CString TimeToDbfDate(int64_t time);
CString TimeToText(int64_t time);
// Shown text -> local midnight; years 1981 to 2099, months 1-12, days 1-31; else 0.
int64_t TextDateToTime(const CString& shown);
// "YYYYMMDD" of a date-time value; a null (or invalid) value gives "".
CString OleDateToDbf(const COleDateTime& value);
// "dd/mm/yyyy" or "dd/mm/yy" (yy read by win::fullYearOfTwoDigits) naming a real day of 1981
// to 2099. An empty text gives `allowEmpty`.
int IsValidDateText(const CString& shown, int allowEmpty);
// 1 when the month is 1-12, the day lies in that month and 1981 <= year <= 2099.
int IsValidDate(int day, int year, int month);
int IsLeapYear(int year);
