// "Settlement Fees Report" (form 135): the files settled (proposed, actual or either) or
// opened in a period, one row a file, with what the firm earns on the side or sides it acts
// for: the settlement fee and its discount, the disbursements, the enquiry fees, the amounts
// it recovers ("Re-Imburse"), the GST it receives and the row's total. A referrer, rep or
// "All" choice groups the rows by referrer; every listing ends with a subtotal row, then the
// totals and the "Fees Summary". The amounts always show: the page reads no "DisplayFees".
//
// Design note.
//   1. The extract holds the file's rates fields as the scan found them; the amounts are
//      worked as it is read back, in cents.
//   2. A file the firm acts on for neither side is listed with a blank mark and zeros and
//      counted nowhere; the acting-files-only variant leaves it out altogether.
//   3. A miscellaneous item counts once, by its mode against the acting mark: no second pass
//      takes the "A" or "B" items again (a buyer-only file's "B" items would count twice).
//   4. A file without props has empty props fields: under a referrer or rep choice it is
//      left out, otherwise it is listed without names.
#pragma once

#include "reports/report_frame.h"

class GridReport;

namespace reports {

struct SettlementFeesValues {
    FrameValues frame;
    int dateType = 0;  // 0 either date, 1 proposed only, 2 actual only, 3 opened (not cancelled)
    bool allReferrers = false;
};

struct SettlementFeesOptions {
    bool actingFilesOnly = false;  // the firm's variant (core/installation.h)
    static SettlementFeesOptions ForSession(const CSettlementDoc& doc);
};

// Nothing when a table did not open or no file the firm acts on was listed; Stopped when the
// extract could not be made.
RunOutcome FillSettlementFeesReport(CSettlementDoc& doc, const SettlementFeesValues& values,
                                    const SettlementFeesOptions& options, GridReport& report);

}  // namespace reports
