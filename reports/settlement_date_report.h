// "Settlement Date Report" (form 133): the uncancelled files with a proposed settlement date,
// listed by their proposed or actual settlement date (the date type), with the referring
// agency and rep, the conveyancer, the parties, the agent's fees and the firm's own
// settlement fee, and a "Fees Summary:-" of the files done for both parties, the seller only
// and the buyer only. A referrer, rep or "All" choice groups the list by referrer with a
// subtotal row per group.
//
// Design note.
//   1. The extract is keyed on the group code ("%-5s") and the listed date ("%Y%m%d"); the
//      company pattern, conveyancer and development choices apply as it is read back.
//   2. A file the firm acts on for neither side is listed with a blank side and no fee but
//      counted nowhere; with no file of the firm's the run answers Nothing.
//   3. Fees and totals are summed in cents; discounts are worked from the cents, whole per
//      cents cut towards zero, so 810 of 900 is 10.
//   4. Fee-protected cells show "******" unless the user's "DisplayFees" is "Y"; the agent's
//      fees and the prices always show.
#pragma once

#include "reports/report_frame.h"

class GridReport;

namespace reports {

struct SettlementDateValues {
    FrameValues frame;
    int dateType = 0;           // 0 all, 1 proposed only, 2 actual only
    CString contractText;       // the contract-from box as typed
    int64_t contractFrom = 0;   // its value (0 blank)
    bool allReferrers = false;  // "All" beside referrer code 1
};

struct SettlementDateOptions {
    bool discountAndPrice = false;  // the firm's three-row layout (core/installation.h)
    bool displayFees = false;       // "DisplayFees" is "Y"
    static SettlementDateOptions ForSession(const CSettlementDoc& doc);
};

// Nothing when a table did not open or no file the firm acts on was listed; Stopped when the
// extract could not be made.
RunOutcome FillSettlementDateReport(CSettlementDoc& doc, const SettlementDateValues& values,
                                    const SettlementDateOptions& options, GridReport& report);

}  // namespace reports
