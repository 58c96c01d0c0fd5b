// One opening unpresented cheque on a ledger with 100 rows among 10^5 transact rows: the
// balance shift reaches the ledger's own rows through the REFNUM index.
#include "core/table_catalog.h"
#include "platform/xbase/xbase.h"
#include "trust/presentation.h"
#include "trust/tests/support/trust_office.h"
#include "trust/trust_tables.h"

#include <benchmark/benchmark.h>

#include <strings.h>

namespace {

using namespace trust;

// `rows` transact rows spread over 1,000 ledgers' references, appended through the indexes.
void FillTransact(trusttest::TrustOffice& trust, long rows) {
    DATA4* t = d4open(trust.office.Builder(), trust.office.dataDir + "\\" + TableCatalog[kTransactTable]);
    for (const IndexCatalogEntry& row : IndexCatalog)
        if (strcasecmp(row.tableFile + 1, TableCatalog[kTransactTable]) == 0)
            i4open(t, trust.office.dataDir + row.indexFile);
    for (long i = 0; i < rows; ++i) {
        d4appendStart(t, 0);
        d4blank(t);
        CString reference;
        reference.Format("2023/%04ld", i % 1000);
        f4assign(d4field(t, "REFNUM"), ReferenceKey(reference));
        f4assignDouble(d4field(t, "AMOUNT"), 10);
        f4assignDouble(d4field(t, "BALANCE"), 10);
        f4assignDouble(d4field(t, "TRANSNUM"), double(i / 1000 + 1));
        d4append(t);
    }
    d4close(t);
}

void BM_OneOpeningItem(benchmark::State& state) {
    trusttest::TrustOffice trust;
    trust.AddRow(kLedgersTable, {{"REFNUM", "2023/0007"}, {"PURCHASER", "Bob Buyer"}, {"OPENINGBAL", "1000"},
                                 {"CLOSINGBAL", "1000"}, {"TRANSTOT", "100"}});
    FillTransact(trust, state.range(0));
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
