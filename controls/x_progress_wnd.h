// CXProgressWnd: the small captioned pop-up that long operations show while they run on the
// user-interface thread: a message of up to four lines, a bar, a " Cancel " button and a
// looping animation, with the percentage done in its caption ("%s [%d%%]"). It does not pump
// messages and never stops the operation: Cancel only hides it until the next update, and
// the caller ends it with DestroyWindow or the destructor. GoModal disables the owner chain
// until then.
#pragma once

#include "platform/mfc/ui/afxcmn.h"
#include "platform/mfc/ui/afxwin.h"

class CXProgressWnd : public CWnd {
public:
    CXProgressWnd();
    // Creates the window at once.
    CXProgressWnd(CWnd* pOwner, LPCTSTR pszTitle);
    ~CXProgressWnd() override;

    // Makes, lays out, centres and shows the window; FALSE when there is no owner and no
    // main window, or a window or control cannot be made.
    BOOL Create(LPCTSTR pszTitle, CWnd* pOwner);
    // Disables the owner chain and keeps this window enabled; creates the window titled
    // "Progress" first when it has none.
    BOOL GoModal();
    // Only with a window: the bar's range; the step goes back to 1.
    void SetRange(int nLower, int nUpper);
    // printf-style; at most 4,095 characters; kept only while the window exists.
    template <class... Args>
    void SetText(LPCTSTR fmt, const Args&... args) {
        CString text;
        text.Format(fmt, args...);
        SetMessageText(text);
    }
    // Shows the window, moves the bar and the caption's percent; returns the bar's previous
    // position (the stored one without a window).
    int SetPos(int nPos);
    int StepIt();
    void Hide();
    void Show();
    BOOL DestroyWindow() override;

    CString GetMessageText() const { return m_strMessage; }
    int GetPercent() const { return m_nPercent; }
    int GetPos() const { return m_nPosition; }
    BOOL IsModal() const { return m_bModal; }
    CWnd* GetDisabledWindow() const { return m_pDisabledWnd; }
    const CRect& GetTextRect() const { return m_rectText; }

protected:
    void SetMessageText(const CString& text);
    void Layout(int nMessageLines);
    void DrawMessage(CDC& dc);

    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnPaint();
    afx_msg void OnClose();
    afx_msg void OnCancel();
    DECLARE_MESSAGE_MAP()

    CWnd* m_pOwner = nullptr;
    CProgressCtrl m_wndProgress;
    CButton m_CancelButton;
    CWnd* m_pDisabledWnd = nullptr;
    CAnimateCtrl m_wndAnimate;
    int m_nAnimationSize = 60;
    CRect m_rectText;
    BOOL m_bModal = FALSE;
    BOOL m_bFirstShow = TRUE;
    int m_nPosition = 0;
    int m_nPercent = 0;
    int m_nStep = 1;
    int m_nUpper = 100;
    int m_nLower = 0;
    int m_nMessageLines = 4;
    CString m_strTitle = "Progress";
    CString m_strMessage;
    CString m_strCancelLabel = " Cancel ";
    CFont m_font;
};
