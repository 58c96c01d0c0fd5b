// COleDateTime and COleDateTimeSpan: conversions between the day-count double and calendar
// parts, arithmetic across the zero date, formatting, and the day-first text reader that
// stands in for the operating system's locale-aware date conversion.
#include "platform/mfc/ole_datetime.h"

#include "platform/win/clock.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <optional>
#include <vector>

namespace {

// Converts between a double that counts days from 30 December 1899 and calendar fields, and reads
// and writes it as text. The whole part is the day and the fraction the time of day, which runs
// forward even below zero: -1.25 is 06:00 on 29 December 1899. Arithmetic and comparison therefore
// pass through doubleFromDate, while the fields come from partsFromDate. ParseDateTime runs
// tokenize, readTime and readDate in that order over one token list and ends in SetDateTime. A
// status travels beside the value and is checked before fields are taken from it.
constexpr double kMinDate = -657434.0;     // 1 January 100
constexpr double kMaxDate = 2958466.0;     // 1 January 10000 (exclusive)
constexpr double kHalfSecond = 1.0 / 172800.0;
const int64_t kZeroDay = mfc::daysFromCivil(1899, 12, 30);  // in days since 1970

// Day counts before the zero date keep their fraction as a forward time of day; these two
// move between that form and a plain number line for arithmetic and comparison.
double doubleFromDate(double dt) {
    if (dt >= 0) return dt;
    // For -1.25, t is -1 and the fraction -0.25, so the result is -0.75: a quarter day after -1 on
    // the plain line.
    const double t = std::ceil(dt);
    return t - (dt - t);
}

double dateFromDouble(double x) {
    if (x >= 0) return x;
    // The way back: -0.75 has the floor -1, and -1 - 0.25 gives -1.25 again.
    const double t = std::floor(x);
    return t + (t - x);
}

// The month is tested before daysInMonth is called, so that function sees only 1 to 12. On failure
// out is not written.
bool dateFromParts(int y, int mo, int d, int h, int mi, int s, double& out) {
    if (y < 100 || y > 9999 || mo < 1 || mo > 12 || d < 1 || d > mfc::daysInMonth(y, mo) || h < 0 ||
        h > 23 || mi < 0 || mi > 59 || s < 0 || s > 59) {
        return false;
    }
    const double days = static_cast<double>(mfc::daysFromCivil(y, static_cast<unsigned>(mo), static_cast<unsigned>(d)) - kZeroDay);
    const double frac = (h * 3600 + mi * 60 + s) / 86400.0;
    // Below zero the time is subtracted to keep the stored form: noon on 28 December 1899 is -2 -
    // 0.5 = -2.5.
    out = days >= 0 ? days + frac : days - frac;
    return true;
}

struct Parts {
    int year, month, day, hour, minute, second, wday, yday;
    int64_t dayNumber;  // days from the zero date
    int secondsOfDay;
};

bool partsFromDate(double dt, Parts& p) {
    // Written as a negated range so that NaN, which fails both comparisons, is refused as well.
    if (!(dt >= kMinDate && dt < kMaxDate)) return false;
    // A fraction stored just short of a whole second would otherwise lose that second:
    // 0.2499999999 gives 21600 seconds with the half second added, 21599 without.
    double rounded = dt + (dt > 0 ? kHalfSecond : -kHalfSecond);
    const auto days = static_cast<int64_t>(rounded);  // toward zero, as the day count is signed
    // Without its sign the fraction reads as a forward time of day on both sides of zero.
    rounded = std::fabs(rounded);
    int secs = static_cast<int>((rounded - std::floor(rounded)) * 86400.0);
    // Keeps the hour within 23 should the product round up to 86400.
    if (secs >= 86400) secs = 86399;
    p.dayNumber = days;
    p.secondsOfDay = secs;
    const int64_t unixDays = days + kZeroDay;
    mfc::civilFromDays(unixDays, p.year, p.month, p.day);
    p.hour = secs / 3600;
    p.minute = (secs / 60) % 60;
    p.second = secs % 60;
    // The remainder is -6 to 6, so adding 11 keeps the sum positive, and 11 % 7 = 4 is Thursday
    // with Sunday as 0. For the zero date, -25569 % 7 = -5 and -5 + 11 = 6, a Saturday.
    p.wday = static_cast<int>(((unixDays % 7) + 11) % 7);  // 1970-01-01 was a Thursday
    p.yday = static_cast<int>(unixDays - mfc::daysFromCivil(p.year, 1, 1));
    return true;
}

std::tm tmFromParts(const Parts& p) {
    std::tm tm{};
    tm.tm_year = p.year - 1900;
    tm.tm_mon = p.month - 1;
    tm.tm_mday = p.day;
    tm.tm_hour = p.hour;
    tm.tm_min = p.minute;
    tm.tm_sec = p.second;
    tm.tm_wday = p.wday;
    tm.tm_yday = p.yday;
    tm.tm_isdst = -1;
    return tm;
}

// --- the text reader ---------------------------------------------------------------------

struct Token {
    enum Kind { kNum, kWord, kSep } kind = kSep;
    long value = 0;
    int digits = 0;
    std::string word;
    char sep = 0;
    bool used = false;
};

const char* const kMonths[] = {"JANUARY", "FEBRUARY", "MARCH", "APRIL", "MAY", "JUNE", "JULY",
                               "AUGUST", "SEPTEMBER", "OCTOBER", "NOVEMBER", "DECEMBER"};
const char* const kDays[] = {"SUNDAY", "MONDAY", "TUESDAY", "WEDNESDAY", "THURSDAY", "FRIDAY", "SATURDAY"};

// Expects upper case, as tokenize delivers it. Full names, three-letter forms and "SEPT" give 1 to
// 12; anything else, such as "MARC", gives 0.
int monthOf(const std::string& w) {
    for (int i = 0; i < 12; ++i) {
        if (w == kMonths[i] || (w.size() == 3 && std::strncmp(kMonths[i], w.c_str(), 3) == 0)) return i + 1;
    }
    return w == "SEPT" ? 9 : 0;
}

bool isWeekday(const std::string& w) {
    for (const char* d : kDays) {
        if (w == d || (w.size() == 3 && std::strncmp(d, w.c_str(), 3) == 0)) return true;
    }
    return false;
}

// Blanks divide tokens but leave none behind, and a change from digit to letter divides them too:
// "5may" gives the number 5 and the word MAY. Any character outside the known sets fails the whole
// text.
bool tokenize(const char* text, std::vector<Token>& out) {
    for (const char* p = text; *p;) {
        const unsigned char c = static_cast<unsigned char>(*p);
        if (c >= '0' && c <= '9') {
            Token t;
            t.kind = Token::kNum;
            while (*p >= '0' && *p <= '9') {
                // Nine digits fit in 32 bits, so neither the sum nor the later casts to int can
                // overflow.
                if (++t.digits > 9) return false;
                t.value = t.value * 10 + (*p++ - '0');
            }
            out.push_back(t);
        } else if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) {
            Token t;
            t.kind = Token::kWord;
            while ((*p >= 'A' && *p <= 'Z') || (*p >= 'a' && *p <= 'z')) t.word += mfc::toUpperAscii(*p++);
            out.push_back(t);
        } else if (c == ' ' || c == '\t') {
            ++p;
        } else if (std::strchr("/-.:,", c)) {
            Token t;
            t.kind = Token::kSep;
            t.sep = static_cast<char>(c);
            out.push_back(t);
            ++p;
        } else {
            return false;
        }
    }
    return true;
}

