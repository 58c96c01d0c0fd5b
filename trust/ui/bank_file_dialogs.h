// Presenting from a bank statement file: "Present from CSV" (CTrustPresentFromCSV, dialog
// 206, command "CSV Present") lists the file's lines, matched to unpresented cheques, lets
// the user assign EFT payments and deposit receipts by hand and presents the ticked lines
// once per opening; "Unpresented Receipts List" (CTrustUnpresentedDepositList, dialog 224)
// picks the receipts of one deposit line. The work is window-less (trust/bank_statement.h,
// trust/present_list.h).
#pragma once

#include "core/settlement_doc.h"
#include "platform/mfc/ui/afxwin.h"
#include "platform/xtp/report_control.h"
#include "platform/xtp/report_record.h"
#include "platform/xtp/xtp_button.h"
#include "trust/bank_statement.h"
#include "trust/present_list.h"

#include <vector>

// The Process box: sorts unticked before ticked.
class CTrustUnpresentedDepositListRecordItemCheck : public CXTPReportRecordItemText {
public:
    explicit CTrustUnpresentedDepositListRecordItemCheck(bool ticked);
    int Compare(CXTPReportColumn* pColumn, CXTPReportRecordItem* pItem) override;
};

class CTrustUnpresentedDepositListRecord : public CXTPReportRecord {
public:
    explicit CTrustUnpresentedDepositListRecord(const trust::DepositReceipt& receipt);
};

class CTrustUnpresentedDepositList : public CDialog {
public:
    enum { IDD = 224 };
    explicit CTrustUnpresentedDepositList(CSettlementDoc& doc, CWnd* pParent = nullptr);

    double RequiredTotal = 0;
    std::vector<CString> ChosenNumbers;  // on entry the line's receipts, after OK the ticked ones
    std::vector<CString> LeaveOut;       // receipts of the other deposit lines

    CXTPReportControl m_grid;
    CXTPButton m_btnOk, m_btnCancel;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    afx_msg void OnChecked(NMHDR* notify, LRESULT* result);
    DECLARE_MESSAGE_MAP()

private:
    std::vector<trust::DepositReceipt> Rows() const;
    void SetTicks(const CString& deposit, bool on);
    void Recalculate();
    CSettlementDoc& m_doc;
};

// The Process box of a line: its item data is an EFT payment's record number (-1 none).
class CTrustPresentFromCSVRecordItemCheck : public CXTPReportRecordItemText {
public:
    CTrustPresentFromCSVRecordItemCheck();
    int Compare(CXTPReportColumn* pColumn, CXTPReportRecordItem* pItem) override;
};

class CTrustPresentFromCSVRecord : public CXTPReportRecord {
public:
    explicit CTrustPresentFromCSVRecord(const trust::StatementLine& line);
};

class CTrustPresentFromCSV : public CDialog {
public:
    enum { IDD = 206 };
    explicit CTrustPresentFromCSV(CSettlementDoc& doc, CWnd* pParent = nullptr);

    CString m_path;  // set by the command before DoModal
    trust::PresentationBatch m_batch;
    double m_opening = 0;
    std::vector<trust::StatementLine> m_lines;  // the grid's lines, in record order

    CXTPReportControl m_grid;
    CXTPButton m_btnOk, m_btnCancel;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    afx_msg void OnLineDoubleClick(NMHDR* notify, LRESULT* result);
    afx_msg void OnLineClick(NMHDR* notify, LRESULT* result);
    DECLARE_MESSAGE_MAP()

private:
    void Load();
    void Fill();
    void ShowLine(size_t i);
    void ReadTicks();
    void Recalculate();
    int LineOf(NMHDR* notify) const;
    void AssignDeposit(size_t i);
    void AssignEft(size_t i);
    CSettlementDoc& m_doc;
};
