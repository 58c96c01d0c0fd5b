// The progress window: creation, layout, the caption's percent, and hiding on Cancel.
#include "controls/x_progress_wnd.h"

#include "controls/progress_layout.h"
#include "controls/resources.h"

namespace {
// Keeps a small pop-up current while the caller's work holds the user-interface thread. Create
// makes the window and its controls and Layout places them; SetPos and StepIt then move the bar
// and the caption, and through Show paint the message at once instead of waiting for a message
// loop. The button and the close box both end in OnClose, which hides the window, so later updates
// still find it. DestroyWindow removes it and enables again what GoModal disabled.
constexpr UINT kCancelId = 10;
constexpr UINT kProgressId = 11;
constexpr UINT kAnimationId = 12;
constexpr int kMaxMessage = 4095;

// Covers a null pointer, an object whose window was never made and one whose window is gone; the
// null test must come first.
bool IsLive(const CWnd* wnd) { return wnd && ::IsWindow(wnd->GetSafeHwnd()); }
}  // namespace

BEGIN_MESSAGE_MAP(CXProgressWnd, CWnd)
    ON_WM_ERASEBKGND()
    ON_WM_PAINT()
    ON_WM_CLOSE()
    ON_BN_CLICKED(kCancelId, OnCancel)
END_MESSAGE_MAP()

CXProgressWnd::CXProgressWnd() { controls::RegisterResources(); }

CXProgressWnd::CXProgressWnd(CWnd* pOwner, LPCTSTR pszTitle) : CXProgressWnd() {
    // A constructor cannot return Create's result. After a failure the update calls find no live
    // window and do nothing, and GoModal tries Create again.
    Create(pszTitle, pOwner);
}

CXProgressWnd::~CXProgressWnd() {
    m_font.DeleteObject();
    DestroyWindow();
}

BOOL CXProgressWnd::Create(LPCTSTR pszTitle, CWnd* pOwner) {
    m_pOwner = IsLive(pOwner) ? pOwner : AfxGetMainWnd();
    if (!m_pOwner) return FALSE;
    m_strTitle = pszTitle ? pszTitle : "";

    NONCLIENTMETRICS ncm{};
    // Windows reads the structure's size from this field, so it must be set before the call.
    ncm.cbSize = sizeof ncm;
    m_font.DeleteObject();
    if (::SystemParametersInfo(SPI_GETNONCLIENTMETRICS, ncm.cbSize, &ncm, 0))
        m_font.CreateFontIndirect(&ncm.lfMessageFont);

    LPCTSTR cls = AfxRegisterWndClass(CS_OWNDC | CS_HREDRAW | CS_VREDRAW,
                                      ::LoadCursor(nullptr, IDC_APPSTARTING),
                                      (HBRUSH)(COLOR_BTNFACE + 1));
    // The size is provisional, since Layout replaces it. Passing the owner's handle keeps the
    // pop-up above its owner.
    if (!CreateEx(WS_EX_DLGMODALFRAME, cls, m_strTitle, WS_POPUP | WS_CAPTION | WS_SYSMENU, 0, 0, 390,
                  130, m_pOwner->GetSafeHwnd(), nullptr))
        return FALSE;
    SetWindowPos(&CWnd::wndTop, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);

    const CRect none(0, 0, 0, 0);
    // The controls start with empty rectangles because their places depend on text measurements
    // that Layout makes later.
    if (!m_wndProgress.Create(WS_CHILD | WS_VISIBLE | PBS_SMOOTH, none, this, kProgressId)) return FALSE;
    if (!m_wndAnimate.Create(WS_CHILD | WS_VISIBLE | ACS_CENTER | ACS_TRANSPARENT | ACS_AUTOPLAY, none,
                             this, kAnimationId))
        return FALSE;
    m_wndAnimate.Open(controls::kAnimationProgress);
    if (!m_CancelButton.Create(m_strCancelLabel, WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, none,
                               this, kCancelId))
        return FALSE;
    if (m_font.GetSafeHandle()) m_CancelButton.SetFont(&m_font);

    // Layout needs the font and the three controls, so it follows their creation. It also sets the
    // final size, so centring must come after it.
    Layout(m_nMessageLines);
    CenterWindow(m_pOwner);
    Show();
    return TRUE;
}

