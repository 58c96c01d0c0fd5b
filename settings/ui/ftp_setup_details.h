// CFTPSetupDetails, the "FTP Details Setup" dialog: the office's FTP upload settings in the
// setup record (address, user, password, folder, port and the daily upload time). The
// password is kept in the office's protected form and shown only in a password box. OK
// ends with IDOK only when the record was written; when the setup table cannot be opened
// or locked it ends with IDCANCEL, so the server program is not told to reset.
#pragma once

#include "platform/mfc/ui/afxcmn.h"
#include "platform/mfc/ui/afxwin.h"
#include "platform/xtp/xtp_button.h"

class CSettlementDoc;

class CFTPSetupDetails : public CDialog {
public:
    enum { IDD = 89 };
    enum {
        IDC_FTP_ADDRESS = 1650,
        IDC_FTP_USER = 1649,
        IDC_FTP_PASSWORD = 1647,
        IDC_FTP_DIRECTORY = 1646,
        IDC_FTP_PORT = 1648,
        IDC_AUTO_UPLOAD = 1117,
        IDC_UPLOAD_TIME = 1389,
    };

    explicit CFTPSetupDetails(CSettlementDoc& doc, CWnd* pParent = nullptr);

    CString m_address;
    CString m_user;
    CString m_password;
    CString m_directory;
    CString m_port;
    int m_autoUpload = 0;
    COleDateTime m_time;  // 1 January 2000, 01:00 until the record is read
    CDateTimeCtrl m_timePicker;
    CXTPButton m_btnOk;
    CXTPButton m_btnCancel;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    afx_msg void OnAutoUpload();
    DECLARE_MESSAGE_MAP()

private:
    void ReadSetupRecord();

    CSettlementDoc& m_doc;
};
