// Benchmarks of the calculation state's table work on a temporary office whose file has every
// rates field set: one full load for the current file (three tables opened and sought, about
// a thousand fields read by name, the settings record) and one three-part save into the
// positioned rates record.
#include "calc/calc_state.h"
#include "calc/calc_state_io.h"
#include "calc/tests/support/calc_office.h"
#include "core/record_fields.h"
#include "core/table_access.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

calctest::CalcOffice& TheOffice() {
    static calctest::CalcOffice office;
    return office;
}

bool Prepare() {
    static const bool ready = [] {
        calctest::CalcOffice& office = TheOffice();
        return office.Ready() &&
               office.AddFile("N1", {{"V_SETTCOMP", "ABC"}}, {{"MORT1", "1000"}}, calctest::FullRatesRecord()) &&
               office.AddRecord(calctest::kSettmisc, {{"RateGSTC", "G"}}) && LoadCalcStateForCurrentFile(*office.doc);
    }();
    if (!ready) std::abort();
    return ready;
}

void BM_FullLoad(benchmark::State& state) {
    Prepare();
    for (auto _ : state) benchmark::DoNotOptimize(LoadCalcStateForCurrentFile(*TheOffice().doc));
}

void BM_ThreePartSave(benchmark::State& state) {
    Prepare();
    CSettlementDoc& doc = *TheOffice().doc;
    TableHandle rates;
    INDEX4* index = nullptr;
    if (OpenTable(doc, rates.Slot(), calctest::kRates, 0) != 1 || OpenIndex(doc, rates.get(), &index, 15) != 1 ||
        d4seek(rates.get(), doc.GetCurrentRefNumKey()) != r4success)
        std::abort();
    for (auto _ : state) benchmark::DoNotOptimize(SaveCalcState(rates.get(), 1, 1, 1));
}

BENCHMARK(BM_FullLoad)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ThreePartSave)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
