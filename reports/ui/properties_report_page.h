// The page of the report in reports/properties_report.h: its controls, the values it gathers for
// the run, the outcome it shows and the report it files.
#pragma once

#include "reports/properties_report.h"
#include "reports/ui/report_page.h"

class CPrintPropertiesReport : public CReportPage {
    DECLARE_DYNAMIC(CPrintPropertiesReport)
public:
    enum { IDD = 128 };
    explicit CPrintPropertiesReport(CSettlementDoc& doc);
    ~CPrintPropertiesReport() override;

    int m_nSortBy = 0;
    int m_bSaveCsv = 0;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    afx_msg void OnPrint();
    DECLARE_MESSAGE_MAP()
};
