// The page of the report in reports/yearly_report.h: its controls, the values it gathers for
// the run, the outcome it shows and the report it files.
#pragma once

#include "reports/yearly_report.h"
#include "reports/ui/report_page.h"

class CArchiveYearlyReport : public CReportPage {
    DECLARE_DYNAMIC(CArchiveYearlyReport)
public:
    enum { IDD = 50 };
    explicit CArchiveYearlyReport(CSettlementDoc& doc);
    ~CArchiveYearlyReport() override;

    CString m_strStartDate;
    CString m_strEndDate;
    int m_bActingBothTwice = 1;
    CString m_strCompanyCode;
    CString m_strConveyancer;
    int m_bSaveCsv = 0;
    CMyEditBoxComp m_companyBox;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    afx_msg void OnPrint();
    afx_msg void OnKillFocusStartDate();
    DECLARE_MESSAGE_MAP()
};
