// "Rep's Settlement Report" (form 131): for the actual settlements of a period, what each
// real-estate rep brought the firm, as dealings settled for the seller, for the buyer, for
// both parties and elsewhere (leakage), with the firm's fees and the rep's commission, per
// rep, subtotalled per agency and totalled, each with its shares.
//
// Design note.
//   1. A file gives one extract row per rep: two when the sides have different reps (each
//      with its own side's share of the commission), one when a rep acts on both sides.
//   2. A rep on both sides with one other settlement agent for both counts two "Leakage"
//      dealings, as a side settled elsewhere always counts one.
//   3. Sums are kept in whole cents and whole counts; every printed total is V + P + B + L of
//      the categories, never the extract's own T fields.
#pragma once

#include "reports/report_frame.h"

class GridReport;

namespace reports {

// frame: start, end (actual settlement dates), company (referring agency), repCode.
// Nothing when no dealing was counted; Stopped when a table did not open (its opener has
// said why) or the extract could not be made.
RunOutcome FillRepSettlementReport(CSettlementDoc& doc, const FrameValues& values, GridReport& report);

}  // namespace reports
