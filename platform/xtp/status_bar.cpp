// The status bar: panes, their texts and the indicators' update.
#include "platform/xtp/status_bar.h"

#include "platform/mfc/ui/gdi.h"
#include "platform/mfc/ui/win_api.h"
#include "platform/mfc/ui/window_core.h"
#include "platform/xtp/command_bars.h"
#include "platform/xtp/looks.h"

#include <algorithm>

namespace {

// Full redraw on any size change suits the bar, since GetItemRect measures the fixed panes from
// the right edge and they all move when the width changes.
class StatusBarClass : public mfc::ui::WindowClass {
public:
    StatusBarClass() {
        name = "XTPStatusBar";
        style = CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
    }
};

// A pane's state from the update handlers: enabled shows the text.
class PaneCmdUI : public CCmdUI {
public:
    // Starts as TRUE, so a pane whose handler never calls Enable keeps showing its text, unless it
    // is a lock-key indicator.
    BOOL enabled = TRUE;
    CString text;
    // Tells a handler that set an empty text, which clears the pane, from one that set none, which
    // leaves the pane's text alone.
    bool textSet = false;
    // The flag marks that a handler has decided the state. OnUpdateCmdUI then leaves the lock keys
    // unread for that pane.
    void Enable(BOOL bOn) override {
        enabled = bOn;
        m_bEnableChanged = TRUE;
    }
    // A pane has no check mark, so check and radio calls from a shared handler are accepted and
    // dropped.
    void SetCheck(int) override {}
    void SetRadio(BOOL) override {}
    void SetText(LPCTSTR lpszText) override {
        text = lpszText ? lpszText : "";
        textSet = true;
    }
};

// The string resource wins. The built-in words cover only the three lock keys; another id without
// a resource yields an empty text, which paneWidth measures as four spaces.
CString indicatorText(UINT id) {
    CString s;
    if (s.LoadString(id)) return s;
    switch (id) {
        case ID_INDICATOR_CAPS: return "CAP";
        case ID_INDICATOR_NUM: return "NUM";
        case ID_INDICATOR_SCRL: return "SCRL";
        default: return s;
    }
}

}  // namespace

IMPLEMENT_DYNAMIC(CXTPStatusBar, CControlBar)

BEGIN_MESSAGE_MAP(CXTPStatusBar, CControlBar)
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_SIZE()
    ON_MESSAGE(WM_SIZEPARENT, OnSizeParent)
END_MESSAGE_MAP()

LRESULT CXTPStatusBar::OnSizeParent(WPARAM, LPARAM lParam) { return xtp::placeBar(this, lParam); }

CXTPStatusBar::CXTPStatusBar() = default;
CXTPStatusBar::~CXTPStatusBar() = default;

BOOL CXTPStatusBar::Create(CWnd* pParentWnd, DWORD dwStyle, UINT nID) { return CreateEx(pParentWnd, 0, dwStyle, nID); }

BOOL CXTPStatusBar::CreateEx(CWnd* pParentWnd, DWORD, DWORD dwStyle, UINT nID) {
    // The static initialiser runs once per process, so the window class is registered by the first
    // bar and reused by later ones.
    static const bool registered = [] {
        mfc::ui::registerWindowClass(std::make_unique<StatusBarClass>());
        return true;
    }();
    (void)registered;
    // The CBRS_ bits are the bar's; the window keeps the window styles.
    m_dwStyle = (dwStyle & CBRS_ALIGN_ANY) ? (dwStyle & 0xFFFF) : CBRS_BOTTOM;
    // For example, WS_CHILD | WS_VISIBLE | CBRS_BOTTOM is 0x50008200: the window gets 0x50000000
    // and m_dwStyle gets 0x8200. Without an alignment bit the bar goes to the bottom.
    const DWORD windowStyle = (dwStyle & 0xFFFF0000u) | WS_CHILD;
    if (!CWnd::Create(_T("XTPStatusBar"), nullptr, windowStyle, CRect(0, 0, 0, 0), pParentWnd, nID)) return FALSE;
    // The window was created with an empty rectangle, so the frame has to lay out its bars again
    // to give it a place.
    if (CFrameWnd* frame = dynamic_cast<CFrameWnd*>(pParentWnd)) frame->RecalcLayout();
    return TRUE;
}

