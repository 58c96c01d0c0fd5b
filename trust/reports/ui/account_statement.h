// The account statements: the letter-style account of one file's trust ledger, or of one
// interest-bearing account, with the firm's letterhead lines, the file's property and parties,
// every transaction under "Dr" or "Cr", the balance held and the column totals.
//
// Design note.
//   1. Only transactions whose REFNUM equals the reference as stored (nine characters, blanks
//      included) are listed: "2024/1" never takes the rows of "2024/10".
//   2. The balance's column is decided by the balance rounded to cents, so a sum of -0.004
//      stands under "Cr" as 0.00.
//   3. A reference without a live ledger (or account) says "Unable to find ledger" and leaves
//      the report empty; the caller renders nothing then.
//   4. The letterhead option reaches the report only as its TopMargin and HeaderFlag.
#pragma once

#include "core/report_filing.h"
#include "core/settlement_doc.h"

struct DATA4;
class GridReport;

namespace trust::reports {

extern const char kUnableToFindLedger[];  // "Unable to find ledger"

// What every statement of one print shares.
struct StatementLetterhead {
    CString legalName1, legalName2, abn;
    CString otherAddress1, otherAddress2, otherAddress3;
    bool displayLetterhead = false;
    double topMargin = 0.0;  // the page's Top Margin
};

// The heading's address block, ABN line and contact block filled into the part shared by
// both statements, up to and including today's date.
CString StatementHeadingStart(CSettlementDoc& doc, const StatementLetterhead& letterhead);

// Fills `report` with the trust ledger statement of `reference` (as typed or as stored).
// False, with the message shown and the report empty of rows, when no live ledger has it.
bool FillTrustAccountStatement(CSettlementDoc& doc, const CString& reference, const StatementLetterhead& letterhead,
                               GridReport& report);
// The same for the interest-bearing account of `reference`; `propertyText` goes last in
// the heading.
bool FillIbaAccountStatement(CSettlementDoc& doc, const CString& reference, const StatementLetterhead& letterhead,
                             const CString& propertyText, GridReport& report);

// Fill and render into the filing; nothing is rendered when the fill failed. True when
// rendered.
bool PrintTrustAccountStatement(CSettlementDoc& doc, const ReportFiling& filing, const CString& reference,
                                const StatementLetterhead& letterhead);
bool PrintIbaAccountStatement(CSettlementDoc& doc, const ReportFiling& filing, const CString& reference,
                              const StatementLetterhead& letterhead, const CString& propertyText);

// PROPADD, VENDOR and PURCHASER of the ledger, each trimmed, joined by line breaks; empty
// when no live ledger has the reference. `ledgers` has REF_TAG selected.
CString IbaPropertyText(DATA4* ledgers, const CString& reference);

}  // namespace trust::reports
