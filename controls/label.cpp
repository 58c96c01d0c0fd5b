// The label control: painting in its own colours and font, blinking, and link clicks.
#include "controls/label.h"

#include "controls/label_gradient.h"
#include "platform/win/process.h"

#include <cstring>

namespace {
constexpr UINT_PTR kBlinkTimer = 1;
}

// Turns a static control's style into DrawText flags. SS_RIGHT with a tab in the text, for
// example, gives DT_RIGHT, DT_WORDBREAK and DT_EXPANDTABS.
UINT LabelTextFormat(DWORD style, const CString& text) {
    UINT format;
    // The type in the low bits is a number and not a set of flags, so it is masked out and
    // compared whole.
    switch (style & SS_TYPEMASK) {
        case SS_CENTER: format = DT_CENTER | DT_WORDBREAK; break;
        case SS_RIGHT: format = DT_RIGHT | DT_WORDBREAK; break;
        case SS_LEFTNOWORDWRAP: format = DT_LEFT; break;
        default: format = DT_LEFT | DT_WORDBREAK; break;
    }
    if (text.Find('\t') >= 0) format |= DT_EXPANDTABS;
    // SS_CENTERIMAGE lies outside the type mask and replaces the format built so far, alignment
    // and tab expansion included. DT_VCENTER works only together with DT_SINGLELINE, hence the
    // test for a line break.
    if (style & SS_CENTERIMAGE) {
        // A single line sits in the middle both ways; several lines only centre across.
        format = text.Find("\r\n") < 0 ? DT_CENTER | DT_VCENTER | DT_SINGLELINE : DT_CENTER;
    }
    return format;
}

BEGIN_MESSAGE_MAP(CLabel, CStatic)
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_TIMER()
    ON_WM_SETCURSOR()
    ON_WM_LBUTTONDOWN()
    ON_WM_SYSCOLORCHANGE()
    ON_WM_DESTROY()
END_MESSAGE_MAP()

CLabel::CLabel() : m_crText(::GetSysColor(COLOR_WINDOWTEXT)) {
    // The label owns this brush, the fill used until SetBackground supplies a solid one.
    m_hwndBrush = ::CreateSolidBrush(::GetSysColor(COLOR_BTNFACE));
}

CLabel::~CLabel() {
    if (m_hwndBrush) ::DeleteObject((HGDIOBJ)m_hwndBrush);
    if (m_hBackBrush) ::DeleteObject((HGDIOBJ)m_hBackBrush);
}

// Runs when the object is attached to a window. It takes the window's font into m_lf, the base for
// later font changes, so font settings made before that point are replaced.
void CLabel::PreSubclassWindow() {
    CStatic::PreSubclassWindow();
    CFont* font = GetFont();
    // GetFont gives null for a window that was never sent a font; such a window draws in the
    // system font.
    if (!font) font = CFont::FromHandle((HFONT)::GetStockObject(SYSTEM_FONT));
    if (font) font->GetLogFont(&m_lf);
    m_font.DeleteObject();
    m_font.CreateFontIndirect(&m_lf);
}

// m_lf is the master description and m_font is made from it, so a setter changes m_lf and then
// calls this. The old font must go first, because a CFont that still holds a handle cannot take
// another.
void CLabel::ReconstructFont() {
    m_font.DeleteObject();
    m_font.CreateFontIndirect(&m_lf);
}

void CLabel::Redraw() {
    // Without a window there is nothing to paint, which lets setters run before the window exists.
    if (!m_hWnd) return;
    RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    if (CWnd* parent = GetParent()) {
        CRect rect;
        GetWindowRect(&rect);
        // InvalidateRect on the parent expects the parent's client coordinates, while
        // GetWindowRect gives screen coordinates.
        parent->ScreenToClient(&rect);
        parent->InvalidateRect(&rect, TRUE);
        parent->UpdateWindow();
    }
}

// ---- Setters ------------------------------------------------------------------------------

