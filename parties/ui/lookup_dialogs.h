// The F1 pickers the lookup boxes open (lookup_boxes.h). Each is built on the stack, given
// searchText (the box's text) and its selector, run modally, and read after IDOK: then
// searchText holds the pick. They read their tables when they open, close them before the
// dialog shows, and write nothing. OK with no row selected ends the picker with IDCANCEL
// and searchText as it came.
#pragma once

#include "controls/button_images.h"
#include "parties/ui/lookup_boxes.h"
#include "platform/mfc/ui/afxwin.h"

// Dialog 118: one of the one-column lists 0 to 8 (listNumber), records marked deleted left
// out. After OK searchText is the chosen entry (trailing blanks removed). With editMode
// false (every box clears it) the Add, Edit and Delete buttons are hidden; they do nothing.
class CPostCodeLookup : public CDialog {
public:
    enum { IDD = 118 };
    explicit CPostCodeLookup(CWnd* pParent = nullptr);

    CString searchText;
    int listNumber = 0;
    bool editMode = true;

    CListBox m_list;
    CXTPButton m_btnOk, m_btnCancel, m_btnAdd, m_btnEdit, m_btnDelete;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    afx_msg void OnListDoubleClick();
    DECLARE_MESSAGE_MAP()
};

// Dialog 66: companies, clients or authorities of the CLASS letters (classLetters; the
// table by CompanyLookupSourceOf), found by CompanyLookupQuery with searchText and
// searchByCode. Rows "NAME\t - CODE"; an authority flagged RATESFLAG 1 is selected first.
// After OK searchText is the chosen row.
class CCompanyLookup : public CDialog {
public:
    enum { IDD = 66 };
    explicit CCompanyLookup(CWnd* pParent = nullptr);

    CString searchText;
    CString classLetters;
    bool searchByCode = false;

    CListBox m_list;
    CListBox m_hidden;  // " - CODE ***NAME" for each row, to find the row of a typed code
    CXTPButton m_btnOk, m_btnCancel;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    DECLARE_MESSAGE_MAP()
};

// Dialog 166: active sales reps (repList 0) or referrers (1, caption "Referred By
// Lookup"), rows "NAME\tNAMECODE". After OK searchText is the code as stored: 8
// characters for a rep, 5 for a referrer, trailing blanks included.
class CRepCodeLookup : public CDialog {
public:
    enum { IDD = 166 };
    explicit CRepCodeLookup(CWnd* pParent = nullptr);

    CString searchText;
    int repList = 0;

    CXListBox m_list;
    CXTPButton m_btnOk, m_btnCancel;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    DECLARE_MESSAGE_MAP()
};

// Dialog 183: the session's tax-code texts ("G   GST ..."). After OK searchText is the
// chosen code letter.
class CTaxCodeLookup : public CDialog {
public:
    enum { IDD = 183 };
    explicit CTaxCodeLookup(CWnd* pParent = nullptr);

    CString searchText;

    CListBox m_list;
    CXTPButton m_btnOk, m_btnCancel;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
};

// Dialog 106: the statement-mode help for the current file's acting-for code
// (ModeHelpText), without buttons; closing it cancels. WM_LOOKUP_MODE_CHOSEN ends it with
// OK and searchText the letter in wParam.
class CModeLookup : public CDialog {
public:
    enum { IDD = 106 };
    explicit CModeLookup(CWnd* pParent = nullptr);

    CString searchText;

    CTrapKeyEditBox m_text;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    afx_msg LRESULT OnModeChosen(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()
};
