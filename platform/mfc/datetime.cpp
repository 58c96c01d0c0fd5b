// CTime, CTimeSpan, the civil-calendar arithmetic shared with COleDateTime, and the
// strftime of the C run-time's default locale (English names, US-style %x and %c).
#include "platform/mfc/datetime.h"

#include "platform/mfc/exceptions.h"
#include "platform/win/clock.h"
#include "platform/win/files.h"

#include <cstdio>
#include <cstdlib>

namespace mfc {
namespace {

// Holds a time as one count of seconds and derives everything else on demand. The constructors
// reduce calendar parts, file times or the clock's reading to that count. The getters and Format
// go the other way: localtime_r, or gmtime_r for FormatGmt, fills a std::tm, which formatTm then
// walks code by code. CTimeSpan needs no time zone and goes through formatSpan. The day-number
// functions stand apart and use integer arithmetic alone.
const char* const kDayShort[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
const char* const kDayLong[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
const char* const kMonthShort[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                   "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
const char* const kMonthLong[] = {"January", "February", "March", "April", "May", "June",
                                  "July", "August", "September", "October", "November", "December"};

// digits is a minimum width, so longer values are not cut: with 2 digits, 7 gives "07" and 123
// gives "123". noPad gives plain "7".
void number(std::string& out, long long v, int digits, bool noPad) {
    char buf[32];
    if (noPad) std::snprintf(buf, sizeof buf, "%lld", v);
    else std::snprintf(buf, sizeof buf, "%0*lld", digits, v);
    out += buf;
}

int clampIndex(int v, int n) { return v < 0 ? 0 : (v >= n ? n - 1 : v); }

}  // namespace

// Counts years from March, so the leap day comes last, and groups them in eras of 400 years or
// 146097 days. For 1970-01-01, y becomes 1969, era 4, yoe 369, doy 306 and doe 135080; 4 * 146097
// + 135080 - 719468 is 0. The month and day are not checked here.
int64_t daysFromCivil(int64_t y, unsigned m, unsigned d) {
    y -= m <= 2;
    // Integer division truncates toward zero, so a negative year is shifted first to round down:
    // -1 gives era -1 and yoe 399.
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const auto yoe = static_cast<unsigned>(y - era * 400);
    // With months numbered from March = 0, (153 * n + 2) / 5 is the number of days before month n:
    // 31 for April, 61 for May.
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

// Undoes daysFromCivil step by step. Day 0 gives era 4, doe 135080, yoe 369, doy 306 and mp 10,
// which is 1 January; the final (m <= 2) moves January and February back into the next civil year,
// 1970.
void civilFromDays(int64_t z, int& y, int& m, int& d) {
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const auto doe = static_cast<unsigned>(z - era * 146097);
    // The corrections take out leap days before the division. Without them doe 1460, the leap day
    // ending the fourth year, would give year 4 instead of 3.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    y = static_cast<int>(static_cast<int64_t>(yoe) + era * 400 + (m <= 2));
}

bool isLeapYear(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int daysInMonth(int y, int m) {
    static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // A month outside 1 to 12 has no days, and the table is not read for it.
    if (m < 1 || m > 12) return 0;
    return m == 2 && isLeapYear(y) ? 29 : kDays[m - 1];
}

std::string formatTm(const char* fmt, const std::tm& tm) {
    std::string out;
    if (!fmt) return out;
    // The clamped values serve the name tables only; %w and %m print the fields as they are.
    const int wday = clampIndex(tm.tm_wday, 7);
    const int mon = clampIndex(tm.tm_mon, 12);
    const int hour12 = tm.tm_hour % 12 == 0 ? 12 : tm.tm_hour % 12;
    for (const char* p = fmt; *p; ++p) {
        if (*p != '%') {
            out += *p;
            continue;
        }
        // Remembers where the code began, so an unknown one can be copied whole, with its '%' and
        // any '#'.
        const char* start = p;
        bool alt = false;
        if (p[1] == '#') {
            alt = true;
            ++p;
        }
        const char c = *++p;
        switch (c) {
        case 'a': out += kDayShort[wday]; break;
        case 'A': out += kDayLong[wday]; break;
        case 'b': case 'h': out += kMonthShort[mon]; break;
        case 'B': out += kMonthLong[mon]; break;
        case 'c':
            if (alt) {
                out += formatTm("%A, %B %#d, %Y %H:%M:%S", tm);
            } else {
                out += formatTm("%m/%d/%y %H:%M:%S", tm);
            }
            break;
        case 'x': out += formatTm(alt ? "%A, %B %#d, %Y" : "%m/%d/%y", tm); break;
        case 'X': out += formatTm("%H:%M:%S", tm); break;
        case 'd': number(out, tm.tm_mday, 2, alt); break;
        case 'H': number(out, tm.tm_hour, 2, alt); break;
        case 'I': number(out, hour12, 2, alt); break;
        case 'j': number(out, tm.tm_yday + 1, 3, alt); break;
        case 'm': number(out, tm.tm_mon + 1, 2, alt); break;
        case 'M': number(out, tm.tm_min, 2, alt); break;
        case 'S': number(out, tm.tm_sec, 2, alt); break;
        case 'p': out += tm.tm_hour < 12 ? "AM" : "PM"; break;
        case 'w': number(out, tm.tm_wday, 1, alt); break;
        // Weeks start on Sunday and days before the first Sunday are week 0. If 1 January is a
        // Wednesday, it gives (0 + 7 - 3) / 7 = 0, and Sunday the 5th gives (4 + 7 - 0) / 7 = 1.
        case 'U': number(out, (tm.tm_yday + 7 - tm.tm_wday) / 7, 2, alt); break;
        // As %U with weeks starting on Monday: (tm_wday + 6) % 7 renumbers Monday as 0 and Sunday
        // as 6.
        case 'W': number(out, (tm.tm_yday + 7 - (tm.tm_wday + 6) % 7) / 7, 2, alt); break;
        case 'y': number(out, (tm.tm_year + 1900) % 100, 2, alt); break;
        case 'Y': number(out, tm.tm_year + 1900, 4, alt); break;
        case 'z': {
            const long off = tm.tm_gmtoff;
            // The sign is printed separately, so hours and minutes come from the absolute offset:
            // -12600 seconds gives "-0330".
            const int a = static_cast<int>(std::labs(off) % 86400);
            char buf[16];
            std::snprintf(buf, sizeof buf, "%c%02d%02d", off < 0 ? '-' : '+', a / 3600, (a / 60) % 60);
            out += buf;
            break;
        }
        case 'Z': out += tm.tm_zone ? tm.tm_zone : ""; break;
        case '%': out += '%'; break;
        // The format ended after '%' or "%#". Copy that and return at once, because the loop's ++p
        // would step past the terminating NUL.
        case '\0':
            out.append(start);
            return out;
        default:
            out.append(start, static_cast<size_t>(p - start + 1));
            break;
        }
    }
    return out;
}

std::string formatSpan(const char* fmt, long long days, long hours, long minutes, long seconds) {
    std::string out;
    char buf[32];
    for (const char* p = fmt ? fmt : ""; *p; ++p) {
        // A '%' at the very end is plain text; testing p[1] here keeps the switch from consuming
        // the NUL.
        if (*p != '%' || !p[1]) {
            out += *p;
            continue;
        }
        switch (*++p) {
        case 'D': std::snprintf(buf, sizeof buf, "%lld", days); out += buf; break;
        case 'H': std::snprintf(buf, sizeof buf, "%02ld", hours); out += buf; break;
        case 'M': std::snprintf(buf, sizeof buf, "%02ld", minutes); out += buf; break;
        case 'S': std::snprintf(buf, sizeof buf, "%02ld", seconds); out += buf; break;
        case '%': out += '%'; break;
        default: out += '%'; out += *p; break;
        }
    }
    return out;
}

}  // namespace mfc

// The casts come before the multiplications, so the products are 64-bit: 25000 days is
// 2,160,000,000 seconds, too many for 32 bits. Parts are not range-checked; 25 hours reads back as
// 1 day and 1 hour.
CTimeSpan::CTimeSpan(LONG lDays, int nHours, int nMins, int nSecs)
    : m_timeSpan(static_cast<__time64_t>(lDays) * 86400 + static_cast<__time64_t>(nHours) * 3600 +
                 static_cast<__time64_t>(nMins) * 60 + nSecs) {}

// The parts are what remains after the larger units: 93784 seconds gives 1 day, 2 hours, 3 minutes
// and 4 seconds.
CString CTimeSpan::Format(LPCTSTR pFormat) const {
    return CString(mfc::formatSpan(pFormat, GetDays(), GetHours(), GetMinutes(), GetSeconds()));
}

CTime::CTime(int nYear, int nMonth, int nDay, int nHour, int nMin, int nSec, int nDST) {
    ENSURE(nYear >= 1900 && nYear <= 3000);
    ENSURE(nMonth >= 1 && nMonth <= 12);
    // Checked against 31 only, not the length of the month, so 30 February passes on to the
    // conversion.
    ENSURE(nDay >= 1 && nDay <= 31);
    ENSURE(nHour >= 0 && nHour <= 23);
    ENSURE(nMin >= 0 && nMin <= 59);
    ENSURE(nSec >= 0 && nSec <= 59);
    m_time = win::secondsFromLocalTime(nYear, nMonth, nDay, nHour, nMin, nSec);
}

// The delegated checks apply here too, so an all-zero SYSTEMTIME is refused for its year.
// Milliseconds and the day of the week are not read.
CTime::CTime(const SYSTEMTIME& st, int nDST)
    : CTime(st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute, st.wSecond, nDST) {}

CTime::CTime(const FILETIME& ft, int) {
    const int64_t us = win::unixMicrosFromFileTime(ft);
    // Rounds down to a whole second on both sides of 1970: -1 microsecond gives -1 and -1500000
    // gives -2, where plain division would give 0 and -1.
    m_time = us >= 0 ? us / 1000000 : -((-us + 999999) / 1000000);
}

CTime CTime::GetCurrentTime() {
    const int64_t us = win::clock().nowMicros();
    return CTime(us >= 0 ? us / 1000000 : -((-us + 999999) / 1000000));
}

// Fills the caller's own structure and returns it, so no static buffer is shared between calls.
std::tm* CTime::GetLocalTm(std::tm* ptm) const {
    if (!ptm) return nullptr;
    const std::time_t t = static_cast<std::time_t>(m_time);
    return localtime_r(&t, ptm);
}

std::tm* CTime::GetGmtTm(std::tm* ptm) const {
    if (!ptm) return nullptr;
    const std::time_t t = static_cast<std::time_t>(m_time);
    return gmtime_r(&t, ptm);
}

namespace {
// Each getter below repeats this conversion. Where several parts are needed, one GetLocalTm call
// yields them all.
std::tm localParts(__time64_t t) {
    std::tm tm{};
    const std::time_t tt = static_cast<std::time_t>(t);
    localtime_r(&tt, &tm);
    return tm;
}
}  // namespace

int CTime::GetYear() const { return localParts(m_time).tm_year + 1900; }
int CTime::GetMonth() const { return localParts(m_time).tm_mon + 1; }
int CTime::GetDay() const { return localParts(m_time).tm_mday; }
int CTime::GetHour() const { return localParts(m_time).tm_hour; }
int CTime::GetMinute() const { return localParts(m_time).tm_min; }
int CTime::GetSecond() const { return localParts(m_time).tm_sec; }
int CTime::GetDayOfWeek() const { return localParts(m_time).tm_wday + 1; }

// st is left untouched on failure. wDayOfWeek counts from Sunday = 0, unlike GetDayOfWeek, and the
// milliseconds are 0 because m_time holds whole seconds.
bool CTime::GetAsSystemTime(SYSTEMTIME& st) const {
    std::tm tm{};
    if (!GetLocalTm(&tm)) return false;
    st.wYear = static_cast<WORD>(tm.tm_year + 1900);
    st.wMonth = static_cast<WORD>(tm.tm_mon + 1);
    st.wDayOfWeek = static_cast<WORD>(tm.tm_wday);
    st.wDay = static_cast<WORD>(tm.tm_mday);
    st.wHour = static_cast<WORD>(tm.tm_hour);
    st.wMinute = static_cast<WORD>(tm.tm_min);
    st.wSecond = static_cast<WORD>(tm.tm_sec);
    st.wMilliseconds = 0;
    return true;
}

CString CTime::Format(LPCTSTR pszFormat) const {
    std::tm tm{};
    if (!GetLocalTm(&tm)) return CString();
    return CString(mfc::formatTm(pszFormat, tm));
}

// The UTC counterpart of Format; here %z prints "+0000".
CString CTime::FormatGmt(LPCTSTR pszFormat) const {
    std::tm tm{};
    if (!GetGmtTm(&tm)) return CString();
    return CString(mfc::formatTm(pszFormat, tm));
}
