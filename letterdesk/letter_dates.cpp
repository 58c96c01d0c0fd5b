// Long dates of the letters library. See letter_dates.h.
#include "letterdesk/letter_dates.h"

namespace letterdesk {

namespace {

// Turns a stored eight-character date into the long form used in letters. Split trims and cuts the
// text into year, month and day and sets the valid flag; both public functions return "" unless
// that flag is set, and only then index the month and ordinal tables. They differ only in how the
// day reads without the ordinal flag.
constexpr const char* kMonths[12] = {"January", "February", "March",     "April",   "May",      "June",
                                     "July",    "August",   "September", "October", "November", "December"};

constexpr const char* kOrdinals[31] = {"1st",  "2nd",  "3rd",  "4th",  "5th",  "6th",  "7th",  "8th",
                                       "9th",  "10th", "11th", "12th", "13th", "14th", "15th", "16th",
                                       "17th", "18th", "19th", "20th", "21st", "22nd", "23rd", "24th",
                                       "25th", "26th", "27th", "28th", "29th", "30th", "31st"};

// Two characters as a number, -1 unless both are digits.
int TwoDigits(const CString& text) {
    if (text.GetLength() != 2 || text[0] < '0' || text[0] > '9' || text[1] < '0' || text[1] > '9') return -1;
    return (text[0] - '0') * 10 + (text[1] - '0');
}

struct StoredDate {
    CString year;
    CString dayText;
    int month = -1;
    int day = -1;
    bool valid = false;
};

StoredDate Split(const CString& stored) {
    StoredDate d;
    CString text = stored;
    // Only trailing blanks go; a leading blank counts towards the eight characters, so such a
    // value fails the length test or the digit test.
    text.TrimRight(' ');
    if (text.GetLength() != 8) return d;
    d.year = text.Left(4);
    d.month = TwoDigits(text.Mid(4, 2));
    d.dayText = text.Right(2);
    d.day = TwoDigits(d.dayText);
    // These bounds keep day - 1 and month - 1 inside the two tables, and they also reject the -1
    // that TwoDigits gives for anything but digits. The day is not compared with the length of the
    // month.
    d.valid = d.month >= 1 && d.month <= 12 && d.day >= 1 && d.day <= 31;
    return d;
}

}  // namespace

CString LongDateText(const CString& stored, bool ordinal) {
    StoredDate d = Split(stored);
    if (!d.valid) return "";
    CString out;
    out.Format("%s %s %s", ordinal ? kOrdinals[d.day - 1] : d.dayText.GetString(), kMonths[d.month - 1],
               d.year.GetString());
    return out;
}

CString FormatLongDate(const CString& stored, bool ordinal) {
    StoredDate d = Split(stored);
    if (!d.valid) return "";
    CString out;
    // "20140305" becomes "5th March 2014" here, or "5 March 2014" below, where %d drops the zero
    // that LongDateText keeps.
    if (ordinal) out.Format("%s %s %s", kOrdinals[d.day - 1], kMonths[d.month - 1], d.year.GetString());
    else out.Format("%d %s %s", d.day, kMonths[d.month - 1], d.year.GetString());
    return out;
}

}  // namespace letterdesk
