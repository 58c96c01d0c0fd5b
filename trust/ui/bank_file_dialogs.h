// Presenting from a bank statement file: "Present from CSV" (CTrustPresentFromCSV, dialog
// 206, command "CSV Present") lists the file's lines, matched to unpresented cheques, lets
// the user assign EFT payments and deposit receipts by hand and presents the ticked lines
// once per opening; "Unpresented Receipts List" (CTrustUnpresentedDepositList, dialog 224)
// picks the receipts of one deposit line. The work is window-less (trust/bank_statement.h,
// trust/present_list.h).
#pragma once

#include "controls/date_time_ctrl.h"
#include "controls/edit_bases.h"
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
    afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
    DECLARE_MESSAGE_MAP()

private:
    CBrush m_legendBrush;  // the green of a line able to be presented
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

// ---- "Present Cheques/Receipts" from a list (CMyobPresent, dialog 108, "Present Via List") ----

// The "Prsnt" box: item data the row's record number; sorts unticked before ticked.
class CMyobItemCheck : public CXTPReportRecordItemText {
public:
    explicit CMyobItemCheck(long record);
    int Compare(CXTPReportColumn* pColumn, CXTPReportRecordItem* pItem) override;
};

// The row's presentation date: "%d/%m/%Y", "None" when empty; typed text is read as a date.
class CMyobItemDueDate : public CXTPReportRecordItemText {
public:
    CMyobItemDueDate();
    COleDateTime date;  // null status: no date
    CString GetCaption(CXTPReportColumn* pColumn) override;
    void OnEditChanged(XTP_REPORTRECORDITEM_ARGS* pItemArgs, LPCTSTR szText) override;
};

class CMyobRecord : public CXTPReportRecord {
public:
    explicit CMyobRecord(const trust::UnpresentedItem& item);
};

class CMyobPresent : public CDialog {
public:
    enum { IDD = 108 };
    explicit CMyobPresent(CSettlementDoc& doc, CWnd* pParent = nullptr);

    std::vector<trust::UnpresentedItem> m_items;  // in record order
    double m_opening = 0;
    CString m_builtDate;           // "YYYYMMDD" of the last build
    COleDateTime m_defaultDate;    // what a row takes when ticked
    trust::PresentationBatch m_batch;

    CXTPReportControl m_grid;
    CFPSDateTimeCtrl m_currentDate;
    COXNumEdit m_statement, m_calculated, m_difference;
    CXTPButton m_btnOk, m_btnCancel, m_btnRebuild, m_btnClear;

    // Ticks or unticks a row as a click does (with the deposit question).
    void ToggleRow(int record);
    // Sets a ticked row's presentation date as picking or typing does.
    void SetRowDate(int record, const COleDateTime& date);
    void Recalculate();

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    void OnOK() override;
    afx_msg void OnRebuild();
    afx_msg void OnClear();
    afx_msg void OnKillFocusStatement();
    afx_msg void OnGridClick(NMHDR* notify, LRESULT* result);
    afx_msg void OnDateButton(NMHDR* notify, LRESULT* result);
    afx_msg void OnDateEdited(NMHDR* notify, LRESULT* result);
    DECLARE_MESSAGE_MAP()

private:
    void Build();
    void Tick(int record, bool on);
    int RecordOf(NMHDR* notify) const;
    CSettlementDoc& m_doc;
};