bool isAmPm(const Token& t) { return t.kind == Token::kWord && (t.word == "AM" || t.word == "PM"); }
bool isSep(const std::vector<Token>& v, size_t i, char c) { return i < v.size() && v[i].kind == Token::kSep && v[i].sep == c; }
bool isNum(const std::vector<Token>& v, size_t i) { return i < v.size() && v[i].kind == Token::kNum; }

struct TimeOfDay {
    int h = 0, m = 0, s = 0;
};

// Finds and consumes the one time group; false when the text's time part is malformed.
bool readTime(std::vector<Token>& t, std::optional<TimeOfDay>& time) {
    // A time is a number followed by a colon and minutes ("9:05"), by a dot, two digits and AM or
    // PM ("9.05 PM"), or by AM or PM alone ("9 PM"). Other numbers stay unused for readDate.
    for (size_t i = 0; i < t.size(); ++i) {
        if (!isNum(t, i)) continue;
        size_t end = i;  // last token of the group
        int h = static_cast<int>(t[i].value), m = 0, s = 0;
        bool group = false;
        if (isSep(t, i + 1, ':')) {
            if (!isNum(t, i + 2) || t[i + 2].digits > 2) return false;
            m = static_cast<int>(t[i + 2].value);
            end = i + 2;
            if (isSep(t, i + 3, ':')) {
                if (!isNum(t, i + 4) || t[i + 4].digits > 2) return false;
                s = static_cast<int>(t[i + 4].value);
                end = i + 4;
            }
            group = true;
        } else if (isSep(t, i + 1, '.') && isNum(t, i + 2) && t[i + 2].digits == 2 && end + 3 < t.size() &&
                   isAmPm(t[i + 3]) && !(i > 0 && isSep(t, i - 1, '.'))) {
            // The dot form needs AM or PM because "9.05" alone may be a date. A dot in front rules
            // it out as well: in "1.2.03 PM" only 03 becomes the hour, and 1.2 is left as the
            // date.
            m = static_cast<int>(t[i + 2].value);
            end = i + 2;
            group = true;
        } else if (i + 1 < t.size() && isAmPm(t[i + 1])) {
            group = true;
        }
        if (!group) continue;
        // A second time group fails the whole text.
        if (time || t[i].digits > 2) return false;
        if (end + 1 < t.size() && isAmPm(t[end + 1])) {
            ++end;
            if (h > 12) return false;
            const bool pm = t[end].word == "PM";
            // 1 PM becomes 13 and 12 PM stays 12, while 12 AM becomes 0.
            if (pm && h < 12) h += 12;
            if (!pm && h == 12) h = 0;
        }
        if (h > 23 || m > 59 || s > 59) return false;
        // The colons and the AM or PM word are marked too, as readDate refuses both when it meets
        // them unused.
        for (size_t k = i; k <= end; ++k) t[k].used = true;
        time = TimeOfDay{h, m, s};
        // Continues behind the group, so its minutes are not taken for the hour of another.
        i = end;
    }
    return true;
}

