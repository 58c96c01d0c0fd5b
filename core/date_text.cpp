// Stored, shown and time-value forms of a date: see date_text.h.
#include "core/date_text.h"

#include "core/leading_number.h"
#include "platform/mfc/afx.h"
#include "platform/win/clock.h"

#include <cstdlib>
#include <ctime>
#include <string>
#include <string_view>
#include <unordered_map>

namespace {

// Shown and typed dates: from the first year of the tables to the last year that stored
// dates convert to time values.
constexpr int kFirstShownYear = 1981;
constexpr int kLastShownYear = 2099;

int NumberOf(const CString& text) { return static_cast<int>(LeadingNumber(text.GetString())); }

// Local midnight of a day, built with daylight saving not in effect; mktime normalises a
// day past the month's end into the next month.
int64_t ComputeLocalMidnight(int year, int month, int day) {
    std::tm tm{};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_isdst = 0;
    std::time_t t = std::mktime(&tm);
    return t == static_cast<std::time_t>(-1) ? 0 : static_cast<int64_t>(t);
}

// mktime reads the zone again on every call (a stat of the zone file at least), which a
// report converting every row's date pays 10^5 times. The answers are kept per thread for
// the zone they were made in; a change of TZ starts afresh.
int64_t LocalMidnight(int year, int month, int day) {
    struct Cache {
        std::string zone;
        std::unordered_map<int32_t, int64_t> days;
    };
    thread_local Cache cache;
    const char* tz = std::getenv("TZ");
    const std::string_view zone = tz ? std::string_view(tz) : std::string_view("\x01");
    if (cache.zone != zone || cache.days.size() > 8192) {
        cache.zone = std::string(zone);
        cache.days.clear();
    }
    const int32_t key = (year * 13 + month) * 32 + day;
    if (auto found = cache.days.find(key); found != cache.days.end()) return found->second;
    const int64_t value = ComputeLocalMidnight(year, month, day);
    cache.days.emplace(key, value);
    return value;
}

CString FormatLocal(int64_t time, const char* format) {
    if (time == 0) return CString();
    std::time_t t = static_cast<std::time_t>(time);
    std::tm tm{};
    if (!localtime_r(&t, &tm)) return CString();
    char buf[64];
    size_t n = std::strftime(buf, sizeof buf, format, &tm);
    return CString(buf, static_cast<int>(n));
}

void ReadStoredParts(const CString& stored, int& year, int& month, int& day) {
    year = NumberOf(stored.Left(4));
    month = NumberOf(stored.Mid(4, 2));
    day = NumberOf(stored.Mid(6, 2));
}

int64_t StoredToTime(const CString& storedIn) {
    CString stored = storedIn;
    stored.TrimRight();
    if (stored.IsEmpty()) return 0;
    int year, month, day;
    ReadStoredParts(stored, year, month, day);
    if (year <= 1970 || year >= 2100 || month < 1 || month > 12 || day < 1 || day > 31) return 0;
    return LocalMidnight(year, month, day);
}

}  // namespace

CString DbfDateToText(const CString& storedIn) {
    CString stored = storedIn;
    stored.TrimRight();
    if (stored.IsEmpty()) return CString();
    int year, month, day;
    ReadStoredParts(stored, year, month, day);
    if (year == 0 || month == 0 || day == 0) return CString();
    CString out;
    out.Format("%02d/%02d/%04d", day, month, year);
    return out;
}

CString TextDateToDbf(const CString& shown) {
    if (shown.IsEmpty() || NumberOf(shown) == 0) return CString();
    return shown.Right(4) + shown.Mid(3, 2) + shown.Left(2);
}

int64_t DbfDateToTime(const CString& stored) { return StoredToTime(stored); }

int64_t DbfDateToTimeChecked(const CString& stored) { return StoredToTime(stored); }

CString TimeToDbfDate(int64_t time) { return FormatLocal(time, "%Y%m%d"); }

CString TimeToText(int64_t time) { return FormatLocal(time, "%d/%m/%Y"); }

int64_t TextDateToTime(const CString& shownIn) {
    CString shown = shownIn;
    shown.TrimRight();
    if (shown.IsEmpty() || NumberOf(shown) == 0) return 0;
    int day = NumberOf(shown.Left(2));
    int month = NumberOf(shown.Mid(3, 2));
    int year = NumberOf(shown.Right(4));
    if (year < kFirstShownYear || year > kLastShownYear || month < 1 || month > 12 || day < 1 || day > 31) return 0;
    return LocalMidnight(year, month, day);
}

CString OleDateToDbf(const COleDateTime& value) {
    if (value.GetStatus() != COleDateTime::valid) return CString();
    return value.Format("%Y%m%d");
}

int IsValidDateText(const CString& shownIn, int allowEmpty) {
    if (shownIn.IsEmpty()) return allowEmpty ? 1 : 0;
    CString shown = shownIn;
    shown.TrimRight();
    if (shown.GetLength() <= 7) return 0;
    int year = shown.GetLength() == 8 ? win::fullYearOfTwoDigits(NumberOf(shown.Right(2))) : NumberOf(shown.Right(4));
    int day = NumberOf(shown.Left(2));
    int month = NumberOf(shown.Mid(3, 2));
    return IsValidDate(day, year, month);
}

int IsValidDate(int day, int year, int month) {
    static const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12 || day < 1) return 0;
    int length = kDays[month - 1] + (month == 2 && IsLeapYear(year) ? 1 : 0);
    if (day > length) return 0;
    return (year >= kFirstShownYear && year <= kLastShownYear) ? 1 : 0;
}

int IsLeapYear(int year) {
    return (year % 4 == 0 && (year % 100 != 0 || year % 400 == 0)) ? 1 : 0;
}
