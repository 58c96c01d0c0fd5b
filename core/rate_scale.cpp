// Rate scales and the session's scale computation: see rate_scale.h.
#include "core/rate_scale.h"

#include "core/db_connection.h"
#include "core/file_helpers.h"
#include "core/money.h"
#include "core/open_failure.h"
#include "core/record_fields.h"
#include "core/schema.h"
#include "core/settlement_doc.h"
#include "core/text_helpers.h"
#include "core/user_message.h"
#include "platform/xbase/xbase.h"

#include <cmath>
#include <cstring>

// Turns an amount into a charge through a banded table. LoadRateScale fills a RateScale from the
// table, ScaleCharge works out the charge by the scale's mode, and CalculateScaleAmount joins the
// two, rounds and splits off GST. The session's m_rateScale is reloaded when the requested name
// differs from its cache key, so an edited table is not read again until ForgetRateScale empties
// that key or another name is used. ChargeOnScale turns a negative answer into zeros and a
// message, which an open ScaleCalculation limits to one per scale.
void RateScale::ClearBands() {
    taxCode = ' ';
    mode = 0;
    roundStep = 0;
    rateAbove = 0;
    bandCount = 0;
    title.Empty();
    for (int k = 0; k <= kMaxBands; ++k) limits[k] = values[k] = 0;
}

namespace {

// Band k of the scale, 0 outside 0 .. kMaxBands (N - 1 with N = 0, or a pair past the top).
struct Bands {
    const RateScale& s;
    double L(int k) const { return k >= 0 && k <= RateScale::kMaxBands ? s.limits[k] : 0; }
    double V(int k) const { return k >= 0 && k <= RateScale::kMaxBands ? s.values[k] : 0; }
};

// "C", and "%"/"?" with `ceilingBands`: the walk over the bands, then the excess above.
double Cumulative(const Bands& b, int n, double a, double u, double t, bool ceilingBands) {
    double s = 0;
    // Each band charges only the slice of the amount that lies inside it, rounded up to whole
    // steps of u. With limits 100 and 300, rates 1 and 2, u = 1 and a = 250, band 1 gives 1, band
    // 2 gives 150 * 2 / 100 = 3, and the total is 4.
    for (int k = 1; k <= n; ++k) {
        if (a <= b.L(k)) {
            s += std::ceil((a - b.L(k - 1)) / u) * u * b.V(k) / 100;
            break;
        }
        // Here the ceiling is taken over the charge of a full band, not over its number of steps.
        // A slice of 150 with u = 100 at 1.75 gives ceil(2.625) = 3, where the other form gives 2
        // * 100 * 1.75 / 100 = 3.5.
        if (ceilingBands && k >= 2)
            s += std::ceil((b.L(k) - b.L(k - 1)) / u * u * b.V(k) / 100);
        else
            s += std::ceil((b.L(k) - b.L(k - 1)) / u) * u * b.V(k) / 100;
    }
    // With no bands L(n) is 0, so every positive amount lands here. A zero rate above means -1 for
    // the ceiling modes, while mode C then adds nothing and its charge stays at the sum of the
    // full bands.
    if (a > b.L(n)) {
        if (ceilingBands && t == 0) return -1;  // beyond the scale
        return s + std::ceil((a - b.L(n)) / u) * u * t / 100;
    }
    return s;
}

// The first band k (1 .. n) with a <= L(k), or 0.
int FirstBand(const Bands& b, int n, double a) {
    for (int k = 1; k <= n; ++k)
        if (a <= b.L(k)) return k;
    return 0;
}

}  // namespace

