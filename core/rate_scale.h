// Rate scales: the banded tables of duty, land tax, fees and water charges that
// CSettlementDoc::CalculateScaleAmount applies to an amount. The charge is a pure function
// of a RateScale in memory and the amount (ScaleCharge); LoadRateScale fills a RateScale
// from its table in the data folder. The session keeps the one last loaded (its cache).
#pragma once

#include "platform/mfc/cstring.h"

#include <vector>

class CSettlementDoc;
struct SchemaField;

// A scale held in memory. Band k (1 to kMaxBands) is limits[k], values[k]; index 0 is the
// zero below the first band, so L(0) = 0 needs no special case.
struct RateScale {
    static constexpr int kMaxBands = 19;

    CString cacheKey;   // the name exactly as last requested; empty: nothing held
    char taxCode = 0;   // ' ' for no GST part
    char mode = 0;      // '$' '%' '?' '*' '@' 'C' 'D' 'F'; anything else charges 0
    double roundStep = 0;  // U; a loaded 0 is already 0.01
    double rateAbove = 0;  // T
    int bandCount = 0;     // N, kept within 0 .. kMaxBands
    CString title;         // RATENAME trimmed, the water region's name; "" when none
    double limits[kMaxBands + 1] = {};
    double values[kMaxBands + 1] = {};

    // Everything but the cache key back to its first state.
    void ClearBands();
};

// The charge of `amount` on `scale` before rounding, by the scale's mode, in double
// arithmetic in a fixed order (the results of existing offices depend on it).
double ScaleCharge(const RateScale& scale, double amount);

// True for "WATERRATES" followed by one region letter (compared exactly); `region` gets 1
// for 'M', 2 for 'P', 3 for 'C', 4 for any other letter.
bool IsWaterScaleName(const CString& tableName, int* region);

// Reads the scale `tableName` from the session's data folder into `scale` (its cache key
// untouched): a plain scale from "<data>\<tableName>", a water scale from "<data>\WATERRATES".
// The table is opened directly, without a lock, and closed again. On failure (no table, a
// header field missing) `scale` is left empty, the message "Cannot open <path>: Res <code>"
// has been shown, and the result is false.
bool LoadRateScale(CSettlementDoc& doc, const CString& tableName, RateScale& scale);

// The mode every call applies to a name: the land tax and agent's fee scales ("SETTL...",
// "SETTA..." in any case) are cumulative whatever their table says.
char EffectiveScaleMode(const CString& tableName, char loadedMode);

// The layout of a scale table as a new office creates it: the six header fields, `bandPairs`
// band pairs RATE_kk01/RATE_kk02 (k = 1 ...; one digit up to 9 as the tables name them),
// and STARTDATE last when `startDate`. Ended by an entry of type 0.
std::vector<SchemaField> RateScaleTableFields(int bandPairs, bool startDate);
// The 76 fields of waterrates as a new office creates it: for each region 1 to 4 its levels
// "WAT%dLEV%d" (N 5) and rates "WAT%dRATE%d" (N 7.2), 6 levels in regions 1 and 2 and 10 in
// 3 and 4, then "WAT%dRATEAT" and "WAT%dROUND" (N 7.2) and "WAT%dTAX" (C 1). Ended by type 0.
std::vector<SchemaField> WaterRatesTableFields();
// The band field names of band k: "RATE_0k01" and "RATE_0k02".
CString ScaleLimitField(int band);
CString ScaleValueField(int band);

// ---- charges taken as money ----
// CalculateScaleAmount gives -1 for an amount beyond the top of a scale that charges nothing
// above it (and so for a scale with no bands). A caller that takes the charge as money goes
// through ChargeOnScale: beyond the scale the result, the GST and the gross are 0 and the user
// is told which scale does not cover which amount, once per scale and calculation. A caller
// that asks whether a scale applies (a concession) keeps calling CalculateScaleAmount.
constexpr char kScaleNotCovered[] =
    "The %s scale does not cover %s. Complete the scale in the Rates Library or enter the amount.";

// The charge, or 0 beyond the scale (reported). `covered`, when given, says which.
double ChargeOnScale(CSettlementDoc& doc, const CString& tableName, double* gstOut, char* taxCodeOut,
                     double* amountOut, double amount, bool* covered = nullptr);

// One calculation: while one is open on the session, a scale that does not cover an amount is
// reported the first time only. Outside any, each charge is its own calculation. Nests.
class ScaleCalculation {
public:
    explicit ScaleCalculation(CSettlementDoc& doc);
    ~ScaleCalculation();
    ScaleCalculation(const ScaleCalculation&) = delete;
    ScaleCalculation& operator=(const ScaleCalculation&) = delete;

private:
    CSettlementDoc& m_doc;
};

// Whether `tableName` (any case) fell short of an amount in the last calculation: its charge
// is then 0 and a box shows kNotOnScale instead.
bool ScaleFellShort(const CSettlementDoc& doc, const CString& tableName);
constexpr char kNotOnScale[] = "Not on scale";

// The scale's name in the message: its RATENAME, else the name it was asked by.
CString ScaleTitle(const RateScale& scale, const CString& tableName);
