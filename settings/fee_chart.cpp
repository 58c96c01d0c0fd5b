// The fee chart: see fee_chart.h.
#include "settings/fee_chart.h"

#include "core/date_text.h"
#include "core/money.h"
#include "core/progress.h"
#include "core/record_helpers.h"
#include "core/record_fields.h"
#include "core/table_access.h"
#include "platform/win/clock.h"
#include "platform/xbase/xbase.h"

#include <cmath>
#include <memory>
#include <vector>

namespace {

constexpr int kSettmiscTable = 10;
constexpr int kSettPse5Table = 113;
constexpr int kSettVse5Table = 114;
constexpr int kSettVse2BTable = 115;
constexpr int kSettPse2BTable = 116;
constexpr int kSettstafh5Table = 118;

// Gives the first character of the table's RATECODE. A table that does not open keeps the caller's
// value, while an empty code becomes a space.
char ScaleCode(CSettlementDoc& doc, int table, char current) {
    TableHandle t;
    if (OpenTable(doc, t.Slot(), table, 0) != 1) return current;
    const CString code = FieldText(t.get(), "RATECODE");
    return code.IsEmpty() ? ' ' : code[0];
}

// Money text without its cents: whole dollars with separators.
CString Dollars(double amount) {
    // Cuts the text at the point and does not round: "1,999.95" becomes "1,999".
    CString text = FormatMoney(amount);
    const int point = text.Find('.');
    return point < 0 ? text : text.Left(point);
}

// The quotes are needed because the money texts contain commas, which would otherwise split one
// value into two columns.
CString Quoted(const CString& text) { return "\"" + CsvTextValue(text) + "\""; }

CString JoinQuoted(const std::vector<CString>& values) {
    CString line;
    for (size_t i = 0; i < values.size(); ++i) line += (i ? "," : "") + Quoted(values[i]);
    return line;
}

// The fee including its GST; `covered` false beyond the scale (the user is told).
double FeeWithGst(CSettlementDoc& doc, const char* scale, double price, bool& covered) {
    // `code` and `charge` are there because ChargeOnScale wants somewhere to write them; only the
    // fee and its GST are used.
    double gst = 0, charge = 0;
    char code = 0;
    const double fee = ChargeOnScale(doc, scale, &gst, &code, &charge, price, &covered);
    return fee + gst;
}

// A fee that lies beyond its scale is no price to quote.
CString FeeText(double fee, bool covered) { return covered ? FormatMoney(fee) : CString("N/A"); }

// "N/A" while the scale has no value for the price. A concession that ends at some price is
// not a fault; the general rate is, and is reported.
CString DutyText(CSettlementDoc& doc, const CString& scale, double price, bool general) {
    double gst = 0, charge = 0;
    char code = 0;
    bool covered = true;
    // The general rate goes through ChargeOnScale, which also reports coverage. A concession goes
    // straight to the document's calculation, where `covered` stays true and a negative amount
    // alone means "N/A".
    const double duty = general ? ChargeOnScale(doc, scale, &gst, &code, &charge, price, &covered)
                                : doc.CalculateScaleAmount(scale, &gst, &code, &charge, price);
    return duty < 0 || !covered ? CString("N/A") : FormatMoney(DutyToFiveCents(duty));
}

}  // namespace

// Starts from the defaults of FeeChartScales and replaces what the tables supply, so a table that
// does not open leaves its defaults standing.
FeeChartScales ReadFeeChartScales(CSettlementDoc& doc, bool business) {
    FeeChartScales s;
    s.sellerCode = ScaleCode(doc, business ? kSettVse2BTable : kSettVse5Table, s.sellerCode);
    s.buyerCode = ScaleCode(doc, business ? kSettPse2BTable : kSettPse5Table, s.buyerCode);
    {
        // The inner block ends this handle's life before the next table is opened.
        TableHandle misc;
        if (OpenTable(doc, misc.Slot(), kSettmiscTable, 0) == 1) {
            s.sellerStrataFee = FieldDouble(misc.get(), "RATEVSFE2");
            s.buyerStrataFee = FieldDouble(misc.get(), "RATEPSFE2");
        }
    }
    TableHandle dated;
    if (OpenTable(doc, dated.Slot(), kSettstafh5Table, 0) == 1) {
        // While the start date still lies ahead, the earlier scale SettStaFH4 is used. From that
        // date on, or with no readable date (0), the default name stays.
        const int64_t start = DbfDateToTime(FieldText(dated.get(), "STARTDATE"));
        if (start != 0 && win::nowSeconds() < start) s.firstHomeEstablished = "SettStaFH4";
    }
    return s;
}

