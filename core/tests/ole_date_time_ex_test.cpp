// Typed dates and times read by COleDateTimeEx at fixed moments of the program's clock.
#include "core/ole_date_time_ex.h"

#include "platform/win/clock.h"
#include "platform/win/testing/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

namespace {

// A local wall clock time without seconds, handed to the fake clock by At.
struct Moment { int year, month, day, hour, minute; };

// "no" when the text is not read, "invalid" when read with an invalid value, else the value
// as "YYYY-MM-DD HH:MM" (a bare time shows the zero date 1899-12-30).
std::string Shown(BOOL read, const COleDateTime& value) {
    // The two failures are kept apart: text that is not recognised gives "no", while text that is
    // recognised but names an impossible date or time gives "invalid".
    if (!read) return "no";
    if (value.GetStatus() != COleDateTime::valid) return "invalid";
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d", value.GetYear(), value.GetMonth(),
                  value.GetDay(), value.GetHour(), value.GetMinute());
    return buf;
}

// Runs every phrase against a fake clock in a fixed zone, so "today" is the same on any machine.
// Perth keeps no daylight saving time, so counting hours from the clock never meets a shifted
// hour.
class Phrases : public ::testing::Test {
protected:
    void SetUp() override { zone.Set("TZ", "Australia/Perth"); }
    void At(const Moment& m) { clock.setLocal(m.year, m.month, m.day, m.hour, m.minute); }

    // A new value for each phrase, so no result or setting carries over to the next. The tests
    // pass kind 1 for times and 2 for dates; with 0 both "christmas" and "9:30 p.m." are read. The
    // settings must be made before the parse, which uses them.
    std::string Parse(const char* text, int kind = 0, int hourRule = 0, int threshold = 7) {
        COleDateTimeEx value;
        value.SetHourRule(hourRule);
        value.SetPmThreshold(threshold);
        BOOL read = value.ParseDateTime(text, kind);
        return Shown(read, value);
    }
    // Calls the date phrase step directly. Its result comes back through the second argument, so
    // that is what is shown, not the object itself.
    std::string DatePhrase(const char* text) {
        COleDateTimeEx value;
        COleDateTime out;
        BOOL read = value.ParseDatePhrase(text, &out);
        return Shown(read, out);
    }

    struct Case { const char* text; const char* expected; };
    // The clock is set once for the whole list. A failing case prints its text and the rest still
    // run.
    void Expect(const Moment& at, std::initializer_list<Case> cases, int kind = 0) {
        At(at);
        for (const Case& c : cases) EXPECT_EQ(Parse(c.text, kind), c.expected) << "\"" << c.text << "\"";
    }

    win::testing::ScopedEnv zone;
    win::FakeClock clock;
    // Holds the clock by reference, so it must be declared after it: it is then built later and
    // destroyed earlier.
    win::ScopedClock scoped{clock};
};

// The weekdays matter to the expected dates: 13 May 2026 is a Wednesday, 15 May a Friday and 14
// December a Monday.
const Moment kWednesday{2026, 5, 13, 9, 0};
const Moment kMay15{2026, 5, 15, 9, 0};
const Moment kDecember14{2026, 12, 14, 9, 0};
const Moment kChristmasMorning{2026, 12, 25, 10, 0};

TEST_F(Phrases, AbbreviationsAndWholeWords) {
    // Words relative to today keep the clock's 09:00, while holidays come at midnight. In "n3" and
    // "l4" the digit is a weekday counted from Sunday as 1: n3 is next Tuesday, the 19th, and l4
    // is last Wednesday, the 6th, a full week back because today is a Wednesday.
    Expect(kWednesday, {
        {"t", "2026-05-13 09:00"}, {"T", "2026-05-13 09:00"}, {" today ", "2026-05-13 09:00"},
        {"now", "2026-05-13 09:00"}, {"tm", "2026-05-14 09:00"}, {"y", "2026-05-12 09:00"},
        {"dt", "2026-05-15 09:00"}, {"DY", "2026-05-11 09:00"}, {"n3", "2026-05-19 09:00"},
        {"l4", "2026-05-06 09:00"}, {"nw", "2026-05-20 09:00"}, {"lw", "2026-05-06 09:00"},
        {"nm", "no"}, {"lm", "no"},
        {"xmas", "2026-12-25 00:00"}, {"x", "2026-12-25 00:00"}, {"x mass", "no"}, {"x-mas", "no"},
        {"xe", "2026-12-24 00:00"},
    });
}

