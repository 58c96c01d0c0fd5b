// Sizes and positions of the mini calendar's parts, from the extents of its texts.
#include "controls/calendar_layout.h"

#include <algorithm>

namespace calendar {

namespace {

// Turns measured text extents into the pixel geometry of a month calendar. Text sizes are first
// reduced to one set of metrics, which then gives the size of the whole control and the place of
// every part of a month block. Painting and hit testing can share these results, since the
// functions keep no state and return plain values. The spacing constants are repeated between the
// size and layout functions, so a changed gap must be changed in both.
Rect MakeRect(int left, int top, int right, int bottom) { return Rect{left, top, right, bottom}; }
Rect MakeSized(int x, int y, int cx, int cy) { return Rect{x, y, x + cx, y + cy}; }

// The weekday letters and the days share the same columns, centred in the block.
int ColumnsLeft(const Metrics& m, int x) { return x + m.blockWidth / 2 - (7 * m.cellWidth + 30) / 2; }
// Seven cells and six gaps of 5 make the 7 * cellWidth + 30. With a block 200 wide and cells of 20
// the row is 170 wide and runs from x + 15 to x + 185.
int ColumnsRight(const Metrics& m, int x) { return x + m.blockWidth / 2 + (7 * m.cellWidth + 30) / 2; }

}  // namespace

Metrics ComputeMonthSize(TextMeasurer& measurer, const CString (&monthNames)[12], int firstYear) {
    Metrics m;
    for (int day = 1; day <= 31; ++day) {
        CString text;
        text.Format("%02d", day);
        // Both day fonts are measured, so a day fits its cell whichever of them draws it.
        for (FontRole font : {FontRole::Days, FontRole::SpecialDays}) {
            Size s = measurer.Measure(font, text);
            m.dayWidth = std::max(m.dayWidth, s.cx);
            m.dayHeight = std::max(m.dayHeight, s.cy);
        }
    }
    for (const char* letter : {"S", "M", "T", "W", "F"}) {
        Size s = measurer.Measure(FontRole::DaysOfWeek, letter);
        m.weekdayWidth = std::max(m.weekdayWidth, s.cx);
        m.weekdayHeight = std::max(m.weekdayHeight, s.cy);
    }
    // One width serves letters and numbers, which keeps them in line.
    m.cellWidth = std::max(m.dayWidth, m.weekdayWidth);

    int titleWidth = 0, titleHeight = 0;
    for (int month = 0; month < 12; ++month) {
        for (int year = firstYear - 10; year <= firstYear + 10; ++year) {
            CString title;
            title.Format("%s %d", (const char*)monthNames[month], year);
            Size s = measurer.Measure(FontRole::Header, title);
            titleWidth = std::max(titleWidth, s.cx);
            titleHeight = std::max(titleHeight, s.cy);
        }
    }
    m.headerHeight = titleHeight + 6;
    // The cell row needs 7 cells + 30, so the 60 leaves at least 15 on either side. Title 90,
    // letters 12 and days 16 give max(120, 144, 172) = 172.
    m.blockWidth = std::max({titleWidth + 30, 7 * m.weekdayWidth + 60, 7 * m.dayWidth + 60});
    // The day rows take 6 * dayHeight + 12 and start 4 below the weekday letters, which leaves 8
    // free at the bottom of the block.
    m.blockHeight = m.weekdayHeight + 6 * m.dayHeight + 12 + m.headerHeight + 12;
    return m;
}

int ButtonAreaHeight(TextMeasurer& measurer, bool todayButton, bool noneButton) {
    if (!todayButton && !noneButton) return 0;
    // The buttons are 6 taller than the text, so 9 of the 15 remain as space around them.
    return measurer.Measure(FontRole::DaysOfWeek, "Today").cy + 15;
}

Size ComputeControlSize(const Metrics& m, int rows, int columns, int buttonAreaHeight,
                        bool border) {
    Size s{m.blockWidth * columns, m.blockHeight * rows + buttonAreaHeight};
    if (border) {
        s.cx += 6;
        s.cy += 6;
    }
    return s;
}

int AutoFontSize(int screenWidth) {
    if (screenWidth < 800) return 7;
    // The limits are exclusive: a width of 1023 gives 8, while 1024 gives 10.
    if (screenWidth < 1024) return 8;
    if (screenWidth < 1280) return 10;
    return 12;
}

void AdvanceMonths(int& month, int& year, int n) {
    int index = year * 12 + (month - 1) + n;
    // Floor division keeps the month in 1..12 for steps before year 0 as well.
    int y = index >= 0 ? index / 12 : -((-index + 11) / 12);
    // January 2024 less one month has index 24287, which gives year 2023 and month 12. Index -1
    // gives year -1 and month 12.
    year = y;
    month = index - y * 12 + 1;
}

BlockLayout LayOutBlock(const Metrics& m, int x, int y, int row, int column, int rows,
                        int columns, int firstMonth, int firstYear) {
    BlockLayout b;
    b.row = row;
    b.column = column;
    b.month = firstMonth;
    b.year = firstYear;
    // Months run along each row first: in a grid of three columns, row 2 column 1 is three months
    // after the first block.
    AdvanceMonths(b.month, b.year, (row - 1) * columns + column - 1);

    // Title bar.
    b.header = MakeSized(x, y, m.blockWidth - 1, m.headerHeight);
    b.titleText = MakeRect(x + 1, y + 1, x + m.blockWidth - 10, y + m.headerHeight - 2);
    b.title = MakeRect(x + 10, y + 1, x + m.blockWidth - 20, y + m.headerHeight - 2);
    // Only the top row has arrows, left in the first column and right in the last, so a single
    // column gets both. A header 20 high puts the middle at y + 10 with a half height of 5.
    if (row == 1) {
        b.arrowMid = y + m.headerHeight / 2;
        b.arrowHalf = m.headerHeight / 4;
        const int mid = b.arrowMid, q = b.arrowHalf;
        if (column == 1) {
            b.leftArrow = true;
            b.leftApexX = x + 6;
            b.leftArrowRect = MakeRect(x + 5, mid - q - 1, x + 7 + q, mid + q + 1);
        }
        if (column == columns) {
            b.rightArrow = true;
            b.rightApexX = x + m.blockWidth - 10;
            b.rightArrowRect =
                MakeRect(x + m.blockWidth - 11 - q, mid - q - 1, x + m.blockWidth - 9, mid + q + 1);
        }
    }

    // Weekday letters and the rule under them.
    const int x0 = ColumnsLeft(m, x);
    const int weekdayTop = y + m.headerHeight;
    for (int i = 0; i < 7; ++i) {
        int xi = x0 + i * (m.cellWidth + 5);
        b.weekdayCells[i] = MakeRect(xi, weekdayTop + 1, xi + m.cellWidth, weekdayTop + m.weekdayHeight + 2);
    }
    b.weekdayLineY = weekdayTop + m.weekdayHeight + 3;
    b.weekdayLineX0 = x0;
    b.weekdayLineX1 = ColumnsRight(m, x);

    // Six weeks of days from the Sunday on or before the first of the month.
    const int daysTop = weekdayTop + m.weekdayHeight + 4;
    const bool firstBlock = row == 1 && column == 1;
    const bool lastBlock = row == rows && column == columns;
    COleDateTime first;
    // An unsupported year or a failed SetDate leaves the block without dates, though its
    // rectangles are still placed.
    bool shown = YearShown(b.year) && first.SetDate(b.year, b.month, 1) == 0;
    // GetDayOfWeek counts Sunday as 1. If the first is a Wednesday (4), the grid starts 3 days
    // earlier; if it is a Sunday, it starts on the first itself.
    const double firstShown = shown ? first.m_dt - (first.GetDayOfWeek() - 1) : 0;
    for (int j = 0; j < 6; ++j) {
        const int yj = daysTop + j * (m.dayHeight + 2);
        for (int i = 0; i < 7; ++i) {
            DayLayout& d = b.days[j * 7 + i];
            const int xi = x0 + i * (m.cellWidth + 5);
            d.text = MakeRect(xi, yj, xi + m.cellWidth, yj + m.dayHeight);
            // The fill is as wide as the column step, so neighbouring selected days join without a
            // gap.
            d.selection = MakeSized(xi - 3, yj, m.cellWidth + 5, m.dayHeight + 3);
            d.todayFrame = MakeSized(xi - 3, yj, m.cellWidth + 5, m.dayHeight + 1);
            if (!shown) continue;
            d.date = COleDateTime(firstShown + j * 7 + i);
            // The grid can run past the last valid date, as after 31 December 9999. Such a cell
            // stays undrawn with an empty hit rectangle.
            if (d.date.GetStatus() != COleDateTime::valid) continue;
            // Counting months across years keeps the comparison right at New Year: December 2023
            // is 24288 and January 2024 is 24289.
            const int ym = d.date.GetYear() * 12 + d.date.GetMonth();
            const int blockYm = b.year * 12 + b.month;
            d.otherMonth = ym != blockYm;
            // Leading days appear only in the first block and trailing days only in the last, so
            // neighbouring months do not show the same date twice.
            d.drawn = ym == blockYm || (ym < blockYm && firstBlock) || (ym > blockYm && lastBlock);
            // Hit rectangles match the column and row steps exactly, so they neither overlap nor
            // leave gaps.
            if (d.drawn) d.hit = MakeRect(xi - 3, yj, xi + m.cellWidth + 2, yj + m.dayHeight + 2);
        }
    }
    const int lastTop = daysTop + 5 * (m.dayHeight + 2);
    b.dayArea = MakeRect(x0, daysTop, ColumnsRight(m, x), lastTop + m.dayHeight + 2);
    return b;
}

ButtonsLayout LayOutButtons(TextMeasurer& measurer, int clientWidth, int top, bool todayButton,
                            bool noneButton) {
    ButtonsLayout l;
    if (!todayButton && !noneButton) return l;
    Size text = measurer.Measure(FontRole::DaysOfWeek, "Today");
    l.textWidth = text.cx;
    l.textHeight = text.cy;
    const int width = text.cx + 12, height = text.cy + 6;
    if (todayButton && noneButton) {
        // Two buttons of cx + 12 and a gap of 10 make 2 * cx + 34. With cx 30 in a client width of
        // 200, they start at 53 and 105.
        int x = (clientWidth - 2 * text.cx - 34) / 2;
        l.today = MakeSized(x, top, width, height);
        l.none = MakeSized(x + width + 10, top, width, height);
    } else {
        // A lone button is centred and sized from "Today" whichever one it is; the other rectangle
        // stays empty.
        Rect& r = todayButton ? l.today : l.none;
        r = MakeSized(clientWidth / 2 - width / 2, top, width, height);
    }
    return l;
}

}  // namespace calendar
