// The dialogs a merge uses to name a party: the company details by code (dialog 17), its
// pick list behind F1 (dialog 16) and the choice of one seller or buyer (dialog 18).
#pragma once

#include "platform/mfc/ui/afxwin.h"
#include "platform/xbase/xbase.h"

namespace letterdesk {

constexpr UINT kIddCompanyList = 16;
constexpr UINT kIddGetCompanyCode = 17;
constexpr UINT kIddViewVendorPurchaser = 18;
constexpr UINT kIddSelectCompany = 20;  // registered, never shown
constexpr UINT kLookupCodeMessage = WM_APP + 200;

// The company, clients and local authority tables, each with CODE_TAG selected.
struct CompanyTables {
    DATA4* company = nullptr;
    DATA4* clients = nullptr;
    DATA4* localAuthority = nullptr;
};

// The pick list of every company, client and local authority, "NAME\t - CODE", sorted.
class CCompanyList : public CDialog {
public:
    explicit CCompanyList(const CompanyTables& tables, CWnd* parent = nullptr);
    BOOL OnInitDialog() override;
    void OnOK() override;
    CString m_text;
    long m_record = 0;

private:
    CompanyTables m_tables;
    CListBox m_list;
    DECLARE_MESSAGE_MAP()
    void OnDoubleClick() { OnOK(); }
};

// The code box: F1 picks from the list and has the owner look the code up.
class CMyEditBox : public CEdit {
public:
    CODE4* m_engine = nullptr;
    CString m_dataFolder;
    CompanyTables m_tables;

protected:
    afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    DECLARE_MESSAGE_MAP()
};

// The code typed or picked is sought in the companies, then the clients, then the local
// authorities; the record's details fill the dialog.
class CGetCompanyCode : public CDialog {
public:
    explicit CGetCompanyCode(CWnd* parent = nullptr);
    ~CGetCompanyCode() override;
    BOOL OnInitDialog() override;
    // The three tables stay open after the dialog until this (or the destructor).
    void CloseTables();

    CODE4* m_engine = nullptr;
    CString m_dataFolder;
    CString m_code, m_acn, m_name, m_sendName, m_postal[3], m_office[3], m_greeting, m_phone, m_fax;
    CString m_clientFlag, m_noMailFlag, m_individualFlag, m_class;
    // Not shown: the company's EMAIL and TELMOBI, for the merge's company question.
    CString m_email, m_mobile;
    CompanyTables m_tables;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    afx_msg void OnCodeKillFocus();
    afx_msg LRESULT OnLookupCode(WPARAM, LPARAM);
    DECLARE_MESSAGE_MAP()

private:
    void Lookup(const CString& shownBefore);
    bool Take(DATA4* table, const CString& key);
    CMyEditBox m_codeBox;
};

// One seller or buyer from a packed list: "%06d" count, then entries of equal width, each
// the text padded to width - 8 and the record number as "%08X".
class CViewVendorPurchaser : public CDialog {
public:
    explicit CViewVendorPurchaser(CWnd* parent = nullptr);
    BOOL OnInitDialog() override;
    void OnOK() override;
    CString m_list;
    // Handed over by the caller and not used.
    DATA4* m_party = nullptr;
    CString m_fileReference;
    // The record chosen; negative when the user agreed to an empty choice.
    long m_record = 0;

private:
    CListBox m_box;
    DECLARE_MESSAGE_MAP()
    void OnDoubleClick() { OnOK(); }
};

// Registers dialogs 16, 17, 18 and 20.
void RegisterPartyPickerDialogs();

}  // namespace letterdesk
