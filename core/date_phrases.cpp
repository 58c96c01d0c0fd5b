// The date phrases of COleDateTimeEx, tried in a fixed order; the first rule that reads
// the text decides, and a rule that recognises its keyword but cannot finish hands the text
// on to the later rules. Results stepped by days keep the base's time of day; results
// formed from a day, a month and a year are at midnight.
#include "core/ole_date_time_ex.h"

#include "core/date_phrase_support.h"
#include "core/text_helpers.h"

using datephrase::AddDays;
using datephrase::Linear;
using datephrase::MakeDate;
using datephrase::NumberOf;

namespace {

// Turns an English phrase into a date by comparing its trimmed upper-case form with a ladder of
// fixed phrases, endings and prefixes. Simple phrases step from one reading of the clock. Compound
// ones split off a count, pass the remaining words to ParseDateOrTimePhrase and step from the date
// it returns. Day and week steps go through AddDays, month and year steps through AddMonths and
// SubtractMonths, and holidays through separate lookups. The order of the rules matters, because
// several later patterns would also match text meant for an earlier one.
const char* const kWeekdays[7] = {"SUNDAY",   "MONDAY", "TUESDAY", "WEDNESDAY",
                                  "THURSDAY", "FRIDAY", "SATURDAY"};

bool IsOneOf(const CString& text, std::initializer_list<const char*> phrases) {
    for (const char* p : phrases) {
        if (EqualsNoCaseTrimmed(text, p)) return true;
    }
    return false;
}

// Remainder in 0..6.
int Mod7(int x) { return ((x % 7) + 7) % 7; }

// The n-th day of a weekday counted from `start` one day at a time (start included) in
// `step` direction, at most 200 days; n 0 is the start itself.
bool CountWeekdays(const COleDateTime& start, int step, int weekday, int n, COleDateTime* out) {
    COleDateTime day = start;
    int count = 0;
    for (int looked = 0; count != n; ++looked) {
        // The 200 days looked at hold at least 28 of any weekday. A 29th is reached only when the
        // first falls within the first four days, and a count of 30 or more, or a negative one,
        // fails here.
        if (looked == 200) return false;
        // Leaving before the step below keeps day on the match instead of one day past it.
        if (day.GetDayOfWeek() == weekday && ++count == n) break;
        day = AddDays(day, step);
    }
    *out = day;
    return true;
}

}  // namespace

COleDateTime COleDateTimeEx::AddMonths(const COleDateTime& base, int n) {
    // An invalid date has no usable parts, so it is handed back as it came.
    if (base.GetStatus() != COleDateTime::valid) return base;
    int year = base.GetYear(), month = base.GetMonth(), day = base.GetDay();
    // Only the month and year move here, so 15 November 2023 plus 3 passes December and January
    // and ends in February 2024. A count of zero or less leaves the date where it is, at midnight.
    for (int i = 0; i < n; ++i) {
        if (++month > 12) {
            month = 1;
            ++year;
        }
    }
    // The day is cut once, after the last step: 31 January 2023 plus 1 month gives 28 February,
    // but plus 2 gives 31 March, not 28 March.
    int length = DaysInMonth(month, year);
    return MakeDate(year, month, day > length ? length : day);
}

COleDateTime COleDateTimeEx::SubtractMonths(const COleDateTime& base, int n) {
    if (base.GetStatus() != COleDateTime::valid) return base;
    int year = base.GetYear(), month = base.GetMonth(), day = base.GetDay();
    // Going back from January lands in December of the year before, so 15 January 2024 less 2
    // months is 15 November 2023.
    for (int i = 0; i < n; ++i) {
        if (--month < 1) {
            month = 12;
            --year;
        }
    }
    // The same cut applies going back: 31 March 2024 less 1 month is 29 February 2024.
    int length = DaysInMonth(month, year);
    return MakeDate(year, month, day > length ? length : day);
}

