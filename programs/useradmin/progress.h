// The administration program's progress window: the reduced form of the system's progress
// window, with a text of up to four lines above a smooth bar, the percentage in its title
// ("%s [%d%%]"), no Cancel button, animation or estimate, on top and in the button-face
// colour. It disables its owners while it lives (the work cannot be cancelled; Escape only
// hides it until the next step) and keeps its place under the program's profile, "Settings"
// "X" and "Y", centred when none is stored or the stored one is off the screen.
#pragma once

#include "platform/mfc/ui/afxcmn.h"
#include "platform/mfc/ui/afxwin.h"

namespace useradmin {

// What the long runs report to; the window below is one, tests bring their own.
class RunProgress {
public:
    virtual ~RunProgress() = default;
    virtual void SetText(const CString& text) = 0;
    virtual void SetRange(int lower, int upper) = 0;
    virtual void SetPos(int pos) = 0;
    virtual void StepIt() = 0;
};

class CAdminProgressWnd : public CWnd, public RunProgress {
public:
    CAdminProgressWnd(CWnd* owner, LPCTSTR title);
    ~CAdminProgressWnd() override;

    void SetText(const CString& text) override;
    void SetRange(int lower, int upper) override;
    void SetPos(int pos) override;
    void StepIt() override;

    CString Title() const { return m_title; }
    int Percent() const { return m_percent; }
    BOOL DestroyWindow() override;

protected:
    BOOL PreTranslateMessage(MSG* pMsg) override;
    afx_msg void OnClose();
    DECLARE_MESSAGE_MAP()

private:
    void ShowPercent();
    CString m_title;
    CStatic m_text;
    CProgressCtrl m_bar;
    CWnd* m_disabled = nullptr;
    int m_lower = 0, m_upper = 100, m_pos = 0, m_percent = -1;
};

}  // namespace useradmin
