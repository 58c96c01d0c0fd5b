// "Settlement Total Report" (form 67): how many properties were settled in a period within up
// to ten price ranges, and for how much. Each usable range (start 0 or more, below its end)
// lists every settlement of the period whose price lies in the range, both bounds included,
// current and archived files together, by settlement date, with the count, the total and the
// average; its PDF "SettReport%d.pdf" carries the bookmark "Range $%s to $%s", and the PDFs
// are joined into "PropertyTotalsReport.pdf" and shown protected.
//
// Design note.
//   1. The engine's queries select the files: archived files (the archive index) by their
//      settlement date, current files (conds) by their booked settlement date; a cancelled
//      file never. The dates enter the queries as the "%Y%m%d" texts of the typed dates
//      (so "01/01/1980" bounds the query although it reads as no date), each one quoted
//      literal; the prices with six decimals. The walk checks every match again.
//   2. A current file is listed under its proposed settlement date, an archived one under its
//      settlement date; the extract is read through a relation sorted on SETTLED.
//   3. Totals are summed in cents; the average is rounded to the cent.
#pragma once

#include "reports/report_frame.h"

#include <array>

class GridReport;

namespace reports {

extern const char kInvalidDateRange[];      // "Invalid date range entered."
extern const char kInvalidPriceRange[];     // "Price Range %d is not valid"
extern const char kPricesNothingToPrint[];  // "Nothing to Print!"

struct PriceRange {
    double start = 0, end = 0;
};

struct SettlementPricesValues {
    CString startText = "01/01/1980", endText;
    std::array<PriceRange, 10> ranges{};
    bool saveCsv = false;
};

// "" when the values may run; otherwise the message that stops the run.
CString CheckSettlementPrices(const SettlementPricesValues& values);
// Whether range n (1 to 10), rounded to the cent, is printed.
bool PriceRangeUsable(const SettlementPricesValues& values, int n);
// Range n's report. False when its extract could not be made (the user has been told).
bool FillPriceRangeReport(CSettlementDoc& doc, const SettlementPricesValues& values, int n, GridReport& report);
// The whole run: the checks, one PDF per usable range, the joined document shown. Every
// message it ends with is shown; true when a document was shown.
bool PrintSettlementPrices(CSettlementDoc& doc, const SettlementPricesValues& values, const ReportViewer& viewer);

}  // namespace reports
