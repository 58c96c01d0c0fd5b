// One page of the ledger view of a system ledger with 10^5 transactions (the query over the
// reference tag, a hundred rows kept), and the converted transactions search over 10^5 rows.
#include "core/table_catalog.h"
#include "platform/xbase/xbase.h"
#include "trust/clearance.h"
#include "trust/ledger_view.h"
#include "trust/quillon_list.h"
#include "trust/tests/support/trust_office.h"
#include "trust/trust_tables.h"

#include <benchmark/benchmark.h>

#include <strings.h>

namespace {

using namespace trust;

void BM_SystemLedgerPage(benchmark::State& state) {
    const long rows = state.range(0);
    trusttest::TrustOffice trust;
    CString count;
    count.Format("%ld", rows);
    trust.AddRow(kLedgersTable, {{"REFNUM", "2024/0001"}, {"SYSTEMFLAG", "T"}, {"TRANSTOT", count},
                                 {"OPENDATE", "20200101"}, {"LASTDATE", "20240614"}});
    DATA4* t = d4open(trust.office.Builder(), trust.office.dataDir + "\\" + TableCatalog[kTransactTable]);
    for (const IndexCatalogEntry& row : IndexCatalog)
        if (strcasecmp(row.tableFile + 1, TableCatalog[kTransactTable]) == 0)
            i4open(t, trust.office.dataDir + row.indexFile);
    for (long i = 0; i < rows; ++i) {
        d4appendStart(t, 0);
        d4blank(t);
        f4assign(d4field(t, "REFNUM"), ReferenceKey("2024/0001"));
        f4assignDouble(d4field(t, "TRANSNUM"), double(i + 1));
        f4assign(d4field(t, "NUMBER"), TransactionName("JO", i + 1));
        f4assignDouble(d4field(t, "AMOUNT"), 1);
        f4assignDouble(d4field(t, "BALANCE"), double(i + 1));
        f4assign(d4field(t, "TRANSDATE"), "20240301");
        d4append(t);
    }
    d4close(t);
    std::unique_ptr<CSettlementDoc> doc = trust.NewSession();
    ClearanceList types;
    ReadClearanceList(*doc, types);
    ComputeCutOffs(types);
    for (auto _ : state) {
        int pageEnd = -1, pageTotal = -1;
        const LedgerViewFill fill = FillLedgerView(*doc, "2024/0001", "", "", "", pageEnd, pageTotal, types);
        if (fill.rows.size() != 102) state.SkipWithError("not one page");
    }
}
BENCHMARK(BM_SystemLedgerPage)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_QuillonSearch(benchmark::State& state) {
    trusttest::TrustOffice trust;
    std::vector<CString> references, dates;
    std::vector<trusttest::QuillonTestRow> rows;
    references.reserve(size_t(state.range(0)));
    dates.reserve(size_t(state.range(0)));
    for (long i = 0; i < state.range(0); ++i) {
        references.emplace_back().Format("Q/%04ld", i % 1000);
        dates.emplace_back().Format("2019%02ld%02ld", i % 12 + 1, i % 28 + 1);
        rows.push_back({references.back().GetString(), dates.back().GetString(), 1});
    }
    if (!trusttest::MakeQuillonTable(trust, rows)) state.SkipWithError("no table");
    std::unique_ptr<CSettlementDoc> doc = trust.NewSession();
    for (auto _ : state) {
        const std::vector<QuillonRow> rows = SearchQuillon(*doc, "q/0007");
        if (rows.size() != 101) state.SkipWithError("not the reference's rows");
    }
}
BENCHMARK(BM_QuillonSearch)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