TEST_F(Phrases, WeekdaysFromAWednesday) {
    // Today never counts. "wednesday" said on Wednesday the 13th is the 20th, and "last wednesday"
    // the 6th. "next friday" is the coming Friday, the same as "friday", not the one a week later.
    // Going back, Tuesday is one day away and Thursday six.
    Expect(kWednesday, {
        {"friday", "2026-05-15 09:00"}, {"next friday", "2026-05-15 09:00"},
        {"wednesday", "2026-05-20 09:00"}, {"last wednesday", "2026-05-06 09:00"},
        {"past wednesday", "2026-05-06 09:00"}, {"this past wednesday", "2026-05-06 09:00"},
        {"last tuesday", "2026-05-12 09:00"}, {"last thursday", "2026-05-07 09:00"},
        {"sunday", "2026-05-17 09:00"},
    });
}

TEST_F(Phrases, CountedDaysAndWeeks) {
    // A phrase can count from another day: "3 days after tomorrow" is the 14th plus 3, the 17th,
    // and "2 weeks after friday" is the 15th plus 14, the 29th. Counting from christmas takes over
    // its midnight in place of the clock's 09:00.
    Expect(kWednesday, {
        {"3 days ago", "2026-05-10 09:00"}, {"a few days ago", "2026-05-13 09:00"},
        {"1 day ago", "2026-05-12 09:00"}, {"a day from now", "2026-05-14 09:00"},
        {"2 weeks from now", "2026-05-27 09:00"}, {"2weeks ago", "2026-04-29 09:00"},
        {"in 5 days", "2026-05-18 09:00"}, {"5 days", "2026-05-18 09:00"},
        {"in 2 weeks", "2026-05-27 09:00"}, {"3 days after tomorrow", "2026-05-17 09:00"},
        {"2 days before yesterday", "2026-05-10 09:00"},
        {"2 months before christmas", "2026-10-25 00:00"}, {"1 week from friday", "no"},
        {"2 weeks after friday", "2026-05-29 09:00"},
    });
}

TEST_F(Phrases, SumsAndDifferences) {
    // A bare number means days, and spaces around the sign do not matter. The order of the two
    // sides does not either: "3 - today" is the 10th, just as "today - 3" is. The sum may cross
    // into another year, as 25 December plus 7 does.
    Expect(kWednesday, {
        {"today + 3", "2026-05-16 09:00"}, {"today +3", "2026-05-16 09:00"},
        {"today+ 3", "2026-05-16 09:00"},  {"today+3", "2026-05-16 09:00"},
        {"3 + today", "2026-05-16 09:00"}, {"today plus 3", "2026-05-16 09:00"},
        {"3 days + today", "2026-05-16 09:00"}, {"t+3", "2026-05-16 09:00"},
        {"today - 3", "2026-05-10 09:00"}, {"today-3", "2026-05-10 09:00"},
        {"today minus 3", "2026-05-10 09:00"}, {"today - 2 weeks", "2026-04-29 09:00"},
        {"3 - today", "2026-05-10 09:00"}, {"christmas + 7", "2027-01-01 00:00"},
        {"today + soon", "no"},
    });
}

