// Benchmarks of the index half against SQLite doing the same work on the same data in the
// same run: random seeks, a walk in key order, queries (by key through the index, and a
// full scan with a count), key inserts and a rebuild of the index, over
// 10^4, 10^5 and 10^6 records. Each reports this engine's time (engine_ms), SQLite's
// (sqlite_ms) and their ratio (x_sqlite). SQLite runs with synchronous=OFF and its inserts
// in one transaction; this engine appends under a table lock without a transaction.
#include "platform/xbase/xbase.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <algorithm>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

// Times the table engine and SQLite on the same rows, one after the other within each benchmark
// iteration. dataSet builds the pair of stores for a size at its first use and keeps it, so the
// benchmarks of that size share one DataSet. Each benchmark adds up its own clock readings for the
// two sides, leaving the choice of keys outside them, and report turns the sums into averages per
// run. BM_KeyInsert is the one that changes the rows, and it is registered after the others.
const FIELD4INFO kFields[] = {{"REFNUM", 'C', 9, 0, 0}, {"NAME", 'C', 40, 0, 0}, {"AMOUNT", 'N', 12, 2, 0},
                              {nullptr, 0, 0, 0, 0}};

double seconds(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); }

// Zero padding to the nine characters of REFNUM makes text order equal number order: 42 becomes
// "000000042" and sorts before "000000100".
std::string keyOf(long v) {
    char k[16];
    std::snprintf(k, sizeof k, "%09ld", v);
    return k;
}

// One data set per size: a table with its index file and the same rows in SQLite.
struct DataSet {
    CODE4 cb{};
    std::string dir;
    DATA4* d = nullptr;
    sqlite3* db = nullptr;
    // Filled only while the set is built, so a key drawn from here is present in both stores, and
    // pointers to its strings stay valid during the benchmarks.
    std::vector<std::string> keys;  // in insertion order
    long next = 0;                   // the next new key value

