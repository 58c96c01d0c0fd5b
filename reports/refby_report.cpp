// The files by referral report: see refby_report.h.
#include "reports/refby_report.h"

#include "controls/grid_report/print_grid_report.h"
#include "core/date_text.h"
#include "core/db_connection.h"
#include "core/progress.h"
#include "core/record_fields.h"
#include "core/table_access.h"
#include "core/table_catalog.h"
#include "core/text_helpers.h"
#include "platform/xbase/xbase.h"

#include <map>

namespace reports {

namespace {

// Lists files under the referrers that sent them, for referrers with enough referrals. Every props
// record in the period gives an extract row for each of its two referral fields that is wanted,
// keyed on code and date. The sorted extract is then read once to count rows per code and again
// for every code that reaches the minimum, when the fees are looked up in the rates table. The key
// ties these passes together: its first five characters are the code.
const std::vector<ExtractField> kFields{{"KEY", 'C', 12},      {"DATE", 'D', 8},      {"REFNUM", 'C', 9},
                                        {"CONVEY", 'C', 10},   {"ACTINGFOR", 'C', 10}, {"VENDOR", 'C', 70},
                                        {"PURCHASER", 'C', 70}};

// Any mark other than the three letters, zero included, reads "Nobody".
const char* ActingFor(char mark) {
    return mark == 'B' ? "Both" : mark == 'V' ? "Seller" : mark == 'P' ? "Buyer" : "Nobody";
}

}  // namespace

RunOutcome FillRefbyReport(CSettlementDoc& doc, const RefbyValues& values, GridReport& report) {
    const FrameValues& f = values.frame;
    TableHandle props;
    if (!OpenIndexedTable(doc, props, kPropsTable, 11)) return RunOutcome::Stopped;
    CString title = "Files by Referral Report  - ";
    title += RangeTitlePiece(f);
    const CString code1 = TrimBoth(f.refer1).MakeUpper(), code2 = f.refer2;
    const CString name1 = code1.IsEmpty() ? CString() : ReferrerName(doc, code1);
    const CString name2 = code2.IsEmpty() ? CString() : ReferrerName(doc, code2);
    // The names found decide the wording. If neither code has a name, the title stays as it is and
    // the minimum is not shown.
    CString wrapped = title;
    if (!name1.IsEmpty() && !name2.IsEmpty())
        wrapped.Format("%s for %s (%s) and %s (%s) - Min Referal %d", (LPCTSTR)title, (LPCTSTR)name1, (LPCTSTR)code1,
                       (LPCTSTR)name2, (LPCTSTR)code2, values.minimum);
    else if (!name1.IsEmpty())
        wrapped.Format("%s for refer1 %s (%s) - Min Referal %d", (LPCTSTR)title, (LPCTSTR)name1, (LPCTSTR)code1,
                       values.minimum);
    else if (!name2.IsEmpty())
        wrapped.Format("%s for refer2 %s (%s) - Min Referal %d", (LPCTSTR)title, (LPCTSTR)name2, (LPCTSTR)code2,
                       values.minimum);
    report.Title = wrapped;

    ConnectDatabaseServer(doc);
    UserExtractTable extract(doc);
    if (!extract.Create(kFields)) return RunOutcome::Stopped;
    const CString firm = doc.GetFirmCode(false);
    DATA4* p = props.get();
    {
        ReportProgress progress("Extracting records...");
        progress.Start(d4recCount(p), "Please wait while records are extracted.......");
        for (int rc = d4top(p); rc == r4success && !d4eof(p); rc = d4skip(p, 1)) {
            progress.Step();
            const int64_t opened = DbfDateToTime(FieldText(p, "OPENDATE"));
            // The period is tested only when an end is given; a zero start then leaves the lower
            // side open.
            if (f.end != 0 && (opened > f.end || (f.start != 0 && opened < f.start))) continue;
            const CString refer1 = TrimBoth(FieldText(p, "REFEREDBY")).MakeUpper();
            const CString refer2 = TrimBoth(FieldText(p, "REFEREDBY2")).MakeUpper();
            // If either code was given, each field is held against its own code and a field whose
            // code is blank is not taken. If neither was given, each non-blank field is taken. A
            // file with AB and CD thus gives one row when only AB is asked for as first referrer,
            // and two rows with both boxes blank.
            const bool any = !code1.IsEmpty() || !code2.IsEmpty();
            const bool first = any ? !code1.IsEmpty() && refer1 == code1 : !refer1.IsEmpty();
            const bool second = any ? !code2.IsEmpty() && !refer2.IsEmpty() && refer2 == code2 : !refer2.IsEmpty();
            const CString date = opened != 0 ? TimeToDbfDate(opened) : CString();
            const char* acting = ActingFor(ActingMark(firm, FieldText(p, "P_SETTCOMP"), FieldText(p, "V_SETTCOMP")));
            for (const auto& [taken, field] : {std::pair{first, "REFEREDBY"}, std::pair{second, "REFEREDBY2"}}) {
                if (!taken) continue;
                CString code;
                // Padding to five characters keeps the date at a fixed place. Code AB on 15 March
                // 2024 makes "AB   20240315", cut to the field's twelve characters as "AB
                // 2024031", so rows sort by code, year, month and the tens of the day.
                code.Format("%-5s", (LPCTSTR)FieldText(p, field));
                if (!extract.Append({{"KEY", (code.Left(5) + date).Left(12)},
                                     {"DATE", date},
                                     {"REFNUM", FieldText(p, "REFNUM")},
                                     {"CONVEY", FieldText(p, "CONVEY")},
                                     {"ACTINGFOR", acting},
                                     {"VENDOR", FieldText(p, "VENDOR")},
                                     {"PURCHASER", FieldText(p, "PURCHASER")}}))
                    return RunOutcome::Stopped;
            }
        }
    }
    if (!extract.Sort("KEY")) return RunOutcome::Nothing;
    DATA4* t = extract.get();
    // An empty extract ends the run before the rates table is opened.
    if (d4recCount(t) == 0) return RunOutcome::Nothing;
    TableHandle rates;
    if (!OpenIndexedTable(doc, rates, kRatesTable, 15)) return RunOutcome::Nothing;

    std::map<CString, int> counts;
    std::vector<CString> order;
    for (int rc = d4top(t); rc == r4success && !d4eof(t); rc = d4skip(t, 1)) {
        const CString code = TrimTrailing(FieldText(t, "KEY").Left(5));
        // The count is zero only at a code's first row, so order holds each code once, in the
        // sorted sequence of the extract. The map alone would give its own order.
        if (counts[code]++ == 0) order.push_back(code);
    }
    std::vector<CString> qualifying;
    // With a minimum of 3, a code with four rows stays and one with two is dropped. Rows are
    // counted here, not distinct files.
    for (const CString& code : order)
        if (counts[code] >= values.minimum) qualifying.push_back(code);
    if (qualifying.empty()) return RunOutcome::Nothing;

    AddReportColumns(report,
                     {{"Date Opened", 180}, {"", 20}, {"Ref. #", 60}, {"Conveyancer", 60}, {"Acting For", 60},
                      {"Sellers Name", 240}, {"Buyers Name", 240}, {"Sett Fees $", 80}},
                     {8});
    int listed = 0;
    int64_t feeTotal = 0;
    DATA4* r = rates.get();
    for (const CString& code : qualifying) {
        const CString name = ReferrerName(doc, code);
        report.AddRow();
        report.SetCell(1, code + " " + (name.IsEmpty() ? CString("Not in Refer By File") : name));
        // The extract is read from the top again for every qualifying code, so the time grows with
        // codes times rows.
        for (int rc = d4top(t); rc == r4success && !d4eof(t); rc = d4skip(t, 1)) {
            if (TrimTrailing(FieldText(t, "KEY").Left(5)) != code) continue;
            // The fee is looked up per row. A file listed under two referrers with fees of
            // 1,200.00 adds 2,400.00 to the total and 2 to the record count.
            int64_t fee = 0;
            if (SeekLive(r, RefKey(FieldText(t, "REFNUM"))))
                fee = ToCents(FieldDouble(r, "PSETTFEE")) + ToCents(FieldDouble(r, "VSETTFEE")) +
                      ToCents(FieldDouble(r, "PSETTGST")) + ToCents(FieldDouble(r, "VSETTGST"));
            report.AddRow();
            report.SetCell(1, DbfDateToText(FieldText(t, "DATE")));
            report.SetCell(3, FieldTextTrimmed(t, "REFNUM"));
            report.SetCell(4, FieldTextTrimmed(t, "CONVEY"));
            report.SetCell(5, FieldTextTrimmed(t, "ACTINGFOR"));
            report.SetCell(6, FieldTextTrimmed(t, "VENDOR"));
            report.SetCell(7, FieldTextTrimmed(t, "PURCHASER"));
            report.SetCell(8, FormatCents(fee), 1);
            ++listed;
            feeTotal += fee;
        }
        // A blank row closes each referrer's group.
        report.AddRow();
    }
    // Both t and the extract are finished with here; the closing rows use only the sums.
    extract.Close();
    if (listed == 0) return RunOutcome::Nothing;
    report.AddRow();
    report.AddRow();
    report.SetCell(4, "Total records");
    CString count;
    count.Format("%d", listed);
    report.SetCell(5, count);
    report.SetCell(6, "$ " + FormatCents(feeTotal));
    return RunOutcome::Listed;
}

}  // namespace reports

