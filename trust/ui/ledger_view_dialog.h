// "View Current Ledger" (CViewCurrentLedger, dialog 199; commands "Trust Ledger" and "View
// Ledger"): one ledger's header figures and transactions, coloured by what is unpresented
// or uncleared, with a tab per interest-bearing account, a date filter, the paging of
// system ledgers, the printed ledger card and the grid saved as CSV. It writes nothing; the
// ledger shown becomes the current file. The data come from trust/ledger_view.h.
//
// "Converted trust transactions" (CQuillonTrustList, dialog 107; command "View Other
// Trust"): one reference's rows of the earlier system's table with their running balance,
// and their report.
#pragma once

#include "controls/date_time_ctrl.h"
#include "controls/edit_bases.h"
#include "core/settlement_doc.h"
#include "parties/ui/lookup_boxes.h"
#include "platform/mfc/ui/afxwin.h"
#include "platform/mfc/ui/common_controls.h"
#include "platform/mfc/ui/gdi.h"
#include "platform/xtp/report_control.h"
#include "platform/xtp/report_record.h"
#include "platform/xtp/xtp_button.h"
#include "trust/clearance.h"
#include "trust/ledger_view.h"
#include "trust/quillon_list.h"

struct MENMHDR;

// A grid row of nine text items; a colour other than white is applied to every item.
class CViewCurrentLedgerRecord : public CXTPReportRecord {
public:
    CViewCurrentLedgerRecord();
    CViewCurrentLedgerRecord(const CString (&texts)[trust::kLedgerViewColumns], COLORREF colour);
};

class CViewCurrentLedger : public CDialog {
public:
    enum { IDD = 199 };
    explicit CViewCurrentLedger(CSettlementDoc& doc, CWnd* pParent = nullptr);

    // One pass over the tables into the form and the grid.
    void Fill();

    CMyEditRefNumLookup m_referenceBox;
    CFPSDateTimeCtrl m_fromBox, m_toBox;
    COXNumEdit m_closingBox, m_unclearedBox;
    CTabCtrl m_tabs;
    CXTPReportControl m_grid;
    CXTPButton m_btnPrint, m_btnSaveCsv, m_btnCancel;

    CString m_reference;  // the reference loaded last
    CString m_fromDate, m_toDate;
    int m_pageEnd = -1, m_pageTotal = -1;
    trust::ClearanceList m_types;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override {}
    afx_msg void OnTimer(UINT_PTR id);
    afx_msg void OnTabChanged(NMHDR*, LRESULT* result);
    afx_msg void OnFilter();
    afx_msg void OnClear();
    afx_msg void OnFirstPage();
    afx_msg void OnPreviousPage();
    afx_msg void OnNextPage();
    afx_msg void OnLastPage();
    afx_msg void OnPrint();
    afx_msg void OnSaveCsv();
    afx_msg void OnValidateReference(NMHDR* notify, LRESULT* result);
    afx_msg LRESULT OnReferencePicked(WPARAM, LPARAM);
    afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
    DECLARE_MESSAGE_MAP()

private:
    void ReferenceChanged();
    void MakeCurrentFile();
    void AddIbaTabs();
    CSettlementDoc& m_doc;
    CBrush m_cyan, m_pink;
};

class CQuillonTrustListRecord : public CXTPReportRecord {
public:
    explicit CQuillonTrustListRecord(const trust::QuillonRow& row);
};

class CQuillonTrustList : public CDialog {
public:
    enum { IDD = 107 };
    explicit CQuillonTrustList(CSettlementDoc& doc, CWnd* pParent = nullptr);

    CComboBox m_searchOn;
    CXTPReportControl m_grid;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override { OnFind(); }
    afx_msg void OnFind();
    afx_msg void OnPrint();
    afx_msg void OnSaveCsv() {}
    DECLARE_MESSAGE_MAP()

private:
    CSettlementDoc& m_doc;
};
