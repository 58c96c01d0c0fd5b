// This engine against SQLite on the same work in the same run, at 10^5 and 10^6 records (or
// the sizes given as arguments): appends outside and inside a transaction, building three
// tags, a sequential read, random seeks, a walk in key order and key inserts into an open
// three-tag index. SQLite runs in WAL mode with synchronous=NORMAL, prepared statements and
// one transaction per bulk insert; this engine appends under d4lockAll (with and without
// write-behind) or in a transaction, and walks in key order with the table held, as
// SQLite's walk runs in one read transaction (and once more without the hold).
// Each line prints both times and engine / SQLite.
#include "platform/xbase/xbase.h"

#include <sqlite3.h>

#include <algorithm>
#include <fcntl.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

const FIELD4INFO kFields[] = {{"REFNUM", 'C', 9, 0, 0}, {"NAME", 'C', 40, 0, 0}, {"AMOUNT", 'N', 12, 2, 0},
                              {nullptr, 0, 0, 0, 0}};
const TAG4INFO kTags[] = {{"REF_TAG", "REFNUM", nullptr, 0, 0},
                          {"NAME_TAG", "UPPER(NAME)", nullptr, 0, 0},
                          {"AMT_TAG", "AMOUNT", nullptr, 0, 0},
                          {nullptr, nullptr, nullptr, 0, 0}};
constexpr int kProbes = 10000;

double since(Clock::time_point t0) { return std::chrono::duration<double>(Clock::now() - t0).count(); }

std::string keyOf(long v) {
    char k[16];
    std::snprintf(k, sizeof k, "%09ld", v);
    return k;
}
std::string nameOf(long v) { return "Party " + std::to_string((v * 7919) % 100003) + " of the settlement"; }
double amountOf(long v) { return double(v % 400000) / 4; }

void exec(sqlite3* db, const char* sql) {
    char* err = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &err) != SQLITE_OK) {
        std::fprintf(stderr, "sqlite: %s: %s\n", sql, err ? err : "?");
        sqlite3_free(err);
        std::exit(1);
    }
}

struct Run {
    long n;
    std::string dir;
    CODE4 cb{};
    std::vector<long> vals;  // the records' key values, in record order (even numbers)

