// The agenda's once-a-day pass, run by the log-on's roll-over step on the first start of a
// day. It walks every open row of every file in REFNUM order under the whole-table lock and
//   1. deletes the rows the file's stored state no longer calls for (a file without its
//      props, conds or rates record is only tidied):
//        cancelled (conds DateCanc set)        every row
//        booked (DateASet) before today        all but modes 6, 9, C, E, I, J
//        otherwise by mode                     2 !SubFinance; 3 !SubSale; 5 WhiteAnt blank,
//                                              RateTCDy 0, or acting neither "B" nor WhiteAnt;
//                                              6 RateVFDy 0, or acting "V" or blank;
//                                              A DEPDUEPAID; 8 its condition's date blank
//   2. tidies the others: a blank note gets the mode's roll-over text, mode 1 becomes "C",
//      STATUSDATE goes unless the status is "L" or "R", TAGNAME goes, a Sunday moves to the
//      Monday and a Saturday to the Monday, and with RateDaMo a date before today becomes
//      today; a row is written only when something changed (or it was moved to today).
// The acting side is worked out from the file's settlement agents against the firm code: both
// the firm's gives "B", only V_SETTCOMP "V", only P_SETTCOMP "P", neither blank.
#pragma once

#include "core/settlement_doc.h"

namespace agenda {

struct RollOverCounts {
    long visited = 0;  // open rows read
    long deleted = 0;
    long written = 0;
};

// The pass, with the progress window "Processing Daily Agenda". 1 when it ran; 0 when the
// settings, a table, an index, the agenda's whole-table lock (asked once) or the relation
// failed, with nothing changed. `counts`, when given, receives what it did.
int ProcessDailyAgenda(CSettlementDoc& doc, RollOverCounts* counts = nullptr);

// The acting side from the two settlement agents' company codes and the firm code.
CString ActingSideOf(const CString& buyerAgent, const CString& sellerAgent, const CString& firmCode);

}  // namespace agenda
