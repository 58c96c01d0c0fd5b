// The archive candidates and the archive run on an office of 10,000 closed files: the
// collection and analysis of every ledger, and one run that archives 50 of them (backup,
// ledger cards and notepads, one transaction per file, the packing of the 21 tables and the
// archiving report); a search of the archive list over 10,000 index records; a system-ledger
// archive of two ledgers of 50,000 transactions each.
#include "archive/archive_index.h"
#include "archive/archive_run.h"
#include "archive/system_ledger_archive.h"
#include "archive/tests/archive_run_office.h"
#include "core/table_access.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <strings.h>

namespace {

// Measures four archive operations with Google Benchmark, each against an office filled with
// generated rows. Two fixture subclasses write those rows straight through CodeBase handles: one
// builds a set of closed files in its constructor, the other appends whatever a benchmark asks
// for. Each fill keeps one order: open the table with its indexes, lock it whole, append, unlock,
// close, and only then open the session that the timed call works on. The two archiving benchmarks
// build a fresh office per iteration with the timer paused, while the collection and the search
// reuse one office.
constexpr int kFiles = 10000;
// ARCHIVE_BENCH_RUN_FILES sets another size; 50 by default, since the report's join grows with
// the run and 500 files take many minutes.
int ArchivedFiles() {
    const char* n = std::getenv("ARCHIVE_BENCH_RUN_FILES");
    // Text that is no number makes atoi give 0, so "abc", "0" and "-5" all fall back to 50, while
    // "200" gives 200.
    return n && std::atoi(n) > 0 ? std::atoi(n) : 50;
}

// A test fixture used outside the test runner: the constructor calls SetUp itself, and the empty
// TestBody is there only because the class could not be instantiated without one.
class BenchOffice : public archivetest::ArchiveOfficeTest {
public:
    BenchOffice() {
        SetUp();
        // Appends through one open of each table with its indexes.
        auto open = [&](int table) {
            DATA4* t = d4open(office.office.Builder(), office.office.dataDir + "\\" + TableCatalog[table]);
            // d4append maintains only the indexes that are open, so a skipped one would miss the
            // new rows. d4index first looks for an index already open on the table, which keeps
            // i4open from opening it twice. The catalogue's table name carries one leading
            // character that TableCatalog's lacks, hence the + 1.
            for (const IndexCatalogEntry& row : IndexCatalog)
                if (strcasecmp(row.tableFile + 1, TableCatalog[table]) == 0 &&
                    !d4index(t, office.office.dataDir + row.indexFile))
                    i4open(t, office.office.dataDir + row.indexFile);
            return t;
        };
        DATA4* ledgers = open(kLedgersTable);
        DATA4* props = open(kPropsTable);
        DATA4* conds = open(kCondsTable);
        DATA4* transact = open(kTransactTable);
        DATA4* rates = open(kRatesTable);
        // Under the table locks the rows go down at the unlocks, one sync each.
        for (DATA4* t : {ledgers, props, conds, transact, rates})
            if (d4lockAll(t) != 0) std::abort();
        auto append = [](DATA4* t, std::initializer_list<std::pair<const char*, CString>> values) {
            // The 0 leaves memo contents out of the new record, and d4blank clears the buffer, so
            // a field missing from the list is stored blank rather than with the previous row's
            // value.
            d4appendStart(t, 0);
            d4blank(t);
            for (const auto& [name, value] : values) {
                FIELD4* f = d4field(t, name);
                // Numeric fields go through a double; the others take the text as given, so dates
                // must already be in the form 20240101.
                if (f4type(f) == 'N') f4assignDouble(f, std::atof(value));
                else f4assign(f, value);
            }
            d4append(t);
        };
        for (int i = 1; i <= kFiles; ++i) {
            CString ref;
            ref.Format("24/%05d", i);
            // All five tables store this same key, which ties a file's rows together; file 1 is
            // 24/00001 and file 10000 is 24/10000.
            const CString key = trust::ReferenceKey(ref);
            append(ledgers, {{"REFNUM", key}, {"CLOSINGBAL", "0"}, {"TRANSTOT", "2"}, {"OPENDATE", "20240101"},
                             {"LASTDATE", "20250601"}, {"SYSTEMFLAG", "F"}});
            append(props, {{"REFNUM", key}, {"VENDOR", "Seller " + ref}, {"PURCHASER", "Buyer " + ref},
                           {"PROPADD", "1 Hay St"}, {"CONVEY", "JB"}, {"ARCHFLAG", "F"},
                           {"NOTES", "A note of the file, kept in its property record."}});
            append(conds, {{"REFNUM", key}, {"DATEASET", "20250615"}});
            // The two transactions cancel out, 100 and then -100, to agree with the ledger's
            // closing balance of 0, its count of 2 and its last date of 20250601.
            append(transact, {{"REFNUM", key}, {"TRANSNUM", "1"}, {"AMOUNT", "100"}, {"BALANCE", "100"},
                              {"TRANSDATE", "20250501"}});
            append(transact, {{"REFNUM", key}, {"TRANSNUM", "2"}, {"AMOUNT", "-100"}, {"BALANCE", "0"},
                              {"TRANSDATE", "20250601"}});
            append(rates, {{"REFNUM", key}, {"SALEPRICE", "500000"}, {"PSETTFEE", "800"}});
        }
        for (DATA4* t : {ledgers, props, conds, transact, rates}) {
            if (d4unlock(t) != 0) std::abort();
            d4close(t);
        }
        // CodeBase holds an error code until it is reset and turns down later calls while it is
        // set, so the fill leaves it at zero.
        error4set(office.office.Builder(), 0);
    }
    void TestBody() override {}
    void Answer(int button) { boxes.Answer(button); }
    using ArchiveOfficeTest::Session;
};

void BM_CollectAndAnalyse(benchmark::State& state) {
    BenchOffice office;
    auto doc = office.Session();
    size_t listed = 0;
    for (auto _ : state) {
        std::vector<archive::CArchiveData> list;
        // The cut-off lies after every date written by the fill, the latest being 20250615.
        archive::CollectArchiveCandidates(*doc, TextDateToTime("31/12/2025"), list);
        listed = list.size();
    }
    state.counters["ledgers"] = kFiles;
    state.counters["listed"] = double(listed);
}
BENCHMARK(BM_CollectAndAnalyse)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ArchiveRun(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto office = std::make_unique<BenchOffice>();
        auto doc = office->Session();
        std::vector<archive::CArchiveData> list;
        archive::CollectArchiveCandidates(*doc, TextDateToTime("31/12/2025"), list);
        // The min keeps resize from padding the list with empty entries when there are fewer
        // candidates than asked for; the count check after the run then reports the shortfall.
        list.resize(std::min<size_t>(list.size(), size_t(ArchivedFiles())));
        // The answers are handed over before the timed call, since nobody is there to press a
        // button during it.
        office->Answer(IDYES);
        office->Answer(IDYES);
        state.ResumeTiming();
        const archive::ArchiveRunResult result = archive::RunArchive(*doc, list, {});
        state.PauseTiming();
        if (result.archived != ArchivedFiles()) state.SkipWithError("not every file was archived");
        // The session goes before the office whose tables it uses, and both are torn down off the
        // clock.
        doc.reset();
        office.reset();
        state.ResumeTiming();
    }
    state.counters["files"] = ArchivedFiles();
}
BENCHMARK(BM_ArchiveRun)->Unit(benchmark::kMillisecond)->Iterations(1);

