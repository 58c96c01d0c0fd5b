// The balance sheet's printout: the full balance sheet and the trust account balance sheet,
// built from the stored balance record (not the screen) with the shared grid report, merged
// into one PDF (the trust report as the appended part) and filed in the file's pdf folder as
// "<stamp>-BalanceSheet.pdf", then opened in the viewer in its protected form.
#pragma once

#include "platform/mfc/afx.h"
#include "platform/mfc/cstring.h"

class CSettlementDoc;

namespace calc {

extern const char* const kBalanceSheetNotUsed;
extern const char* const kBalanceSheetCopyFailed;

// The path the printout is filed under: "%s\\%s\\Documents\\Settlement\\%s\\%s\\pdf\\%s-%s" of
// the network database drive, the database folder, the file's year, the key without blanks
// through SafeFileName, `stamp` and "BalanceSheet.pdf".
CString BalanceSheetPdfPath(const CSettlementDoc& doc, const CString& stamp);

enum class BalancePrintResult {
    Filed,       // copied into the pdf folder and the viewer started
    NoRecord,    // a table or index did not open, or a record is missing: no report
    CopyFailed,  // kBalanceSheetCopyFailed said; the merged PDF stays in the scratch folder
};

// Both reports of the current file's stored record as at `at` ("%d/%m/%Y %H:%M"
// in the titles, "%Y%m%d%H%M%S" in the name), rendered to "BalanceSheet1.pdf" and
// "BalanceSheet2.pdf" in the scratch folder and merged into the first.
BalancePrintResult PrintStoredBalanceSheet(CSettlementDoc& doc, const COleDateTime& at);

}  // namespace calc
