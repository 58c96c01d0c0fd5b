// The page of the report in reports/settlement_prices_report.h: its controls, the values it gathers for
// the run, the outcome it shows and the report it files.
#pragma once

#include "controls/edit_bases.h"
#include "reports/settlement_prices_report.h"
#include "reports/ui/report_page.h"

class CReportSettlementPrices : public CReportPage {
    DECLARE_DYNAMIC(CReportSettlementPrices)
public:
    enum { IDD = 67 };
    explicit CReportSettlementPrices(CSettlementDoc& doc);
    ~CReportSettlementPrices() override;

    CString m_strStartDate;
    CString m_strEndDate;
    int m_bSaveCsv = 0;
    COXNumEdit m_startPrices[10];
    COXNumEdit m_endPrices[10];

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    afx_msg void OnPrint();
    DECLARE_MESSAGE_MAP()
};
