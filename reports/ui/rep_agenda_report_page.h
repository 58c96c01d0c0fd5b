// The page of the report in reports/rep_agenda_report.h: its controls, the values it gathers for
// the run, the outcome it shows and the report it files.
#pragma once

#include "reports/rep_agenda_report.h"
#include "reports/ui/report_page.h"

class CPrintRepAgendaReport : public CReportPage {
    DECLARE_DYNAMIC(CPrintRepAgendaReport)
public:
    enum { IDD = 130 };
    explicit CPrintRepAgendaReport(CSettlementDoc& doc);
    ~CPrintRepAgendaReport() override;

    CString m_strStartDate;
    CString m_strRepCode;
    CString m_strCompanyCode;
    int m_bSaveCsv = 0;
    CMyEditBoxRep m_repBox;
    CMyEditBoxComp m_companyBox;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    afx_msg void OnPrint();
    afx_msg void OnClear();
    DECLARE_MESSAGE_MAP()
};
