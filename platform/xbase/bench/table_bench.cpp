// Benchmarks of the table half: append, sequential read, unlocked reads in a scattered order,
// update by record number, pack (nothing, the first or the last records deleted) and a
// transaction's run of changes beside two tags, over 10^4, 10^5 and 10^6 records. Each reports beside its own time the time of reading
// the table's bytes with plain file reads (plain_ms) and the ratio of the two (x_plain),
// so the distance to what the disk and the page cache allow is visible.
#include "platform/xbase/xbase.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <fcntl.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

const FIELD4INFO kFields[] = {{"REFNUM", 'C', 9, 0, 0},   {"NAME", 'C', 40, 0, 0}, {"AMOUNT", 'N', 12, 2, 0},
                              {"TRANSDATE", 'D', 8, 0, 0}, {"FLAG", 'L', 1, 0, 0},  {nullptr, 0, 0, 0, 0}};

struct Bench {
    CODE4 cb{};
    std::string dir;
    std::string path;
    Bench() {
        code4init(&cb);
        cb.errOff = 1;
        cb.safety = 0;
        std::string tmpl = (fs::temp_directory_path() / "xbase_bench_XXXXXX").string();
        // Without its folder the benchmark has nowhere to write: stop rather than write beside the root.
        if (!::mkdtemp(tmpl.data())) {
            std::perror(tmpl.c_str());
            std::exit(1);
        }
        dir = tmpl;
        path = dir + "/bench.dbf";
    }
    ~Bench() {
        code4initUndo(&cb);
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
};

double seconds(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); }

// Reads the whole file with plain reads, best of three: the floor for any walk over the
// same bytes.
double plainRead(const std::string& path) {
    double best = 1e9;
    std::vector<char> buf(1 << 20);
    for (int run = 0; run < 3; ++run) {
        auto t0 = Clock::now();
        int fd = ::open(path.c_str(), O_RDONLY);
        size_t total = 0;
        for (ssize_t n; (n = ::read(fd, buf.data(), buf.size())) > 0;) total += size_t(n);
        ::close(fd);
        benchmark::DoNotOptimize(total);
        best = std::min(best, seconds(t0, Clock::now()));
    }
    return best;
}

void fill(Bench& b, long n) {
    DATA4* d = d4create(&b.cb, b.path.c_str(), kFields, nullptr);
    d4lockAll(d);
    FIELD4* ref = d4field(d, "REFNUM");
    FIELD4* name = d4field(d, "NAME");
    FIELD4* amount = d4field(d, "AMOUNT");
    FIELD4* date = d4field(d, "TRANSDATE");
    char key[32];
    for (long i = 1; i <= n; ++i) {
        d4appendStart(d, 0);
        d4blank(d);
        std::snprintf(key, sizeof key, "%09ld", i);
        f4assign(ref, key);
        f4assign(name, "A settlement party name of some length");
        f4assignDouble(amount, double(i % 100000) / 4);
        f4assign(date, "20240131");
        d4append(d);
    }
    d4close(d);
}

void report(benchmark::State& state, double engine, double plain, int runs) {
    state.counters["engine_ms"] = engine * 1000 / runs;
    state.counters["plain_ms"] = plain * 1000 / runs;
    state.counters["x_plain"] = plain > 0 ? engine / plain : 0;
}

void BM_Append(benchmark::State& state) {
    const long n = long(state.range(0));
    double engine = 0, plain = 0;
    int runs = 0;
    for (auto _ : state) {
        Bench b;
        auto t0 = Clock::now();
        fill(b, n);
        engine += seconds(t0, Clock::now());
        plain += plainRead(b.path);
        ++runs;
    }
    report(state, engine, plain, runs);
    state.SetItemsProcessed(int64_t(n) * runs);
}

// Times `walk` over a filled table of state.range(0) records, once per iteration.
template <class Walk>
void overFilledTable(benchmark::State& state, Walk walk) {
    const long n = long(state.range(0));
    Bench b;
    fill(b, n);
    double engine = 0, plain = 0;
    int runs = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        DATA4* d = d4open(&b.cb, b.path.c_str());
        walk(d, n);
        d4close(d);
        engine += seconds(t0, Clock::now());
        plain += plainRead(b.path);
        ++runs;
    }
    report(state, engine, plain, runs);
    state.SetItemsProcessed(int64_t(n) * runs);
}

void BM_SequentialRead(benchmark::State& state) {
    overFilledTable(state, [](DATA4* d, long) {
        FIELD4* amount = d4field(d, "AMOUNT");
        double sum = 0;
        for (int rc = d4top(d); rc == 0; rc = d4skip(d, 1)) sum += f4double(amount);
        benchmark::DoNotOptimize(sum);
    });
}

