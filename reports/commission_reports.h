// "Sale Commission Report" (form 132) and "Deposit Less Commission" (form 124): the files
// with a proposed settlement date, not cancelled, in settlement-date order (the actual date
// when booked), with the real-estate agents' commission. The first divides the commission
// between the seller's and the buyer's agent by their percentages; the second lists the files
// the firm settles for the seller with the full deposit less the commission. Both pages share
// the disbursement page's set-up (the dates, the conveyancer/team list).
//
// Design note.
//   1. Amounts are worked in cents: an agent's share is the commission base times the
//      percentage (hundredths) rounded half away from zero to the cent.
//   2. Both extracts are keyed on the settlement date alone, so files of one day keep their
//      reference order.
#pragma once

#include "reports/report_page.h"

class GridReport;

namespace reports {

struct CommissionValues {
    FrameValues frame;  // start, end, company and the conveyancer/team choice
    int dateType = 0;   // 0 all, 1 proposed only, 2 actual only
};

// Nothing when a table did not open or no file was printed; Stopped when the extract could
// not be made.
RunOutcome FillSalesCommissionReport(CSettlementDoc& doc, const CommissionValues& values, GridReport& report);
RunOutcome FillDepositLessCommissionReport(CSettlementDoc& doc, const CommissionValues& values, GridReport& report);

}  // namespace reports

// The two pages differ only in their form, their run and their PDF's name.
class CCommissionReportPage : public CReportPage {
    DECLARE_DYNAMIC(CCommissionReportPage)
public:
    CCommissionReportPage(CSettlementDoc& doc, UINT form);
    ~CCommissionReportPage() override;

    CString m_strCompanyCode;
    CString m_strStartDate;
    CString m_strEndDate;
    CString m_strConveyancer;
    int m_nDateType = 0;
    int m_bSaveCsv = 0;
    CMyEditBoxComp m_companyBox;

protected:
    virtual reports::RunOutcome Fill(const reports::CommissionValues& values, GridReport& report) = 0;
    virtual const char* PdfName() const = 0;
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    afx_msg void OnPrint();
    afx_msg void OnClear();
    afx_msg void OnKillFocusCompanyCode();
    afx_msg void OnKillFocusEndDate();
    DECLARE_MESSAGE_MAP()
};

class CPrintSalesCommissionReport : public CCommissionReportPage {
    DECLARE_DYNAMIC(CPrintSalesCommissionReport)
public:
    enum { IDD = 132 };
    explicit CPrintSalesCommissionReport(CSettlementDoc& doc);

protected:
    reports::RunOutcome Fill(const reports::CommissionValues& values, GridReport& report) override;
    const char* PdfName() const override { return "%s\\SalesCommissionReport_%s.pdf"; }
};

class CPrintDepositLessCommissionReport : public CCommissionReportPage {
    DECLARE_DYNAMIC(CPrintDepositLessCommissionReport)
public:
    enum { IDD = 124 };
    explicit CPrintDepositLessCommissionReport(CSettlementDoc& doc);

protected:
    reports::RunOutcome Fill(const reports::CommissionValues& values, GridReport& report) override;
    const char* PdfName() const override { return "%s\\DepositLessCommissionReport_%s.pdf"; }
};
