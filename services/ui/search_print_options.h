// "Search Print": which searches the Search List prints (to be ordered, or ordered and not yet
// received) and whether the unordered ones are marked as ordered. Marking applies to the
// unordered report only, so the box is disabled while "Ordered Searches" is chosen.
#pragma once

#include "platform/mfc/ui/afxwin.h"
#include "platform/xtp/xtp_button.h"
#include "services/search_print.h"

class CSearchPrintOptions : public CDialog {
public:
    enum { IDD = 174 };
    explicit CSearchPrintOptions(CWnd* pParent = nullptr);

    // What the user chose, valid after Print (IDOK).
    services::SearchPrintOptions m_options;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    afx_msg void OnUnordered();
    afx_msg void OnOrdered();
    DECLARE_MESSAGE_MAP()

private:
    CXTPButton m_btnOk, m_btnCancel;
};
