// The settlement fees report: see settlement_fees_report.h.
#include "reports/settlement_fees_report.h"

#include "controls/grid_report/print_grid_report.h"
#include "core/date_text.h"
#include "core/db_connection.h"
#include "core/installation.h"
#include "core/progress.h"
#include "core/record_fields.h"
#include "core/table_access.h"
#include "core/table_catalog.h"
#include "core/text_helpers.h"
#include "platform/xbase/xbase.h"

#include <string>

namespace reports {

namespace {

// The catalog numbers of one set of the three tables, each with the index it is opened on. Extract
// takes a whole set, so the same scan serves current and archived files.
struct Tables {
    int props, propsIndex, rates, ratesIndex, conds, condsIndex;
};
constexpr Tables kCurrent{kPropsTable, 11, kRatesTable, 15, kCondsTable, 10};
constexpr Tables kArchived{56, 37, 58, 39, 55, 36};

// Each item owns four extract fields, so this count sets both the layout's size and the number of
// items Amounts walks.
constexpr int kMiscItems = 18;

// Amounts adds up every name listed here, so a fee added to this array is both extracted and
// charged as an enquiry.
const char* const kEnquiryFees[] = {"DOLAENQFEE", "WAWAENQFEE", "BUSSENQFEE", "SHIRENQFEE", "LTAXENQFEE",
                                    "EXTRENQFEE", "EXT1ENQFEE", "EXT2ENQFEE", "EXT3ENQFEE", "EXT4ENQFEE",
                                    "EXT5ENQFEE", "EXT6ENQFEE", "EXT7ENQFEE", "EXT8ENQFEE"};
// Amounts reads these by name from the extract, not from the rates table; a name dropped here
// leaves it without that field to read.
const char* const kAmounts[] = {"SHIRREQFEE", "VSETTFEE",  "PSETTFEE",  "VSETTFEEB",  "PSETTFEEB",  "VDISBURSEF",
                                "PDISBURSEF", "VFIDTAXF",  "PFIDTAXF",  "VBADTAXF",   "PBADTAXF",   "DISBVGSTF",
                                "DISBPGSTF",  "CLAUS42",   "DLICL42",   "STRAENQFEE", "STRAENQGST", "TRANSFER",
                                "TRANSFGST"};
const char* const kFlags[] = {"VENQFEE", "PENQFEE", "SHIRREQYN", "CLAUS42YN"};
const char* const kProps[] = {"CONVEY", "FROMCOMP", "FROMNAME", "P_SETTCOMP", "V_SETTCOMP",
                              "VENDOR", "PURCHASER", "REFEREDBY", "DEVELOPNAM"};

CString Numbered(const char* stem, int n) {
    CString name;
    name.Format("%s%d", stem, n);
    return name;
}

// The extract's fields: the rates fields the amounts need, the props fields the cells show,
// and the file's PROPUSAGE for the "Report Only" choice. Money fields are N 14.2 so nothing
// is cut when written.
struct ExtractLayout {
    // The misc entries in fields point into these strings, so names must not change once fields is
    // filled, and a copy of the struct would still point at the first one's strings.
    std::vector<std::string> names;  // the storage of the misc fields' names
    std::vector<ExtractField> fields;
    ExtractLayout() {
        names.reserve(4 * kMiscItems);
        // The stem order fixes the stride of four used below and in Amounts: item 1 takes places 0
        // to 3 (MISC1, MISCGST1, MISCMODE1, MISCHELD1), item 2 takes 4 to 7.
        for (int n = 1; n <= kMiscItems; ++n)
            for (const char* stem : {"MISC", "MISCGST", "MISCMODE", "MISCHELD"})
                names.push_back(std::string(Numbered(stem, n)));
        // KEY needs 13 of its 15 characters: five for the group code and eight for the date.
        fields = {{"KEY", 'C', 15}, {"DATE", 'D', 8}, {"TYPE", 'C', 1}, {"REFNUM", 'C', 9}};
        for (const char* flag : kFlags) fields.push_back({flag, 'L', 1});
        for (const char* fee : kEnquiryFees) fields.push_back({fee, 'N', 14, 2});
        for (const char* amount : kAmounts) fields.push_back({amount, 'N', 14, 2});
        fields.push_back({"STRAENQVP", 'C', 1});
        for (size_t i = 0; i < names.size(); i += 4) {
            fields.push_back({names[i].c_str(), 'N', 14, 2});
            fields.push_back({names[i + 1].c_str(), 'N', 14, 2});
            fields.push_back({names[i + 2].c_str(), 'C', 1});
            fields.push_back({names[i + 3].c_str(), 'L', 1});
        }
        fields.push_back({"CONVEY", 'C', 10});
        fields.push_back({"FROMCOMP", 'C', 6});
        fields.push_back({"FROMNAME", 'C', 20});
        fields.push_back({"P_SETTCOMP", 'C', 6});
        fields.push_back({"V_SETTCOMP", 'C', 6});
        for (const char* text : {"VENDOR", "PURCHASER", "REFEREDBY", "DEVELOPNAM"}) fields.push_back({text, 'C', 69});
        fields.push_back({"PROPUSAGE", 'C', 10});
    }
};

// Built on the first call and shared from then on, so the fields Extract writes and the names
// Amounts looks up come from the same object.
const ExtractLayout& Layout() {
    static const ExtractLayout layout;
    return layout;
}

// True as soon as a referrer, rep or "All" choice is made. It expects trimmed referrer codes,
// since a code of blanks would count as a choice; FillSettlementFeesReport passes its trimmed
// copy.
bool Grouping(const SettlementFeesValues& values) {
    return values.allReferrers || !values.frame.refer1.IsEmpty() || !values.frame.refer2.IsEmpty() ||
           !values.frame.repCode.IsEmpty();
}

// The referral rules in their order: false when the file is left out, else its group code.
bool ReferralPasses(const SettlementFeesValues& values, const FieldMap& p, bool hasProps, CString& group) {
    // Cleared first because several passing paths set no code: no choice at all, a rep alone, or
    // both referrer codes together. Those files share the blank group.
    group.Empty();
    if (!Grouping(values)) return true;
    const FrameValues& f = values.frame;
    // Without a props record the three codes stay empty, so they fail the comparison with any
    // chosen code, and "All" turns the file away for its blank referrer.
    const CString refer1 = hasProps ? p.Trimmed("REFEREDBY") : CString();
    const CString refer2 = hasProps ? p.Trimmed("REFEREDBY2") : CString();
    const CString rep = hasProps ? p.Trimmed("FROMCODE") : CString();
    // Reached only under a referral choice, so an ungrouped run keeps inactive files. The flag
    // tested is the run's archived choice, not the table being scanned, so a run that includes
    // archived files keeps inactive ones from both sets.
    if (hasProps && p.True("INACTIVE") && !f.archived) return false;
    if (!f.repCode.IsEmpty() && rep != f.repCode) return false;
    if (values.allReferrers) {
        if (TrimBoth(refer1).IsEmpty()) return false;
        group = refer1;
    } else if (!f.refer1.IsEmpty() && !f.refer2.IsEmpty()) {
        // With both codes given the file must match both; every row then belongs to one group, so
        // no code is set.
        return refer1 == f.refer1 && refer2 == f.refer2;
    } else if (!f.refer2.IsEmpty()) {
        if (refer2 != f.refer2) return false;
        group = refer2;
    } else if (!f.refer1.IsEmpty()) {
        if (refer1 != f.refer1) return false;
        group = refer1;
    }
    return true;
}

// The file's report date and TYPE by the date kind; false when the kind does not take it.
bool ReportDate(int kind, int64_t proposed, int64_t actual, int64_t opened, int64_t& date, const char*& type) {
    switch (kind) {
    case 1:
        // "Proposed only" means still to settle: a file that already has an actual date is refused
        // even when its proposed date is filled in.
        if (proposed == 0 || actual != 0) return false;
        date = proposed, type = "P";
        return true;
    case 2:
        if (actual == 0) return false;
        date = actual, type = "A";
        return true;
    case 3:
        // The opening date may be 0, when the file has no props record or no OPENDATE; the file is
        // still accepted here and is listed with a blank date unless the range test drops it.
        date = opened, type = "O";
        return true;
    default:
        if (proposed == 0 && actual == 0) return false;
        // The later date wins and a tie goes to the actual one. A missing date is 0, so a file
        // with only a proposed date falls in the first branch and one with only an actual date in
        // the second.
        if (actual < proposed) date = proposed, type = "P";
        else date = actual, type = "A";
        return true;
    }
}

// Scans the conds table, looks up each file's props and rates records by its reference, and
// appends one row per file that passes. On false, opened tells the caller which failure it was: a
// table that did not open, or a row that could not be written. Rows are added to whatever the
// extract already holds, which lets the archived pass follow the current one.
bool Extract(CSettlementDoc& doc, const Tables& tables, const SettlementFeesValues& values, UserExtractTable& extract,
             bool& opened) {
    TableHandle props, rates, conds;
    opened = OpenIndexedTable(doc, props, tables.props, tables.propsIndex) &&
             OpenIndexedTable(doc, rates, tables.rates, tables.ratesIndex) &&
             OpenIndexedTable(doc, conds, tables.conds, tables.condsIndex);
    if (!opened) return false;
    DATA4* p = props.get();
    DATA4* r = rates.get();
    DATA4* c = conds.get();
    const FrameValues& f = values.frame;
    const FieldMap pf(p), rf(r), cf(c);
    ReportProgress progress("Extracting records...");
    progress.Start(d4recCount(p), "Please wait while records are extracted.......");
    for (int rc = d4top(c); rc == r4success && !d4eof(c); rc = d4skip(c, 1)) {
        // Deleting a dBASE record only marks it, so the scan still meets such records and has to
        // pass over them.
        if (d4deleted(c)) continue;
        progress.Step();
        const CString key = RefKey(cf.Text("REFNUM"));
        // The seek also places the props table on this file's record, so pf may be read only when
        // it succeeds; otherwise it would give fields that are not this file's. A miss does not
        // drop the file by itself.
        const bool hasProps = SeekLive(p, key);
        if (DbfDateToTime(cf.Text("DATECANC")) != 0) continue;
        const int64_t opening = hasProps ? DbfDateToTime(pf.Text("OPENDATE")) : 0;
        int64_t date = 0;
        const char* type = "";
        if (!ReportDate(values.dateType, DbfDateToTime(cf.Text("DATESETT")), DbfDateToTime(cf.Text("DATEASET")),
                        opening, date, type))
            continue;
        // The range counts only when an end date is set; a start date alone filters nothing. Both
        // ends are included. With an end but no start, a file with date 0 passes; with a start as
        // well it is dropped.
        if (f.end != 0 && (date > f.end || (f.start != 0 && date < f.start))) continue;
        CString group;
        if (!ReferralPasses(values, pf, hasProps, group)) continue;
        // Unlike props, the rates record is required, since all the amounts come from it. The seek
        // must come before the copying loop, which reads rf at the record found here.
        if (!SeekLive(r, key)) continue;
        CString sortKey;
        // Padding and cutting to five characters keeps the date at the sixth place, so sorting the
        // text orders by group and then by date. Code "AB" with 3 March 2021 gives "AB
        // 20210303"; a file without a date has a blank there and sorts ahead of the dated ones in
        // its group.
        sortKey.Format("%-5s", (LPCTSTR)group);
        const CString dbfDate = date != 0 ? TimeToDbfDate(date) : CString();
        std::vector<std::pair<const char*, CString>> row{
            {"KEY", sortKey.Left(5) + dbfDate}, {"DATE", dbfDate}, {"TYPE", type}, {"REFNUM", cf.Text("REFNUM")}};
        const ExtractLayout& layout = Layout();
        for (const ExtractField& field : layout.fields) {
            const CString name(field.name);
            // These four are already in the row, worked out above rather than copied from a table.
            if (name == "KEY" || name == "DATE" || name == "TYPE" || name == "REFNUM") continue;
            // Picks the source table by field name: PROPUSAGE from conds, the names and companies
            // from props, and whatever is left from rates by its type. A new layout field that
            // lives in conds or props must be named in this chain, or it will be looked up in
            // rates.
            if (name == "PROPUSAGE") row.push_back({field.name, cf.Text("PROPUSAGE")});
            else if (name == "CONVEY" || name == "FROMCOMP" || name == "FROMNAME" || name == "P_SETTCOMP" ||
                     name == "V_SETTCOMP" || name == "VENDOR" || name == "PURCHASER" || name == "REFEREDBY" ||
                     name == "DEVELOPNAM")
                row.push_back({field.name, hasProps ? pf.Text(field.name) : CString()});
            else if (field.type == 'L') row.push_back({field.name, rf.True(field.name) ? "T" : "F"});
            else if (field.type == 'N') row.push_back({field.name, CentsFieldText(rf.Cents(field.name))});
            else row.push_back({field.name, rf.Text(field.name)});
        }
        if (!extract.Append(row)) return false;
    }
    return true;
}

// The amounts of one row by the acting mark, in cents.
struct RowAmounts {
    // Discount is display text, so it stays out of Total and is not summed into the group or grand
    // totals.
    int64_t fees = 0, disbursements = 0, enquiry = 0, reimburse = 0, gst = 0;
    CString discount;
    int64_t Total() const { return fees + disbursements + enquiry + reimburse + gst; }
};

// The mark is 'B' when the firm acts for both sides, 'V' for the seller, 'P' for the buyer and 0
// for neither, which gives zeros and an empty discount. Each side's figures are worked first, then
// added only for the sides the mark covers.
RowAmounts Amounts(const FieldMap& t, char mark) {
    RowAmounts a;
    if (!mark) return a;
    int64_t enquiries = t.True("SHIRREQYN") ? t.Cents("SHIRREQFEE") : 0;
    for (const char* fee : kEnquiryFees) enquiries += t.Cents(fee);
    // Each side has its own flag for the same enquiry sum. With enquiries of 120.00, both flags
    // set and mark 'B', the row's enquiry gets 240.00, 120.00 from each side.
    const int64_t sellerEnquiries = t.True("VENQFEE") ? enquiries : 0;
    const int64_t buyerEnquiries = t.True("PENQFEE") ? enquiries : 0;
    const int64_t clause42 = t.True("CLAUS42YN") ? t.Cents("CLAUS42") + t.Cents("DLICL42") : 0;
    const CString strataSide = t.Trimmed("STRAENQVP");
    // The strata fee counts when its GST is above zero and its side letter is among those passed.
    // The length test matters because Find on an empty string matches at 0, which would charge a
    // file with no side entered.
    auto strata = [&](const char* sides) {
        if (t.Cents("STRAENQGST") <= 0 || strataSide.GetLength() != 1) return int64_t(0);
        return CString(sides).Find(strataSide) >= 0 ? t.Cents("STRAENQFEE") : int64_t(0);
    };
    // The transfer amount needs a GST figure beside it to count; the GST only acts as a switch and
    // is not added.
    const int64_t transfer = t.Cents("TRANSFER") != 0 && t.Cents("TRANSFGST") != 0 ? t.Cents("TRANSFER") : 0;
    int64_t misc = 0;
    const std::vector<std::string>& names = Layout().names;
    for (size_t i = 0; i < names.size(); i += 4) {
        const CString mode = t.Trimmed(names[i + 2].c_str());
        if (mode != "V" && mode != "P" && mode != "B") continue;
        if (t.True(names[i + 3].c_str())) continue;
        // A "V" item counts under marks 'V' and 'B', a "P" item under 'P' and 'B', and a "B" item
        // under 'V' or 'P' but not 'B'. Held items have already been passed over.
        if ((mode == "V" && mark == 'P') || (mode == "P" && mark == 'V') || (mode == "B" && mark == 'B')) continue;
        const int64_t amount = t.Cents(names[i].c_str());
        if (amount > 0 && t.Cents(names[i + 1].c_str()) != 0) misc += amount;
    }
    const int64_t sellerFee = t.Cents("VSETTFEE"), buyerFee = t.Cents("PSETTFEE");
    const CString sellerDiscount = DiscountText(DiscountHundredths(sellerFee, t.Cents("VSETTFEEB")));
    const CString buyerDiscount = DiscountText(DiscountHundredths(buyerFee, t.Cents("PSETTFEEB")));
    const int64_t sellerTaxes = t.Cents("VFIDTAXF") + t.Cents("VBADTAXF");
    const int64_t buyerTaxes = t.Cents("PFIDTAXF") + t.Cents("PBADTAXF");
    const bool seller = mark == 'B' || mark == 'V', buyer = mark == 'B' || mark == 'P';
    if (seller) {
        a.fees += sellerFee;
        // The taxes move from disbursements to the reimbursed column, so the row total is
        // unchanged: 500.00 disbursed with 150.00 of taxes shows as 350.00 and 150.00.
        a.disbursements += t.Cents("VDISBURSEF") - sellerTaxes;
        a.enquiry += sellerEnquiries;
        a.reimburse += sellerTaxes;
        a.gst += t.Cents("DISBVGSTF");
    }
    if (buyer) {
        a.fees += buyerFee;
        a.disbursements += t.Cents("PDISBURSEF") - buyerTaxes;
        a.enquiry += buyerEnquiries + clause42;
        a.reimburse += buyerTaxes + transfer;
        a.gst += t.Cents("DISBPGSTF");
    }
    // Kept outside the two side blocks so that a file with mark 'B' takes the strata fee once,
    // whichever side it is entered for.
    a.enquiry += strata(mark == 'B' ? "VP" : mark == 'V' ? "V" : "P");
    a.reimburse += misc;
    a.discount = mark == 'B' ? sellerDiscount + "/" + buyerDiscount : mark == 'V' ? sellerDiscount : buyerDiscount;
    return a;
}

// The total must not be zero; the caller has returned by then if no file was counted.
CString CountShare(int count, int total) {
    CString text;
    text.Format("%d   (%2d%%)", count, SharePercentUp(count, total));
    return text;
}

}  // namespace

SettlementFeesOptions SettlementFeesOptions::ForSession(const CSettlementDoc& doc) {
    return {FirmSelectsActingFilesOnly(doc.GetFirmCode(false))};
}

// Works in two passes. The first writes the files that pass the date and referral rules to an
// extract and sorts it; the second reads it back, applies the company, conveyancer, development
// and usage choices, and fills the grid with rows, subtotals and totals.
RunOutcome FillSettlementFeesReport(CSettlementDoc& doc, const SettlementFeesValues& values,
                                    const SettlementFeesOptions& options, GridReport& report) {
    ConnectDatabaseServer(doc);
    const FrameValues& f = values.frame;
    CString title;
    title.Format("%sSettlement Fees Report", values.dateType == 1 ? "Proposed " : values.dateType == 2 ? "Actual " : "All ");
    title += RangeTitlePiece(f);
    title += ReportOnlyTitlePiece(f.reportOnly);
    title += CompanyTitlePiece(doc, f.company);
    ConveyancerTeamFilter conveyancer;
    conveyancer.Select(doc, f.conveyancer);
    title += conveyancer.TitlePiece();
    if (!TrimBoth(f.development).IsEmpty()) title += " for Development: " + f.development;
    if (!f.repCode.IsEmpty()) title += " for RepCode: " + f.repCode;
    // From here on the referrer codes must be read from run, not f: the referral rules compare
    // them exactly with trimmed fields and treat an empty code as no choice.
    SettlementFeesValues run = values;
    run.frame.refer1 = TrimBoth(f.refer1);
    run.frame.refer2 = TrimBoth(f.refer2);
    report.Title = WrapReferrerTitle(doc, title, run.frame.refer1, run.frame.refer2);
    const CString company = TrimBoth(f.company).MakeUpper();

    UserExtractTable extract(doc);
    if (!extract.Create(Layout().fields)) return RunOutcome::Stopped;
    bool opened = false;
    if (!Extract(doc, kCurrent, run, extract, opened)) return opened ? RunOutcome::Stopped : RunOutcome::Nothing;
    // The archived files go into the same extract, so the sort below merges them with the current
    // ones by group and date instead of listing them after.
    if (f.archived && !Extract(doc, kArchived, run, extract, opened))
        return opened ? RunOutcome::Stopped : RunOutcome::Nothing;
    if (!extract.Sort("KEY")) return RunOutcome::Nothing;

    // Narrower than Grouping: a rep choice alone still groups, but the rows keep the "From" and
    // rep's name cells.
    const bool referBy = run.allReferrers || !run.frame.refer1.IsEmpty() || !run.frame.refer2.IsEmpty();
    // SetCell numbers these columns from 1, so inserting one shifts every column number used
    // below. The two without headings hold the date's type letter and the acting mark.
    AddReportColumns(report,
                     // Date takes 5 of "Fees Disc %": at 40 a dd/mm/yyyy date broke over two lines.
                     {{"Date", 45}, {"", 10}, {"Ref. #", 45}, {"", 10}, {referBy ? "ReferBy" : "From", 45},
                      {"Rep's Name", 80}, {"Conveyancer", 50}, {"Sellers Name", 100}, {"Buyers Name", 100},
                      {"Sett. Fees", 40}, {"Fees Disc %", 55}, {"Disbursements", 40}, {"Enquiry", 40},
                      {"Re-Imburse", 45}, {"GST Rec", 40}, {"Total", 50}},
                     {10, 11, 12, 13, 14, 15, 16});
    const bool grouping = Grouping(run);
    RowAmounts group, totals;
    auto add = [](RowAmounts& sum, const RowAmounts& a) {
        sum.fees += a.fees, sum.disbursements += a.disbursements, sum.enquiry += a.enquiry;
        sum.reimburse += a.reimburse, sum.gst += a.gst;
    };
    // Column 11 is passed over because it holds the discount text, which only the file rows fill
    // in.
    auto amountCells = [&report](const RowAmounts& a) {
        report.SetCell(10, FormatCents(a.fees), 1);
        report.SetCell(12, FormatCents(a.disbursements), 1);
        report.SetCell(13, FormatCents(a.enquiry), 1);
        report.SetCell(14, FormatCents(a.reimburse), 1);
        report.SetCell(15, FormatCents(a.gst), 1);
        report.SetCell(16, FormatCents(a.Total()), 1);
    };
    // Writes the running group sum and then clears it, so it must be called before the next
    // group's first file is added.
    auto subtotal = [&](const CString& code) {
        report.AddRow();
        report.SetCell(9, code);
        amountCells(group);
        group = RowAmounts();
    };

    DATA4* t = extract.get();
    const FieldMap tf(t);
    ReportProgress progress("Creating Report...");
    progress.Start(d4recCount(t), "Please wait while we generate report.......");
    const CString firm = doc.GetFirmCode(false);
    int both = 0, seller = 0, buyer = 0;
    int64_t bothFees = 0, sellerFees = 0, buyerFees = 0, sellerSideFees = 0, buyerSideFees = 0;
    CString previous;
    bool any = false;
    for (int rc = d4top(t); rc == r4success && !d4eof(t); rc = d4skip(t, 1)) {
        progress.Step();
        // These choices come before the group check, so a group whose files are all filtered out
        // leaves no subtotal row behind.
        if (!CompanyPatternPasses(company, tf.Text("FROMCOMP"))) continue;
        if (!conveyancer.Passes(tf.Text("CONVEY"))) continue;
        if (!DevelopmentPasses(f.development, tf.Text("DEVELOPNAM"))) continue;
        if (!ReportOnlyPasses(f.reportOnly, tf.Text("PROPUSAGE"))) continue;
        const char mark = ActingMark(firm, tf.Text("P_SETTCOMP"), tf.Text("V_SETTCOMP"));
        if (!mark && options.actingFilesOnly) continue;
        const CString code = tf.Text("KEY").Left(5);
        // A change of code closes the group before it, ahead of the new file's own row. The any
        // test stops a subtotal from being written above the first row.
        if (grouping && any && code != previous) subtotal(previous);
        previous = code;
        any = true;
        const RowAmounts a = Amounts(tf, mark);
        report.AddRow();
        report.SetCell(1, DbfDateToText(tf.Text("DATE")));
        report.SetCell(2, tf.Trimmed("TYPE"));
        report.SetCell(3, tf.Trimmed("REFNUM"));
        report.SetCell(4, mark ? CString(mark) : CString(" "));
        if (referBy) {
            report.SetCell(5, tf.Trimmed("REFEREDBY"));
        } else {
            report.SetCell(5, tf.Trimmed("FROMCOMP"));
            report.SetCell(6, ProperCaseName(tf.Trimmed("FROMNAME"), true));
        }
        report.SetCell(7, ProperCaseName(tf.Trimmed("CONVEY"), true));
        report.SetCell(8, ProperCaseName(tf.Trimmed("VENDOR"), true));
        report.SetCell(9, ProperCaseName(tf.Trimmed("PURCHASER"), true));
        amountCells(a);
        report.SetCell(11, a.discount, 1);
        add(group, a);
        add(totals, a);
        const int64_t sellerFee = tf.Cents("VSETTFEE"), buyerFee = tf.Cents("PSETTFEE");
        // The first three sums split the files by mark, while the two side sums split the fees by
        // side. A 'B' file with a seller fee of 900.00 and a buyer fee of 800.00 adds 1,700.00 to
        // bothFees, 900.00 to sellerSideFees and 800.00 to buyerSideFees.
        if (mark == 'B') ++both, bothFees += a.fees;
        if (mark == 'V') ++seller, sellerFees += a.fees;
        if (mark == 'P') ++buyer, buyerFees += a.fees;
        if (mark == 'B' || mark == 'V') sellerSideFees += sellerFee;
        if (mark == 'B' || mark == 'P') buyerSideFees += buyerFee;
    }
    progress.Close();
    extract.Close();
    // No later row closes the last group, so it is done here. An ungrouped run never had a change
    // of code, and this one row covers all its files.
    if (any) subtotal(grouping ? previous : CString("     "));

    const int records = both + seller + buyer;
    const int64_t feeTotal = bothFees + sellerFees + buyerFees;
    // Files with no mark were listed but not counted, so the grid may already hold rows when this
    // answers Nothing.
    if (records == 0) return RunOutcome::Nothing;
    // With no settlement fees the list ends at its subtotal, without totals or summary; this also
    // means feeShare never works a percentage of zero.
    if (feeTotal == 0) return RunOutcome::Listed;
    report.AddRow();
    for (int column : {10, 12, 13, 14, 15, 16}) report.SetCell(column, "---------------", 1);
    report.AddRow();
    report.SetCell(9, "Totals :", 1);
    amountCells(totals);
    auto summary = [&report](const char* label, const CString& count, const CString& amount = CString()) {
        report.AddRow();
        report.SetCell(6, label);
        report.SetCell(7, count);
        report.SetCell(8, amount);
    };
    summary("Fees Summary", "");
    report.AddRow();
    CString count;
    count.Format("%d", records);
    summary("Total records:", count);
    auto feeShare = [feeTotal](int64_t sum) {
        CString text;
        text.Format("$ %s   (%2d%%)", (LPCTSTR)FormatCents(sum), CentsSharePercentUp(sum, feeTotal));
        return text;
    };
    // These three rows share out the records and the fee total between them, as each counted file
    // has exactly one mark.
    summary("Acting for Both Parties", CountShare(both, records), feeShare(bothFees));
    summary("Acting for Seller only", CountShare(seller, records), feeShare(sellerFees));
    summary("Acting for Buyer only", CountShare(buyer, records), feeShare(buyerFees));
    // The two side sums together also come to the fee total, since a row's fees are the seller
    // fee, the buyer fee or both.
    summary("Seller Sett Fees", "", "$ " + FormatCents(sellerSideFees));
    summary("Buyer Sett Fees", "", "$ " + FormatCents(buyerSideFees) + " ");
    return RunOutcome::Listed;
}

}  // namespace reports

