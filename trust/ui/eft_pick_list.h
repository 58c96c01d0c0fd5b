// "Electronic Fund Transfer List" (CElectFundTrans, dialog 84): picks one EFT payment of
// ucheque for cancelling, presenting or reversing. Plain mode lists the unpresented ones,
// ShowPresented the presented ones, MatchAmountSet the unpresented ones but those in
// ExcludedRecords, and the pick must have MatchAmount. It writes nothing.
#pragma once

#include "core/settlement_doc.h"
#include "platform/mfc/ui/afxwin.h"
#include "platform/xtp/report_control.h"
#include "platform/xtp/report_record.h"
#include "platform/xtp/xtp_button.h"
#include "trust/eft_pick_list.h"

class CElectFundTransRecord : public CXTPReportRecord {
public:
    explicit CElectFundTransRecord(const trust::EftPayment& payment);
};

class CElectFundTrans : public CDialog {
public:
    enum { IDD = 84 };
    explicit CElectFundTrans(CSettlementDoc& doc, CWnd* pParent = nullptr);

    int ShowPresented = 0;
    int MatchAmountSet = 0;
    double MatchAmount = 0;
    CUIntArray ExcludedRecords;
    // Valid after IDOK.
    int SelectedRecord = 0;
    int SelectedNumber = 0;

    void FillList();
    CXTPReportControl m_grid;
    CXTPButton m_btnOk, m_btnCancel;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    afx_msg void OnRowDoubleClick(NMHDR* notify, LRESULT* result);
    DECLARE_MESSAGE_MAP()

private:
    trust::EftPickOptions Options() const;
    CSettlementDoc& m_doc;
};
