// CTime and CTimeSpan: seconds since 1970 (UTC) as 64-bit values, so dates after 2038 work.
// Broken-down parts and Format are in the program's local time zone (the TZ environment);
// "now" comes from the injectable clock (win::clock()).
#pragma once

#include "platform/mfc/cstring.h"
#include "platform/win/win_types.h"

#include <cstdint>
#include <ctime>

typedef int64_t __time64_t;

class CTimeSpan {
public:
    CTimeSpan() = default;
    CTimeSpan(__time64_t time) : m_timeSpan(time) {}
    CTimeSpan(LONG lDays, int nHours, int nMins, int nSecs);

    LONGLONG GetDays() const { return m_timeSpan / 86400; }
    LONGLONG GetTotalHours() const { return m_timeSpan / 3600; }
    LONG GetHours() const { return static_cast<LONG>(GetTotalHours() - GetDays() * 24); }
    LONGLONG GetTotalMinutes() const { return m_timeSpan / 60; }
    LONG GetMinutes() const { return static_cast<LONG>(GetTotalMinutes() - GetTotalHours() * 60); }
    LONGLONG GetTotalSeconds() const { return m_timeSpan; }
    LONG GetSeconds() const { return static_cast<LONG>(GetTotalSeconds() - GetTotalMinutes() * 60); }
    __time64_t GetTimeSpan() const { return m_timeSpan; }

    // %D days, %H hours (00-23), %M minutes, %S seconds, %% a percent sign.
    CString Format(LPCTSTR pFormat) const;

    CTimeSpan operator+(CTimeSpan s) const { return CTimeSpan(m_timeSpan + s.m_timeSpan); }
    CTimeSpan operator-(CTimeSpan s) const { return CTimeSpan(m_timeSpan - s.m_timeSpan); }
    CTimeSpan& operator+=(CTimeSpan s) { m_timeSpan += s.m_timeSpan; return *this; }
    CTimeSpan& operator-=(CTimeSpan s) { m_timeSpan -= s.m_timeSpan; return *this; }
    auto operator<=>(const CTimeSpan&) const = default;

private:
    __time64_t m_timeSpan = 0;
};

class CTime {
public:
    CTime() = default;
    CTime(__time64_t time) : m_time(time) {}
    // A local time. Out-of-range parts (month 13, hour 24, a year before 1900) raise
    // CInvalidArgException; a day past the month's end rolls over as the C run-time does.
    CTime(int nYear, int nMonth, int nDay, int nHour, int nMin, int nSec, int nDST = -1);
    CTime(const SYSTEMTIME& st, int nDST = -1);
    // The instant of a file time (UTC, 100 ns since 1601).
    CTime(const FILETIME& ft, int nDST = -1);

    static CTime GetCurrentTime();

    __time64_t GetTime() const { return m_time; }
    int GetYear() const;
    int GetMonth() const;
    int GetDay() const;
    int GetHour() const;
    int GetMinute() const;
    int GetSecond() const;
    int GetDayOfWeek() const;  // 1 = Sunday
    // nullptr when the value has no local time.
    std::tm* GetLocalTm(std::tm* ptm) const;
    std::tm* GetGmtTm(std::tm* ptm) const;
    bool GetAsSystemTime(SYSTEMTIME& st) const;

    // strftime codes of the C run-time's default locale (see mfc::formatTm).
    CString Format(LPCTSTR pszFormat) const;
    CString FormatGmt(LPCTSTR pszFormat) const;

    CTime operator+(CTimeSpan s) const { return CTime(m_time + s.GetTimeSpan()); }
    CTime operator-(CTimeSpan s) const { return CTime(m_time - s.GetTimeSpan()); }
    CTimeSpan operator-(CTime t) const { return CTimeSpan(m_time - t.m_time); }
    CTime& operator+=(CTimeSpan s) { m_time += s.GetTimeSpan(); return *this; }
    CTime& operator-=(CTimeSpan s) { m_time -= s.GetTimeSpan(); return *this; }
    auto operator<=>(const CTime&) const = default;

private:
    __time64_t m_time = 0;
};

namespace mfc {
// strftime with the English names of the C run-time's default locale: %a %A %b %B %c %d
// %H %I %j %m %M %p %S %U %w %W %x %X %y %Y %z %Z %%, and '#' (%#d: no leading zero;
// %#c / %#x: the long date). Unknown codes are copied as written.
std::string formatTm(const char* fmt, const std::tm& tm);
// The spans' Format: %D days, %H hours, %M minutes, %S seconds (two digits), %%.
std::string formatSpan(const char* fmt, long long days, long hours, long minutes, long seconds);
// Days from 1970-01-01 to a date of the proleptic Gregorian calendar, and back.
int64_t daysFromCivil(int64_t y, unsigned m, unsigned d);
void civilFromDays(int64_t z, int& y, int& m, int& d);
bool isLeapYear(int y);
int daysInMonth(int y, int m);
}  // namespace mfc
