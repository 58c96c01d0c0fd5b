// The page of the report in reports/file_status_report.h: its controls, the values it gathers for
// the run, the outcome it shows and the report it files.
#pragma once

#include "reports/file_status_report.h"
#include "reports/ui/report_page.h"

class CPrintFileStatus : public CReportPage {
    DECLARE_DYNAMIC(CPrintFileStatus)
public:
    enum { IDD = 126 };
    explicit CPrintFileStatus(CSettlementDoc& doc);
    ~CPrintFileStatus() override;

    int m_nStatus = 0;
    int m_nSubMode = 0;
    CString m_strStartDate;
    CString m_strEndDate;
    CString m_strCompanyCode;
    CString m_strConveyancer;
    CString m_strDevelopment;
    CString m_strLocation;
    int m_nReportOnly = 0;
    int m_bArchived = 0;
    int m_bSortOnDate = 0;
    int m_bSaveCsv = 0;
    CMyEditBoxComp m_companyBox;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    afx_msg void OnPrint();
    afx_msg void OnClear();
    afx_msg void OnFileStatusChanged();
    afx_msg void OnKillFocusCompanyCode();
    DECLARE_MESSAGE_MAP()
};
