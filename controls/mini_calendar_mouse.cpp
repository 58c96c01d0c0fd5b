// The mini calendar under the mouse: the scroll arrows, choosing a day or a range of days,
// the "Today" and "None" buttons, the month list held open from a title, and the NM_CLICK
// and NM_DBLCLK notifications to the parent. Only one of selecting, holding an arrow,
// holding a button or showing the month list is in force at a time.
#include "controls/mini_calendar_ctrl.h"

#include "controls/mini_calendar_list.h"

namespace {
constexpr UINT_PTR kMonthListTimer = 1001;

// Drops the time of day, so that a date stands for its whole day.
COleDateTime DayOf(const COleDateTime& d) { return COleDateTime(d.GetYear(), d.GetMonth(), d.GetDay(), 0, 0, 0); }
}  // namespace

// SendMessage returns only after the parent has handled the notification, so the header can live
// on the stack. Callers bring the selection and the tracking flags up to date first, since the
// parent's handler may read them at once.
void CFPSMiniCalendarCtrl::NotifyParent(UINT code) {
    CWnd* parent = GetParent();
    if (!parent) return;
    NMHDR hdr{};
    hdr.hwndFrom = m_hWnd;
    hdr.idFrom = GetDlgCtrlID();
    hdr.code = code;
    parent->SendMessage(WM_NOTIFY, (WPARAM)hdr.idFrom, (LPARAM)&hdr);
}

// The result points into m_parMonthCells and holds only while that container keeps its elements in
// place; OpenMonthList stores it until CloseMonthList. The double bound copes with m_iCells being
// larger than the container.
CalendarMonthCell* CFPSMiniCalendarCtrl::HitTestHeader(const CPoint& point) {
    for (int i = 0; i < m_iCells && i < (int)m_parMonthCells.size(); ++i)
        if (m_parMonthCells[i].m_rectHeader.PtInRect(point)) return &m_parMonthCells[i];
    return nullptr;
}

CalendarDayCell* CFPSMiniCalendarCtrl::HitTestDay(const CPoint& point) {
    for (int i = 0; i < m_iCells && i < (int)m_parMonthCells.size(); ++i) {
        CalendarMonthCell& cell = m_parMonthCells[i];
        if (!cell.m_rect.PtInRect(point)) continue;
        for (CalendarDayCell& day : cell.m_parDays)
            if (day.m_rect.PtInRect(point)) return &day;
    }
    return nullptr;
}

// An empty rectangle contains no point, so HitTestDay finds no day until new rectangles are set.
// Scrolling clears them first so that old positions cannot be hit for the new months.
void CFPSMiniCalendarCtrl::ClearDayRects() {
    for (CalendarMonthCell& cell : m_parMonthCells)
        for (CalendarDayCell& day : cell.m_parDays) day.m_rect.SetRectEmpty();
}

// A page is the whole grid: with 2 rows of 3 months, January 2024 goes back 6 months to July 2023.
// The step is worked out on local copies, so a page outside the shown years leaves the first month
// as it was.
void CFPSMiniCalendarCtrl::ScrollBack() {
    BeginWaitCursor();
    ClearDayRects();
    int month = m_iFirstMonth, year = m_iFirstYear;
    calendar::AdvanceMonths(month, year, -m_iRows * m_iCols);
    if (calendar::YearShown(year)) SetFirstMonth(month, year);  // no page before year 100
    EndWaitCursor();
    RepaintNow();
}

void CFPSMiniCalendarCtrl::ScrollForward() {
    BeginWaitCursor();
    ClearDayRects();
    int month = m_iFirstMonth, year = m_iFirstYear;
    calendar::AdvanceMonths(month, year, m_iRows * m_iCols);
    if (calendar::YearShown(year)) SetFirstMonth(month, year);
    EndWaitCursor();
    RepaintNow();
}

void CFPSMiniCalendarCtrl::GoToToday() {
    const COleDateTime today = DayOf(COleDateTime::GetCurrentTime());
    m_dtSelBegin = today;
    m_dtSelEnd = today;
    SetFirstMonth(today.GetMonth(), today.GetYear());
    RepaintNow();
    NotifyParent(NM_CLICK);
}

// The view still moves to the current month, but both ends of the selection become invalid, so
// whoever reads them after the notification must check their status first.
void CFPSMiniCalendarCtrl::SelectNone() {
    const COleDateTime today = COleDateTime::GetCurrentTime();
    SetFirstMonth(today.GetMonth(), today.GetYear());
    m_dtSelBegin.SetStatus(COleDateTime::invalid);
    m_dtSelEnd.SetStatus(COleDateTime::invalid);
    RepaintNow();
    NotifyParent(NM_CLICK);
}