    explicit DataSet(long n) {
        code4init(&cb);
        cb.errOff = 1;
        cb.safety = 0;
        std::string tmpl = (fs::temp_directory_path() / "xbase_index_bench_XXXXXX").string();
        // Without its folder the benchmark has nowhere to write: stop rather than write beside the root.
        if (!::mkdtemp(tmpl.data())) {
            std::perror(tmpl.c_str());
            std::exit(1);
        }
        // mkdtemp has by now replaced the X characters in tmpl, so this is the real folder name.
        dir = tmpl;
        // The fixed seed gives the same insertion order in every run of the program.
        std::mt19937 rng(42);
        std::vector<long> vals(static_cast<size_t>(n));
        for (long i = 0; i < n; ++i) vals[size_t(i)] = i * 2;  // odd values stay free for inserts
        // Rows are stored in shuffled order, so a walk in key order moves back and forth through
        // the records instead of reading them in sequence.
        std::shuffle(vals.begin(), vals.end(), rng);
        d = d4create(&cb, (dir + "/bench.dbf").c_str(), kFields, nullptr);
        d4lockAll(d);
        FIELD4* ref = d4field(d, "REFNUM");
        FIELD4* name = d4field(d, "NAME");
        FIELD4* amount = d4field(d, "AMOUNT");
        sqlite3_open((dir + "/bench.sqlite").c_str(), &db);
        sqlite3_exec(db, "PRAGMA synchronous=OFF; CREATE TABLE t(refnum TEXT, name TEXT, amount REAL);", nullptr,
                     nullptr, nullptr);
        // One transaction around the whole load spares SQLite a commit for each row.
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        sqlite3_stmt* ins = nullptr;
        sqlite3_prepare_v2(db, "INSERT INTO t VALUES(?1, ?2, ?3)", -1, &ins, nullptr);
        for (long v : vals) {
            std::string k = keyOf(v);
            keys.push_back(k);
            d4appendStart(d, 0);
            d4blank(d);
            f4assign(ref, k.c_str());
            f4assign(name, "A settlement party name of some length");
            // Amounts repeat every 100000 key values and stay below 25000: key 150002 gives 50002
            // / 4 = 12500.5. SQLite is bound the same expression below, so the AMOUNT query
            // selects on equal data.
            f4assignDouble(amount, double(v % 100000) / 4);
            d4append(d);
            // SQLITE_TRANSIENT makes SQLite copy the text, since k lives for one pass of the loop
            // only. The literal bound next lasts as long as the program and needs no copy.
            sqlite3_bind_text(ins, 1, k.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(ins, 2, "A settlement party name of some length", -1, SQLITE_STATIC);
            sqlite3_bind_double(ins, 3, double(v % 100000) / 4);
            sqlite3_step(ins);
            sqlite3_reset(ins);
        }
        sqlite3_finalize(ins);
        // The index is created after the rows are in, as i4create does below for the table.
        sqlite3_exec(db, "COMMIT; CREATE INDEX idx ON t(refnum);", nullptr, nullptr, nullptr);
        TAG4INFO tags[] = {{"REF_TAG", "REFNUM", nullptr, 0, 0}, {nullptr, nullptr, nullptr, 0, 0}};
        i4create(d, (dir + "/ref.mdx").c_str(), tags);
        // The seeks and walks name no tag themselves; they rely on this selection for their key
        // order.
        d4tagSelect(d, d4tag(d, "REF_TAG"));
        next = 1;
    }
    // Both stores are closed before their folder is deleted. The error_code overload reports a
    // failed removal through ec instead of throwing out of the destructor.
    ~DataSet() {
        d4close(d);
        code4initUndo(&cb);
        sqlite3_close(db);
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
};

// The first call for a size creates an empty slot in the map and fills it; later calls return the
// same object. The benchmarks call this before their loops, so building a set is not part of the
// measured time. The sets live until the program exits.
DataSet& dataSet(long n) {
    static std::map<long, std::unique_ptr<DataSet>> sets;
    auto& s = sets[n];
    if (!s) s = std::make_unique<DataSet>(n);
    return *s;
}

// Expects at least one run and takes the sums in seconds: 0.6 s over 3 runs is reported as 200 ms.
// A ratio below 1 means this engine was faster, and 0 stands for an SQLite time of zero. The item
// rate is based on the library's own timing, which spans both sides.
void report(benchmark::State& state, double engine, double sqlite, int runs, long items) {
    state.counters["engine_ms"] = engine * 1000 / runs;
    state.counters["sqlite_ms"] = sqlite * 1000 / runs;
    state.counters["x_sqlite"] = sqlite > 0 ? engine / sqlite : 0;
    state.SetItemsProcessed(int64_t(items) * runs);
}

constexpr int kSeeks = 10000;
constexpr int kInserts = 10000;

void BM_RandomSeek(benchmark::State& state) {
    DataSet& s = dataSet(long(state.range(0)));
    sqlite3_stmt* q = nullptr;
    // Finds the first key at or after the given one, as an index seek does. The amount is not in
    // idx, so SQLite must fetch the table row too.
    sqlite3_prepare_v2(s.db, "SELECT rowid, amount FROM t WHERE refnum >= ?1 ORDER BY refnum LIMIT 1", -1, &q, nullptr);
    std::mt19937 rng(7);
    double engine = 0, sqlite = 0;
    int runs = 0;
    for (auto _ : state) {
        std::vector<const std::string*> keys;
        // Keys are drawn before the clock starts. The generator carries on between iterations, so
        // each iteration seeks a different but repeatable series.
        for (int i = 0; i < kSeeks; ++i) keys.push_back(&s.keys[rng() % s.keys.size()]);
        auto t0 = Clock::now();
        long found = 0;
        for (const std::string* k : keys) found += d4seek(s.d, k->c_str()) == 0;
        engine += seconds(t0, Clock::now());
        t0 = Clock::now();
        for (const std::string* k : keys) {
            sqlite3_bind_text(q, 1, k->c_str(), -1, SQLITE_STATIC);
            found += sqlite3_step(q) == SQLITE_ROW;
            sqlite3_reset(q);
        }
        sqlite += seconds(t0, Clock::now());
        // Keeps the compiler from dropping the work whose result is otherwise unused; the other
        // loops do the same with their totals.
        benchmark::DoNotOptimize(found);
        ++runs;
    }
    sqlite3_finalize(q);
    report(state, engine, sqlite, runs, kSeeks);
}

void BM_TagOrderWalk(benchmark::State& state) {
    DataSet& s = dataSet(long(state.range(0)));
    sqlite3_stmt* q = nullptr;
    sqlite3_prepare_v2(s.db, "SELECT refnum, amount FROM t ORDER BY refnum", -1, &q, nullptr);
    FIELD4* ref = d4field(s.d, "REFNUM");
    double engine = 0, sqlite = 0;
    int runs = 0;
    long rows = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        long n = 0;
        char last = 0;
        // Any nonzero return ends the walk. Reading byte 8, the last digit of REFNUM, makes each
        // step use the record's contents and not just its position.
        for (int rc = d4top(s.d); rc == 0; rc = d4skip(s.d, 1)) last ^= f4ptr(ref)[8], ++n;
        engine += seconds(t0, Clock::now());
        t0 = Clock::now();
        while (sqlite3_step(q) == SQLITE_ROW) last ^= char(sqlite3_column_text(q, 0)[8]);
        sqlite3_reset(q);
        sqlite += seconds(t0, Clock::now());
        benchmark::DoNotOptimize(last);
        rows = n;
        ++runs;
    }
    sqlite3_finalize(q);
    report(state, engine, sqlite, runs, rows);
}

// Queries that name one reference: the relation answers them through the index.
void BM_QueryByKey(benchmark::State& state) {
    DataSet& s = dataSet(long(state.range(0)));
    constexpr int kQueries = 1000;
    sqlite3_stmt* q = nullptr;
    sqlite3_prepare_v2(s.db, "SELECT count(*) FROM t WHERE refnum = ?1", -1, &q, nullptr);
    std::mt19937 rng(11);
    double engine = 0, sqlite = 0;
    int runs = 0;
    for (auto _ : state) {
        std::vector<std::string> keys;
        for (int i = 0; i < kQueries; ++i) keys.push_back(s.keys[rng() % s.keys.size()]);
        long total = 0;
        auto t0 = Clock::now();
        for (const std::string& k : keys) {
            // The relation is set up, given its query and freed again for each key, so that cost
            // is inside the engine's time. SQLite reuses one prepared statement.
            RELATE4* r = relate4init(s.d);
            // A deleted record stays in a table of this kind with a mark, so the query must
            // exclude it. SQLite's DELETE removes the row, so its query needs no such test.
            std::string query = "REFNUM = " + xbase::quoteLiteral(k) + " .AND. .NOT. DELETED()";
            relate4querySet(r, query.c_str());
            total += relate4count(r);
            relate4free(r, 0);
        }
        engine += seconds(t0, Clock::now());
        t0 = Clock::now();
        for (const std::string& k : keys) {
            sqlite3_bind_text(q, 1, k.c_str(), -1, SQLITE_STATIC);
            if (sqlite3_step(q) == SQLITE_ROW) total += sqlite3_column_int(q, 0);
            sqlite3_reset(q);
        }
        sqlite += seconds(t0, Clock::now());
        benchmark::DoNotOptimize(total);
        ++runs;
    }
    sqlite3_finalize(q);
    report(state, engine, sqlite, runs, kQueries);
}

// A query no index answers: every record is read and tested.
void BM_QueryScanCount(benchmark::State& state) {
    DataSet& s = dataSet(long(state.range(0)));
    double engine = 0, sqlite = 0;
    int runs = 0;
    for (auto _ : state) {
        long total = 0;
        auto t0 = Clock::now();
        RELATE4* r = relate4init(s.d);
        relate4querySet(r, "AMOUNT > 1000.00 .AND. .NOT. DELETED()");
        total += relate4count(r);
        relate4free(r, 0);
        engine += seconds(t0, Clock::now());
        t0 = Clock::now();
        // No index covers amount, so SQLite reads the whole table as well. The lambda captures
        // nothing, as a C callback requires, and reaches total through the void pointer. It gets
        // the count as text, and returning 0 lets sqlite3_exec go on. In the set of 10000 as
        // built, the keys from 4002 to 19998 qualify, which is 7999 rows.
        sqlite3_exec(s.db, "SELECT count(*) FROM t WHERE amount > 1000.00", [](void* p, int, char** v, char**) {
            *static_cast<long*>(p) += std::atol(v[0]);
            return 0;
        }, &total, nullptr);
        sqlite += seconds(t0, Clock::now());
        benchmark::DoNotOptimize(total);
        ++runs;
    }
    // Counts the records tested, not the matches.
    report(state, engine, sqlite, runs, long(state.range(0)));
}

// The rows do not change between iterations, so each one rebuilds the same index.
void BM_Reindex(benchmark::State& state) {
    DataSet& s = dataSet(long(state.range(0)));
    double engine = 0, sqlite = 0;
    int runs = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        d4reindex(s.d);
        engine += seconds(t0, Clock::now());
        t0 = Clock::now();
        sqlite3_exec(s.db, "REINDEX idx", nullptr, nullptr, nullptr);
        sqlite += seconds(t0, Clock::now());
        ++runs;
    }
    report(state, engine, sqlite, runs, long(state.range(0)));
}

