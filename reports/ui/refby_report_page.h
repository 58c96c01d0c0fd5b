// The page of the report in reports/refby_report.h: its controls, the values it gathers for
// the run, the outcome it shows and the report it files.
#pragma once

#include "reports/refby_report.h"
#include "reports/ui/report_page.h"

class CPrintRefbyReport : public CReportPage {
    DECLARE_DYNAMIC(CPrintRefbyReport)
public:
    enum { IDD = 129 };
    explicit CPrintRefbyReport(CSettlementDoc& doc);
    ~CPrintRefbyReport() override;

    CString m_strReferBy1;
    CString m_strReferBy2;
    CString m_strStartDate;
    CString m_strEndDate;
    int m_nMinimum = 1;
    int m_bSaveCsv = 0;
    CMyEditBoxRep m_referBy1Box;
    CMyEditBoxRep m_referBy2Box;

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