// Every record once in a scattered order with no lock held: the reads another process may
// write under, where a record that crosses a 4 KB page is read until two reads agree.
void BM_RandomReadUnlocked(benchmark::State& state) {
    overFilledTable(state, [](DATA4* d, long n) {
        FIELD4* amount = d4field(d, "AMOUNT");
        const long step = 7919;
        long r = 0;
        double sum = 0;
        for (long i = 0; i < n; ++i) {
            r = (r + step) % n;
            d4go(d, r + 1);
            sum += f4double(amount);
        }
        benchmark::DoNotOptimize(sum);
    });
}

void BM_UpdateByRecNo(benchmark::State& state) {
    overFilledTable(state, [](DATA4* d, long n) {
        d4lockAll(d);
        FIELD4* amount = d4field(d, "AMOUNT");
        // Every record once, in a scattered order.
        const long step = 7919;
        long r = 0;
        for (long i = 0; i < n; ++i) {
            r = (r + step) % n;
            d4go(d, r + 1);
            f4assignDouble(amount, f4double(amount) + 1);
        }
    });
}

// Arguments: records, and which are deleted: 0 none, 1 every tenth from the first, 2 every
// tenth of the last 1 %.
void BM_Pack(benchmark::State& state) {
    const long n = long(state.range(0));
    const long first = state.range(1) == 0 ? n + 1 : state.range(1) == 1 ? 1 : n - n / 100 + 1;
    double engine = 0, plain = 0;
    int runs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Bench b;
        fill(b, n);
        DATA4* d = d4open(&b.cb, b.path.c_str());
        d4lockAll(d);
        for (long r = first; r <= n; r += 10) {
            d4go(d, r);
            d4delete(d);
        }
        d4flush(d);
        double p = plainRead(b.path);
        state.ResumeTiming();
        auto t0 = Clock::now();
        d4pack(d);
        engine += seconds(t0, Clock::now());
        plain += p;
        ++runs;
        state.PauseTiming();
        d4close(d);
        state.ResumeTiming();
    }
    report(state, engine, plain, runs);
    state.SetItemsProcessed(int64_t(n) * runs);
}

// A change of a field no tag holds in every record, in one transaction, with two tags open:
// the run of changes an end-of-day reset makes.
void BM_ChangesInATransaction(benchmark::State& state) {
    const long n = long(state.range(0));
    double engine = 0, plain = 0;
    int runs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Bench b;
        fill(b, n);
        DATA4* d = d4open(&b.cb, b.path.c_str());
        const TAG4INFO tags[] = {{"REFNUM", "REFNUM", nullptr, 0, 0}, {"AMOUNT", "AMOUNT", nullptr, 0, 0},
                                 {nullptr, nullptr, nullptr, 0, 0}};
        i4create(d, nullptr, tags);
        d4lockAll(d);
        FIELD4* flag = d4field(d, "FLAG");
        double p = plainRead(b.path);
        state.ResumeTiming();
        auto t0 = Clock::now();
        code4tranStart(&b.cb);
        for (long r = 1; r <= n; ++r) {
            d4go(d, r);
            f4assign(flag, "T");
        }
        d4flush(d);
        code4tranCommit(&b.cb);
        engine += seconds(t0, Clock::now());
        plain += p;
        ++runs;
        state.PauseTiming();
        d4close(d);
        state.ResumeTiming();
    }
    report(state, engine, plain, runs);
    state.SetItemsProcessed(int64_t(n) * runs);
}

void sizes(benchmark::internal::Benchmark* b) {
    b->Unit(benchmark::kMillisecond);
    b->Arg(10'000)->Arg(100'000)->Arg(1'000'000)->Iterations(1);
}

}  // namespace

BENCHMARK(BM_Append)->Apply(sizes);
BENCHMARK(BM_SequentialRead)->Apply(sizes);
BENCHMARK(BM_RandomReadUnlocked)->Apply(sizes);
BENCHMARK(BM_UpdateByRecNo)->Apply(sizes);
BENCHMARK(BM_Pack)->Apply([](benchmark::internal::Benchmark* b) {
    b->Unit(benchmark::kMillisecond)->Iterations(1)->ArgNames({"records", "deleted"});
    for (long n : {10'000L, 100'000L, 1'000'000L})
        for (long deleted : {0L, 1L, 2L}) b->Args({n, deleted});
});
BENCHMARK(BM_ChangesInATransaction)->Unit(benchmark::kMillisecond)->Arg(10'000)->Arg(100'000)->Iterations(1);
BENCHMARK_MAIN();
