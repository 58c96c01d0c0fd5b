// The page of the report in reports/commission_reports.h: its controls, the values it gathers for
// the run, the outcome it shows and the report it files.
#pragma once

#include "reports/commission_reports.h"
#include "reports/ui/report_page.h"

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
