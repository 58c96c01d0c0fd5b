// "Sett Fees Disbursements" (form 134): the current files settled (proposed, actual or either)
// in a period, in date order, two rows a file: each party's settlement fee and, for the file
// as a whole, the searches, postage, phone, photocopies, bank charges, enquiry fees,
// miscellaneous items and company searches, each as "$amount/$GST", with the file's totals
// before GST and of GST; then the "Total Disbursement" and "Total GST" rows. The settlement
// fee cells show only to users whose "DisplayFees" is "Y"; the totals include the fees
// whatever it says. The page has no company choice and reads no archived files.
//
// Design note.
//   1. The extract holds only the key, the date, its letter and the reference; the amounts are
//      read from the file's rates record as it is read back, and summed in cents.
//   2. The acting mark decides only the enquiry fees, the transfer and the miscellaneous
//      items; every other group adds both parties' fields.
//   3. Deleted conds records are skipped, as the settlement fees page skips them.
#pragma once

#include "reports/report_frame.h"

class GridReport;

namespace reports {

struct DisbursementsValues {
    FrameValues frame;  // start, end and the conveyancer/team choice
    int dateType = 0;   // 0 either date, 1 proposed only, 2 actual only
};

// Nothing when a table did not open or no file was listed; Stopped when the extract could
// not be made.
RunOutcome FillDisbursementsReport(CSettlementDoc& doc, const DisbursementsValues& values, bool displayFees,
                                   GridReport& report);

}  // namespace reports
