// Benchmarks of the balance sheet on the balance-sheet tests' office whose file has every
// rates field set: one load that builds a fresh sheet (seven tables opened, the journal fill,
// the eight builders) and one Finalise (the record sought, locked and its 300 or so fields
// written).
#include "calc/balance_sheet.h"
#include "calc/balance_sheet_io.h"
#include "calc/tests/balance_sheet_office.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

balancetest::BalanceOffice& TheOffice() {
    static balancetest::BalanceOffice office;
    return office;
}

void Prepare() {
    static const bool ready = [] {
        balancetest::BalanceOffice& office = TheOffice();
        return office.Ready() &&
               office.AddFile("N1", {{"MODE", "S"}}, {{"DATEASET", "20240615"}}, calctest::FullRatesRecord()) &&
               office.AddRecord(calctest::kBalance, {{"REFNUM", "N1"}});
    }();
    if (!ready) std::abort();
}

void BM_BuildFreshSheet(benchmark::State& state) {
    Prepare();
    for (auto _ : state) {
        BalanceSheetModel sheet;
        LoadBalanceSheet(*TheOffice().doc, sheet);
        benchmark::DoNotOptimize(sheet.chequeCount);
    }
}

void BM_Finalise(benchmark::State& state) {
    Prepare();
    BalanceSheetModel sheet;
    LoadBalanceSheet(*TheOffice().doc, sheet);
    // Totals that stay zero keep the record unused, so every run saves the same sheet.
    for (auto _ : state) benchmark::DoNotOptimize(SaveBalanceSheet(*TheOffice().doc, sheet));
}

BENCHMARK(BM_BuildFreshSheet)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Finalise)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
