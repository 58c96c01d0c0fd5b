// CReportFeeChart, the "Fee Chart" dialog: ten price ranges (start, end and interval), the
// strata and business choices, and Save, which asks for a CSV file and writes the chart into
// it (fee_chart.h). Save closes the dialog in every case.
#pragma once

#include "controls/edit_bases.h"
#include "platform/mfc/ui/afxwin.h"
#include "platform/xtp/xtp_button.h"

class CSettlementDoc;

class CReportFeeChart : public CDialog {
public:
    enum { IDD = 167 };
    enum {
        IDC_FIRST_START = 2546,
        IDC_FIRST_END = 1560,
        IDC_FIRST_INTERVAL = 2129,
        IDC_INCLUDE_STRATA = 2032,
        IDC_BUSINESS_CHART = 1198,
    };
    static constexpr int kRows = 10;

    explicit CReportFeeChart(CSettlementDoc& doc, CWnd* pParent = nullptr);

    CString m_start[kRows];
    CString m_end[kRows];
    CString m_interval[kRows];
    int m_includeStrata = 0;
    int m_businessChart = 0;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    afx_msg void OnBusinessChart();
    afx_msg void OnIncludeStrata();
    DECLARE_MESSAGE_MAP()

private:
    bool BusinessEnabled() const;

    CSettlementDoc& m_doc;
    COXNumEdit m_startBox[kRows];
    COXNumEdit m_endBox[kRows];
    COXNumEdit m_intervalBox[kRows];
    CXTPButton m_btnOk;
    CXTPButton m_btnCancel;
};
