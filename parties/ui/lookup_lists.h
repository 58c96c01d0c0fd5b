// The editor of the thirteen one-column lookup lists (the Lookups commands): the entries of
// list listType in a sorted list, each row's item data its record number. The table stays
// open from the dialog's opening to OK or Cancel and is written as the user works: Add
// and Delete lock the whole table for their change and unlock it; Edit locks it and keeps
// the lock until the table closes. A lock that fails shows "Error Locking Lookup File" and
// the table is not changed. OK packs the table when anything changed; Cancel only closes
// it, so entries deleted stay marked deleted until a later OK. When the table cannot be
// opened the list stays empty and no button touches a table.
#pragma once

#include "controls/button_images.h"
#include "platform/mfc/ui/afxwin.h"

struct DATA4;

// Dialog 100: one entry's text, on several lines if need be.
class CLookupEntry : public CDialog {
public:
    enum { IDD = 100 };
    explicit CLookupEntry(CWnd* pParent = nullptr);

    CString entryText;
    CXTPButton m_btnOk, m_btnCancel;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
};

// Dialog 101.
class CLookupLists : public CDialog {
public:
    enum { IDD = 101 };
    explicit CLookupLists(CWnd* pParent = nullptr);
    ~CLookupLists() override;

    int listType = 0;          // 0 to 12, as OneColumnListOf numbers them
    bool listChanged = false;  // set by every add, edit and delete

    CListBox m_list;
    CXTPButton m_btnDelete, m_btnAdd, m_btnEdit, m_btnOk, m_btnCancel;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    afx_msg void OnAdd();
    afx_msg void OnEdit();
    afx_msg void OnDelete();
    DECLARE_MESSAGE_MAP()

private:
    void CloseTable();
    // Adds a row with its record number as item data; its index.
    int AddRow(const CString& text, long record);
    DATA4* m_table = nullptr;
};
