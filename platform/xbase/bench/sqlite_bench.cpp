// This engine against SQLite on the same work in the same run. Each record has a 10-character
// key, a name, an amount and a date; the engine keeps three tags (key, amount, date) and
// SQLite three indexes on the same columns. SQLite runs in WAL mode with synchronous=NORMAL,
// prepared statements and one transaction per bulk insert.
//
// Sizes: the arguments, else NORVA_BENCH_SIZES ("10000,100000,1000000"), else 10^4 and 10^5
// (the short run of ./norva bench). NORVA_BENCH_ROUNDS (default 1) runs every size that many
// times and reports medians. Each line prints both times and engine / SQLite; the summary at
// the end gives each line's ratio at every size and how its engine time grows with n (the
// exponent between two sizes, beside the bound: n log n for a line over every record, log n
// for a line of a fixed count of operations, and SQLite's own). The floors at the end do the
// walk's, the seeks' and the updates' accesses with no engine, to show what the machine's
// caches make of their growth.
#include "platform/xbase/xbase.h"

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

const FIELD4INFO kFields[] = {{"REFNUM", 'C', 10, 0, 0},
                              {"NAME", 'C', 40, 0, 0},
                              {"AMOUNT", 'N', 12, 2, 0},
                              {"TRANDATE", 'D', 8, 0, 0},
                              {nullptr, 0, 0, 0, 0}};
const TAG4INFO kTags[] = {{"REF_TAG", "REFNUM", nullptr, 0, 0},
                          {"AMT_TAG", "AMOUNT", nullptr, 0, 0},
                          {"DATE_TAG", "TRANDATE", nullptr, 0, 0},
                          {nullptr, nullptr, nullptr, 0, 0}};
const char* kSqliteIndexes =
    "CREATE INDEX i1 ON t(refnum); CREATE INDEX i2 ON t(amount); CREATE INDEX i3 ON t(trandate)";
constexpr int kProbes = 10000;
constexpr int kRangeStarts = 1000, kRangeLen = 100;
constexpr long kDays = 36500;  // dates spread over a hundred years: 1 % is 365 days

double since(Clock::time_point t0) { return std::chrono::duration<double>(Clock::now() - t0).count(); }

std::string keyOf(long v) {
    char k[16];
    std::snprintf(k, sizeof k, "%010ld", v);
    return k;
}
std::string nameOf(long v) { return "Party " + std::to_string((v * 7919) % 100003) + " of the settlement"; }
double amountOf(long v) { return double(v % 400000) / 4; }
// CCYYMMDD of day d after 1 January 1930.
std::string dateOfDay(long d) {
    using namespace std::chrono;
    year_month_day ymd{sys_days{year{1930} / January / 1} + days{d}};
    char s[16];
    std::snprintf(s, sizeof s, "%04d%02u%02u", int(ymd.year()), unsigned(ymd.month()), unsigned(ymd.day()));
    return s;
}
std::string dateOf(long v) { return dateOfDay((v * 40503) % kDays); }

void exec(sqlite3* db, const char* sql) {
    char* err = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &err) != SQLITE_OK) {
        std::fprintf(stderr, "sqlite: %s: %s\n", sql, err ? err : "?");
        sqlite3_free(err);
        std::exit(1);
    }
}

sqlite3_stmt* prepare(sqlite3* db, const char* sql) {
    sqlite3_stmt* q = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &q, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "sqlite: %s: %s\n", sql, sqlite3_errmsg(db));
        std::exit(1);
    }
    return q;
}

void check(bool ok, const char* what, long a, long b) {
    if (!ok) std::fprintf(stderr, "%s differ: engine %ld, sqlite %ld\n", what, a, b);
}

// One line's times at one size: engine, the other side (SQLite or read()), and which.
struct Figure {
    double engine = 0, other = 0;
    bool againstRead = false;
};
using Figures = std::map<std::string, Figure>;  // by line, in the order of `kOrder`

const char* const kOrder[] = {"append (table lock)",
                              "append (lock, write-behind)",
                              "append (transaction)",
                              "build 3 tags",
                              "sequential read",
                              "sequential read / read()",
                              "seek (10^4 keys)",
                              "seek (10^4 keys, held)",
                              "walk in key order (held)",
                              "walk in key order, no lock",
                              "key range (10^3 x 100)",
                              "key range (10^3 x 100, held)",
                              "query, no index, record order",
                              "query, no index, tag order",
                              "query count, no index",
                              "date range 1 % (tag)",
                              "date range 1 % (tag, held)",
                              "date range 1 % / read()",
                              "walk in key order (fresh)",
                              "key range (fresh)",
                              "date range 1 % (fresh)",
                              "update by record number",
                              "update (lock, write-behind)",
                              "key inserts (10^4, 3 tags)",
                              "append, each alone (200)",
                              "update, each alone (200)",
                              "fresh open: append (transaction)",
                              "fresh open: build 3 tags",
                              "fresh open: query count, no index",
                              "fresh open: key inserts (10^4, 3 tags)",
                              "floor: walk in key order",
                              "floor: 10^4 record preads",
                              "floor: update by record number"};