// Only one or two digits are expanded; "099" stays 99, which validDate then refuses.
int fullYear(const Token& t) {
    if (t.digits <= 2) return win::fullYearOfTwoDigits(static_cast<int>(t.value));
    return static_cast<int>(t.value);
}

// No day is above 31, so such a number must be a year. A two-digit year up to 31 is not recognised
// here and is told apart by its position.
bool yearLike(const Token& t) { return t.digits >= 3 || t.value > 31; }

bool validDate(int y, int m, int d) { return y >= 100 && y <= 9999 && m >= 1 && m <= 12 && d >= 1 && d <= mfc::daysInMonth(y, m); }

// Reads the date part from the numbers and the month name left over; y = 0 for no date.
bool readDate(const std::vector<Token>& t, int& y, int& m, int& d) {
    std::vector<Token> nums;
    int month = 0, weekdays = 0;
    // Separators other than ':' are passed over, so "1/2/2020" and "1-2-2020" read alike. One
    // month name and one weekday are accepted at most, and the weekday is not compared with the
    // date.
    for (const Token& k : t) {
        if (k.used) continue;
        if (k.kind == Token::kNum) {
            nums.push_back(k);
        } else if (k.kind == Token::kWord) {
            const int mo = monthOf(k.word);
            if (mo && !month) month = mo;
            else if (isWeekday(k.word) && !weekdays) ++weekdays;
            else return false;
        } else if (k.sep == ':') {
            return false;
        }
    }
    const int thisYear = COleDateTime::GetCurrentTime().GetYear();
    // For 3 and 4 this gives 3 April; for 4 and 25 it gives 25 April, as there is no month 25.
    auto either = [&](int first, int second, int year) {
        // Day first; month first only when day first is no date.
        if (validDate(year, second, first)) { y = year; m = second; d = first; return true; }
        if (validDate(year, first, second)) { y = year; m = first; d = second; return true; }
        return false;
    };
    if (month) {
        if (nums.empty() || nums.size() > 2) return false;
        // "May 1999" means the first of that month, "May 12" a day in the current year.
        if (nums.size() == 1) {
            if (yearLike(nums[0])) { y = fullYear(nums[0]); m = month; d = 1; }
            else { y = thisYear; m = month; d = static_cast<int>(nums[0].value); }
        } else if (yearLike(nums[0]) && !yearLike(nums[1])) {
            y = fullYear(nums[0]); m = month; d = static_cast<int>(nums[1].value);
        } else {
            // With no clear year in front, the last number is the year: "12 May 05" and "May 12
            // 05" both give day 12.
            y = fullYear(nums[1]); m = month; d = static_cast<int>(nums[0].value);
        }
        return validDate(y, m, d);
    }
    if (weekdays && nums.empty()) return false;
    switch (nums.size()) {
    case 0:
        // Not a failure: y = 0 tells ParseDateTime that the text held no date, so a time alone can
        // still be accepted.
        y = 0;
        return true;
    case 2:
        // Three or more digits mark the year and the other number is the month: "2020/5" is 1 May
        // 2020. Two short numbers are a day and month of the current year.
        if (nums[0].digits >= 3) { y = fullYear(nums[0]); m = static_cast<int>(nums[1].value); d = 1; return validDate(y, m, d); }
        if (nums[1].digits >= 3) { y = fullYear(nums[1]); m = static_cast<int>(nums[0].value); d = 1; return validDate(y, m, d); }
        return either(static_cast<int>(nums[0].value), static_cast<int>(nums[1].value), thisYear);
    case 3:
        // With the year in front the order is fixed as year, month, day, and no swap is tried.
        if (nums[0].digits >= 3 || nums[0].value > 31) {
            y = fullYear(nums[0]); m = static_cast<int>(nums[1].value); d = static_cast<int>(nums[2].value);
            return validDate(y, m, d);
        }
        if (nums[1].digits > 2 || nums[0].digits > 2) return false;
        return either(static_cast<int>(nums[0].value), static_cast<int>(nums[1].value), fullYear(nums[2]));
    default:
        return false;
    }
}

}  // namespace

