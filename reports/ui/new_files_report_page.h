// The page of the report in reports/new_files_report.h: its controls, the values it gathers for
// the run, the outcome it shows and the report it files.
#pragma once

#include "reports/new_files_report.h"
#include "reports/ui/report_page.h"

class CPrintNewFilesReport : public CReportPage {
    DECLARE_DYNAMIC(CPrintNewFilesReport)
public:
    enum { IDD = 127 };
    explicit CPrintNewFilesReport(CSettlementDoc& doc);
    ~CPrintNewFilesReport() override;

    CString m_strCompanyCode;
    CString m_strEndDate;
    CString m_strStartDate;
    CString m_strConveyancer;
    CString m_strDevelopment;
    CString m_strReferBy1;
    CString m_strReferBy2;
    CString m_strRepCode;
    int m_nReportOnly = 0;
    int m_bArchived = 0;
    int m_bSaveCsv = 0;

    CMyEditBoxComp m_companyBox;
    CMyEditBoxRep m_repBox;
    CMyEditBoxRep m_referBy1Box;
    CMyEditBoxRep m_referBy2Box;

    // The values of the controls as Print takes them; false after the date check refused.
    bool GatherValues(reports::FrameValues& values);

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    afx_msg void OnPrint();
    afx_msg void OnClear();
    afx_msg void OnKillFocusCompanyCode();
    afx_msg void OnKillFocusEndDate();
    DECLARE_MESSAGE_MAP()
};
