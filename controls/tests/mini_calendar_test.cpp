// The mini calendar under synthetic mouse messages: choosing days, the Today and None
// buttons, the arrows, the month list, and the notifications the parent receives.
#include "controls/mini_calendar_ctrl.h"
#include "controls/mini_calendar_list.h"

#include "controls_test_support.h"

#include <QImage>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

// Drives a calendar control with mouse messages aimed at the rectangles it has laid out, then
// checks its selection, first month, mouse capture and the codes its parent received. Each test
// first builds and paints the control, because the points to press are read back from its cells,
// buttons and arrows. The month list is different: it follows the screen cursor, which the tests
// place separately from the message coordinates. The expected dates rest on today being 14
// December 2026. The last test reads colours from a screenshot instead.
constexpr UINT kId = 77;

class MiniCalendar : public controls_test::WindowTest {
protected:
    // The window starts at a dummy 10 by 10 size, since the size it needs is asked of the control
    // once it exists and has its month. RDW_UPDATENOW paints before returning, so rectangles read
    // afterwards belong to the final layout.
    void Make(DWORD style, int month = 12, int year = 2026) {
        ASSERT_TRUE(cal.Create(WS_CHILD | WS_VISIBLE | style, CRect(0, 0, 10, 10), &host, kId));
        cal.SetFirstMonth(month, year);
        const CSize size = cal.ComputeControlSize();
        cal.SetWindowPos(nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER);
        cal.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    }
    // Centre of the drawn cell of a day of the first block.
    CPoint Day(int year, int month, int day) {
        // Cells with an empty rectangle are passed over, as there is nothing to click. A missing
        // day fails the test without stopping it, and the caller goes on with the point (-1, -1).
        for (const CalendarDayCell& c : cal.GetMonthCells()[0].m_parDays)
            if (!c.m_rect.IsRectEmpty() && c.m_date == COleDateTime(year, month, day, 0, 0, 0))
                return c.m_rect.CenterPoint();
        ADD_FAILURE() << "no cell for " << day << "/" << month << "/" << year;
        return CPoint(-1, -1);
    }
    // Points are in client coordinates. Moves carry no button flag, so the control cannot learn
    // from the message itself that a drag is under way.
    void Send(UINT msg, CPoint at) { cal.SendMessage(msg, msg == WM_MOUSEMOVE ? 0 : MK_LBUTTON, MAKELPARAM(at.x, at.y)); }
    void Down(CPoint at) { Send(WM_LBUTTONDOWN, at); }
    void Move(CPoint at) { Send(WM_MOUSEMOVE, at); }
    void Up(CPoint at) { Send(WM_LBUTTONUP, at); }
    std::pair<int, int> First() const { return {cal.m_iFirstMonth, cal.m_iFirstYear}; }
    // Presses the first title with the cursor there; returns where it was pressed.
    CPoint PressTitle() {
        const CPoint at = cal.GetMonthCells()[0].m_rectHeader.CenterPoint();
        CPoint screen = at;
        cal.ClientToScreen(&screen);
        // The cursor is placed before the press because the list opened by the press works from
        // the cursor's screen position, not from the message's point.
        ui.SetCursorPos(screen);
        Down(at);
        return at;
    }
    static COleDateTime Date(int y, int m, int d) { return COleDateTime(y, m, d, 0, 0, 0); }

    controls_test::HostWnd host;
    CFPSMiniCalendarCtrl cal;
};