// --- COleDateTime ------------------------------------------------------------------------

void COleDateTime::checkRange() {
    m_status = (m_dt >= kMinDate && m_dt < kMaxDate) ? valid : invalid;
}

// m_dt keeps a value that is out of range; only the status tells that it is invalid.
COleDateTime& COleDateTime::operator=(DATE dtSrc) {
    m_dt = dtSrc;
    checkRange();
    return *this;
}

COleDateTime& COleDateTime::operator=(__time64_t timeSrc) {
    SYSTEMTIME st{};
    // The fields come from local time, so the stored value is wall-clock time. If the conversion
    // fails, the old m_dt stays and only the status changes.
    if (win::localTimeFromSeconds(timeSrc, st)) *this = st;
    else m_status = invalid;
    return *this;
}

// The milliseconds are dropped.
COleDateTime& COleDateTime::operator=(const SYSTEMTIME& st) {
    SetDateTime(st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute, st.wSecond);
    return *this;
}

COleDateTime& COleDateTime::operator=(const FILETIME& ft) { return *this = CTime(ft).GetTime(); }

COleDateTime COleDateTime::GetCurrentTime() {
    const int64_t us = win::clock().nowMicros();
    // Rounds down before 1970 too: -1 microsecond gives -1 second, where plain division would give
    // 0.
    const int64_t s = us >= 0 ? us / 1000000 : -((-us + 999999) / 1000000);
    return COleDateTime(static_cast<__time64_t>(s));
}

// Returns 0 on success and 1 on failure, which leaves m_dt as it was.
int COleDateTime::SetDateTime(int nYear, int nMonth, int nDay, int nHour, int nMin, int nSec) {
    double dt;
    if (!dateFromParts(nYear, nMonth, nDay, nHour, nMin, nSec, dt)) {
        m_status = invalid;
        return 1;
    }
    m_dt = dt;
    m_status = valid;
    return 0;
}

