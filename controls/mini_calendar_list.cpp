// The calendar's month list: placing, painting and tracking the mouse while it is held.
#include "controls/mini_calendar_list.h"

namespace {
// Measuring text only, never shown: its height gives the row height, and its width gives OnPaint a
// text rectangle.
const char kAlphabet[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
}

BEGIN_MESSAGE_MAP(CFPSMiniCalendarListCtrl, CWnd)
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

CFPSMiniCalendarListCtrl::CFPSMiniCalendarListCtrl() : m_model(1, 2000) {
    const COleDateTime today = COleDateTime::GetCurrentTime();
    m_model = calendar::MonthListModel(today.GetMonth(), today.GetYear());
}

CFPSMiniCalendarListCtrl::~CFPSMiniCalendarListCtrl() {
    if (m_hWnd) DestroyWindow();
}

// The font belongs to the calendar and is only borrowed. It can be null, and the callers then keep
// the DC's own font.
CFont* CFPSMiniCalendarListCtrl::DaysFont() const {
    return m_pwndCalendar ? m_pwndCalendar->m_DaysFont.m_pFont : nullptr;
}

// Measures in the font currently selected, so the days font must be selected first. Placing and
// painting must both do so, or the rows would not fit the window.
int CFPSMiniCalendarListCtrl::RowHeight(CDC& dc) const {
    return dc.GetTextExtent(kAlphabet).cy;
}

// Sizes the list for its widest month name plus a four-digit year and centres it on the mouse.
// Halving rounds down: a widest text of 75 gives (75 + 20) / 2 = 47, so the window is 94 wide. The
// 20 pixels leave room for the 10-pixel indent used in OnPaint.
void CFPSMiniCalendarListCtrl::PlaceAtCursor() {
    CClientDC dc(this);
    CFont* old = DaysFont() ? dc.SelectObject(DaysFont()) : nullptr;
    const int rowHeight = RowHeight(dc);
    int widest = 0;
    for (int m = 1; m <= 12; ++m) {
        CString text = (m_pwndCalendar ? m_pwndCalendar->GetMonthName(m) : CString()) + " 0000";
        widest = std::max(widest, (int)dc.GetTextExtent(text).cx);
    }
    if (old) dc.SelectObject(old);
    const int halfWidth = (widest + 20) / 2;
    const int halfHeight = (m_model.Rows() * rowHeight + 3) / 2;
    // The cursor position in screen coordinates at the time of the last message retrieved.
    const CPoint cursor(::GetMessagePos());
    SetWindowPos(nullptr, cursor.x - halfWidth, cursor.y - halfHeight, 2 * halfWidth,
                 2 * halfHeight, SWP_NOZORDER | SWP_NOACTIVATE);
    RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
}

BOOL CFPSMiniCalendarListCtrl::OnEraseBkgnd(CDC*) { return TRUE; }

void CFPSMiniCalendarListCtrl::OnPaint() {
    CPaintDC paint(this);
    CMemDCGrid dc(&paint);
    CFont* old = DaysFont() ? dc.SelectObject(DaysFont()) : nullptr;
    CRect client;
    GetClientRect(&client);
    dc.FillSolidRect(client, m_cBackColor);
    dc.SetBkMode(TRANSPARENT);
    const int rowHeight = RowHeight(dc);
    const int textWidth = dc.GetTextExtent(kAlphabet).cx;
    CPoint cursor;
    ::GetCursorPos(&cursor);
    ScreenToClient(&cursor);
    // The highlighted row comes from the cursor's position at the moment of painting, so a repaint
    // is enough to move the highlight.
    const int hot = m_model.HotRow(cursor.y, rowHeight, client.Height());
    for (int row = 0; row < m_model.Rows(); ++row) {
        int month = 0, year = 0;
        m_model.RowMonth(row, month, year);
        const int top = row * rowHeight;
        CString text;
        text.Format("%s %d", m_pwndCalendar ? m_pwndCalendar->GetMonthName(month) : CString(), year);
        if (row == hot) {
            // The highlighted row swaps text and background colours.
            dc.FillSolidRect(0, top, client.Width(), rowHeight, m_cTextColor);
            dc.SetTextColor(m_cBackColor);
        } else {
            dc.SetTextColor(m_cTextColor);
        }
        CRect rect(10, top, 10 + textWidth, top + rowHeight);
        dc.DrawText(text, &rect, DT_LEFT | DT_SINGLELINE);
    }
    if (old) dc.SelectObject(old);
}

// Works in screen coordinates, since a message's pt is a screen position; hence the converted
// client rectangle. The list is redrawn at once so that the highlight keeps up with the mouse.
void CFPSMiniCalendarListCtrl::TrackMouse(const MSG* pMsg) {
    CRect rect;
    GetClientRect(&rect);
    ClientToScreen(&rect);
    m_model.Track(pMsg->pt.y, rect.top, rect.bottom);
    RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
}
