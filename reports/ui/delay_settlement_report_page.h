// The page of the report in reports/delay_settlement_report.h: its controls, the values it gathers for
// the run, the outcome it shows and the report it files.
#pragma once

#include "reports/delay_settlement_report.h"
#include "reports/ui/report_page.h"

class CPrintDelaySettlementReport : public CReportPage {
    DECLARE_DYNAMIC(CPrintDelaySettlementReport)
public:
    enum { IDD = 123 };
    explicit CPrintDelaySettlementReport(CSettlementDoc& doc);
    ~CPrintDelaySettlementReport() override;

    CString m_strCompanyCode;
    CString m_strConveyancer;
    CString m_strDevelopment;
    int m_bSaveCsv = 0;
    CMyEditBoxComp m_companyBox;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    afx_msg void OnPrint();
    afx_msg void OnClear();
    afx_msg void OnKillFocusCompanyCode();
    DECLARE_MESSAGE_MAP()
};
