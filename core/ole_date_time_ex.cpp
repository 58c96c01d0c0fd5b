// COleDateTimeEx: the parse entry, the normalising of typed text, the abbreviation table,
// the time phrases and the day and month tests. Date phrases are in date_phrases.cpp and
// the holiday calendar in holidays.cpp.
#include "core/ole_date_time_ex.h"

#include "core/date_phrase_support.h"
#include "core/text_helpers.h"
#include "platform/win/clock.h"

#include <cmath>

using datephrase::NumberOf;

// Typed text becomes a date or time in two stages. ParseDateTime first offers it to the platform's
// own conversion. When that gives no usable value, the text is put into capitals, its blanks are
// collapsed, short codes are expanded through RelativeDateKeywords, and the phrase goes to the
// date or time reader. The readers answer by return value and out parameter, and ParseDateTime
// copies an accepted result into the object. The keyword map is shared by all objects and must be
// filled before a lookup, so the constructor and ExpandDateAbbreviations both call the builder.
// The object's m_hourRule and m_pmThreshold decide how bare hours are read.
CMapStringToString RelativeDateKeywords(10);

namespace {

// Keys are in capitals because the lookup is exact. They are matched against whole runs of letters
// and digits, so TH does not touch the end of "4TH".
const char* const kAbbreviations[][2] = {
    {"T", "TODAY"},          {"N", "NOW"},
    {"Y", "YESTERDAY"},      {"TM", "TOMORROW"},
    {"NW", "NEXT WEEK"},     {"NM", "NEXT MONTH"},
    {"N1", "NEXT SUNDAY"},   {"N2", "NEXT MONDAY"},
    {"N3", "NEXT TUESDAY"},  {"N4", "NEXT WEDNESDAY"},
    {"N5", "NEXT THURSDAY"}, {"N6", "NEXT FRIDAY"},
    {"N7", "NEXT SATURDAY"}, {"LW", "LAST WEEK"},
    {"LM", "LAST MONTH"},    {"L1", "LAST SUNDAY"},
    {"L2", "LAST MONDAY"},   {"L3", "LAST TUESDAY"},
    {"L4", "LAST WEDNESDAY"}, {"L5", "LAST THURSDAY"},
    {"L6", "LAST FRIDAY"},   {"L7", "LAST SATURDAY"},
    {"DY", "DAY BEFORE YESTERDAY"}, {"DT", "DAY AFTER TOMORROW"},
    {"X", "CHRISTMAS"},      {"XE", "CHRISTMAS EVE"},
    {"E", "EASTER"},         {"GF", "GOOD FRIDAY"},
    {"AW", "ASH WEDNESDAY"}, {"H", "HALLOWEEN"},
    {"NY", "NEW YEARS"},     {"NYE", "NEW YEARS EVE"},
    {"J4", "JULY 4TH"},      {"MD", "MEMORIAL DAY"},
    {"LD", "LABOR DAY"},     {"VD", "VETERANS DAY"},
    {"CD", "COLUMBUS DAY"},  {"TH", "THANKSGIVING"},
    {"PD", "PRESIDENTS DAY"},
};

bool g_abbreviationsBuilt = false;

bool IsAlnum(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

// The hour of a bare typed number, by its form and the hour rule.
enum class DigitForm { kThree, kFour, kOther };

// Moves an hour to the afternoon when the rule asks for it. With kPmBelowCurrentHour at 14:00,
// "330" has hour 3, below 14, and becomes 15. The hour < 12 test keeps a typed 13 from becoming
// 25; the three-digit form needs no such test, as its hour is a single digit. Under
// kPmBelowThreshold a four-digit time stays as typed.
int AdjustHour(int hour, DigitForm form, int rule, int threshold, int currentHour) {
    bool pm = false;
    switch (rule) {
        case COleDateTimeEx::kPmBelowSeven:
            pm = hour < 7;
            break;
        case COleDateTimeEx::kPmBelowCurrentHour:
            pm = form == DigitForm::kThree ? hour < currentHour : (hour < 12 && hour < currentHour);
            break;
        case COleDateTimeEx::kPmBelowThreshold:
            if (form == DigitForm::kThree)
                pm = hour < threshold;
            else if (form == DigitForm::kOther)
                pm = hour < 12 && hour < threshold;
            break;
        default:
            break;
    }
    return pm ? hour + 12 : hour;
}

// Pads by taking the last two characters: 7 gives "007" and then "07". Longer numbers lose their
// leading digits, so the caller limits the hour first.
CString TwoDigits(int value) {
    CString s = "00" + LongToText(value);
    return s.Right(2);
}

}  // namespace

void BuildDateAbbreviations() {
    if (g_abbreviationsBuilt) return;
    g_abbreviationsBuilt = true;
    for (const auto& entry : kAbbreviations) RelativeDateKeywords.SetAt(entry[0], entry[1]);
}

// ---- support ----

namespace datephrase {

// Local time to the whole second; the milliseconds are dropped.
COleDateTime Now() {
    SYSTEMTIME st{};
    GetLocalTime(&st);
    return COleDateTime(st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute, st.wSecond);
}

// Checks the calendar itself and returns a value with invalid status for an impossible day. 29
// February 1900 is refused, since 1900 divides by 100 but not by 400. Years below 100 are refused
// too, so a caller must supply the full year.
COleDateTime MakeDate(int year, int month, int day) {
    COleDateTime out;
    static const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    bool leap = year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
    // The month range has to be tested before kDays is indexed; the short-circuit order guarantees
    // it.
    if (year < 100 || year > 9999 || month < 1 || month > 12 || day < 1 ||
        day > kDays[month - 1] + (month == 2 && leap ? 1 : 0)) {
        out.SetStatus(COleDateTime::invalid);
        return out;
    }
    out.SetDate(year, month, day);
    return out;
}

// Turns an OLE date into a number that grows evenly with time. Before day zero the fraction still
// counts forward from midnight: -1.25 is 06:00 on day -1, so it becomes -1 + 0.25 = -0.75. Adding
// days straight to m_dt would move such times the wrong way.
double Linear(const COleDateTime& value) {
    double dt = value.m_dt;
    if (dt >= 0) return dt;
    double day = std::ceil(dt);  // the day part, toward zero
    return day - (dt - day);     // the time of day counts forward from that day
}

COleDateTime AddDays(const COleDateTime& base, double days) {
    COleDateTime out = base;
    if (base.GetStatus() != COleDateTime::valid) {
        out.SetStatus(COleDateTime::invalid);
        return out;
    }
    // Rounding to whole seconds keeps fractions such as 1/1440 from leaving a time just short of
    // the intended second.
    double linear = std::round((Linear(base) + days) * 86400.0) / 86400.0;
    double day = std::floor(linear);
    // Back to the OLE form, the inverse of Linear. Ten minutes before 0 is about -0.00694; its
    // floor is -1 and the time of day 0.99306, which gives -1.99306, or 23:50 on the day before.
    double dt = day >= 0 ? linear : day - (linear - day);
    out.m_dt = dt;
    out.SetStatus(COleDateTime::valid);
    return out;
}

// 30 December 1899 is day zero of the OLE calendar, the date carried by a value that holds only a
// time.
bool IsZeroDate(const COleDateTime& value) {
    return value.GetYear() == 1899 && value.GetMonth() == 12 && value.GetDay() == 30;
}

}  // namespace datephrase

// ---- text helpers ----

CString TrimUpper(const CString& text, bool upper) {
    CString out = text;
    out.Trim();
    if (upper) out.MakeUpper();
    return out;
}

// Only the blank character is collapsed; tabs stay, and a leading run shrinks to one blank.
CString CollapseSpaces(const CString& text) {
    std::string out;
    for (char c : text.str()) {
        if (c == ' ' && !out.empty() && out.back() == ' ') continue;
        out += c;
    }
    return CString(out);
}

// Replaces whole alphanumeric runs and copies everything between them unchanged, so "E+5" becomes
// "EASTER+5". Inserted phrases are not scanned again. The text must already be in capitals for the
// keys to match.
CString ExpandDateAbbreviations(const CString& text) {
    BuildDateAbbreviations();
    const std::string& s = text.str();
    std::string out;
    size_t i = 0;
    while (i < s.size()) {
        if (!IsAlnum(s[i])) {
            out += s[i++];
            continue;
        }
        size_t end = i;
        while (end < s.size() && IsAlnum(s[end])) ++end;
        CString run(s.substr(i, end - i));
        CString phrase;
        out += RelativeDateKeywords.Lookup(run, phrase) ? phrase.str() : run.str();
        i = end;
    }
    return CString(out);
}

// A minus is accepted at any position, so "10-12" passes as well as "-5". Empty text, blanks and
// decimal points do not.
bool IsNumberText(const CString& text) {
    if (text.IsEmpty()) return false;
    for (char c : text.str()) {
        if (!((c >= '0' && c <= '9') || c == '-')) return false;
    }
    return true;
}

// Needs a blank after the number, so a lone "5" is false. ParseTimePhrase relies on that blank
// when it cuts off the rest.
bool FirstWordIsNumber(const CString& text) {
    int blank = text.Find(' ');
    if (blank < 0) return false;
    return IsNumberText(TrimBoth(text.Left(blank)));
}

bool LastWordIsNumber(const CString& text) {
    int blank = text.ReverseFind(' ');
    if (blank < 0) return false;
    return IsNumberText(text.Mid(blank + 1));
}

// Trailing blanks are ignored on both sides, leading ones are not.
bool EqualsNoCaseTrimmed(const CString& a, const CString& b) {
    CString x = a, y = b;
    x.TrimRight();
    y.TrimRight();
    return x.CompareNoCase(y) == 0;
}

// A trailing blank in the keyword acts as a word border: "TIL " compares four characters, so it
// matches "TIL 5" but not "TILL 5".
bool StartsWithNoCase(const CString& keyword, const CString& text) {
    return EqualsNoCaseTrimmed(keyword, text.Left(keyword.GetLength()));
}

bool EndsWithNoCase(const CString& keyword, const CString& text) {
    return EqualsNoCaseTrimmed(keyword, text.Right(keyword.GetLength()));
}

// Returns 1 to 12 for the full name or its three-letter form, and 0 for anything else, "SEPT"
// included.
int MonthFromName(const CString& word) {
    static const char* const kMonths[12][2] = {
        {"JANUARY", "JAN"}, {"FEBRUARY", "FEB"}, {"MARCH", "MAR"},     {"APRIL", "APR"},
        {"MAY", "MAY"},     {"JUNE", "JUN"},     {"JULY", "JUL"},      {"AUGUST", "AUG"},
        {"SEPTEMBER", "SEP"}, {"OCTOBER", "OCT"}, {"NOVEMBER", "NOV"}, {"DECEMBER", "DEC"}};
    for (int m = 0; m < 12; ++m) {
        if (EqualsNoCaseTrimmed(kMonths[m][0], word) || EqualsNoCaseTrimmed(kMonths[m][1], word))
            return m + 1;
    }
    return 0;
}

CString LongToText(long value) {
    CString out;
    out.Format("%ld", value);
    return out;
}

// Rewrites one suffix: "9:30 a.m." becomes "9:30 AM ". A changed text comes back in capitals, an
// unmatched one exactly as given.
CString NormaliseAmPm(const CString& text) {
    static const char* const kSpellings[10] = {"A.M.", "A M", "A.M", "A M.", "AM.",
                                               "P.M.", "P M", "P.M", "P M.", "PM."};
    CString upper = text;
    upper.MakeUpper();
    // Table order matters: "A.M." comes before "A.M" so that its last dot is consumed too. The
    // first five spellings are AM, which the i < 5 test below depends on.
    for (int i = 0; i < 10; ++i) {
        int pos = upper.Find(kSpellings[i]);
        if (pos <= 0) continue;  // at the very start it is not a suffix of anything
        CString before = upper.Left(pos);
        before.TrimRight();
        CString after = upper.Mid(pos + static_cast<int>(std::string(kSpellings[i]).size()));
        after.TrimLeft();
        return before + (i < 5 ? " AM " : " PM ") + after;
    }
    return text;
}

// ---- the class ----

COleDateTimeEx::COleDateTimeEx() {
    // A new object is valid and holds day zero, so a valid status alone does not show that
    // something was parsed.
    m_dt = 0;
    SetStatus(COleDateTime::valid);
    BuildDateAbbreviations();
}

// Takes over value and status, and leaves this object's hour settings alone; CopyFrom carries
// those as well.
void COleDateTimeEx::SetFromDate(const COleDateTime& date) {
    m_dt = date.m_dt;
    SetStatus(date.GetStatus());
}

void COleDateTimeEx::CopyFrom(const COleDateTimeEx& other) {
    SetFromDate(other);
    m_pmThreshold = other.m_pmThreshold;
    m_hourRule = other.m_hourRule;
}

// Type 0 accepts without looking at the date. Types 3 to 9 are Sunday to Saturday, the OLE weekday
// number plus 2. Unknown types match nothing.
BOOL COleDateTimeEx::IsDayOfType(int type) {
    switch (type) {
        case 0: return TRUE;
        case 1: return IsWeekday();
        case 2: return IsWeekend();
        case 3: return IsSunday();
        case 4: return IsMonday();
        case 5: return IsTuesday();
        case 6: return IsWednesday();
        case 7: return IsThursday();
        case 8: return IsFriday();
        case 9: return IsSaturday();
        default: return FALSE;
    }
}

// Kind 2 reads a date, 1 a time, and other values either; the number also goes to the platform
// conversion as its flags. Null text counts as empty. On failure the status turns invalid but m_dt
// keeps its earlier value.
BOOL COleDateTimeEx::ParseDateTime(const char* text, int kind, LCID locale) {
    CString work = text ? text : "";
    if (kind == 0 || kind == 1) work = NormaliseAmPm(work);

    // The conversion runs on a separate value, so a refused or discarded result does not disturb
    // this object.
    COleDateTime platform;
    platform.COleDateTime::ParseDateTime(work, static_cast<DWORD>(kind), locale);
    // A date-only conversion of a bare time gives the zero date: that is no date.
    if (platform.GetStatus() == COleDateTime::valid && !(kind == 2 && datephrase::IsZeroDate(platform))) {
        SetFromDate(platform);
        return TRUE;
    }

    // Capitals must come before the expansion, whose keys are in capitals. Single blanks let
    // multi-word phrases match.
    CString phrase = ExpandDateAbbreviations(CollapseSpaces(TrimUpper(work, true)));
    COleDateTime result;
    BOOL read;
    if (kind == 2)
        read = ParseDatePhrase(phrase, &result);
    else if (kind == 1)
        read = ParseTimePhrase(phrase, &result);
    else
        read = ParseDateOrTimePhrase(phrase, &result);
    if (read) {
        SetFromDate(result);
        return TRUE;
    }
    SetStatus(COleDateTime::invalid);
    return FALSE;
}

// Values outside 1 to 11 are ignored without notice, and the earlier threshold stays.
void COleDateTimeEx::SetPmThreshold(int hour) {
    if (hour >= 1 && hour <= 11) m_pmThreshold = hour;
}

void COleDateTimeEx::SetHourRule(int rule) {
    if (rule >= 0 && rule <= 3) m_hourRule = rule;
}

// Weekdays count from 1 for Sunday to 7 for Saturday. An invalid date matches none.
BOOL COleDateTimeEx::IsDayOfWeek(int weekday) {
    return GetStatus() == COleDateTime::valid && GetDayOfWeek() == weekday;
}

BOOL COleDateTimeEx::IsMonth(int month) {
    return GetStatus() == COleDateTime::valid && GetMonth() == month;
}

BOOL COleDateTimeEx::IsWeekend() { return IsSaturday() || IsSunday(); }
BOOL COleDateTimeEx::IsWeekday() { return !IsWeekend(); }
BOOL COleDateTimeEx::IsSunday() { return IsDayOfWeek(1); }
BOOL COleDateTimeEx::IsMonday() { return IsDayOfWeek(2); }
BOOL COleDateTimeEx::IsTuesday() { return IsDayOfWeek(3); }
BOOL COleDateTimeEx::IsWednesday() { return IsDayOfWeek(4); }
BOOL COleDateTimeEx::IsThursday() { return IsDayOfWeek(5); }
BOOL COleDateTimeEx::IsFriday() { return IsDayOfWeek(6); }
BOOL COleDateTimeEx::IsSaturday() { return IsDayOfWeek(7); }
BOOL COleDateTimeEx::IsJanuary() { return IsMonth(1); }
BOOL COleDateTimeEx::IsFebruary() { return IsMonth(2); }
BOOL COleDateTimeEx::IsMarch() { return IsMonth(3); }
BOOL COleDateTimeEx::IsApril() { return IsMonth(4); }
BOOL COleDateTimeEx::IsMay() { return IsMonth(5); }
BOOL COleDateTimeEx::IsJune() { return IsMonth(6); }
BOOL COleDateTimeEx::IsJuly() { return IsMonth(7); }
BOOL COleDateTimeEx::IsAugust() { return IsMonth(8); }
BOOL COleDateTimeEx::IsSeptember() { return IsMonth(9); }
BOOL COleDateTimeEx::IsOctober() { return IsMonth(10); }
BOOL COleDateTimeEx::IsNovember() { return IsMonth(11); }
BOOL COleDateTimeEx::IsDecember() { return IsMonth(12); }

BOOL COleDateTimeEx::IsLeapYear() {
    // An invalid date passes -1, which is no leap year because it does not divide by 4.
    return IsLeapYearOf(GetStatus() == COleDateTime::valid ? GetYear() : -1);
}

BOOL COleDateTimeEx::IsLeapYearOf(int year) {
    double y = year;
    return std::fmod(y, 4.0) == 0 && (std::fmod(y, 100.0) != 0 || std::fmod(y, 400.0) == 0);
}

BOOL COleDateTimeEx::IsValid() { return GetStatus() == COleDateTime::valid; }

// The year matters only for February. A month outside 1 to 12 gives 0.
int COleDateTimeEx::DaysInMonth(int month, int year) {
    switch (month) {
        case 2: return IsLeapYearOf(year) ? 29 : 28;
        case 4: case 6: case 9: case 11: return 30;
        case 1: case 3: case 5: case 7: case 8: case 10: case 12: return 31;
        default: return 0;
    }
}

// The date reading wins when both would succeed. The time reader sets *out afresh, so nothing from
// a failed date attempt remains.
BOOL COleDateTimeEx::ParseDateOrTimePhrase(const char* text, COleDateTime* out) {
    return ParseDatePhrase(text, out) || ParseTimePhrase(text, out);
}

// ---- time phrases ----

BOOL COleDateTimeEx::ParseTimePhrase(const char* text, COleDateTime* out) {
    using namespace datephrase;
    // The forms are tried in turn and the first match decides. *out starts as the current moment
    // and may still hold it when FALSE is returned, so callers must go by the return value.
    CString t = TrimUpper(text ? text : "", true);
    // The clock is read once, so the hour rule and the relative offsets work from the same moment.
    const COleDateTime now = Now();
    *out = now;

    if (t.CompareNoCase("NOW") == 0) return TRUE;
    if (t.CompareNoCase("NOON") == 0) {
        out->COleDateTime::ParseDateTime("12:00 PM", 0, LOCALE_USER_DEFAULT);
        return TRUE;
    }
    if (t.CompareNoCase("MIDNIGHT") == 0) {
        out->COleDateTime::ParseDateTime("12:00 AM", 0, LOCALE_USER_DEFAULT);
        return TRUE;
    }

    bool haveHour = false;
    int hour = 0, minutes = 0;
    // The length decides the split: "930" is 9 and 30, "1430" is 14 and 30, and other lengths are
    // a whole hour with no minutes.
    if (IsNumberText(t)) {
        DigitForm form;
        if (t.GetLength() == 3) {
            form = DigitForm::kThree;
            hour = NumberOf(t.Left(1));
            minutes = NumberOf(t.Right(2));
        } else if (t.GetLength() == 4) {
            form = DigitForm::kFour;
            hour = NumberOf(t.Left(2));
            minutes = NumberOf(t.Right(2));
        } else {
            form = DigitForm::kOther;
            hour = NumberOf(t);
        }
        hour = AdjustHour(hour, form, m_hourRule, m_pmThreshold, now.GetHour());
        haveHour = true;
    } else if (t.Find("OCLOCK") >= 2 || t.Find("O'CLOCK") >= 2 || t.Find("O CLOCK") >= 2) {
        // The word must start at index 2 or later, which leaves room for a digit and a blank. "5
        // O'CLOCK" becomes 17:00, while "7 O'CLOCK" stays 7:00.
        int blank = t.Find(' ');
        hour = NumberOf(blank >= 0 ? t.Left(blank) : t);
        if (hour < 7) hour += 12;  // whatever the hour rule says
        haveHour = true;
    }
    if (haveHour) {
        // A bare "45" therefore reads as 23:00. TwoDigits would otherwise cut a longer hour to its
        // last two digits.
        if (hour > 23) hour = 23;
        CString hhmm = TwoDigits(hour) + ":" + TwoDigits(minutes);
        // Read even when the conversion refuses it ("975"): the status tells.
        out->COleDateTime::ParseDateTime(hhmm, VAR_TIMEVALUEONLY, LOCALE_USER_DEFAULT);
        return TRUE;
    }

    // The sign carries the direction: "90 MINUTES AGO" adds 90 * -1/1440 = -0.0625 day. These
    // endings are tested before the number-first forms below, which refuse counts above 58 and
    // endings they do not know.
    struct Span { const char* ending; double daysPerUnit; };
    static const Span kSpans[] = {{"MINUTES FROM NOW", 1.0 / 1440},
                                  {"HOURS FROM NOW", 1.0 / 24},
                                  {"MINUTES AGO", -1.0 / 1440},
                                  {"HOURS AGO", -1.0 / 24}};
    for (const Span& span : kSpans) {
        if (EndsWithNoCase(span.ending, t)) {
            *out = AddDays(now, NumberOf(t) * span.daysPerUnit);
            return TRUE;
        }
    }

    if (FirstWordIsNumber(t)) {
        int n = NumberOf(t);
        if (n < 1 || n > 58) return FALSE;
        CString rest = TrimBoth(t.Mid(t.Find(' ') + 1));
        struct Offset { const char* keyword; int sign; };
        static const Offset kOffsets[] = {
            {"MINUTES TILL ", -1}, {"TILL ", -1},  {"TIL ", -1},  {"MINUTES UNTIL ", -1},
            {"UNTIL ", -1},        {"MINUTES PAST ", 1}, {"PAST ", 1}, {"MINUTES AFTER ", 1},
            {"AFTER ", 1}};
        // The base time is read by recursion, so the hour rule applies to it as well. With
        // kPmBelowSeven, "10 TILL 5" takes 5 as 17:00 and gives 16:50.
        for (const Offset& o : kOffsets) {
            CString keyword = o.keyword;
            if (!StartsWithNoCase(keyword, rest)) continue;
            COleDateTime base;
            if (!ParseTimePhrase(rest.Mid(keyword.GetLength()), &base)) return FALSE;
            *out = AddDays(base, o.sign * n / 1440.0);
            return TRUE;
        }
        return FALSE;
    }

    // The 10 passed to Mid below is the length of this keyword with its blank; change the two
    // together. With kPmBelowSeven, "HALF PAST 3" gives 15:30.
    if (StartsWithNoCase("HALF PAST ", t)) {
        COleDateTime base;
        if (!ParseTimePhrase(t.Mid(10), &base)) return FALSE;
        *out = AddDays(base, 30 / 1440.0);
        return TRUE;
    }
    return FALSE;
}