bool COleDateTime::parts(int& y, int& mo, int& d, int& h, int& mi, int& s, int& wday, int& yday) const {
    Parts p;
    if (m_status != valid || !partsFromDate(m_dt, p)) return false;
    y = p.year; mo = p.month; d = p.day; h = p.hour; mi = p.minute; s = p.second; wday = p.wday; yday = p.yday;
    return true;
}

// Each getter decodes the whole value and picks one field, so expr may use the macro's local
// names. Weekday and day of year are counted from 1, with Sunday as 1.
#define MFC_OLE_PART(name, expr)                                           \
    int COleDateTime::name() const {                                        \
        int y, mo, d, h, mi, s, wd, yd;                                     \
        return parts(y, mo, d, h, mi, s, wd, yd) ? (expr) : AFX_OLE_DATETIME_ERROR; \
    }
MFC_OLE_PART(GetYear, y)
MFC_OLE_PART(GetMonth, mo)
MFC_OLE_PART(GetDay, d)
MFC_OLE_PART(GetHour, h)
MFC_OLE_PART(GetMinute, mi)
MFC_OLE_PART(GetSecond, s)
MFC_OLE_PART(GetDayOfWeek, wd + 1)
MFC_OLE_PART(GetDayOfYear, yd + 1)
#undef MFC_OLE_PART

bool COleDateTime::GetAsSystemTime(SYSTEMTIME& st) const {
    int y, mo, d, h, mi, s, wd, yd;
    if (!parts(y, mo, d, h, mi, s, wd, yd)) return false;
    // SYSTEMTIME has the weekday between month and day, counted from Sunday as 0.
    st = SYSTEMTIME{static_cast<WORD>(y), static_cast<WORD>(mo), static_cast<WORD>(wd), static_cast<WORD>(d),
                    static_cast<WORD>(h), static_cast<WORD>(mi), static_cast<WORD>(s), 0};
    return true;
}

bool COleDateTime::ParseDateTime(LPCTSTR lpszDate, DWORD dwFlags, LCID) {
    std::vector<Token> tokens;
    std::optional<TimeOfDay> time;
    int y = 0, m = 0, d = 0;
    // readTime must run before readDate, which takes only the tokens left unused. The last test
    // refuses a text of mere separators, which yields neither date nor time.
    bool ok = lpszDate && tokenize(lpszDate, tokens) && !tokens.empty() && readTime(tokens, time) &&
              readDate(tokens, y, m, d) && (y != 0 || time);
    if (ok) {
        // The zero date has day count 0, so a time alone is stored as its fraction: 6:00 becomes
        // 0.25.
        if (y == 0 || (dwFlags & VAR_TIMEVALUEONLY)) { y = 1899; m = 12; d = 30; }
        if (!time || (dwFlags & VAR_DATEVALUEONLY)) time = TimeOfDay{};
        ok = SetDateTime(y, m, d, time->h, time->m, time->s) == 0;
    }
    if (!ok) {
        m_dt = 0;
        m_status = invalid;
    }
    return ok;
}

CString COleDateTime::Format(DWORD dwFlags, LCID) const {
    if (m_status == null) return CString();
    Parts p;
    if (m_status != valid || !partsFromDate(m_dt, p)) return CString("Invalid DateTime");
    // A zero day hides the date and midnight hides the time. If both would be hidden, the time is
    // shown, so the value 0 prints as "12:00:00 AM".
    bool showDate = p.dayNumber != 0, showTime = p.secondsOfDay != 0;
    if (!showDate && !showTime) showTime = true;
    if (dwFlags & VAR_DATEVALUEONLY) { showDate = true; showTime = false; }
    if (dwFlags & VAR_TIMEVALUEONLY) { showDate = false; showTime = true; }
    CString out;
    if (showDate) out.Format("%d/%02d/%04d", p.day, p.month, p.year);
    if (showTime) {
        const int h12 = p.hour % 12 == 0 ? 12 : p.hour % 12;
        if (showDate) out += ' ';
        out.AppendFormat("%d:%02d:%02d %s", h12, p.minute, p.second, p.hour < 12 ? "AM" : "PM");
    }
    return out;
}

