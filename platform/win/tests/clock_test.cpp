// The fake clock stands in for time everywhere; sleeping must advance it, not wait.
#include "platform/win/clock.h"

#include <gtest/gtest.h>

TEST(Clock, FakeClockSleepAdvancesInsteadOfWaiting) {
    win::FakeClock fake;
    // Declared after fake and therefore destroyed before it.
    win::ScopedClock scope(fake);
    fake.setLocal(2026, 12, 15, 9, 0, 0);
    DWORD t0 = GetTickCount();
    Sleep(500);
    Sleep(500);
    EXPECT_EQ(GetTickCount() - t0, 1000u);
    EXPECT_EQ(fake.sleptMillis(), 1000u);
    SYSTEMTIME st{};
    GetLocalTime(&st);
    EXPECT_EQ(st.wYear, 2026);
    EXPECT_EQ(st.wMonth, 12);
    EXPECT_EQ(st.wDay, 15);
    EXPECT_EQ(st.wHour, 9);
    // The two sleeps add 1000 ms to 9:00:00, so the wall clock moves together with the tick count.
    EXPECT_EQ(st.wSecond, 1);
    EXPECT_EQ(st.wDayOfWeek, 2);  // Tuesday
}

TEST(Clock, LocalTimeIsSixtyFourBitPast2038) {
    int64_t s = win::secondsFromLocalTime(2099, 12, 31, 12, 0, 0);
    // 2^31 is the first count of seconds that a signed 32-bit value cannot hold, so a cut-down
    // result would fail here.
    EXPECT_GT(s, int64_t{1} << 31);
    SYSTEMTIME st{};
    ASSERT_TRUE(win::localTimeFromSeconds(s, st));
    EXPECT_EQ(st.wYear, 2099);
    EXPECT_EQ(st.wMonth, 12);
    EXPECT_EQ(st.wDay, 31);
}

// Two-digit years read in the window from 80 years before to 19 after the clock's year.
TEST(Clock, TwoDigitYearsFollowTheClock) {
    win::FakeClock fake;
    win::ScopedClock scope(fake);
    struct Case {
        int clockYear, twoDigits, year;
    };
    // The cases sit on the edges of the window. With the clock in 2026 it runs from 1946 to 2045:
    // 45 gives 2045, while 46 would be 20 years ahead and so gives 1946. In 2079 it runs from 1999
    // to 2098, so 99 falls back to 1999.
    const Case cases[] = {{2026, 45, 2045}, {2026, 46, 1946}, {2026, 26, 2026}, {2026, 0, 2000},
                          {2031, 50, 2050}, {2031, 51, 1951}, {2031, 31, 2031}, {2079, 98, 2098},
                          {2079, 99, 1999}, {2079, 0, 2000},  {2079, 79, 2079}};
    for (const Case& c : cases) {
        fake.setLocal(c.clockYear, 6, 1);
        EXPECT_EQ(win::fullYearOfTwoDigits(c.twoDigits), c.year) << c.clockYear << " " << c.twoDigits;
        // With the year passed in, the result must agree with the one taken from the clock.
        EXPECT_EQ(win::fullYearOfTwoDigits(c.twoDigits, c.clockYear), c.year);
    }
}