// Counting in months or years drops the time of day, unlike days and weeks. The two ways to say a
// year on differ on 29 February 2028: "next year" keeps day and month and is read as an invalid
// date, while "1 year from now" is moved to 28 February 2029.
TEST_F(Phrases, MonthsAndYearsAtMidnight) {
    Expect(kMay15, {
        {"3 months ago", "2026-02-15 00:00"}, {"1 year from now", "2027-05-15 00:00"},
        {"in 2 months", "2026-07-15 00:00"}, {"0 months from now", "2026-05-15 00:00"},
        {"a month ago", "2026-04-15 00:00"}, {"2 years ago", "2024-05-15 00:00"},
        {"next year", "2027-05-15 00:00"}, {"this past year", "2025-05-15 00:00"},
        {"2 month ago", "no"},
    });
    // A day that the month reached lacks becomes its last day.
    Expect({2026, 1, 31, 9, 0}, {{"1 month from now", "2026-02-28 00:00"},
                                 {"3 months before christmas", "2026-09-25 00:00"}});
    // The last day rule also holds going back: 31 February does not exist, so the 28th is taken.
    Expect({2026, 3, 31, 9, 0}, {{"1 month ago", "2026-02-28 00:00"}});
    // Today's day and month a year on may not exist.
    Expect({2028, 2, 29, 9, 0}, {{"next year", "invalid"}, {"1 year from now", "2029-02-28 00:00"}});
}

TEST_F(Phrases, NthWeekdayOfAMonth) {
    // June 2026 begins on a Monday, so its second is the 8th. April's second Monday, the 13th, is
    // already past on 15 May, so the next year is taken. A fifth Monday needs a month of at least
    // 29 days; in a 28 day February the phrase is refused and does not run on into March.
    Expect(kMay15, {
        {"2nd monday in june", "2026-06-08 00:00"}, {"second monday in jun", "2026-06-08 00:00"},
        {"2 monday in june", "2026-06-08 00:00"},
        {"2nd monday in april", "2027-04-12 00:00"},  // this year's has passed
        {"5th monday in february", "no"}, {"1st friday in smarch", "no"},
    });
}

// Today is not counted: from Sunday the 17th the Sundays back are the 10th and the 3rd, so "2
// sundays ago" is the 3rd. A count of 0 gives the 16th, a Saturday, whichever weekday is named. A
// count as high as 40 is refused.
TEST_F(Phrases, WeekdaysCountedBackAndForward) {
    Expect({2026, 5, 17, 9, 0}, {  // a Sunday
        {"2 sundays ago", "2026-05-03 09:00"}, {"1 sundays from today", "2026-05-24 09:00"},
        {"1 sundays from now", "2026-05-24 09:00"}, {"0 fridays ago", "2026-05-16 09:00"},
        {"1 saturdays ago", "2026-05-16 09:00"}, {"40 mondays ago", "no"},
    });
}

TEST_F(Phrases, DigitStringsAndPlatformDates) {
    // Dates are read day first: 251226 is 25, 12, 26, and 12/03/2026 is 12 March. In 251326 the
    // month would be 13, so it is refused. Kind 2 wants a date, so a plain time is refused too.
    Expect(kWednesday, {
        {"251226", "2026-12-25 00:00"}, {"25122026", "2026-12-25 00:00"},
        {"251326", "no"}, {"12/03/2026", "2026-03-12 00:00"}, {"10:30", "no"},
    }, 2);
    At(kWednesday);
    EXPECT_EQ(DatePhrase("251326"), "no");
}

TEST_F(Phrases, TimesWithTheDefaultHourRule) {
    // The last two digits are minutes, so "975" is read but invalid. Hours 1, 3 and 4 are taken as
    // afternoon, 9 and 10 as morning. Bare times sit on the zero date, so five minutes before
    // midnight falls on the day before it, 29 December. Phrases counted from now carry today's
    // date. After a number of minutes 58 is read and 59 is not, and "2500" is held at 23:00.
    Expect(kWednesday, {
        {"930", "1899-12-30 09:30"}, {"130", "1899-12-30 13:30"}, {"030", "1899-12-30 12:30"},
        {"0130", "1899-12-30 13:30"}, {"1830", "1899-12-30 18:30"}, {"3", "1899-12-30 15:00"},
        {"3 oclock", "1899-12-30 15:00"}, {"10 o'clock", "1899-12-30 10:00"},
        {"4 o clock", "1899-12-30 16:00"}, {"10 past 3", "1899-12-30 15:10"},
        {"5 till noon", "1899-12-30 11:55"}, {"20 minutes until 4", "1899-12-30 15:40"},
        {"half past 10", "1899-12-30 10:30"}, {"975", "invalid"}, {"59 minutes past 3", "no"},
        {"58 minutes past 3", "1899-12-30 15:58"}, {"noon", "1899-12-30 12:00"},
        {"midnight", "1899-12-30 00:00"}, {"5 till midnight", "1899-12-29 23:55"},
        {"2 hours ago", "2026-05-13 07:00"}, {"45 minutes from now", "2026-05-13 09:45"},
        {"3 hours from now", "2026-05-13 12:00"}, {"90 minutes ago", "2026-05-13 07:30"},
        {"2500", "1899-12-30 23:00"}, {"later", "no"},
    }, 1);
}

