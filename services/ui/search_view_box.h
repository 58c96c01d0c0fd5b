// "Search View": a title search request read-only, with its dates and the buttons that move
// it on (Order, Received), cancel or recall it, or edit its fields in the request form.
// Nothing is stored here: the caller stores the view's values when m_changed is set.
#pragma once

#include "core/settlement_doc.h"
#include "platform/mfc/ui/afxwin.h"
#include "platform/xtp/xtp_button.h"
#include "services/search_requests.h"

class CSearchView : public CDialog {
public:
    enum { IDD = 175 };
    CSearchView(CSettlementDoc& doc, CWnd* pParent = nullptr);

    services::SearchRequest m_request;
    services::SearchCompany m_company;
    CString m_numberLabel;
    bool m_changed = false;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    afx_msg void OnOrder();
    afx_msg void OnReceived();
    afx_msg void OnCancelSearch();
    afx_msg void OnEdit();
    DECLARE_MESSAGE_MAP()

private:
    void ShowDates();
    void ShowCancelled();
    void Show(int id, bool shown);

    CSettlementDoc& m_doc;
    CXTPButton m_btnClose, m_btnEdit, m_btnCancelSearch, m_btnReceived, m_btnOrder;
};