CString COleDateTime::Format(LPCTSTR lpszFormat) const {
    if (m_status == null) return CString();
    Parts p;
    if (m_status != valid || !partsFromDate(m_dt, p)) return CString("Invalid DateTime");
    return CString(mfc::formatTm(lpszFormat, tmFromParts(p)));
}

COleDateTime COleDateTime::operator+(const COleDateTimeSpan& span) const {
    COleDateTime r;
    if (m_status != valid || span.GetStatus() != COleDateTimeSpan::valid) {
        r.m_status = invalid;
        return r;
    }
    // The sum is made on the plain line: 0.25 less one day is -0.75, stored as -1.25. Assigning
    // the double runs checkRange, so a result outside the years 100 to 9999 is invalid.
    r = dateFromDouble(doubleFromDate(m_dt) + span.m_span);
    return r;
}

COleDateTime COleDateTime::operator-(const COleDateTimeSpan& span) const { return *this + (-span); }
COleDateTime& COleDateTime::operator+=(const COleDateTimeSpan& span) { return *this = *this + span; }
COleDateTime& COleDateTime::operator-=(const COleDateTimeSpan& span) { return *this = *this - span; }

COleDateTimeSpan COleDateTime::operator-(const COleDateTime& date) const {
    // Plain subtraction would be wrong across zero: from -1.25 to 0.25 is 0.25 + 0.75 = 1 day, not
    // 1.5.
    COleDateTimeSpan r(doubleFromDate(m_dt) - doubleFromDate(date.m_dt));
    if (m_status != valid || date.m_status != valid) r.SetStatus(COleDateTimeSpan::invalid);
    return r;
}

// The raw values would mislead below zero, where -1.25 is later than -1. The status is not looked
// at.
bool COleDateTime::operator<(const COleDateTime& o) const { return doubleFromDate(m_dt) < doubleFromDate(o.m_dt); }

// --- COleDateTimeSpan --------------------------------------------------------------------

void COleDateTimeSpan::SetDateTimeSpan(LONG lDays, int nHours, int nMins, int nSecs) {
    // The parts need not stay in their usual ranges: 36 hours give 1.5 days.
    m_span = lDays + nHours / 24.0 + nMins / 1440.0 + nSecs / 86400.0;
    m_status = valid;
}

// Rounding to the nearest second keeps a sum of inexact fractions from losing one when the getters
// divide.
long long COleDateTimeSpan::totalSeconds() const { return std::llround(m_span * 86400.0); }

LONG COleDateTimeSpan::GetDays() const { return static_cast<LONG>(totalSeconds() / 86400); }
// For a negative span the parts are negative too: minus 90 minutes gives 0 days, -1 hour and -30
// minutes.
LONG COleDateTimeSpan::GetHours() const { return static_cast<LONG>((totalSeconds() / 3600) % 24); }
LONG COleDateTimeSpan::GetMinutes() const { return static_cast<LONG>((totalSeconds() / 60) % 60); }
LONG COleDateTimeSpan::GetSeconds() const { return static_cast<LONG>(totalSeconds() % 60); }

CString COleDateTimeSpan::Format(LPCTSTR pFormat) const {
    if (m_status == null) return CString();
    if (m_status != valid) return CString("Invalid DateTimeSpan");
    return CString(mfc::formatSpan(pFormat, GetDays(), GetHours(), GetMinutes(), GetSeconds()));
}

COleDateTimeSpan COleDateTimeSpan::operator+(const COleDateTimeSpan& o) const {
    COleDateTimeSpan r(m_span + o.m_span);
    if (m_status != valid || o.m_status != valid) r.m_status = invalid;
    return r;
}

COleDateTimeSpan COleDateTimeSpan::operator-(const COleDateTimeSpan& o) const {
    COleDateTimeSpan r(m_span - o.m_span);
    if (m_status != valid || o.m_status != valid) r.m_status = invalid;
    return r;
}

COleDateTimeSpan COleDateTimeSpan::operator-() const {
    COleDateTimeSpan r(-m_span);
    // Carrying the status over lets a date minus an invalid span come out invalid, as that
    // operator adds the negated span.
    r.m_status = m_status;
    return r;
}
