// The file status report: see file_status_report.h.
#include "reports/file_status_report.h"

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
#include "core/user_message.h"
#include "platform/xbase/xbase.h"

#include <algorithm>

namespace reports {

namespace {

// Lists settlement files by status through a sorted extract. FillFileStatusReport builds a Scan,
// which prepares the filters, then runs it over the current tables and, when asked, over the
// archived ones. For each conds record with a live props record, Scan::Take decides whether the
// file belongs and which date it shows, and appends one row to the shared extract. After sorting,
// the extract alone supplies the report rows, the total and the counts per cancel reason. Both
// table sets go through the same code because they differ only in these table and index numbers.
struct Tables {
    int conds, condsIndex, props, propsIndex, rates, ratesIndex, ledgers, ledgersIndex;
};
// Values follow the order of the struct: each table is followed by the index that Run opens it
// with.
constexpr Tables kCurrent{kCondsTable, 10, kPropsTable, 11, kRatesTable, 15, kLedgersTable, 24};
constexpr Tables kArchived{55, 36, 56, 37, 58, 39, 60, 41};

// DATE is a character field because it holds the text shown in the report; sorting relies on KEY
// instead.
const std::vector<ExtractField> kFields{
    {"KEY", 'C', 10},       {"REFNUM", 'C', 9},     {"DATE", 'C', 10},       {"FROMCOMP", 'C', 6},
    {"FROMNAME", 'C', 20},  {"ACTING", 'C', 1},     {"CONVEY", 'C', 10},     {"VENDOR", 'C', 69},
    {"PURCHASER", 'C', 69}, {"PROPADD", 'C', 69},   {"REFERBY1", 'C', 20},   {"REFERBY2", 'C', 20},
    {"STRBALANCE", 'N', 12, 2}, {"SETTFEE", 'N', 12, 2}, {"FILELOC", 'C', 20}, {"REASCANC", 'N', 2}};

// The position is the REASCANC value. The bounds tests, the tally array and the closing rows of
// reason counts all depend on there being eight entries.
const char* const kReasons[8] = {"Not Specified",
                                 "Finance Not Approved",
                                 "Subject Sale Fallen Through",
                                 "Special Conditions Not Fulfilled",
                                 "Mutual Agreement",
                                 "No Longer Acting For",
                                 "File Entered Twice In Error",
                                 "Contract Terminated"};

// Gives 0 for a blank date, which the tests in this report treat as "not set".
int64_t DateOf(DATA4* t, const char* field) { return DbfDateToTime(FieldText(t, field)); }

// The latest date of the conditions still open.
int64_t LatestConditionDate(DATA4* conds) {
    // Stays 0 when no condition is open or the open ones have no date. With finance due 5 May and
    // the sale due 20 May, both open, the result is 20 May; once SUBSALE is off it is 5 May.
    int64_t latest = 0;
    if (FieldTrue(conds, "SUBFINANCE")) latest = std::max(latest, DateOf(conds, "FINDATE"));
    if (FieldTrue(conds, "SUBSALE")) latest = std::max(latest, DateOf(conds, "SALEDATE"));
    if (SpecialConditionOpen(conds)) latest = std::max(latest, DateOf(conds, "SPECDATE"));
    return latest;
}

// Keeps references to the document, the values and the extract, so all three must outlive it. Run
// can be called once for each table set, and every call adds to the same extract.
class Scan {
public:
    Scan(CSettlementDoc& doc, const FileStatusValues& values, UserExtractTable& extract)
        : m_doc(doc), m_values(values), m_extract(extract) {
        const CTime now = CTime::GetCurrentTime();
        // Midnight at the start of today, so that a settlement booked for today does not count as
        // past.
        m_today = CTime(now.GetYear(), now.GetMonth(), now.GetDay(), 0, 0, 0).GetTime();
        // Put into the same trimmed upper-case form as FROMCOMP in Take, so case and padding do
        // not matter. An empty choice switches the test off.
        m_company = TrimBoth(values.company).MakeUpper();
        m_conveyancer.Select(doc, values.conveyancer);
        m_firm = doc.GetFirmCode(false);
    }
    // Lets the title mention the conveyancer only when the filter is in force.
    const ConveyancerTeamFilter& Conveyancer() const { return m_conveyancer; }