// Replaces all panes, so texts, styles and widths set earlier are lost. A null array gives
// nIDCount separators; a count of zero or less changes nothing.
BOOL CXTPStatusBar::SetIndicators(const UINT* lpIDArray, int nIDCount) {
    if (nIDCount <= 0) return FALSE;
    m_panes.assign(static_cast<size_t>(nIDCount), Pane{});
    for (int i = 0; i < nIDCount; ++i) {
        Pane& p = m_panes[static_cast<size_t>(i)];
        p.id = lpIDArray ? lpIDArray[i] : ID_SEPARATOR;
        if (p.id == ID_SEPARATOR) {
            p.style = i == 0 ? SBPS_NOBORDERS | SBPS_STRETCH : SBPS_NORMAL;
        } else {
            p.text = indicatorText(p.id);
        }
    }
    // A leading separator serves as the message pane and starts with the idle text.
    if (!m_panes.empty() && m_panes[0].id == ID_SEPARATOR) {
        CString idle;
        if (!idle.LoadString(AFX_IDS_IDLEMESSAGE)) idle = "Ready";
        m_panes[0].text = idle;
    }
    if (GetSafeHwnd()) Invalidate();
    return TRUE;
}

UINT CXTPStatusBar::GetItemID(int nIndex) const {
    return nIndex >= 0 && nIndex < GetCount() ? m_panes[static_cast<size_t>(nIndex)].id : 0;
}

// With duplicate ids the leftmost pane is returned; -1 means there is none.
int CXTPStatusBar::CommandToIndex(UINT nIDFind) const {
    for (int i = 0; i < GetCount(); ++i) {
        if (m_panes[static_cast<size_t>(i)].id == nIDFind) return i;
    }
    return -1;
}

BOOL CXTPStatusBar::SetPaneText(int nIndex, LPCTSTR lpszNewText, BOOL bUpdate) {
    if (nIndex < 0 || nIndex >= GetCount()) return FALSE;
    Pane& p = m_panes[static_cast<size_t>(nIndex)];
    const CString t(lpszNewText ? lpszNewText : "");
    // An unchanged text counts as success but causes no repaint, even with bUpdate set.
    if (p.text == t) return TRUE;
    p.text = t;
    if (GetSafeHwnd()) {
        Invalidate();
        if (bUpdate) UpdateWindow();
    }
    return TRUE;
}

CString CXTPStatusBar::GetPaneText(int nIndex) const {
    return nIndex >= 0 && nIndex < GetCount() ? m_panes[static_cast<size_t>(nIndex)].text : CString();
}

// A negative cxWidth makes paneWidth measure the text; zero or more is taken as the exact width.
void CXTPStatusBar::SetPaneInfo(int nIndex, UINT nID, UINT nStyle, int cxWidth) {
    if (nIndex < 0 || nIndex >= GetCount()) return;
    Pane& p = m_panes[static_cast<size_t>(nIndex)];
    p.id = nID;
    p.style = nStyle;
    p.width = cxWidth;
    if (GetSafeHwnd()) Invalidate();
}

// A bad index leaves the three outputs untouched. The width returned is the one in effect, so
// handing a measured width back to SetPaneInfo makes it fixed.
void CXTPStatusBar::GetPaneInfo(int nIndex, UINT& nID, UINT& nStyle, int& cxWidth) const {
    if (nIndex < 0 || nIndex >= GetCount()) return;
    const Pane& p = m_panes[static_cast<size_t>(nIndex)];
    nID = p.id;
    nStyle = p.style;
    cxWidth = paneWidth(p);
}

