// The page of the report in reports/managers_report.h: its controls, the values it gathers for
// the run, the outcome it shows and the report it files.
#pragma once

#include "reports/managers_report.h"
#include "reports/ui/report_page.h"

class CPrintManagersReport : public CReportPage {
    DECLARE_DYNAMIC(CPrintManagersReport)
public:
    enum { IDD = 121 };
    explicit CPrintManagersReport(CSettlementDoc& doc);
    ~CPrintManagersReport() override;

    CString m_strStartDate;
    CString m_strEndDate;
    int m_bSaveCsv = 0;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    afx_msg void OnPrint();
    afx_msg void OnKillFocusStartDate();
    DECLARE_MESSAGE_MAP()
};
