// The reduced progress window: see progress.h.
#include "programs/useradmin/progress.h"

#include <QApplication>

#include <cmath>

namespace useradmin {

namespace {

// Shows a small topmost window with a text, a bar and a percentage in its title while the caller's
// work runs. The constructor builds and places the window and disables the owner's top-level
// window; DestroyWindow saves the position and enables that window again. The caller sets a range,
// then moves the position, and each update processes pending events so the window repaints. Range
// and position are also kept in members, so counting goes on even if the window could not be
// created.
constexpr int kWidth = 390, kHeight = 120;
constexpr UINT kTextId = 11, kBarId = 12;

// Handles events in the middle of the caller's work, so input handlers can run before it returns.
// Disabling the owner's window keeps the user from starting something else there meanwhile.
void Pump() { QApplication::processEvents(); }

}  // namespace

BEGIN_MESSAGE_MAP(CAdminProgressWnd, CWnd)
    ON_WM_CLOSE()
END_MESSAGE_MAP()

CAdminProgressWnd::CAdminProgressWnd(CWnd* owner, LPCTSTR title) : m_title(title) {
    LPCTSTR cls = AfxRegisterWndClass(CS_HREDRAW | CS_VREDRAW, ::LoadCursor(nullptr, IDC_APPSTARTING),
                                      (HBRUSH)(COLOR_BTNFACE + 1));
    CWnd* parent = owner ? owner : AfxGetMainWnd();
    // On failure the object stays without a window. The update methods test the handle and skip
    // the drawing.
    if (!CreateEx(WS_EX_DLGMODALFRAME | WS_EX_TOPMOST, cls, m_title, WS_POPUP | WS_CAPTION, 0, 0, kWidth, kHeight,
                  parent ? parent->GetSafeHwnd() : nullptr, nullptr))
        return;
    CRect client;
    GetClientRect(&client);
    m_text.Create("", WS_CHILD | WS_VISIBLE | SS_LEFT, CRect(10, 8, client.right - 10, 8 + 4 * 16), this, kTextId);
    m_bar.Create(WS_CHILD | WS_VISIBLE | PBS_SMOOTH, CRect(10, client.bottom - 28, client.right - 10, client.bottom - 10),
                 this, kBarId);
    if (CFont* font = parent ? parent->GetFont() : nullptr) m_text.SetFont(font);
    m_bar.SetRange32(0, 100);
    m_bar.SetStep(1);

    // Where it was last closed, unless that is off the screen.
    CWinApp* app = AfxGetApp();
    // A marker for "nothing saved"; 0 would not do, being a valid position.
    const int none = -100000;
    const int x = app ? int(app->GetProfileInt("Settings", "X", none)) : none;
    const int y = app ? int(app->GetProfileInt("Settings", "Y", none)) : none;
    const int screenWidth = ::GetSystemMetrics(SM_CXSCREEN), screenHeight = ::GetSystemMetrics(SM_CYSCREEN);
    // The whole window must fit. On a 1920 by 1080 screen x may be at most 1530 and y at most 960;
    // a saved x of 1600 centres the window at 765, 480 instead.
    const bool onScreen = x != none && y != none && x >= 0 && y >= 0 && x + kWidth <= screenWidth &&
                          y + kHeight <= screenHeight;
    if (onScreen) SetWindowPos(&CWnd::wndTopMost, x, y, 0, 0, SWP_NOSIZE);
    else SetWindowPos(&CWnd::wndTopMost, (screenWidth - kWidth) / 2, (screenHeight - kHeight) / 2, 0, 0, SWP_NOSIZE);
    ShowWindow(SW_SHOW);
    // Modal to its owners while it runs.
    if (parent) {
        CWnd* top = parent;
        while (top->GetParent()) top = top->GetParent();
        // Only a window that was enabled is disabled and remembered, so one already disabled by
        // other code is not enabled by mistake at the end.
        if (top->IsWindowEnabled()) {
            top->EnableWindow(FALSE);
            m_disabled = top;
        }
    }
    Pump();
}

// Needed here because the base destructor can no longer reach this class's override, which saves
// the position and enables the owner.
CAdminProgressWnd::~CAdminProgressWnd() { DestroyWindow(); }

BOOL CAdminProgressWnd::DestroyWindow() {
    // Makes a second call harmless, such as the destructor's after an explicit DestroyWindow.
    if (!::IsWindow(m_hWnd)) return FALSE;
    CRect place;
    GetWindowRect(&place);
    if (CWinApp* app = AfxGetApp()) {
        app->WriteProfileInt("Settings", "X", place.left);
        app->WriteProfileInt("Settings", "Y", place.top);
    }
    // The owner is enabled before this window goes, so that Windows can activate it again; a
    // disabled owner would be passed over for another window.
    if (m_disabled && ::IsWindow(m_disabled->GetSafeHwnd())) m_disabled->EnableWindow(TRUE);
    m_disabled = nullptr;
    return CWnd::DestroyWindow();
}

BOOL CAdminProgressWnd::PreTranslateMessage(MSG* pMsg) {
    // Escape only hides the window until the next step.
    if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_ESCAPE) {
        ShowWindow(SW_HIDE);
        return TRUE;
    }
    return CWnd::PreTranslateMessage(pMsg);
}

// The work cannot be cancelled: closing it only hides it.
void CAdminProgressWnd::OnClose() { ShowWindow(SW_HIDE); }

// Leaves a hidden window hidden; only SetPos brings it back.
void CAdminProgressWnd::SetText(const CString& text) {
    if (!::IsWindow(m_hWnd)) return;
    m_text.SetWindowText(text);
    Pump();
}

void CAdminProgressWnd::SetRange(int lower, int upper) {
    m_lower = lower;
    m_upper = upper;
    if (::IsWindow(m_hWnd)) m_bar.SetRange32(lower, upper);
    SetPos(lower);
}

void CAdminProgressWnd::SetPos(int pos) {
    m_pos = pos;
    if (!::IsWindow(m_hWnd)) return;
    // Brings back a window hidden by Escape or closing, without taking the activation.
    if (!IsWindowVisible()) ShowWindow(SW_SHOWNA);
    m_bar.SetPos(pos);
    ShowPercent();
    Pump();
}

void CAdminProgressWnd::StepIt() { SetPos(m_pos + 1); }

void CAdminProgressWnd::ShowPercent() {
    const int span = m_upper - m_lower;
    // An empty or reversed range counts as 0, which avoids dividing by zero. With range 0 to 3,
    // position 1 gives 33 and position 2 gives 67.
    const int percent = span > 0 ? int(std::lround(double(m_pos - m_lower) * 100.0 / span)) : 0;
    // Skips rewriting the title when the rounded figure is unchanged, as happens on many steps of
    // a long range.
    if (percent == m_percent) return;
    m_percent = percent;
    CString title;
    title.Format("%s [%d%%]", m_title.GetString(), percent);
    SetWindowText(title);
}

}  // namespace useradmin