TEST_F(MiniCalendar, APressAndReleaseGiveOneClickWithTheLastDayUnderTheCursor) {
    Make(0);
    const CPoint outside(-30, 500);
    // Both rounds end on the 10th: the first releases on that day, the second releases off the
    // calendar and must keep the last day passed over.
    for (CPoint release : {Day(2026, 12, 10), outside}) {
        host.codes.clear();
        Down(Day(2026, 12, 3));
        EXPECT_EQ(cal.GetSelectionStart(), Date(2026, 12, 3));
        EXPECT_EQ(CWnd::GetCapture(), &cal) << "a day press holds the mouse";
        Move(Day(2026, 12, 17));
        Move(Day(2026, 12, 10));
        Move(outside);  // no day: the selection stays
        EXPECT_TRUE(host.codes.empty()) << "nothing before the release";
        Up(release);
        EXPECT_EQ(host.codes, std::vector<UINT>{(UINT)NM_CLICK});
        EXPECT_EQ(cal.GetSelectionStart(), Date(2026, 12, 10));
        EXPECT_EQ(cal.GetSelectionEnd(), Date(2026, 12, 10));
        EXPECT_NE(CWnd::GetCapture(), &cal);
    }
    // The neighbouring months' days of a single block can be chosen too.
    host.codes.clear();
    // 1 December 2026 is a Tuesday, so the first week drawn for December also holds 29 November.
    Down(Day(2026, 11, 29));
    Up(Day(2026, 11, 29));
    EXPECT_EQ(cal.GetSelectionStart(), Date(2026, 11, 29));
    EXPECT_EQ(host.Count(NM_CLICK), 1);
}

TEST_F(MiniCalendar, DoubleClickSelectsAndNotifiesOnce) {
    Make(0);
    const CPoint day = Day(2026, 12, 22);
    Down(day);
    Up(day);
    // Windows replaces the second press of a double click with this message and still sends a
    // release after it. That second release must not add another NM_CLICK.
    Send(WM_LBUTTONDBLCLK, day);
    Up(day);
    EXPECT_EQ(host.codes, (std::vector<UINT>{(UINT)NM_CLICK, (UINT)NM_DBLCLK}));
    EXPECT_EQ(cal.GetSelectionStart(), Date(2026, 12, 22));
}

TEST_F(MiniCalendar, TodayActsOnlyWhenReleasedOnTheButton) {
    // Starting in March 2027 makes a jump to today's month visible.
    Make(CAL_STYLE_TODAY_BUTTON | CAL_STYLE_NONE_BUTTON, 3, 2027);
    const CPoint today = cal.m_rectToday.CenterPoint();
    const CPoint off = Day(2027, 3, 10);
    // A press that began on the button and ends on a day does nothing at all: no code, no change
    // of month.
    Down(today);
    EXPECT_NE(CWnd::GetCapture(), &cal) << "buttons do not hold the mouse";
    Move(off);
    Up(off);
    EXPECT_TRUE(host.codes.empty());
    EXPECT_EQ(First(), std::make_pair(3, 2027));

    // Leaving the button and coming back before the release keeps the press alive, so this one
    // counts.
    Down(today);
    Move(off);
    Move(today);
    Up(today);
    EXPECT_EQ(host.codes, std::vector<UINT>{(UINT)NM_CLICK});
    EXPECT_EQ(cal.GetSelectionStart(), Date(2026, 12, 14));
    EXPECT_EQ(cal.GetSelectionEnd(), Date(2026, 12, 14));
    EXPECT_EQ(First(), std::make_pair(12, 2026));
}

TEST_F(MiniCalendar, NoneSelectsNothingAndShowsTodaysMonth) {
    Make(CAL_STYLE_NONE_BUTTON, 5, 2025);
    cal.SetSelectedDate(Date(2025, 5, 7));
    cal.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    const CPoint none = cal.m_rectNone.CenterPoint();
    Down(none);
    Up(none);
    EXPECT_EQ(host.codes, std::vector<UINT>{(UINT)NM_CLICK});
    // No selection is expressed by dates whose status is not valid, so code that reads the
    // selection has to check the status before using either end.
    EXPECT_NE(cal.GetSelectionStart().GetStatus(), COleDateTime::valid);
    EXPECT_NE(cal.GetSelectionEnd().GetStatus(), COleDateTime::valid);
    EXPECT_EQ(First(), std::make_pair(12, 2026));
}

