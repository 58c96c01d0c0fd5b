// The quote report without windows: see quote_report.h.
#include "quotes/quote_report.h"

#include "controls/grid_report/grid_report.h"
#include "core/date_text.h"
#include "core/progress.h"
#include "core/record_fields.h"
#include "core/table_access.h"
#include "core/table_catalog.h"
#include "parties/referrer_records.h"
#include "platform/xbase/xbase.h"
#include "quotes/quote_record.h"

#include <algorithm>
#include <memory>

namespace quotes {

// Fills a report grid with the quotes that match a date range, status and conveyancer, and
// supplies the list of conveyancers to choose from. FillQuoteReport lays out the columns, opens
// its tables, takes the filter from QuoteReportQuery and walks the matching records through one
// QuoteEntryReader, adding a row and a tally per file owner as it goes; the totals follow once the
// walk is over. The engine's error code is shared through the document, so both routines that open
// tables clear it before they return.
const char kNothingToPrintMessage[] = "There is nothing to print !!!";

namespace {

// Only negative codes are reset. The engine treats a negative code as a standing error and refuses
// later work, so leaving one here would spoil the next table operation.
void ClearEngineError(CSettlementDoc& doc) {
    if (doc.m_engine && doc.m_engine->errorCode < 0) error4set(doc.m_engine, 0);
}

// The empty test must come first, because the last character is read at length minus one. A final
// 0 is accepted: "Smith0" is offered, "Smith1" and "Smith*" are not.
bool OfferedAsConveyancer(const CString& name) {
    if (name.IsEmpty()) return false;
    const char last = name[name.GetLength() - 1];
    return last != '*' && !(last >= '1' && last <= '9');
}

struct Column {
    const char* caption;
    int width;
};
// The order here fixes the column numbers that FillQuoteReport passes to SetCell, counted from 1,
// and the number of entries must agree with its ColumnCount.
const Column kColumns[] = {{"Quote #", 60},   {"Date", 70},       {"Name", 200},      {"Property Address", 350},
                           {"Quoted By", 100}, {"Status", 70},     {"Refered By", 200}};

CString Counted(int n) {
    CString text;
    text.Format("%d", n);
    return text;
}

}  // namespace

std::vector<CString> QuoteConveyancers(CSettlementDoc& doc) {
    std::vector<CString> names = {"All", ""};
    TableHandle users;
    if (OpenTable(doc, users.Slot(), kUsersTable, 0) == 1) {
        DATA4* t = users.get();
        for (int rc = d4top(t); rc == 0 && !d4eof(t); rc = d4skip(t, 1)) {
            if (d4deleted(t) || FieldTrue(t, "INACTIVE")) continue;
            const CString name = FieldTextTrimmed(t, "USERNAME");
            if (OfferedAsConveyancer(name)) names.push_back(name);
        }
    }
    ClearEngineError(doc);
    // The two fixed entries are sorted along with the users, ignoring case: the empty one comes
    // first, but "All" falls into its alphabetical place, so "Aaron" stands before it. Names equal
    // but for case keep table order.
    std::stable_sort(names.begin(), names.end(),
                     [](const CString& a, const CString& b) { return a.CompareNoCase(b) < 0; });
    return names;
}

// DTOS gives year, month, day as text, so comparing strings compares dates, and both end dates are
// included. Status 2 adds " .AND. STATUS = 2"; kAnyStatus adds nothing.
CString QuoteReportQuery(const QuoteReportSelection& s, int conveyWidth) {
    CString status;
    if (s.status >= 0 && s.status <= 4) status.Format(" .AND. STATUS = %d", s.status);
    CString convey;
    if (!s.conveyancer.IsEmpty() && s.conveyancer != "All") {
        // Padding keeps a short name from matching longer ones that begin with it: with a width of
        // 5, "Ann" becomes "Ann" and two spaces, which differs from "Annie". A width of 0 adds no
        // padding.
        CString padded = s.conveyancer;
        while (padded.GetLength() < conveyWidth) padded += ' ';
        convey = " .AND. CONVEY = " + CString(xbase::quoteLiteral(padded.str()));
    }
    CString query;
    query.Format("DTOS(QUOTEDATE) >= \"%s\" .AND. DTOS(QUOTEDATE) <= \"%s\"%s%s  .AND. .NOT. DELETED()",
                 static_cast<const char*>(TextDateToDbf(s.start)), static_cast<const char*>(TextDateToDbf(s.end)),
                 static_cast<const char*>(status), static_cast<const char*>(convey));
    query.TrimRight();
    return query;
}

int FillQuoteReport(CSettlementDoc& doc, GridReport& report, const QuoteReportSelection& selection,
                    std::vector<CQuoteReportsList>* countersOut) {
    report.Title = "Quote Report";
    report.ColumnCount = 7;
    // Emptied first so that filling the same report object again does not append a second set of
    // columns.
    report.ColumnNames.RemoveAll();
    report.ColumnWidths.RemoveAll();
    for (const Column& c : kColumns) {
        report.ColumnNames.Add(c.caption);
        report.ColumnWidths.Add(WORD(c.width));
    }
    report.AddColumns();

    TableHandle quotesTable, referrers;
    INDEX4* referrerIndex = nullptr;
    // The order matters: the index is opened on the referrer table, so that table must be open
    // already. On failure the columns are set but no row is added, and countersOut is left
    // untouched.
    if (OpenTable(doc, quotesTable.Slot(), kQuotesTable, 0) != 1 ||
        OpenTable(doc, referrers.Slot(), kReferrerTable, 0) != 1 ||
        OpenIndex(doc, referrers.get(), &referrerIndex, kReferrerIndexRow) != 1) {
        ClearEngineError(doc);
        return -1;
    }
    DATA4* t = quotesTable.get();
    FIELD4* convey = FindField(t, "CONVEY");
    const CString query = QuoteReportQuery(selection, convey ? int(f4len(convey)) : 0);

    std::unique_ptr<ProgressSink> progress = OpenProgress("Extracting records...");
    if (progress) {
        progress->SetText("Please wait while records are extracted.......");
        // The range is the whole table's record count, an upper limit, since the number of matches
        // is not known before the walk.
        progress->SetRange(0, int(d4recCount(t)));
        progress->SetStep(1);
    }
    std::vector<CQuoteReportsList> counters;
    int count = 0;
    RELATE4* relation = relate4init(t);
    // A relation that cannot be made or a query that is refused leaves the count at 0, which the
    // caller receives just as it does for no matches.
    if (relation && relate4querySet(relation, query) == 0) {
        const QuoteEntryReader reader(t);
        FIELD4* reffCode = FindField(t, "REFFCODE");
        FIELD4* referrerName = FindField(referrers.get(), "NAME");
        for (int rc = relate4top(relation); rc == 0; rc = relate4skip(relation, 1)) {
            if (progress) progress->StepIt();
            ++count;
            const CQuoteData entry = reader.Read();
            report.AddRow();
            report.SetCell(1, entry.number);
            report.SetCell(2, entry.date);
            report.SetCell(3, entry.name);
            report.SetCell(4, entry.property);
            report.SetCell(5, entry.fileOwner);
            // f4str returns a buffer that the engine reuses, so the text is copied into a CString
            // before another field is read.
            CString code = reffCode ? CString(f4str(reffCode)) : CString();
            code.Trim();
            // The seek positions the referrer table, and only then does its NAME field belong to
            // this code. A blank or unknown code leaves column 7 unset.
            if (!code.IsEmpty() && parties::SeekReferrer(referrers.get(), code)) {
                CString name = referrerName ? CString(f4str(referrerName)) : CString();
                name.Trim();
                CString cell;
                cell.Format("%s %s", static_cast<const char*>(code), static_cast<const char*>(name));
                report.SetCell(7, cell);
            }
            auto it = std::find_if(counters.begin(), counters.end(),
                                   [&](const CQuoteReportsList& c) { return c.name == entry.fileOwner; });
            // push_back may move the vector's storage, so the iterator is taken afresh afterwards.
            // Owners stay in the order first met.
            if (it == counters.end()) {
                counters.push_back({entry.fileOwner});
                it = counters.end() - 1;
            }
            switch (entry.status) {
                case 0: ++it->pending; break;
                case 1: ++it->accepted; break;
                case 2: ++it->declined; break;
                case 3: ++it->allocated; break;
                // Codes outside 0 to 3 are counted here, matching the text QuoteStatusText gives
                // them.
                default: ++it->other; break;
            }
            report.SetCell(6, QuoteStatusText(entry.status));
        }
    }
    if (progress) progress->Hide();
    // Zero leaves the data files open, because the table handles close them; the relation has to
    // go before those handles do.
    if (relation) relate4free(relation, 0);
    ClearEngineError(doc);

    if (count > 0) {
        report.AddRow();
        report.AddRow();
        report.SetCell(3, "Total records:");
        report.SetCell(4, Counted(count));
        report.AddRow();
        if (!counters.empty()) {
            report.AddRow();
            report.SetCell(3, "Conveyancer Name");
            report.SetCell(4, "Pending &nbsp; Accepted &nbsp; Declined &nbsp; Allocated &nbsp; Not Yet Sold");
            CString gap;
            for (int i = 0; i < 15; ++i) gap += "&nbsp;";
            for (const CQuoteReportsList& c : counters) {
                report.AddRow();
                report.SetCell(3, c.name);
                report.SetCell(4, Counted(c.pending) + gap + Counted(c.accepted) + gap + Counted(c.declined) + gap +
                                      Counted(c.allocated) + gap + Counted(c.other));
            }
        }
    }
    // Moved only now, as the counter rows above still read the vector.
    if (countersOut) *countersOut = std::move(counters);
    return count;
}

}  // namespace quotes
