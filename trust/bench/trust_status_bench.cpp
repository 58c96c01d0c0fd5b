// The status check over 100,000 rows in each table it scans.
#include "core/table_catalog.h"
#include "platform/xbase/xbase.h"
#include "trust/tests/support/trust_office.h"
#include "trust/trust_status.h"
#include "trust/trust_tables.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

using namespace trust;

void FillTable(trusttest::TrustOffice& trust, int table, const char* amountField, long rows) {
    DATA4* t = d4open(trust.office.Builder(), trust.office.dataDir + "\\" + TableCatalog[table]);
    FIELD4* amount = d4field(t, amountField);
    if (d4lockAll(t) != 0) std::abort();
    for (long i = 0; i < rows; ++i) {
        d4appendStart(t, 0);
        d4blank(t);
        f4assignDouble(amount, double(i % 1000) / 4);
        if (i % 10 == 0) d4delete(t);
        d4append(t);
    }
    if (d4unlock(t) != 0) std::abort();
    d4close(t);
}

void BM_StatusCheck(benchmark::State& state) {
    trusttest::TrustOffice trust;
    const long rows = state.range(0);
    for (int table : std::initializer_list<int>{kUchequeTable, kUreceiptTable, kLchequeTable, kLreceiptTable, kLjournalTable, kNewIntBearTable})
        FillTable(trust, table, "AMOUNT", rows);
    FillTable(trust, kLedgersTable, "CLOSINGBAL", rows);
    std::unique_ptr<CSettlementDoc> doc = trust.NewSession();
    for (auto _ : state) {
        TrustStatusFigures f = ScanTrustStatus(*doc);
        benchmark::DoNotOptimize(f.ledgers);
    }
    state.SetItemsProcessed(state.iterations() * rows * 7);
}
BENCHMARK(BM_StatusCheck)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