TEST_F(MiniCalendar, ArrowsScrollAPageAndAgainForEachMoveOnThem) {
    Make(0);
    const CPoint left = cal.m_rectScrollLeft.CenterPoint();
    // The press itself scrolls from December to November, and the move on the arrow goes on to
    // October. The same point is used throughout, so the arrow has to stay in place while the
    // months change.
    Down(left);
    EXPECT_EQ(First(), std::make_pair(11, 2026));
    Move(left);
    EXPECT_EQ(First(), std::make_pair(10, 2026));
    Up(left);
    Move(left);  // released: no more scrolling
    EXPECT_EQ(First(), std::make_pair(10, 2026));
    const CPoint right = cal.m_rectScrollRight.CenterPoint();
    Down(right);
    Up(right);
    EXPECT_EQ(First(), std::make_pair(11, 2026));
    EXPECT_TRUE(host.codes.empty());
}

TEST_F(MiniCalendar, MultiSelectionRunsFromTheAnchorAndIsCutToTheLimit) {
    Make(CAL_STYLE_MULTISELECT);
    cal.m_iMaxSelDays = 3;
    Down(Day(2026, 12, 10));
    // The anchor is the 10th and the limit three days. Dragging to the 20th would give eleven days
    // and is cut to 10 to 12; dragging back to the 1st is cut to 8 to 10, with the anchor now the
    // end. The anchor itself does not move, as the drag to the 11th shows.
    Move(Day(2026, 12, 20));
    EXPECT_EQ(cal.GetSelectionStart(), Date(2026, 12, 10));
    EXPECT_EQ(cal.GetSelectionEnd(), Date(2026, 12, 12));
    Move(Day(2026, 12, 1));
    EXPECT_EQ(cal.GetSelectionStart(), Date(2026, 12, 8));
    EXPECT_EQ(cal.GetSelectionEnd(), Date(2026, 12, 10));
    Move(Day(2026, 12, 11));
    EXPECT_EQ(cal.GetSelectionStart(), Date(2026, 12, 10));
    EXPECT_EQ(cal.GetSelectionEnd(), Date(2026, 12, 11));
    Up(Day(2026, 12, 11));
    EXPECT_EQ(host.Count(NM_CLICK), 1);
}

TEST_F(MiniCalendar, MonthListReleasedAboveBelowOrUnmovedChoosesTheFirstMonth) {
    Make(0, 6, 2026);
    struct Case { int where; std::pair<int, int> first; };  // -1 above, 0 unmoved, 1 below
    // Unmoved first: released before the list ever painted.
    const Case cases[] = {{0, {6, 2026}}, {-1, {3, 2026}}, {1, {9, 2026}}};
    // The list opens with June in the middle and three months on either side, so a release above
    // it gives 6 - 3 = March and one below gives 6 + 3 = September. Each round sets June again
    // because the round before may have changed the month.
    for (const Case& c : cases) {
        cal.SetFirstMonth(6, 2026);
        cal.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        const CPoint at = PressTitle();
        CFPSMiniCalendarListCtrl* list = cal.GetMonthList();
        ASSERT_NE(list, nullptr);
        // The calendar keeps the capture while the list is open, which is why the release below is
        // sent to the calendar and not to the list.
        EXPECT_EQ(CWnd::GetCapture(), &cal);
        EXPECT_EQ(list->GetMiddleMonth(), 6);
        CRect shown;
        list->GetWindowRect(&shown);
        if (c.where != 0) {
            ui.SetCursorPos(CPoint(shown.CenterPoint().x, c.where < 0 ? shown.top - 40 : shown.bottom + 40));
            QCoreApplication::processEvents();  // the list's window shows and paints
            // Forces a paint with the cursor already off the list, so that the release has a hot
            // row to choose from and does not fall back on the middle month.
            list->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        }
        // The release uses the same client point in all three cases. Only the cursor differs, so
        // the month chosen must come from there.
        Up(at);
        EXPECT_EQ(cal.GetMonthList(), nullptr);
        EXPECT_NE(CWnd::GetCapture(), &cal);
        EXPECT_EQ(First(), c.first) << c.where;
    }
    EXPECT_TRUE(host.codes.empty());
}

