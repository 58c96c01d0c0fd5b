// "Sale Commission Report" (form 132) and "Deposit Less Commission" (form 124): the files
// with a proposed settlement date, not cancelled, in settlement-date order (the actual date
// when booked), with the real-estate agents' commission. The first divides the commission
// between the seller's and the buyer's agent by their percentages; the second lists the files
// the firm settles for the seller with the full deposit less the commission. Both pages share
// the disbursement page's set-up (the dates, the conveyancer/team list).
//
// Design note.
//   1. Amounts are worked in cents: an agent's share is the commission base times the
//      percentage (hundredths) rounded half away from zero to the cent.
//   2. Both extracts are keyed on the settlement date alone, so files of one day keep their
//      reference order.
#pragma once

#include "reports/report_frame.h"

class GridReport;

namespace reports {

struct CommissionValues {
    FrameValues frame;  // start, end, company and the conveyancer/team choice
    int dateType = 0;   // 0 all, 1 proposed only, 2 actual only
};

// Nothing when no file was printed; Stopped when a table did not open (its opener has said
// why) or the extract could not be made.
RunOutcome FillSalesCommissionReport(CSettlementDoc& doc, const CommissionValues& values, GridReport& report);
RunOutcome FillDepositLessCommissionReport(CSettlementDoc& doc, const CommissionValues& values, GridReport& report);

}  // namespace reports
