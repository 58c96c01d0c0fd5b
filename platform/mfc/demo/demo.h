// The window layer's demo program: one dialog with every kind of control, filled with
// sample data. `mfcdemo --screenshot FILE` saves it as a PNG and exits.
#pragma once

#include "platform/mfc/ui/afxcmn.h"

// Defines the identifiers and the dialog class that the demo program is built on. The public
// members hold the sample values that DoDataExchange moves to and from the controls, while the
// private ones are control objects used from OnInitDialog onwards.
enum : UINT {
    IDD_DEMO = 9200,
    IDB_DEMO_CANCEL = 9201,
    IDB_DEMO_OK = 9202,
    IDB_DEMO_STRIP = 9203,
    IDB_DEMO_LOGO = 9204,
    IDS_DEMO_TITLE = 9205,
};

// Values count up from 1001, so an entry added in the middle renumbers those after it.
enum : int {
    IDC_DEMO_NAME = 1001,
    IDC_DEMO_PASSWORD,
    IDC_DEMO_READONLY,
    IDC_DEMO_AMOUNT,
    IDC_DEMO_SPIN,
    IDC_DEMO_NOTES,
    IDC_DEMO_EMAIL,
    IDC_DEMO_DISABLED,
    IDC_DEMO_SELLER,
    IDC_DEMO_BUYER,
    IDC_DEMO_BOTH,
    IDC_DEMO_STATE,
    IDC_DEMO_TOWN,
    IDC_DEMO_LOG,
    IDC_DEMO_PROGRESS,
    IDC_DEMO_TABS,
    IDC_DEMO_LIST,
    IDC_DEMO_TREE,
    IDC_DEMO_CALENDAR,
    IDC_DEMO_DATE,
    IDC_DEMO_BUSY,
    IDC_DEMO_LOGO,
    IDC_DEMO_RICH,
    IDC_DEMO_BITMAP,
    IDC_DEMO_APPLY,
};

class CDemoDlg : public CDialog {
public:
    CDemoDlg() : CDialog(IDD_DEMO) {}

    CString m_name = "Jane Citizen";
    CString m_password = "secret";
    CString m_readOnly = "Settlement 2026/0042";
    int m_amount = 25;
    CString m_notes = "Keys collected.\r\nBank cheque ordered.";
    int m_email = 1;
    // Zero-based position in the radio group that starts at IDC_DEMO_SELLER.
    int m_party = 1;
    int m_state = 0;
    CString m_town = "Fremantle";

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    afx_msg void OnChanged();
    afx_msg void OnTabChange(NMHDR*, LRESULT* pResult);
    DECLARE_MESSAGE_MAP()

private:
    CXListBox m_log;
    CListCtrl m_list;
    CTreeCtrl m_tree;
    CTabCtrl m_tabs;
    CBitmapButton m_bitmap;
    // Shared by the tabs and the tree, which receive its address, so it must live as long as they
    // use it.
    CImageList m_images;
};