TEST_F(MiniCalendar, HeldMonthListScrollsFromTheCalendarsMouseMovesAndTimer) {
    Make(0, 6, 2026);
    const CPoint at = PressTitle();
    CFPSMiniCalendarListCtrl* list = cal.GetMonthList();
    ASSERT_NE(list, nullptr);
    CRect shown;
    list->GetWindowRect(&shown);
    // Far above the list: two months every fifth tick of the 30 ms timer.
    MSG msg{};
    msg.hwnd = cal.m_hWnd;
    msg.message = WM_TIMER;
    msg.wParam = 1001;
    msg.pt = CPoint(shown.CenterPoint().x, shown.top - 50);
    // The timer message is handed straight to the calendar, with the cursor position in its pt
    // field. At 50 pixels above the list, ticks 5 and 10 each go back two months: 6, 4, 2.
    for (int i = 0; i < 10; ++i) cal.PreTranslateMessage(&msg);
    EXPECT_EQ(list->GetMiddleMonth(), 2);
    Up(at);
}

// WCAG's contrast ratio of two colours, 1 (alike) to 21 (black on white).
double Contrast(COLORREF a, COLORREF b) {
    auto luminance = [](COLORREF c) {
        auto channel = [](int v) {
            const double s = v / 255.0;
            return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * channel(GetRValue(c)) + 0.7152 * channel(GetGValue(c)) + 0.0722 * channel(GetBValue(c));
    };
    const double la = luminance(a), lb = luminance(b);
    // Sorting the two luminances makes the order of the arguments irrelevant. Black on white gives
    // (1 + 0.05) / (0 + 0.05) = 21, and the added 0.05 keeps black from causing a division by
    // zero.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

TEST_F(MiniCalendar, SelectedDaysAreReadableInTheSelectionColoursAndTodayIsFramed) {
    Make(0);
    // The selection is written directly, without a mouse press. The 10th stays unselected for
    // comparison.
    cal.m_dtSelBegin = Date(2026, 12, 8);
    cal.m_dtSelEnd = Date(2026, 12, 9);
    const std::string path =
        (std::filesystem::temp_directory_path() / ("controls_calendar_test_" + std::to_string(getpid()) + ".png")).string();
    ASSERT_TRUE(cal.SaveScreenshot(path.c_str()));
    QImage shot(QString::fromStdString(path));
    std::filesystem::remove(path);
    auto cell = [&](int day) {
        for (const CalendarDayCell& c : cal.GetMonthCells()[0].m_parDays)
            if (c.m_date == Date(2026, 12, day)) return c.m_rect;
        return CRect();
    };
    // QRgb and COLORREF store red and blue at opposite ends, so the channels are taken out and
    // packed again before comparing with system colours.
    auto colour = [&](CPoint p) { return RGB(qRed(shot.pixel(p.x, p.y)), qGreen(shot.pixel(p.x, p.y)), qBlue(shot.pixel(p.x, p.y))); };
    // The left edge of a cell holds no digits.
    EXPECT_EQ(colour(cell(8).TopLeft() + CPoint(1, 2)), ::GetSysColor(COLOR_HIGHLIGHT));
    EXPECT_EQ(colour(cell(9).TopLeft() + CPoint(1, 2)), ::GetSysColor(COLOR_HIGHLIGHT));
    EXPECT_EQ(colour(cell(10).TopLeft() + CPoint(1, 2)), ::GetSysColor(COLOR_WINDOW));
    // Today's frame reaches the corner pixel of its cell; the day before has only window
    // background there.
    EXPECT_EQ(colour(cell(14).TopLeft()), RGB(132, 0, 0));
    EXPECT_EQ(colour(cell(13).TopLeft()), ::GetSysColor(COLOR_WINDOW));

    // The selected day's number stands out from its cell: its strongest ink pixel against the
    // cell's background at least 3:1 (an unselected day's number, for comparison, far more).
    for (int day : {9, 10}) {
        const CRect r = cell(day);
        const COLORREF background = colour(r.TopLeft() + CPoint(1, 2));
        // Equal colours have a ratio of 1, so a cell without any ink would stay at 1 and fail.
        double best = 1;
        int ink = 0;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x)
                if (const COLORREF c = colour(CPoint(x, y)); c != background) {
                    ++ink;
                    best = std::max(best, Contrast(c, background));
                }
        EXPECT_GT(ink, 10) << day;
        EXPECT_GE(best, 3.0) << day;
    }
}

}  // namespace