// Appends rows through one open of the table with every index the catalogue gives it.
class FillOffice : public archivetest::ArchiveOfficeTest {
public:
    FillOffice() { SetUp(); }
    // The caller owns the handle and must close it.
    DATA4* Open(int table) {
        DATA4* t = d4open(office.office.Builder(), office.office.dataDir + "\\" + TableCatalog[table]);
        for (const IndexCatalogEntry& row : IndexCatalog)
            if (strcasecmp(row.tableFile + 1, TableCatalog[table]) == 0 && !d4index(t, office.office.dataDir + row.indexFile))
                i4open(t, office.office.dataDir + row.indexFile);
        return t;
    }
    static void Append(DATA4* t, std::initializer_list<std::pair<const char*, CString>> values) {
        d4appendStart(t, 0);
        d4blank(t);
        for (const auto& [name, value] : values) {
            FIELD4* f = d4field(t, name);
            if (f4type(f) == 'N') f4assignDouble(f, std::atof(value));
            else f4assign(f, value);
        }
        d4append(t);
    }
    void TestBody() override {}
    void Answer(int button) { boxes.Answer(button); }
    CODE4* Builder() { return office.office.Builder(); }
    using ArchiveOfficeTest::Session;
};

void BM_ArchiveListSearch(benchmark::State& state) {
    FillOffice office;
    DATA4* index = office.Open(30);
    if (d4lockAll(index) != 0) std::abort();
    for (int i = 1; i <= kFiles; ++i) {
        CString ref, vendor;
        ref.Format("24/%05d", i);
        // The remainder runs from 0 to 96, so each vendor name recurs every 97 rows.
        vendor.Format("SELLER %d SMITH", i % 97);
        FillOffice::Append(index, {{"REFNUM", trust::ReferenceKey(ref)}, {"VENDOR", vendor}, {"PURCHASER", "Buyer"},
                                   {"PROPADD", "1 Hay St"}, {"CONVEY", "JB"}});
    }
    if (d4unlock(index) != 0) std::abort();
    d4close(index);
    auto doc = office.Session();
    TableHandle table;
    OpenIndexedTable(*doc, table, 30, 12);
    size_t hits = 0;
    for (auto _ : state) {
        std::vector<archive::CArchiveDataList> found;
        // The blank after the 5 keeps SELLER 50 to SELLER 59 from matching. Rows 5, 102, 199 and
        // so on up to 9996 hold the text, 104 of the 10,000.
        archive::SearchArchiveIndex(table.get(), archive::kSearchBuyerSeller, "SELLER 5 ", found);
        hits = found.size();
    }
    state.counters["records"] = kFiles;
    state.counters["hits"] = double(hits);
}
BENCHMARK(BM_ArchiveListSearch)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_SystemLedgerArchive(benchmark::State& state) {
    constexpr int kTransactions = 50000;
    for (auto _ : state) {
        state.PauseTiming();
        auto office = std::make_unique<FillOffice>();
        DATA4* ledgers = office->Open(kLedgersTable);
        DATA4* transact = office->Open(kTransactTable);
        if (d4lockAll(ledgers) != 0 || d4lockAll(transact) != 0) std::abort();
        for (const char* ref : {"SYSTEM1", "SYSTEM2"}) {
            const CString key = trust::ReferenceKey(ref);
            FillOffice::Append(ledgers, {{"REFNUM", key}, {"SYSTEMFLAG", "T"}, {"CLOSINGBAL", "50000"},
                                         {"TRANSTOT", "50000"}, {"OPENDATE", "20200101"}, {"LASTDATE", "20250930"}});
            for (int i = 1; i <= kTransactions; ++i) {
                CString number, transNum, balance;
                number.Format("RE %06d", i);
                transNum.Format("%d", i);
                // Each transaction adds 1, so the balance equals the row's number and ends at
                // 50000, matching the CLOSINGBAL and TRANSTOT written to the ledger above.
                balance.Format("%d", i);
                FillOffice::Append(transact, {{"REFNUM", key}, {"TRANSNUM", transNum}, {"NUMBER", number},
                                              {"AMOUNT", "1"}, {"BALANCE", balance}, {"TRANSDATE", "20250901"}});
            }
        }
        if (d4unlock(transact) != 0 || d4unlock(ledgers) != 0) std::abort();
        d4close(transact);
        d4close(ledgers);
        error4set(office->Builder(), 0);
        auto doc = office->Session();
        state.ResumeTiming();
        // The date passed equals the ledgers' LASTDATE and is later than the transactions'
        // 20250901.
        const archive::SystemLedgerArchiveResult result = archive::ArchiveSystemLedgers(
            *doc, {trust::ReferenceKey("SYSTEM1"), trust::ReferenceKey("SYSTEM2")}, "20250930");
        state.PauseTiming();
        if (result.archived != 2) state.SkipWithError("not every ledger was archived");
        doc.reset();
        office.reset();
        state.ResumeTiming();
    }
    state.counters["transactions"] = 2 * kTransactions;
}
BENCHMARK(BM_SystemLedgerArchive)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
