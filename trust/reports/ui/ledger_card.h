// The ledger card of one trust ledger: its parties, opening balance, the transactions of a
// date range with the running balances as stored, the closing balance and its
// interest-bearing accounts. The rows the bank has not yet presented are highlighted, and a
// receipt carries its clearance type on a row of its own. The card printed before a ledger
// is archived also proves that the ledger balances, and refuses when it does not.
#pragma once

#include "core/settlement_doc.h"
#include "trust/report_services.h"

class CPrintGridReport;
class CTrustPrintTrialBalance;

namespace trust::reports {

// request.mode 1 to 4 (the title; 4 also the archive check), request.flag 1 its own file
// shown protected, 2 rendered into request.filing, anything else not rendered.
// The request's tables are the caller's: their tag selection is kept, their positions move.
// False only when an archived ledger does not balance; nothing is rendered then. The card
// is filled into `report`.
bool PrintLedgerDetail(CTrustPrintTrialBalance& page, CSettlementDoc& doc, const LedgerCardRequest& request,
                       CPrintGridReport& report);
bool PrintLedgerDetail(CTrustPrintTrialBalance& page, CSettlementDoc& doc, const LedgerCardRequest& request);

}  // namespace trust::reports
