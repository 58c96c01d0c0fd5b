// "Refer By Sett Report" (form 129): per referrer, the files it sent that were opened in a
// period, with for whom the firm acts, the parties and the settlement fees; a file naming two
// referrers is listed under each. Only referrers with at least the minimum number of
// referrals are listed; the report ends with the count and the fee total.
//
// Design note.
//   1. One extract row per file and referrer role, keyed on the referrer code as stored and
//      the opening date, so a file naming one code twice counts twice.
//   2. Fees are PSETTFEE + VSETTFEE + PSETTGST + VSETTGST, summed in cents, whatever the
//      firm acts for; a file without rates shows 0.00.
#pragma once

#include "reports/report_frame.h"

class GridReport;

namespace reports {

struct RefbyValues {
    FrameValues frame;  // start, end, refer1 (trimmed, upper-cased), refer2 (as typed)
    int minimum = 1;
};

// Nothing when no referrer qualified; Stopped when props did not open (its opener has said
// why) or the extract could not be made.
RunOutcome FillRefbyReport(CSettlementDoc& doc, const RefbyValues& values, GridReport& report);

}  // namespace reports
