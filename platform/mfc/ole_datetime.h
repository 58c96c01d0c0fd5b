// COleDateTime and COleDateTimeSpan: a date as days since 30 December 1899 held in a double
// (the fraction is the time of day; before the zero date the fraction still counts forward
// from midnight, so -1.25 is 29 December 1899 06:00), with a status. ParseDateTime reads
// dates day-first as the program's Australian users write them.
#pragma once

#include "platform/mfc/cstring.h"
#include "platform/mfc/datetime.h"
#include "platform/win/win_types.h"

typedef double DATE;
typedef DWORD LCID;

#ifndef VAR_TIMEVALUEONLY
#define VAR_TIMEVALUEONLY ((DWORD)0x00000001)
#endif
#ifndef VAR_DATEVALUEONLY
#define VAR_DATEVALUEONLY ((DWORD)0x00000002)
#endif
#ifndef LOCALE_USER_DEFAULT
#define LOCALE_USER_DEFAULT ((LCID)0x0400)
#endif
#ifndef LANG_USER_DEFAULT
#define LANG_USER_DEFAULT ((LCID)0x0400)
#endif
#ifndef AFX_OLE_DATETIME_ERROR
#define AFX_OLE_DATETIME_ERROR (-1)
#endif

class COleDateTimeSpan;

class COleDateTime {
public:
    enum DateTimeStatus { error = -1, valid = 0, invalid = 1, null = 2 };

    COleDateTime() = default;
    COleDateTime(DATE dtSrc) : m_dt(dtSrc) { checkRange(); }
    // The local time of a time_t.
    COleDateTime(__time64_t timeSrc) { *this = timeSrc; }
    COleDateTime(const SYSTEMTIME& st) { *this = st; }
    // The local time of a file time's instant.
    COleDateTime(const FILETIME& ft) { *this = ft; }
    COleDateTime(int nYear, int nMonth, int nDay, int nHour, int nMin, int nSec) {
        SetDateTime(nYear, nMonth, nDay, nHour, nMin, nSec);
    }

    COleDateTime& operator=(DATE dtSrc);
    COleDateTime& operator=(__time64_t timeSrc);
    COleDateTime& operator=(const SYSTEMTIME& st);
    COleDateTime& operator=(const FILETIME& ft);

    // The current local time (whole seconds) from the injectable clock.
    static COleDateTime GetCurrentTime();

    DateTimeStatus GetStatus() const { return m_status; }
    void SetStatus(DateTimeStatus status) { m_status = status; }
    operator DATE() const { return m_dt; }

    // Return 0 and make the value valid, or 1 and leave the value with status invalid,
    // for a part out of range (year 100-9999, the day within its month, 0-23, 0-59, 0-59).
    int SetDateTime(int nYear, int nMonth, int nDay, int nHour, int nMin, int nSec);
    int SetDate(int nYear, int nMonth, int nDay) { return SetDateTime(nYear, nMonth, nDay, 0, 0, 0); }
    // A time of day on the zero date.
    int SetTime(int nHour, int nMin, int nSec) { return SetDateTime(1899, 12, 30, nHour, nMin, nSec); }

    // The parts, rounded to the nearest second; AFX_OLE_DATETIME_ERROR when not valid.
    int GetYear() const;
    int GetMonth() const;
    int GetDay() const;
    int GetHour() const;
    int GetMinute() const;
    int GetSecond() const;
    int GetDayOfWeek() const;  // 1 = Sunday
    int GetDayOfYear() const;  // 1 = 1 January
    bool GetAsSystemTime(SYSTEMTIME& st) const;

    // Reads a date and/or time; on failure the value becomes 0 with status invalid.
    //   dates   12/03/2026  12-3-26  12.03.2026  12/03 (this year)  2026-03-12
    //           12 March 2026  12-Mar-26  March 12, 2026  Thursday 12 March 2026  March 2026
    //   times   10:30  10:30:15  10:30 PM  10 PM  9.30 PM
    // Day comes before month; month-first is tried only when day-first gives no date
    // (so 12/25/2026 is Christmas too).
    // Two-digit years as win::fullYearOfTwoDigits reads them. A text with only a time
    // gets the zero date. VAR_DATEVALUEONLY drops the time, VAR_TIMEVALUEONLY the date.
    // The locale is accepted for its callers; the program's users are all day-first.
    bool ParseDateTime(LPCTSTR lpszDate, DWORD dwFlags = 0, LCID lcid = LANG_USER_DEFAULT);

