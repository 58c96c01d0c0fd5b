// One opening unpresented cheque on a ledger with 100 rows among 10^5 transact rows (the
// balance shift reaches the ledger's own rows through the REFNUM index); the list of 10^4
// unpresented items read and presented; a bank file of 10^4 lines read and matched; the
// duplicate marking of a statement, sorted and (the former way) every pair compared.
// NORVA_BENCH_LINES (e.g. "10000,100000") sets the statement sizes; 10^4 by default.
#include "core/table_catalog.h"
#include "platform/xbase/xbase.h"
#include "trust/bank_statement.h"
#include "trust/present_list.h"
#include "trust/presentation.h"
#include "trust/tests/support/former_paths.h"
#include "trust/tests/support/trust_office.h"
#include "core/table_access.h"
#include "trust/trust_tables.h"

#include <strings.h>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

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

// `count` unpresented cheques numbered from 1 and as many receipts, through the builder.
void FillUnpresented(trusttest::TrustOffice& trust, long count) {
    for (int table : {kUchequeTable, kUreceiptTable}) {
        DATA4* t = d4open(trust.office.Builder(), trust.office.dataDir + "\\" + TableCatalog[table]);
        for (const IndexCatalogEntry& row : IndexCatalog)
            if (strcasecmp(row.tableFile + 1, TableCatalog[table]) == 0) i4open(t, trust.office.dataDir + row.indexFile);
        if (d4lockAll(t) != 0) std::abort();
        for (long i = 0; i < count; ++i) {
            d4appendStart(t, 0);
            d4blank(t);
            f4assignDouble(d4field(t, "NUMBER"), double(i + 1));
            f4assign(d4field(t, "REFNUM"), ReferenceKey("2024/0001"));
            f4assign(d4field(t, "TRANSDATE"), "20240610");
            f4assignDouble(d4field(t, "AMOUNT"), 10);
            f4assign(d4field(t, "PRESENTED"), "F");
            d4append(t);
        }
        if (d4unlock(t) != 0) std::abort();
        d4close(t);
    }
}

void BM_PresentTheWholeList(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        trusttest::TrustOffice trust;
        FillUnpresented(trust, state.range(0) / 2);
        std::unique_ptr<CSettlementDoc> doc = trust.NewSession();
        coretest::MessageBoxRecorder boxes;
        state.ResumeTiming();
        std::vector<UnpresentedItem> items = ReadUnpresentedItems(*doc, "20240614");
        for (UnpresentedItem& item : items) item.ticked = true, item.presentedDbf = "20240614";
        PresentationBatch batch;
        if (PresentListItems(*doc, items, batch).marked != int(state.range(0))) state.SkipWithError("not all presented");
    }
}
BENCHMARK(BM_PresentTheWholeList)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ReadAndMatchABankFile(benchmark::State& state) {
    trusttest::TrustOffice trust;
    FillUnpresented(trust, state.range(0));
    std::unique_ptr<CSettlementDoc> doc = trust.NewSession();
    trusttest::SetBankCode(*doc, "WBC");
    const CString path = "T:\\scratch\\statement.csv";
    {
        std::ofstream file(trust.Native(path), std::ios::binary);
        for (long i = 0; i < state.range(0); ++i) file << "14/06/2024,-10.00,CHEQUE " << (i + 1) << "\r\n";
    }
    coretest::MessageBoxRecorder boxes;
    for (auto _ : state) {
        BankStatement statement = ReadBankStatement(*doc, path);
        MatchStatementLines(*doc, statement.lines);
        if (statement.lines.size() != size_t(state.range(0))) state.SkipWithError("lines lost");
    }
}

// The same file read once, then only its lines matched.
void BM_MatchABankStatement(benchmark::State& state) {
    trusttest::TrustOffice trust;
    FillUnpresented(trust, state.range(0));
    std::unique_ptr<CSettlementDoc> doc = trust.NewSession();
    trusttest::SetBankCode(*doc, "WBC");
    const CString path = "T:\\scratch\\statement.csv";
    {
        std::ofstream file(trust.Native(path), std::ios::binary);
        for (long i = 0; i < state.range(0); ++i) file << "14/06/2024,-10.00,CHEQUE " << (i + 1) << "\r\n";
    }
    coretest::MessageBoxRecorder boxes;
    const BankStatement statement = ReadBankStatement(*doc, path);
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<StatementLine> lines = statement.lines;
        state.ResumeTiming();
        MatchStatementLines(*doc, lines);
        if (lines.size() != size_t(state.range(0))) state.SkipWithError("lines lost");
    }
}

// A statement of `count` cheque lines, one in ten repeating an earlier line's number and amount.
std::vector<StatementLine> StatementOf(long count) {
    std::vector<StatementLine> lines(static_cast<size_t>(count));
    for (long i = 0; i < count; ++i) {
        const long number = i % 10 == 9 ? i / 2 + 1 : i + 1;
        lines[size_t(i)].number.Format("%ld", number);
        lines[size_t(i)].amount = -double(number % 500) - 0.25;
        lines[size_t(i)].ticked = true;
    }
    return lines;
}

template <void (*Mark)(std::vector<StatementLine>&)>
void BM_MarkDuplicates(benchmark::State& state) {
    const std::vector<StatementLine> statement = StatementOf(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<StatementLine> lines = statement;
        state.ResumeTiming();
        Mark(lines);
        benchmark::DoNotOptimize(lines.data());
    }
    state.SetComplexityN(state.range(0));
}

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
    for (long n : Sizes("NORVA_BENCH_LINES", {10000})) {
        benchmark::RegisterBenchmark("BM_ReadAndMatchABankFile", BM_ReadAndMatchABankFile)
            ->Arg(n)->Unit(benchmark::kMillisecond)->Iterations(n > 20000 ? 1 : 3);
        benchmark::RegisterBenchmark("BM_MatchABankStatement", BM_MatchABankStatement)
            ->Arg(n)->Unit(benchmark::kMillisecond)->Iterations(n > 20000 ? 1 : 3);
        benchmark::RegisterBenchmark("BM_MarkDuplicates/sorted", BM_MarkDuplicates<MarkDuplicateLines>)
            ->Arg(n)->Unit(benchmark::kMillisecond)->Iterations(n > 20000 ? 1 : 3);
        benchmark::RegisterBenchmark("BM_MarkDuplicates/pairwise", BM_MarkDuplicates<trusttest::MarkDuplicateLinesPairwise>)
            ->Arg(n)->Unit(benchmark::kMillisecond)->Iterations(n > 20000 ? 1 : 3);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