TEST_F(Phrases, HourRules) {
    At(kWednesday);  // the current hour is 9
    struct Case { const char* text; int rule; int threshold; const char* expected; };
    // Rule 1 goes by the clock: at 9, an hour of 8 has passed and becomes 20, while 9 and 10 stay.
    // Rule 2 goes by the threshold: with 9, an hour of 8 becomes 20, but the leading zero of
    // "0830" keeps it in the morning. Rule 3 takes the hour as typed. "3 oclock" is 15:00 even
    // under rule 3, and under rule 2 with a threshold of 2, so these settings do not reach it.
    const Case cases[] = {
        {"830", 1, 7, "1899-12-30 20:30"},  {"1030", 1, 7, "1899-12-30 10:30"},
        {"0830", 1, 7, "1899-12-30 20:30"}, {"8", 1, 7, "1899-12-30 20:00"},
        {"930", 1, 7, "1899-12-30 09:30"},
        {"830", 2, 9, "1899-12-30 20:30"},  {"0830", 2, 9, "1899-12-30 08:30"},
        {"8", 2, 9, "1899-12-30 20:00"},    {"10", 2, 9, "1899-12-30 10:00"},
        {"3", 3, 7, "1899-12-30 03:00"},    {"130", 3, 7, "1899-12-30 01:30"},
        {"3 oclock", 3, 7, "1899-12-30 15:00"}, {"3 oclock", 2, 2, "1899-12-30 15:00"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Parse(c.text, 1, c.rule, c.threshold), c.expected)
            << c.text << " rule " << c.rule << " threshold " << c.threshold;
    }
}

TEST_F(Phrases, AmPmSpellings) {
    // The marker is written as AM or PM with a space after it, hence the trailing blank in the
    // result.
    EXPECT_EQ(NormaliseAmPm("9.30 p.m."), "9.30 PM ");
    EXPECT_EQ(NormaliseAmPm("9 A M."), "9 AM .");
    // A marker with nothing before it is left as typed.
    EXPECT_EQ(NormaliseAmPm("p.m. 9"), "p.m. 9");
    EXPECT_EQ(NormaliseAmPm("10am."), "10 AM ");
    EXPECT_EQ(NormaliseAmPm("11 p m"), "11 PM ");
    EXPECT_EQ(NormaliseAmPm("tomorrow"), "tomorrow");
    At(kWednesday);
    // Without the marker an hour of 9 stays in the morning under the default rule, so 21:30 shows
    // that the spelling was understood.
    EXPECT_EQ(Parse("9:30 p.m."), "1899-12-30 21:30");
    EXPECT_EQ(Parse("9:30 a.m.", 1), "1899-12-30 09:30");
}

TEST_F(Phrases, HolidaysOfAYear) {
    // In 1981, 2049 and 2076 the usual Easter formula needs its correction of a week: 2049 would
    // otherwise give 25 April and not the 18th. Good Friday is 2 days before Easter and Ash
    // Wednesday 46. Memorial Day is the last Monday of May, which is the fifth one in 2027. The
    // year must have four digits.
    Expect(kMay15, {
        {"easter 2024", "2024-03-31 00:00"}, {"easter 2025", "2025-04-20 00:00"},
        {"easter 2026", "2026-04-05 00:00"}, {"easter sunday 2027", "2027-03-28 00:00"},
        {"easter 2049", "2049-04-18 00:00"}, {"good friday 2049", "2049-04-16 00:00"},
        {"easter 2076", "2076-04-19 00:00"}, {"easter 1981", "1981-04-19 00:00"},
        {"good friday 2026", "2026-04-03 00:00"}, {"ash wednesday 2026", "2026-02-18 00:00"},
        {"memorial day 2026", "2026-05-25 00:00"}, {"memorial day 2027", "2027-05-31 00:00"},
        {"labor day 2026", "2026-09-07 00:00"}, {"columbus day 2026", "2026-10-12 00:00"},
        {"thanksgiving 2026", "2026-11-26 00:00"}, {"presidents day 2027", "2027-02-15 00:00"},
        {"washington's birthday 2027", "2027-02-15 00:00"},
        {"christmas 2027", "2027-12-25 00:00"}, {"new years eve 2026", "2026-12-31 00:00"},
        {"4th of july 2030", "2030-07-04 00:00"}, {"christmas 27", "no"}, {"easter 99", "no"},
        {"christmas 10000", "no"},
    });
}

