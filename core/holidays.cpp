// The holiday calendar of the date phrases: the holiday names, Easter Sunday, the n-th
// weekday of a month, a holiday's date in a given year, and the coming or the past
// occurrence. A date lies before now when its midnight is earlier than now, so on the
// holiday itself the day already counts as passed.
#include "core/ole_date_time_ex.h"

#include "core/date_phrase_support.h"

using datephrase::AddDays;
using datephrase::Linear;
using datephrase::MakeDate;

namespace {

enum class Rule { kFixed, kEaster, kGoodFriday, kAshWednesday, kMemorialDay, kNthWeekday };
// Which year a name standing alone means.
enum class Alone { kThisYear, kNextYear, kComing };

struct Holiday {
    const char* names[8];
    Rule rule;
    Alone alone;
    int month;
    int day;      // fixed days
    int n;        // n-th weekday rows
    int weekday;  // Sunday 1 .. Saturday 7
};

// In the order the names are tested.
const Holiday kHolidays[] = {
    {{"christmas", "xmas", "x-mas", "x-mass", "xmass", "x mass"}, Rule::kFixed, Alone::kThisYear, 12, 25, 0, 0},
    {{"christmas eve", "xmas eve", "x-mas eve", "x-mass eve", "xmass eve", "x mass eve"},
     Rule::kFixed, Alone::kThisYear, 12, 24, 0, 0},
    {{"new years", "new years day"}, Rule::kFixed, Alone::kNextYear, 1, 1, 0, 0},
    {{"new years eve", "new years eve day"}, Rule::kFixed, Alone::kThisYear, 12, 31, 0, 0},
    {{"halloween"}, Rule::kFixed, Alone::kThisYear, 10, 31, 0, 0},
    {{"July 4th", "July fourth", "July forth", "4th of July", "fourth of July", "forth of July",
      "independence day"},
     Rule::kFixed, Alone::kComing, 7, 4, 0, 0},
    {{"easter", "easter sunday"}, Rule::kEaster, Alone::kComing, 0, 0, 0, 0},
    {{"good friday"}, Rule::kGoodFriday, Alone::kComing, 0, 0, 0, 0},
    {{"ash wednesday"}, Rule::kAshWednesday, Alone::kComing, 0, 0, 0, 0},
    {{"veterans day", "veteran day"}, Rule::kFixed, Alone::kComing, 11, 11, 0, 0},
    {{"memorial day"}, Rule::kMemorialDay, Alone::kComing, 5, 0, 0, 2},
    {{"labor day"}, Rule::kNthWeekday, Alone::kComing, 9, 0, 1, 2},
    {{"columbus day"}, Rule::kNthWeekday, Alone::kComing, 10, 0, 2, 2},
    {{"thanksgiving", "thanksgiving day"}, Rule::kNthWeekday, Alone::kComing, 11, 0, 4, 5},
    {{"Washington's Birthday", "Washingtons Birthday", "Washington Birthday", "presidents day",
      "president's day", "president day"},
     Rule::kNthWeekday, Alone::kComing, 2, 0, 3, 2},
};

const Holiday* FindHoliday(const CString& name) {
    for (const Holiday& h : kHolidays) {
        for (const char* n : h.names) {
            if (n && EqualsNoCaseTrimmed(name, n)) return &h;
        }
    }
    return nullptr;
}

COleDateTime EasterOf(int year) {
    WORD month = 0, day = 0;
    EasterSunday(static_cast<WORD>(year), month, day);
    return MakeDate(year, month, day);
}

// Memorial Day is the last Monday of May: the 6th, 5th, 4th or 3rd, whichever comes first.
const int kMemorialOrdinals[] = {6, 5, 4, 3};

}  // namespace

void EasterSunday(WORD year, WORD& month, WORD& day) {
    // The anonymous Gregorian computation (with the corrections for the 19-year cycle's
    // exceptional years that the shorter rule lacks).
    int y = year;
    int a = y % 19;
    int b = y / 100, c = y % 100;
    int d = b / 4, e = b % 4;
    int f = (b + 8) / 25;
    int g = (b - f + 1) / 3;
    int h = (19 * a + b - d - g + 15) % 30;
    int i = c / 4, k = c % 4;
    int l = (32 + 2 * e + 2 * i - h - k) % 7;
    int m = (a + 11 * h + 22 * l) / 451;
    int v = h + l - 7 * m + 114;
    month = static_cast<WORD>(v / 31);
    day = static_cast<WORD>(v % 31 + 1);
}

BOOL COleDateTimeEx::NthWeekdayInYear(int n, int weekday, int month, int year, COleDateTimeEx* out) {
    int length = DaysInMonth(month, year);
    int count = 0;
    for (int day = 1; day <= length; ++day) {
        COleDateTime date = MakeDate(year, month, day);
        if (date.GetStatus() != COleDateTime::valid) return FALSE;
        if (date.GetDayOfWeek() == weekday && ++count == n) {
            out->SetFromDate(date);
            return TRUE;
        }
    }
    return FALSE;
}

