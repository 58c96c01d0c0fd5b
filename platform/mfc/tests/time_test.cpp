// Time: 64-bit CTime past 2038, the OLE day count across the zero date, formatting, and the
// day-first reader with its date-only and time-only modes. "Now" is a fake clock in a fixed
// Perth time zone, so the results do not depend on the machine.
#include "platform/mfc/afx.h"
#include "platform/win/clock.h"
#include "platform/win/files.h"
#include "platform/win/testing/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

namespace {

// Checks CTime, COleDateTime and their spans under a fixed zone and a fake clock that SetUp sets
// to 10:00 on 15 June 2026. Much of the work is in tables: a row gives the input and the expected
// fields, and a loop parses or formats it and compares. The clock matters wherever "now" does: the
// current time, a date without a year, and the century of a two-digit year.
class TimeTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The sign in a TZ string is reversed: -8 means local time runs eight hours ahead of UTC.
        m_zone.Set("TZ", "AWST-8");  // Perth: UTC+8, no daylight saving
        m_clock.setLocal(2026, 6, 15, 10, 0, 0);
    }

    win::testing::ScopedEnv m_zone;
    win::FakeClock m_clock;
    // Refers to m_clock, so it is declared after it and is destroyed first.
    win::ScopedClock m_scope{m_clock};
};

// The date and time fields default to zero, so rows for rejected text need just the first three
// values.
struct ParseCase {
    const char* text;
    DWORD flags;
    bool ok;
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
};

TEST_F(TimeTest, ParseDateTimeDayFirst) {
    // D keeps the date and drops the time; T does the reverse and leaves the date at 30 December
    // 1899, the zero day of the OLE count.
    const DWORD D = VAR_DATEVALUEONLY, T = VAR_TIMEVALUEONLY;
    // What the text lacks is filled in: no time gives midnight, no date the zero day, no day the
    // 1st, no year the clock's 2026. With the clock in 2026, "45" becomes 2045 (2026 + 19) and
    // "46" becomes 1946.
    const ParseCase cases[] = {
        {"12/03/2026", 0, true, 2026, 3, 12, 0, 0, 0},
        {" 12/03/2026 ", D, true, 2026, 3, 12, 0, 0, 0},
        {"12/03/2026 10:30", 0, true, 2026, 3, 12, 10, 30, 0},
        {"10:30:15 12-3-2026", 0, true, 2026, 3, 12, 10, 30, 15},
        {"12/03/2026 10:30", D, true, 2026, 3, 12, 0, 0, 0},
        {"12/03/2026 10:30", T, true, 1899, 12, 30, 10, 30, 0},
        {"12/03/2026", T, true, 1899, 12, 30, 0, 0, 0},
        {"10:30", 0, true, 1899, 12, 30, 10, 30, 0},
        {"10:30", D, true, 1899, 12, 30, 0, 0, 0},
        {"25/12/26", 0, true, 2026, 12, 25, 0, 0, 0},
        {"12/25/2026", 0, true, 2026, 12, 25, 0, 0, 0},  // only month-first makes a date
        {"1.2.30", 0, true, 2030, 2, 1, 0, 0, 0},
        {"1/2/45", 0, true, 2045, 2, 1, 0, 0, 0},
        {"1/2/46", 0, true, 1946, 2, 1, 0, 0, 0},
        {"12/03", 0, true, 2026, 3, 12, 0, 0, 0},
        {"2026-03-12", 0, true, 2026, 3, 12, 0, 0, 0},
        {"03/2026", 0, true, 2026, 3, 1, 0, 0, 0},
        {"12 March 2026", 0, true, 2026, 3, 12, 0, 0, 0},
        {"12-mar-26", 0, true, 2026, 3, 12, 0, 0, 0},
        {"March 12, 2026", 0, true, 2026, 3, 12, 0, 0, 0},
        {"Thursday, 12 Mar 2026 9:05 pm", 0, true, 2026, 3, 12, 21, 5, 0},
        {"March 2026", 0, true, 2026, 3, 1, 0, 0, 0},
        {"5 Sept", 0, true, 2026, 9, 5, 0, 0, 0},
        {"29/02/2028", 0, true, 2028, 2, 29, 0, 0, 0},
        {"12:00 AM", T, true, 1899, 12, 30, 0, 0, 0},
        {"12:00 PM", 0, true, 1899, 12, 30, 12, 0, 0},
        {"9.30 PM ", 0, true, 1899, 12, 30, 21, 30, 0},
        {"9 AM .", 0, true, 1899, 12, 30, 9, 0, 0},
        {"10PM", 0, true, 1899, 12, 30, 22, 0, 0},
        {"23:59:59", 0, true, 1899, 12, 30, 23, 59, 59},
        {"29/02/2027", 0, false},
        {"31/04/2026", 0, false},
        {"13/13/2026", 0, false},
        {"", 0, false},
        {"   ", 0, false},
        {"tomorrow", 0, false},
        {"Friday", 0, false},
        {"March", 0, false},
        {"251226", 0, false},
        {"T+3", 0, false},
        {"12/03/2026 24:00", 0, false},
        {"10:60", 0, false},
        {"13 PM", 0, false},
        {"10:30 11:30", 0, false},
        {"1/2/3/4", 0, false},
        {"12/03/0026", 0, false},
        {"p.m. 9", 0, false},
    };
    for (const ParseCase& c : cases) {
        // Starts from a valid date, so a rejected text must be seen to overwrite both the status
        // and the value.
        COleDateTime dt(2020, 1, 1, 0, 0, 0);
        EXPECT_EQ(bool(dt.ParseDateTime(c.text, c.flags)), c.ok) << c.text;
        if (!c.ok) {
            EXPECT_EQ(dt.GetStatus(), COleDateTime::invalid) << c.text;
            EXPECT_EQ(dt.m_dt, 0.0) << c.text;
            continue;
        }
        // Ends the whole test, not just this row, since the field checks below mean nothing on an
        // invalid date.
        ASSERT_EQ(dt.GetStatus(), COleDateTime::valid) << c.text;
        EXPECT_EQ(dt.GetYear(), c.y) << c.text;
        EXPECT_EQ(dt.GetMonth(), c.mo) << c.text;
        EXPECT_EQ(dt.GetDay(), c.d) << c.text;
        EXPECT_EQ(dt.GetHour(), c.h) << c.text;
        EXPECT_EQ(dt.GetMinute(), c.mi) << c.text;
        EXPECT_EQ(dt.GetSecond(), c.s) << c.text;
    }
}