UINT CXTPStatusBar::GetPaneStyle(int nIndex) const {
    return nIndex >= 0 && nIndex < GetCount() ? m_panes[static_cast<size_t>(nIndex)].style : 0;
}

void CXTPStatusBar::SetPaneStyle(int nIndex, UINT nStyle) {
    if (nIndex < 0 || nIndex >= GetCount()) return;
    m_panes[static_cast<size_t>(nIndex)].style = nStyle;
    if (GetSafeHwnd()) Invalidate();
}

int CXTPStatusBar::paneWidth(const Pane& p) const {
    if (p.width >= 0) return p.width;
    // Without a window there is no device context to measure with, so a nominal width is used.
    if (!GetSafeHwnd()) return 40;
    CClientDC dc(const_cast<CXTPStatusBar*>(this));
    // Indicators keep the width of their own text whether shown or not.
    const CString sample = p.id != ID_SEPARATOR ? indicatorText(p.id) : p.text;
    // Adds 12 pixels of margin, with a minimum of 24: a 30-pixel text gives 42, an 8-pixel one
    // gives 24.
    return std::max(dc.GetTextExtent(sample.IsEmpty() ? CString("    ") : sample).cx + 12, 24);
}

void CXTPStatusBar::GetItemRect(int nIndex, LPRECT lpRect) const {
    *lpRect = RECT{0, 0, 0, 0};
    if (!GetSafeHwnd() || nIndex < 0 || nIndex >= GetCount()) return;
    CRect client;
    GetClientRect(&client);
    // Fixed panes from the right; the stretching pane takes what is left.
    std::vector<CRect> rects(m_panes.size());
    // Example: client width 600, pane 0 stretching, panes 1 and 2 of widths 42 and 40. Pane 2
    // spans 546 to 586, pane 1 spans 502 to 544, and pane 0 gets 2 to 500.
    int right = client.right - 14;  // room for the size grip
    // Stays -1 when no pane stretches; the second loop is then skipped and all panes sit against
    // the right.
    int stretch = -1;
    for (int i = GetCount() - 1; i >= 0; --i) {
        const Pane& p = m_panes[static_cast<size_t>(i)];
        // The scan stops at the rightmost stretching pane. Panes to its left are laid from the
        // left edge at their paneWidth, even if they also have the stretch style.
        if (p.style & SBPS_STRETCH) {
            stretch = i;
            break;
        }
        const int w = paneWidth(p);
        rects[static_cast<size_t>(i)] = CRect(right - w, client.top + 2, right, client.bottom - 1);
        right -= w + 2;
    }
    int left = client.left + 2;
    for (int i = 0; i <= stretch; ++i) {
        const Pane& p = m_panes[static_cast<size_t>(i)];
        // Clamped to zero so that a narrow window can't give the stretching pane a negative width.
        const int w = i == stretch ? std::max<int>(right - left, 0) : paneWidth(p);
        rects[static_cast<size_t>(i)] = CRect(left, client.top + 2, left + w, client.bottom - 1);
        left += w + 2;
    }
    *lpRect = rects[static_cast<size_t>(nIndex)];
}

CSize CXTPStatusBar::CalcFixedLayout(BOOL, BOOL) {
    int h = 22;
    if (GetSafeHwnd()) {
        CClientDC dc(this);
        TEXTMETRIC tm{};
        dc.GetTextMetrics(&tm);
        // A text height of 16 gives a bar of 25; a height of 12 gives the minimum, 22.
        h = std::max<int>(tm.tmHeight + 9, 22);
    }
    return CSize(32767, h);
}