    // The user's short date and long time ("5/03/2026 2:07:09 PM"); the time is left out at
    // midnight, the date on the zero date. "Invalid DateTime" when invalid, "" when null.
    CString Format(DWORD dwFlags = 0, LCID lcid = LANG_USER_DEFAULT) const;
    // strftime codes (see mfc::formatTm).
    // (No Format(resource id): DWORD and UINT are one type here, so it would take the flags.)
    CString Format(LPCTSTR lpszFormat) const;

    COleDateTime operator+(const COleDateTimeSpan& span) const;
    COleDateTime operator-(const COleDateTimeSpan& span) const;
    COleDateTime& operator+=(const COleDateTimeSpan& span);
    COleDateTime& operator-=(const COleDateTimeSpan& span);
    COleDateTimeSpan operator-(const COleDateTime& date) const;

    bool operator==(const COleDateTime& o) const { return m_status == o.m_status && m_dt == o.m_dt; }
    bool operator!=(const COleDateTime& o) const { return !(*this == o); }
    bool operator<(const COleDateTime& o) const;
    bool operator>(const COleDateTime& o) const { return o < *this; }
    bool operator<=(const COleDateTime& o) const { return !(o < *this); }
    bool operator>=(const COleDateTime& o) const { return !(*this < o); }

    DATE m_dt = 0;
    DateTimeStatus m_status = valid;

private:
    void checkRange();
    bool parts(int& y, int& mo, int& d, int& h, int& mi, int& s, int& wday, int& yday) const;
};

class COleDateTimeSpan {
public:
    enum DateTimeSpanStatus { valid = 0, invalid = 1, null = 2 };

    COleDateTimeSpan() = default;
    COleDateTimeSpan(double dblSpanSrc) : m_span(dblSpanSrc) {}
    COleDateTimeSpan(LONG lDays, int nHours, int nMins, int nSecs) { SetDateTimeSpan(lDays, nHours, nMins, nSecs); }

    DateTimeSpanStatus GetStatus() const { return m_status; }
    void SetStatus(DateTimeSpanStatus status) { m_status = status; }
    void SetDateTimeSpan(LONG lDays, int nHours, int nMins, int nSecs);

    double GetTotalDays() const { return m_span; }
    double GetTotalHours() const { return m_span * 24; }
    double GetTotalMinutes() const { return m_span * 1440; }
    double GetTotalSeconds() const { return m_span * 86400; }
    // Parts of the span rounded to the nearest second; they carry the span's sign.
    LONG GetDays() const;
    LONG GetHours() const;
    LONG GetMinutes() const;
    LONG GetSeconds() const;
    operator double() const { return m_span; }

    // %D days, %H hours, %M minutes, %S seconds, %% a percent sign.
    CString Format(LPCTSTR pFormat) const;

    COleDateTimeSpan operator+(const COleDateTimeSpan& o) const;
    COleDateTimeSpan operator-(const COleDateTimeSpan& o) const;
    COleDateTimeSpan& operator+=(const COleDateTimeSpan& o) { return *this = *this + o; }
    COleDateTimeSpan& operator-=(const COleDateTimeSpan& o) { return *this = *this - o; }
    COleDateTimeSpan operator-() const;
    bool operator==(const COleDateTimeSpan& o) const { return m_status == o.m_status && m_span == o.m_span; }
    bool operator!=(const COleDateTimeSpan& o) const { return !(*this == o); }
    bool operator<(const COleDateTimeSpan& o) const { return m_span < o.m_span; }
    bool operator>(const COleDateTimeSpan& o) const { return m_span > o.m_span; }
    bool operator<=(const COleDateTimeSpan& o) const { return m_span <= o.m_span; }
    bool operator>=(const COleDateTimeSpan& o) const { return m_span >= o.m_span; }

    double m_span = 0;
    DateTimeSpanStatus m_status = valid;

private:
    long long totalSeconds() const;
};
