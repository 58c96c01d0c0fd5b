// "Search Information": the request form of a title search, for a new request (the type
// list open, the file's defaults filled in by the type) and for editing one (the type list
// disabled). The company code shows the firm's name and address when it leaves its box or is
// picked with F1. The lengths are checked on OK, but only for what was typed: a longer value
// that the program put in a box (a new file's own request) and that the user left alone is
// kept.
#pragma once

#include "core/settlement_doc.h"
#include "parties/ui/lookup_boxes.h"
#include "platform/mfc/ui/afxwin.h"
#include "platform/xtp/xtp_button.h"
#include "services/search_requests.h"

#include "controls/date_time_ctrl.h"

#include <map>

namespace services {
// Registers the templates of dialogs 172 and 175 (once).
void RegisterSearchForms();
// The firm's name and address lines, which both dialogs show read-only.
void DDX_SearchCompany(CDataExchange* pDX, SearchCompany& company);
}  // namespace services

class CSearchInformation : public CDialog {
public:
    enum { IDD = 172 };
    CSearchInformation(CSettlementDoc& doc, CWnd* pParent = nullptr);

    // The request's values in and out.
    services::SearchRequest m_request;
    services::SearchCompany m_company;
    CString m_numberLabel;
    // Set by the caller: a new request, and the file's lot, strata plan and volume/folio.
    bool m_newRequest = false;
    services::SearchFileDefaults m_file;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    afx_msg void OnCompanyCodeChanged();
    afx_msg LRESULT OnCompanyPicked(WPARAM, LPARAM);
    afx_msg void OnSearchTypeChanged();
    afx_msg void OnClear();
    DECLARE_MESSAGE_MAP()

private:
    // Puts the text into the box as the program's own (not held to the limit on OK).
    void Put(int id, const CString& text);
    void Limit(CDataExchange* pDX, int id, CString& value, int limit);
    void ShowCompany();

    CSettlementDoc& m_doc;
    CMyEditBoxComp m_codeBox;
    CFPSDateTimeCtrl m_dateBox;
    CXTPButton m_btnOk, m_btnCancel, m_btnClear;
    std::map<int, CString> m_given;
};
