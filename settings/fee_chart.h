// The fee chart: for runs of sale prices, the seller's and buyer's settlement fees, the
// transfer fee and the transfer duty under each duty scale, as comma-separated lines. All
// amounts come from the current rate scales (CSettlementDoc::CalculateScaleAmount). No
// windows here: the dialog (report_fee_chart.h) gathers the ranges and the file.
#pragma once

#include "platform/mfc/cstring.h"

#include <functional>

class CSettlementDoc;

struct FeeChartRange {
    double start = 0;
    double end = 0;
    double interval = 0;
};

struct FeeChartRequest {
    static constexpr int kRanges = 10;
    FeeChartRange ranges[kRanges];
    bool strata = false;
    bool business = false;  // a business chart never includes strata
};

// What the chart reads before it runs: the fee scales' tax codes (' ' when a table does not
// open), the strata fees of the office settings and the first-home scale in force.
struct FeeChartScales {
    char sellerCode = ' ';
    char buyerCode = ' ';
    double sellerStrataFee = 0;  // RATEVSFE2
    double buyerStrataFee = 0;   // RATEPSFE2
    CString firstHomeEstablished = "SettStaFH5";
};

// Opens each table by number (not quiet; a table that does not open leaves its value).
FeeChartScales ReadFeeChartScales(CSettlementDoc& doc, bool business);

// A duty shown on the chart: its whole cents (rounded, so 1,234.60 stays 1,234.60) lowered to
// a multiple of 5 cents.
double DutyToFiveCents(double amount);

// Writes the header (the column count, then the quoted column names) and one line per price
// of every range whose start, end and interval are all set. Each range shows a progress
// window "Calculating Fee Chart..". A range with a negative interval has no end and is
// skipped. Lines are given without their line end.
void WriteFeeChart(CSettlementDoc& doc, const FeeChartRequest& request, const FeeChartScales& scales,
                   const std::function<void(const CString& line)>& writeLine);
