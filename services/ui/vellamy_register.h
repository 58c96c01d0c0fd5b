// "Vellamy Registration": asks for the user's log-on name and password for the insurer's
// ordering service, or opens the insurer's registration page in the browser. The password
// box is masked; the entries are given back to the caller on OK and never shown again.
#pragma once

#include "platform/mfc/ui/afxwin.h"
#include "platform/xtp/xtp_button.h"

class CVellamyRegister : public CDialog {
public:
    enum { IDD = 87 };
    explicit CVellamyRegister(CWnd* pParent = nullptr);

    CString m_logonName, m_password;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    afx_msg void OnRegister();
    DECLARE_MESSAGE_MAP()

private:
    CXTPButton m_btnOk, m_btnCancel, m_btnRegister;
};
