// "New Files Report" (form 127): the settlement files opened in a date range, with the
// referring company and rep, the conveyancer, the parties, the address, the price and the
// firm's settlement fee, a mark for whom the firm acts, and the "New Files Summary" of the
// files acting for both parties, the seller only and the buyer only with their shares, the
// total value and the total fee. Every shared selection of the frame applies; archived files
// are scanned after the current ones when asked; the extract is sorted on OPENDATE.
//
// Design note.
//   1. A file without its rates record is never listed. Its "Report Only" test reads its own
//      conds (or aconds) record; a file without one counts as a property settlement.
//   2. A file the firm acts on for neither party is listed with a blank mark and "****" as
//      its price, adds its price to "Total Value" and counts in no share; the
//      acting-files-only variant leaves it out altogether.
//   3. Totals are kept in cents; the shares are whole per cents rounded up (report_frame.h).
#pragma once

#include "reports/report_frame.h"

class GridReport;

namespace reports {

struct NewFilesOptions {
    bool actingFilesOnly = false;  // the firm's variant (core/installation.h)
    bool displayFees = false;      // "DisplayFees" is "Y"
    // The firm's variant and the user's setting.
    static NewFilesOptions ForSession(const CSettlementDoc& doc);
};

// The report of the files the values select. Nothing when the tables did not open or no
// file acting for a party was listed; Stopped when the extract could not be made.
RunOutcome FillNewFilesReport(CSettlementDoc& doc, const FrameValues& values, const NewFilesOptions& options,
                              GridReport& report);

}  // namespace reports