TEST_F(Phrases, HolidaysFromMidDecember) {
    // Without a year, a holiday already past does not always move on: "halloween" stays at 31
    // October 2026, while "veterans day" and "thanksgiving" go to 2027. With "next" it moves on in
    // both cases. "this past christmas" is 2025, as this year's is still eleven days away.
    Expect(kDecember14, {
        {"christmas", "2026-12-25 00:00"}, {"new years", "2027-01-01 00:00"},
        {"new years 2026", "2026-01-01 00:00"}, {"halloween", "2026-10-31 00:00"},
        {"easter", "2027-03-28 00:00"}, {"good friday", "2027-03-26 00:00"},
        {"next halloween", "2027-10-31 00:00"}, {"last easter", "2026-04-05 00:00"},
        {"this past christmas", "2025-12-25 00:00"}, {"veterans day", "2027-11-11 00:00"},
        {"thanksgiving", "2027-11-25 00:00"}, {"memorial day", "2027-05-31 00:00"},
        {"next thanksgiving", "2027-11-25 00:00"}, {"last labor day", "2026-09-07 00:00"},
        {"next easter monday", "no"},
    });
}

TEST_F(Phrases, HolidaysOnChristmasMorning) {
    // On the day itself "last christmas" still gives today and only "next" leaves it. The holiday
    // is dated at midnight, ten hours before the clock.
    Expect(kChristmasMorning, {
        {"christmas", "2026-12-25 00:00"}, {"last christmas", "2026-12-25 00:00"},
        {"next christmas", "2027-12-25 00:00"},
    });
}

TEST(COleDateTimeEx, SettingsOutsideTheirRangesAreIgnored) {
    COleDateTimeEx value;
    EXPECT_EQ(value.GetHourRule(), 0);
    EXPECT_EQ(value.GetPmThreshold(), 7);
    // Values out of range are dropped without an error and the old setting stays, so the defaults
    // are still there after all four calls. 11 and 3, set further on, are accepted.
    value.SetPmThreshold(12);
    value.SetPmThreshold(0);
    value.SetHourRule(4);
    value.SetHourRule(-1);
    EXPECT_EQ(value.GetPmThreshold(), 7);
    EXPECT_EQ(value.GetHourRule(), 0);
    value.SetPmThreshold(11);
    value.SetHourRule(3);
    COleDateTimeEx copy;
    // Copying from another value brings its settings along; a value set from a plain date, as
    // below, has the defaults.
    copy.CopyFrom(value);
    EXPECT_EQ(copy.GetPmThreshold(), 11);
    EXPECT_EQ(copy.GetHourRule(), 3);
    COleDateTimeEx dateOnly;
    dateOnly.SetFromDate(COleDateTime(2026, 5, 13, 0, 0, 0));
    EXPECT_EQ(dateOnly.GetHourRule(), 0);
    EXPECT_TRUE(dateOnly.IsWednesday());
}