    explicit Run(long size) : n(size) {
        std::string tmpl = (fs::temp_directory_path() / "xbase_sqlite_bench_XXXXXX").string();
        dir = ::mkdtemp(tmpl.data());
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

    sqlite3* openSqlite(const std::string& name, bool indexes) {
        sqlite3* db = nullptr;
        sqlite3_open((dir + "/" + name).c_str(), &db);
        exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;");
        exec(db, "CREATE TABLE t(refnum TEXT, name TEXT, amount REAL)");
        if (indexes) exec(db, "CREATE INDEX i1 ON t(refnum); CREATE INDEX i2 ON t(upper(name)); CREATE INDEX i3 ON t(amount)");
        return db;
    }

    static void sqliteInsert(sqlite3* db, const std::vector<long>& vs) {
        sqlite3_stmt* ins = nullptr;
        sqlite3_prepare_v2(db, "INSERT INTO t VALUES(?1, ?2, ?3)", -1, &ins, nullptr);
        exec(db, "BEGIN");
        for (long v : vs) {
            std::string k = keyOf(v), nm = nameOf(v);
            sqlite3_bind_text(ins, 1, k.c_str(), int(k.size()), SQLITE_TRANSIENT);
            sqlite3_bind_text(ins, 2, nm.c_str(), int(nm.size()), SQLITE_TRANSIENT);
            sqlite3_bind_double(ins, 3, amountOf(v));
            sqlite3_step(ins);
            sqlite3_reset(ins);
        }
        exec(db, "COMMIT");
        sqlite3_finalize(ins);
    }

    static void engineAppend(DATA4* d, const std::vector<long>& vs) {
        FIELD4* ref = d4field(d, "REFNUM");
        FIELD4* name = d4field(d, "NAME");
        FIELD4* amount = d4field(d, "AMOUNT");
        for (long v : vs) {
            d4appendStart(d, 0);
            d4blank(d);
            f4assign(ref, keyOf(v).c_str());
            f4assign(name, nameOf(v).c_str());
            f4assignDouble(amount, amountOf(v));
            if (d4append(d) != 0) {
                std::fprintf(stderr, "append failed\n");
                std::exit(1);
            }
        }
    }
};

void line(const char* what, long n, double engine, double sqlite) {
    std::printf("%-28s %8ld  engine %9.1f ms  sqlite %9.1f ms  engine/sqlite %5.2f\n", what, n, engine * 1000,
                sqlite * 1000, sqlite > 0 ? engine / sqlite : 0);
    std::fflush(stdout);
}

void runSize(long n) {
    Run r(n);
    // Appends outside a transaction, under the table lock.
    double e, s;
    {
        DATA4* d = d4create(&r.cb, (r.dir + "/plain.dbf").c_str(), kFields, nullptr);
        auto t0 = Clock::now();
        d4lockAll(d);
        Run::engineAppend(d, r.vals);
        d4unlock(d);
        e = since(t0);
        d4close(d);
        sqlite3* db = r.openSqlite("plain.sqlite", false);
        t0 = Clock::now();
        Run::sqliteInsert(db, r.vals);
        s = since(t0);
        sqlite3_close(db);
        line("append (table lock)", n, e, s);
    }
    // The same with write-behind under the table lock (optimizeWrite OPT4ALL): the records
    // reach the file at the unlock.
    {
        r.cb.optimizeWrite = OPT4ALL;
        DATA4* d = d4create(&r.cb, (r.dir + "/behind.dbf").c_str(), kFields, nullptr);
        auto t0 = Clock::now();
        d4lockAll(d);
        Run::engineAppend(d, r.vals);
        d4unlock(d);
        e = since(t0);
        d4close(d);
        r.cb.optimizeWrite = OPT4EXCLUSIVE;
        sqlite3* db = r.openSqlite("behind.sqlite", false);
        t0 = Clock::now();
        Run::sqliteInsert(db, r.vals);
        s = since(t0);
        sqlite3_close(db);
        line("append (lock, write-behind)", n, e, s);
    }
    // Appends inside a transaction.
    {
        DATA4* d = d4create(&r.cb, (r.dir + "/tran.dbf").c_str(), kFields, nullptr);
        auto t0 = Clock::now();
        code4tranStart(&r.cb);
        Run::engineAppend(d, r.vals);
        code4tranCommit(&r.cb);
        e = since(t0);
        d4close(d);
        sqlite3* db = r.openSqlite("tran.sqlite", false);
        t0 = Clock::now();
        Run::sqliteInsert(db, r.vals);
        s = since(t0);
        sqlite3_close(db);
        line("append (transaction)", n, e, s);
    }
    // Building three tags over the table.
    DATA4* d = d4open(&r.cb, (r.dir + "/plain.dbf").c_str());
    sqlite3* db = nullptr;
    sqlite3_open((r.dir + "/plain.sqlite").c_str(), &db);
    exec(db, "PRAGMA synchronous=NORMAL;");
    {
        auto t0 = Clock::now();
        if (!i4create(d, nullptr, kTags)) std::fprintf(stderr, "i4create failed\n");
        e = since(t0);
        t0 = Clock::now();
        exec(db, "CREATE INDEX i1 ON t(refnum); CREATE INDEX i2 ON t(upper(name)); CREATE INDEX i3 ON t(amount)");
        s = since(t0);
        line("build 3 tags", n, e, s);
    }
    // Sequential read of every record.
    {
        FIELD4* amount = d4field(d, "AMOUNT");
        d4tagSelect(d, nullptr);
        // Best of five for each, and each in a run of its own: on a loaded machine one walk
        // measures the other processes as much as itself, and a walk that came right after
        // another reader's would start with that reader's pages in the processor's cache.
        double sum = 0;
        e = s = 1e9;
        for (int run = 0; run < 5; ++run) {
            auto t0 = Clock::now();
            for (int rc = d4top(d); rc == 0; rc = d4skip(d, 1)) sum += f4double(amount);
            e = std::min(e, since(t0));
        }
        for (int run = 0; run < 5; ++run) {
            sqlite3_stmt* q = nullptr;
            sqlite3_prepare_v2(db, "SELECT amount FROM t", -1, &q, nullptr);
            auto t0 = Clock::now();
            while (sqlite3_step(q) == SQLITE_ROW) sum -= sqlite3_column_double(q, 0);
            s = std::min(s, since(t0));
            sqlite3_finalize(q);
        }
        line("sequential read", n, e, s);
        if (sum != 0) std::fprintf(stderr, "sums differ by %f\n", sum);
        // The floor: the same bytes with plain read() calls of 1 MB, best of five.
        double plain = 1e9;
        std::vector<char> buf(1 << 20);
        for (int run = 0; run < 5; ++run) {
            int fd = ::open((r.dir + "/plain.dbf").c_str(), O_RDONLY);
            auto p0 = Clock::now();
            while (::read(fd, buf.data(), buf.size()) > 0) {
            }
            plain = std::min(plain, since(p0));
            ::close(fd);
        }
        std::printf("%-28s %8ld  engine %9.1f ms  read() %9.1f ms  engine/read() %5.2f\n", "sequential read / read()", n,
                    e * 1000, plain * 1000, plain > 0 ? e / plain : 0);
    }
    // Random seeks by reference.
    {
        d4tagSelect(d, d4tag(d, "REF_TAG"));
        std::mt19937 rng(7);
        std::vector<std::string> keys;
        for (int i = 0; i < kProbes; ++i) keys.push_back(keyOf(r.vals[rng() % r.vals.size()]));
        long found = 0;
        auto t0 = Clock::now();
        for (const std::string& k : keys) found += d4seek(d, k.c_str()) == 0;
        e = since(t0);
        sqlite3_stmt* q = nullptr;
        sqlite3_prepare_v2(db, "SELECT rowid, amount FROM t WHERE refnum = ?1", -1, &q, nullptr);
        t0 = Clock::now();
        for (const std::string& k : keys) {
            sqlite3_bind_text(q, 1, k.c_str(), int(k.size()), SQLITE_STATIC);
            found -= sqlite3_step(q) == SQLITE_ROW;
            sqlite3_reset(q);
        }
        s = since(t0);
        sqlite3_finalize(q);
        line("seek (10^4 keys)", n, e, s);
        if (found != 0) std::fprintf(stderr, "seeks differ by %ld\n", found);
    }
    // A walk in key order. SQLite's SELECT is one read transaction: it looks for other
    // writers' changes once and then reads from its cache. The same here is a walk with the
    // table held (d4lockAll, inside the time): index and records then come from memory.
    // Without a hold the engine looks for changes at every record (the index's change
    // counter and the record itself, two system calls); that walk is the second line,
    // against the same SQLite time.
    {
        FIELD4* ref = d4field(d, "REFNUM");
        long rows = 0, loose = 0;
        auto t0 = Clock::now();
        d4lockAll(d);
        for (int rc = d4top(d); rc == 0; rc = d4skip(d, 1)) rows += f4ptr(ref)[8] != 0;
        d4unlock(d);
        e = since(t0);
        t0 = Clock::now();
        for (int rc = d4top(d); rc == 0; rc = d4skip(d, 1)) loose += f4ptr(ref)[8] != 0;
        double unlocked = since(t0);
        sqlite3_stmt* q = nullptr;
        sqlite3_prepare_v2(db, "SELECT refnum, amount FROM t ORDER BY refnum", -1, &q, nullptr);
        t0 = Clock::now();
        long sqliteRows = 0;
        while (sqlite3_step(q) == SQLITE_ROW) sqliteRows += sqlite3_column_text(q, 0)[8] != 0;
        s = since(t0);
        sqlite3_finalize(q);
        line("walk in key order", n, e, s);
        line("walk in key order, no lock", n, unlocked, s);
        if (rows != sqliteRows || loose != sqliteRows)
            std::fprintf(stderr, "walks differ: %ld, %ld, %ld\n", rows, loose, sqliteRows);
    }
    // Key inserts into the open three-tag index.
    {
        std::mt19937 rng(9);
        std::vector<long> more;
        for (int i = 0; i < kProbes; ++i) more.push_back(long(rng() % (r.vals.size() * 2)) | 1);
        auto t0 = Clock::now();
        d4lockAll(d);
        Run::engineAppend(d, more);
        d4unlock(d);
        e = since(t0);
        t0 = Clock::now();
        Run::sqliteInsert(db, more);
        s = since(t0);
        line("key inserts (10^4, 3 tags)", n, e, s);
    }
    d4close(d);
    sqlite3_close(db);
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<long> sizes;
    for (int i = 1; i < argc; ++i)
        if (long v = std::atol(argv[i]); v > 0) sizes.push_back(v);
    if (sizes.empty()) sizes = {100000, 1000000};
    for (long n : sizes) runSize(n);
    return 0;
}
