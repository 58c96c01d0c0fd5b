// "Archive Yearly Report" (form 50): twelve months from a starting date (by default the last
// complete financial year, 1 July to 30 June), current and archived files together: per month
// the settlements with their prices, fees and agents' commission, the cancellations, the
// settlements the firm acted on for both parties, and the lowest, highest and average price of
// residential and of other properties; then a dash row, the year's totals and the
// acting-for-both total. Always printed, with zeros when nothing counts.
//
// Design note.
//   1. Month m runs from the starting date's day m - 1 months on (a day the month lacks is
//      its last day) up to, not including, month m + 1's first day.
//   2. A cancelled file counts only as a cancellation of its month, never as a settlement.
//   3. Acting for both: both settlement-agent codes equal the installation's firm code, so
//      two blank codes, or another firm on both sides, are not "both".
//   4. An archive index record whose reference is a current file is passed over (the file
//      counts once, as a current file); a deleted one counts nowhere. Archived conveyancers
//      pass when they contain a chosen name.
//   5. Amounts are summed in cents; averages are rounded to the cent. The totals row shows
//      the year's average per class (the year's class sum over its priced count) and the
//      year's priced counts under "Max Resi" and "Max Non-Resi".
#pragma once

#include "platform/mfc/datetime.h"
#include "reports/report_frame.h"

class GridReport;

namespace reports {

struct YearlyValues {
    CString startText, endText;
    bool actingBothTwice = true;
    CString company;      // as typed: letter case counts
    CString conveyancer;  // the conveyancer/team choice
};

// The opening range for today: January to June the financial year that ended a year before
// last 30 June; July to December the one that ended on it.
void YearlyDefaultRange(const CTime& today, CString& start, CString& end);
// The ending date of a starting date: the start less 86,000 seconds with one added to its
// year, "%02d/%02d/%04d"; "00/00/0001" for a start that cannot be read.
CString YearlyEndingDate(const CString& startText);
// A date text of the boxes as a value: as TextDateToTime reads it, but a day the month lacks
// ("29/02/2025") is that month's last day rather than a day of the next month.
int64_t YearlyDateValue(const CString& text);
// The first day of month m (1 to 13) of the twelve from `start`.
int64_t YearlyMonthStart(int64_t start, int m);

RunOutcome FillYearlyReport(CSettlementDoc& doc, const YearlyValues& values, GridReport& report);

}  // namespace reports
