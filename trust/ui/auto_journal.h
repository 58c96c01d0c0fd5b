// "Auto Journal Balance Sheet" / "Auto Payments" (CAutoJournal, dialog 52, commands 32967 and
// 32968): the files whose balance sheets hold trust-account journal or payment lines, ticked
// by the user and posted by OK; a ticked file's lines can be narrowed in its pick list
// (CAutoJournalList, CAutoPaymentsSelect, dialog 53). The list and the run are window-less
// (trust/auto_journal_run.h).
#pragma once

#include "core/settlement_doc.h"
#include "platform/mfc/ui/afxwin.h"
#include "platform/xtp/report_control.h"
#include "platform/xtp/report_record.h"
#include "platform/xtp/xtp_button.h"
#include "trust/auto_journal_run.h"
#include "trust/clearance.h"

#include <vector>

// A tick box item; two compare by their tick state.
class CAutoJournalRecordItemCheck : public CXTPReportRecordItem {
public:
    explicit CAutoJournalRecordItemCheck(bool ticked = false);
    int Compare(CXTPReportColumn* pColumn, CXTPReportRecordItem* pItem) override;
};

// The tick boxes of the two pick lists.
class CAutoJournalListRecordItemCheck : public CAutoJournalRecordItemCheck {
public:
    using CAutoJournalRecordItemCheck::CAutoJournalRecordItemCheck;
};
class CAutoPaymentsSelectRecordItemCheck : public CAutoJournalRecordItemCheck {
public:
    using CAutoJournalRecordItemCheck::CAutoJournalRecordItemCheck;
};

// A pick list's row: "Cheque To" (item data: the line number), "For", then "Journal" and
// "Amount", or "Amount" and "Bank"; "Use" last.
class CAutoJournalListRecord : public CXTPReportRecord {
public:
    CAutoJournalListRecord(const trust::OfferedLine& line, bool use);
};
class CAutoPaymentsSelectRecord : public CXTPReportRecord {
public:
    CAutoPaymentsSelectRecord(const trust::OfferedLine& line, bool use);
};

class CAutoJournalRecord : public CXTPReportRecord {
public:
    explicit CAutoJournalRecord(const trust::AutoJournalFile& file);
};

class CAutoJournal : public CDialog {
public:
    enum { IDD = 52 };
    explicit CAutoJournal(CSettlementDoc& doc, CWnd* pParent = nullptr);

    int m_mode = 1;  // 1 journals, 0 payments; set before the dialog opens
    CXTPReportControl m_grid;
    CXTPButton m_btnOk, m_btnCancel;
    std::vector<unsigned> m_tickOrder;
    trust::ClearanceList m_types;

    void FillFileList();
    void OpenPickList(int position);
    bool Ticked(int position) const;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    afx_msg void OnListDoubleClick(NMHDR* notify, LRESULT* result);
    afx_msg void OnListItemChecked(NMHDR* notify, LRESULT* result);
    // The legend's swatch in the settled rows' green.
    afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
    DECLARE_MESSAGE_MAP()

private:
    CBrush m_settledBrush;
    trust::AutoRunMode Mode() const { return m_mode ? trust::AutoRunMode::Journals : trust::AutoRunMode::Payments; }
    CSettlementDoc& m_doc;
};

// The pick list of one file's lines; OK hands back the mask of the ticked "Use" boxes.
class CAutoJournalPickList : public CDialog {
public:
    enum { IDD = 53 };
    CAutoJournalPickList(CSettlementDoc& doc, trust::AutoRunMode mode, CWnd* pParent);

    CString m_reference;
    unsigned m_mask = 0;
    CXTPReportControl m_grid;
    CXTPButton m_btnOk, m_btnCancel;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;

private:
    CSettlementDoc& m_doc;
    trust::AutoRunMode m_mode;
};

class CAutoJournalList : public CAutoJournalPickList {
public:
    explicit CAutoJournalList(CSettlementDoc& doc, CWnd* pParent = nullptr)
        : CAutoJournalPickList(doc, trust::AutoRunMode::Journals, pParent) {}
};

class CAutoPaymentsSelect : public CAutoJournalPickList {
public:
    explicit CAutoPaymentsSelect(CSettlementDoc& doc, CWnd* pParent = nullptr)
        : CAutoJournalPickList(doc, trust::AutoRunMode::Payments, pParent) {}
};