double ScaleCharge(const RateScale& scale, double amount) {
    const Bands b{scale};
    const int n = scale.bandCount < 0 ? 0 : (scale.bandCount > RateScale::kMaxBands ? RateScale::kMaxBands : scale.bandCount);
    const double a = amount;
    // A scale never loaded has no step; a loaded 0 is already 0.01.
    const double u = AmountsEqual(scale.roundStep, 0) ? 0.01 : scale.roundStep;
    const double t = scale.rateAbove;
    double f = 0;
    switch (scale.mode) {
    case '$':
    case 'D': {
        // Band values are fixed sums in both modes, which differ only above the top limit. With
        // L(n) = 1000, V(n) = 50, u = 500, t = 2 and a = 1250 there is one step: '$' takes t as a
        // percentage and gives 50 + 10 = 60, 'D' takes it as a sum per step and gives 52.
        int k = FirstBand(b, n, a);
        f = k ? b.V(k) : 0;
        if (a > b.L(n)) {
            double steps = std::ceil((a - b.L(n)) / u);
            f = scale.mode == '$' ? b.V(n) + steps * u * t / 100 : b.V(n) + steps * t;
        }
        break;
    }
    case '*': {
        int k = FirstBand(b, n, a);
        // One band's rate applies to the whole amount, so the charge jumps at a limit. With u = 1
        // and rates 1 up to 1000 and 2 up to 2000, an amount of 1000 gives 10 and 1001 gives
        // 20.02.
        f = k ? std::ceil(a / u) * u * b.V(k) / 100 : 0;
        if (a > b.L(n)) f = std::ceil(a / u) * u * t / 100;
        break;
    }
    case 'C':
        f = Cumulative(b, n, a, u, t, false);
        break;
    case '%':
    case '?':
        f = Cumulative(b, n, a, u, t, true);
        break;
    case '@':
        if (a <= b.L(1)) {
            f = b.V(1);
        } else {
            f = 0;
            // Limits and values are staggered here: V(j) is the base sum and V(j + 1) the
            // percentage for the range from L(j - 1) to L(j + 1). With L(1) = 1000, V(2) = 20,
            // L(3) = 5000, V(3) = 1.5, u = 100 and a = 3000, j = 2 gives 20 + 30 = 50.
            for (int j = 2; j <= n - 1; j += 2) {
                if (a <= b.L(j + 1)) {
                    f = b.V(j) + std::ceil((a - b.L(j - 1)) / u) * u * b.V(j + 1) / 100;
                    break;
                }
            }
        }
        // Tested for every amount after the search, so it replaces whatever was found below. The
        // last limit sits at n - 1, and V(n) is the base for the excess over it.
        if (a > b.L(n - 1)) f = b.V(n) + std::ceil((a - b.L(n - 1)) / u) * u * t / 100;
        break;
    case 'F':
        // Uses the staggered layout of '@' but charges the base sums alone: the percentages, the
        // step and the rate above play no part.
        if (a <= b.L(1)) {
            f = b.V(1);
        } else {
            f = 0;
            for (int j = 2; j <= n - 1; j += 2) {
                if (a <= b.L(j + 1)) {
                    f = b.V(j);
                    break;
                }
            }
        }
        if (a > b.L(n - 1)) f = b.V(n);
        break;
    default:
        f = 0;
    }
    return f;
}

bool IsWaterScaleName(const CString& tableName, int* region) {
    // The length test also keeps tableName[10] in range. On false `region` is left as it was.
    if (tableName.GetLength() != 11 || std::strncmp(tableName, "WATERRATES", 10) != 0) return false;
    if (region) {
        switch (tableName[10]) {
        case 'M': *region = 1; break;
        case 'P': *region = 2; break;
        case 'C': *region = 3; break;
        default: *region = 4;
        }
    }
    return true;
}

char EffectiveScaleMode(const CString& tableName, char loadedMode) {
    CString upper = tableName.Left(5);
    upper.MakeUpper();
    return upper == "SETTL" || upper == "SETTA" ? 'C' : loadedMode;
}

namespace {

// The first character of a text field, a blank for an empty one.
char FirstChar(FIELD4* field) {
    const char* text = f4str(field);
    return text && text[0] ? text[0] : ' ';
}

double Number(FIELD4* field) { return f4double(field); }

double StepOrCent(double step) { return AmountsEqual(step, 0) ? 0.01 : step; }

// Reads the open table, positioned on its first record. 0, or the code to report.
int ReadPlainScale(DATA4* t, RateScale& scale) {
    FIELD4* code = d4field(t, "RATECODE");
    FIELD4* mode = d4field(t, "RATEMODE");
    FIELD4* round = d4field(t, "RATEROUND");
    FIELD4* rate = d4field(t, "RATERATE");
    FIELD4* num = d4field(t, "RATENUM");
    if (!code || !mode || !round || !rate || !num) return e4fieldName;
    scale.taxCode = FirstChar(code);
    scale.mode = FirstChar(mode);
    if (FIELD4* name = d4field(t, "RATENAME")) scale.title = TrimBoth(CString(f4str(name)));
    scale.roundStep = StepOrCent(Number(round));
    scale.rateAbove = Number(rate);
    int n = f4int(num);
    // The band arrays hold 19; a larger stored count would read past them.
    scale.bandCount = n < 0 ? 0 : (n > RateScale::kMaxBands ? RateScale::kMaxBands : n);
    const int fieldCount = d4numFields(t);
    const int lastBandField = fieldCount - (scale.mode == '?' ? 1 : 0);  // "?" ends in STARTDATE
    // Bands are read by position, not by name: fields 1 to 6 are the header, 7 and 8 are band 1, 9
    // and 10 are band 2. In a "?" table of two pairs the date is field 11; without the shorter
    // bound it would become the limit of band 3.
    for (int j = 7; j <= lastBandField; j += 2) {
        int band = (j - 5) / 2;
        if (band > RateScale::kMaxBands) break;
        scale.limits[band] = Number(d4fieldJ(t, short(j)));
        scale.values[band] = j + 1 <= fieldCount ? Number(d4fieldJ(t, short(j + 1))) : 0;
    }
    return 0;
}

int ReadWaterScale(DATA4* t, int region, RateScale& scale) {
    auto field = [&](const char* format, int k = 0) {
        CString name;
        name.Format(format, region, k);
        return d4field(t, name);
    };
    FIELD4* tax = field("WAT%dTAX");
    FIELD4* round = field("WAT%dROUND");
    FIELD4* above = field("WAT%dRATEAT");
    if (!tax || !round || !above) return e4fieldName;
    // These counts must agree with WaterRatesTableFields, since a level or rate field that is not
    // found fails the load.
    const int n = region <= 2 ? 6 : 10;
    for (int k = 1; k <= n; ++k) {
        FIELD4* level = field("WAT%dLEV%d", k);
        FIELD4* rate = field("WAT%dRATE%d", k);
        if (!level || !rate) return e4fieldName;
        scale.limits[k] = Number(level);
        scale.values[k] = Number(rate);
    }
    scale.mode = 'C';
    static const char* const kRegions[] = {"Metro Residential", "Metro (Pension)", "Busselton Water Board", "Aqwest"};
    scale.title = kRegions[region - 1];
    scale.taxCode = FirstChar(tax);
    scale.roundStep = StepOrCent(Number(round));
    scale.rateAbove = Number(above);
    scale.bandCount = n;
    return 0;
}

void ReportUnopened(const CString& path, int code) {
    ShowMessageBox(OpenFailureText(-2, "DBF File", path, code) + kOpenFailureClosingLine, MB_OK);
}

}  // namespace