    // False when a table did not open or a row could not be written.
    bool Run(const Tables& tables) {
        TableHandle conds, props, rates, ledgers;
        if (!OpenIndexedTable(m_doc, conds, tables.conds, tables.condsIndex) ||
            !OpenIndexedTable(m_doc, props, tables.props, tables.propsIndex) ||
            !OpenIndexedTable(m_doc, rates, tables.rates, tables.ratesIndex) ||
            !OpenIndexedTable(m_doc, ledgers, tables.ledgers, tables.ledgersIndex))
            return false;
        DATA4* c = conds.get();
        ReportProgress progress("Extracting records...");
        progress.Start(d4recCount(c), "Please wait while records are extracted.......");
        for (int rc = d4top(c); rc == r4success && !d4eof(c); rc = d4skip(c, 1)) {
            progress.Step();
            const CString key = RefKey(FieldText(c, "REFNUM"));
            // The status rules need props fields such as OPENDATE, so a file without a live props
            // record is passed over.
            if (!SeekLive(props.get(), key)) continue;
            // False means that the extract row could not be written and ends the scan; a file that
            // merely fails a test returns true.
            if (!Take(c, props.get(), rates.get(), ledgers.get(), key)) return false;
        }
        return true;
    }

private:
    // The zero test comes first so that an unset date cannot pass when the start is 0 as well. An
    // end of 0 lets no later date through.
    bool InRange(int64_t date) const { return date != 0 && date >= m_values.start && date <= m_values.end; }

