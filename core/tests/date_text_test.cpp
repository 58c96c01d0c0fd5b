// Stored, shown and time-value forms of dates, and their year windows.
#include "core/date_text.h"

#include "platform/mfc/afx.h"
#include "platform/win/clock.h"
#include "platform/win/testing/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

namespace {

// Checks the conversions between the stored form yyyymmdd, the shown form dd/mm/yyyy and time
// values, along with the validity checks for typed dates. Time values are local midnights, so the
// fixture fixes the zone before each test. Tests that read two-digit years also install a fake
// clock, because the century depends on the current year.
class DateText : public ::testing::Test {
protected:
    void SetUp() override { zone.Set("TZ", "Australia/Perth"); }
    win::testing::ScopedEnv zone;
};

TEST_F(DateText, DbfDateToText) {
    struct Case { const char* stored; const char* shown; };
    // The text is only rearranged, not checked against the calendar: "20241399" becomes
    // "99/13/2024". A zero day or month, or fewer than eight digits, gives an empty text, while
    // trailing blanks do no harm.
    const Case cases[] = {
        {"20241105", "05/11/2024"}, {"20241399", "99/13/2024"}, {"00000000", ""},
        {"", ""},                   {"        ", ""},           {"20240005", ""},
        {"2024110", ""},            {"20241105  ", "05/11/2024"},
    };
    for (const Case& c : cases) EXPECT_EQ(DbfDateToText(c.stored), c.shown) << c.stored;
}

TEST_F(DateText, TextDateToDbf) {
    EXPECT_EQ(TextDateToDbf("05/11/2024"), "20241105");
    EXPECT_EQ(TextDateToDbf("0/11/2024"), "");
    EXPECT_EQ(TextDateToDbf(""), "");
    EXPECT_EQ(TextDateToDbf("31/12/2099"), "20991231");
}

TEST_F(DateText, StoredDatesToTimeValuesAcceptTheirYearWindow) {
    struct Case { const char* stored; bool accepted; };
    // Stored dates are accepted from 1971 to 2099. A month of 13 or a day of 32 is refused
    // outright, but a day that is only too late for its month passes, as the rollover check below
    // shows.
    const Case cases[] = {
        {"19701231", false}, {"19710101", true}, {"20380119", true},
        {"20380120", true},  // past the end of 32-bit time values
        {"20991231", true},  {"21000101", false}, {"20241300", false}, {"20240132", false},
        {"", false},         {"  ", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DbfDateToTime(c.stored) != 0, c.accepted) << c.stored;
        EXPECT_EQ(DbfDateToTimeChecked(c.stored), DbfDateToTime(c.stored)) << c.stored;
        if (c.accepted) {
            EXPECT_EQ(TimeToDbfDate(DbfDateToTime(c.stored)), c.stored);
        }
    }
    // A day past the month's end rolls over; dates keep their order.
    EXPECT_EQ(TimeToDbfDate(DbfDateToTime("20230230")), "20230302");
    // A time value cut to 32 bits would turn negative for 2099 and break this order.
    EXPECT_LT(DbfDateToTime("20380119"), DbfDateToTime("20991231"));
    // The difference is exactly one day because Perth changes no clocks between these two
    // midnights.
    EXPECT_EQ(DbfDateToTime("20991231") - DbfDateToTime("20991230"), 86400);
}

TEST_F(DateText, TimeValuesToText) {
    int64_t t = DbfDateToTime("20991231");
    EXPECT_EQ(TimeToText(t), "31/12/2099");
    EXPECT_EQ(TimeToDbfDate(t), "20991231");
    // Zero stands for "no date" in time values, so it shows as empty and not as 1970.
    EXPECT_EQ(TimeToText(0), "");
    EXPECT_EQ(TimeToDbfDate(0), "");
    EXPECT_EQ(TimeToText(DbfDateToTime("20240305")), "05/03/2024");
}

TEST_F(DateText, ShownDatesToTimeValues) {
    struct Case { const char* shown; bool accepted; };
    // The shown form has a later lower limit than the stored one: 31/12/1980 is refused here,
    // while DbfDateToTime takes dates from 1971. Both stop after 2099.
    const Case cases[] = {
        {"31/12/2029", true},   {"01/01/1981", true},  {"01/01/2030", true},  {"01/01/2031", true},
        {"31/12/2079", true},   {"31/12/2099", true},  {"01/01/2100", false}, {"31/12/1980", false},
        {"01/00/2010", false},  {"00/01/2010", false}, {"32/01/2010", false}, {"", false},
        {"15/06/2024  ", true},
    };
    for (const Case& c : cases) EXPECT_EQ(TextDateToTime(c.shown) != 0, c.accepted) << c.shown;
    EXPECT_EQ(TextDateToTime("15/06/2024"), DbfDateToTime("20240615"));
    EXPECT_EQ(TextDateToTime("31/12/2079"), DbfDateToTime("20791231"));
}

TEST_F(DateText, IsValidDateText) {
    struct Case { const char* shown; int allowEmpty; int expected; };
    // The allowEmpty flag covers only a text of no length; three blanks are refused even with it.
    // Day and month need two digits each, so "1/1/24" fails.
    const Case cases[] = {
        {"29/02/2024", 0, 1}, {"29/02/2023", 0, 0}, {"31/04/2024", 0, 0}, {"01/01/30", 0, 1},   {"01/01/31", 0, 1},
        {"", 1, 1},           {"", 0, 0},           {"1/1/24", 0, 0},     {"31/12/1980", 0, 0}, {"01/01/1981", 0, 1},
        {"31/12/2030", 0, 1}, {"29/02/2000", 0, 1}, {"00/01/2024", 0, 0}, {"   ", 1, 0},        {"01/01/2031", 0, 1},
        {"31/12/2079", 0, 1}, {"31/12/2099", 0, 1}, {"01/01/2100", 0, 0},
    };
    win::FakeClock clock;
    win::ScopedClock scoped(clock);
    // A fixed year keeps the two-digit cases stable: in 2026, "30" and "31" are read as 2030 and
    // 2031.
    clock.setLocal(2026, 12, 15);
    for (const Case& c : cases) {
        EXPECT_EQ(IsValidDateText(c.shown, c.allowEmpty), c.expected) << c.shown;
    }
}

// "dd/mm/yy" is read in the window of 80 years back and 19 ahead of the clock's year, so a
// year that falls before 1981 is no date.
TEST_F(DateText, TwoDigitYearsFollowTheClock) {
    struct Case {
        int clockYear;
        const char* shown;
        int expected;
    };
    // With the clock in 2026, "45" is 2045, exactly 19 years ahead, while "46" falls back to 1946
    // and is refused. In 2079 the window ends at 2098, so "99" is 1999, which had no 29 February,
    // and "00" is 2000, which had one.
    const Case cases[] = {
        {2026, "29/02/44", 1}, {2026, "01/01/45", 1}, {2026, "01/01/46", 0}, {2026, "01/01/81", 1},
        {2031, "01/01/50", 1}, {2031, "01/01/51", 0}, {2031, "29/02/48", 1}, {2031, "31/12/31", 1},
        {2079, "31/12/98", 1}, {2079, "29/02/00", 1}, {2079, "01/01/99", 1}, {2079, "29/02/99", 0},
    };
    win::FakeClock clock;
    win::ScopedClock scoped(clock);
    for (const Case& c : cases) {
        clock.setLocal(c.clockYear, 6, 1);
        EXPECT_EQ(IsValidDateText(c.shown, 0), c.expected) << c.clockYear << " " << c.shown;
    }
}

TEST_F(DateText, LeapYears) {
    EXPECT_EQ(IsLeapYear(2024), 1);
    EXPECT_EQ(IsLeapYear(2023), 0);
    EXPECT_EQ(IsLeapYear(1900), 0);
    EXPECT_EQ(IsLeapYear(2000), 1);
    // The arguments are day, year, month, in that order. 2100 is divisible by 100 but not by 400,
    // so it has no 29 February.
    EXPECT_EQ(IsValidDate(29, 2100, 2), 0);
}

TEST_F(DateText, OleDateToDbf) {
    // The time of day is dropped. A null and an invalid value both give an empty text.
    EXPECT_EQ(OleDateToDbf(COleDateTime(2026, 12, 25, 10, 30, 0)), "20261225");
    COleDateTime none;
    none.SetStatus(COleDateTime::null);
    EXPECT_EQ(OleDateToDbf(none), "");
    none.SetStatus(COleDateTime::invalid);
    EXPECT_EQ(OleDateToDbf(none), "");
}

}  // namespace

namespace {

// The day values are remembered per zone: a change of TZ gives that zone's midnight.
TEST_F(DateText, AChangeOfZoneGivesThatZonesMidnight) {
    const int64_t perth = DbfDateToTime("20250514");
    EXPECT_EQ(perth, 1747152000);  // 2025-05-13 16:00:00 UTC
    zone.Set("TZ", "Australia/Sydney");
    // In May Sydney is ten hours ahead of UTC and Perth eight, so the same date begins two hours
    // earlier there. A day value remembered without its zone would fail here.
    EXPECT_EQ(DbfDateToTime("20250514"), perth - 2 * 3600);
    EXPECT_EQ(TextDateToTime("14/05/2025"), perth - 2 * 3600);
    zone.Set("TZ", "Australia/Perth");
    // Going back must give the first value again, not the one just worked out for Sydney.
    EXPECT_EQ(DbfDateToTime("20250514"), perth);
}

}  // namespace