void CFPSMiniCalendarCtrl::OnLButtonDown(UINT nFlags, CPoint point) {
    // Forgets the anchor of an earlier drag; below, only a press on a day in multiple selection
    // sets it again.
    m_dtTrackingStart.SetStatus(COleDateTime::invalid);
    SetFocus();
    if (m_rectScrollLeft.PtInRect(point)) {
        m_bScrollTracking = TRUE;
        ScrollBack();
    } else if (m_rectScrollRight.PtInRect(point)) {
        m_bScrollTracking = TRUE;
        ScrollForward();
    } else if (m_bShowTodayButton && m_rectToday.PtInRect(point)) {
        m_bTodayTracking = m_bTodayDown = TRUE;
        RepaintNow();
    } else if (m_bShowNoneButton && m_rectNone.PtInRect(point)) {
        m_bNoneTracking = m_bNoneDown = TRUE;
        RepaintNow();
    } else if (CalendarMonthCell* cell = HitTestHeader(point)) {
        OpenMonthList(cell);
    } else if (CalendarDayCell* day = HitTestDay(point)) {
        if (m_bMultiSel) {
            m_dtSelBegin.SetStatus(COleDateTime::invalid);
            m_dtSelEnd.SetStatus(COleDateTime::invalid);
            m_dtTrackingStart = day->m_date;
        }
        m_dtSelBegin = day->m_date;
        m_dtSelEnd = day->m_date;
        // Capture keeps the moves and the release coming when the drag leaves the window;
        // OnLButtonUp gives it back.
        SetCapture();
        m_bTracking = TRUE;
        RepaintNow();
    }
    CWnd::OnLButtonDown(nFlags, point);
}

void CFPSMiniCalendarCtrl::OnMouseMove(UINT nFlags, CPoint point) {
    if (m_bTracking) {
        CalendarDayCell* day = HitTestDay(point);
        if (day) {
            if (!m_bMultiSel) {
                m_dtSelBegin = m_dtSelEnd = day->m_date;
            } else {
                // The anchor stays on the day first pressed, so dragging back across it swaps the
                // ends and the begin never falls after the end.
                const COleDateTime anchor = m_dtTrackingStart;
                const COleDateTime& other = day->m_date;
                m_dtSelBegin = other < anchor ? other : anchor;
                m_dtSelEnd = other < anchor ? anchor : other;
                // A limit of -1 means none. Both ends count, hence the 1 in the span: with a limit
                // of 7 and the anchor on the 10th, dragging to the 20th spans 11 days and the end
                // is cut to the 16th; dragging to the 1st spans 10 and the begin is cut to the
                // 4th.
                if (m_iMaxSelDays != -1) {
                    const double span = m_dtSelEnd.m_dt - m_dtSelBegin.m_dt + 1;
                    if (span > m_iMaxSelDays) {
                        // Cut to the limit, counted from the anchor towards the cursor.
                        if (other < anchor)
                            m_dtSelBegin = COleDateTime(anchor.m_dt - (m_iMaxSelDays - 1));
                        else
                            m_dtSelEnd = COleDateTime(anchor.m_dt + (m_iMaxSelDays - 1));
                    }
                }
            }
            RepaintNow();
        }
    } else if (m_bScrollTracking) {
        if (m_rectScrollLeft.PtInRect(point))
            ScrollBack();
        else if (m_rectScrollRight.PtInRect(point))
            ScrollForward();
    } else if (m_bTodayTracking) {
        const BOOL inside = m_rectToday.PtInRect(point);
        // Repaints only when the cursor crosses the button's edge. The flag left here decides
        // whether the release counts as a push.
        if (inside != m_bTodayDown) {
            m_bTodayDown = inside;
            RepaintNow();
        }
    } else if (m_bNoneTracking) {
        const BOOL inside = m_rectNone.PtInRect(point);
        if (inside != m_bNoneDown) {
            m_bNoneDown = inside;
            RepaintNow();
        }
    }
    CWnd::OnMouseMove(nFlags, point);
}

