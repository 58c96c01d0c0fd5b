// The settlement totals by price range: see settlement_prices_report.h.
#include "reports/settlement_prices_report.h"

#include "controls/grid_report/grid_report_services.h"
#include "controls/grid_report/print_grid_report.h"
#include "core/date_text.h"
#include "core/db_connection.h"
#include "core/money.h"
#include "core/progress.h"
#include "core/record_fields.h"
#include "core/table_access.h"
#include "core/table_catalog.h"
#include "core/text_helpers.h"
#include "core/user_message.h"
#include "documents/pdf_tools.h"
#include "platform/xbase/xbase.h"

#include <memory>

namespace reports {

// Builds a grid report and a PDF for each usable price range, then joins the PDFs for the viewer.
// PrintSettlementPrices lets CheckSettlementPrices refuse the values first, then hands the ranges
// that pass PriceRangeUsable to FillPriceRangeReport. There a RangeRun copies the matching
// archived files, then the current ones, into an extract table while it sums their prices in
// cents. The extract is closed, opened again and read in date order into the grid; the closing
// rows combine the number of rows read with the sum kept by the RangeRun. Ranges are numbered from
// 1, so the array index is one less.
const char kInvalidDateRange[] = "Invalid date range entered.";
const char kInvalidPriceRange[] = "Price Range %d is not valid";
const char kPricesNothingToPrint[] = "Nothing to Print!";

namespace {

constexpr int kArchiveIndexTable = 30;

// The layout of the extract that RangeRun::Add fills by field name, so a name changed here must
// change there and where the grid reads it. The nine characters of REFNUM just hold a reference
// such as "2025/0301".
const std::vector<ExtractField> kFields{{"REFNUM", 'C', 9},   {"SETTLED", 'D', 8},   {"PROPADD", 'C', 50},
                                        {"VENDOR", 'C', 50},  {"PURCHASER", 'C', 50}, {"PRICE", 'N', 14, 2}};

// Shared by the check, the selection and the bookmark, so the range that is validated is also the
// one that is queried and printed.
double Rounded(double amount) { return RoundAmount(amount, 2); }

// The selection of one table: no cancellation, `dateField` in the period, the price in the range.
CString Query(const char* dateField, const CString& from, const CString& to, double low, double high) {
    CString query;
    // An uncancelled file has a blank DATECANC, which passes as earlier than 1980. The date field
    // appears twice, once for each bound, so the arguments must keep this order.
    query.Format("DATECANC < STOD(\"19800101\") .AND. %s >= STOD(%s) .AND. %s <= STOD(%s) .AND. SALEPRICE >= %.6f "
                 ".AND. SALEPRICE <= %.6f .AND. .NOT. DELETED()",
                 dateField, xbase::quoteLiteral(from.str()).c_str(), dateField, xbase::quoteLiteral(to.str()).c_str(),
                 low, high);
    return query;
}

// The selection and running total of one price range. One object serves both tables of a report,
// so its total covers the archived and the current files together.
class RangeRun {
public:
    RangeRun(CSettlementDoc& doc, const SettlementPricesValues& values, int n)
        : m_doc(doc), m_from(TextDateToDbf(values.startText)), m_to(TextDateToDbf(values.endText)),
          m_low(Rounded(values.ranges[n - 1].start)), m_high(Rounded(values.ranges[n - 1].end)) {}

