// The page of the report in reports/rep_settlement_report.h: its controls, the values it gathers for
// the run, the outcome it shows and the report it files.
#pragma once

#include "reports/rep_settlement_report.h"
#include "reports/ui/report_page.h"

class CPrintRepSettlementReport : public CReportPage {
    DECLARE_DYNAMIC(CPrintRepSettlementReport)
public:
    enum { IDD = 131 };
    explicit CPrintRepSettlementReport(CSettlementDoc& doc);
    ~CPrintRepSettlementReport() override;

    CString m_strCompanyCode;
    CString m_strRepCode;
    CString m_strStartDate;
    CString m_strEndDate;
    int m_bSaveCsv = 0;
    CMyEditBoxComp m_companyBox;
    CMyEditBoxRep m_repBox;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    afx_msg void OnPrint();
    afx_msg void OnClear();
    afx_msg void OnKillFocusCompanyCode();
    afx_msg void OnKillFocusStartDate();
    afx_msg void OnKillFocusEndDate();
    DECLARE_MESSAGE_MAP()
};
