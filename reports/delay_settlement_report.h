// "Delay Settlement Report" (form 123): the files whose proposed settlement date has passed
// (strictly before today) while the settlement is neither booked nor the contract
// cancelled, oldest proposed date first and, on one date, in reference order, with the
// referring agent, the conveyancer, the parties and the property. Taken as at the moment of
// the run: the page has no dates. The company, conveyancer/team and development choices of
// the frame apply.
#pragma once

#include "reports/report_frame.h"

class GridReport;

namespace reports {

// The report of the overdue files the values select (only company, conveyancer and
// development are read). Stopped when conds or props did not open or the extract could not
// be made; Nothing when no file is overdue.
RunOutcome FillDelaySettlementReport(CSettlementDoc& doc, const FrameValues& values, GridReport& report);

}  // namespace reports