// Rounds down to a multiple of five cents: 12.39 is 1239 cents, less 4, giving 12.35. Rounding to
// whole cents first matters because 1.15 * 100 comes out just below 115 in floating point; cut
// off, it would end as 1.10.
double DutyToFiveCents(double amount) {
    long long cents = std::llround(amount * 100);
    cents -= cents % 5;
    return RoundAmount(double(cents) / 100, 2);
}

// Writes the number of columns, then the headings, then one line per price, range after range. The
// values of a row must be pushed in the order of the headings, so a new column needs changes in
// both places.
void WriteFeeChart(CSettlementDoc& doc, const FeeChartRequest& request, const FeeChartScales& scales,
                   const std::function<void(const CString& line)>& writeLine) {
    const bool business = request.business;
    // Strata columns are for residential charts; a business request ignores the flag. That makes 5
    // columns for business, 9 for residential and 11 with strata.
    const bool strata = request.strata && !business;
    std::vector<CString> header;
    if (business) {
        header = {"Sale Price", "Seller Fee", "Buyer Fee", "Registration Fee", "Stamp Duty"};
    } else {
        header = {"Sale Price", "Seller Fee", "Buyer Fee"};
        if (strata) header.insert(header.end(), {"Strata Seller Fee", "Strata Buyer Fee"});
        header.insert(header.end(), {"T'fer Fee", "Conc Res & SB/PP", "General Rate", "Conc Residential",
                                     "S/duty F.H.O. Est", "S/Duty F.H.O. V Land"});
    }
    CString count;
    count.Format("%d", int(header.size()));
    writeLine(count);
    writeLine(JoinQuoted(header));

    // Named so that it lasts until the function returns and spans all the scale calculations
    // below.
    const ScaleCalculation calculation(doc);
    const char* sellerScale = business ? "SettVSe2B" : "SettVSe5";
    const char* buyerScale = business ? "SettPSe2B" : "SettPSe5";
    for (const FeeChartRange& r : request.ranges) {
        // An incomplete range is passed over. A zero or negative interval must not reach the price
        // loop, which would then never get to the end.
        if (r.start == 0 || r.end == 0 || r.interval == 0 || r.interval < 0) continue;
        std::unique_ptr<ProgressSink> progress = OpenProgress("Calculating Fee Chart..");
        if (progress) progress->SetRange(0, int((r.end - r.start) / r.interval));
        // The start price always gets a row, the end only when a step lands on it: 100,000 to
        // 250,000 in steps of 100,000 gives rows for 100,000 and 200,000.
        for (double price = r.start; price <= r.end; price += r.interval) {
            // OpenProgress may give nothing; the chart is then written without a progress display.
            if (progress) {
                CString text;
                text.Format("Calculating from %s to %s in steps of %s (%s)", Dollars(r.start).GetString(),
                            Dollars(r.end).GetString(), Dollars(r.interval).GetString(), Dollars(price).GetString());
                progress->SetText(text);
                progress->StepIt();
            }
            bool sellerCovered = true, buyerCovered = true;
            const double sellerFee = FeeWithGst(doc, sellerScale, price, sellerCovered);
            const double buyerFee = FeeWithGst(doc, buyerScale, price, buyerCovered);
            std::vector<CString> row = {Dollars(price), FeeText(sellerFee, sellerCovered),
                                        FeeText(buyerFee, buyerCovered)};
            if (strata) {
                // The strata fee is a fixed addition to the ordinary fee, so it becomes "N/A"
                // together with that fee. `gst` is shared by both SplitGst calls, and the seller's
                // sum has to be formed before the second call.
                double gst = 0;
                const double seller = SplitGst(scales.sellerStrataFee, scales.sellerCode, gst);
                row.push_back(FeeText(sellerFee + seller + gst, sellerCovered));
                const double buyer = SplitGst(scales.buyerStrataFee, scales.buyerCode, gst);
                row.push_back(FeeText(buyerFee + buyer + gst, buyerCovered));
            }
            double gst = 0, charge = 0;
            char code = 0;
            bool transferCovered = true;
            const double transfer = ChargeOnScale(doc, "SettTra4", &gst, &code, &charge, price, &transferCovered);
            row.push_back(FeeText(transfer, transferCovered));
            if (business) {
                row.push_back(DutyText(doc, "SettSta5", price, true));
            } else {
                // The scales stand in the order of the last five headings. SettSta5 is the one
                // general rate among them, so it alone is checked for coverage; the first-home
                // scale is the one ReadFeeChartScales settled on.
                for (const CString& duty : {CString("SettStmpConcession"), CString("SettSta5"),
                                            CString("SettStmpResiConcession"), scales.firstHomeEstablished,
                                            CString("SettStaFL4")})
                    row.push_back(DutyText(doc, duty, price, duty == "SettSta5"));
            }
            writeLine(JoinQuoted(row));
        }
    }
}
