// The Search List over an office of 10^5 search requests (a fifth ordered, a fifth received, a
// twentieth cancelled): the filter of "All Searches" and of an owner's text; and the unordered
// print with marking over an office of 10^4 requested searches, unmarked again between runs.
// The client-list export over 10^4 files and the search-charge import of a 10^4-line extract.
#include "controls/grid_report/grid_report.h"
#include "core/table_catalog.h"
#include "platform/xbase/xbase.h"
#include "services/bill_searches.h"
#include "platform/xtp/report_model.h"
#include "services/client_export.h"
#include "services/search_charge_import.h"
#include "services/search_list.h"
#include "services/search_print.h"
#include "services/tests/services_office.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <strings.h>

namespace {

using namespace services;

// An office with `count` searches appended on the builder's connection, both index files kept.
std::unique_ptr<servicestest::ServicesOffice> SearchOffice(int count, bool allRequested) {
    auto o = std::make_unique<servicestest::ServicesOffice>();
    DATA4* t = d4open(o->Builder(), o->TablePath(kSearchTable));
    // A benchmark has no assertions to fail, and timings over a half-built office would mislead,
    // so every set-up error ends the program.
    if (!t) std::abort();
    // The index files must be open before the first append, as CodeBase only updates the keys of
    // indexes that are open at that moment.
    i4open(t, o->office.dataDir + "\\searchcomp.mdx");
    i4open(t, o->office.dataDir + "\\searchnum.mdx");
    // One lock over the whole table serves all appends, instead of one lock for each record.
    if (d4lockAll(t) != 0) std::abort();
    const char modes[] = "LSTPDCAMOWEH";
    for (int i = 0; i < count; ++i) {
        // The order is fixed: d4appendStart begins a new record, d4blank clears it, the fields are
        // filled, and d4append writes it and adds its index keys. Fields assigned after d4append
        // would change a record that is already stored.
        if (d4appendStart(t, 0) != 0) std::abort();
        d4blank(t);
        CString code, owner, number;
        code.Format("C%04d", i % 100);
        // Every fiftieth owner carries MILL, which makes 2,000 of 100,000 records for the owner
        // text filter to find.
        owner.Format("OWNER %05d%s", i, i % 50 == 0 ? " MILL" : "");
        // The two parts have different cycles, 9000 and 999: record 0 gets "1000/0" and record
        // 9000 gets "1000/9".
        number.Format("%d/%d", 1000 + i % 9000, i % 999);
        f4assign(d4field(t, "CODE"), code);
        f4assign(d4field(t, "MODE"), CString(modes[i % 12]));
        f4assign(d4field(t, "OWNER"), owner);
        f4assign(d4field(t, "ADDRESS"), "1 Hay Street, PERTH");
        f4assign(d4field(t, "NUMBER"), number);
        f4assign(d4field(t, "ORDERED_BY"), "CLERK      2025/01  ");
        f4assign(d4field(t, "DATE_REQ"), "20250401");
        // Remainders 3 and 4 are ordered and 4 alone is also received. Of every five records three
        // are only requested, one is ordered and one is ordered and received.
        if (!allRequested && i % 5 >= 3) f4assign(d4field(t, "DATE_ORD"), "20250402");
        if (!allRequested && i % 5 == 4) f4assign(d4field(t, "DATE_REC"), "20250403");
        if (d4append(t) != 0) std::abort();
        // Marks the record just appended as deleted. Numbers 7, 27, 47 and so on all leave 2 when
        // divided by 5, so a cancelled search is always one that was never ordered.
        if (!allRequested && i % 20 == 7) d4delete(t);
    }
    if (d4unlock(t) != 0) std::abort();
    d4close(t);
    return o;
}

servicestest::ServicesOffice& ListOffice() {
    // Built on first use and kept until the program ends. The library may call a benchmark
    // function several times while it settles the iteration count, and the office must not be
    // rebuilt each time.
    static auto office = SearchOffice(100000, false);
    return *office;
}

servicestest::ServicesOffice& PrintOffice() {
    // An office of its own, because the print benchmark changes DATE_ORD and would otherwise
    // disturb the figures of the list benchmarks.
    static auto office = SearchOffice(10000, true);
    return *office;
}

void Select(benchmark::State& state, SearchColumn column, const CString& text, SearchStates states) {
    servicestest::ServicesOffice& o = ListOffice();
    // The filter text is made once, outside the loop, so only the selection is timed. `records` is
    // reused too, so its memory may already be there after the first round.
    const CString filter = SearchListFilter(column, text, states, false);
    std::vector<long> records;
    for (auto _ : state) {
        if (!SelectSearches(*o.doc, filter, records)) state.SkipWithError("not selected");
        benchmark::DoNotOptimize(records.data());
    }
    state.counters["rows"] = double(records.size());
}

void BM_ListAllSearches(benchmark::State& state) { Select(state, SearchColumn::All, "", SearchStates::All); }
void BM_ListOwnerText(benchmark::State& state) { Select(state, SearchColumn::OwnerName, "MILL", SearchStates::All); }

void BM_UnorderedPrintWithMarking(benchmark::State& state) {
    servicestest::ServicesOffice& o = PrintOffice();
    std::vector<SearchPrintRow> rows;
    for (auto _ : state) {
        // A marking print changes the searches it has listed, so the next round would meet a
        // different table. The clock stands still while every order date is blanked again.
        state.PauseTiming();
        DATA4* t = d4open(o.Builder(), o.TablePath(kSearchTable));
        d4lockAll(t);
        // d4skip returns something other than r4success once it passes the last record, which ends
        // the loop; the d4eof test covers a table with no records.
        for (int rc = d4top(t); rc == r4success && !d4eof(t); rc = d4skip(t, 1)) f4assign(d4field(t, "DATE_ORD"), "");
        // Closing writes the blanked dates out and gives up the lock before the timed print reads
        // the table over the document's own connection.
        d4close(t);
        state.ResumeTiming();
        if (!BuildSearchPrint(*o.doc, {false, true}, rows)) state.SkipWithError("not printed");
    }
    state.counters["rows"] = double(rows.size());
}

// Bill Searches' Find over an office of 10^4 received, unbilled searches of 100 companies.
servicestest::ServicesOffice& BillOffice() {
    static auto office = [] {
        // Starts from searches that are all requested and none cancelled, then dates every one as
        // ordered and received. CODE repeats after 100 records, so each company has 100 searches.
        auto o = SearchOffice(10000, true);
        DATA4* t = d4open(o->Builder(), o->TablePath(kSearchTable));
        if (!t) std::abort();
        d4lockAll(t);
        for (int rc = d4top(t); rc == r4success && !d4eof(t); rc = d4skip(t, 1)) {
            f4assign(d4field(t, "DATE_ORD"), "20250402");
            f4assign(d4field(t, "DATE_REC"), "20250403");
            // Record numbers start at 1, so records 3, 6, 9 and so on want a fax: 3,333 of the
            // 10,000.
            f4assign(d4field(t, "WANT_FAX"), d4recNo(t) % 3 == 0 ? "T" : "F");
        }
        d4close(t);
        return o;
    }();
    return *office;
}

// Appends `count` records to a catalogue table on the builder's connection with every index
// of the table kept; `fill` writes record i's fields.
void AppendRecords(servicestest::ServicesOffice& o, int table, int count, const std::function<void(DATA4*, int)>& fill) {
    DATA4* t = d4open(o.Builder(), o.TablePath(table));
    if (!t) std::abort();
    // Opens each index file the catalogue lists for this table, comparing names without regard to
    // case and without the first character of the catalogue's table name. d4index returns null for
    // an index that is not open yet, so one that came open with the table is not opened twice.
    for (const IndexCatalogEntry& row : IndexCatalog)
        if (strcasecmp(row.tableFile + 1, TableCatalog[table]) == 0 && !d4index(t, o.office.dataDir + row.indexFile))
            i4open(t, o.office.dataDir + row.indexFile);
    if (d4lockAll(t) != 0) std::abort();
    for (int i = 0; i < count; ++i) {
        if (d4appendStart(t, 0) != 0) std::abort();
        d4blank(t);
        // Runs between blanking and appending, so fields that `fill` leaves alone are blank and
        // the index keys are made from its values.
        fill(t, i);
        if (d4append(t) != 0) std::abort();
    }
    if (d4unlock(t) != 0) std::abort();
    d4close(t);
}

CString Reference(int i) {
    CString reference;
    // Padded to four digits: 7 gives "2024/0007". Up to 9999 all references have the same length,
    // which covers the 10,000 files below. The same text in REFNUM ties files and parties
    // together.
    reference.Format("2024/%04d", i);
    return reference;
}

// 10^4 files, the agency acting for both sides of every second one and for one side of the
// rest, a flagged buyer and seller each (an unflagged one before it in every third), and 100
// real-estate agents in the client table.
servicestest::ServicesOffice& ExportOffice() {
    static auto office = [] {
        auto o = std::make_unique<servicestest::ServicesOffice>();
        constexpr int kFiles = 10000;
        AppendRecords(*o, servicestest::kClientsTable, 100, [](DATA4* t, int i) {
            CString code;
            code.Format("AG%03d", i);
            f4assign(d4field(t, "CODE"), code);
            f4assign(d4field(t, "NAME"), "Realty " + code);
            f4assign(d4field(t, "ADD1"), "1 Hay Street");
        });
        AppendRecords(*o, kPropsTable, kFiles, [](DATA4* t, int i) {
            CString agent;
            // Runs over the same AG000 to AG099 as the client records above, so every file's agent
            // can be looked up.
            agent.Format("AG%03d", i % 100);
            f4assign(d4field(t, "REFNUM"), Reference(i));
            // The comma and the quotes make the export quote and escape this field in each line
            // that carries it.
            f4assign(d4field(t, "PROPADD"), "12 \"Old\" Mill Road, Subiaco");
            f4assign(d4field(t, "VENDOR"), "SELLER " + Reference(i));
            f4assign(d4field(t, "PURCHASER"), "BUYER " + Reference(i));
            // With the next line this spreads the agency by i % 4: for 0 and 2 it acts for both
            // sides, for 1 only for the seller, for 3 only for the buyer.
            f4assign(d4field(t, "V_SETTCOMP"), i % 2 == 0 || i % 4 == 1 ? "DEMO" : "OTHER");
            f4assign(d4field(t, "P_SETTCOMP"), i % 2 == 0 || i % 4 == 3 ? "DEMO" : "OTHER");
            f4assign(d4field(t, "V_REALCOMP"), agent);
            f4assign(d4field(t, "P_REALCOMP"), agent);
        });
        for (int table : {int(kPurchTable), int(kVendorTable)}) {
            AppendRecords(*o, table, kFiles + kFiles / 3 + 1, [](DATA4* t, int i) {
                // Records 0 .. kFiles - 1 are the flagged parties; the rest unflagged extras.
                const bool flagged = i < kFiles;
                // The 3,334 extras go to every third file: record 10000 belongs to file 0, 10001
                // to file 3, and the last, 13333, to file 9999.
                const int file = flagged ? i : (i - kFiles) * 3;
                f4assign(d4field(t, "REFNUM"), Reference(file));
                f4assign(d4field(t, "NAME"), (flagged ? "PARTY " : "OTHER ") + Reference(file));
                f4assign(d4field(t, "FLAG"), flagged ? "T" : "F");
                f4assign(d4field(t, "B_ADD1"), "PO Box 1");
                f4assign(d4field(t, "EMAIL"), "party@example.com");
            });
        }
        return o;
    }();
    return *office;
}

void BM_BillSearchesFind(benchmark::State& state) {
    servicestest::ServicesOffice& o = BillOffice();
    std::vector<CSearchData> searches;
    size_t groups = 0;
    for (auto _ : state) {
        if (!LoadBillSearches(*o.doc, "", searches)) state.SkipWithError("not found");
        // Grouping is timed along with loading, as both are part of a Find.
        groups = GroupByCompany(searches).size();
    }
    state.counters["searches"] = double(searches.size());
    state.counters["companies"] = double(groups);
}

void BM_ClientListExport(benchmark::State& state) {
    servicestest::ServicesOffice& o = ExportOffice();
    // Every round writes to the same path, and `lines` keeps the count of the last one.
    const CString path = o.office.dataDir + "\\ClientList.csv";
    int lines = 0;
    for (auto _ : state)
        if (ExportClientList(*o.doc, path, lines) != ClientExportResult::Written) state.SkipWithError("not written");
    state.counters["lines"] = double(lines);
}

// The report object on a window-less grid.
class ReportModel : public GridReport {
public:
    // The import code sees only the GridReport interface. These two overrides lead it to columns
    // and records held in `model`, so no window is needed.
    CXTPReportColumns* ReportColumns() override { return model.columns(); }
    CXTPReportRecords* GridRecords() override { return model.records(); }
    xtp::ReportModel model;
};

// The import of a 10^4-line extract: 5 x 10^3 references, two lines each, over an office of
// 5 x 10^3 files with their rates records.
void BM_SearchChargeImport(benchmark::State& state) {
    static auto office = [] {
        auto o = std::make_unique<servicestest::ServicesOffice>();
        constexpr int kFiles = 5000;
        AppendRecords(*o, kPropsTable, kFiles, [](DATA4* t, int i) {
            CString reference;
            // Right-aligned to nine places, so 100000 is stored with three leading blanks, while
            // the extract writes it without any. The import has to match the two forms.
            reference.Format("%9d", 100000 + i);
            f4assign(d4field(t, "REFNUM"), reference);
            f4assign(d4field(t, "CONVEY"), "MARY");
            f4assign(d4field(t, "PURCHASER"), "BUYER");
            f4assign(d4field(t, "VENDOR"), "SELLER");
            f4assign(d4field(t, "PROPADD"), "1 Hay Street, Perth");
        });
        AppendRecords(*o, kRatesTable, kFiles, [](DATA4* t, int i) {
            CString reference;
            reference.Format("%9d", 100000 + i);
            f4assign(d4field(t, "REFNUM"), reference);
            // Two extract lines of $10.00 and $1.00 GST for each reference add up to exactly these
            // amounts, 20.00 and 2.00.
            f4assignDouble(d4field(t, "PCOMPS"), 20.0);
            f4assignDouble(d4field(t, "PCOMPSGST"), 2.0);
        });
        // The file is created under its native path, while the import below is given the program
        // path of the same file.
        std::ofstream csv(o->office.Native("T:\\scratch\\extract.csv"), std::ios::binary);
        csv << "Date,A,B,C,D,Reference,F,G,Amount,GST,K,L,M,N\r\n";
        for (int i = 0; i < 2 * kFiles; ++i)
            csv << "01/05/2025,C1,M1,\"Company, search\",ACME PTY LTD," << 100000 + i % kFiles
                << ",ASIC,Done,$10.00,$1.00,x,y,U,1\r\n";
        return o;
    }();
    int rows = 0;
    for (auto _ : state) {
        std::vector<CImportExtracts> charges;
        if (!ReadSearchChargeExtract("T:\\scratch\\extract.csv", charges)) state.SkipWithError("not read");
        // A new report for every round keeps rows from piling up, so `rows` is the count of one
        // import. Setting up the report is part of the measured time.
        ReportModel report;
        SetUpMismatchReport(report);
        rows = AddMismatchRows(*office->doc, charges, report);
    }
    state.counters["rows"] = double(rows);
}

BENCHMARK(BM_ListAllSearches)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListOwnerText)->Unit(benchmark::kMillisecond);
// Paused time does not count towards the library's choice of iterations, so without a fixed number
// the untimed blanking could run far more often than the timings suggest.
BENCHMARK(BM_UnorderedPrintWithMarking)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_BillSearchesFind)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ClientListExport)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_SearchChargeImport)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