void CXProgressWnd::Layout(int nMessageLines) {
    CClientDC dc(this);
    CFont* old = m_font.GetSafeHandle() ? dc.SelectObject(&m_font) : nullptr;
    CString lines = "M";
    // Builds one M per line, so four lines measure "M\nM\nM\nM" and give the height of a full
    // message in the current font.
    for (int i = 1; i < nMessageLines; ++i) lines += "\nM";
    CRect measured(0, 0, 0, 0);
    dc.DrawText(lines, &measured, DT_CALCRECT | DT_LEFT | DT_NOPREFIX);
    const CSize cancel = dc.GetTextExtent("  " + m_strCancelLabel);
    // The old font goes back before the device context is released, so m_font is not left selected
    // in it.
    if (old) dc.SelectObject(old);

    const progress::Layout l =
        progress::LayOut(m_nAnimationSize, measured.Width(), measured.Height(), cancel.cx, cancel.cy,
                         ::GetSystemMetrics(SM_CXEDGE), ::GetSystemMetrics(SM_CYEDGE));
    auto toRect = [](const progress::Box& b) { return CRect(b.left, b.top, b.right, b.bottom); };
    m_rectText = toRect(l.text);

    CRect window(0, 0, l.clientWidth, l.clientHeight);
    // The layout gives a client area; this grows it by the caption and borders to the outer size
    // that SetWindowPos expects.
    CalcWindowRect(&window);
    SetWindowPos(nullptr, 0, 0, window.Width(), window.Height(), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    m_wndAnimate.MoveWindow(toRect(l.animation));
    m_wndProgress.MoveWindow(toRect(l.bar));
    m_CancelButton.MoveWindow(toRect(l.button));
}

BOOL CXProgressWnd::GoModal() {
    if (!IsLive(this) && !Create("Progress", m_pOwner)) return FALSE;
    // The topmost window of the owner chain that is still enabled; none when the owner is
    // disabled already (a modal dialog's), so that closing this enables nothing it did not
    // disable.
    CWnd* chain = m_pOwner;
    CWnd* last = nullptr;
    // With an enabled view inside an enabled frame, last ends as the frame, and disabling that
    // blocks input to the view too. The walk stops at the first disabled window.
    while (IsLive(chain) && chain->IsWindowEnabled()) {
        last = chain;
        chain = chain->GetParent();
    }
    if (last) last->EnableWindow(FALSE);
    EnableWindow(TRUE);
    // DestroyWindow enables this window again, so it is kept even when null, which means there is
    // nothing to undo.
    m_pDisabledWnd = last;
    m_bModal = TRUE;
    return TRUE;
}

void CXProgressWnd::SetRange(int nLower, int nUpper) {
    if (!IsLive(this)) return;
    m_wndProgress.SetRange32(nLower, nUpper);
    m_nLower = nLower;
    m_nUpper = nUpper;
    m_nStep = 1;
}

void CXProgressWnd::SetMessageText(const CString& text) {
    if (!IsLive(this)) return;
    m_strMessage = text.GetLength() > kMaxMessage ? text.Left(kMaxMessage) : text;
}

int CXProgressWnd::SetPos(int nPos) {
    if (!IsLive(this)) return m_nPosition;
    // Showing first brings back a window that Cancel has hidden, so hiding lasts only until the
    // next update.
    Show();
    m_nPosition = nPos;
    const int percent = progress::Percent(nPos, m_nLower, m_nUpper);
    // The caption is rewritten only when the whole percentage changes, which spares a redraw on
    // steps too small to show.
    if (percent != m_nPercent) {
        m_nPercent = percent;
        SetWindowText(progress::Caption(m_strTitle, percent));
    }
    return m_wndProgress.SetPos(nPos);
}

int CXProgressWnd::StepIt() {
    if (!IsLive(this)) return m_nPosition;
    return SetPos(m_nPosition + m_nStep);
}

void CXProgressWnd::Hide() {
    if (IsLive(this) && IsWindowVisible()) ShowWindow(SW_HIDE);
}

void CXProgressWnd::Show() {
    if (!IsLive(this)) return;
    ShowWindow(SW_SHOW);
    // The message is drawn by painting its rectangle now.
    RedrawWindow(&m_rectText, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    m_wndAnimate.ShowWindow(SW_SHOW);
    m_CancelButton.ShowWindow(SW_SHOW);
    // The first time, the frame, background and controls are painted at once as well, since the
    // busy thread may not handle paint messages for a while.
    if (m_bFirstShow) {
        m_bFirstShow = FALSE;
        RedrawWindow(nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    }
}

BOOL CXProgressWnd::DestroyWindow() {
    if (IsLive(&m_wndAnimate)) {
        m_wndAnimate.Stop();
        m_wndAnimate.Close();
    }
    // The owner is enabled before this window goes; otherwise Windows could find it disabled and
    // activate another program's window. Clearing the flag first makes a second call, such as the
    // destructor's, skip this step.
    if (m_bModal) {
        m_bModal = FALSE;
        if (IsLive(m_pDisabledWnd)) m_pDisabledWnd->EnableWindow(TRUE);
    }
    if (!IsLive(this)) return FALSE;
    return CWnd::DestroyWindow();
}

void CXProgressWnd::DrawMessage(CDC& dc) {
    CDC mem;
    CBitmap bitmap;
    mem.CreateCompatibleDC(&dc);
    // The message is composed in memory and copied in one step, so the text does not flicker
    // between background and letters on frequent updates.
    bitmap.CreateCompatibleBitmap(&dc, m_rectText.Width(), m_rectText.Height());
    CBitmap* oldBitmap = mem.SelectObject(&bitmap);
    CRect local(0, 0, m_rectText.Width(), m_rectText.Height());
    mem.FillSolidRect(local, ::GetSysColor(COLOR_BTNFACE));
    CFont* oldFont = m_font.GetSafeHandle() ? mem.SelectObject(&m_font) : nullptr;
    mem.SetBkMode(TRANSPARENT);
    mem.SetTextColor(::GetSysColor(COLOR_BTNTEXT));
    // Lines break only at "\n"; what does not fit is cut at the rectangle.
    mem.DrawText(m_strMessage, &local, DT_LEFT | DT_TOP | DT_NOPREFIX);
    if (oldFont) mem.SelectObject(oldFont);
    dc.BitBlt(m_rectText.left, m_rectText.top, m_rectText.Width(), m_rectText.Height(), &mem, 0, 0, SRCCOPY);
    // A bitmap cannot be deleted while selected into a device context, so the old one goes back
    // before the locals are destroyed.
    mem.SelectObject(oldBitmap);
}

BOOL CXProgressWnd::OnEraseBkgnd(CDC* pDC) {
    CRect client;
    GetClientRect(&client);
    pDC->FillSolidRect(client, ::GetSysColor(COLOR_BTNFACE));
    // TRUE tells Windows that the background is done, so it does not fill it again.
    return TRUE;
}

void CXProgressWnd::OnPaint() {
    CPaintDC dc(this);
    DrawMessage(dc);
}

void CXProgressWnd::OnCancel() {
    if (m_bModal) {
        // When modal, the close request is queued and handled after this click has finished;
        // otherwise the window hides at once.
        PostMessage(WM_CLOSE);
        return;
    }
    OnClose();
}

void CXProgressWnd::OnClose() {
    // The base class's close handling, which would destroy the window, is not called, so the
    // caller's next SetPos can show it again.
    Hide();
    if (IsLive(m_pOwner)) m_pOwner->SetForegroundWindow();
}
