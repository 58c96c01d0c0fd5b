// The log-on dialog CUserPassword (template 116, "Logon to Norva Plus") and the prompt that
// shows it for the log-on loop. The two check boxes are shown only when the server address
// is "LOCALHOST"; the focus goes to the user name when it is empty.
#pragma once

#include "controls/button_images.h"
#include "platform/mfc/ui/afxwin.h"
#include "shell/startup/logon.h"

enum : int {
    IDD_USER_PASSWORD = 116,
    IDC_LOGON_USERNAME = 2065,
    IDC_LOGON_PASSWORD = 2066,
    IDC_LOGON_GREETING = 2782,
    IDC_LOGON_FULLNAME = 2783,
    IDC_LOGON_SERVER = 2473,
    IDC_LOGON_REINDEX = 2385,
    IDC_LOGON_CONSOLE = 1333,
};

// The user-name box selects the remembered name whenever it takes the focus, by a click
// too, so that typing the name again replaces it.
class CLogOnNameEdit : public CEdit {
protected:
    afx_msg void OnSetFocus(CWnd* pOldWnd);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnKillFocus(CWnd* pNewWnd);
    DECLARE_MESSAGE_MAP()

private:
    bool m_firstClick = false;
};

class CUserPassword : public CDialog {
public:
    explicit CUserPassword(CWnd* pParent = nullptr);

    CString m_userName;
    CString m_password;
    CString m_greeting;
    CString m_fullName;
    CString m_serverAddress;
    BOOL m_reindex = FALSE;
    BOOL m_console = FALSE;
    CXTPButton m_btnCancel;
    CXTPButton m_btnOk;
    CLogOnNameEdit m_userNameBox;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
};

namespace shell {

// Shows CUserPassword over `parent` for each attempt of the log-on loop.
class DialogLogOnPrompt : public LogOnPrompt {
public:
    explicit DialogLogOnPrompt(CWnd* parent = nullptr) : m_parent(parent) {}
    int Show(LogOnEntry& entry) override;

private:
    CWnd* m_parent;
};

}  // namespace shell
