// The sales commission and deposit less commission reports: see commission_reports.h.
#include "reports/commission_reports.h"

#include "controls/grid_report/print_grid_report.h"
#include "core/date_text.h"
#include "core/db_connection.h"
#include "core/progress.h"
#include "core/record_fields.h"
#include "core/table_access.h"
#include "core/table_catalog.h"
#include "core/text_helpers.h"
#include "platform/xbase/xbase.h"

namespace reports {

namespace {

// Fills the two commission pages in two passes. Extract walks the conditions table and writes the
// files that pass the date rules to an extract table; the page then sorts that by settlement date,
// walks it and looks up each file's property and rates records. The company, conveyancer and firm
// choices are applied in the second pass, because they need the property record. Sources holds the
// three tables open for the whole run. Amounts stay in whole cents until a cell is formatted, and
// both pages end with a ruled line and a totals row.
struct Sources {
    TableHandle props, rates, conds;
    bool Open(CSettlementDoc& doc) {
        return OpenIndexedTable(doc, props, kPropsTable, 11) && OpenIndexedTable(doc, rates, kRatesTable, 15) &&
               OpenIndexedTable(doc, conds, kCondsTable, 10);
    }
};

// The format must hold exactly one %s, which takes the date type with its trailing space or
// nothing: date type 1 gives "Proposed Sale Commissions Report". The conveyancer filter must have
// been selected before this call, since it supplies the last piece.
CString Title(CSettlementDoc& doc, const char* format, const CommissionValues& values,
              const ConveyancerTeamFilter& conveyancer) {
    CString title;
    title.Format(format, values.dateType == 1 ? "Proposed " : values.dateType == 2 ? "Actual " : "");
    title += RangeTitlePiece(values.frame);
    title += CompanyTitlePiece(doc, values.frame.company);
    title += conveyancer.TitlePiece();
    return title;
}

// The scan both pages share: uncancelled files with a proposed date, by the date type and the
// period, keyed on their settlement date. False after the extract's own message.
bool Extract(Sources& s, const CommissionValues& values, bool deposit, UserExtractTable& extract) {
    DATA4* c = s.conds.get();
    const FrameValues& f = values.frame;
    ReportProgress progress("Extracting records...");
    progress.Start(d4recCount(s.props.get()), "Please wait while records are extracted.......");
    // On an empty table d4top does not return success, so the loop is skipped and the extract
    // stays empty.
    for (int rc = d4top(c); rc == r4success && !d4eof(c); rc = d4skip(c, 1)) {
        progress.Step();
        const int64_t proposed = DbfDateToTime(FieldText(c, "DATESETT"));
        // A date of 0 means the field holds none, so this drops files without a proposed date and
        // files with a cancellation date.
        if (proposed == 0 || DbfDateToTime(FieldText(c, "DATECANC")) != 0) continue;
        const int64_t actual = DbfDateToTime(FieldText(c, "DATEASET"));
        // A file counts as proposed only while it has no actual date; type 0 lets both kinds
        // through.
        if ((values.dateType == 1 && actual != 0) || (values.dateType == 2 && actual == 0)) continue;
        // The actual date replaces the proposed one for both the period test and the order. A file
        // proposed for 10 March but settled on 14 March falls outside a period ending 12 March.
        const int64_t date = actual != 0 ? actual : proposed;
        // A bound of 0 leaves that side open, and both bounds are inclusive.
        if ((f.start != 0 && date < f.start) || (f.end != 0 && date > f.end)) continue;
        // The date goes in twice: as character KEY, where year, month, day order makes a text sort
        // a date sort, and as the DATE that is printed.
        const CString dbfDate = TimeToDbfDate(date);
        std::vector<std::pair<const char*, CString>> row{
            {"KEY", dbfDate}, {"DATE", dbfDate}, {"TYPE", actual != 0 ? "A" : "P"}, {"REFNUM", FieldText(c, "REFNUM")}};
        // Only the deposit page's extract has this field, so the flag must match the fields given
        // to Create.
        if (deposit) row.push_back({"FULL_DEPOS", CentsFieldText(ToCents(FieldDouble(c, "FULL_DEPOS")))});
        if (!extract.Append(row)) return false;
    }
    return true;
}

// Also reads percentages, not just money: 60 becomes 6000 hundredths, the unit Share expects.
int64_t Cents(DATA4* table, const char* field) { return ToCents(FieldDouble(table, field)); }

// base x percentage / 100, the percentage in hundredths, rounded half away from zero.
int64_t Share(int64_t baseCents, int64_t percentHundredths) {
    // Cents times hundredths of a percent, hence the divisor of 10000 below.
    const int64_t scaled = baseCents * percentHundredths;
    // Adding half the divisor rounds a half up: 125 cents at 50 percent is 625000, plus 5000,
    // divided to 63. Integer division cuts toward zero, so a negative amount is made positive
    // first and gives -63, the mirror result.
    return scaled >= 0 ? (scaled + 5000) / 10000 : -((-scaled + 5000) / 10000);
}

CString Records(int count) {
    CString text;
    text.Format("Total records: %d", count);
    return text;
}

}  // namespace

RunOutcome FillSalesCommissionReport(CSettlementDoc& doc, const CommissionValues& values, GridReport& report) {
    ConnectDatabaseServer(doc);
    Sources s;
    if (!s.Open(doc)) return RunOutcome::Stopped;
    // This page needs the users as well: the conveyancer filter reads them.
    TableHandle users;
    if (OpenTable(doc, users.Slot(), kUsersTable, 0) != 1) return RunOutcome::Stopped;
    // Closed at once, as the open serves only to stop the run early if the table is not available.
    users.Close();
    ConveyancerTeamFilter conveyancer;
    // Must come before the title and the row loop, which both use the selection.
    conveyancer.Select(doc, values.frame.conveyancer);
    report.Title = Title(doc, "%sSale Commissions Report", values, conveyancer);
    // The chosen code is upper-cased here, while the stored codes are compared as they stand, less
    // trailing blanks.
    const CString company = TrimBoth(values.frame.company).MakeUpper();
    UserExtractTable extract(doc);
    if (!extract.Create({{"KEY", 'C', 10}, {"DATE", 'D', 8}, {"TYPE", 'C', 1}, {"REFNUM", 'C', 9}}))
        return RunOutcome::Stopped;
    if (!Extract(s, values, false, extract)) return RunOutcome::Stopped;
    // No columns have been added at this point, so the report holds only its title.
    if (!extract.Sort("KEY")) return RunOutcome::Nothing;

    AddReportColumns(report,
                     {{"Date", 45}, {"", 15}, {"Ref. #", 45}, {"Conveyancer", 55}, {"Seller's & Buyer's Name", 145},
                      {"Seller's Agent Name", 80}, {"Code", 35}, {"Company", 60}, {"Amount $", 50},
                      {"Buyer's Agent Name", 80}, {"Code", 35}, {"Company", 60}, {"Amount $", 45}, {"", 50}},
                     {9, 13});
    DATA4* t = extract.get();
    DATA4* p = s.props.get();
    DATA4* r = s.rates.get();
    int count = 0;
    int64_t sellerTotal = 0, buyerTotal = 0, commissionTotal = 0;
    for (int rc = d4top(t); rc == r4success && !d4eof(t); rc = d4skip(t, 1)) {
        const CString key = RefKey(FieldText(t, "REFNUM"));
        // A file without a live property or rates record is left out and not counted. Both seeks
        // also position the tables for the field reads below.
        if (!SeekLive(p, key) || !SeekLive(r, key)) continue;
        // One matching side is enough: the file stays if either the seller's or the buyer's agency
        // is the chosen company.
        if (!company.IsEmpty() && TrimTrailing(FieldText(p, "V_REALCOMP")) != company &&
            TrimTrailing(FieldText(p, "P_REALCOMP")) != company)
            continue;
        if (!conveyancer.Passes(FieldText(p, "CONVEY"))) continue;
        // The base for the shares includes advertising, while the commission in column 14 does
        // not. With a fee of 10000, GST of 1000 and advertising of 500, the shares are taken on
        // 11500 and column 14 shows 11000.
        const int64_t base = Cents(r, "AGENTSFEE") + Cents(r, "AGENTSGST") + Cents(r, "ADVERTISE");
        // Each share is rounded on its own, so two halves of 101 cents print as 51 each.
        const int64_t seller = Share(base, Cents(p, "V_REALPERC")), buyer = Share(base, Cents(p, "P_REALPERC"));
        const int64_t commission = Cents(r, "AGENTSFEE") + Cents(r, "AGENTSGST");
        report.AddRow();
        report.SetCell(1, DbfDateToText(FieldText(t, "DATE")));
        report.SetCell(2, FieldTextTrimmed(t, "TYPE"));
        report.SetCell(3, FieldTextTrimmed(p, "REFNUM"));
        report.SetCell(4, FieldTextTrimmed(p, "CONVEY"));
        report.SetCell(5, ProperCaseName(FieldTextTrimmed(p, "VENDOR"), true) + " - " +
                              ProperCaseName(FieldTextTrimmed(p, "PURCHASER"), true));
        report.SetCell(6, FieldTextTrimmed(p, "V_REALNAME"));
        report.SetCell(7, FieldTextTrimmed(p, "V_REALCODE"));
        report.SetCell(8, FieldTextTrimmed(p, "V_REALCOMP"));
        report.SetCell(9, FormatCents(seller), 1);
        report.SetCell(10, FieldTextTrimmed(p, "P_REALNAME"));
        report.SetCell(11, FieldTextTrimmed(p, "P_REALCODE"));
        report.SetCell(12, FieldTextTrimmed(p, "P_REALCOMP"));
        report.SetCell(13, FormatCents(buyer), 1);
        report.SetCell(14, FormatCents(commission), 1);
        ++count;
        // The totals add up the rounded row amounts, so they agree with the printed columns.
        sellerTotal += seller;
        buyerTotal += buyer;
        commissionTotal += commission;
    }
    extract.Close();
    // The extract may have held files that the second pass then dropped, so the count of printed
    // rows decides the outcome.
    if (count == 0) return RunOutcome::Nothing;
    report.AddRow();
    for (int column : {9, 13, 14}) report.SetCell(column, "---------------", 1);
    report.AddRow();
    report.SetCell(5, Records(count));
    report.SetCell(8, "Totals :");
    report.SetCell(9, FormatCents(sellerTotal), 1);
    report.SetCell(13, FormatCents(buyerTotal), 1);
    report.SetCell(14, FormatCents(commissionTotal), 1);
    return RunOutcome::Listed;
}

RunOutcome FillDepositLessCommissionReport(CSettlementDoc& doc, const CommissionValues& values, GridReport& report) {
    ConnectDatabaseServer(doc);
    Sources s;
    if (!s.Open(doc)) return RunOutcome::Stopped;
    // The firm's own code, matched below against the seller's settlement company.
    const CString firm = doc.GetFirmCode(false);
    ConveyancerTeamFilter conveyancer;
    conveyancer.Select(doc, values.frame.conveyancer);
    report.Title = Title(doc, "%sDeposit Less Commissions Report ", values, conveyancer);
    const CString company = TrimBoth(values.frame.company).MakeUpper();
    UserExtractTable extract(doc);
    if (!extract.Create({{"KEY", 'C', 10},
                         {"DATE", 'D', 8},
                         {"TYPE", 'C', 1},
                         {"REFNUM", 'C', 9},
                         {"FULL_DEPOS", 'N', 14, 2}}))
        return RunOutcome::Stopped;
    if (!Extract(s, values, true, extract)) return RunOutcome::Stopped;
    // Files of one day share a KEY; nothing but the settlement date takes part in it.
    if (!extract.Sort("KEY")) return RunOutcome::Nothing;

    AddReportColumns(report,
                     {{"Date", 50}, {"", 15}, {"Ref. #", 50}, {"Code", 40}, {"Seller's Agent", 80}, {"Conveyancer", 60},
                      {"Sellers Name", 150}, {"Buyers Name", 150}, {"Deposit", 60}, {"Commission", 60}, {" ", 60}},
                     {9, 10});
    DATA4* t = extract.get();
    DATA4* p = s.props.get();
    DATA4* r = s.rates.get();
    int count = 0;
    int64_t depositTotal = 0, commissionTotal = 0;
    for (int rc = d4top(t); rc == r4success && !d4eof(t); rc = d4skip(t, 1)) {
        const CString key = RefKey(FieldText(t, "REFNUM"));
        if (!SeekLive(p, key) || !SeekLive(r, key)) continue;
        if (TrimTrailing(FieldText(p, "V_SETTCOMP")) != firm) continue;
        // Only the seller's agency is tested here, unlike the sales page, which accepts either
        // side.
        if (!company.IsEmpty() && TrimTrailing(FieldText(p, "V_REALCOMP")) != company) continue;
        if (!conveyancer.Passes(FieldText(p, "CONVEY"))) continue;
        // Read from the extract, where the first pass stored it, so the conditions table needs no
        // second lookup.
        const int64_t deposit = Cents(t, "FULL_DEPOS");
        // Advertising counts as part of the commission on this page.
        const int64_t commission = Cents(r, "AGENTSFEE") + Cents(r, "AGENTSGST") + Cents(r, "ADVERTISE");
        report.AddRow();
        report.SetCell(1, DbfDateToText(FieldText(t, "DATE")));
        report.SetCell(2, FieldTextTrimmed(t, "TYPE"));
        report.SetCell(3, FieldTextTrimmed(p, "REFNUM"));
        report.SetCell(4, TrimBoth(FieldText(p, "V_REALCOMP")).MakeUpper());
        report.SetCell(5, ProperCaseName(FieldTextTrimmed(p, "V_REALNAME"), true));
        report.SetCell(6, ProperCaseName(FieldTextTrimmed(p, "CONVEY"), true));
        report.SetCell(7, ProperCaseName(FieldTextTrimmed(p, "VENDOR"), true));
        report.SetCell(8, ProperCaseName(FieldTextTrimmed(p, "PURCHASER"), true));
        report.SetCell(9, FormatCents(deposit), 1);
        report.SetCell(10, FormatCents(commission), 1);
        // Goes negative when the commission exceeds the deposit: 5000 less 11500 prints as -6500.
        report.SetCell(11, FormatCents(deposit - commission), 1);
        ++count;
        depositTotal += deposit;
        commissionTotal += commission;
    }
    extract.Close();
    if (count == 0) return RunOutcome::Nothing;
    report.AddRow();
    for (int column : {9, 10, 11}) report.SetCell(column, "---------------", 1);
    report.AddRow();
    report.SetCell(5, Records(count));
    report.SetCell(8, "Totals :", 1);
    report.SetCell(9, FormatCents(depositTotal), 1);
    report.SetCell(10, FormatCents(commissionTotal), 1);
    // The difference of the two totals equals the sum of column 11, because all amounts are whole
    // cents.
    report.SetCell(11, FormatCents(depositTotal - commissionTotal), 1);
    return RunOutcome::Listed;
}

}  // namespace reports

