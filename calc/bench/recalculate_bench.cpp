// Benchmark of one level-2 recalculation of a residential file on a temporary office: the
// three tables opened and sought, the state loaded, the fees, duty and disbursements from their
// scale tables and the local authority, the statement balances, the rates record saved with
// all three parts and the contract's funds.
#include "calc/calc_state.h"
#include "calc/recalculate.h"
#include "calc/tests/support/recalc_office.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

calctest::RecalcOffice& TheOffice() {
    static calctest::RecalcOffice office;
    return office;
}

void Prepare() {
    static const bool ready = [] {
        calctest::RecalcOffice& office = TheOffice();
        return office.Ready() && office.AddRecalcFile("N1", false) &&
               calc::RecalculateSettlement(*office.doc, 2, nullptr, nullptr, nullptr, 0).opened;
    }();
    if (!ready) std::abort();
}

void BM_LevelTwoRecalculation(benchmark::State& state) {
    Prepare();
    CSettlementDoc& doc = *TheOffice().doc;
    for (auto _ : state) benchmark::DoNotOptimize(calc::RecalculateSettlement(doc, 2, nullptr, nullptr, nullptr, 0));
    if (CalcState().RATEVBAL != calctest::kRecalcSellerBalance) state.SkipWithError("wrong seller's balance");
}

BENCHMARK(BM_LevelTwoRecalculation)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