TEST(COleDateTimeEx, DayAndMonthTests) {
    COleDateTimeEx value;
    value.SetFromDate(COleDateTime(2026, 5, 16, 0, 0, 0));  // a Saturday
    EXPECT_TRUE(value.IsSaturday());
    EXPECT_TRUE(value.IsWeekend());
    EXPECT_FALSE(value.IsWeekday());
    EXPECT_TRUE(value.IsMay());
    EXPECT_FALSE(value.IsJune());
    EXPECT_FALSE(value.IsLeapYear());
    struct Case { int type; BOOL expected; };
    // For a Saturday types 0, 2 and 9 hold. Numbers outside the known types, here 10 and -1, give
    // FALSE.
    const Case cases[] = {{0, TRUE}, {1, FALSE}, {2, TRUE}, {3, FALSE}, {9, TRUE}, {10, FALSE}, {-1, FALSE}};
    for (const Case& c : cases) EXPECT_EQ(value.IsDayOfType(c.type), c.expected) << c.type;

    // An invalid value is a weekday and nothing else.
    value.SetStatus(COleDateTime::invalid);
    // TRUE here does not mean that there is a date, so a caller has to check the status before
    // relying on it.
    EXPECT_TRUE(value.IsWeekday());
    EXPECT_FALSE(value.IsWeekend());
    EXPECT_FALSE(value.IsSaturday());
    EXPECT_FALSE(value.IsMay());
    EXPECT_FALSE(value.IsLeapYear());
    EXPECT_FALSE(value.IsValid());

    // Goes by its arguments only, so it works although the value is invalid here. 1900 divides by
    // 100 but not by 400 and is no leap year; 2000 divides by 400 and is one. A month that does
    // not exist has 0 days.
    EXPECT_EQ(value.DaysInMonth(2, 2024), 29);
    EXPECT_EQ(value.DaysInMonth(2, 1900), 28);
    EXPECT_EQ(value.DaysInMonth(2, 2000), 29);
    EXPECT_EQ(value.DaysInMonth(11, 2026), 30);
    EXPECT_EQ(value.DaysInMonth(13, 2026), 0);
}

TEST_F(Phrases, AFailedParseKeepsThePreviousValue) {
    At(kWednesday);
    COleDateTimeEx value;
    value.SetFromDate(COleDateTime(2026, 1, 2, 3, 4, 5));
    // Kept to show that a failed parse changes the status alone. The old number is still there, so
    // the status, not m_dt, tells whether the parse worked.
    DATE before = value.m_dt;
    EXPECT_FALSE(value.ParseDateTime("whenever"));
    EXPECT_EQ(value.GetStatus(), COleDateTime::invalid);
    EXPECT_EQ(value.m_dt, before);
}

TEST(DateTextHelpers, WordsAndNumbers) {
    EXPECT_TRUE(IsNumberText("12-3"));
    EXPECT_FALSE(IsNumberText(""));
    EXPECT_FALSE(IsNumberText("1a"));
    EXPECT_TRUE(FirstWordIsNumber("3 DAYS"));
    // A number standing alone does not count: another word has to follow it.
    EXPECT_FALSE(FirstWordIsNumber("3"));
    EXPECT_TRUE(LastWordIsNumber("EASTER 2027"));
    EXPECT_FALSE(LastWordIsNumber("EASTER"));
    EXPECT_EQ(CollapseSpaces("A  B   C D"), "A B C D");
    EXPECT_EQ(ExpandDateAbbreviations("N3"), "NEXT TUESDAY");
    EXPECT_EQ(ExpandDateAbbreviations("T+3"), "TODAY+3");
    // The X is expanded as a word of its own and MASS is left over, which is why "x mass" is not
    // read as a date above.
    EXPECT_EQ(ExpandDateAbbreviations("X MASS"), "CHRISTMAS MASS");
    EXPECT_EQ(MonthFromName("sep"), 9);
    EXPECT_EQ(MonthFromName("May "), 5);
    // Three letters are enough for a month, and a trailing blank is ignored, but four letters of
    // September are not known.
    EXPECT_EQ(MonthFromName("Sept"), 0);
    // The part looked for comes first and the text second, in this helper and the next.
    EXPECT_TRUE(StartsWithNoCase("TILL ", "till noon"));
    EXPECT_TRUE(EndsWithNoCase("HOURS AGO", "2 hours ago"));
    // Adding or removing a keyword means changing this count as well.
    EXPECT_EQ(RelativeDateKeywords.GetCount(), 39);
}

}  // namespace
