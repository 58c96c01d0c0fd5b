// The settlement date report: see settlement_date_report.h.
#include "reports/settlement_date_report.h"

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

namespace reports {

namespace {

// The three tables one pass reads, each with the index it is opened in. Extract takes the set as a
// parameter, so the same rules run over the current files and the archived ones.
struct Tables {
    int props, propsIndex, rates, ratesIndex, conds, condsIndex;
};
constexpr Tables kCurrent{kPropsTable, 11, kRatesTable, 15, kCondsTable, 10};
constexpr Tables kArchived{56, 37, 58, 39, 55, 36};

// Money fields wider than the rates' own, so no amount is ever cut in the extract.
const std::vector<ExtractField> kFields{
    {"KEY", 'C', 18},        {"DATE", 'D', 8},         {"TYPE", 'C', 1},         {"REFNUM", 'C', 9},
    {"P_SETTCOMP", 'C', 6},  {"V_SETTCOMP", 'C', 6},   {"SALEPRICE", 'N', 14, 2}, {"PSETTFEEB", 'N', 14, 2},
    {"VSETTFEEB", 'N', 14, 2}, {"PSETTFEE", 'N', 14, 2}, {"VSETTFEE", 'N', 14, 2}, {"AGENTSFEE", 'N', 14, 2},
    {"AGENTSGST", 'N', 14, 2}, {"ADVERTISE", 'N', 14, 2}, {"FROMCOMP", 'C', 6},    {"FROMNAME", 'C', 20},
    {"CONVEY", 'C', 10},     {"VENDOR", 'C', 69},      {"PURCHASER", 'C', 69},   {"PROPADD", 'C', 69},
    {"REFEREDBY", 'C', 5},   {"REFEREDBY2", 'C', 5},   {"FROMCODE", 'C', 6},     {"PURCHFHB", 'L', 1},
    {"DEVELOPNAM", 'C', 50}, {"DATECONT", 'D', 8}};

// Reads an amount back from the extract as whole cents, so every later sum and comparison is exact
// integer arithmetic with no rounding drift between rows, subtotals and totals.
int64_t Cents(DATA4* table, const char* field) { return ToCents(FieldDouble(table, field)); }

// Decides two things at once: whether ReferralPasses applies its rules at all, and whether the
// listing prints subtotals. A rep code alone counts as grouping although it sets no group code, so
// such a run gets a single subtotal at the end.
bool Grouping(const SettlementDateValues& values) {
    return values.allReferrers || !values.frame.refer1.IsEmpty() || !values.frame.refer2.IsEmpty() ||
           !values.frame.repCode.IsEmpty();
}

// The referrer and rep rules: false when the file is left out, else its group code.
bool ReferralPasses(const SettlementDateValues& values, const FieldMap& p, CString& group) {
    // Cleared first because a file can pass with no group code of its own. The caller then builds
    // a sort key that starts with five blanks.
    group.Empty();
    if (!Grouping(values)) return true;
    const FrameValues& f = values.frame;
    // Inactive files are left out only in a grouped run without the archived option; an ungrouped
    // run has already returned above and lists them.
    if (p.True("INACTIVE") && !f.archived) return false;
    if (!f.repCode.IsEmpty() && p.Trimmed("FROMCODE") != f.repCode) return false;
    const CString refer1 = p.Trimmed("REFEREDBY"), refer2 = p.Trimmed("REFEREDBY2");
    // The choices are tried in this order, so "all referrers" overrides any typed codes. It groups
    // on the first referrer only: a file that has just a second referrer is left out.
    if (values.allReferrers) {
        if (TrimBoth(refer1).IsEmpty()) return false;
        group = refer1;
    } else if (!f.refer1.IsEmpty() && !f.refer2.IsEmpty()) {
        // Both codes must match in their own positions; the same pair the other way round fails.
        // The group stays blank because all the files that pass share one pair, so they need no
        // division.
        if (refer1 != f.refer1 || refer2 != f.refer2) return false;
    } else if (!f.refer1.IsEmpty()) {
        if (refer1 != f.refer1) return false;
        group = refer1;
    } else if (!f.refer2.IsEmpty()) {
        if (refer2 != f.refer2) return false;
        group = refer2;
    }
    return true;
}

// Makes one pass over a table set, appending every file that meets the date, referrer and contract
// rules. The company, conveyancer and development filters are not applied here but when the rows
// are read back. `opened` lets the caller tell a table that would not open from a row that could
// not be appended, as both answer false.
bool Extract(CSettlementDoc& doc, const Tables& tables, const SettlementDateValues& values, UserExtractTable& extract,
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
    // The maps find the fields once, and reading through them gives the values of whichever record
    // the table stands on. The seeks below must therefore come before any read through pf or rf.
    const FieldMap pf(p), rf(r), cf(c);
    ReportProgress progress("Extracting records...");
    progress.Start(d4recCount(p), "Please wait while records are extracted.......");
    for (int rc = d4top(c); rc == r4success && !d4eof(c); rc = d4skip(c, 1)) {
        progress.Step();
        if (DbfDateToTime(cf.Text("DATECANC")) != 0) continue;
        const int64_t proposed = DbfDateToTime(cf.Text("DATESETT"));
        // A proposed date is required even of a settled file: one with only an actual date is
        // never listed.
        if (proposed == 0) continue;
        const int64_t actual = DbfDateToTime(cf.Text("DATEASET"));
        // Type 1 keeps files not yet settled and type 2 keeps settled ones; any other value keeps
        // both.
        if (values.dateType == 1 && actual != 0) continue;
        if (values.dateType == 2 && actual == 0) continue;
        // The actual date wins where there is one, and the range, the sort key and the printed
        // date all use it. A file proposed for 1 March and settled on 5 March is listed on the
        // 5th, and a range ending on 3 March leaves it out.
        const int64_t listed = actual != 0 ? actual : proposed;
        if (f.start != 0 && listed < f.start) continue;
        if (f.end != 0 && listed > f.end) continue;
        const CString key = RefKey(cf.Text("REFNUM"));
        // Moves the other two tables to the same reference. The file is left out unless both seeks
        // succeed, so a row never mixes in values from the file read before.
        if (!SeekLive(p, key) || !SeekLive(r, key)) continue;
        CString group;
        if (!ReferralPasses(values, pf, group)) continue;
        const int64_t contract = DbfDateToTime(cf.Text("DATECONT"));
        // A blank contract date reads as 0, which lies before any given start, so asking for a
        // contract date also drops the files that have none.
        if (values.contractFrom != 0 && contract < values.contractFrom) continue;
        CString sortKey;
        // Padding to five characters keeps the date at a fixed place in the key. Group "AB" on 15
        // March 2024 gives "AB   20240315", so rows sort by group and then by day; with a blank
        // group they sort by day alone.
        sortKey.Format("%-5s", (LPCTSTR)group);
        const CString date = TimeToDbfDate(listed);
        if (!extract.Append({{"KEY", sortKey.Left(5) + date},
                             {"DATE", date},
                             {"TYPE", actual != 0 ? "A" : "P"},
                             {"REFNUM", cf.Text("REFNUM")},
                             {"P_SETTCOMP", pf.Text("P_SETTCOMP")},
                             {"V_SETTCOMP", pf.Text("V_SETTCOMP")},
                             {"SALEPRICE", CentsFieldText(rf.Cents("SALEPRICE"))},
                             {"PSETTFEEB", CentsFieldText(rf.Cents("PSETTFEEB"))},
                             {"VSETTFEEB", CentsFieldText(rf.Cents("VSETTFEEB"))},
                             {"PSETTFEE", CentsFieldText(rf.Cents("PSETTFEE"))},
                             {"VSETTFEE", CentsFieldText(rf.Cents("VSETTFEE"))},
                             {"AGENTSFEE", CentsFieldText(rf.Cents("AGENTSFEE"))},
                             {"AGENTSGST", CentsFieldText(rf.Cents("AGENTSGST"))},
                             {"ADVERTISE", CentsFieldText(rf.Cents("ADVERTISE"))},
                             {"FROMCOMP", pf.Text("FROMCOMP")},
                             {"FROMNAME", pf.Text("FROMNAME")},
                             {"CONVEY", pf.Text("CONVEY")},
                             {"VENDOR", pf.Text("VENDOR")},
                             {"PURCHASER", pf.Text("PURCHASER")},
                             {"PROPADD", pf.Text("PROPADD")},
                             {"REFEREDBY", pf.Text("REFEREDBY")},
                             {"REFEREDBY2", pf.Text("REFEREDBY2")},
                             {"PURCHFHB", pf.True("PURCHFHB") ? "T" : "F"},
                             {"DEVELOPNAM", pf.Text("DEVELOPNAM")},
                             {"DATECONT", contract != 0 ? TimeToDbfDate(contract) : CString()}}))
            return false;
    }
    return true;
}

// Rounding up means the shares need not add up to 100: three counts of 1 out of 3 each show 34%,
// which makes 102.
CString CountShare(int count, int total) {
    CString text;
    text.Format("%d   (%2d%%)", count, SharePercentUp(count, total));
    return text;
}

// The format must hold exactly one %d, as in "V:%d".
CString Whole(int value, const char* format = "%d") {
    CString text;
    text.Format(format, value);
    return text;
}

}  // namespace

// Reads the session's choices apart from the run, so that FillSettlementDateReport gets them as
// plain values.
SettlementDateOptions SettlementDateOptions::ForSession(const CSettlementDoc& doc) {
    return {FirmSelectsDiscountAndPrice(doc.GetFirmCode(false)), DisplayFeesAllowed()};
}

// Works in two phases. Extract collects the rows into the user's table, which is then sorted; a
// second loop reads them in key order, applies the remaining filters, writes the cells and keeps
// the sums for the subtotals and the closing summary.
RunOutcome FillSettlementDateReport(CSettlementDoc& doc, const SettlementDateValues& values,
                                    const SettlementDateOptions& options, GridReport& report) {
    ConnectDatabaseServer(doc);
    const FrameValues& f = values.frame;
    static const char* const kKinds[] = {"All ", "Proposed ", "Actual "};
    CString title;
    // An out-of-range type falls back to "All ", which agrees with Extract, where only 1 and 2
    // restrict anything.
    title.Format("%sSettlement Date Report ", kKinds[values.dateType >= 0 && values.dateType <= 2 ? values.dateType : 0]);
    title += RangeTitlePiece(f);
    title += CompanyTitlePiece(doc, f.company);
    ConveyancerTeamFilter conveyancer;
    conveyancer.Select(doc, f.conveyancer);
    title += conveyancer.TitlePiece();
    if (!TrimBoth(f.development).IsEmpty()) title += " for Development: " + f.development;
    if (!values.contractText.IsEmpty()) title += " Contract Date: " + values.contractText;
    if (!f.repCode.IsEmpty()) title += " for RepCode: " + f.repCode;
    report.Title = values.allReferrers ? title + " for all referby codes"
                                       : WrapReferrerTitle(doc, title, TrimBoth(f.refer1), TrimBoth(f.refer2));
    // A copy with trimmed referrer codes, because ReferralPasses compares them for exact equality
    // with trimmed fields; a stray blank would match nothing. The comparison stays case-sensitive.
    SettlementDateValues run = values;
    run.frame.refer1 = TrimBoth(f.refer1);
    run.frame.refer2 = TrimBoth(f.refer2);
    // Prepared once here, in the trimmed upper-case form that CompanyPatternPasses expects.
    const CString company = TrimBoth(f.company).MakeUpper();
    const CString development = TrimBoth(f.development).MakeUpper();

    UserExtractTable extract(doc);
    if (!extract.Create(kFields)) return RunOutcome::Stopped;
    bool opened = false;
    if (!Extract(doc, kCurrent, run, extract, opened) && !opened) return RunOutcome::Nothing;
    if (!opened) return RunOutcome::Stopped;
    // Archived files go into the same extract before it is sorted, so they are interleaved with
    // the current ones by group and date instead of following them.
    if (f.archived && !Extract(doc, kArchived, run, extract, opened)) return opened ? RunOutcome::Stopped : RunOutcome::Nothing;
    if (!extract.Sort("KEY")) return RunOutcome::Nothing;

    const bool variant = options.discountAndPrice;
    // The two layouts put the same figures in different columns. The subtotals and totals go
    // through these numbers, so a change to the captions below must be matched here.
    const int addressColumn = variant ? 8 : 10, agentsColumn = variant ? 9 : 11, feeColumn = variant ? 10 : 12;
    if (variant)
        AddReportColumns(report,
                         {{"Date", 50}, {"", 20}, {"Ref. #", 50}, {"", 20}, {"From", 40}, {"Rep's Name", 80},
                          {"Conveyancer", 60}, {"Sellers/Buyer/Prop Address", 180}, {"Agents Fees", 70},
                          {"Sett Fee", 70}, {"% Disc", 30}, {"Price", 70}, {"Contract Date", 50}, {"FHB", 20}},
                         {9, 10, 11, 12});
    else
        AddReportColumns(report,
                         {{"Date", 50}, {"", 20}, {"Ref. #", 50}, {"", 20}, {"From", 40}, {"Rep's Name", 80},
                          {"Conveyancer", 60}, {"Sellers Name", 100}, {"Buyers Name", 100}, {"Property Address", 140},
                          {"Agents Fees", 60}, {"Sett Fee", 60}, {"FHB", 20}},
                         {11, 12, 13});
    // Replaces the text with the hidden mark when the user may not see fees. Only what is shown
    // changes; the sums behind it stay real.
    auto fee = [&options](const CString& text) { return options.displayFees ? text : CString(kHiddenFee); };
    auto money = [&fee](int64_t cents) { return fee(FormatCents(cents)); };
    const bool grouping = Grouping(run);
    int64_t groupAgents = 0, groupFees = 0;
    // Writes into the current row, so the caller must have added an empty one. It clears the group
    // sums and leaves a fresh row for whatever follows.
    auto subtotal = [&](const CString& code) {
        report.SetCell(addressColumn, code);
        report.SetCell(agentsColumn, money(groupAgents), 1);
        report.SetCell(feeColumn, money(groupFees), 1);
        groupAgents = groupFees = 0;
        report.AddRow();
    };

    // Taken only after Sort, which closes the table and opens it again; a pointer fetched earlier
    // would be stale.
    DATA4* t = extract.get();
    ReportProgress progress("Creating Report...");
    progress.Start(d4recCount(t), "Please wait while we generate report.......");
    const CString firm = doc.GetFirmCode(false);
    int64_t agentsTotal = 0, priceTotal = 0, sellerFees = 0, buyerFees = 0, bothFees = 0;
    int sellerCount = 0, buyerCount = 0, bothCount = 0;
    int64_t discountSum = 0, sellerDiscountSum = 0, buyerDiscountSum = 0;
    int discounted = 0, sellerDiscounted = 0, buyerDiscounted = 0;
    CString previous;
    bool any = false;
    for (int rc = d4top(t); rc == r4success && !d4eof(t); rc = d4skip(t, 1)) {
        progress.Step();
        // Rows dropped by these three filters must be skipped before AddRow, or they would leave
        // blank lines and could trigger a subtotal.
        if (!CompanyPatternPasses(company, FieldText(t, "FROMCOMP"))) continue;
        if (!conveyancer.Passes(FieldText(t, "CONVEY"))) continue;
        if (!DevelopmentPasses(development, FieldText(t, "DEVELOPNAM"))) continue;
        report.AddRow();
        const CString group = TrimTrailing(FieldText(t, "KEY").Left(5));
        // When the group changes, the row just added takes the finished group's subtotal, and the
        // row that subtotal adds becomes this file's. This must run before the file's amounts are
        // added below, or they would count towards the wrong group.
        if (grouping && any && group != previous && !previous.IsEmpty()) subtotal(previous);
        previous = group;
        any = true;

        const char mark = ActingMark(firm, FieldText(t, "P_SETTCOMP"), FieldText(t, "V_SETTCOMP"));
        const int64_t sellerFee = Cents(t, "VSETTFEE"), buyerFee = Cents(t, "PSETTFEE");
        // Only the sides the firm acts for count. With a seller fee of 88,000 cents and a buyer
        // fee of 77,000, mark 'B' gives 165,000, 'V' 88,000, 'P' 77,000 and no mark 0.
        const int64_t fileFee = mark == 'B' ? sellerFee + buyerFee : mark == 'V' ? sellerFee : mark == 'P' ? buyerFee : 0;
        const int64_t agents = Cents(t, "AGENTSFEE") + Cents(t, "AGENTSGST") + Cents(t, "ADVERTISE");
        const bool forSeller = mark == 'B' || mark == 'V', forBuyer = mark == 'B' || mark == 'P';
        const int64_t sellerBefore = Cents(t, "VSETTFEEB"), buyerBefore = Cents(t, "PSETTFEEB");
        // Cut to a whole per cent: 900.00 before and 800.00 charged is 11.11, so 11. A side the
        // firm does not act for stays at 0 and so is left out of the averages.
        const int sellerDiscount = forSeller ? DiscountWhole(sellerFee, sellerBefore) : 0;
        const int buyerDiscount = forBuyer ? DiscountWhole(buyerFee, buyerBefore) : 0;

        report.SetCell(1, DbfDateToText(FieldText(t, "DATE")));
        report.SetCell(2, FieldTextTrimmed(t, "TYPE"));
        report.SetCell(3, FieldTextTrimmed(t, "REFNUM"));
        report.SetCell(4, mark ? CString(mark) : CString(" "));
        report.SetCell(5, FieldTextTrimmed(t, "FROMCOMP"));
        report.SetCell(6, ProperCaseName(FieldTextTrimmed(t, "FROMNAME"), true));
        report.SetCell(7, ProperCaseName(FieldTextTrimmed(t, "CONVEY"), true));
        const CString fhb = FieldTrue(t, "PURCHFHB") ? "Y" : "N";
        // This layout spends three rows on a file: seller, buyer, then address. The file's single
        // values stand on the first row, and each side's fee and discount stand beside its name.
        if (variant) {
            report.SetCell(8, ProperCaseName(FieldTextTrimmed(t, "VENDOR"), true));
            report.SetCell(9, FormatCents(agents), 1);
            if (forSeller) {
                report.SetCell(10, fee("V: " + FormatCents(sellerFee)), 1);
                report.SetCell(11, Whole(sellerDiscount), 1);
            }
            report.SetCell(12, FormatCents(Cents(t, "SALEPRICE")), 1);
            report.SetCell(13, DbfDateToText(FieldText(t, "DATECONT")));
            report.SetCell(14, fhb);
            report.AddRow();
            report.SetCell(8, ProperCaseName(FieldTextTrimmed(t, "PURCHASER"), true));
            if (forBuyer) {
                report.SetCell(10, fee("P: " + FormatCents(buyerFee)), 1);
                report.SetCell(11, Whole(buyerDiscount), 1);
            }
            report.AddRow();
            report.SetCell(8, FieldTextTrimmed(t, "PROPADD"));
        } else {
            report.SetCell(8, ProperCaseName(FieldTextTrimmed(t, "VENDOR"), true));
            report.SetCell(9, ProperCaseName(FieldTextTrimmed(t, "PURCHASER"), true));
            report.SetCell(10, FieldTextTrimmed(t, "PROPADD"));
            report.SetCell(11, FormatCents(agents), 1);
            report.SetCell(12, money(fileFee), 1);
            report.SetCell(13, fhb, 1);
        }

        groupAgents += agents;
        groupFees += fileFee;
        agentsTotal += agents;
        priceTotal += Cents(t, "SALEPRICE");
        // A file with no acting mark still has its row and adds to the agents and price totals,
        // but it enters none of these counts or fee sums.
        if (mark == 'V') ++sellerCount, sellerFees += sellerFee;
        if (mark == 'P') ++buyerCount, buyerFees += buyerFee;
        if (mark == 'B') ++bothCount, bothFees += sellerFee + buyerFee;
        // Only discounts of at least 1% enter the averages, so an undiscounted or raised fee does
        // not pull them down. A file acted on for both sides can count twice in the overall
        // figure, once for each side.
        if (forSeller && sellerDiscount > 0)
            ++discounted, ++sellerDiscounted, discountSum += sellerDiscount, sellerDiscountSum += sellerDiscount;
        if (forBuyer && buyerDiscount > 0)
            ++discounted, ++buyerDiscounted, discountSum += buyerDiscount, buyerDiscountSum += buyerDiscount;
    }
    progress.Close();
    // The table pointer used by the loop must not be touched after this; everything below works
    // from the sums alone.
    extract.Close();
    report.AddRow();
    // The loop writes a subtotal only when a later group begins, so the last group is closed here,
    // in the row just added.
    if (grouping && any) subtotal(previous);

    // Counts only files with an acting mark, so a run in which the firm acted in none of them
    // answers Nothing.
    const int listed = sellerCount + buyerCount + bothCount;
    const int64_t feeTotal = sellerFees + buyerFees + bothFees;
    if (listed == 0) return RunOutcome::Nothing;
    // With no fees there is nothing to take shares of, so the listing ends without totals or a
    // summary.
    if (feeTotal == 0) return RunOutcome::Listed;
    // Must stay below the sum and the zero test. Cleared earlier, the fees would make feeTotal 0,
    // and a user who may not see fees would lose the whole totals block, counts included.
    if (!options.displayFees) sellerFees = buyerFees = bothFees = 0;
    report.AddRow();
    report.SetCell(agentsColumn, "---------------", 1);
    report.SetCell(feeColumn, "---------------", 1);
    if (variant) report.SetCell(12, "---------------", 1);
    report.AddRow();
    report.SetCell(variant ? 8 : 10, variant ? "Totals:" : "Totals :");
    report.SetCell(agentsColumn, money(agentsTotal), 1);
    report.SetCell(feeColumn, money(feeTotal), 1);
    if (variant) report.SetCell(12, money(priceTotal), 1);
    auto summary = [&report](const char* label, const CString& count, const CString& amount = CString()) {
        report.AddRow();
        report.SetCell(6, label);
        report.SetCell(7, count);
        if (!amount.IsEmpty()) report.SetCell(8, amount);
    };
    summary("Fees Summary:-", "");
    summary("Total records:", Whole(listed));
    if (variant) {
        // An empty count divides by 1, giving 0 instead of a division by zero. The result is cut
        // to a whole number: discounts of 10 and 15 average 12.
        auto average = [](int64_t sum, int count) { return int(sum / (count == 0 ? 1 : count)); };
        report.AddRow();
        report.SetCell(6, "Average Discount:");
        report.SetCell(7, Whole(average(discountSum, discounted)));
        report.SetCell(8, Whole(average(sellerDiscountSum, sellerDiscounted), "V:%d"));
        report.SetCell(9, Whole(average(buyerDiscountSum, buyerDiscounted), "P:%d"));
    }
    // The share is rounded up like the counts, so 500.00 out of 1,500.00 shows 34%. Amount and
    // percentage are hidden together, since either would give away something about the fees.
    auto feeShare = [&](int64_t sum) {
        CString text;
        text.Format("$ %s   (%2d%%)", (LPCTSTR)FormatCents(sum), CentsSharePercentUp(sum, feeTotal));
        return fee(text);
    };
    // The three groups are exclusive, so their counts add up to the total records shown above.
    summary("Acting for Both Parties", CountShare(bothCount, listed), feeShare(bothFees));
    summary("Acting for Seller only", CountShare(sellerCount, listed), feeShare(sellerFees));
    summary("Acting for Buyer only", CountShare(buyerCount, listed), feeShare(buyerFees));
    return RunOutcome::Listed;
}

}  // namespace reports

