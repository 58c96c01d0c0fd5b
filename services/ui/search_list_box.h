// "Search List": the title search requests filtered by state and a text, with Add, Edit and
// View of a request, Delete, the request print and Save CSV. A write refused by another
// user's lock offers Retry, which tries again with the same entries, and Cancel. The rows come from SelectSearches; the first item of each row
// carries the search's record number.
#pragma once

#include "core/settlement_doc.h"
#include "platform/mfc/ui/afxwin.h"
#include "platform/xtp/report_control.h"
#include "platform/xtp/xtp_button.h"

#include <vector>

class CSearchListBoxRecord : public CXTPReportRecord {
    DECLARE_SERIAL(CSearchListBoxRecord)
public:
    void CreateItems() override;
};

class CSearchListBox : public CDialog {
public:
    enum { IDD = 173 };
    explicit CSearchListBox(CSettlementDoc& doc, CWnd* pParent = nullptr);

    void FillList();
    // The record numbers of the rows shown, in grid order.
    std::vector<long> ShownRecords() const;
    CXTPReportControl& Grid() { return m_grid; }

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    afx_msg void OnFind();
    afx_msg void OnDelete();
    afx_msg void OnPrint();
    afx_msg void OnSaveCsv();
    afx_msg void OnAdd();
    afx_msg void OnEdit();
    afx_msg void OnView();
    afx_msg void OnRowDblClick(NMHDR* notify, LRESULT* result);
    DECLARE_MESSAGE_MAP()

private:
    // The record number of the focused row; 0 without one.
    long FocusedRecord() const;

    CSettlementDoc& m_doc;
    CXTPReportControl m_grid;
    CXTPButton m_btnFind, m_btnSaveCsv, m_btnView, m_btnAdd, m_btnEdit, m_btnPrint, m_btnDelete, m_btnCancel;
};
