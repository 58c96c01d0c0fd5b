// One opening unpresented cheque on a ledger with 100 rows among 10^5 transact rows: the
// balance shift reaches the ledger's own rows through the REFNUM index.
#include "core/table_catalog.h"
#include "platform/xbase/xbase.h"
#include "trust/presentation.h"
#include "trust/tests/support/trust_office.h"
#include "trust/trust_tables.h"

#include <benchmark/benchmark.h>

namespace {

using namespace trust;

void BM_OneOpeningItem(benchmark::State& state) {
    trusttest::TrustOffice trust;
    trust.AddRow(kLedgersTable, {{"REFNUM", "2023/0007"}, {"PURCHASER", "Bob Buyer"}, {"OPENINGBAL", "1000"},
                                 {"CLOSINGBAL", "1000"}, {"TRANSTOT", "100"}});
    trusttest::FillTransact(trust, state.range(0));
    std::unique_ptr<CSettlementDoc> doc = trust.NewSession();
    coretest::MessageBoxRecorder boxes;
    OpeningItem item;
    item.reference = "2023/0007";
    item.purchaser = "Bob Buyer";
    item.date = "01/06/2024";
    item.drawer = "TESTER";
    item.payee = "Old Payee";
    item.amount = 1.25;
    long number = 1;
    for (auto _ : state) {
        item.numberText.Format("%ld", number++);
        if (EnterOpeningItem(*doc, item).outcome != OpeningOutcome::Entered) state.SkipWithError("not entered");
    }
}
BENCHMARK(BM_OneOpeningItem)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

BENCHMARK_MAIN();
