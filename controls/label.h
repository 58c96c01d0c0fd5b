// CLabel: a static text control that paints itself in its own colours, bound to a static of
// a dialog or view template. Besides colours it offers font changes, a horizontal gradient,
// transparent painting, a shadow copy of the text, rotated text, blinking, and link
// behaviour (open a URL or "mailto:" the text, or notify the parent). Every setter returns
// the label, so calls chain.
#pragma once

#include "platform/mfc/ui/afxwin.h"

// The notification a label sends its parent on a click when told to notify.
#define NM_LINKCLICK 0x8200

// DrawText flags for a label's text from the static's style.
UINT LabelTextFormat(DWORD style, const CString& text);

class CLabel : public CStatic {
public:
    enum LinkStyle { LinkNone = 0, HyperLink = 1, MailLink = 2 };
    enum FlashType { None = 0, Text = 1, Background = 2 };

    CLabel();
    ~CLabel() override;

    virtual CLabel& SetBackground(COLORREF crBkgnd, COLORREF crBkgndHigh = 0, BOOL bGradient = FALSE);
    virtual CLabel& SetTextColor(COLORREF crText);
    virtual CLabel& SetText(const CString& strText);
    virtual CLabel& SetBold(BOOL bBold);
    virtual CLabel& SetFaceName(const CString& strFont, BYTE byCharSet = DEFAULT_CHARSET);
    virtual CLabel& SetUnderline(BOOL bSet);
    virtual CLabel& SetItalic(BOOL bSet);
    virtual CLabel& SetPointSize(int nSize);
    virtual CLabel& SetSunken(BOOL bSet);
    virtual CLabel& SetBorder(BOOL bSet);
    virtual CLabel& SetTransparent(BOOL bSet);
    virtual CLabel& FlashText(BOOL bActivate);
    virtual CLabel& FlashBackground(BOOL bActivate);
    virtual CLabel& SetLink(BOOL bLink, BOOL bNotifyParent);
    virtual CLabel& SetLinkCursor(HCURSOR hCursor);
    virtual CLabel& SetShadow(BOOL bSet, BOOL bDownRight = FALSE);
    virtual CLabel& SetRotation(int nAngle, BOOL bRotation = TRUE);
    virtual CLabel& SetShadowColor(COLORREF crShadow);
    virtual CLabel& SetLogFont(const LOGFONT& lf);
    virtual CLabel& SetMailLink(BOOL bEnable, BOOL bNotifyParent);
    virtual CLabel& SetLinkUrl(const CString& strUrl);

    // Repaints the label and the parent's area under it, so a transparent label shows the
    // parent's new background.
    void Redraw();

    COLORREF m_crText;
    COLORREF m_crShadow = RGB(255, 255, 255);
    HBRUSH m_hwndBrush = nullptr;   // button face, the default background
    HBRUSH m_hBackBrush = nullptr;  // the solid background, when set
    LOGFONT m_lf{};
    CFont m_font;
    BOOL m_bState = FALSE;          // blink phase
    BOOL m_bTimer = FALSE;
    int m_Link = LinkNone;
    BOOL m_bTransparent = FALSE;
    BOOL m_bShadow = FALSE;
    BOOL m_bNotifyParent = FALSE;
    BOOL m_bRotation = FALSE;
    int m_Type = None;
    HCURSOR m_hCursor = nullptr;
    BOOL m_bShadowDownRight = FALSE;
    BOOL m_bGradient = FALSE;
    COLORREF m_crHiColor = RGB(0, 0, 0);
    COLORREF m_crLoColor = RGB(0, 0, 0);
    CString m_sLink;

protected:
    void PreSubclassWindow() override;
    void ReconstructFont();
    void StartBlink(int type);
    void SetLinkMode(int mode, BOOL bOn, BOOL bNotifyParent);
    void DrawGradientFill(CDC* pDC, const CRect& rect);

    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnSysColorChange();
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()
};
