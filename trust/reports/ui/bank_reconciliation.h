// "Bank Reconciliaion" (page 208, spelt so): the ledgers' side of the period (brought
// forward, plus receipts, less cheques) and the bank's side (statement balance, plus
// unpresented receipts, less unpresented cheques), each held against the stored trust
// balance with an adjustment where they differ to the cent, the trust account's totals and
// the sign-off lines. It reads the control totals only.
#pragma once

#include "controls/property_bases.h"
#include "core/report_filing.h"
#include "core/settlement_doc.h"

class CPrintGridReport;

namespace trust::reports {
extern const char kNotBalanced[];  // "** Not Balanced - Adjustments Required **"
}

class CTrustPrintBankReconciliation : public CNewPropertyPage {
    DECLARE_DYNAMIC(CTrustPrintBankReconciliation)
public:
    enum { IDD = 208 };
    explicit CTrustPrintBankReconciliation(CSettlementDoc& doc);
    ~CTrustPrintBankReconciliation() override;

    // renderOnly 1 renders into the filing's path and bookmark; 0 stores and
    // shows it ("%s\TrustBankReconcilliation.pdf" in the work folder), the CSV save first
    // when saveCsv. Always 1.
    int PrintBankReconciliation(const ReportFiling& filing, int renderOnly, int saveCsv);
    // The report filled without output; unfilled when the totals do not open. A record that
    // cannot be reached (the engine message shown) counts 0.00.
    void FillReconciliation(CPrintGridReport& report);

    int m_bSaveCsv = 0;
    CXTPButton m_printButton;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    afx_msg void OnPrint();
    DECLARE_MESSAGE_MAP()

private:
    CSettlementDoc& m_doc;
};
