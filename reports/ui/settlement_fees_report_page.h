// The page of the report in reports/settlement_fees_report.h: its controls, the values it gathers for
// the run, the outcome it shows and the report it files.
#pragma once

#include "reports/settlement_fees_report.h"
#include "reports/ui/report_page.h"

class CPrintSettlementFees : public CReportPage {
    DECLARE_DYNAMIC(CPrintSettlementFees)
public:
    enum { IDD = 135 };
    explicit CPrintSettlementFees(CSettlementDoc& doc);
    ~CPrintSettlementFees() override;

    CString m_strCompanyCode;
    CString m_strStartDate;
    CString m_strEndDate;
    CString m_strConveyancer;
    CString m_strDevelopment;
    CString m_strRepCode;
    CString m_strReferBy1;
    CString m_strReferBy2;
    int m_nDateType = 0;
    int m_nReportOnly = 0;
    int m_bArchived = 0;
    int m_bAllReferrers = 0;
    int m_bSaveCsv = 0;

    CMyEditBoxComp m_companyBox;
    CMyEditBoxRep m_repBox;
    CMyEditBoxRep m_referBy1Box;
    CMyEditBoxRep m_referBy2Box;

    // The values as Print takes them; false after the date check refused.
    bool GatherValues(reports::SettlementFeesValues& values);

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    afx_msg void OnPrint();
    afx_msg void OnClear();
    afx_msg void OnKillFocusCompanyCode();
    afx_msg void OnKillFocusEndDate();
    DECLARE_MESSAGE_MAP()
};