BOOL COleDateTimeEx::ParseDatePhrase(const char* text, COleDateTime* out) {
    const CString t = TrimUpper(text ? text : "", true);
    const COleDateTime now = datephrase::Now();
    const int n = NumberOf(t);  // the count of the rules that have one
    const int len = t.GetLength();

    // Rule 1: digits without separators, day first as the user's locale reads them.
    if (IsNumberText(t) && (len == 6 || len == 8)) {
        // "050624" becomes "05/06/24" and "05062024" becomes "05/06/2024".
        CString dated = t.Left(2) + "/" + t.Mid(2, 2) + "/" + t.Mid(4);
        COleDateTime platform;
        platform.COleDateTime::ParseDateTime(dated, VAR_DATEVALUEONLY, LOCALE_USER_DEFAULT);
        // A text the locale cannot read, or one that comes out as the zero date, is not taken as a
        // date here and goes on to the word rules.
        if (platform.GetStatus() == COleDateTime::valid && !datephrase::IsZeroDate(platform)) {
            *out = platform;
            return TRUE;
        }
    }

    *out = now;

    // Rule 3: whole phrases.
    bool toGeneralForms = false;
    // Nothing is assigned because out was set to now just above.
    if (IsOneOf(t, {"TODAY", "NOW"})) return TRUE;
    if (IsOneOf(t, {"YESTERDAY"})) { *out = AddDays(now, -1); return TRUE; }
    // At 14:30 on 10 June this gives 14:30 on 8 June, since AddDays keeps the time of day.
    if (IsOneOf(t, {"DAY BEFORE YESTERDAY"})) { *out = AddDays(now, -2); return TRUE; }
    if (IsOneOf(t, {"TOMORROW"})) { *out = AddDays(now, 1); return TRUE; }
    if (IsOneOf(t, {"DAY AFTER TOMORROW"})) { *out = AddDays(now, 2); return TRUE; }
    if (IsOneOf(t, {"NEXT WEEK"})) { *out = AddDays(now, 7); return TRUE; }
    if (IsOneOf(t, {"LAST WEEK"})) { *out = AddDays(now, -7); return TRUE; }
    switch (RelativeHoliday(t, now, out)) {
        case 1: return TRUE;
        case -1: toGeneralForms = true; break;  // an n-th weekday that the month lacks
        default: break;
    }
    // After a -1 the rest of rule 3 and rules 4 to 7 are passed over and the text resumes at rule
    // 8.1.
    if (!toGeneralForms) {
        if (IsOneOf(t, {"NEXT YEAR", "THIS NEXT YEAR"})) {
            *out = MakeDate(now.GetYear() + 1, now.GetMonth(), now.GetDay());
            return TRUE;
        }
        if (IsOneOf(t, {"PAST YEAR", "THIS PAST YEAR", "LAST YEAR", "THIS LAST YEAR"})) {
            *out = MakeDate(now.GetYear() - 1, now.GetMonth(), now.GetDay());
            return TRUE;
        }
        // GetDayOfWeek counts from 1 for Sunday to 7 for Saturday, which is why d runs from 1 and
        // the name is at d - 1.
        const int today = now.GetDayOfWeek();
        for (int d = 1; d <= 7; ++d) {
            CString name = kWeekdays[d - 1];
            // The step back is 1 to 7 days, never 0. On a Wednesday (4), LAST MONDAY (2) gives
            // Mod7(1) + 1 = 2 days, and LAST WEDNESDAY gives Mod7(-1) + 1 = 7. The joined strings
            // are temporaries that live until the condition is evaluated, so IsOneOf must not keep
            // the pointers.
            if (IsOneOf(t, {("LAST " + name).GetString(), ("THIS PAST " + name).GetString(),
                            ("PAST " + name).GetString()})) {
                *out = AddDays(now, -(Mod7(today - d - 1) + 1));
                return TRUE;
            }
            // A bare weekday name means the coming one. On a Wednesday (4), FRIDAY (6) is Mod7(1)
            // + 1 = 2 days ahead, and WEDNESDAY is a full week ahead.
            if (IsOneOf(t, {("NEXT " + name).GetString(), name.GetString()})) {
                *out = AddDays(now, Mod7(d - today - 1) + 1);
                return TRUE;
            }
        }
        // These forms must be caught before rule 4, which takes its count from a leading number
        // that "A DAY AGO" does not have.
        if (IsOneOf(t, {"ONE DAY AGO", "1 DAY AGO", "A DAY AGO", "DAY AGO", "ONE DAYS AGO",
                        "1 DAYS AGO", "A DAYS AGO", "DAYS AGO"})) {
            *out = AddDays(now, -1);
            return TRUE;
        }
        if (IsOneOf(t, {"ONE DAY FROM NOW", "1 DAY FROM NOW", "A DAY FROM NOW", "DAY FROM NOW",
                        "ONE DAYS FROM NOW", "1 DAYS FROM NOW", "A DAYS FROM NOW",
                        "DAYS FROM NOW"})) {
            *out = AddDays(now, 1);
            return TRUE;
        }

        // Rule 4: counted days and weeks from now.
        struct Counted { const char* ending; int daysPerUnit; };
        // The blank before DAY and DAYS matters: without it "2 MONDAYS AGO" would end in "DAYS
        // AGO" and be taken as two days, and rule 8.3 would never see it.
        static const Counted kCounted[] = {
            {" DAYS AGO", -1},      {" DAY AGO", -1},      {" DAYS FROM NOW", 1},
            {" DAY FROM NOW", 1},   {"WEEKS AGO", -7},     {"WEEK AGO", -7},
            {"WEEKS FROM NOW", 7},  {"WEEK FROM NOW", 7}};
        for (const Counted& c : kCounted) {
            // The helper takes the ending first and the text second. "3 WEEKS AGO" steps 3 * -7 =
            // -21 days; the product is formed as a double, so a large count cannot overflow an
            // int.
            if (EndsWithNoCase(c.ending, t)) {
                *out = AddDays(now, static_cast<double>(n) * c.daysPerUnit);
                return TRUE;
            }
        }

        // Rules 5 and 6: months and years from today's date.
        const COleDateTime today0 = MakeDate(now.GetYear(), now.GetMonth(), now.GetDay());
        struct Unit { const char* one; const char* many; int months; };
        // Years are handled as 12 months, so both units share the same stepping and the same cut
        // at the end of a month.
        static const Unit kUnits[] = {{"MONTH", "MONTHS", 1}, {"YEAR", "YEARS", 12}};
        for (const Unit& u : kUnits) {
            CString one = u.one, many = u.many;
            for (int dir = 0; dir < 2; ++dir) {
                CString tail = dir == 0 ? " AGO" : " FROM NOW";
                // Forms with no count, or with a count of one, move a single unit. Direction 0
                // looks for AGO and direction 1 for FROM NOW.
                if (IsOneOf(t, {("ONE " + one + tail).GetString(), ("1 " + one + tail).GetString(),
                                ("A " + one + tail).GetString(), (one + tail).GetString(),
                                ("ONE " + many + tail).GetString(), ("1 " + many + tail).GetString(),
                                ("A " + many + tail).GetString(), (many + tail).GetString()})) {
                    *out = dir == 0 ? SubtractMonths(today0, u.months) : AddMonths(today0, u.months);
                    return TRUE;
                }
                // Here the number at the front is the count: "2 YEARS AGO" subtracts 12 * 2 = 24
                // months from today at midnight.
                if (FirstWordIsNumber(t) && EndsWithNoCase(" " + many + tail, t)) {
                    *out = dir == 0 ? SubtractMonths(today0, u.months * n)
                                    : AddMonths(today0, u.months * n);
                    return TRUE;
                }
            }
        }

        // Rule 7: the n-th weekday of a month ("2nd monday in june").
        struct Ordinal { const char* text; int n; };
        static const Ordinal kOrdinals[] = {
            {"1ST", 1}, {"1", 1}, {"FIRST", 1}, {"2ND", 2}, {"2", 2}, {"SECOND", 2},
            {"3RD", 3}, {"3", 3}, {"THIRD", 3}, {"4TH", 4}, {"4", 4}, {"FOURTH", 4},
            {"FORTH", 4}, {"5TH", 5}, {"5", 5}, {"FIFTH", 5}};
        bool ordinalFound = false;
        for (int d = 1; d <= 7 && !ordinalFound; ++d) {
            for (const Ordinal& o : kOrdinals) {
                CString prefix;
                // The blank after the ordinal keeps the short forms apart, so "1 MONDAY IN " does
                // not match "1ST MONDAY IN JUNE".
                prefix.Format("%s %s IN ", o.text, kWeekdays[d - 1]);
                if (!StartsWithNoCase(prefix, t)) continue;
                // The break statements below leave only the inner loop; this flag stops the
                // weekday loop as well, since no other weekday can match the same text.
                ordinalFound = true;
                // The month is the text after the last blank, JUNE in "2ND MONDAY IN JUNE".
                int month = MonthFromName(t.Mid(t.ReverseFind(' ') + 1));
                if (month == 0) break;
                COleDateTime date = NthWeekdayOfMonth(o.n, d, month);
                // A fifth weekday that the month lacks comes back invalid, and the text goes on to
                // rule 8.
                if (date.GetStatus() == COleDateTime::valid) {
                    *out = date;
                    return TRUE;
                }
                break;
            }
        }
    }

    // Rule 8.1: a count before a phrase ("3 days after tomorrow").
    if (FirstWordIsNumber(t)) {
        // Drops the count, so "3 DAYS AFTER TOMORROW" leaves "DAYS AFTER TOMORROW". With no blank,
        // Find gives -1 and the whole text is kept.
        CString rest = TrimBoth(t.Mid(t.Find(' ') + 1));
        enum Step { kDays, kMonths };
        struct Before { const char* keyword; Step step; int sign; int per; };
        static const Before kBefore[] = {
            {"DAYS FROM ", kDays, 1, 1},      {"DAYS AFTER ", kDays, 1, 1},
            {"DAYS BEFORE ", kDays, -1, 1},   {"WEEKS FROM ", kDays, 1, 7},
            {"WEEKS AFTER ", kDays, 1, 7},    {"MONTHS BEFORE ", kMonths, -1, 1},
            {"MONTHS FROM ", kMonths, 1, 1},  {"MONTHS AFTER ", kMonths, 1, 1},
            {"YEARS BEFORE ", kMonths, -1, 12}, {"YEARS FROM ", kMonths, 1, 12},
            {"YEARS AFTER ", kMonths, 1, 12}};
        for (const Before& b : kBefore) {
            CString keyword = b.keyword;
            if (!StartsWithNoCase(keyword, rest)) continue;
            COleDateTime base;
            // What follows the keyword may be any phrase the parser can read. For TOMORROW the
            // base is now plus 1 day, and a count of 3 with DAYS AFTER brings it to now plus 4.
            if (ParseDateOrTimePhrase(rest.Mid(keyword.GetLength()), &base)) {
                if (b.step == kDays)
                    *out = AddDays(base, static_cast<double>(b.sign) * b.per * n);
                else
                    *out = b.sign > 0 ? AddMonths(base, b.per * n) : SubtractMonths(base, b.per * n);
                return TRUE;
            }
            // No keyword is the beginning of another, so once one has matched, the rest of the
            // table cannot. An unreadable base sends the text on to rule 8.2.
            break;
        }
    }

    // Rule 8.2: a sum or a difference ("today + 3", "3 days + today", "today - 2 weeks").
    {
        // The spellings with blanks are tried before the bare sign, so the blanks go with the sign
        // and "TODAY + 3" splits into "TODAY" and "3".
        static const char* const kPlus[] = {" + ", " +", "+ ", "+"};
        static const char* const kMinus[] = {" PLUS ", " - ", "- ", " -", "-", " MINUS "};
        int pos = -1;
        CString sign;
        bool sum = true;
        // A plus character anywhere decides for this list, and the minus signs are then not looked
        // for. The word PLUS is in the other list because it contains no such character.
        if (t.Find('+') >= 0) {
            for (const char* s : kPlus) {
                if ((pos = t.Find(s)) >= 0) { sign = s; break; }
            }
        } else {
            for (const char* s : kMinus) {
                // Everything in this list subtracts except the word PLUS, which turns sum back to
                // true.
                if ((pos = t.Find(s)) >= 0) { sign = s; sum = sign == " PLUS "; break; }
            }
        }
        if (pos >= 0) {
            CString left = t.Left(pos), right = t.Mid(pos + sign.GetLength());
            // Reads a side such as "2 WEEKS" as 14 days. The unit must be DAYS or WEEKS in the
            // plural; with anything else the side is not a count.
            auto unitCount = [](const CString& side, int* count) {
                if (!FirstWordIsNumber(side)) return false;
                CString unit = side.Mid(side.Find(' ') + 1);
                if (EqualsNoCaseTrimmed(unit, "DAYS")) { *count = NumberOf(side); return true; }
                if (EqualsNoCaseTrimmed(unit, "WEEKS")) { *count = 7 * NumberOf(side); return true; }
                return false;
            };
            int count = 0;
            CString baseText;
            bool found = true;
            // The count may stand on either side, and a bare number is tried before a number with
            // a unit. In "3 DAYS + TODAY" the left side gives 3 and TODAY becomes the base.
            if (IsNumberText(left)) {
                count = NumberOf(left);
                baseText = right;
            } else if (IsNumberText(right)) {
                count = NumberOf(right);
                baseText = left;
            } else if (unitCount(left, &count)) {
                baseText = right;
            } else if (unitCount(right, &count)) {
                baseText = left;
            } else {
                found = false;
            }
            COleDateTime base;
            // For "TODAY - 2 WEEKS" the base is now and the step is -14 days. If neither side is a
            // count, or the base cannot be read, the later rules get the text.
            if (found && ParseDateOrTimePhrase(baseText, &base)) {
                *out = AddDays(base, sum ? count : -count);
                return TRUE;
            }
        }
    }

    // Rules 8.3 and 8.4: so many weekdays ago or from now.
    if (FirstWordIsNumber(t)) {
        for (int d = 1; d <= 7; ++d) {
            CString plural = CString(kWeekdays[d - 1]) + "S";
            if (EndsWithNoCase(plural + " AGO", t)) {
                // Counting starts yesterday, so today is left out. On Monday 10 June 2024, "2
                // MONDAYS AGO" passes 3 June and gives 27 May.
                if (CountWeekdays(AddDays(now, -1), -1, d, n, out)) return TRUE;
                break;
            }
        }
        for (int d = 1; d <= 7; ++d) {
            CString plural = CString(kWeekdays[d - 1]) + "S";
            if (EndsWithNoCase(plural + " FROM NOW", t) || EndsWithNoCase(plural + " FROM TODAY", t)) {
                // Starts tomorrow for the same reason: from Monday 10 June 2024, "2 FRIDAYS FROM
                // NOW" counts 14 June and gives 21 June. A count beyond the search limit falls
                // through to the later rules.
                if (CountWeekdays(AddDays(now, 1), 1, d, n, out)) return TRUE;
                break;
            }
        }
    }

    // Rule 8.5: the next or the last holiday.
    {
        struct Prefix { const char* text; bool next; };
        static const Prefix kPrefixes[] = {{"NEXT ", true},       {"THIS NEXT ", true},
                                           {"LAST ", false},      {"PAST ", false},
                                           {"THIS LAST ", false}, {"THIS PAST ", false}};
        for (const Prefix& p : kPrefixes) {
            CString prefix = p.text;
            if (!StartsWithNoCase(prefix, t)) continue;
            // Only the words after the prefix are looked up, EASTER in "NEXT EASTER", and the flag
            // tells the lookup which way to search from now.
            if (NextOrLastHoliday(TrimBoth(t.Mid(prefix.GetLength())), p.next, now, out))
                return TRUE;
            break;
        }
    }

    // Rule 8.6: a holiday of a year ("easter 2027").
    if (LastWordIsNumber(t)) {
        int blank = t.ReverseFind(' ');
        COleDateTimeEx date;
        // For "EASTER 2027" the last blank is at 6, so the name is the first 6 characters and the
        // year is read from position 7.
        if (HolidayDate(TrimBoth(t.Left(blank)), &date, NumberOf(t.Mid(blank + 1)))) {
            *out = date;
            return TRUE;
        }
    }

    // Rule 8.7: in so many units ("in 5 days", "2 weeks").
    {
        // The leading "IN " is cut off so that the count is at the front: "IN 5 DAYS" is read from
        // "5 DAYS".
        CString counted = t.Left(3) == "IN " ? t.Mid(3) : t;
        int count = NumberOf(counted);
        const COleDateTime today0 = MakeDate(now.GetYear(), now.GetMonth(), now.GetDay());
        // Days and weeks keep the present time of day, while months and years start from today at
        // midnight. "2 WEEKS" is 14 days on and "2 YEARS" is 24 months on.
        if (t.Right(5) == " DAYS") { *out = AddDays(now, count); return TRUE; }
        if (t.Right(6) == " WEEKS") { *out = AddDays(now, 7.0 * count); return TRUE; }
        if (t.Right(7) == " MONTHS") { *out = AddMonths(today0, count); return TRUE; }
        if (t.Right(6) == " YEARS") { *out = AddMonths(today0, 12 * count); return TRUE; }
    }
    // By now out has been overwritten with at least the current time, so a caller must go by the
    // return value and not by what out holds.
    return FALSE;
}
