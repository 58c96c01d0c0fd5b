// "Trial Balance" (page 213): the summary trial balance, with its end-of-year form, which
// lists every live ledger holding money in the ledger or its interest-bearing accounts and
// proves the ledger and interest-bearing totals against the control totals (records 1
// and 17), and the detailed trial balance, which prints every ledger's card (its
// transactions and its interest-bearing accounts' transactions) before the same proof,
// optionally as one bookmarked section per ledger. The page also carries the receipt clearance types, loaded when it is made, so
// callers that print without showing it construct one and hand it on.
#pragma once

#include "controls/property_bases.h"
#include "core/report_filing.h"
#include "core/settlement_doc.h"
#include "trust/clearance.h"

class CPrintGridReport;

class CTrustPrintTrialBalance : public CNewPropertyPage {
    DECLARE_DYNAMIC(CTrustPrintTrialBalance)
public:
    enum { IDD = 213 };
    // Loads the clearance types: every cleardays record in record order, deleted ones too;
    // a table that does not open leaves the list empty.
    explicit CTrustPrintTrialBalance(CSettlementDoc& doc);
    ~CTrustPrintTrialBalance() override;

    // Always 1. Not detailed: the summary (excludeZero and pageBreaks unused). With the
    // caller's filing: rendered into it (the detailed one without its bookmark); without:
    // stored and shown.
    int PrintDetailedTrialBalance(const ReportFiling* toCaller, bool detailed, bool endOfYear, bool excludeZero,
                                  bool pageBreaks);
    // Always 1; the summary as above, titled "End Year" when endOfYear.
    int PrintSummaryTrialBalance(const ReportFiling* toCaller, bool endOfYear);
    // The summary filled without rendering it; the progress window is the caller's (may be null).
    void FillSummary(CPrintGridReport& report, bool endOfYear, class CXProgressWnd* progress);
    // The detailed trial balance filled into `report` and rendered: without page breaks the
    // report holds every section at the end; with them, the summary section.
    void RunDetailed(CPrintGridReport& report, const ReportFiling* toCaller, bool excludeZero, bool pageBreaks,
                     class CXProgressWnd* progress);

    const trust::ClearanceList& ClearanceTypes() const { return m_clearanceTypes; }

    int m_bDetailed = 0;
    int m_bPageBreaks = 0;
    int m_bExcludeZero = 0;
    CXTPButton m_printButton;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    afx_msg void OnDetailed();
    afx_msg void OnPrint();
    DECLARE_MESSAGE_MAP()

private:
    CSettlementDoc& m_doc;
    trust::ClearanceList m_clearanceTypes;
};
