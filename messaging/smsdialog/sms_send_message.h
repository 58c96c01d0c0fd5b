// The library's application object and its two dialogs: Send Message, where the user ticks
// who gets an SMS or an e-mail and writes the text, and Additional, which asks for one more
// recipient. Both work on their own copies; the export hands the results back after Send.
#pragma once

#include "messaging/sms_entry.h"
#include "messaging/smsdialog/resource.h"
#include "platform/mfc/ui/afxwin.h"
#include "platform/xtp/report_control.h"
#include "platform/xtp/xtp_button.h"

class CNorvaSmsApp : public CWinApp {
public:
    CNorvaSmsApp();
};

class CAdditionalAddresses : public CDialog {
    DECLARE_DYNAMIC(CAdditionalAddresses)
public:
    enum { IDD = smsdialog::kIddAdditional };
    explicit CAdditionalAddresses(CWnd* pParent = nullptr);

    CString m_strMobile;     // 10001
    CString m_strRecipient;  // 10000
    CString m_strEmail;      // 10002

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;

    CXTPButton m_btnOk;
    CXTPButton m_btnCancel;
};

class CSmsSendMessage : public CDialog {
    DECLARE_DYNAMIC(CSmsSendMessage)
public:
    enum { IDD = smsdialog::kIddSendMessage };
    explicit CSmsSendMessage(int smsType, CWnd* pParent = nullptr);

    int m_nSmsType;
    CString m_strText;  // the request's property address, carried along unread
    CString m_strMessage;
    int m_nPredefined = -1;
    int m_nDisplayAddress = 0;
    CStringArray m_arrPredefined;
    CList<CSmsEntry> m_listRecipients;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    // Send: refuses a blank message, then sets the flags of the ticked rows.
    void OnOK() override;
    afx_msg void OnAddRecipient();
    afx_msg void OnSelect();
    afx_msg void OnMessageChange();
    DECLARE_MESSAGE_MAP()

    // The recipient row and the send rows of the entry at list position `index`.
    void AddRows(const CSmsEntry& entry, int index);
    void UpdateCharCount();

    CXTPReportControl m_wndGrid;
    CComboBox m_cbPredefined;
    CEdit m_edMessage;
    CStatic m_lblChars;
    CXTPButton m_btnSend;
    CXTPButton m_btnCancel;
    CXTPButton m_btnAddRecipient;
    CXTPButton m_btnSelect;
};
