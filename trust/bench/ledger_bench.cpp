// One page of the ledger view of a system ledger (sizes from TRUST_LEDGER_BENCH_ROWS, a
// comma-separated list, 10^5 by default): "tag" through the production tag on reference and
// number, "scan" on an office without it (the former read of every transaction through the
// NUMBER tag's order); and the converted transactions search over 10^5 rows.
#include "core/table_catalog.h"
#include "platform/xbase/xbase.h"
#include "trust/clearance.h"
#include "trust/ledger_view.h"
#include "trust/quillon_list.h"
#include "trust/tests/support/trust_office.h"
#include "trust/trust_tables.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <strings.h>
#include <vector>

namespace {

using namespace trust;

void SystemLedgerPage(benchmark::State& state, bool tagged) {
    const long rows = state.range(0);
    trusttest::TrustOffice trust;
    CString count;
    count.Format("%ld", rows);
    trust.AddRow(kLedgersTable, {{"REFNUM", "2024/0001"}, {"SYSTEMFLAG", "T"}, {"TRANSTOT", count},
                                 {"OPENDATE", "20200101"}, {"LASTDATE", "20240614"}});
    const CString path = trust.office.dataDir + "\\" + TableCatalog[kTransactTable];
    if (!tagged && !trust.office.DropProductionIndex(path)) state.SkipWithError("no office without the tag");
    DATA4* t = d4open(trust.office.Builder(), path);
    for (const IndexCatalogEntry& row : IndexCatalog)
        if (strcasecmp(row.tableFile + 1, TableCatalog[kTransactTable]) == 0)
            i4open(t, trust.office.dataDir + row.indexFile);
    if (d4lockAll(t) != 0) std::abort();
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
    if (d4unlock(t) != 0) std::abort();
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
    state.SetComplexityN(rows);
}

void BM_SystemLedgerPageTag(benchmark::State& state) { SystemLedgerPage(state, true); }
void BM_SystemLedgerPageScan(benchmark::State& state) { SystemLedgerPage(state, false); }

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

std::vector<long> Sizes(const char* name, std::vector<long> fallback) {
    const char* text = std::getenv(name);
    if (!text || !*text) return fallback;
    std::vector<long> sizes;
    std::stringstream list(text);
    for (std::string item; std::getline(list, item, ',');)
        if (const long n = std::atol(item.c_str()); n > 0) sizes.push_back(n);
    return sizes.empty() ? fallback : sizes;
}

}  // namespace

int main(int argc, char** argv) {
    for (long n : Sizes("TRUST_LEDGER_BENCH_ROWS", {100000})) {
        benchmark::RegisterBenchmark("BM_SystemLedgerPage/scan", BM_SystemLedgerPageScan)
            ->Arg(n)->Unit(benchmark::kMillisecond)->Iterations(5);
        benchmark::RegisterBenchmark("BM_SystemLedgerPage/tag", BM_SystemLedgerPageTag)
            ->Arg(n)->Unit(benchmark::kMillisecond)->Iterations(5);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