void CXTPStatusBar::OnUpdateCmdUI(CFrameWnd* pTarget, BOOL) {
    bool changed = false;
    for (int i = 0; i < GetCount(); ++i) {
        Pane& p = m_panes[static_cast<size_t>(i)];
        // Separators have no command to ask about, so the message pane keeps its text here.
        if (p.id == ID_SEPARATOR) continue;
        PaneCmdUI ui;
        ui.m_nID = p.id;
        // FALSE keeps a pane without a handler enabled. With no target, the lock keys below are
        // still read.
        if (pTarget) ui.DoUpdate(pTarget, FALSE);
        BOOL on = ui.enabled;
        if (!ui.m_bEnableChanged) {
            // The low bit of GetKeyState is the toggle state, not whether the key is held down.
            if (p.id == ID_INDICATOR_CAPS) on = (GetKeyState(VK_CAPITAL) & 1) != 0;
            if (p.id == ID_INDICATOR_NUM) on = (GetKeyState(VK_NUMLOCK) & 1) != 0;
            if (p.id == ID_INDICATOR_SCRL) on = (GetKeyState(VK_SCROLL) & 1) != 0;
        }
        const UINT style = on ? (p.style & ~SBPS_DISABLED) : (p.style | SBPS_DISABLED);
        // Updates come often, so the bar is repainted only when a style or text really differs.
        if (style != p.style) {
            p.style = style;
            changed = true;
        }
        if (ui.textSet && ui.text != p.text) {
            p.text = ui.text;
            changed = true;
        }
    }
    if (changed && GetSafeHwnd()) Invalidate();
}

LRESULT CXTPStatusBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // The frame's message text goes to the first pane.
    if (message == WM_SETTEXT && !m_panes.empty()) SetPaneText(0, reinterpret_cast<LPCTSTR>(lParam), FALSE);
    return CControlBar::WindowProc(message, wParam, lParam);
}

// OnPaint covers the whole client area with its gradient, so erasing first would only add flicker.
BOOL CXTPStatusBar::OnEraseBkgnd(CDC*) { return TRUE; }

void CXTPStatusBar::OnSize(UINT nType, int cx, int cy) {
    CControlBar::OnSize(nType, cx, cy);
    Invalidate();
}

void CXTPStatusBar::OnPaint() {
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    const xtp::LookColors& look = xtp::currentLookColors();
    auto rgb = [](const QColor& c) { return RGB(c.red(), c.green(), c.blue()); };
    dc.GradientFillRect(&client, rgb(look.barTop), rgb(look.barBottom), TRUE);
    // The line faces the view: above the bar at the bottom, below it at the top.
    const bool atTop = (m_dwStyle & CBRS_ALIGN_ANY) == CBRS_ALIGN_TOP;
    dc.FillSolidRect(client.left, atTop ? client.bottom - 1 : client.top, client.Width(), 1, rgb(look.barLine));
    CFont* font = GetFont();
    CFont* old = font ? dc.SelectObject(font) : nullptr;
    dc.SetBkMode(TRANSPARENT);
    for (int i = 0; i < GetCount(); ++i) {
        const Pane& p = m_panes[static_cast<size_t>(i)];
        CRect r;
        GetItemRect(i, &r);
        if (!(p.style & SBPS_NOBORDERS)) dc.Draw3dRect(&r, rgb(look.paneShadow), rgb(look.paneLight));
        // A disabled pane keeps its frame and its place; only the text is left out.
        if (p.style & SBPS_DISABLED) continue;
        CRect text = r;
        text.DeflateRect(5, 0);
        dc.SetTextColor(rgb(look.barText));
        dc.DrawText(p.text, &text, DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX |
                                        (p.id == ID_SEPARATOR ? DT_LEFT : DT_CENTER));
    }
    // A size grip in the corner, where the bar stands at the bottom.
    for (int k = 0; k < 3 && !atTop; ++k) {
        const int x = client.right - 4 - k * 4, y = client.bottom - 4;
        for (int j = 0; j <= k; ++j) dc.FillSolidRect(x, y - j * 4, 2, 2, rgb(look.grip));
    }
    // The earlier font goes back before the paint context is destroyed, so the bar's font isn't
    // left selected in it.
    if (old) dc.SelectObject(old);
}
