// "Print Property Report" (form 128): every record of the current files' props table with
// its reference, conveyancer, seller, buyer and property address, in reference, seller or
// buyer order, closed by the number of files. No selection and no extract: the props table
// is read in the order of an index. The seller and buyer orders read the user's own sort
// index "\vededove\x_%s.mdx" (rebuilt by each run), so two stations never rebuild one file.
#pragma once

#include "reports/report_page.h"

class GridReport;

namespace reports {

enum PropertiesOrder { kReferenceOrder = 0, kSellerOrder = 1, kBuyerOrder = 2 };

// "\vededove\x_%s.mdx" of the user's name without its trailing digit.
CString PropertiesSortIndexFile(const CSettlementDoc& doc);
// The report of every props record in the order; Stopped when props, its index or the sort
// index did not open (the openers have said so), Nothing for an empty table.
RunOutcome FillPropertiesReport(CSettlementDoc& doc, int order, GridReport& report);

}  // namespace reports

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
