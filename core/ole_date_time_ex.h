// COleDateTimeEx: the date-time value through which the program reads what users type as a
// date or a time. Besides the platform's day-first conversion it reads phrases: relative
// dates ("tomorrow", "3 days ago", "next friday", "today + 3"), holidays ("easter 2027",
// "next christmas"), abbreviations ("t", "n3"), digit strings ("251226") and times ("noon",
// "930", "10 past 3"). The time phrases and the normalising live in ole_date_time_ex.cpp, the
// date phrases in date_phrases.cpp, the holiday calendar in holidays.cpp.
#pragma once

#include "platform/mfc/afx.h"

// Abbreviation -> phrase, upper-case keys, looked up exactly; filled once, on the first
// construction of a COleDateTimeEx.
extern CMapStringToString RelativeDateKeywords;
void BuildDateAbbreviations();

class COleDateTimeEx : public COleDateTime {
public:
    // How a bare typed hour is read.
    enum HourRule {
        kPmBelowSeven = 0,      // below 7 is an afternoon hour
        kPmBelowCurrentHour = 1,
        kPmBelowThreshold = 2,  // below m_pmThreshold
        kAsTyped = 3,           // 24-hour clock
    };

    COleDateTimeEx();
    virtual ~COleDateTimeEx() = default;

    // Value and status only; the two settings stay.
    virtual void SetFromDate(const COleDateTime& date);
    virtual void CopyFrom(const COleDateTimeEx& other);
    // 0 any day, 1 weekday, 2 weekend, 3..9 Sunday..Saturday; anything else FALSE.
    virtual BOOL IsDayOfType(int type);
    // kind: 0 date and time, 1 time only, 2 date only (also the platform conversion's flags).
    // TRUE when the text was read; the value may still be invalid ("975"), so callers test
    // the status too. FALSE leaves the value as it was and the status invalid.
    virtual BOOL ParseDateTime(const char* text, int kind = 0, LCID locale = LOCALE_USER_DEFAULT);
    virtual int GetPmThreshold() { return m_pmThreshold; }
    virtual void SetPmThreshold(int hour);  // 1 to 11; others ignored
    virtual int GetHourRule() { return m_hourRule; }
    virtual void SetHourRule(int rule);     // 0 to 3; others ignored
    virtual BOOL IsWeekend();
    virtual BOOL IsWeekday();               // an invalid value counts as a weekday
    virtual BOOL IsSunday();
    virtual BOOL IsMonday();
    virtual BOOL IsTuesday();
    virtual BOOL IsWednesday();
    virtual BOOL IsThursday();
    virtual BOOL IsFriday();
    virtual BOOL IsSaturday();
    virtual BOOL IsJanuary();
    virtual BOOL IsFebruary();
    virtual BOOL IsMarch();
    virtual BOOL IsApril();
    virtual BOOL IsMay();
    virtual BOOL IsJune();
    virtual BOOL IsJuly();
    virtual BOOL IsAugust();
    virtual BOOL IsSeptember();
    virtual BOOL IsOctober();
    virtual BOOL IsNovember();
    virtual BOOL IsDecember();
    virtual BOOL IsLeapYear();
    virtual BOOL IsLeapYearOf(int year);
    virtual BOOL IsValid();

    // The phrase rules. `text` is expected trimmed, in capitals, with blanks collapsed and
    // abbreviations expanded, as ParseDateTime hands it over.
    BOOL ParseDatePhrase(const char* text, COleDateTime* out);
    BOOL ParseTimePhrase(const char* text, COleDateTime* out);
    BOOL ParseDateOrTimePhrase(const char* text, COleDateTime* out);
    int DaysInMonth(int month, int year);  // 0 for a month outside 1-12

    // Holidays. Weekdays count Sunday 1 to Saturday 7.
    // The coming n-th weekday of a month: this year's, or next year's once this year's has
    // passed; invalid when the month has none this year.
    COleDateTime NthWeekdayOfMonth(int n, int weekday, int month);
    // Sets out (and returns TRUE) only when the month of that year has the n-th weekday.
    BOOL NthWeekdayInYear(int n, int weekday, int month, int year, COleDateTimeEx* out);
    // TRUE with the holiday's date in `year` (100 to 9999) when the name is a holiday.
    BOOL HolidayDate(const char* name, COleDateTimeEx* out, int year);

    // Month steps from a base's day, month and year, at midnight; n <= 0 makes no step. A day
    // the month reached does not have becomes its last day (31 January + 1 = 28/29 February).
    COleDateTime AddMonths(const COleDateTime& base, int n);
    COleDateTime SubtractMonths(const COleDateTime& base, int n);

    int m_hourRule = 0;
    int m_pmThreshold = 7;

private:
    BOOL IsDayOfWeek(int weekday);
    BOOL IsMonth(int month);
    // The holiday rules of the names that stand alone or follow "next"/"last".
    int RelativeHoliday(const CString& name, const COleDateTime& now, COleDateTime* out);
    BOOL NextOrLastHoliday(const CString& name, bool next, const COleDateTime& now,
                           COleDateTime* out);
    BOOL HolidayDateIn(const CString& name, int year, COleDateTime* out);
};

// Text helpers of the phrase rules.
CString TrimUpper(const CString& text, bool upper);
CString CollapseSpaces(const CString& text);
CString ExpandDateAbbreviations(const CString& text);
// Not empty, and every character a digit or '-'.
bool IsNumberText(const CString& text);
bool FirstWordIsNumber(const CString& text);
bool LastWordIsNumber(const CString& text);
bool EqualsNoCaseTrimmed(const CString& a, const CString& b);
bool StartsWithNoCase(const CString& keyword, const CString& text);
bool EndsWithNoCase(const CString& keyword, const CString& text);
int MonthFromName(const CString& word);  // 1-12, 0 when not a month name
CString LongToText(long value);
// "9.30 p.m." -> "9.30 PM ": the first spelling of AM or PM found after the first character
// becomes " AM " / " PM "; a text without one comes back unchanged.
CString NormaliseAmPm(const CString& text);

// Easter Sunday of a Gregorian year.
void EasterSunday(WORD year, WORD& month, WORD& day);