CLabel& CLabel::SetBackground(COLORREF crBkgnd, COLORREF crBkgndHigh, BOOL bGradient) {
    m_crLoColor = crBkgnd;
    m_crHiColor = crBkgndHigh;
    m_bGradient = bGradient;
    if (m_hBackBrush) ::DeleteObject((HGDIOBJ)m_hBackBrush);
    // A gradient needs no brush. The null also makes OnPaint fall back to the button face brush
    // should the gradient flag be off.
    m_hBackBrush = bGradient ? nullptr : ::CreateSolidBrush(crBkgnd);
    Redraw();
    return *this;
}

CLabel& CLabel::SetTextColor(COLORREF crText) {
    m_crText = crText;
    Redraw();
    return *this;
}

CLabel& CLabel::SetText(const CString& strText) {
    // The text is kept by the window and not in a member; OnPaint reads it back from there.
    if (m_hWnd) SetWindowText(strText);
    Redraw();
    return *this;
}

CLabel& CLabel::SetBold(BOOL bBold) {
    m_lf.lfWeight = bBold ? FW_BOLD : FW_NORMAL;
    ReconstructFont();
    Redraw();
    return *this;
}

CLabel& CLabel::SetFaceName(const CString& strFont, BYTE byCharSet) {
    std::strncpy(m_lf.lfFaceName, strFont, 31);
    // strncpy adds no terminator when the name fills all 31 characters, so the last of the 32
    // places is set by hand.
    m_lf.lfFaceName[31] = 0;
    m_lf.lfCharSet = byCharSet;
    ReconstructFont();
    Redraw();
    return *this;
}

CLabel& CLabel::SetUnderline(BOOL bSet) {
    m_lf.lfUnderline = (BYTE)bSet;
    ReconstructFont();
    Redraw();
    return *this;
}

CLabel& CLabel::SetItalic(BOOL bSet) {
    m_lf.lfItalic = (BYTE)bSet;
    ReconstructFont();
    Redraw();
    return *this;
}

CLabel& CLabel::SetPointSize(int nSize) {
    CFont sized;
    // CreatePointFont takes tenths of a point, so size 12 is passed as 120, and it works out the
    // height in device units. Only height and width are copied back, which keeps weight, italics
    // and the rest of m_lf.
    sized.CreatePointFont(nSize * 10, m_lf.lfFaceName);
    LOGFONT lf{};
    sized.GetLogFont(&lf);
    m_lf.lfHeight = lf.lfHeight;
    m_lf.lfWidth = lf.lfWidth;
    ReconstructFont();
    Redraw();
    return *this;
}

CLabel& CLabel::SetSunken(BOOL bSet) {
    // The first argument is the style to remove and the second the style to add; SWP_DRAWFRAME
    // makes the window recalculate its frame.
    if (m_hWnd) ModifyStyleEx(bSet ? 0 : WS_EX_STATICEDGE, bSet ? WS_EX_STATICEDGE : 0, SWP_DRAWFRAME);
    Redraw();
    return *this;
}

CLabel& CLabel::SetBorder(BOOL bSet) {
    if (m_hWnd) ModifyStyle(bSet ? 0 : WS_BORDER, bSet ? WS_BORDER : 0, SWP_DRAWFRAME);
    Redraw();
    return *this;
}

CLabel& CLabel::SetTransparent(BOOL bSet) {
    m_bTransparent = bSet;
    if (m_hWnd) ModifyStyleEx(0, WS_EX_TRANSPARENT);
    Redraw();
    return *this;
}

// Stops a running blink; `type` starts one (its first phase hides the text).
void CLabel::StartBlink(int type) {
    if (m_bTimer && m_hWnd) KillTimer(kBlinkTimer);
    m_bTimer = FALSE;
    if (type == None) return;
    m_bState = FALSE;
    // The phase flips every 500 ms, so a full cycle takes one second.
    m_bTimer = m_hWnd && SetTimer(kBlinkTimer, 500, nullptr) != 0;
    m_Type = type;
}

CLabel& CLabel::FlashText(BOOL bActivate) {
    StartBlink(bActivate ? Text : None);
    // StartBlink returns early for None and leaves m_Type alone. Without this reset, a blink
    // stopped in its hidden phase would keep OnPaint drawing hidden text.
    if (!bActivate) m_Type = None;
    Redraw();
    return *this;
}

CLabel& CLabel::FlashBackground(BOOL bActivate) {
    StartBlink(bActivate ? Background : None);
    Redraw();
    return *this;
}

