// The quote report without windows: the conveyancers it offers, its selection as a query,
// and its rows, totals and counters filled into a report object. The dialog (quotes/ui)
// checks the dates and delivers the PDF.
#pragma once

#include "core/settlement_doc.h"
#include "platform/mfc/cstring.h"

#include <vector>

class GridReport;

namespace quotes {

constexpr int kAnyStatus = 5;
extern const char kNothingToPrintMessage[];  // "There is nothing to print !!!"

// "All", the empty entry, then every active user whose name is not empty and does not end
// in "*" or a digit 1 to 9, sorted as the list keeps them (the empty entry first). The users
// table that does not open leaves the first two.
std::vector<CString> QuoteConveyancers(CSettlementDoc& doc);

struct QuoteReportSelection {
    CString start, end;      // "dd/mm/yyyy", checked by the caller
    int status = kAnyStatus;  // list position; 0 to 4 select that code, anything else all
    CString conveyancer;     // "" or "All" for every conveyancer
};

// The relation query of the selection. The conveyancer is one literal padded to CONVEY's
// width (`conveyWidth`), so it matches exactly that name whatever it holds.
CString QuoteReportQuery(const QuoteReportSelection& selection, int conveyWidth);

// One conveyancer met in the report and its counts by status.
struct CQuoteReportsList {
    CString name;
    int pending = 0, accepted = 0, declined = 0, allocated = 0, other = 0;
};

// "Quote Report" with its seven columns, one row per selected quote in record order, then
// the totals and the counters. Returns the number of quotes listed; -1 when the quotes
// table, the referrer list or its index did not open (no rows then). With none listed no
// totals are added.
int FillQuoteReport(CSettlementDoc& doc, GridReport& report, const QuoteReportSelection& selection,
                    std::vector<CQuoteReportsList>* counters = nullptr);

}  // namespace quotes
