// The mini calendar's sizes and block geometry with a fixed text measurer.
#include "controls/calendar_layout.h"

#include <gtest/gtest.h>

namespace {

using calendar::FontRole;
using calendar::Rect;
using calendar::Size;

// Days 6 px a character and special days 7 (bold), both 13 high; weekday letters 6 px
// except the wide M and W (9), 12 high; titles 7 px a character, 14 high.
class FixedMeasurer : public calendar::TextMeasurer {
public:
    Size Measure(FontRole font, const CString& text) override {
        const int n = text.GetLength();
        switch (font) {
            case FontRole::Days: return {6 * n, 13};
            case FontRole::SpecialDays: return {7 * n, 13};
            case FontRole::Header: return {7 * n, 14};
            case FontRole::DaysOfWeek: {
                int w = 0;
                for (int i = 0; i < n; ++i) w += (text[i] == 'M' || text[i] == 'W') ? 9 : 6;
                return {w, 12};
            }
        }
        return {};
    }
};

const CString kMonths[12] = {"January", "February", "March",     "April",   "May",      "June",
                             "July",    "August",   "September", "October", "November", "December"};

class CalendarLayout : public ::testing::Test {
protected:
    FixedMeasurer measurer;
    calendar::Metrics m = calendar::ComputeMonthSize(measurer, kMonths, 2026);
};

TEST_F(CalendarLayout, MeasuresTheBlockFromTheWidestTexts) {
    EXPECT_EQ(m.dayWidth, 14);      // the special-days font is the wider
    EXPECT_EQ(m.dayHeight, 13);
    EXPECT_EQ(m.weekdayWidth, 9);   // "M" and "W"
    EXPECT_EQ(m.weekdayHeight, 12);
    EXPECT_EQ(m.cellWidth, 14);
    EXPECT_EQ(m.headerHeight, 20);  // 14 + 6
    // "September 2026" = 98 + 30 = 128 < 7 x 9 + 60 = 123 < 7 x 14 + 60 = 158
    EXPECT_EQ(m.blockWidth, 158);
    EXPECT_EQ(m.blockHeight, 12 + 6 * 13 + 12 + 20 + 12);
}

TEST_F(CalendarLayout, TitlesOfNearbyYearsWidenTheBlock) {
    // A five-digit year ten years on makes the widest title one character longer.
    calendar::Metrics late = calendar::ComputeMonthSize(measurer, kMonths, 9995);
    EXPECT_EQ(late.blockWidth, 158);  // 105 + 30 still below the day columns
    const CString longNames[12] = {"A VERY LONG MONTH NAME", "", "", "", "", "", "", "", "", "", "", ""};
    calendar::Metrics wide = calendar::ComputeMonthSize(measurer, longNames, 2026);
    EXPECT_EQ(wide.blockWidth, 7 * 27 + 30);  // name, blank and four digits
}

TEST_F(CalendarLayout, ControlSizeAddsBorderAndButtonStrip) {
    struct Case { int rows, columns; bool today, none, border; Size expected; };
    const Case cases[] = {
        {1, 1, false, false, false, {158, 134}},
        {1, 1, false, false, true, {164, 140}},
        {1, 1, true, true, true, {164, 140 + 12 + 15}},
        {1, 1, false, true, false, {158, 134 + 27}},
        {2, 3, false, false, true, {3 * 158 + 6, 2 * 134 + 6}},
    };
    for (const Case& c : cases) {
        int strip = calendar::ButtonAreaHeight(measurer, c.today, c.none);
        EXPECT_EQ(calendar::ComputeControlSize(m, c.rows, c.columns, strip, c.border), c.expected)
            << c.rows << "x" << c.columns << " today " << c.today << " none " << c.none;
    }
}

TEST_F(CalendarLayout, FirstBlockPlacesTitleArrowsWeekdaysAndFirstDays) {
    // December 2026 begins on a Tuesday: the first row starts on Sunday 29 November.
    calendar::BlockLayout b = calendar::LayOutBlock(m, 4, 4, 1, 1, 1, 1, 12, 2026);
    EXPECT_EQ(b.header, (Rect{4, 4, 161, 24}));
    EXPECT_EQ(b.titleText, (Rect{5, 5, 152, 22}));
    EXPECT_EQ(b.title, (Rect{14, 5, 142, 22}));
    ASSERT_TRUE(b.leftArrow && b.rightArrow);  // a single column has both
    EXPECT_EQ(b.arrowMid, 14);
    EXPECT_EQ(b.arrowHalf, 5);
    EXPECT_EQ(b.leftArrowRect, (Rect{9, 8, 16, 20}));
    EXPECT_EQ(b.rightArrowRect, (Rect{146, 8, 153, 20}));

    // Columns start at 4 + 158 / 2 - (7 x 14 + 30) / 2 = 19, 19 pixels apart.
    EXPECT_EQ(b.weekdayCells[0], (Rect{19, 25, 33, 38}));
    EXPECT_EQ(b.weekdayCells[6], (Rect{133, 25, 147, 38}));
    EXPECT_EQ(b.weekdayLineY, 39);
    EXPECT_EQ(b.weekdayLineX0, 19);
    EXPECT_EQ(b.weekdayLineX1, 147);

    const calendar::DayLayout& first = b.days[0];
    EXPECT_EQ(first.date, COleDateTime(2026, 11, 29, 0, 0, 0));
    EXPECT_TRUE(first.drawn);
    EXPECT_TRUE(first.otherMonth);
    EXPECT_EQ(first.text, (Rect{19, 40, 33, 53}));
    EXPECT_EQ(first.hit, (Rect{16, 40, 35, 55}));
    EXPECT_EQ(first.selection, (Rect{16, 40, 35, 56}));
    EXPECT_EQ(first.todayFrame, (Rect{16, 40, 35, 54}));

    const calendar::DayLayout& dec1 = b.days[2];
    EXPECT_EQ(dec1.date, COleDateTime(2026, 12, 1, 0, 0, 0));
    EXPECT_FALSE(dec1.otherMonth);
    EXPECT_EQ(dec1.text.left, 57);
    // Row j is 15 pixels below row j - 1; the last day is Saturday 9 January.
    EXPECT_EQ(b.days[41].date, COleDateTime(2027, 1, 9, 0, 0, 0));
    EXPECT_EQ(b.days[41].text, (Rect{133, 115, 147, 128}));
    EXPECT_EQ(b.dayArea, (Rect{19, 40, 147, 130}));
}

TEST_F(CalendarLayout, MonthBeginningOnSundayShowsNoLeadingDays) {
    calendar::BlockLayout b = calendar::LayOutBlock(m, 0, 0, 1, 1, 1, 1, 2, 2026);
    EXPECT_EQ(b.days[0].date, COleDateTime(2026, 2, 1, 0, 0, 0));
    EXPECT_FALSE(b.days[0].otherMonth);
    // 28 days fill four rows; rows five and six are March, drawn in the last block.
    EXPECT_EQ(b.days[28].date, COleDateTime(2026, 3, 1, 0, 0, 0));
    EXPECT_TRUE(b.days[28].drawn && b.days[28].otherMonth);
}

TEST_F(CalendarLayout, OnlyCornerBlocksOfAGridShowNeighbouringDays) {
    // Two by two from November 2026: Nov, Dec / Jan, Feb.
    struct Expect { int row, column, month, year; bool leading, trailing; };
    const Expect blocks[] = {
        {1, 1, 11, 2026, false, false},  // November 2026 begins on a Sunday
        {1, 2, 12, 2026, false, false},
        {2, 1, 1, 2027, false, false},
        {2, 2, 2, 2027, false, true},
    };
    for (const Expect& e : blocks) {
        calendar::BlockLayout b =
            calendar::LayOutBlock(m, 0, 0, e.row, e.column, 2, 2, 11, 2026);
        EXPECT_EQ(b.month, e.month);
        EXPECT_EQ(b.year, e.year);
        bool leading = false, trailing = false, hiddenHasNoHit = true;
        for (const calendar::DayLayout& d : b.days) {
            const bool before = d.date < COleDateTime(e.year, e.month, 1, 0, 0, 0);
            if (d.drawn && d.otherMonth) (before ? leading : trailing) = true;
            if (!d.drawn && !d.hit.IsEmpty()) hiddenHasNoHit = false;
        }
        EXPECT_EQ(leading, e.leading) << e.row << "," << e.column;
        EXPECT_EQ(trailing, e.trailing) << e.row << "," << e.column;
        EXPECT_TRUE(hiddenHasNoHit) << "a day not drawn can be hit";
        EXPECT_EQ(b.leftArrow, e.row == 1 && e.column == 1);
        EXPECT_EQ(b.rightArrow, e.row == 1 && e.column == 2);
    }
    // December's leading days (from 29 November) are not drawn outside the first block.
    calendar::BlockLayout dec = calendar::LayOutBlock(m, 0, 0, 1, 2, 2, 2, 11, 2026);
    EXPECT_FALSE(dec.days[0].drawn);
}

TEST_F(CalendarLayout, ButtonsAreCentredInTheClientWidth) {
    // "Today" is 30 x 12: buttons 42 x 18.
    calendar::ButtonsLayout both = calendar::LayOutButtons(measurer, 164, 138, true, true);
    EXPECT_EQ(both.today, (Rect{35, 138, 77, 156}));
    EXPECT_EQ(both.none, (Rect{87, 138, 129, 156}));
    calendar::ButtonsLayout none = calendar::LayOutButtons(measurer, 164, 138, false, true);
    EXPECT_TRUE(none.today.IsEmpty());
    EXPECT_EQ(none.none, (Rect{61, 138, 103, 156}));
    EXPECT_TRUE(calendar::LayOutButtons(measurer, 164, 138, false, false).none.IsEmpty());
}

TEST(CalendarFonts, AutomaticSizeFollowsTheScreenWidth) {
    struct Case { int width, points; };
    const Case cases[] = {{640, 7}, {799, 7}, {800, 8}, {1023, 8}, {1024, 10}, {1279, 10}, {1280, 12}, {2560, 12}};
    for (const Case& c : cases) EXPECT_EQ(calendar::AutoFontSize(c.width), c.points) << c.width;
}

TEST(CalendarMonths, AdvanceWrapsAtTheEndsOfTheYear) {
    struct Case { int month, year, n, month2, year2; };
    const Case cases[] = {
        {12, 2026, 1, 1, 2027}, {1, 2026, -1, 12, 2025}, {3, 2026, -15, 12, 2024},
        {5, 2026, 24, 5, 2028}, {7, 2026, 0, 7, 2026},
    };
    for (const Case& c : cases) {
        int month = c.month, year = c.year;
        calendar::AdvanceMonths(month, year, c.n);
        EXPECT_EQ(month, c.month2) << c.month << "/" << c.year << " + " << c.n;
        EXPECT_EQ(year, c.year2) << c.month << "/" << c.year << " + " << c.n;
    }
}

}  // namespace