void CLabel::SetLinkMode(int mode, BOOL bOn, BOOL bNotifyParent) {
    m_Link = bOn ? mode : LinkNone;
    m_bNotifyParent = bNotifyParent;
    // A static control without SS_NOTIFY lets mouse hits pass through to its parent, so
    // OnLButtonDown and OnSetCursor would not be reached.
    if (m_hWnd) ModifyStyle(bOn ? 0 : SS_NOTIFY, bOn ? SS_NOTIFY : 0);
    Redraw();
}

CLabel& CLabel::SetLink(BOOL bLink, BOOL bNotifyParent) {
    SetLinkMode(HyperLink, bLink, bNotifyParent);
    return *this;
}

CLabel& CLabel::SetMailLink(BOOL bEnable, BOOL bNotifyParent) {
    SetLinkMode(MailLink, bEnable, bNotifyParent);
    return *this;
}

CLabel& CLabel::SetLinkCursor(HCURSOR hCursor) {
    m_hCursor = hCursor;
    return *this;
}

CLabel& CLabel::SetLinkUrl(const CString& strUrl) {
    m_sLink = strUrl;
    return *this;
}

CLabel& CLabel::SetShadow(BOOL bSet, BOOL bDownRight) {
    m_bShadow = bSet;
    m_bShadowDownRight = bDownRight;
    Redraw();
    return *this;
}

CLabel& CLabel::SetRotation(int nAngle, BOOL bRotation) {
    // Font angles are in tenths of a degree: 45 is stored as 450. Both fields get the same value,
    // as GDI expects in its default graphics mode.
    m_lf.lfEscapement = m_lf.lfOrientation = nAngle * 10;
    m_bRotation = bRotation;
    ReconstructFont();
    Redraw();
    return *this;
}

CLabel& CLabel::SetShadowColor(COLORREF crShadow) {
    m_crShadow = crShadow;
    Redraw();
    return *this;
}

CLabel& CLabel::SetLogFont(const LOGFONT& lf) {
    m_lf = lf;
    ReconstructFont();
    Redraw();
    return *this;
}

// ---- Painting -----------------------------------------------------------------------------

void CLabel::DrawGradientFill(CDC* pDC, const CRect& rect) {
    // The colour changes from left to right: each band is a strip over the full height of the
    // rectangle.
    for (const label::Band& band : label::GradientBands(rect.left, rect.right, m_crLoColor, m_crHiColor)) {
        CBrush brush(band.color);
        CRect r(band.left, rect.top, band.right, rect.bottom);
        pDC->FillRect(&r, &brush);
    }
}

// Reporting the background as erased stops Windows from clearing it first, which would flicker;
// OnPaint does the filling.
BOOL CLabel::OnEraseBkgnd(CDC*) { return TRUE; }

