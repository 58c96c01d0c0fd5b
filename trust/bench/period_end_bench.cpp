// The end-of-day reset over n log rows and n presented items, and the end-of-month reset
// with its packs over n transactions: none deleted, every tenth deleted from the first, or
// every tenth of the last 1 % deleted. Each iteration starts from the same files. Sizes
// from the environment, a comma-separated list each: PERIOD_END_BENCH_ROWS (10^4 by
// default) and PERIOD_END_BENCH_TRANSACTIONS (10^5), e.g. "30000,100000" and "1000000".
#include "core/table_access.h"
#include "core/table_catalog.h"
#include "platform/win/message_box.h"
#include "platform/xbase/xbase.h"
#include "trust/period_end.h"
#include "trust/tests/support/trust_office.h"
#include "trust/trust_tables.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <strings.h>
#include <vector>

namespace {

using namespace trust;

std::vector<long> Sizes(const char* variable, long fallback) {
    std::vector<long> sizes;
    if (const char* text = std::getenv(variable)) {
        std::string list = text;
        for (size_t at = 0; at < list.size();) {
            size_t comma = list.find(',', at);
            if (comma == std::string::npos) comma = list.size();
            const long n = std::atol(list.substr(at, comma - at).c_str());
            if (n > 0) sizes.push_back(n);
            at = comma + 1;
        }
    }
    if (sizes.empty()) sizes.push_back(fallback);
    return sizes;
}

void Rows(trusttest::TrustOffice& trust, int table, long count, bool receipts, bool presented) {
    DATA4* t = trusttest::OpenIndexedForFill(trust, table);
    // Under the table lock the appends go down together at the unlock: one by one, each
    // synced its record before its count, and 10^5 rows took minutes to make.
    if (d4lockAll(t) != 0) std::abort();
    for (long i = 0; i < count; ++i) {
        d4appendStart(t, 0);
        d4blank(t);
        f4assignDouble(d4field(t, "NUMBER"), double(i + 1));
        f4assignDouble(d4field(t, "AMOUNT"), 10);
        if (receipts && table == kLreceiptTable) f4assign(d4field(t, "MODEFLAG"), i % 3 ? "Y" : "N");
        if (table == kUreceiptTable || table == kUchequeTable) {
            f4assign(d4field(t, "REFNUM"), ReferenceKey("2023/0001"));
            f4assign(d4field(t, "PRESENTED"), presented ? "T" : "F");
        }
        d4append(t);
    }
    if (d4unlock(t) != 0) std::abort();
    d4close(t);
}

template <class Reset>
void Run(benchmark::State& state, trusttest::TrustOffice& trust, Reset reset) {
    const auto files = trust.TrustFiles();
    coretest::MessageBoxRecorder boxes;
    for (auto _ : state) {
        state.PauseTiming();
        trust.RestoreTrustFiles(files);
        std::unique_ptr<CSettlementDoc> doc = trust.NewSession();
        DATA4* totals = nullptr;
        OpenTable(*doc, &totals, kTotalsTable, 0);
        d4lockAll(totals);
        state.ResumeTiming();
        if (reset(*doc, totals) != EndOfDayReset::Done) state.SkipWithError("not reset");
        state.PauseTiming();
        d4close(totals);
        doc.reset();
        state.ResumeTiming();
    }
}

void BM_EndOfDayReset(benchmark::State& state) {
    trusttest::TrustOffice trust;
    const long n = state.range(0);
    Rows(trust, kLchequeTable, n, false, false);
    Rows(trust, kLreceiptTable, n, true, false);
    Rows(trust, kUreceiptTable, n, true, true);
    Rows(trust, kUchequeTable, n, false, true);
    Run(state, trust, [](CSettlementDoc& doc, DATA4* totals) {
        EndOfDayOutcomes all;
        all.chequeLog = all.receiptLog = all.journalLog = all.depositSlip = all.bankStatement = 0;
        return ResetEndOfDay(doc, totals, all, false);
    });
}
BENCHMARK(BM_EndOfDayReset)
    ->Apply([](benchmark::internal::Benchmark* b) {
        for (long n : Sizes("PERIOD_END_BENCH_ROWS", 10000)) b->Arg(n);
    })
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

enum Deleted { kNoneDeleted, kEarlyDeleted, kLateDeleted };

// Arguments: transactions, and which are deleted (every tenth from the first, or every
// tenth of the last 1 %).
void BM_EndOfMonthReset(benchmark::State& state) {
    trusttest::TrustOffice trust;
    DATA4* t = trusttest::OpenIndexedForFill(trust, kTransactTable);
    const long n = state.range(0);
    const long firstDeleted = state.range(1) == kEarlyDeleted ? 0 : state.range(1) == kLateDeleted ? n - n / 100 : n;
    if (d4lockAll(t) != 0) std::abort();
    for (long i = 0; i < n; ++i) {
        d4appendStart(t, 0);
        d4blank(t);
        CString reference;
        reference.Format("2023/%04ld", i % 1000);
        f4assign(d4field(t, "REFNUM"), ReferenceKey(reference));
        f4assignDouble(d4field(t, "TRANSNUM"), double(i / 1000 + 1));
        f4assign(d4field(t, "NUMBER"), TransactionName("JO", i + 1));
        d4append(t);
        if (i >= firstDeleted && (i - firstDeleted) % 10 == 0) d4delete(t);
    }
    if (d4unlock(t) != 0) std::abort();
    d4close(t);
    state.counters["deleted from"] = double(firstDeleted < n ? firstDeleted + 1 : 0);
    Run(state, trust, [](CSettlementDoc& doc, DATA4* totals) { return ResetEndOfMonth(doc, totals, EndOfMonthOutcomes{}); });
}
BENCHMARK(BM_EndOfMonthReset)
    ->Apply([](benchmark::internal::Benchmark* b) {
        for (long n : Sizes("PERIOD_END_BENCH_TRANSACTIONS", 100000))
            for (long deleted : {kNoneDeleted, kEarlyDeleted, kLateDeleted}) b->Args({n, deleted});
    })
    ->ArgNames({"transactions", "deleted"})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
