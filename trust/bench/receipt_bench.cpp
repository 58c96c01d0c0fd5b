// One receipt into a ledger among 10^4 and 10^5 transact rows (the indexes keep it near
// flat), and one ledger's uncleared funds among 10^5 ureceipt rows (answered through the
// reference tag).
#include "core/date_text.h"
#include "core/table_catalog.h"
#include "platform/xbase/xbase.h"
#include "trust/clearance.h"
#include "trust/receipt_posting.h"
#include "trust/tests/support/trust_office.h"
#include "trust/trust_tables.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <strings.h>

namespace {

using namespace trust;

// `rows` rows spread over 1,000 ledgers' references, appended through the indexes.
void Fill(trusttest::TrustOffice& trust, int table, long rows, bool receipts) {
    DATA4* t = d4open(trust.office.Builder(), trust.office.dataDir + "\\" + TableCatalog[table]);
    for (const IndexCatalogEntry& row : IndexCatalog)
        if (strcasecmp(row.tableFile + 1, TableCatalog[table]) == 0) i4open(t, trust.office.dataDir + row.indexFile);
    if (d4lockAll(t) != 0) std::abort();
    for (long i = 0; i < rows; ++i) {
        d4appendStart(t, 0);
        d4blank(t);
        CString reference;
        reference.Format("2023/%04ld", i % 1000);
        f4assign(d4field(t, "REFNUM"), ReferenceKey(reference));
        f4assignDouble(d4field(t, "AMOUNT"), 10);
        if (receipts) {
            f4assignDouble(d4field(t, "NUMBER"), double(i + 1));
            f4assign(d4field(t, "TYPE"), i % 2 ? "1" : "0");
            f4assign(d4field(t, "TRANSDATE"), i % 7 ? "20240301" : "20240613");
        } else {
            f4assignDouble(d4field(t, "TRANSNUM"), double(i / 1000 + 1));
            f4assign(d4field(t, "NUMBER"), TransactionName("RE", i + 1));
        }
        d4append(t);
    }
    if (d4unlock(t) != 0) std::abort();
    d4close(t);
}

void BM_OneReceipt(benchmark::State& state) {
    trusttest::TrustOffice trust;
    trust.AddLedger("2024/0001");
    Fill(trust, kTransactTable, state.range(0), false);
    std::unique_ptr<CSettlementDoc> doc = trust.NewSession();
    coretest::MessageBoxRecorder boxes;
    ReceiptEntry e;
    e.reference = "2024/0001";
    e.date = "14/06/2024";
    e.receiver = "TESTER";
    e.receivedFrom = "Bob Buyer";
    e.details = "Deposit";
    e.amount = 1.25;
    long next = 1;
    for (auto _ : state) {
        e.receiptNumber = ReceiptNumberText(next++);
        const ReceiptPosted posted = PostReceipt(*doc, e);
        if (posted.outcome != ReceiptOutcome::Posted) state.SkipWithError("not posted");
    }
}
BENCHMARK(BM_OneReceipt)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_UnclearedFunds(benchmark::State& state) {
    trusttest::TrustOffice trust;
    Fill(trust, kUreceiptTable, state.range(0), true);
    std::unique_ptr<CSettlementDoc> doc = trust.NewSession();
    ClearanceList types;
    ReadClearanceList(*doc, types);
    ComputeCutOffs(types);
    for (auto _ : state) {
        const UnclearedReceipts uncleared = ReadUnclearedReceipts(*doc, "2023/0007", types);
        benchmark::DoNotOptimize(uncleared.amount);
        if (!uncleared.queried) state.SkipWithError("no query");
    }
}
BENCHMARK(BM_UnclearedFunds)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

BENCHMARK_MAIN();
