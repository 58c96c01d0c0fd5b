// Completing and reading typed dates as the date box does, at fixed moments of the clock.
#include "controls/date_completion.h"

#include "platform/win/clock.h"
#include "platform/win/testing/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

namespace {

// Calls the completion and reading functions directly, with no window, against a clock fixed at
// 10:30 on 14 December 2026 in Perth. Each test runs a table of typed texts or dates through one
// function, and today's date is passed in as an argument where the function needs it.
class DateCompletion : public ::testing::Test {
protected:
    void SetUp() override {
        zone.Set("TZ", "Australia/Perth");
        clock.setLocal(2026, 12, 14, 10, 30);
    }
    COleDateTime Today() const { return COleDateTime::GetCurrentTime(); }

    // `scoped` refers to `clock`, so it must be declared after it: members are destroyed in
    // reverse order, and the clock then outlives its use.
    win::testing::ScopedEnv zone;
    win::FakeClock clock;
    win::ScopedClock scoped{clock};
};

// Completion fills in missing parts but does not pad: "5" becomes "5/12/2026", while "05" keeps
// its zero. Words and empty text pass through unchanged.
TEST_F(DateCompletion, ShortFormsReachTheParseAsAFullDate) {
    struct Case { const char* typed; const char* completed; };
    const Case cases[] = {
        {"5", "5/12/2026"},         {"05", "05/12/2026"},       {"5/12", "5/12/2026"},
        {"5/12/26", "5/12/2026"},   {"5.12.26", "5/12/2026"},   {"5-12-26", "5/12/2026"},
        {"5\\12\\26", "5/12/2026"}, {"5/12/202", "5/12/2002"},  {"5/12/2026", "5/12/2026"},
        {"05/12/1999", "05/12/1999"},
        {"5/1", "5/1/2026"},        {"tomorrow", "tomorrow"},   {"", ""},
        // A year of fewer than two digits is left to the parse rather than spliced with
        // the "/" before it.
        {"5/12/", "5/12/"},         {"5/12/6", "5/12/6"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(datebox::CompleteTypedDate(c.typed, Today()), c.completed) << '"' << c.typed << '"';
}

// With today in 2026, the two-digit years split between 45 and 46: 45 becomes 2045, 19 years
// ahead, and 46 becomes 1946, 80 years back. "12/9" is long enough but has only one year digit, so
// it stays.
TEST_F(DateCompletion, YearWideningAloneAlsoTakesOneSlash) {
    struct Case { const char* text; const char* widened; };
    const Case cases[] = {
        {"5/12/26", "5/12/2026"}, {"12/99", "12/1999"},     {"05/12/2026", "05/12/2026"},
        {"5/12/45", "5/12/2045"}, {"5/12/46", "5/12/1946"}, {"today", "today"},
        {"5/1", "5/1"},  // shorter than four characters
        {"12/9", "12/9"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(datebox::WidenTypedYear(c.text, Today()), c.widened) << '"' << c.text << '"';
}

// A failed read still returns text to show, namely today's date, so callers must look at `ok`.
// Empty text counts as a success with nothing to show.
TEST_F(DateCompletion, ReadingGivesTheDisplayFormatOrTodayWithFailure) {
    struct Case { const char* text; const char* format; const char* shown; bool ok; };
    const Case cases[] = {
        {"5/12/2026", "%d/%m/%Y", "05/12/2026", true},
        {"tomorrow", "%d/%m/%Y", "15/12/2026", true},
        {"5/12/2026", "%Y-%m-%d", "2026-12-05", true},
        {"", "%d/%m/%Y", "", true},
        {"31/02/2026", "%d/%m/%Y", "14/12/2026", false},
        {"rubbish", "%Y-%m-%d", "14/12/2026", false},  // today always as dd/mm/yyyy
    };
    for (const Case& c : cases) {
        datebox::ReadResult r = datebox::ReadTypedDate(c.text, 2, 0, 7, c.format, Today());
        EXPECT_EQ(r.text, c.shown) << '"' << c.text << '"';
        EXPECT_EQ(r.ok, c.ok) << '"' << c.text << '"';
    }
}

// Midnight on 31 December 1969 in Perth is 32 hours before the start of 1970 in UTC, or -115,200
// seconds, which as a DWORD is 4,294,852,096. An invalid date gives 0, and so does 31 December
// 1899.
TEST_F(DateCompletion, TimeValueIsLocalSecondsOrZero) {
    EXPECT_EQ(datebox::DateTimeValue(COleDateTime(2026, 12, 5, 0, 0, 0)),
              static_cast<DWORD>(win::secondsFromLocalTime(2026, 12, 5, 0, 0, 0)));
    COleDateTime invalid;
    invalid.SetStatus(COleDateTime::invalid);
    EXPECT_EQ(datebox::DateTimeValue(invalid), 0u);
    EXPECT_EQ(datebox::DateTimeValue(COleDateTime(1899, 12, 31, 0, 0, 0)), 0u);
    // Before 1970 the negative seconds keep their low 32 bits.
    EXPECT_EQ(datebox::DateTimeValue(COleDateTime(1969, 12, 31, 0, 0, 0)),
              static_cast<DWORD>(win::secondsFromLocalTime(1969, 12, 31, 0, 0, 0)));
}

}  // namespace
