// CSelectSettlementDatabase: the choice of company database at start, one radio button
// per company of the office's list (the first five), OK and Cancel. The caller fills
// m_companies, runs the dialog modally and reads m_selected after IDOK.
#pragma once

#include "platform/mfc/ui/afxwin.h"
#include "platform/xtp/xtp_button.h"

#include <vector>

class CSelectSettlementDatabase : public CDialog {
public:
    enum { IDD = 176 };
    // The radio buttons, in list order.
    enum { IDC_COMPANY_FIRST = 2269, IDC_COMPANY_LAST = 2273 };
    enum { IDC_PROMPT = 2268 };
    static constexpr int kButtons = IDC_COMPANY_LAST - IDC_COMPANY_FIRST + 1;

    explicit CSelectSettlementDatabase(CWnd* pParent = nullptr);

    std::vector<CString> m_companies;
    int m_selected = 0;  // position of the chosen company, exchanged with the radio group
    // A program of its own may give the dialog its own caption and text; empty keeps the
    // main program's.
    CString m_caption;
    CString m_prompt;
    CXTPButton m_btnOk;
    CXTPButton m_btnCancel;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
};

// Shows the dialog over the names; true on OK with the chosen position in `selected`.
// The session's company choice runs through this (settings/registrations.cpp).
bool RunCompanyDatabaseDialog(const std::vector<CString>& names, int& selected);