    // Adds the matches of one table; `current` reads the file's names from props.
    bool Add(DATA4* table, DATA4* props, bool current, UserExtractTable& extract, ReportProgress& progress) {
        const char* dateField = current ? "DATEASET" : "DATESETT";
        RELATE4* relation = relate4init(table);
        // Without a relation the table adds nothing, yet the run goes on; false is kept for an
        // extract that could not be written.
        if (!relation) return true;
        relate4querySet(relation, Query(dateField, m_from, m_to, m_low, m_high));
        progress.Start(relate4count(relation), RangeText(current ? "(Current)" : "(Archived)"));
        const int64_t from = DbfDateToTime(m_from), to = DbfDateToTime(m_to);
        bool ok = true;
        for (int rc = relate4top(relation); ok && rc == r4success; rc = relate4skip(relation, 1)) {
            progress.Step();
            // The query's answer checked again: a record it let through with an unreadable
            // date or a cancellation is never listed.
            const int64_t date = DbfDateToTime(FieldText(table, dateField));
            if (d4deleted(table) || DbfDateToTime(FieldText(table, "DATECANC")) != 0 || date == 0) continue;
            // A start that reads as no date gives 0 and sets no lower bound here; the query has
            // already applied its text. An end that reads as 0 would drop each later date.
            if ((from != 0 && date < from) || date > to) continue;
            // Compared in cents, so binary fractions cannot push a price off a bound. Both bounds
            // count: a sale at 200000.00 is listed under 100000 to 200000 and again under 200000
            // to 300000.
            const int64_t price = ToCents(FieldDouble(table, "SALEPRICE"));
            if (price < ToCents(m_low) || price > ToCents(m_high)) continue;
            // An archived record carries its own names. A current one has them in props under the
            // same reference; if none is found there, the file is still listed and counted, with
            // blank names.
            DATA4* names = table;
            if (current) names = SeekLive(props, RefKey(FieldText(table, "REFNUM"))) ? props : nullptr;
            ok = extract.Append({{"REFNUM", FieldText(table, "REFNUM")},
                                 {"SETTLED", TimeToDbfDate(DbfDateToTime(FieldText(table, "DATESETT")))},
                                 {"PROPADD", names ? FieldText(names, "PROPADD") : CString()},
                                 {"VENDOR", names ? FieldText(names, "VENDOR") : CString()},
                                 {"PURCHASER", names ? FieldText(names, "PURCHASER") : CString()},
                                 {"PRICE", CentsFieldText(price)}});
            // Added beside the append so that the sum matches the extract's records. After a
            // failed append the caller gives up the report and the sum goes unused.
            m_total += price;
        }
        // The 0 leaves the data files open, as the table belongs to the caller's handle. The error
        // code is then cleared so that a leftover from this walk does not make later engine calls
        // fail.
        relate4free(relation, 0);
        error4set(m_doc.m_engine, 0);
        return ok;
    }
    CString RangeText(const char* part) const {
        CString text;
        text.Format("Properties in Range $%s to $%s %s", (LPCTSTR)FormatMoney(m_low), (LPCTSTR)FormatMoney(m_high),
                    part);
        return text;
    }
    int64_t Total() const { return m_total; }
    double Low() const { return m_low; }
    double High() const { return m_high; }

private:
    CSettlementDoc& m_doc;
    CString m_from, m_to;
    double m_low, m_high;
    int64_t m_total = 0;
};

}  // namespace

// Equal bounds pass, so the untouched ranges of 0 to 0 do not stop the run. The bounds are rounded
// first: 100.004 to 100.00 is accepted, as both become 100.00. The first range that fails is the
// one named in the message.
CString CheckSettlementPrices(const SettlementPricesValues& values) {
    if (TextDateToTime(values.startText) > TextDateToTime(values.endText)) return kInvalidDateRange;
    for (int n = 1; n <= 10; ++n) {
        const double start = Rounded(values.ranges[n - 1].start), end = Rounded(values.ranges[n - 1].end);
        if (start < 0 || start > end) {
            CString text;
            text.Format(kInvalidPriceRange, n);
            return text;
        }
    }
    return "";
}

bool PriceRangeUsable(const SettlementPricesValues& values, int n) {
    const double start = Rounded(values.ranges[n - 1].start), end = Rounded(values.ranges[n - 1].end);
    // Stricter than the check: equal bounds are accepted there but skipped here, which leaves out
    // the ranges not filled in.
    return start >= 0 && start < end;
}

bool FillPriceRangeReport(CSettlementDoc& doc, const SettlementPricesValues& values, int n, GridReport& report) {
    RangeRun run(doc, values, n);
    CString title;
    title.Format("Totals Report from %s to %s, Price Range $%s to $%s", (LPCTSTR)values.startText,
                 (LPCTSTR)values.endText, (LPCTSTR)FormatMoney(run.Low()), (LPCTSTR)FormatMoney(run.High()));
    report.Title = title;
    AddReportColumns(report, {{"Range", 30}, {"File #", 50}, {"Settled", 50}, {"Address", 200}, {"Buyer", 180},
                              {"Seller", 180}, {"Sale Price", 80}},
                     {7});

    ConnectDatabaseServer(doc);
    UserExtractTable extract(doc);
    if (!extract.Create(kFields)) return false;
    TableHandle props, conds, archive;
    ReportProgress progress;
    if (OpenIndexedTable(doc, props, kPropsTable, 11) && OpenIndexedTable(doc, conds, kCondsTable, 10) &&
        OpenIndexedTable(doc, archive, kArchiveIndexTable, -1)) {
        progress.Open("Retrieving Information");
        // The archive goes first and reads names from its own record, hence the null props.
        if (!run.Add(archive.get(), nullptr, false, extract, progress) ||
            !run.Add(conds.get(), props.get(), true, extract, progress))
            return false;
    }
    // Writing must be finished before the same file is opened by its path for reading.
    extract.Close();

    int rows = 0;
    DATA4* t = d4open(doc.m_engine, extract.TablePath());
    if (t) {
        if (RELATE4* relation = relate4init(t)) {
            relate4querySet(relation, ".NOT. DELETED()");
            relate4sortSet(relation, "SETTLED");
            progress.Start(relate4count(relation), run.RangeText("(Report)"));
            for (int rc = relate4top(relation); rc == r4success; rc = relate4skip(relation, 1)) {
                progress.Step();
                report.AddRow();
                CString number;
                // The column headed "Range" carries the running number of the row, which is also
                // the count used below.
                number.Format("%d", ++rows);
                report.SetCell(1, number);
                report.SetCell(2, FieldTextTrimmed(t, "REFNUM"));
                report.SetCell(3, DbfDateToText(FieldText(t, "SETTLED")));
                report.SetCell(4, FieldTextTrimmed(t, "PROPADD"));
                report.SetCell(5, FieldTextTrimmed(t, "PURCHASER"));
                report.SetCell(6, FieldTextTrimmed(t, "VENDOR"));
                report.SetCell(7, "$" + FormatCents(ToCents(FieldDouble(t, "PRICE"))), 1);
            }
            relate4free(relation, 0);
        }
        d4close(t);
    }
    error4set(doc.m_engine, 0);
    CString line;
    report.AddRow();
    line.Format("Total Number of properties: %d", rows);
    report.SetCell(4, line);
    report.AddRow();
    line.Format("Total Sale Amount: $%s", (LPCTSTR)FormatCents(run.Total()));
    report.SetCell(4, line);
    // An empty list has no average, and the division needs a count above zero.
    if (rows != 0) {
        report.AddRow();
        // Half the count is added before the integer division to round to the nearest cent: 200
        // cents over 3 files give (200 + 1) / 3 = 67, where plain division gives 66.
        line.Format("Average Sale Amount: $%s", (LPCTSTR)FormatCents((run.Total() + rows / 2) / rows));
        report.SetCell(4, line);
    }
    return true;
}

bool PrintSettlementPrices(CSettlementDoc& doc, const SettlementPricesValues& values, const ReportViewer& viewer) {
    const CString refused = CheckSettlementPrices(values);
    if (!refused.IsEmpty()) {
        ShowMessageBox(refused, MB_OK);
        return false;
    }
    std::vector<CString> pdfs;
    {
        TableHandle props, conds, archive;
        // If one of the tables does not open, no range is run and the nothing-to-print message
        // ends the run.
        const bool opened = OpenIndexedTable(doc, props, kPropsTable, 11) &&
                            OpenIndexedTable(doc, conds, kCondsTable, 10) &&
                            OpenIndexedTable(doc, archive, kArchiveIndexTable, -1);
        for (int n = 1; opened && n <= 10; ++n) {
            if (!PriceRangeUsable(values, n)) continue;
            CPrintGridReport report;
            if (!FillPriceRangeReport(doc, values, n, report)) return false;
            if (values.saveCsv) report.OnSaveCsv();
            CString path, bookmark;
            // Numbered by range, not by PDF: range 1 makes SettReport0.pdf, and a skipped range
            // leaves a gap. The names differ, so a later range does not overwrite a PDF still to
            // be joined.
            path.Format("%s\\SettReport%d.pdf", (LPCTSTR)doc.GetScratchFolder(), n - 1);
            bookmark.Format("Range $%s to $%s", (LPCTSTR)FormatMoney(Rounded(values.ranges[n - 1].start)),
                            (LPCTSTR)FormatMoney(Rounded(values.ranges[n - 1].end)));
            report.FileTo({path, bookmark});
            if (report.PrintToPdf(false)) pdfs.push_back(path);
        }
    }
    if (pdfs.empty()) {
        ShowMessageBox(kPricesNothingToPrint, MB_OK);
        return false;
    }
    CString shown = pdfs[0];
    // A single PDF is shown under its own name. With three, the first two are joined into the
    // shared document, and that document is then joined with the third into itself, which keeps
    // the ranges in order.
    if (pdfs.size() > 1) {
        shown = doc.GetScratchFolder() + "\\PropertyTotalsReport.pdf";
        MergePdfFiles(doc, pdfs[0], pdfs[1], shown, true);
        for (size_t i = 2; i < pdfs.size(); ++i) MergePdfFiles(doc, shown, pdfs[i], shown, false);
    }
    viewer(shown, true);
    return true;
}

}  // namespace reports