    // One file: the status rule and the common tests, then its extract row.
    bool Take(DATA4* c, DATA4* p, DATA4* r, DATA4* l, const CString& key) {
        const int status = m_values.status, sub = m_values.subMode;
        const int64_t opened = DateOf(p, "OPENDATE"), cancelled = DateOf(c, "DATECANC");
        const int64_t booked = DateOf(c, "DATEASET"), proposed = DateOf(c, "DATESETT");
        // Set only after a successful ledger seek. Without it the balance stays 0, since the
        // ledger table could still stand on an earlier file's record.
        bool readLedger = false;
        int64_t shown = 0;
        // The seek is put off until a case asks for it, so statuses that do not use the ledger
        // never move it.
        auto ledger = [&]() { return SeekLive(l, key); };
        switch (status) {
        case kAllFiles:
            // The range is tested on the opening date, although the date shown is a different one.
            if (!InRange(opened)) return true;
            if (sub == 1) {
                if (!ledger() || ToCents(FieldDouble(l, "CLOSINGBAL")) == 0) return true;
                readLedger = true;
                shown = DateOf(l, "LASTDATE");
            } else {
                shown = proposed;
            }
            break;
        case kFallenThrough:
            // The one status whose range runs over the cancel date, which is also the date shown.
            if (!InRange(cancelled)) return true;
            shown = cancelled;
            break;
        case kUnsettled: {
            // A file stays unsettled while its booking is blank, today or later. If today is 9
            // May, a booking for 8 May drops the file and one for 9 May keeps it.
            if (cancelled != 0 || !InRange(opened) || (booked != 0 && booked < m_today)) return true;
            const bool conditional = ConditionOpen(c);
            // Worked out once, because all three sub-modes divide the files on it: 1 takes the
            // conditional ones, 2 the unconditional without a booking, 3 the unconditional with
            // one.
            if (sub == 1) {
                if (!conditional) return true;
                shown = LatestConditionDate(c);
            } else if (sub == 2) {
                if (conditional || booked != 0) return true;
                shown = proposed;
            } else if (sub == 3) {
                if (conditional || booked == 0) return true;
                shown = booked;
            } else {
                shown = proposed;
            }
            break;
        }
        case kSettled:
            // The ledger seek stands last, so it runs only for files that passed the other tests.
            // A file without a live ledger record is left out in every settled sub-mode.
            if (cancelled != 0 || booked == 0 || !InRange(opened) || !ledger()) return true;
            readLedger = true;
            if (sub == 1) {
                // Sub-modes 1 and 2 are opposites: a closing balance other than zero puts the file
                // in the first, a zero balance in the second.
                if (ToCents(FieldDouble(l, "CLOSINGBAL")) == 0) return true;
                shown = DateOf(l, "LASTDATE");
            } else if (sub == 2) {
                if (ToCents(FieldDouble(l, "CLOSINGBAL")) != 0) return true;
                shown = booked;
            } else {
                shown = proposed;
            }
            break;
        // An unknown status lists nothing and is not treated as a failure.
        default:
            return true;
        }
        // From here on the tests are the same for every status. Inactive files come through only
        // when archived files are wanted, and this holds for the current tables too.
        if (FieldTrue(p, "INACTIVE") && !m_values.archived) return true;
        const CString usage = FieldText(c, "PROPUSAGE");
        if (!ReportOnlyPasses(m_values.reportOnly, usage)) return true;
        if (!m_company.IsEmpty() && TrimBoth(FieldText(p, "FROMCOMP")).MakeUpper() != m_company) return true;
        if (!m_conveyancer.Passes(FieldText(p, "CONVEY"))) return true;
        if (!DevelopmentPasses(m_values.development, FieldText(p, "DEVELOPNAM"))) return true;
        // The location goes through the same matching function as the development name.
        if (!DevelopmentPasses(m_values.location, FieldText(p, "FILELOC"))) return true;

        // Rates are optional: a file without a live record is still listed, with a fee of 0.
        const bool rated = SeekLive(r, key);
        // The mark can be zero when it names no party; the extract then gets 'N' and the fee is 0.
        const char mark = ActingMark(m_firm, FieldText(p, "P_SETTCOMP"), FieldText(p, "V_SETTCOMP"));
        const int64_t buyerFee = rated ? ToCents(FieldDouble(r, "PSETTFEE")) : 0;
        const int64_t sellerFee = rated ? ToCents(FieldDouble(r, "VSETTFEE")) : 0;
        // With a buyer fee of 800.00 and a seller fee of 700.00, mark B gives 1,500.00, V gives
        // 700.00 and P gives 800.00.
        const int64_t fee = mark == 'B' ? buyerFee + sellerFee : mark == 'V' ? sellerFee : mark == 'P' ? buyerFee : 0;
        const int64_t balance = readLedger ? ToCents(FieldDouble(l, "CLOSINGBAL")) : 0;
        const CString dateText = TimeToText(shown);
        CString location = TrimBoth(FieldText(p, "FILELOC")).MakeUpper();
        CString reason;
        reason.Format("%d", FieldInt(c, "REASCANC"));
        // The key is made from the same text that goes into DATE, so the sort order agrees with
        // the dates shown.
        return m_extract.Append({{"KEY", m_values.sortOnDate ? TextDateToDbf(dateText) : FieldText(c, "REFNUM")},
                                 {"REFNUM", FieldText(c, "REFNUM")},
                                 {"DATE", dateText},
                                 {"FROMCOMP", FieldText(p, "FROMCOMP")},
                                 {"FROMNAME", ProperCaseName(FieldTextTrimmed(p, "FROMNAME"), true)},
                                 {"ACTING", CString(mark ? mark : 'N')},
                                 {"CONVEY", ProperCaseName(FieldTextTrimmed(p, "CONVEY"), true)},
                                 {"VENDOR", ProperCaseName(FieldTextTrimmed(p, "VENDOR"), true)},
                                 {"PURCHASER", ProperCaseName(FieldTextTrimmed(p, "PURCHASER"), true)},
                                 {"PROPADD", FieldText(p, "PROPADD")},
                                 {"REFERBY1", FieldText(p, "REFEREDBY")},
                                 {"REFERBY2", FieldText(p, "REFEREDBY2")},
                                 {"STRBALANCE", CentsFieldText(balance)},
                                 {"SETTFEE", CentsFieldText(fee)},
                                 {"FILELOC", location},
                                 {"REASCANC", reason}});
    }