void BM_KeyInsert(benchmark::State& state) {
    DataSet& s = dataSet(long(state.range(0)));
    FIELD4* ref = d4field(s.d, "REFNUM");
    FIELD4* name = d4field(s.d, "NAME");
    FIELD4* amount = d4field(s.d, "AMOUNT");
    sqlite3_stmt* ins = nullptr;
    sqlite3_prepare_v2(s.db, "INSERT INTO t VALUES(?1, ?2, ?3)", -1, &ins, nullptr);
    double engine = 0, sqlite = 0;
    int runs = 0;
    std::mt19937 rng(9);
    for (auto _ : state) {
        std::vector<std::string> keys;
        // Setting the lowest bit makes the key odd, and the built keys are all even, so none
        // collides with those. For 10000 records the keys fall between 1 and 19999, spread over
        // the whole index. Duplicates can occur, as 6 and 7 both give 7, so neither index may be
        // made unique.
        for (int i = 0; i < kInserts; ++i) keys.push_back(keyOf(long(rng() % (s.keys.size() * 2)) | 1));
        auto t0 = Clock::now();
        // The rows are not removed afterwards, so the second iteration inserts into stores that
        // the first has already enlarged by 10000 rows.
        for (const std::string& k : keys) {
            d4appendStart(s.d, 0);
            d4blank(s.d);
            f4assign(ref, k.c_str());
            f4assign(name, "Inserted");
            f4assignDouble(amount, 1.25);
            d4append(s.d);
        }
        engine += seconds(t0, Clock::now());
        t0 = Clock::now();
        // BEGIN and COMMIT lie inside the timed part, so SQLite's figure includes its commit.
        sqlite3_exec(s.db, "BEGIN", nullptr, nullptr, nullptr);
        for (const std::string& k : keys) {
            // No copy is needed, since keys outlives every step of this loop; the next iteration
            // binds new text before it steps again.
            sqlite3_bind_text(ins, 1, k.c_str(), -1, SQLITE_STATIC);
            sqlite3_bind_text(ins, 2, "Inserted", -1, SQLITE_STATIC);
            sqlite3_bind_double(ins, 3, 1.25);
            sqlite3_step(ins);
            sqlite3_reset(ins);
        }
        sqlite3_exec(s.db, "COMMIT", nullptr, nullptr, nullptr);
        sqlite += seconds(t0, Clock::now());
        ++runs;
    }
    sqlite3_finalize(ins);
    report(state, engine, sqlite, runs, kInserts);
}

// Begins with a bare call so that it can follow an arrow. Each Arg becomes state.range(0), the
// number of records.
#define SIZES Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)
BENCHMARK(BM_RandomSeek)->SIZES->Iterations(3);
BENCHMARK(BM_TagOrderWalk)->SIZES->Iterations(2);
BENCHMARK(BM_QueryByKey)->SIZES->Iterations(2);
BENCHMARK(BM_QueryScanCount)->SIZES->Iterations(2);
BENCHMARK(BM_Reindex)->SIZES->Iterations(2);
// Kept last so that, in registration order, the other benchmarks meet sets that still have their
// original rows. The fixed iteration count limits the growth to 20000 rows per set.
BENCHMARK(BM_KeyInsert)->SIZES->Iterations(2);

}  // namespace

// Since sets are built on demand, a run filtered to some benchmarks creates only the sizes those
// use.
BENCHMARK_MAIN();