double plainReadOf(const std::string& path) {
    // The floor: the same bytes with plain read() calls of 1 MB, best of five.
    double plain = 1e9;
    std::vector<char> buf(1 << 20);
    for (int run = 0; run < 5; ++run) {
        int fd = ::open(path.c_str(), O_RDONLY);
        auto p0 = Clock::now();
        while (::read(fd, buf.data(), buf.size()) > 0) {
        }
        plain = std::min(plain, since(p0));
        ::close(fd);
    }
    return plain;
}

// Lines with a fixed count of operations whatever n is: their time may grow as log n.
bool fixedCount(const std::string& what) {
    return what.find("seek") == 0 || what.find("key range") == 0 || what.find("key inserts") == 0 ||
           what.find("fresh open: key inserts") == 0 ||
           what.find("each alone") != std::string::npos ||
           what.find("floor: 10^4") == 0;
}

struct Run {
    long n;
    std::string dir;
    CODE4 cb{};
    std::vector<long> vals;  // the records' key values, in record order (even numbers)
    Figures figs;

    explicit Run(long size) : n(size) {
        std::string tmpl = (fs::temp_directory_path() / "xbase_sqlite_bench_XXXXXX").string();
        if (!::mkdtemp(tmpl.data())) {
            std::perror(tmpl.c_str());
            std::exit(1);
        }
        dir = tmpl;
        code4init(&cb);
        cb.errOff = 1;
        cb.safety = 0;
        code4dataFolderSet(&cb, dir.c_str());
        code4connect(&cb, "LOCALHOST", nullptr, nullptr, nullptr, nullptr);
        for (long i = 0; i < n; ++i) vals.push_back(i * 2);
        std::shuffle(vals.begin(), vals.end(), std::mt19937(42));
    }
    ~Run() {
        code4initUndo(&cb);
        std::error_code ec;
        fs::remove_all(dir, ec);
    }

    void line(const char* what, double engine, double sqlite) {
        std::printf("%-30s %8ld  engine %9.2f ms  sqlite %9.2f ms  engine/sqlite %5.2f\n", what, n, engine * 1000,
                    sqlite * 1000, sqlite > 0 ? engine / sqlite : 0);
        std::fflush(stdout);
        figs[what] = Figure{engine, sqlite, false};
    }
    // The same access as a line's, with no engine: what the machine itself costs for it.
    void lineFloor(const char* what, double t) {
        std::printf("%-30s %8ld  bare   %9.2f ms\n", what, n, t * 1000);
        std::fflush(stdout);
        figs[what] = Figure{t, 0, false};
    }
    void lineRead(const char* what, double engine, double plain) {
        std::printf("%-30s %8ld  engine %9.2f ms  read() %9.2f ms  engine/read() %5.2f\n", what, n, engine * 1000,
                    plain * 1000, plain > 0 ? engine / plain : 0);
        std::fflush(stdout);
        figs[what] = Figure{engine, plain, true};
    }

    sqlite3* openSqlite(const std::string& name) {
        sqlite3* db = nullptr;
        sqlite3_open((dir + "/" + name).c_str(), &db);
        exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;");
        exec(db, "CREATE TABLE t(refnum TEXT, name TEXT, amount REAL, trandate TEXT)");
        return db;
    }

