// The end-of-day reset over 10^4 log rows and 10^4 presented items, and the end-of-month
// reset with its packs over 10^5 transactions (a tenth of them deleted). Each iteration
// starts from the same files.
#include "core/table_access.h"
#include "core/table_catalog.h"
#include "platform/win/message_box.h"
#include "platform/xbase/xbase.h"
#include "trust/period_end.h"
#include "trust/tests/support/trust_office.h"
#include "trust/trust_tables.h"

#include <benchmark/benchmark.h>

#include <strings.h>

namespace {

using namespace trust;

void Rows(trusttest::TrustOffice& trust, int table, long count, bool receipts, bool presented) {
    DATA4* t = trusttest::OpenIndexedForFill(trust, table);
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
BENCHMARK(BM_EndOfDayReset)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_EndOfMonthReset(benchmark::State& state) {
    trusttest::TrustOffice trust;
    DATA4* t = trusttest::OpenIndexedForFill(trust, kTransactTable);
    for (long i = 0; i < state.range(0); ++i) {
        d4appendStart(t, 0);
        d4blank(t);
        CString reference;
        reference.Format("2023/%04ld", i % 1000);
        f4assign(d4field(t, "REFNUM"), ReferenceKey(reference));
        f4assignDouble(d4field(t, "TRANSNUM"), double(i / 1000 + 1));
        f4assign(d4field(t, "NUMBER"), TransactionName("JO", i + 1));
        d4append(t);
        if (i % 10 == 0) d4delete(t);
    }
    d4close(t);
    Run(state, trust, [](CSettlementDoc& doc, DATA4* totals) { return ResetEndOfMonth(doc, totals, EndOfMonthOutcomes{}); });
}
BENCHMARK(BM_EndOfMonthReset)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