bool LoadRateScale(CSettlementDoc& doc, const CString& tableName, RateScale& scale) {
    scale.ClearBands();
    int region = 0;
    const bool water = IsWaterScaleName(tableName, &region);
    CString path;
    path.Format("%s\\%s", doc.GetDataBaseDir(), water ? CString("WATERRATES") : tableName);
    path = CollapseBackslashes(path);

    ConnectDatabaseServer(doc);
    CODE4* c4 = doc.m_engine;
    if (!EngineInitialised(c4) || code4ping(c4) != 0) {
        ReportUnopened(path, e4connect);
        return false;
    }
    const int errOff = c4->errOff, errOpen = c4->errOpen;
    // errOff silences the engine's own messages, leaving ReportUnopened's as the one shown, and
    // errOpen makes a failed open set an error code. The session shares this engine, so both are
    // put back below.
    c4->errOff = 1;
    c4->errOpen = 1;
    TableHandle table(d4open(c4, path));
    int code = c4->errorCode;
    if (!table || code < 0) {
        table.Close();
        // Without this, a null table with no error code would reach the end as 0 and count as a
        // success.
        if (code >= 0) code = e4open;
    }
    // The code has to be copied out before this reset, and the reset has to come before d4top,
    // because engine calls fail while an error is set.
    error4set(c4, 0);
    if (DATA4* t = table.get()) {
        int top = d4top(t);
        if (top != r4success || d4eof(t))
            code = top != r4success ? top : r4eof;  // no record to read
        else
            code = water ? ReadWaterScale(t, region, scale) : ReadPlainScale(t, scale);
        table.Close();
        error4set(c4, 0);
    }
    c4->errOff = errOff;
    c4->errOpen = errOpen;
    if (code != 0) {
        scale.ClearBands();
        ReportUnopened(path, code);
        return false;
    }
    return true;
}

double CSettlementDoc::CalculateScaleAmount(CString tableName, double* gstOut, char* taxCodeOut, double* amountOut,
                                            double amount) {
    RateScale& scale = m_rateScale;
    if (tableName != scale.cacheKey) {
        scale.cacheKey = tableName;
        // A failed load leaves the empty scale under this name: 0 until another is named.
        LoadRateScale(*this, tableName, scale);
    }
    scale.mode = EffectiveScaleMode(tableName, scale.mode);

    // Rounding comes before the split, so the GST is taken from the charge that amountOut reports.
    // A -1 from ScaleCharge is not stopped here.
    const double charge = RoundAmount(ScaleCharge(scale, amount), 2);
    double gst = 0;
    const double result = SplitGst(charge, scale.taxCode, gst);
    if (gstOut) *gstOut = gst;
    if (taxCodeOut) *taxCodeOut = scale.taxCode;
    if (amountOut) *amountOut = charge;
    return result;
}

void CSettlementDoc::ForgetRateScale() { m_rateScale.cacheKey.Empty(); }

CString ScaleLimitField(int band) {
    CString name;
    name.Format("RATE_%02d01", band);
    return name;
}

