// The managers report: see managers_report.h.
#include "reports/managers_report.h"

#include "controls/grid_report/print_grid_report.h"
#include "core/date_text.h"
#include "core/progress.h"
#include "core/record_fields.h"
#include "core/table_access.h"
#include "core/table_catalog.h"
#include "core/text_helpers.h"
#include "platform/xbase/xbase.h"

#include <map>
#include <string>

namespace reports {

namespace {

// Counts each conveyancer's files for a period in one pass over the conditions table and writes
// one grid row per conveyancer, then totals. Each conditions record is matched to its props
// record, whose CONVEY code picks the count list in a map; the record's dates then decide which
// counters rise. The lists are turned into rows after the scan, so the map's order is the row
// order. One array of member pointers drives the empty test, the cells and the totals.
constexpr int kUsersNameIndex = 4;

// The order here is the column order of the grid: entry i goes to column 3 + i. It differs from
// the declaration order in the struct, so a new counter needs its place here and a matching
// heading.
int CPrintManagerList::* const kCounters[10] = {
    &CPrintManagerList::settledThisMonth,         &CPrintManagerList::bookedThisMonth,
    &CPrintManagerList::conditionalThisMonth,     &CPrintManagerList::unconditionalThisMonth,
    &CPrintManagerList::conditionalFutureMonth,   &CPrintManagerList::unconditionalFutureMonth,
    &CPrintManagerList::conditionalPreviousMonth, &CPrintManagerList::unconditionalPreviousMonth,
    &CPrintManagerList::fallen,                   &CPrintManagerList::newFiles};

CString Count(int value) {
    CString text;
    text.Format("%d", value);
    return text;
}

}  // namespace

// Going through kCounters means a counter missing from that array would neither keep a row nor be
// totalled.
bool CPrintManagerList::Empty() const {
    for (int CPrintManagerList::*counter : kCounters)
        if (this->*counter != 0) return false;
    return true;
}

RunOutcome FillManagersReport(CSettlementDoc& doc, int64_t start, int64_t end, GridReport& report) {
    const int64_t now = CTime::GetCurrentTime().GetTime();
    CString title = "Managers Report ";
    // A zero bound is left out of the title.
    if (start != 0) title += "from " + TimeToText(start);
    if (end != 0) title += " to " + TimeToText(end);
    report.Title = title + " as of " + CTime::GetCurrentTime().Format("%d/%m/%Y");
    AddReportColumns(report,
                     {{"Code", 50}, {"Conveyancer", 140}, {"Sett this Mth", 50}, {"Booked this Mth", 70},
                      {"'C' this Mth", 50}, {"'U' this Mth", 50}, {"'C' Fut. Mth", 50}, {"'U' Fut. Mth", 50},
                      {"'C' Prev. Mth", 50}, {"'U' Prev. Mth", 50}, {"Fallen", 50}, {"New", 50}},
                     {3, 4, 5, 6, 7, 8, 9, 10, 11, 12});

    TableHandle conds, props, users;
    if (!OpenIndexedTable(doc, conds, kCondsTable, 10) || !OpenIndexedTable(doc, props, kPropsTable, 11) ||
        !OpenIndexedTable(doc, users, kUsersTable, kUsersNameIndex))
        return RunOutcome::Nothing;
    DATA4* c = conds.get();
    DATA4* p = props.get();
    ReportProgress progress("Generating Report...");
    progress.Start(d4recCount(c), "Please wait while report is being generating.......");
    std::map<std::string, CPrintManagerList> lists;  // by code, exact text order
    for (int rc = d4top(c); rc == r4success && !d4eof(c); rc = d4skip(c, 1)) {
        progress.Step();
        const int64_t cancelled = DbfDateToTime(FieldText(c, "DATECANC"));
        const int64_t booked = DbfDateToTime(FieldText(c, "DATEASET"));
        const int64_t proposed = DbfDateToTime(FieldText(c, "DATESETT"));
        const bool conditional = ConditionOpen(c);
        // A conditions record without a live props record has no conveyancer to count under, so it
        // is skipped before a list is made.
        if (!SeekLive(p, RefKey(FieldText(c, "REFNUM")))) continue;
        const CString code = FieldText(p, "CONVEY");
        // The insertion reports whether the code is new, so the users table is searched once per
        // code and not once per file.
        auto [it, made] = lists.try_emplace(code.str());
        CPrintManagerList& list = it->second;
        if (made) {
            list.code = code;
            CString key;
            // The users key is padded to ten characters: a four-letter code is sought with six
            // trailing spaces. A blank code is not sought at all and gets the unknown name.
            key.Format("%-10s", (LPCTSTR)TrimBoth(code));
            const bool known = !TrimBoth(code).IsEmpty() && SeekLive(users.get(), key);
            list.fullName = known ? FieldTextTrimmed(users.get(), "USERFULL") : CString("*** Unknown ***");
        }
        // The first date present decides: cancelled, then booked, then proposed. A cancelled file
        // with a booking counts at most as fallen.
        if (cancelled != 0) {
            if (cancelled >= start && cancelled <= end) ++list.fallen;
        } else if (booked != 0) {
            // With a period of 1 to 31 March run on the 15th, a booking for the 10th is settled
            // and one for the 20th is booked to come. One for 5 April counts in neither, whereas a
            // proposed date past the end goes to the future columns.
            if (booked >= start && booked <= now) ++list.settledThisMonth;
            else if (booked > now && booked <= end) ++list.bookedThisMonth;
        } else if (proposed != 0) {
            if (proposed >= start && proposed <= end)
                ++(conditional ? list.conditionalThisMonth : list.unconditionalThisMonth);
            else if (proposed > end)
                ++(conditional ? list.conditionalFutureMonth : list.unconditionalFutureMonth);
            else
                ++(conditional ? list.conditionalPreviousMonth : list.unconditionalPreviousMonth);
        }
        // This test stands outside the chain above, so a file opened and cancelled in the period
        // raises both counts. The zero test keeps undated files out when start is 0.
        const int64_t opened = DbfDateToTime(FieldText(p, "OPENDATE"));
        if (opened != 0 && opened >= start && opened <= end) ++list.newFiles;
    }
    progress.Close();

    int rows = 0, totals[10] = {};
    for (const auto& [key, list] : lists) {
        // A list exists as soon as its code is met, even if no date fell into a counter, so empty
        // ones are dropped here.
        if (list.Empty()) continue;
        report.AddRow();
        report.SetCell(1, list.code);
        report.SetCell(2, list.fullName);
        for (int i = 0; i < 10; ++i) {
            report.SetCell(3 + i, Count(list.*kCounters[i]), 1);
            totals[i] += list.*kCounters[i];
        }
        ++rows;
    }
    if (rows == 0) return RunOutcome::Nothing;
    // The first added row stays blank as a gap; the second takes the dashes.
    report.AddRow();
    report.AddRow();
    for (int i = 0; i < 10; ++i) report.SetCell(3 + i, "----------", 1);
    report.AddRow();
    for (int i = 0; i < 10; ++i) report.SetCell(3 + i, Count(totals[i]), 1);
    return RunOutcome::Listed;
}

}  // namespace reports

