// Three small modal dialogs that many commands share to ask for one thing: a long
// multi-line text (CTextBox), one line under a prompt the caller chooses (CTextEntryName)
// and a first and last number (CSelectPrintRange). Construct on the stack, set the members,
// DoModal, and read the members after IDOK; on IDCANCEL nothing changes.
#pragma once

#include "controls/button_images.h"
#include "platform/mfc/ui/afxwin.h"

class CTextBox : public CDialog {
public:
    enum { IDD = 186 };
    explicit CTextBox(CWnd* pParent = nullptr);

    CString m_text;  // at most 4,096 characters
    CXTPButton m_btnCancel;
    CXTPButton m_btnOk;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
};

class CTextEntryName : public CDialog {
public:
    enum { IDD = 184 };
    explicit CTextEntryName(CWnd* pParent = nullptr);

    CEdit m_editEntry;
    CString m_entry;
    CStatic m_label;
    CString m_caption;  // prompt and title; empty keeps "Entry Name" under "Text Entry"
    CXTPButton m_btnCancel;
    CXTPButton m_btnOk;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
};

class CSelectPrintRange : public CDialog {
public:
    enum { IDD = 122 };
    explicit CSelectPrintRange(CWnd* pParent = nullptr);

    int m_start = 1;
    int m_end = 9999;
    CXTPButton m_btnCancel;
    CXTPButton m_btnOk;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
};