    // Inserts the row of `v` through `ins` ("INSERT INTO t VALUES(?1, ?2, ?3, ?4)").
    static void sqliteRow(sqlite3_stmt* ins, long v) {
        std::string k = keyOf(v), nm = nameOf(v), dt = dateOf(v);
        sqlite3_bind_text(ins, 1, k.c_str(), int(k.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(ins, 2, nm.c_str(), int(nm.size()), SQLITE_TRANSIENT);
        sqlite3_bind_double(ins, 3, amountOf(v));
        sqlite3_bind_text(ins, 4, dt.c_str(), int(dt.size()), SQLITE_TRANSIENT);
        sqlite3_step(ins);
        sqlite3_reset(ins);
    }
    static void sqliteInsert(sqlite3* db, const std::vector<long>& vs) {
        sqlite3_stmt* ins = prepare(db, "INSERT INTO t VALUES(?1, ?2, ?3, ?4)");
        exec(db, "BEGIN");
        for (long v : vs) sqliteRow(ins, v);
        exec(db, "COMMIT");
        sqlite3_finalize(ins);
    }

    static void engineAppend(DATA4* d, const std::vector<long>& vs) {
        FIELD4* ref = d4field(d, "REFNUM");
        FIELD4* name = d4field(d, "NAME");
        FIELD4* amount = d4field(d, "AMOUNT");
        FIELD4* date = d4field(d, "TRANDATE");
        for (long v : vs) {
            d4appendStart(d, 0);
            d4blank(d);
            f4assign(ref, keyOf(v).c_str());
            f4assign(name, nameOf(v).c_str());
            f4assignDouble(amount, amountOf(v));
            f4assign(date, dateOf(v).c_str());
            if (d4append(d) != 0) {
                std::fprintf(stderr, "append failed\n");
                std::exit(1);
            }
        }
    }

    void appends();
    void reads(DATA4* d, sqlite3* db);
    void keyed(DATA4* d, sqlite3* db);
    void queries(DATA4* d, sqlite3* db);
    void writes(DATA4* d, sqlite3* db);
    void fresh();
    void floors();
    void freshOpens();
    DATA4* openFresh(CODE4& c, const char* table);
    void all();
};

void Run::appends() {
    double e, s;
    // Appends outside a transaction, under the table lock.
    {
        DATA4* d = d4create(&cb, (dir + "/plain.dbf").c_str(), kFields, nullptr);
        auto t0 = Clock::now();
        d4lockAll(d);
        engineAppend(d, vals);
        d4unlock(d);
        e = since(t0);
        d4close(d);
        sqlite3* db = openSqlite("plain.sqlite");
        t0 = Clock::now();
        sqliteInsert(db, vals);
        s = since(t0);
        sqlite3_close(db);
        line("append (table lock)", e, s);
    }
    // The same with write-behind under the table lock (optimizeWrite OPT4ALL): the records
    // reach the file at the unlock.
    {
        cb.optimizeWrite = OPT4ALL;
        DATA4* d = d4create(&cb, (dir + "/behind.dbf").c_str(), kFields, nullptr);
        auto t0 = Clock::now();
        d4lockAll(d);
        engineAppend(d, vals);
        d4unlock(d);
        e = since(t0);
        d4close(d);
        cb.optimizeWrite = OPT4EXCLUSIVE;
        sqlite3* db = openSqlite("behind.sqlite");
        t0 = Clock::now();
        sqliteInsert(db, vals);
        s = since(t0);
        sqlite3_close(db);
        line("append (lock, write-behind)", e, s);
    }
    // Appends inside one transaction, the commit included.
    {
        DATA4* d = d4create(&cb, (dir + "/tran.dbf").c_str(), kFields, nullptr);
        auto t0 = Clock::now();
        code4tranStart(&cb);
        engineAppend(d, vals);
        code4tranCommit(&cb);
        e = since(t0);
        d4close(d);
        sqlite3* db = openSqlite("tran.sqlite");
        t0 = Clock::now();
        sqliteInsert(db, vals);
        s = since(t0);
        sqlite3_close(db);
        line("append (transaction)", e, s);
    }
}

void Run::reads(DATA4* d, sqlite3* db) {
    FIELD4* amount = d4field(d, "AMOUNT");
    d4tagSelect(d, nullptr);
    // Best of five for each, and each in a run of its own: on a loaded machine one walk
    // measures the other processes as much as itself, and a walk that came right after
    // another reader's would start with that reader's pages in the processor's cache.
    double sum = 0, e = 1e9, s = 1e9;
    for (int run = 0; run < 5; ++run) {
        auto t0 = Clock::now();
        for (int rc = d4top(d); rc == 0; rc = d4skip(d, 1)) sum += f4double(amount);
        e = std::min(e, since(t0));
    }
    for (int run = 0; run < 5; ++run) {
        sqlite3_stmt* q = prepare(db, "SELECT amount FROM t");
        auto t0 = Clock::now();
        while (sqlite3_step(q) == SQLITE_ROW) sum -= sqlite3_column_double(q, 0);
        s = std::min(s, since(t0));
        sqlite3_finalize(q);
    }
    line("sequential read", e, s);
    if (sum != 0) std::fprintf(stderr, "sums differ by %f\n", sum);
    lineRead("sequential read / read()", e, plainReadOf(dir + "/plain.dbf"));
}

void Run::keyed(DATA4* d, sqlite3* db) {
    FIELD4* ref = d4field(d, "REFNUM");
    FIELD4* amount = d4field(d, "AMOUNT");
    d4tagSelect(d, d4tag(d, "REF_TAG"));
    // Random seeks by reference, without a lock and with the table held.
    {
        std::mt19937 rng(7);
        std::vector<std::string> keys;
        for (int i = 0; i < kProbes; ++i) keys.push_back(keyOf(vals[rng() % vals.size()]));
        long found = 0, foundHeld = 0, sqliteFound = 0;
        auto t0 = Clock::now();
        for (const std::string& k : keys) found += d4seek(d, k.c_str()) == 0;
        double e = since(t0);
        t0 = Clock::now();
        d4lockAll(d);
        for (const std::string& k : keys) foundHeld += d4seek(d, k.c_str()) == 0;
        d4unlock(d);
        double held = since(t0);
        sqlite3_stmt* q = prepare(db, "SELECT rowid, amount FROM t WHERE refnum = ?1");
        t0 = Clock::now();
        for (const std::string& k : keys) {
            sqlite3_bind_text(q, 1, k.c_str(), int(k.size()), SQLITE_STATIC);
            sqliteFound += sqlite3_step(q) == SQLITE_ROW;
            sqlite3_reset(q);
        }
        double s = since(t0);
        sqlite3_finalize(q);
        line("seek (10^4 keys)", e, s);
        line("seek (10^4 keys, held)", held, s);
        check(found == sqliteFound && foundHeld == sqliteFound, "seeks", found, sqliteFound);
    }
    // A walk in key order. SQLite's SELECT is one read transaction: it looks for other
    // writers' changes once and then reads from its cache. The same here is a walk with the
    // table held (d4lockAll, inside the time); without a hold each step looks for others'
    // changes.
    {
        long rows = 0, loose = 0, sqliteRows = 0;
        auto t0 = Clock::now();
        d4lockAll(d);
        for (int rc = d4top(d); rc == 0; rc = d4skip(d, 1)) rows += f4ptr(ref)[9] != 0;
        d4unlock(d);
        double e = since(t0);
        t0 = Clock::now();
        for (int rc = d4top(d); rc == 0; rc = d4skip(d, 1)) loose += f4ptr(ref)[9] != 0;
        double unlocked = since(t0);
        sqlite3_stmt* q = prepare(db, "SELECT refnum, amount FROM t ORDER BY refnum");
        t0 = Clock::now();
        while (sqlite3_step(q) == SQLITE_ROW) sqliteRows += sqlite3_column_text(q, 0)[9] != 0;
        double s = since(t0);
        sqlite3_finalize(q);
        line("walk in key order (held)", e, s);
        line("walk in key order, no lock", unlocked, s);
        check(rows == sqliteRows && loose == sqliteRows, "walks", rows, sqliteRows);
    }
    // Short key ranges: 10^3 starts, 100 records each in key order.
    {
        std::mt19937 rng(11);
        std::vector<std::string> starts;
        for (int i = 0; i < kRangeStarts; ++i) starts.push_back(keyOf(long(rng() % (vals.size() * 2))));
        auto walk = [&](bool held) {
            double sum = 0;
            if (held) d4lockAll(d);
            for (const std::string& k : starts) {
                int rc = d4seek(d, k.c_str());
                for (int i = 0; i < kRangeLen && (rc == 0 || rc == r4after); ++i, rc = d4skip(d, 1))
                    sum += f4double(amount);
            }
            if (held) d4unlock(d);
            return sum;
        };
        auto t0 = Clock::now();
        double sum = walk(false);
        double e = since(t0);
        t0 = Clock::now();
        double sumHeld = walk(true);
        double held = since(t0);
        sqlite3_stmt* q = prepare(db, "SELECT amount FROM t WHERE refnum >= ?1 ORDER BY refnum LIMIT 100");
        double sqliteSum = 0;
        t0 = Clock::now();
        for (const std::string& k : starts) {
            sqlite3_bind_text(q, 1, k.c_str(), int(k.size()), SQLITE_STATIC);
            while (sqlite3_step(q) == SQLITE_ROW) sqliteSum += sqlite3_column_double(q, 0);
            sqlite3_reset(q);
        }
        double s = since(t0);
        sqlite3_finalize(q);
        line("key range (10^3 x 100)", e, s);
        line("key range (10^3 x 100, held)", held, s);
        check(sum == sqliteSum && sumHeld == sqliteSum, "key range sums", long(sum), long(sqliteSum));
    }
}

void Run::queries(DATA4* d, sqlite3* db) {
    FIELD4* amount = d4field(d, "AMOUNT");
    FIELD4* date = d4field(d, "TRANDATE");
    // A query no tag answers, in record order and with a tag selected.
    {
        auto query = [&](TAG4* tag, long& rows) {
            d4tagSelect(d, tag);
            auto t0 = Clock::now();
            RELATE4* r = relate4init(d);
            relate4querySet(r, "\"99\" $ NAME");
            double sum = 0;
            rows = 0;
            for (int rc = relate4top(r); rc == r4success; rc = relate4skip(r, 1)) {
                sum += f4double(amount);
                ++rows;
            }
            relate4free(r, 0);
            double t = since(t0);
            (void)sum;
            return t;
        };
        auto sqliteQuery = [&](const char* sql, long& rows) {
            sqlite3_stmt* q = prepare(db, sql);
            auto t0 = Clock::now();
            double sum = 0;
            rows = 0;
            while (sqlite3_step(q) == SQLITE_ROW) {
                sum += sqlite3_column_double(q, 0);
                ++rows;
            }
            double t = since(t0);
            sqlite3_finalize(q);
            return t;
        };
        long er = 0, sr = 0, et = 0, st = 0;
        double e = query(nullptr, er);
        double s = sqliteQuery("SELECT amount FROM t WHERE instr(name, '99') > 0", sr);
        line("query, no index, record order", e, s);
        check(er == sr, "query rows", er, sr);
        e = query(d4tag(d, "REF_TAG"), et);
        s = sqliteQuery("SELECT amount FROM t WHERE instr(name, '99') > 0 ORDER BY refnum", st);
        line("query, no index, tag order", e, s);
        check(et == st, "query rows in tag order", et, st);
        d4tagSelect(d, nullptr);
        auto t0 = Clock::now();
        RELATE4* r = relate4init(d);
        relate4querySet(r, "\"99\" $ NAME");
        const long counted = relate4count(r);
        relate4free(r, 0);
        e = since(t0);
        long sc = 0;
        s = sqliteQuery("SELECT count(*) FROM t WHERE instr(name, '99') > 0", sc);
        line("query count, no index", e, s);
        check(counted == er, "query count", counted, er);
    }
    // 1 % of the dates through the date tag, without a lock and with the table held,
    // against SQLite and against read() of the whole file.
    {
        d4tagSelect(d, d4tag(d, "DATE_TAG"));
        const std::string from = dateOfDay(kDays / 3), to = dateOfDay(kDays / 3 + kDays / 100 - 1);
        auto walk = [&](bool held, long& rows) {
            double sum = 0;
            rows = 0;
            if (held) d4lockAll(d);
            for (int rc = d4seek(d, from.c_str()); rc == 0 || rc == r4after; rc = d4skip(d, 1)) {
                if (std::memcmp(f4ptr(date), to.data(), 8) > 0) break;
                sum += f4double(amount);
                ++rows;
            }
            if (held) d4unlock(d);
            return sum;
        };
        long rows = 0, rowsHeld = 0, sqliteRows = 0;
        auto t0 = Clock::now();
        walk(false, rows);
        double e = since(t0);
        t0 = Clock::now();
        walk(true, rowsHeld);
        double held = since(t0);
        sqlite3_stmt* q = prepare(db, "SELECT amount FROM t WHERE trandate BETWEEN ?1 AND ?2");
        sqlite3_bind_text(q, 1, from.c_str(), 8, SQLITE_STATIC);
        sqlite3_bind_text(q, 2, to.c_str(), 8, SQLITE_STATIC);
        double sum = 0;
        t0 = Clock::now();
        while (sqlite3_step(q) == SQLITE_ROW) {
            sum += sqlite3_column_double(q, 0);
            ++sqliteRows;
        }
        double s = since(t0);
        sqlite3_finalize(q);
        line("date range 1 % (tag)", e, s);
        line("date range 1 % (tag, held)", held, s);
        lineRead("date range 1 % / read()", e, plainReadOf(dir + "/plain.dbf"));
        check(rows == sqliteRows && rowsHeld == sqliteRows, "date range rows", rows, sqliteRows);
    }
}

void Run::writes(DATA4* d, sqlite3* db) {
    // Every record once, in a scattered order, by record number: a field no tag holds.
    // Then the same with write-behind under the table lock (optimizeWrite OPT4ALL): the
    // changes reach the file at the unlock.
    for (bool behind : {false, true}) {
        const char* value = behind ? "Changed again" : "Changed";
        d4tagSelect(d, nullptr);
        FIELD4* name = d4field(d, "NAME");
        const long step = 7919;
        if (behind) cb.optimizeWrite = OPT4ALL;
        auto t0 = Clock::now();
        d4lockAll(d);
        long r = 0;
        for (long i = 0; i < n; ++i) {
            r = (r + step) % n;
            d4go(d, r + 1);
            f4assign(name, value);
        }
        d4unlock(d);
        double e = since(t0);
        cb.optimizeWrite = OPT4EXCLUSIVE;
        sqlite3_stmt* q = prepare(db, "UPDATE t SET name = ?2 WHERE rowid = ?1");
        sqlite3_bind_text(q, 2, value, -1, SQLITE_STATIC);
        t0 = Clock::now();
        exec(db, "BEGIN");
        r = 0;
        for (long i = 0; i < n; ++i) {
            r = (r + step) % n;
            sqlite3_bind_int64(q, 1, r + 1);
            sqlite3_step(q);
            sqlite3_reset(q);
        }
        exec(db, "COMMIT");
        double s = since(t0);
        sqlite3_finalize(q);
        line(behind ? "update (lock, write-behind)" : "update by record number", e, s);
    }
    // Key inserts into the open three-tag index.
    {
        std::mt19937 rng(9);
        std::vector<long> more;
        for (int i = 0; i < kProbes; ++i) more.push_back(long(rng() % (vals.size() * 2)) | 1);
        auto t0 = Clock::now();
        d4lockAll(d);
        engineAppend(d, more);
        d4unlock(d);
        double e = since(t0);
        t0 = Clock::now();
        sqliteInsert(db, more);
        double s = since(t0);
        line("key inserts (10^4, 3 tags)", e, s);
    }
    // One plain write at a time, outside any lock or transaction, as one posting's change
    // is: each of the engine's lands whole or not at all after a power cut, so it syncs;
    // SQLite commits each statement alone, with synchronous=FULL for the same promise.
    {
        constexpr int kAlone = 200;
        exec(db, "PRAGMA synchronous=FULL;");
        std::vector<long> more;
        for (int i = 0; i < kAlone; ++i) more.push_back(long(vals.size() * 4 + size_t(i) * 2 + 1));
        auto t0 = Clock::now();
        for (long v : more) engineAppend(d, {v});
        double e = since(t0);
        sqlite3_stmt* ins = prepare(db, "INSERT INTO t VALUES(?1, ?2, ?3, ?4)");
        t0 = Clock::now();
        for (long v : more) sqliteRow(ins, v);
        double s = since(t0);
        sqlite3_finalize(ins);
        line("append, each alone (200)", e, s);
        FIELD4* name = d4field(d, "NAME");
        d4tagSelect(d, nullptr);
        t0 = Clock::now();
        for (int i = 0; i < kAlone; ++i) {
            d4go(d, long(i) * 7919 % n + 1);
            f4assign(name, "Changed alone");
            if (d4flush(d) != 0) std::fprintf(stderr, "update failed\n");
        }
        e = since(t0);
        sqlite3_stmt* q = prepare(db, "UPDATE t SET name = 'Changed alone' WHERE rowid = ?1");
        t0 = Clock::now();
        for (int i = 0; i < kAlone; ++i) {
            sqlite3_bind_int64(q, 1, long(i) * 7919 % n + 1);
            sqlite3_step(q);
            sqlite3_reset(q);
        }
        s = since(t0);
        sqlite3_finalize(q);
        exec(db, "PRAGMA synchronous=NORMAL;");
        line("update, each alone (200)", e, s);
    }
}

void Run::all() {
    appends();
    DATA4* d = d4open(&cb, (dir + "/plain.dbf").c_str());
    sqlite3* db = nullptr;
    sqlite3_open((dir + "/plain.sqlite").c_str(), &db);
    exec(db, "PRAGMA synchronous=NORMAL;");
    {
        auto t0 = Clock::now();
        if (!i4create(d, nullptr, kTags)) std::fprintf(stderr, "i4create failed\n");
        double e = since(t0);
        t0 = Clock::now();
        exec(db, kSqliteIndexes);
        double s = since(t0);
        line("build 3 tags", e, s);
    }
    reads(d, db);
    keyed(d, db);
    queries(d, db);
    writes(d, db);
    d4close(d);
    sqlite3_close(db);
    freshOpens();
    fresh();
    floors();
}

// A connection of its own, as a program just started makes it, and `table` opened on it.
DATA4* Run::openFresh(CODE4& c, const char* table) {
    code4init(&c);
    c.errOff = 1;
    c.safety = 0;
    code4dataFolderSet(&c, dir.c_str());
    code4connect(&c, "LOCALHOST", nullptr, nullptr, nullptr, nullptr);
    DATA4* d = d4open(&c, (dir + "/" + table).c_str());
    if (!d) {
        std::fprintf(stderr, "fresh open of %s failed\n", table);
        std::exit(1);
    }
    return d;
}

// Lines as a program that has just started meets them: a fresh connection opens the table
// (SQLite its database) inside the time, so the open's own cost counts.
void Run::freshOpens() {
    // One line: `engine` on a table a new connection opens, `sqlite` on a database opened
    // anew, each timed from its open.
    auto fresh = [&](const char* what, const char* table, const char* database, auto&& engine, auto&& sqlite) {
        CODE4 c{};
        auto t0 = Clock::now();
        DATA4* d = openFresh(c, table);
        engine(c, d);
        const double e = since(t0);
        code4initUndo(&c);
        t0 = Clock::now();
        sqlite3* db = nullptr;
        sqlite3_open((dir + "/" + database).c_str(), &db);
        exec(db, "PRAGMA synchronous=NORMAL;");
        sqlite(db);
        const double s = since(t0);
        sqlite3_close(db);
        line(what, e, s);
    };
    std::vector<long> more;  // rows no table holds yet
    for (long i = 0; i < n; ++i) more.push_back(vals[size_t(i)] + long(vals.size()) * 8 + 1);
    fresh(
        "fresh open: append (transaction)", "tran.dbf", "tran.sqlite",
        [&](CODE4& c, DATA4* d) {
            code4tranStart(&c);
            engineAppend(d, more);
            code4tranCommit(&c);
        },
        [&](sqlite3* db) { sqliteInsert(db, more); });
    // behind.dbf holds the same records as plain.dbf and no tags yet.
    fresh(
        "fresh open: build 3 tags", "behind.dbf", "behind.sqlite",
        [&](CODE4&, DATA4* d) {
            if (!i4create(d, nullptr, kTags)) std::fprintf(stderr, "i4create failed\n");
        },
        [&](sqlite3* db) { exec(db, kSqliteIndexes); });
    // The table just given its tags, names as appended.
    long counted = 0, sqliteCount = 0;
    fresh(
        "fresh open: query count, no index", "behind.dbf", "behind.sqlite",
        [&](CODE4&, DATA4* d) {
            RELATE4* r = relate4init(d);
            relate4querySet(r, "\"99\" $ NAME");
            counted = relate4count(r);
            relate4free(r, 0);
        },
        [&](sqlite3* db) {
            sqlite3_stmt* q = prepare(db, "SELECT count(*) FROM t WHERE instr(name, '99') > 0");
            sqliteCount = sqlite3_step(q) == SQLITE_ROW ? long(sqlite3_column_int64(q, 0)) : -1;
            sqlite3_finalize(q);
        });
    check(counted == sqliteCount, "fresh query count", counted, sqliteCount);
    std::mt19937 rng(13);
    std::vector<long> keys;
    for (int i = 0; i < kProbes; ++i) keys.push_back(long(rng() % (vals.size() * 2)) | 1);
    fresh(
        "fresh open: key inserts (10^4, 3 tags)", "behind.dbf", "behind.sqlite",
        [&](CODE4&, DATA4* d) {
            d4lockAll(d);
            engineAppend(d, keys);
            d4unlock(d);
        },
        [&](sqlite3* db) { sqliteInsert(db, keys); });
}

// Three reading lines on a table just opened by a connection of its own, against a SQLite
// connection just opened (its statement prepared before the time): what a program's first
// look at a table costs, with nothing of it in either side's memory but the system's cache.
void Run::fresh() {
    const std::string from = dateOfDay(kDays / 3), to = dateOfDay(kDays / 3 + kDays / 100 - 1);
    std::mt19937 rng(11);
    std::vector<std::string> starts;
    for (int i = 0; i < kRangeStarts; ++i) starts.push_back(keyOf(long(rng() % (vals.size() * 2))));
    // The engine's time of `body` on a fresh connection's table with `tag` selected.
    auto engine = [&](const char* tag, auto body) {
        CODE4 c{};
        DATA4* d = openFresh(c, "plain.dbf");
        d4tagSelect(d, d4tag(d, tag));
        auto t0 = Clock::now();
        const double sum = body(d);
        const double t = since(t0);
        d4close(d);
        code4initUndo(&c);
        return std::pair<double, double>{t, sum};
    };
    auto sqlite = [&](const char* sql, auto body) {
        sqlite3* db = nullptr;
        sqlite3_open((dir + "/plain.sqlite").c_str(), &db);
        sqlite3_stmt* q = prepare(db, sql);
        auto t0 = Clock::now();
        const double sum = body(q);
        const double t = since(t0);
        sqlite3_finalize(q);
        sqlite3_close(db);
        return std::pair<double, double>{t, sum};
    };
    {
        auto [e, rows] = engine("REF_TAG", [&](DATA4* d) {
            FIELD4* ref = d4field(d, "REFNUM");
            double n = 0;
            for (int rc = d4top(d); rc == 0; rc = d4skip(d, 1)) n += f4ptr(ref)[9] != 0;
            return n;
        });
        auto [s, sqliteRows] = sqlite("SELECT refnum, amount FROM t ORDER BY refnum", [&](sqlite3_stmt* q) {
            double n = 0;
            while (sqlite3_step(q) == SQLITE_ROW) n += sqlite3_column_text(q, 0)[9] != 0;
            return n;
        });
        line("walk in key order (fresh)", e, s);
        check(rows == sqliteRows, "fresh walks", long(rows), long(sqliteRows));
    }
    {
        auto [e, sum] = engine("REF_TAG", [&](DATA4* d) {
            FIELD4* amount = d4field(d, "AMOUNT");
            double total = 0;
            for (const std::string& k : starts) {
                int rc = d4seek(d, k.c_str());
                for (int i = 0; i < kRangeLen && (rc == 0 || rc == r4after); ++i, rc = d4skip(d, 1)) total += f4double(amount);
            }
            return total;
        });
        auto [s, sqliteSum] = sqlite("SELECT amount FROM t WHERE refnum >= ?1 ORDER BY refnum LIMIT 100", [&](sqlite3_stmt* q) {
            double total = 0;
            for (const std::string& k : starts) {
                sqlite3_bind_text(q, 1, k.c_str(), int(k.size()), SQLITE_STATIC);
                while (sqlite3_step(q) == SQLITE_ROW) total += sqlite3_column_double(q, 0);
                sqlite3_reset(q);
            }
            return total;
        });
        line("key range (fresh)", e, s);
        check(sum == sqliteSum, "fresh key range sums", long(sum), long(sqliteSum));
    }
    {
        auto [e, rows] = engine("DATE_TAG", [&](DATA4* d) {
            FIELD4* date = d4field(d, "TRANDATE");
            double n = 0;
            for (int rc = d4seek(d, from.c_str()); rc == 0 || rc == r4after; rc = d4skip(d, 1)) {
                if (std::memcmp(f4ptr(date), to.data(), 8) > 0) break;
                ++n;
            }
            return n;
        });
        auto [s, sqliteRows] = sqlite("SELECT amount FROM t WHERE trandate BETWEEN ?1 AND ?2", [&](sqlite3_stmt* q) {
            sqlite3_bind_text(q, 1, from.c_str(), 8, SQLITE_STATIC);
            sqlite3_bind_text(q, 2, to.c_str(), 8, SQLITE_STATIC);
            double n = 0;
            while (sqlite3_step(q) == SQLITE_ROW) ++n;
            return n;
        });
        line("date range 1 % (fresh)", e, s);
        check(rows == sqliteRows, "fresh date range rows", long(rows), long(sqliteRows));
    }
}

void Run::floors() {
    // The table's first n records as the file holds them, read whole into memory.
    const std::string path = dir + "/plain.dbf";
    int fd = ::open(path.c_str(), O_RDWR);
    unsigned char head[12] = {};
    if (fd < 0 || ::pread(fd, head, sizeof head, 0) != ssize_t(sizeof head)) {
        std::fprintf(stderr, "floors: cannot read %s\n", path.c_str());
        if (fd >= 0) ::close(fd);
        return;
    }
    const size_t start = size_t(head[8] | head[9] << 8), len = size_t(head[10] | head[11] << 8);
    std::vector<char> image(size_t(n) * len);
    for (size_t got = 0; got < image.size();) {
        const ssize_t k = ::pread(fd, image.data() + got, image.size() - got, off_t(start + got));
        if (k <= 0) break;
        got += size_t(k);
    }
    // Record i + 1 holds key vals[i]: the walk in key order visits them in the order of vals,
    // a byte of each, asking for the record eight on as the engine's walk does. Best of five.
    std::vector<uint32_t> order(static_cast<size_t>(n));
    for (long i = 0; i < n; ++i) order[size_t(i)] = uint32_t(i);
    std::sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) { return vals[a] < vals[b]; });
    double walk = 1e9;
    long seen = 0;
    for (int run = 0; run < 5; ++run) {
        auto t0 = Clock::now();
        for (size_t i = 0; i < order.size(); ++i) {
            if (i + 8 < order.size()) __builtin_prefetch(image.data() + size_t(order[i + 8]) * len);
            seen += image[size_t(order[i]) * len + 10] != 0;
        }
        walk = std::min(walk, since(t0));
    }
    lineFloor("floor: walk in key order", walk);
    // The seeks' records, each read alone, best of three.
    double reads = 1e9;
    std::vector<char> rec(len);
    for (int run = 0; run < 3; ++run) {
        std::mt19937 rng(7 + run);
        auto t0 = Clock::now();
        for (int i = 0; i < kProbes; ++i)
            if (::pread(fd, rec.data(), len, off_t(start + (rng() % size_t(n)) * len)) != ssize_t(len)) ++seen;
        reads = std::min(reads, since(t0));
    }
    lineFloor("floor: 10^4 record preads", reads);
    // Every record once in the updates' order, one pwrite of its own bytes each: the file
    // stays as it was.
    auto t0 = Clock::now();
    long r = 0;
    for (long i = 0; i < n; ++i) {
        r = (r + 7919) % n;
        if (::pwrite(fd, image.data() + size_t(r) * len, len, off_t(start + size_t(r) * len)) != ssize_t(len)) ++seen;
    }
    lineFloor("floor: update by record number", since(t0));
    ::close(fd);
    if (seen < 0) std::fprintf(stderr, "floors: %ld\n", seen);
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

std::vector<long> sizesFrom(int argc, char** argv) {
    std::vector<long> sizes;
    for (int i = 1; i < argc; ++i)
        if (long v = std::atol(argv[i]); v > 0) sizes.push_back(v);
    if (sizes.empty())
        if (const char* env = std::getenv("NORVA_BENCH_SIZES"))
            for (const char* p = env; *p;) {
                char* end = nullptr;
                long v = std::strtol(p, &end, 10);
                if (end == p) {
                    ++p;
                    continue;
                }
                if (v > 0) sizes.push_back(v);
                p = end;
            }
    if (sizes.empty()) sizes = {10000, 100000};
    std::sort(sizes.begin(), sizes.end());
    return sizes;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<long> sizes = sizesFrom(argc, argv);
    const char* roundsEnv = std::getenv("NORVA_BENCH_ROUNDS");
    const int rounds = std::max(1, roundsEnv ? std::atoi(roundsEnv) : 1);
    // rounds of figures per size
    std::map<long, std::vector<Figures>> all;
    for (int round = 0; round < rounds; ++round)
        for (long n : sizes) {
            Run r(n);
            r.all();
            all[n].push_back(r.figs);
        }
    // Medians, ratios and growth.
    std::printf("\nsummary (median of %d): engine / other side at each size; growth of the engine's time\n", rounds);
    std::printf("%-30s", "line");
    for (long n : sizes) std::printf(" %9ld", n);
    for (size_t i = 1; i < sizes.size(); ++i) std::printf("   n^x (bound) %ld-%ld", sizes[i - 1], sizes[i]);
    std::printf("\n");
    for (const char* what : kOrder) {
        std::printf("%-30s", what);
        std::vector<double> engine, other;
        for (long n : sizes) {
            std::vector<double> e, o, ratio;
            bool sqlite = false;
            for (const Figures& f : all[n]) {
                auto it = f.find(what);
                if (it == f.end()) continue;
                e.push_back(it->second.engine);
                o.push_back(it->second.other);
                sqlite = it->second.other > 0 && !it->second.againstRead;
                if (it->second.other > 0) ratio.push_back(it->second.engine / it->second.other);
            }
            engine.push_back(median(e));
            other.push_back(sqlite ? median(o) : 0);
            if (ratio.empty()) std::printf(" %9s", "-");
            else std::printf(" %9.2f", median(ratio));
        }
        for (size_t i = 1; i < sizes.size(); ++i) {
            // x in t = n^x from the size before to this one
            auto exponent = [&](double before, double now) {
                return before > 0 && now > 0 ? std::log(now / before) / std::log(sizes[i] / double(sizes[i - 1])) : 0;
            };
            const double logn = exponent(std::log(double(sizes[i - 1])), std::log(double(sizes[i])));
            std::printf("   %5.2f (%4.2f)", exponent(engine[i - 1], engine[i]), fixedCount(what) ? logn : 1 + logn);
            if (other[i - 1] > 0 && other[i] > 0) std::printf(" sqlite %5.2f", exponent(other[i - 1], other[i]));
        }
        std::printf("\n");
    }
    return 0;
}
