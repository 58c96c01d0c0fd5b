// "Bank Statement" (page 209): the receipts and then the payments presented since the last
// statement, each group in record order, with a running balance from the balance at that
// statement (totals record 15) to the current bank balance (record 7), and a signed
// adjustment where the two do not meet. The same page, with its negative-ledger flag set,
// is "Negative Ledgers": every ledger whose balance rounds below 0.00, with their count.
#pragma once

#include "controls/property_bases.h"
#include "core/report_filing.h"
#include "core/settlement_doc.h"

class CPrintGridReport;

namespace trust::reports {
extern const char kStatementNothingToPrint[];  // "Nothing to print"
}

class CTrustPrintBankStatement : public CNewPropertyPage {
    DECLARE_DYNAMIC(CTrustPrintBankStatement)
public:
    enum { IDD = 209 };
    explicit CTrustPrintBankStatement(CSettlementDoc& doc);
    ~CTrustPrintBankStatement() override;

    // quiet renders into the filing's path and bookmark; otherwise the
    // statement is stored and shown ("%s\TrustBankStatement.pdf" in the work folder), the
    // CSV save first when saveCsv. 1 when nothing is to print and quiet; 0 otherwise
    // ("Nothing to print" shown when not quiet and nothing is to print).
    int PrintBankStatement(const ReportFiling& filing, bool quiet, bool saveCsv);
    // The statement filled without output; false when nothing is to print. Something is to
    // print when the bank balance moved since the last statement or any item is presented.
    bool FillStatement(CPrintGridReport& report);

    // quiet renders into the filing's path; otherwise stored and shown as
    // "%s\TrustNegativeLedgers.pdf" in the work folder.
    void PrintNegativeLedgerList(const ReportFiling& filing, bool quiet);
    void FillNegativeLedgers(CPrintGridReport& report);

    int m_bSaveCsv = 0;
    int m_bNegativeLedgers = 0;
    CXTPButton m_printButton;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    afx_msg void OnPrint();
    DECLARE_MESSAGE_MAP()

private:
    CSettlementDoc& m_doc;
};
