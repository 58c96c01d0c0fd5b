// CUserData, the "User Data" dialog: the logged-on user's own name, password, title,
// e-mail, telephone and the two document options. The caller fills the members, runs it
// and saves after IDOK; OK refuses two different passwords.
#pragma once

#include "platform/mfc/ui/afxwin.h"
#include "platform/xtp/xtp_button.h"

class CUserData : public CDialog {
public:
    enum { IDD = 226 };
    enum {
        IDC_USER_NUMBER = 2860,
        IDC_USER_STATUS = 2863,
        IDC_USER_NAME = 2859,
        IDC_USER_FULL_NAME = 2858,
        IDC_USER_PASSWORD = 2861,
        IDC_CONFIRM_PASSWORD = 2862,
        IDC_USER_TITLE = 2794,
        IDC_USER_EMAIL = 1503,
        IDC_USER_PHONE = 2091,
        IDC_CLOSE_AFTER_PRINTING = 1293,
        IDC_CLOSE_BEFORE_MERGING = 1294,
    };
    static constexpr int kFullNameChars = 50;
    static constexpr int kPasswordChars = 10;
    static constexpr int kPhoneChars = 50;

    explicit CUserData(CWnd* pParent = nullptr);

    CString m_userNumber;
    CString m_status;
    CString m_userName;
    CString m_fullName;
    CString m_password;
    CString m_confirmPassword;
    CString m_title;
    CString m_email;
    CString m_phone;
    int m_closeAfterPrinting = 0;
    int m_closeBeforeMerging = 0;
    CXTPButton m_btnOk;
    CXTPButton m_btnCancel;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
};