// Two-digit years move with the clock: 80 years back, 19 ahead.
TEST_F(TimeTest, ParseDateTimeReadsTwoDigitYearsAroundTheClock) {
    struct Case {
        int clockYear;
        const char* text;
        int year;
    };
    // In 2031 the window is 1951 to 2050, so "50" and "51" fall a century apart. In 2079 it is
    // 1999 to 2098, which puts "98" in 2098 and "99" in 1999.
    const Case cases[] = {{2031, "1/2/50", 2050}, {2031, "1/2/51", 1951}, {2031, "1 Feb 31", 2031},
                          {2079, "1/2/98", 2098}, {2079, "1/2/99", 1999}, {2079, "1-feb-00", 2000}};
    for (const Case& c : cases) {
        // Must come before the parse, which takes the century window from the clock at that
        // moment.
        m_clock.setLocal(c.clockYear, 6, 15);
        COleDateTime dt;
        ASSERT_TRUE(dt.ParseDateTime(c.text)) << c.text;
        EXPECT_EQ(dt.GetYear(), c.year) << c.clockYear << " " << c.text;
    }
}

TEST_F(TimeTest, CTimeIsSixtyFourBitPast2038) {
    const CTime t(2040, 2, 29, 13, 5, 9);
    // 13:05:09 in Perth is 05:05:09 UTC. The count is above 2147483647, the largest signed 32-bit
    // value.
    EXPECT_EQ(t.GetTime(), 2214104709LL);
    // One microsecond short of the next second: both classes must drop the fraction, as rounding
    // would give 13:05:10.
    const FILETIME ft = win::fileTimeFromUnixMicros(2214104709LL * 1000000 + 999999);
    EXPECT_EQ(CTime(ft), t);
    EXPECT_EQ(COleDateTime(ft), COleDateTime(2040, 2, 29, 13, 5, 9));
    EXPECT_STREQ(t.Format("%d/%m/%Y %H:%M:%S %A %#d %b"), "29/02/2040 13:05:09 Wednesday 29 Feb");
    // Days count from Sunday as 1, so Wednesday is 4.
    EXPECT_EQ(t.GetDayOfWeek(), 4);
    // 365 days after 29 February 2040 is 28 February 2041, so 366 reach 1 March.
    const CTime later = t + CTimeSpan(366, 0, 0, 0);
    EXPECT_EQ(later.GetYear(), 2041);
    EXPECT_EQ(later.GetMonth(), 3);
    EXPECT_EQ(later.GetDay(), 1);
    // 11:14:07 in Perth is 03:14:07 UTC, the last second a signed 32-bit count can hold. From
    // there to 13:05:09 on the later day is 1137 days and 1:51:02.
    const CTimeSpan span = later - CTime(2038, 1, 19, 11, 14, 7);
    EXPECT_EQ(span.GetDays(), 1137);
    EXPECT_STREQ(span.Format("%D days %H:%M:%S"), "1137 days 01:51:02");
    EXPECT_STREQ(t.FormatGmt("%H:%M %p"), "05:05 AM");
    EXPECT_LT(CTime(2038, 1, 19, 11, 14, 7), t);

    SYSTEMTIME st{};
    ASSERT_TRUE(later.GetAsSystemTime(st));
    EXPECT_EQ(CTime(st), later);

    EXPECT_EQ(CTime::GetCurrentTime(), CTime(2026, 6, 15, 10, 0, 0));
    // 90 seconds move the clock from 10:00:00 to 10:01:30.
    m_clock.advanceMillis(90'000);
    EXPECT_EQ(CTime::GetCurrentTime().GetMinute(), 1);

    // Each row spoils one field: month 13, day 0, hour 24, year 1899. Such values must raise an
    // exception and not roll over into a neighbouring date.
    for (const auto& bad : {std::array{2026, 13, 1, 0, 0, 0}, std::array{2026, 1, 0, 0, 0, 0},
                            std::array{2026, 1, 1, 24, 0, 0}, std::array{1899, 1, 1, 0, 0, 0}}) {
        bool raised = false;
        try {
            CTime(bad[0], bad[1], bad[2], bad[3], bad[4], bad[5]);
        } catch (CInvalidArgException* e) {
            e->Delete();
            raised = true;
        }
        EXPECT_TRUE(raised) << bad[0] << "-" << bad[1] << "-" << bad[2] << " " << bad[3];
    }
}

TEST_F(TimeTest, OleDateAcrossTheZeroDateAndRounding) {
    COleDateTime before(1899, 12, 29, 6, 0, 0);
    // The whole part counts days from 30 December 1899, and the fraction is the time of day, even
    // below zero. 06:00 on the 29th is thus -1 and a quarter, not -0.75.
    EXPECT_DOUBLE_EQ(before.m_dt, -1.25);
    // Adding 1 to the raw -1.25 would give -0.25, which is the wrong value; the sum has to go
    // through a continuous day count to reach 0.25. The difference below is likewise 1 day, not
    // the raw 1.5.
    const COleDateTime after = before + COleDateTimeSpan(1, 0, 0, 0);
    EXPECT_DOUBLE_EQ(after.m_dt, 0.25);
    EXPECT_DOUBLE_EQ((after - before).GetTotalDays(), 1.0);
    EXPECT_TRUE(before < after);
    const COleDateTime back = after - COleDateTimeSpan(2, 12, 0, 0);  // 27 Dec 1899 18:00
    EXPECT_EQ(back.GetDay(), 27);
    EXPECT_EQ(back.GetHour(), 18);

    COleDateTime nearly(2026, 3, 12, 10, 30, 59);
    // 59.6 seconds round to 60, which must carry into the minute: 10:31:00, never a second of 60.
    nearly.m_dt += 0.6 / 86400;
    EXPECT_EQ(nearly.GetMinute(), 31);
    EXPECT_EQ(nearly.GetSecond(), 0);

    COleDateTime d;
    // The setters return 0 for success and 1 for a refused value; 2027 has no 29 February.
    EXPECT_EQ(d.SetDate(2027, 2, 29), 1);
    EXPECT_EQ(d.GetStatus(), COleDateTime::invalid);
    // While the date is invalid, the getters return this error value instead of a field.
    EXPECT_EQ(d.GetYear(), AFX_OLE_DATETIME_ERROR);
    EXPECT_EQ(d.SetTime(23, 59, 60), 1);
    // A successful set makes the same object valid again after the two refusals.
    EXPECT_EQ(d.SetDateTime(2026, 3, 12, 14, 7, 9), 0);
    EXPECT_EQ(d.GetDayOfWeek(), 5);
    // 31 + 28 + 12 = 71.
    EXPECT_EQ(d.GetDayOfYear(), 71);
    EXPECT_EQ((d + COleDateTimeSpan(0, 0, 10, 0)).GetMinute(), 17);
    EXPECT_EQ(COleDateTime::GetCurrentTime(), COleDateTime(2026, 6, 15, 10, 0, 0));
    // Seconds since 1970 are turned into local time, so the fields come back as the CTime was
    // given them.
    EXPECT_EQ(COleDateTime(CTime(2040, 1, 2, 3, 4, 5).GetTime()), COleDateTime(2040, 1, 2, 3, 4, 5));
}

TEST_F(TimeTest, OleFormatAndSpans) {
    COleDateTime d(2026, 3, 5, 14, 7, 9);
    COleDateTime midnight(2026, 3, 5, 0, 0, 0);
    COleDateTime timeOnly;
    // Leaves the date at the zero day, which is why Format() prints the time alone; a midnight
    // value prints the date alone.
    timeOnly.SetTime(9, 0, 0);
    COleDateTime bad;
    bad.SetDate(2026, 2, 30);
    COleDateTime empty;
    empty.SetStatus(COleDateTime::null);
    // The default form is day-first with no zero before the day, while %#x and %c keep the C
    // library's month-first English. For %j, 5 March is 31 + 28 + 5 = 64, padded to 064.
    struct {
        CString got;
        const char* want;
    } cases[] = {
        {d.Format(), "5/03/2026 2:07:09 PM"},
        {midnight.Format(), "5/03/2026"},
        {timeOnly.Format(), "9:00:00 AM"},
        {d.Format(VAR_DATEVALUEONLY), "5/03/2026"},
        {d.Format(VAR_TIMEVALUEONLY), "2:07:09 PM"},
        {d.Format("%d/%m/%Y %I:%M %p %a %j"), "05/03/2026 02:07 PM Thu 064"},
        {d.Format("%#x"), "Thursday, March 5, 2026"},
        {d.Format("%c"), "03/05/26 14:07:09"},
        {bad.Format("%d"), "Invalid DateTime"},
        {empty.Format(), ""},
        {COleDateTimeSpan(1, 2, 3, 4).Format("%D %H:%M:%S"), "1 02:03:04"},
    };
    for (const auto& c : cases) EXPECT_STREQ(c.got, c.want);

    const COleDateTimeSpan tenMinutes(0, 0, 10, 0);
    EXPECT_EQ(tenMinutes.GetMinutes(), 10);  // not 9 from a truncated 9.9999
    EXPECT_DOUBLE_EQ(tenMinutes.GetTotalMinutes(), 10.0);
    // The value is -1.25 days. Each part carries the sign, giving -1 day and -6 hours, not -2 days
    // and +18 hours.
    const COleDateTimeSpan negative = -COleDateTimeSpan(1, 6, 0, 0);
    EXPECT_EQ(negative.GetDays(), -1);
    EXPECT_EQ(negative.GetHours(), -6);
    // An invalid span spoils the sum even though the date itself is valid.
    COleDateTimeSpan invalidSpan;
    invalidSpan.SetStatus(COleDateTimeSpan::invalid);
    EXPECT_EQ((d + invalidSpan).GetStatus(), COleDateTime::invalid);
}

}  // namespace
