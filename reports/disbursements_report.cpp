// The disbursement fees report: see disbursements_report.h.
#include "reports/disbursements_report.h"

#include "controls/grid_report/print_grid_report.h"
#include "core/date_text.h"
#include "core/db_connection.h"
#include "core/progress.h"
#include "core/record_fields.h"
#include "core/table_access.h"
#include "core/table_catalog.h"
#include "core/text_helpers.h"
#include "platform/xbase/xbase.h"

#include <array>
#include <string>

namespace reports {

namespace {

// Lists the disbursements of the settled files in a period, in two passes. The first walks the
// conds table, picks one date per file and writes a small extract row; the extract is then sorted
// on that date. The second reads the extract back, seeks each file's props, conds and rates
// records by reference, and lets FileAmounts turn the rates record into nine amount and GST pairs.
// Those pairs fill the file's two rows and add up to the closing totals, all in whole cents. KEY
// and DATE receive the same date text, KEY being the one sorted on.
const std::vector<ExtractField> kFields{{"KEY", 'C', 10}, {"DATE", 'D', 8}, {"TYPE", 'C', 1}, {"REFNUM", 'C', 9}};

// Sizes the name table and sets the highest field number, so the rates record must have the MISC
// fields numbered 1 to 18.
constexpr int kMiscItems = 18;

// An amount and its GST, in cents.
struct Pair {
    // Both start at zero, so a new Pair or an array of them can be added to at once.
    int64_t amount = 0, gst = 0;
    Pair& operator+=(const Pair& other) {
        amount += other.amount, gst += other.gst;
        return *this;
    }
};

// The two lists are summed separately and need not match in length: the bank group passes six
// amounts but only two GST fields.
Pair Sum(const FieldMap& rates, std::initializer_list<const char*> amounts, std::initializer_list<const char*> gst) {
    Pair p;
    for (const char* field : amounts) p.amount += rates.Cents(field);
    for (const char* field : gst) p.gst += rates.Cents(field);
    return p;
}

// "MISCCODE%d", "MISCMODE%d", "MISC%d" and "MISCGST%d" of each item.
struct MiscNames {
    // Entry 0 holds the names ending in 1: "MISCCODE1", "MISCMODE1", "MISC1" and "MISCGST1".
    std::array<std::array<std::string, 4>, kMiscItems> items;
    MiscNames() {
        for (int n = 1; n <= kMiscItems; ++n) {
            const std::string number = std::to_string(n);
            items[n - 1] = {"MISCCODE" + number, "MISCMODE" + number, "MISC" + number, "MISCGST" + number};
        }
    }
};

// The file's groups in the order of the columns 4 to 12.
enum Group { kSettlement, kSearches, kPostage, kPhone, kPhoto, kBank, kEnquiry, kMisc, kCompany, kGroups };

std::array<Pair, kGroups> FileAmounts(const FieldMap& r, char mark) {
    std::array<Pair, kGroups> g;
    g[kSettlement] = Sum(r, {"VSETTFEE", "PSETTFEE"}, {"VSETTGST", "PSETTGST"});
    g[kSearches] = Sum(r, {"VPETTIES", "PPETTIES"}, {"VPETTGST", "PPETTGST"});
    g[kPostage] = Sum(r, {"VPOSTAGE", "PPOSTAGE", "VCOUR", "PCOUR"}, {"VPOSTGST", "PPOSTGST", "VCOURGST", "PCOURGST"});
    g[kPhone] = Sum(r, {"VPHONE", "PPHONE"}, {"VPHONGST", "PPHONGST"});
    g[kPhoto] = Sum(r, {"VPHOTO", "PPHOTO"}, {"VPHOTGST", "PPHOTGST"});
    g[kBank] = Sum(r, {"VBANKCHFEE", "PBANKCHFEE", "VFIDTAXF", "PFIDTAXF", "VBADTAXF", "PBADTAXF"},
                   {"VBANKCHGST", "PBANKCHGST"});
    g[kCompany] = Sum(r, {"VCOMPS", "PCOMPS"}, {"VCOMPSGST", "PCOMPSGST"});

    // A reference into the array, so clearing or adding to e changes the enquiry group itself.
    Pair& e = g[kEnquiry];
    e = Sum(r,
            {"BUSSMETFEE", "DOLAENQFEE", "WAWAENQFEE", "BUSSENQFEE", "SHIRENQFEE", "LTAXENQFEE", "EXTRENQFEE",
             "EXT1ENQFEE", "EXT2ENQFEE", "EXT3ENQFEE", "EXT4ENQFEE", "EXT5ENQFEE", "EXT6ENQFEE", "EXT7ENQFEE",
             "EXT8ENQFEE"},
            {"BUSSMETGST", "DOLAENQGST", "WAWAENQGST", "BUSSENQGST", "SHIRENQGST", "LTAXENQGST", "EXTRENQGST",
             "EXT1ENQGST", "EXT2ENQGST", "EXT3ENQGST", "EXT4ENQGST", "EXT5ENQGST", "EXT6ENQGST", "EXT7ENQGST",
             "EXT8ENQGST"});
    // Added before the marks are tested, so these amounts are cleared along with the other enquiry
    // fees when the party's flag is off.
    if (r.True("CLAUS42YN")) e += Sum(r, {"CLAUS42", "DLICL42"}, {"CLAUS42GST", "DLICL42GST"});
    const bool sellerEnquiries = r.True("VENQFEE"), buyerEnquiries = r.True("PENQFEE");
    const CString strata = r.Trimmed("STRAENQVP");
    const Pair shire = Sum(r, {"SHIRREQFEE"}, {"SHIRREQGST"});
    const Pair strataFee = Sum(r, {"STRAENQFEE"}, {"STRAENQGST"});
    const bool shireCharged = r.True("SHIRREQYN");
    bool transfer = false;
    // Each branch clears first and adds the shire and strata fees afterwards, so those survive a
    // cleared sum. With mark 'V', VENQFEE off and STRAENQVP "V", the group ends as the strata fee
    // alone. A mark other than B, V or P keeps the plain sum and takes neither fee.
    if (mark == 'B') {
        if (!sellerEnquiries && !buyerEnquiries) e = Pair();
        if (shireCharged) e += shire;
        if (strata == "V" || strata == "P") e += strataFee;
        transfer = true;
    } else if (mark == 'V') {
        if (!sellerEnquiries) e = Pair();
        if (strata == "V") e += strataFee;
    } else if (mark == 'P') {
        if (!buyerEnquiries) e = Pair();
        if (shireCharged) e += shire;
        if (strata == "P") e += strataFee;
        transfer = true;
    }

    Pair& m = g[kMisc];
    if (transfer && r.Cents("TRANSFER") != 0 && r.Cents("TRANSFGST") != 0) m.amount = r.Cents("TRANSFER");
    // Static, so the 72 field names are built once and not for each file.
    static const MiscNames names;
    for (const auto& [code, mode, amount, gst] : names.items) {
        // An item without a code is left out even if its amounts are filled in.
        if (r.Trimmed(code.c_str()).IsEmpty()) continue;
        const CString itemMode = r.Trimmed(mode.c_str());
        // Acting for both takes items of whatever mode, blank included; acting for one party takes
        // only the items marked with its letter.
        if (mark == 'B' || (mark == 'V' && itemMode == "V") || (mark == 'P' && itemMode == "P")) {
            m.amount += r.Cents(amount.c_str());
            m.gst += r.Cents(gst.c_str());
        }
    }
    return g;
}

CString Dollars(int64_t cents) { return "$" + FormatCents(cents); }
CString PairText(const Pair& p) { return Dollars(p.amount) + "/" + Dollars(p.gst); }

}  // namespace

RunOutcome FillDisbursementsReport(CSettlementDoc& doc, const DisbursementsValues& values, bool displayFees,
                                   GridReport& report) {
    ConnectDatabaseServer(doc);
    const FrameValues& f = values.frame;
    CString title;
    title.Format("%sDisbursement Fees Report",
                 values.dateType == 1 ? "Proposed " : values.dateType == 2 ? "Actual " : "");
    title += RangeTitlePiece(f);
    if (!TrimBoth(f.conveyancer).IsEmpty()) title += " for Conveyancer:/Team " + f.conveyancer;
    report.Title = title;

    TableHandle props, rates, conds;
    if (!OpenIndexedTable(doc, props, kPropsTable, 11) || !OpenIndexedTable(doc, rates, kRatesTable, 15) ||
        !OpenIndexedTable(doc, conds, kCondsTable, 10))
        return RunOutcome::Nothing;
    ConveyancerTeamFilter conveyancer;
    conveyancer.Select(doc, f.conveyancer);
    DATA4* p = props.get();
    DATA4* r = rates.get();
    DATA4* c = conds.get();
    // Made once and used after every seek: they read whichever record their table stands on at
    // that moment.
    const FieldMap pf(p), rf(r), cf(c);

    UserExtractTable extract(doc);
    if (!extract.Create(kFields)) return RunOutcome::Stopped;
    {
        // The inner block ends this progress display before the second pass starts its own.
        ReportProgress progress("Extracting records...");
        progress.Start(d4recCount(p), "Please wait while records are extracted.......");
        for (int rc = d4top(c); rc == r4success && !d4eof(c); rc = d4skip(c, 1)) {
            progress.Step();
            if (d4deleted(c)) continue;
            // A date of zero means a blank field, so only files that were never cancelled go on.
            if (DbfDateToTime(cf.Text("DATECANC")) != 0) continue;
            const int64_t proposed = DbfDateToTime(cf.Text("DATESETT"));
            const int64_t actual = DbfDateToTime(cf.Text("DATEASET"));
            int64_t date = 0;
            const char* type = "P";
            if (values.dateType == 1) {
                // A file with an actual date is no longer merely proposed and is left out here.
                if (proposed == 0 || actual != 0) continue;
                date = proposed;
            } else if (values.dateType == 2) {
                if (actual == 0) continue;
                date = actual, type = "A";
            } else {
                if (proposed == 0 && actual == 0) continue;
                // The later of the two dates wins, and a tie counts as actual. Proposed 9 May with
                // actual 12 May gives 12 May and "A"; proposed 9 May with actual 2 May, or with
                // none, gives 9 May and "P".
                if (actual < proposed) date = proposed;
                else date = actual, type = "A";
            }
            // Without an end date there is no limit at all, even if a start is given. With an end,
            // a start of zero leaves the lower side open, and both end days are included.
            if (f.end != 0 && (date > f.end || (f.start != 0 && date < f.start))) continue;
            // Year, month and day in that order make the text sort by time.
            const CString dbfDate = TimeToDbfDate(date);
            if (!extract.Append({{"KEY", dbfDate}, {"DATE", dbfDate}, {"TYPE", type}, {"REFNUM", cf.Text("REFNUM")}}))
                return RunOutcome::Stopped;
        }
    }
    if (!extract.Sort("KEY")) return RunOutcome::Nothing;

    AddReportColumns(report,
                     {{"Date", 45}, {"Ref. #", 45}, {"Details", 70}, {"Sett Fee", 70}, {"Searches", 60},
                      {"Postage", 60}, {"Phone", 60}, {"Photo Copy", 60}, {"Bank Charges", 60}, {"Enquiry Fee", 60},
                      {"Misc", 60}, {"Comp Search", 60}, {"Total ex-GST", 50}, {"Total GST", 45}},
                     {4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14});
    // Used on column 4 alone, in the file rows as well as in the two total rows.
    auto fee = [displayFees](const CString& text) { return displayFees ? text : CString(kHiddenFee); };
    const CString firm = doc.GetFirmCode(false);
    std::array<Pair, kGroups> totals{};
    Pair grand;
    int listed = 0;
    DATA4* t = extract.get();
    ReportProgress progress("Creating Report...");
    progress.Start(d4recCount(t), "Please wait while we generate report.......");
    for (int rc = d4top(t); rc == r4success && !d4eof(t); rc = d4skip(t, 1)) {
        progress.Step();
        const CString key = RefKey(FieldText(t, "REFNUM"));
        // The extract holds only the reference, so the file is looked up again. One without a live
        // props, conds or rates record is dropped without a message.
        if (!SeekLive(p, key)) continue;
        const CString convey = pf.Text("CONVEY");
        // Moving the conds table is harmless now, because the pass that walked it has ended.
        if (!SeekLive(c, key) || !SeekLive(r, key)) continue;
        if (!conveyancer.Passes(convey)) continue;
        const char mark = ActingMark(firm, pf.Text("P_SETTCOMP"), pf.Text("V_SETTCOMP"));
        const std::array<Pair, kGroups> g = FileAmounts(rf, mark);
        Pair file;
        // Takes in all nine groups, so columns 13 and 14 cover both parties' settlement fees and
        // not just the one shown in the first row.
        for (const Pair& group : g) file += group;
        report.AddRow();
        report.SetCell(1, DbfDateToText(FieldText(t, "DATE")));
        report.SetCell(2, FieldTextTrimmed(t, "REFNUM"));
        report.SetCell(3, pf.Trimmed("VENDOR"));
        // The first row has the seller's own fee and the second the buyer's, while the settlement
        // group holds the two together.
        report.SetCell(4, fee(Dollars(rf.Cents("VSETTFEE")) + "/" + Dollars(rf.Cents("VSETTGST"))), 1);
        // The column is 4 plus the group number: searches, 1, go to column 5 and company searches,
        // 8, to column 12. Group 0 is passed over because column 4 is written by party.
        for (int group = kSearches; group < kGroups; ++group) report.SetCell(4 + group, PairText(g[group]), 1);
        report.SetCell(13, Dollars(file.amount), 1);
        report.SetCell(14, Dollars(file.gst), 1);
        report.AddRow();
        report.SetCell(3, pf.Trimmed("PURCHASER"));
        report.SetCell(4, fee(Dollars(rf.Cents("PSETTFEE")) + "/" + Dollars(rf.Cents("PSETTGST"))), 1);
        // Starts at group 0, unlike the cell loop, since the settlement total needs both parties'
        // fees.
        for (int group = 0; group < kGroups; ++group) totals[group] += g[group];
        grand += file;
        // Counts files and not rows; at zero the report ends without total rows.
        ++listed;
    }
    progress.Close();
    extract.Close();
    if (listed == 0) return RunOutcome::Nothing;
    // The first new row stays empty to set the totals apart, and the second receives them.
    report.AddRow();
    report.AddRow();
    report.SetCell(3, "Total Disbursement");
    report.SetCell(4, fee(Dollars(totals[kSettlement].amount)), 1);
    for (int group = kSearches; group < kGroups; ++group) report.SetCell(4 + group, Dollars(totals[group].amount), 1);
    report.SetCell(13, Dollars(grand.amount), 1);
    report.SetCell(14, Dollars(grand.gst), 1);
    report.AddRow();
    report.SetCell(3, "Total GST");
    report.SetCell(4, fee(Dollars(totals[kSettlement].gst)), 1);
    for (int group = kSearches; group < kGroups; ++group) report.SetCell(4 + group, Dollars(totals[group].gst), 1);
    return RunOutcome::Listed;
}

}  // namespace reports

