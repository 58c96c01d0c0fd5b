// One cheque, and one journal between two ledgers, among 10^5 transact rows (the indexes
// keep both near flat).
#include "core/table_catalog.h"
#include "platform/xbase/xbase.h"
#include "trust/cheque_posting.h"
#include "trust/journal_posting.h"
#include "trust/tests/support/trust_office.h"
#include "trust/trust_tables.h"
#include "trust/trust_totals.h"

#include <benchmark/benchmark.h>

namespace {

using namespace trust;

// Both benchmarks build a trust office, fill its transact table with the number of rows given by
// Arg, and then time single postings through one session. The table is filled before the loop, so
// its cost stays out of the result. Each posting stays in the data, so the table grows slightly
// during the 20 iterations. An outcome other than Posted ends the benchmark with an error, so a
// refused entry cannot pass as a fast one.
void BM_OneCheque(benchmark::State& state) {
    trusttest::TrustOffice trust;
    trust.AddLedger("2024/0001", 1000000);
    trust.SetTotal(kNextCheque, 1);
    trusttest::FillTransact(trust, state.range(0));
    std::unique_ptr<CSettlementDoc> doc = trust.NewSession();
    coretest::MessageBoxRecorder boxes;
    ChequeEntry e;
    e.reference = "2024/0001";
    e.date = "14/06/2024";
    e.drawer = "TESTER";
    e.payee = "Ann Seller";
    e.details = "Settlement";
    e.amount = 1.25;
    long next = 1;
    for (auto _ : state) {
        // The number moves on with each cheque, starting at 1 like the kNextCheque total set
        // above.
        e.numberText = TransactionName("CH", next++);
        if (PostCheque(*doc, e, {}).outcome != ChequeOutcome::Posted) state.SkipWithError("not posted");
    }
}
BENCHMARK(BM_OneCheque)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_OneJournal(benchmark::State& state) {
    trusttest::TrustOffice trust;
    // Twenty journals of 1.25 take 25.00 in all, far below this opening balance.
    trust.AddLedger("2024/0001", 1000000);
    trust.AddLedger("2024/0002");
    trusttest::FillTransact(trust, state.range(0));
    std::unique_ptr<CSettlementDoc> doc = trust.NewSession();
    coretest::MessageBoxRecorder boxes;
    JournalEntry e;
    e.debitReference = "2024/0001";
    e.creditReference = "2024/0002";
    e.user = "TESTER";
    e.details = "Transfer";
    e.amount = 1.25;
    for (auto _ : state)
        if (PostJournal(*doc, e, {}).outcome != JournalOutcome::Posted) state.SkipWithError("not posted");
}
BENCHMARK(BM_OneJournal)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

BENCHMARK_MAIN();
