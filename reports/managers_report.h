// "Manager's Report" (form 121): per conveyancer code, the counts of a period: settled so
// far, booked to come, due this period, in a later or an earlier one (conditional or not),
// fallen through and new files, one scan of the conditions in reference order; a row for
// every conveyancer with a count, a dash row and the totals.
#pragma once

#include "reports/report_frame.h"

#include <vector>

class GridReport;

namespace reports {

// One conveyancer's counts.
struct CPrintManagerList {
    CString code;      // CONVEY as stored
    CString fullName;  // USERFULL, or "*** Unknown ***"
    int settledThisMonth = 0;
    int conditionalThisMonth = 0;
    int unconditionalThisMonth = 0;
    int conditionalFutureMonth = 0;
    int unconditionalFutureMonth = 0;
    int fallen = 0;
    int newFiles = 0;
    int conditionalPreviousMonth = 0;
    int unconditionalPreviousMonth = 0;
    int bookedThisMonth = 0;
    bool Empty() const;
};

// The report of the period start..end (values at local midnight, 0 for a blank box). Nothing
// when no conveyancer has a count or a table did not open (its opener has said so).
RunOutcome FillManagersReport(CSettlementDoc& doc, int64_t start, int64_t end, GridReport& report);

}  // namespace reports