CString ScaleValueField(int band) {
    CString name;
    name.Format("RATE_%02d02", band);
    return name;
}

std::vector<SchemaField> RateScaleTableFields(int bandPairs, bool startDate) {
    std::vector<SchemaField> fields = {
        {"RATECODE", 'C', 1, 0, 0},   {"RATENAME", 'C', 40, 0, 0},  {"RATEMODE", 'C', 1, 0, 0},
        {"RATEROUND", 'N', 12, 2, 0}, {"RATERATE", 'N', 12, 4, 0}, {"RATENUM", 'N', 2, 0, 0},
    };
    auto add = [&](const CString& name) {
        SchemaField f{{}, 'N', 15, 4, 0};
        std::strncpy(f.name, name, sizeof f.name - 1);
        fields.push_back(f);
    };
    // ReadPlainScale depends on this order: the pairs start at field 7, and STARTDATE comes last.
    for (int k = 1; k <= bandPairs; ++k) {
        add(ScaleLimitField(k));
        add(ScaleValueField(k));
    }
    if (startDate) fields.push_back({"STARTDATE", 'D', 8, 0, 0});
    fields.push_back({"", 0, 0, 0, 0});
    return fields;
}

std::vector<SchemaField> WaterRatesTableFields() {
    std::vector<SchemaField> fields;
    auto add = [&](char type, int width, int decimals, const char* format, int region, int level = 0) {
        SchemaField f{{}, type, width, decimals, 0};
        CString name;
        name.Format(format, region, level);
        std::strncpy(f.name, name, sizeof f.name - 1);
        fields.push_back(f);
    };
    for (int region = 1; region <= 4; ++region) {
        const int levels = region <= 2 ? 6 : 10;
        for (int k = 1; k <= levels; ++k) {
            add('N', 5, 0, "WAT%dLEV%d", region, k);
            add('N', 7, 2, "WAT%dRATE%d", region, k);
        }
        add('N', 7, 2, "WAT%dRATEAT", region);
        add('N', 7, 2, "WAT%dROUND", region);
        add('C', 1, 0, "WAT%dTAX", region);
    }
    fields.push_back({"", 0, 0, 0, 0});
    return fields;
}

CString ScaleTitle(const RateScale& scale, const CString& tableName) {
    return scale.title.IsEmpty() ? tableName : scale.title;
}

double ChargeOnScale(CSettlementDoc& doc, const CString& tableName, double* gstOut, char* taxCodeOut,
                     double* amountOut, double amount, bool* covered) {
    double gst = 0, gross = 0;
    char code = ' ';
    double result = doc.CalculateScaleAmount(tableName, &gst, &code, &gross, amount);
    const bool on = result >= 0 && gross >= 0;
    if (!on) {
        result = gst = gross = 0;
        CString key = tableName;
        key.MakeUpper();
        // With no calculation open, this charge starts a list of its own; inside one, names
        // gather. Repeats do no harm, as ScaleFellShort only looks for a match.
        if (doc.m_scaleCalculationDepth == 0) doc.m_scalesShort.clear();
        doc.m_scalesShort.push_back(key);
        bool told = false;
        for (const CString& k : doc.m_scalesReported) told = told || k == key;
        if (!told) {
            // Remembered only inside a calculation, so separate charges each show the message.
            if (doc.m_scaleCalculationDepth > 0) doc.m_scalesReported.push_back(key);
            int region = 0;
            CString what = IsWaterScaleName(tableName, &region) ? FormatMoney(amount) + " kL" : "$" + FormatMoney(amount);
            CString text;
            text.Format(kScaleNotCovered, ScaleTitle(doc.m_rateScale, tableName).GetString(), what.GetString());
            ShowMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
        }
    }
    if (gstOut) *gstOut = gst;
    if (taxCodeOut) *taxCodeOut = code;
    if (amountOut) *amountOut = gross;
    if (covered) *covered = on;
    return result;
}

ScaleCalculation::ScaleCalculation(CSettlementDoc& doc) : m_doc(doc) {
    // Only the outermost object clears the lists; a nested one raises the depth and keeps the
    // names gathered so far.
    if (m_doc.m_scaleCalculationDepth++ == 0) {
        m_doc.m_scalesReported.clear();
        m_doc.m_scalesShort.clear();
    }
}

bool ScaleFellShort(const CSettlementDoc& doc, const CString& tableName) {
    CString key = tableName;
    key.MakeUpper();
    for (const CString& k : doc.m_scalesShort)
        if (k == key) return true;
    return false;
}

ScaleCalculation::~ScaleCalculation() {
    // m_scalesShort is kept, so ScaleFellShort can still be asked after the calculation has ended.
    if (--m_doc.m_scaleCalculationDepth == 0) m_doc.m_scalesReported.clear();
}
