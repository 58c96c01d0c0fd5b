// "Trust Account Statement" (page 193): the statement of the typed file, or of every file
// that has something to show, one PDF per file in the work folder, optionally joined into
// one. The same page with its mode 1 is "IBA Account Statement", over the interest-bearing
// accounts. The top margin of a letterhead print outlives the page in "AccountMargin".
#pragma once

#include "controls/property_bases.h"
#include "core/settlement_doc.h"
#include "parties/ui/lookup_boxes.h"
#include "trust/reports/ui/account_statement.h"

#include <vector>

namespace trust::reports {
extern const char kNoReportsToPrint[];  // "No reports to print!"
constexpr unsigned kDialogAccountStatement = 193;
constexpr int kIdcStatementReference = 2361;
constexpr int kIdcIncludeZeroBalance = 2959;
constexpr int kIdcSkipNoTransactions = 2520;
constexpr int kIdcMergeStatements = 1917;
constexpr int kIdcDisplayLetterhead = 1467;
constexpr int kIdcTopMargin = 1905;
constexpr int kIdcPrintStatements = 2143;
}  // namespace trust::reports

class CTrustPrintAccountStatements : public CNewPropertyPage {
    DECLARE_DYNAMIC(CTrustPrintAccountStatements)
public:
    enum { IDD = 193 };
    explicit CTrustPrintAccountStatements(CSettlementDoc& doc);
    ~CTrustPrintAccountStatements() override;

    // The letterhead data of one print: settmisc's legal names and ABN, the firm's company
    // record's other address lines, and the page's letterhead option and margin.
    trust::reports::StatementLetterhead GatherLetterhead();
    // The stored references (nine characters) of the ledgers, or in mode 1 the accounts,
    // that the two boxes admit, in stored order.
    std::vector<CString> CollectReferences();
    // Print's two runs after the margin setting and the letterhead data: every file (or
    // account) the boxes admit, or the typed one in m_reference.
    void PrintAll(const trust::reports::StatementLetterhead& letterhead);
    void PrintOne(const trust::reports::StatementLetterhead& letterhead);

    CString m_reference;
    int m_bIncludeZero = 0;
    int m_bSkipEmpty = 1;
    int m_bMerge = 1;
    int m_bLetterhead = 0;
    double m_topMargin = 0.0;
    int m_mode = 0;
    CMyEditRefNumLookup m_referenceBox;
    CXTPButton m_printButton;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    afx_msg void OnDisplayLetterhead();
    afx_msg void OnPrint();
    DECLARE_MESSAGE_MAP()

private:
    CSettlementDoc& m_doc;
};