void CFPSMiniCalendarCtrl::OnLButtonUp(UINT nFlags, CPoint point) {
    if (m_bTracking) {
        ReleaseCapture();
        m_bTracking = FALSE;
        RepaintNow();
        NotifyParent(NM_CLICK);
    } else if (m_bScrollTracking) {
        m_bScrollTracking = FALSE;
        RepaintNow();
    } else if (m_bTodayTracking) {
        // Kept before the flags are cleared; it is false when the cursor was dragged off the
        // button, which cancels the push. The flags go first because GoToToday repaints and
        // notifies the parent, and both should find no button held.
        const BOOL pushed = m_bTodayDown;
        m_bTodayTracking = m_bTodayDown = FALSE;
        if (pushed) GoToToday();
        RepaintNow();
    } else if (m_bNoneTracking) {
        const BOOL pushed = m_bNoneDown;
        m_bNoneTracking = m_bNoneDown = FALSE;
        if (pushed) SelectNone();
        RepaintNow();
    } else if (m_bHeaderTracking) {
        if (m_pHeaderList && m_pHeaderCell) {
            // The choice is read before CloseMonthList deletes the list. It is meant for the title
            // that was pressed, so that cell's offset is taken off again: with 3 columns, row 2,
            // column 1 lies 3 months on, and choosing June makes March the first month.
            int month = m_pHeaderList->GetSelMonth(), year = m_pHeaderList->GetSelYear();
            calendar::AdvanceMonths(month, year,
                                    -((m_pHeaderCell->m_iRow - 1) * m_iCols + m_pHeaderCell->m_iCol - 1));
            SetFirstMonth(month, year);
        }
        CloseMonthList();
        ReleaseCapture();
        RepaintNow();
    }
    CWnd::OnLButtonUp(nFlags, point);
}

// The second press of a double click arrives here instead of in OnLButtonDown and sets no tracking
// flag, so the release after it sends no further NM_CLICK.
void CFPSMiniCalendarCtrl::OnLButtonDblClk(UINT nFlags, CPoint point) {
    if (CalendarDayCell* day = HitTestDay(point)) {
        m_dtSelBegin = m_dtSelEnd = day->m_date;
        RepaintNow();
        NotifyParent(NM_DBLCLK);
    }
    CWnd::OnLButtonDblClk(nFlags, point);
}

void CFPSMiniCalendarCtrl::OpenMonthList(CalendarMonthCell* cell) {
    m_pHeaderCell = cell;
    int month = m_iFirstMonth, year = m_iFirstYear;
    calendar::AdvanceMonths(month, year, (cell->m_iRow - 1) * m_iCols + cell->m_iCol - 1);

    delete m_pHeaderList;
    m_pHeaderList = new CFPSMiniCalendarListCtrl;
    LPCTSTR cls = AfxRegisterWndClass(CS_BYTEALIGNCLIENT | CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW);
    m_iHeaderTimerID = SetTimer(kMonthListTimer, 30, nullptr);
    // Set before the window is created and shown, so that the first paint and a quick release both
    // start from the pressed title's month.
    m_pHeaderList->SetMiddleMonthYear(month, year);
    m_pHeaderList->SetCalendar(this);
    m_pHeaderList->CreateEx(0, cls, "", 0x80800108, 0, 0, 0, 0, m_hWnd, nullptr);
    m_pHeaderList->PlaceAtCursor();
    m_pHeaderList->ShowWindow(SW_SHOW);
    SetCapture();
    m_bHeaderTracking = TRUE;
}

// Can be called with no list open: deleting null does nothing and a timer id of 0 skips KillTimer.
// Releasing the capture is left to the caller.
void CFPSMiniCalendarCtrl::CloseMonthList() {
    delete m_pHeaderList;
    m_pHeaderList = nullptr;
    m_pHeaderCell = nullptr;
    if (m_iHeaderTimerID && m_hWnd) KillTimer(m_iHeaderTimerID);
    m_iHeaderTimerID = 0;
    m_bHeaderTracking = FALSE;
}

BOOL CFPSMiniCalendarCtrl::PreTranslateMessage(MSG* pMsg) {
    // The list sees the message but does not consume it. Timer ticks matter because a resting
    // mouse sends no moves: at 30 ms a tick, the list scrolls one month about every 300 ms, or two
    // every 150 ms when the cursor is more than 15 pixels away.
    if (m_bHeaderTracking && m_pHeaderList &&
        (pMsg->message == WM_MOUSEMOVE || pMsg->message == WM_TIMER))
        m_pHeaderList->TrackMouse(pMsg);
    return CWnd::PreTranslateMessage(pMsg);
}
