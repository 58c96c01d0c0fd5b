// The new files report: see new_files_report.h.
#include "reports/new_files_report.h"

#include "controls/grid_report/print_grid_report.h"
#include "core/date_text.h"
#include "core/db_connection.h"
#include "core/installation.h"
#include "core/money.h"
#include "core/progress.h"
#include "core/record_fields.h"
#include "core/table_access.h"
#include "core/table_catalog.h"
#include "core/text_helpers.h"
#include "platform/xbase/xbase.h"

namespace reports {

namespace {

// Lists the files opened in a period and closes with a summary of whom the firm acts for, the
// value and the fees. The work runs in two passes: Scan copies the props records that Selection
// accepts, with their prices, into the user's extract, and FillNewFilesReport then reads the
// sorted extract to write rows and totals. The current tables are scanned first and the archived
// ones, if asked for, are added to the same extract before it is sorted. The table numbers below
// let one Scan serve both sets.
struct Tables {
    int props, propsIndex, rates, ratesIndex, conds, condsIndex;
};
// Each table is followed by the index to select on it. The rates and conds indexes must be keyed
// on the reference, since Scan seeks both with the same key.
constexpr Tables kCurrent{kPropsTable, 11, kRatesTable, 15, kCondsTable, 10};
constexpr Tables kArchived{56, 37, 58, 39, 55, 36};

// The money fields are wider than the rates' own, so no price is ever cut in the extract.
const std::vector<ExtractField> kFields{
    {"OPENDATE", 'D', 8},  {"REFNUM", 'C', 9},      {"P_SETTCOMP", 'C', 6}, {"V_SETTCOMP", 'C', 6},
    {"FROMCOMP", 'C', 6},  {"FROMNAME", 'C', 20},   {"CONVEY", 'C', 10},    {"VENDOR", 'C', 69},
    {"REFEREDBY", 'C', 5}, {"REFEREDBY2", 'C', 5},  {"FROMCODE", 'C', 6},   {"DEVELOPNAM", 'C', 50},
    {"PSETTFEE", 'N', 14, 2}, {"VSETTFEE", 'N', 14, 2}, {"PROPADD", 'C', 69}, {"SALEPRICE", 'N', 14, 2},
    {"PURCHASER", 'C', 69}};

// Prices pass through whole cents on their way into the extract, the unit in which the second pass
// adds them up.
CString Amount(double value) { return CentsFieldText(ToCents(value)); }

// The tests of one scan: true when the current props record is listed.
class Selection {
public:
    // The frame's texts are normalised once here and not for each record. The object keeps a
    // reference to the values, so they must outlive it.
    Selection(CSettlementDoc& doc, const FrameValues& values) : m_values(values) {
        m_company = TrimBoth(values.company).MakeUpper();
        m_rep = TrimTrailing(values.repCode);
        m_refer1 = TrimBoth(values.refer1);
        m_refer2 = TrimBoth(values.refer2);
        m_conveyancer.Select(doc, values.conveyancer);
    }
    // The tests are joined by "and", and a blank company, rep or referrer box switches its own
    // test off.
    bool Passes(DATA4* props) const {
        // Inactive files are let through when archived ones are wanted, and this holds in the scan
        // of the current tables too.
        if (FieldTrue(props, "INACTIVE") && !m_values.archived) return false;
        // The dates count only when both ends are set; with one end blank the period is not
        // tested. Both end dates are included.
        if (m_values.start != 0 && m_values.end != 0) {
            const int64_t opened = DbfDateToTime(FieldText(props, "OPENDATE"));
            if (opened < m_values.start || opened > m_values.end) return false;
        }
        if (!m_company.IsEmpty() && TrimBoth(FieldText(props, "FROMCOMP")).MakeUpper() != m_company) return false;
        // The rep code is compared without the upper-casing that the company gets.
        if (!m_rep.IsEmpty() && FieldTextTrimmed(props, "FROMCODE") != m_rep) return false;
        if (!m_conveyancer.Passes(FieldText(props, "CONVEY"))) return false;
        if (!DevelopmentPasses(m_values.development, FieldText(props, "DEVELOPNAM"))) return false;
        if (!m_refer1.IsEmpty() && TrimBoth(FieldText(props, "REFEREDBY")).MakeUpper() != m_refer1) return false;
        if (!m_refer2.IsEmpty() && TrimBoth(FieldText(props, "REFEREDBY2")).MakeUpper() != m_refer2) return false;
        return true;
    }
    const ConveyancerTeamFilter& Conveyancer() const { return m_conveyancer; }

private:
    const FrameValues& m_values;
    CString m_company, m_rep, m_refer1, m_refer2;
    ConveyancerTeamFilter m_conveyancer;
};

// Returns false for two different reasons, and opened tells them apart: false when a table did not
// open, true when a row could not be appended. The caller gives up only on the first.
bool Scan(CSettlementDoc& doc, const Tables& tables, const FrameValues& values, const Selection& selection,
          UserExtractTable& extract, bool& opened) {
    TableHandle props, rates, conds;
    opened = OpenIndexedTable(doc, props, tables.props, tables.propsIndex) &&
             OpenIndexedTable(doc, rates, tables.rates, tables.ratesIndex) &&
             OpenIndexedTable(doc, conds, tables.conds, tables.condsIndex);
    if (!opened) return false;
    DATA4* p = props.get();
    ReportProgress progress("Extracting records...");
    progress.Start(d4recCount(p), "Please wait while records are extracted.......");
    for (int rc = d4top(p); rc == r4success && !d4eof(p); rc = d4skip(p, 1)) {
        progress.Step();
        // The selection reads props alone, so it runs before the two seeks and spares them for
        // rejected files.
        if (!selection.Passes(p)) continue;
        const CString key = RefKey(FieldText(p, "REFNUM"));
        if (!SeekLive(rates.get(), key)) continue;
        // A missing conds record does not drop the file; it hands an empty usage to the "Report
        // Only" test.
        const CString usage = SeekLive(conds.get(), key) ? FieldText(conds.get(), "PROPUSAGE") : CString();
        if (!ReportOnlyPasses(values.reportOnly, usage)) continue;
        DATA4* r = rates.get();
        if (!extract.Append({{"OPENDATE", TimeToDbfDate(DbfDateToTime(FieldText(p, "OPENDATE")))},
                             {"REFNUM", FieldText(p, "REFNUM")},
                             {"P_SETTCOMP", FieldText(p, "P_SETTCOMP")},
                             {"V_SETTCOMP", FieldText(p, "V_SETTCOMP")},
                             {"FROMCOMP", FieldText(p, "FROMCOMP")},
                             {"FROMNAME", FieldText(p, "FROMNAME")},
                             {"CONVEY", FieldText(p, "CONVEY")},
                             {"VENDOR", FieldText(p, "VENDOR")},
                             {"REFEREDBY", FieldText(p, "REFEREDBY")},
                             {"REFEREDBY2", FieldText(p, "REFEREDBY2")},
                             {"FROMCODE", FieldText(p, "FROMCODE")},
                             {"DEVELOPNAM", FieldText(p, "DEVELOPNAM")},
                             {"PSETTFEE", Amount(FieldDouble(r, "PSETTFEE"))},
                             {"VSETTFEE", Amount(FieldDouble(r, "VSETTFEE"))},
                             {"PROPADD", FieldText(p, "PROPADD")},
                             {"SALEPRICE", Amount(FieldDouble(r, "SALEPRICE"))},
                             {"PURCHASER", FieldText(p, "PURCHASER")}}))
            return false;
    }
    return true;
}

// The percentage is rounded up and padded to two places: 1 of 3 gives "1   (34%)" and 1 of 20
// gives "1   ( 5%)". Three equal shares therefore add up to 102. The caller returns before this
// when the total is zero.
CString Share(int count, int total) {
    CString text;
    text.Format("%d   (%2d%%)", count, SharePercentUp(count, total));
    return text;
}

}  // namespace

// Both answers are settled before the fill, which takes them as plain values and does not look
// them up itself.
NewFilesOptions NewFilesOptions::ForSession(const CSettlementDoc& doc) {
    return {FirmSelectsActingFilesOnly(doc.GetFirmCode(false)), DisplayFeesAllowed()};
}

RunOutcome FillNewFilesReport(CSettlementDoc& doc, const FrameValues& values, const NewFilesOptions& options,
                              GridReport& report) {
    ConnectDatabaseServer(doc);
    CString title = "New Files Report" + RangeTitlePiece(values);
    title += CompanyTitlePiece(doc, values.company);
    // The selection must exist before the title is finished, because the conveyancer's title piece
    // comes from the filter its constructor sets up.
    Selection selection(doc, values);
    title += selection.Conveyancer().TitlePiece();
    if (!TrimBoth(values.development).IsEmpty()) title += " for Development: " + values.development;
    title += ReportOnlyTitlePiece(values.reportOnly);
    if (!TrimBoth(values.repCode).IsEmpty()) title += " for RepCode: " + TrimTrailing(values.repCode);
    // The referrers are added last, around the title built so far.
    report.Title = WrapReferrerTitle(doc, title, values.refer1, values.refer2);

    UserExtractTable extract(doc);
    if (!extract.Create(kFields)) return RunOutcome::Stopped;
    bool opened = false;
    if (!Scan(doc, kCurrent, values, selection, extract, opened) && !opened) return RunOutcome::Nothing;
    // The archived rows join those already extracted. If an archived table does not open, the
    // whole report is given up, current files included.
    if (values.archived && !Scan(doc, kArchived, values, selection, extract, opened) && !opened)
        return RunOutcome::Nothing;
    // Sorting waits until both scans are done, so archived and current files are mixed in date
    // order.
    if (!extract.Sort("OPENDATE")) return RunOutcome::Nothing;

    AddReportColumns(report,
                     {{"Ref. #", 50}, {"", 20}, {"Date", 50}, {"From", 50}, {"Rep's Name", 80}, {"Conveyancer", 60},
                      {"Sellers Name", 110}, {"Buyers Name", 110}, {"Property Address", 140}, {"Price $", 55},
                      {"Sett Fee $", 45}},
                     {10, 11});
    DATA4* t = extract.get();
    ReportProgress progress("Creating Report...");
    progress.Start(d4recCount(t), "Please wait while we generate report.......");
    const CString firm = doc.GetFirmCode(false);
    // Sums are kept as whole cents, so adding many prices brings in no rounding error.
    int64_t totalValue = 0, totalFee = 0;
    int both = 0, seller = 0, buyer = 0;
    for (int rc = d4top(t); rc == r4success && !d4eof(t); rc = d4skip(t, 1)) {
        progress.Step();
        // The mark is 'B' for both parties, 'V' for the seller, 'P' for the buyer and zero for
        // neither; the fee, the price cell and the counts below hang on it.
        const char mark = ActingMark(firm, FieldText(t, "P_SETTCOMP"), FieldText(t, "V_SETTCOMP"));
        if (!mark && options.actingFilesOnly) continue;
        const int64_t price = ToCents(FieldDouble(t, "SALEPRICE"));
        const int64_t buyerFee = ToCents(FieldDouble(t, "PSETTFEE")), sellerFee = ToCents(FieldDouble(t, "VSETTFEE"));
        // With a buyer's fee of 800.00 and a seller's fee of 700.00, the mark 'B' gives 1,500.00,
        // 'V' 700.00, 'P' 800.00 and no mark 0.00.
        const int64_t fee = mark == 'B' ? buyerFee + sellerFee : mark == 'V' ? sellerFee : mark == 'P' ? buyerFee : 0;
        report.AddRow();
        report.SetCell(1, FieldTextTrimmed(t, "REFNUM"));
        // A zero mark must not reach the cell as a character, so a space stands in for it.
        report.SetCell(2, mark ? CString(mark) : CString(" "));
        report.SetCell(3, DbfDateToText(FieldText(t, "OPENDATE")));
        report.SetCell(4, FieldTextTrimmed(t, "FROMCOMP"));
        report.SetCell(5, ProperCaseName(FieldTextTrimmed(t, "FROMNAME"), true));
        report.SetCell(6, ProperCaseName(FieldTextTrimmed(t, "CONVEY"), true));
        report.SetCell(7, ProperCaseName(FieldTextTrimmed(t, "VENDOR"), true));
        report.SetCell(8, ProperCaseName(FieldTextTrimmed(t, "PURCHASER"), true));
        report.SetCell(9, FieldTextTrimmed(t, "PROPADD"));
        report.SetCell(10, mark ? FormatCents(price) : CString("****"), 1);
        report.SetCell(11, options.displayFees ? FormatCents(fee) : CString(kHiddenFee), 1);
        totalValue += price;
        totalFee += fee;
        // Each comparison adds 1 or 0, so at most one of the three counts rises per file.
        both += mark == 'B';
        seller += mark == 'V';
        buyer += mark == 'P';
    }
    progress.Close();
    // The summary needs only the sums, so the extract is closed first; t must not be read after
    // this.
    extract.Close();
    // Files with no mark are not in this number. A grid holding only such rows still ends as
    // Nothing.
    const int records = both + seller + buyer;
    if (records == 0) return RunOutcome::Nothing;
    // Adds one summary row with the label under the rep's name and the value under the seller's
    // name.
    auto summary = [&report](const char* label, const CString& value) {
        report.AddRow();
        report.SetCell(5, label);
        report.SetCell(7, value);
    };
    // Leaves a blank row between the files and the summary.
    report.AddRow();
    summary("New Files Summary", "");
    CString count;
    count.Format("%d", records);
    summary("Total records:", count);
    summary("Acting for Both Parties", Share(both, records));
    summary("Acting for Seller only", Share(seller, records));
    summary("Acting for Buyer only", Share(buyer, records));
    summary("Total Value", "$" + FormatCents(totalValue));
    // The total is masked along with the single fees, as it would otherwise give them away.
    summary("Total Fee", options.displayFees ? "$" + FormatCents(totalFee) : CString(kHiddenFee));
    return RunOutcome::Listed;
}

}  // namespace reports