    CSettlementDoc& m_doc;
    // Held by reference and read for every file, so the values must not change during a scan.
    const FileStatusValues& m_values;
    UserExtractTable& m_extract;
    int64_t m_today = 0;
    CString m_company, m_firm;
    ConveyancerTeamFilter m_conveyancer;
};

}  // namespace

FileStatusOptions FileStatusOptions::ForFirm(const CString& firmCode) {
    return {FirmSelectsReferrerColumn(firmCode)};
}

// Always returns four entries, and the position of a caption is the subMode number that Scan::Take
// tests, so the two have to change together. For kUnsettled, position 3 is "Waiting for
// Settlement" and selects booked files.
std::vector<CString> FileStatusSubModeCaptions(int status) {
    switch (status) {
    case kAllFiles: return {"All Files", "Funds Held in Trust", "", ""};
    case kFallenThrough: return {"All Files", "", "", ""};
    case kUnsettled: return {"All Files", "Still Conditional", "Unconditional", "Waiting for Settlement"};
    case kSettled: return {"All Files", "Funds Held in Trust", "Waiting to Archive", ""};
    default: return {"", "", "", ""};
    }
}

// Names the date that Scan::Take chose for the same status and sub-mode; a changed date rule there
// needs its wording changed here. Sub-modes without a text of their own fall back to the general
// one.
CString FileStatusModeText(int status, int subMode) {
    switch (status) {
    case kAllFiles: return subMode == 1 ? "Mode:    Funds in Trust. (Date of Last Transaction)" : "All Files";
    case kFallenThrough: return "Mode:    Fallen Through. (Date Cancelled)";
    case kUnsettled:
        if (subMode == 1) return "Mode:    Unsettled, Still Conditional. (Latest Date)";
        if (subMode == 2) return "Mode:    Unsettled, Unconditional. (Proposed Settlement Date)";
        if (subMode == 3) return "Mode:    Unsettled, Waiting on Settlement. (Booked Settlement Date)";
        return "Mode:    Unsettled. (Proposed Settlement Date)";
    case kSettled:
        if (subMode == 1) return "Mode:    Settled, Funds in Trust. (Date of Last Transaction)";
        if (subMode == 2) return "Mode:    Settled, (Proposed Waiting to Archive (Date Settled)";
        return "Settled";
    default: return "";
    }
}

CString CancelReasonText(int reason) {
    // The bounds are checked before indexing because the number comes straight from a table field.
    if (reason >= 0 && reason < 8) return kReasons[reason];
    CString text;
    text.Format("%d", reason);
    return text;
}

RunOutcome FillFileStatusReport(CSettlementDoc& doc, const FileStatusValues& values, const FileStatusOptions& options,
                                GridReport& report) {
    ConnectDatabaseServer(doc);
    UserExtractTable extract(doc);
    // Made ahead of the extract's Create because the title needs its conveyancer filter. It only
    // keeps a reference to the extract and writes nothing before Run.
    Scan scan(doc, values, extract);

    CString title = "Files Status Report ";
    const CString start = TrimBoth(values.startText), end = TrimBoth(values.endText);
    // The space is added only if an end follows, giving "from A to B" with both dates and "from A"
    // with the start alone.
    if (!start.IsEmpty()) title += "from " + start + (end.IsEmpty() ? "" : " ");
    if (!end.IsEmpty()) title += "to " + end;
    title += CompanyTitlePiece(doc, values.company);
    if (scan.Conveyancer().Active()) title += " for " + values.conveyancer;
    if (!TrimBoth(values.development).IsEmpty()) title += " for " + values.development;
    if (values.sortOnDate) title += " Sorted On Date ";
    if (!TrimBoth(values.location).IsEmpty()) title += " for Location: " + values.location;
    title += ReportOnlyTitlePiece(values.reportOnly);
    report.Title = title + FileStatusModeText(values.status, values.subMode);

    const bool fallen = values.status == kFallenThrough;
    // True for just the sub-modes in which Take lists files with money in trust. It picks the
    // heading of column 10, the extract field read for it and thereby the meaning of the total.
    const bool balances = (values.status == kAllFiles || values.status == kSettled) && values.subMode == 1;
    AddReportColumns(report,
                     {{"Ref. #", 50}, {fallen ? "Canc. Date" : "Date", 50}, {"For", 30}, {"From", 40},
                      {options.referrerColumn ? "ReferBy 1 - ReferBy 2" : "Rep's Name", 70}, {"Conveyancer", 65},
                      {"Sellers Name", 110}, {"Buyers Name", 110}, {"Property Address", 140},
                      {balances ? "Trust Bal" : "Sett Fee", 50}, {fallen ? "Cancel Reason" : "Location", 90}},
                     {10});

    if (!extract.Create(kFields)) return RunOutcome::Stopped;
    if (!scan.Run(kCurrent)) return RunOutcome::Stopped;
    // The archived files are appended after the current ones, so both share one sort, one count
    // and one total.
    if (values.archived && !scan.Run(kArchived)) return RunOutcome::Stopped;
    if (!extract.Sort("KEY")) return RunOutcome::Nothing;

    DATA4* t = extract.get();
    // The tally starts at zero for each of the eight reasons.
    int count = 0, reasons[8] = {};
    int64_t total = 0;
    for (int rc = d4top(t); rc == r4success && !d4eof(t); rc = d4skip(t, 1)) {
        report.AddRow();
        report.SetCell(1, FieldTextTrimmed(t, "REFNUM"));
        report.SetCell(2, FieldTextTrimmed(t, "DATE"));
        report.SetCell(3, FieldTextTrimmed(t, "ACTING"));
        report.SetCell(4, FieldTextTrimmed(t, "FROMCOMP"));
        // Both codes are always joined by the dash, which remains even when one or both are blank.
        report.SetCell(5, options.referrerColumn
                              ? TrimBoth(FieldText(t, "REFERBY1")) + " - " + TrimBoth(FieldText(t, "REFERBY2"))
                              : FieldTextTrimmed(t, "FROMNAME"));
        report.SetCell(6, FieldTextTrimmed(t, "CONVEY"));
        report.SetCell(7, FieldTextTrimmed(t, "VENDOR"));
        report.SetCell(8, FieldTextTrimmed(t, "PURCHASER"));
        report.SetCell(9, FieldTextTrimmed(t, "PROPADD"));
        // Turned back into cents so that the total adds up whole numbers.
        const int64_t amount = ToCents(FieldDouble(t, balances ? "STRBALANCE" : "SETTFEE"));
        report.SetCell(10, FormatCents(amount), 1);
        const int reason = FieldInt(t, "REASCANC");
        report.SetCell(11, fallen ? CancelReasonText(reason) : FieldTextTrimmed(t, "FILELOC"));
        total += amount;
        // Tallied for every status but printed only for fallen-through files; the test keeps an
        // unexpected number from writing outside the array.
        if (reason >= 0 && reason < 8) ++reasons[reason];
        ++count;
    }
    extract.Close();
    if (count == 0) return RunOutcome::Nothing;
    // Leaves an empty row between the last file and the totals.
    report.AddRow();
    report.AddRow();
    CString records;
    records.Format("Total records: %d", count);
    report.SetCell(7, records);
    report.SetCell(10, FormatCents(total), 1);
    if (fallen) {
        // Reason numbers laid out three to a row in columns 7 to 9; the -1 ends the last row after
        // two cells. Reason 4, for example, lands in the second row at column 8.
        const int rows[3][3] = {{0, 1, 2}, {3, 4, 5}, {6, 7, -1}};
        for (const auto& row : rows) {
            report.AddRow();
            for (int i = 0; i < 3 && row[i] >= 0; ++i) {
                CString cell;
                cell.Format("%s %d", kReasons[row[i]], reasons[row[i]]);
                report.SetCell(7 + i, cell);
            }
        }
    }
    return RunOutcome::Listed;
}

}  // namespace reports

