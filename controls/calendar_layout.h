// Geometry of the mini calendar: the sizes measured from its four fonts, and where each
// month block puts its title, arrows, weekday letters, days and the Today/None buttons.
// Nothing here touches a window, so the numbers can be checked with a fixed text measurer;
// CFPSMiniCalendarCtrl paints and hit-tests from these results.
#pragma once

#include "platform/mfc/cstring.h"
#include "platform/mfc/ole_datetime.h"

#include <array>

namespace calendar {

// Client coordinates; right and bottom are excluded, as in a window rectangle.
struct Rect {
    int left = 0, top = 0, right = 0, bottom = 0;
    bool IsEmpty() const { return right <= left || bottom <= top; }
    bool Contains(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
    bool operator==(const Rect&) const = default;
};

struct Size {
    int cx = 0, cy = 0;
    bool operator==(const Size&) const = default;
};

enum class FontRole { Header, DaysOfWeek, Days, SpecialDays };

// Extent of a one-line text in one of the calendar's fonts.
class TextMeasurer {
public:
    virtual ~TextMeasurer() = default;
    virtual Size Measure(FontRole font, const CString& text) = 0;
};

// The six sizes the calendar keeps, plus the two widths they come from.
struct Metrics {
    int dayWidth = 0, dayHeight = 0;
    int weekdayWidth = 0, weekdayHeight = 0;
    int cellWidth = 0;
    int headerHeight = 0;
    int blockWidth = 0, blockHeight = 0;
};

// Month names are January..December; titles are measured for every year within ten of
// firstYear so the block does not change width while scrolling.
Metrics ComputeMonthSize(TextMeasurer& measurer, const CString (&monthNames)[12], int firstYear);
// Height of the strip under the months; 0 without buttons.
int ButtonAreaHeight(TextMeasurer& measurer, bool todayButton, bool noneButton);
Size ComputeControlSize(const Metrics& m, int rows, int columns, int buttonAreaHeight,
                        bool border);

// The point size the automatic font setting starts from for a screen this wide.
int AutoFontSize(int screenWidth);

// Moves (month, year) by n months, either way, the year changing at the ends of the year.
void AdvanceMonths(int& month, int& year, int n);
// The years a calendar can show.
inline bool YearShown(int year) { return year >= 100 && year <= 9999; }
// Where the months start inside the window.
inline int MonthsOrigin(bool border) { return border ? 4 : 0; }

struct DayLayout {
    COleDateTime date;   // midnight of the day
    bool drawn = false;  // lies in the month, or is a leading/trailing day this block shows
    bool otherMonth = false;
    Rect hit;            // stored for hit tests; empty when not drawn
    Rect text;           // the number, right- and bottom-aligned
    Rect selection;      // fill behind a selected day
    Rect todayFrame;     // frame around today
};

struct BlockLayout {
    int row = 1, column = 1;  // from 1
    int month = 1, year = 2000;
    Rect header;              // title bar fill
    Rect titleText;           // where the title is centred
    Rect title;               // hit rectangle of the title
    bool leftArrow = false, rightArrow = false;
    Rect leftArrowRect, rightArrowRect;
    int arrowMid = 0, arrowHalf = 0;           // m and q of the arrow triangles
    int leftApexX = 0, rightApexX = 0;
    std::array<Rect, 7> weekdayCells;          // Sunday first
    int weekdayLineY = 0, weekdayLineX0 = 0, weekdayLineX1 = 0;
    std::array<DayLayout, 42> days;            // six weeks, row by row
    Rect dayArea;
};

// The block at (x, y) in row `row` and column `column` of a rows x columns grid whose
// top-left block shows (firstMonth, firstYear).
BlockLayout LayOutBlock(const Metrics& m, int x, int y, int row, int column, int rows,
                        int columns, int firstMonth, int firstYear);

struct ButtonsLayout {
    Rect today, none;         // empty when that button is off
    int textWidth = 0, textHeight = 0;
};
// Buttons on the strip whose top is `top`, centred in the client width.
ButtonsLayout LayOutButtons(TextMeasurer& measurer, int clientWidth, int top, bool todayButton,
                            bool noneButton);

}  // namespace calendar
