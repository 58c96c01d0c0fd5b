// The report sets of the period ends: each report rendered through the trust report
// services to a fixed PDF in the working folder (APPDATA "\Settlement") with its bookmark,
// the produced PDFs joined in order into one time-stamped file, that file filed under the
// trust reports folder of the year and opened in the document viewer; and the summary the
// dialog shows of what was produced.
//
// Design note.
//   1. A report counts only when its routine says it wrote its PDF; each fixed PDF is removed
//      before its routine runs, so a file left by an earlier day is never joined.
//   2. The outcomes start at "nothing to print" and only a produced report sets its own to
//      0: what the reset is allowed to remove follows what was reported (period_end.h).
#pragma once

#include "core/settlement_doc.h"
#include "trust/period_end.h"

#include <vector>

class ProgressSink;

namespace trust {

extern const char kEndOfDayPrompt[];          // "About to create the End Of Day Reports.\n..."
extern const char kEndOfMonthPrompt[];        // "About to create the End Of Month Reports.\n..."
extern const char kNoReportsPrinted[];        // "No Reports Printed"
extern const char kEndOfDayFilingFailed[];    // "Failed to save the End of Day Report.\n..."
extern const char kEndOfMonthFilingFailed[];  // "Failed to save the End of Month Report.\n..."
extern const char kEndOfMonthDetailFilingFailed[];

// APPDATA followed by "\Settlement".
CString PeriodReportFolder();

struct PeriodReportSet {
    CString summary;
    std::vector<CString> joined;  // the produced PDFs, in joining order
    CString filed;                // where the joined file went; "" when none was filed
    CString detailFiled;          // end of month with EOMSUMMARY: the detail trial balance
};

// End of day's report set (the logs unless kept monthly, the deposit slip and its duplicate
// unless `singleDepositSlip`, the bank statement, the negative ledgers when AUTOAMTPR).
PeriodReportSet ProduceEndOfDayReports(CSettlementDoc& doc, bool singleDepositSlip, EndOfDayOutcomes& outcomes,
                                       ProgressSink* progress = nullptr);
// End of month's report set (the logs when kept monthly, the trial balances, the unpresented
// lists, the reconciliation); the detailed trial balance filed apart with EOMSUMMARY.
PeriodReportSet ProduceEndOfMonthReports(CSettlementDoc& doc, const EndOfMonthSettings& settings,
                                         EndOfMonthOutcomes& outcomes, ProgressSink* progress = nullptr);

}  // namespace trust