COleDateTime COleDateTimeEx::NthWeekdayOfMonth(int n, int weekday, int month) {
    const COleDateTime now = datephrase::Now();
    COleDateTimeEx found;
    COleDateTime none;
    none.SetStatus(COleDateTime::invalid);
    if (!NthWeekdayInYear(n, weekday, month, now.GetYear(), &found)) return none;
    if (Linear(found) < Linear(now)) {
        if (!NthWeekdayInYear(n, weekday, month, now.GetYear() + 1, &found)) return none;
    }
    return found;
}

BOOL COleDateTimeEx::HolidayDateIn(const CString& name, int year, COleDateTime* out) {
    if (MakeDate(year, 1, 1).GetStatus() != COleDateTime::valid) return FALSE;
    const Holiday* h = FindHoliday(name);
    if (!h) return FALSE;
    COleDateTimeEx date;
    switch (h->rule) {
        case Rule::kFixed:
            *out = MakeDate(year, h->month, h->day);
            return TRUE;
        case Rule::kEaster:
            *out = EasterOf(year);
            return TRUE;
        case Rule::kGoodFriday:
            *out = AddDays(EasterOf(year), -2);
            return TRUE;
        case Rule::kAshWednesday:
            *out = AddDays(EasterOf(year), -46);
            return TRUE;
        case Rule::kMemorialDay:
            for (int n : kMemorialOrdinals) {
                if (NthWeekdayInYear(n, h->weekday, h->month, year, &date)) {
                    *out = date;
                    return TRUE;
                }
            }
            return FALSE;
        case Rule::kNthWeekday:
            if (!NthWeekdayInYear(h->n, h->weekday, h->month, year, &date)) return FALSE;
            *out = date;
            return TRUE;
    }
    return FALSE;
}

BOOL COleDateTimeEx::HolidayDate(const char* name, COleDateTimeEx* out, int year) {
    COleDateTime date;
    if (!HolidayDateIn(name ? name : "", year, &date)) return FALSE;
    out->SetFromDate(date);
    return TRUE;
}

// 1 read, 0 not a holiday name, -1 a holiday of the n-th weekday kind with no date.
int COleDateTimeEx::RelativeHoliday(const CString& name, const COleDateTime& now, COleDateTime* out) {
    const Holiday* h = FindHoliday(name);
    if (!h) return 0;
    const int year = now.GetYear();
    auto coming = [&](auto dateOf) {
        COleDateTime date = dateOf(year);
        if (Linear(date) < Linear(now)) date = dateOf(year + 1);
        return date;
    };
    switch (h->rule) {
        case Rule::kFixed:
            if (h->alone == Alone::kThisYear)
                *out = MakeDate(year, h->month, h->day);
            else if (h->alone == Alone::kNextYear)
                *out = MakeDate(year + 1, h->month, h->day);
            else
                *out = coming([h](int y) { return MakeDate(y, h->month, h->day); });
            return 1;
        case Rule::kEaster:
            *out = coming(EasterOf);
            return 1;
        case Rule::kGoodFriday:
            *out = AddDays(coming(EasterOf), -2);
            return 1;
        case Rule::kAshWednesday:
            *out = AddDays(coming(EasterOf), -46);
            return 1;
        case Rule::kMemorialDay: {
            // The coming last Monday of May. (Taking the coming 5th, else the coming 4th
            // Monday would give 24 May 2027 after a May with four Mondays.)
            auto lastMonday = [&](int y) {
                COleDateTime date;
                if (!HolidayDateIn(name, y, &date)) date.SetStatus(COleDateTime::invalid);
                return date;
            };
            *out = coming(lastMonday);
            return out->GetStatus() == COleDateTime::valid ? 1 : -1;
        }
        case Rule::kNthWeekday: {
            COleDateTime date = NthWeekdayOfMonth(h->n, h->weekday, h->month);
            if (date.GetStatus() != COleDateTime::valid) return -1;
            *out = date;
            return 1;
        }
    }
    return 0;
}

BOOL COleDateTimeEx::NextOrLastHoliday(const CString& name, bool next, const COleDateTime& now,
                                       COleDateTime* out) {
    const int year = now.GetYear();
    COleDateTime date;
    if (!HolidayDateIn(name, year, &date)) return FALSE;
    if (next && Linear(date) <= Linear(now)) {
        if (!HolidayDateIn(name, year + 1, &date)) return FALSE;
    } else if (!next && Linear(date) >= Linear(now)) {
        if (!HolidayDateIn(name, year - 1, &date)) return FALSE;
    }
    *out = date;
    return TRUE;
}
