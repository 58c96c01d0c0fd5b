// The page of the report in reports/disbursements_report.h: its controls, the values it gathers for
// the run, the outcome it shows and the report it files.
#pragma once

#include "reports/disbursements_report.h"
#include "reports/ui/report_page.h"

class CPrintSettlementsDisbursements : public CReportPage {
    DECLARE_DYNAMIC(CPrintSettlementsDisbursements)
public:
    enum { IDD = 134 };
    explicit CPrintSettlementsDisbursements(CSettlementDoc& doc);
    ~CPrintSettlementsDisbursements() override;

    CString m_strCompanyCode;
    CString m_strStartDate;
    CString m_strEndDate;
    CString m_strConveyancer;
    int m_nDateType = 0;
    int m_bSaveCsv = 0;

    CMyEditBoxComp m_companyBox;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    afx_msg void OnPrint();
    afx_msg void OnClear();
    afx_msg void OnKillFocusCompanyCode();
    afx_msg void OnKillFocusEndDate();
    DECLARE_MESSAGE_MAP()
};
