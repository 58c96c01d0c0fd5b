// Benchmarks of the session's scale computation: 10^4 calls on one scale (answered from the
// scale held in memory) and 10^4 calls alternating between two scales (each call reads its
// table again), on a temporary office.
#include "core/settlement_doc.h"
#include "core/tests/support/office_fixture.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

namespace {

// Times CalculateScaleAmount in batches of kCalls against one session on a temporary office. Both
// benchmarks share that office and run the same loop in CallScales; they differ only in whether
// the two scale names passed are equal.
constexpr int kCalls = 10000;

struct Office {
    coretest::OfficeFixture office;
    // Declared after office, so the session is destroyed before the office it was opened on.
    std::unique_ptr<CSettlementDoc> doc;
    Office() {
        coretest::ScaleSpec duty;
        duty.mode = '%';
        duty.round = 100;
        duty.rate = 5.15;
        duty.bands = {{120000, 1.9}, {150000, 2.85}, {360000, 3.8}, {725000, 4.75}};
        coretest::ScaleSpec fee;
        fee.mode = '@';
        fee.taxCode = 'I';
        fee.round = 0.01;
        fee.rate = 0.11;
        fee.bands = {{150000, 963},    {25001, 963},    {500000, 0.22},  {150001, 1733},
                     {1000000, 0.165}, {500001, 2558}, {1000001, 0.11}, {1000001, 2558}};
        // Without both tables the timings would mean nothing, so the run ends here.
        if (!office.MakeScaleTable("settsta5", duty) || !office.MakeScaleTable("SettPse5", fee)) std::abort();
        doc = office.NewSession();
    }
};

Office& TheOffice() {
    // Built on the first call and then shared, so the tables are written once.
    static Office office;
    return office;
}

void CallScales(benchmark::State& state, const char* first, const char* second) {
    // Fetched before the timed loop, which keeps building the office out of the measurement.
    CSettlementDoc& doc = *TheOffice().doc;
    double gst = 0, rounded = 0;
    char code = 0;
    for (auto _ : state) {
        double total = 0;
        // Even calls use first and odd calls second. The amounts run from 100000 to 599950 in
        // steps of 50, so they pass several band limits.
        for (int i = 0; i < kCalls; ++i)
            total += doc.CalculateScaleAmount(i % 2 ? second : first, &gst, &code, &rounded, 100000.0 + i * 50);
        benchmark::DoNotOptimize(total);
    }
    state.SetItemsProcessed(state.iterations() * kCalls);
}

void BM_OneScale(benchmark::State& state) { CallScales(state, "settsta5", "settsta5"); }
void BM_TwoAlternatingScales(benchmark::State& state) { CallScales(state, "settsta5", "SettPse5"); }

BENCHMARK(BM_OneScale)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TwoAlternatingScales)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
