// The delayed settlement report: see delay_settlement_report.h.
#include "reports/delay_settlement_report.h"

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

// Lists overdue settlements in two passes. The first walks the conditions table, keeps
// uncancelled, unbooked files whose proposed date lies before today, applies the company,
// conveyancer and development choices through the property record, and copies what will be printed
// into an extract with these fields. The second sorts the extract by KEY and prints it, so it
// needs no further lookup in the source tables. The field names here must match those given to
// Append and read back in the print loop.
const std::vector<ExtractField> kFields{{"KEY", 'C', 10},      {"DATE", 'D', 8},      {"REFNUM", 'C', 9},
                                        {"FROMCOMP", 'C', 6},  {"FROMNAME", 'C', 20}, {"CONVEY", 'C', 10},
                                        {"VENDOR", 'C', 50},   {"PURCHASER", 'C', 50}, {"PROPADD", 'C', 50}};

}  // namespace

RunOutcome FillDelaySettlementReport(CSettlementDoc& doc, const FrameValues& values, GridReport& report) {
    TableHandle conds, props;
    if (!OpenIndexedTable(doc, conds, kCondsTable, 10) || !OpenIndexedTable(doc, props, kPropsTable, 11))
        return RunOutcome::Stopped;
    const CTime now = CTime::GetCurrentTime();
    // Midnight at the start of today, taken from the same clock reading as the title, so a run
    // that crosses midnight keeps one cut-off day.
    const int64_t today = CTime(now.GetYear(), now.GetMonth(), now.GetDay(), 0, 0, 0).GetTime();

    CString title;
    // The cast is needed because a CString is being passed through variable arguments to a %s.
    title.Format("Delayed Settlement Report as at %s", (LPCTSTR)now.Format("%d/%m/%Y %H:%M"));
    title += CompanyTitlePiece(doc, values.company);
    ConveyancerTeamFilter conveyancer;
    // Selected before the title piece is asked for and before any file is tested.
    conveyancer.Select(doc, values.conveyancer);
    title += conveyancer.TitlePiece();
    if (!TrimBoth(values.development).IsEmpty()) title += " for Development: " + values.development;
    report.Title = title;
    const CString company = TrimBoth(values.company).MakeUpper();

    UserExtractTable extract(doc);
    if (!extract.Create(kFields)) return RunOutcome::Stopped;
    DATA4* c = conds.get();
    DATA4* p = props.get();
    ReportProgress progress("Extracting records...");
    progress.Start(d4recCount(p), "Please wait while records are extracted.......");
    ConnectDatabaseServer(doc);
    for (int rc = d4top(c); rc == r4success && !d4eof(c); rc = d4skip(c, 1)) {
        progress.Step();
        // Either date being present takes the file out: a cancelled contract or a booked
        // settlement is no longer delayed.
        if (DbfDateToTime(FieldText(c, "DATECANC")) != 0 || DbfDateToTime(FieldText(c, "DATEASET")) != 0) continue;
        const int64_t proposed = DbfDateToTime(FieldText(c, "DATESETT"));
        // Strictly earlier: on 10 March a file proposed for 9 March is listed and one proposed for
        // 10 March is not. A file with no proposed date is never overdue.
        if (proposed == 0 || proposed >= today) continue;
        // Positions the property table for the tests and copies below; a file with no live
        // property record is skipped.
        if (!SeekLive(p, RefKey(FieldText(c, "REFNUM")))) continue;
        // Both sides are trimmed and upper-cased, so letter case does not matter; an empty choice
        // accepts every company.
        if (!company.IsEmpty() && TrimBoth(FieldText(p, "FROMCOMP")).MakeUpper() != company) continue;
        if (!conveyancer.Passes(FieldText(p, "CONVEY"))) continue;
        if (!DevelopmentPasses(values.development, FieldText(p, "DEVELOPNAM"))) continue;
        const CString date = TimeToDbfDate(proposed);
        // KEY and DATE get the same date text, one for sorting and one for printing. A failed
        // append stops the run rather than giving a partial list.
        if (!extract.Append({{"KEY", date},
                             {"DATE", date},
                             {"REFNUM", FieldText(c, "REFNUM")},
                             {"FROMCOMP", FieldText(p, "FROMCOMP")},
                             {"FROMNAME", FieldText(p, "FROMNAME")},
                             {"CONVEY", FieldText(p, "CONVEY")},
                             {"VENDOR", FieldText(p, "VENDOR")},
                             {"PURCHASER", FieldText(p, "PURCHASER")},
                             {"PROPADD", FieldText(p, "PROPADD")}}))
            return RunOutcome::Stopped;
    }
    progress.Close();
    // Ends before the columns are added when the sort reports failure.
    if (!extract.Sort("KEY")) return RunOutcome::Nothing;

    AddReportColumns(report, {{"Ref. #", 60}, {"Date", 50}, {"From", 50}, {"Rep's Name", 80}, {"Conveyancer", 70},
                              {"Sellers Name", 140}, {"Buyers Name", 140}, {"Property Address", 140}});
    DATA4* t = extract.get();
    int count = 0;
    for (int rc = d4top(t); rc == r4success && !d4eof(t); rc = d4skip(t, 1)) {
        report.AddRow();
        report.SetCell(1, FieldTextTrimmed(t, "REFNUM"));
        report.SetCell(2, DbfDateToText(FieldText(t, "DATE")));
        report.SetCell(3, FieldTextTrimmed(t, "FROMCOMP"));
        report.SetCell(4, ProperCaseName(FieldTextTrimmed(t, "FROMNAME"), true));
        report.SetCell(5, ProperCaseName(FieldTextTrimmed(t, "CONVEY"), true));
        report.SetCell(6, ProperCaseName(FieldTextTrimmed(t, "VENDOR"), true));
        report.SetCell(7, ProperCaseName(FieldTextTrimmed(t, "PURCHASER"), true));
        report.SetCell(8, FieldTextTrimmed(t, "PROPADD"));
        ++count;
    }
    extract.Close();
    // Tested before the closing row is added, so an empty run never prints a total of zero.
    if (count == 0) return RunOutcome::Nothing;
    report.AddRow();
    report.SetCell(4, "Total records:");
    CString total;
    total.Format("%d", count);
    report.SetCell(5, total);
    return RunOutcome::Listed;
}

}  // namespace reports