void CLabel::OnPaint() {
    CPaintDC dc(this);
    CRect rc;
    GetClientRect(&rc);
    CString text;
    GetWindowText(text);

    CDC memDC;
    CBitmap bitmap;
    CBitmap* oldBitmap = nullptr;
    CDC* pDC = &dc;
    // An opaque label is composed in a bitmap and copied to the screen in one step. A transparent
    // one draws straight to the window, since a fresh bitmap would not hold the pixels behind it.
    if (!m_bTransparent) {
        memDC.CreateCompatibleDC(&dc);
        // The bitmap is made to match the window's DC: a new memory DC holds a one-pixel
        // monochrome bitmap, and matching that would lose the colours.
        bitmap.CreateCompatibleBitmap(&dc, rc.Width(), rc.Height());
        oldBitmap = memDC.SelectObject(&bitmap);
        pDC = &memDC;
    }
    // The bitmap is selected before this point and the font after it, so RestoreDC releases m_font
    // but keeps the bitmap in place for the BitBlt.
    const int saved = pDC->SaveDC();
    pDC->SetBkMode(TRANSPARENT);
    pDC->SetTextColor(m_crText);
    pDC->SelectObject(&m_font);

    if (!m_bTransparent) {
        if (m_bGradient)
            DrawGradientFill(pDC, rc);
        else
            ::FillRect(pDC->GetSafeHdc(), &rc, m_hBackBrush ? m_hBackBrush : m_hwndBrush);
    }
    if (m_Type == Text && !m_bState) {
        // The off phase writes the text in the background's colour.
        COLORREF hidden = RGB(0, 0, 0);
        LOGBRUSH lb{};
        if (m_hBackBrush && ::GetObject((HGDIOBJ)m_hBackBrush, sizeof lb, &lb)) hidden = lb.lbColor;
        pDC->SetTextColor(hidden);
    }

    const UINT format = LabelTextFormat(GetStyle(), text);
    if (m_bRotation) {
        const UINT oldAlign = pDC->SetTextAlign(TA_BASELINE);
        // The origin moves to the middle of the label, so the rotated text starts there, on its
        // baseline. The DrawText format is not used on this path.
        const CPoint oldOrg = pDC->SetViewportOrg(rc.CenterPoint());
        pDC->TextOut(0, 0, text);
        pDC->SetViewportOrg(oldOrg);
        pDC->SetTextAlign(oldAlign);
    } else {
        CRect textRect = rc;
        pDC->DrawText(text, &textRect, format);
        if (m_bShadow) {
            textRect = rc;
            const int d = m_bShadowDownRight ? 1 : -1;
            textRect.OffsetRect(d, d);
            pDC->SetTextColor(m_crShadow);
            pDC->DrawText(text, &textRect, format);
        }
    }
    pDC->RestoreDC(saved);
    if (!m_bTransparent) {
        dc.BitBlt(0, 0, rc.Width(), rc.Height(), &memDC, 0, 0, SRCCOPY);
        // `bitmap` is declared after memDC and so is destroyed first; it has to be out of the DC
        // by then, or it could not be deleted.
        memDC.SelectObject(oldBitmap);
    }
}

// ---- Timer, colours and mouse ---------------------------------------------------------------

void CLabel::OnTimer(UINT_PTR nIDEvent) {
    if (nIDEvent == kBlinkTimer) {
        m_bState = !m_bState;
        Redraw();
        return;
    }
    CStatic::OnTimer(nIDEvent);
}

void CLabel::OnSysColorChange() {
    if (m_hwndBrush) ::DeleteObject((HGDIOBJ)m_hwndBrush);
    // A solid brush keeps the colour it was made with, so a new system colour needs a new brush.
    m_hwndBrush = ::CreateSolidBrush(::GetSysColor(COLOR_BTNFACE));
    Redraw();
}

BOOL CLabel::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message) {
    if (m_hCursor) {
        ::SetCursor(m_hCursor);
        // TRUE ends the cursor handling; otherwise the default processing would put its own cursor
        // back.
        return TRUE;
    }
    return CStatic::OnSetCursor(pWnd, nHitTest, message);
}

void CLabel::OnLButtonDown(UINT nFlags, CPoint point) {
    // Notifying the parent takes precedence over the link mode: the label then opens nothing
    // itself.
    if (m_bNotifyParent) {
        if (CWnd* parent = GetParent()) {
            NMHDR nm{};
            nm.hwndFrom = m_hWnd;
            nm.idFrom = GetDlgCtrlID();
            nm.code = NM_LINKCLICK;
            // SendMessage returns only after the parent has handled the notification, so the
            // header can live on the stack.
            parent->SendMessage(WM_NOTIFY, nm.idFrom, (LPARAM)&nm);
        }
    } else if (m_Link == HyperLink) {
        CString target = m_sLink;
        if (target.IsEmpty()) GetWindowText(target);
        ::ShellExecute(nullptr, "open", target, nullptr, nullptr, SW_SHOWNORMAL);
    } else if (m_Link == MailLink) {
        CString text;
        GetWindowText(text);
        ::ShellExecute(nullptr, nullptr, "mailto:" + text, nullptr, nullptr, SW_SHOWNORMAL);
    }
    CStatic::OnLButtonDown(nFlags, point);
}

void CLabel::OnDestroy() {
    // The timer belongs to the window, so it is stopped while the handle is still valid.
    if (m_bTimer) KillTimer(kBlinkTimer);
    m_bTimer = FALSE;
    CStatic::OnDestroy();
}
