// CFPSMiniCalendarListCtrl: the pop-up list of months that a calendar shows while the mouse
// is held on a month title. It lives only while shown; the calendar keeps the mouse capture
// and feeds it mouse moves and a 30 ms timer (TrackMouse), which scroll it while the cursor
// stays above or below. The rows and the scrolling are month_list_model.
#pragma once

#include "controls/mini_calendar_ctrl.h"
#include "controls/month_list_model.h"

class CFPSMiniCalendarListCtrl : public CWnd {
public:
    CFPSMiniCalendarListCtrl();
    ~CFPSMiniCalendarListCtrl() override;

    // Months 1..12 and years 100..9999 only.
    void SetMiddleMonthYear(int nMonth, int nYear) { m_model.SetMiddle(nMonth, nYear); }
    int GetMiddleMonth() const { return m_model.MiddleMonth(); }
    int GetMiddleYear() const { return m_model.MiddleYear(); }
    int GetSelMonth() const { return m_model.ChosenMonth(); }
    int GetSelYear() const { return m_model.ChosenYear(); }
    void SetCalendar(CFPSMiniCalendarCtrl* pWnd) { m_pwndCalendar = pWnd; }

    // Centres the list on the cursor of the last message, sized to its seven rows.
    void PlaceAtCursor();
    // A mouse move or timer message of the calendar while the list is shown.
    void TrackMouse(const MSG* pMsg);

    COLORREF m_cBackColor = RGB(255, 255, 255);
    COLORREF m_cTextColor = RGB(0, 0, 0);

protected:
    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    DECLARE_MESSAGE_MAP()

    CFont* DaysFont() const;
    int RowHeight(CDC& dc) const;

    calendar::MonthListModel m_model;
    CFPSMiniCalendarCtrl* m_pwndCalendar = nullptr;  // not owned
};
