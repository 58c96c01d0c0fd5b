// The Search List over an office of 10^5 search requests (a fifth ordered, a fifth received, a
// twentieth cancelled): the filter of "All Searches" and of an owner's text; and the unordered
// print with marking over an office of 10^4 requested searches, unmarked again between runs.
#include "core/table_catalog.h"
#include "platform/xbase/xbase.h"
#include "services/bill_searches.h"
#include "services/search_list.h"
#include "services/search_print.h"
#include "services/tests/services_office.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

namespace {

using namespace services;

// An office with `count` searches appended on the builder's connection, both index files kept.
std::unique_ptr<servicestest::ServicesOffice> SearchOffice(int count, bool allRequested) {
    auto o = std::make_unique<servicestest::ServicesOffice>();
    DATA4* t = d4open(o->Builder(), o->TablePath(kSearchTable));
    if (!t) std::abort();
    i4open(t, o->office.dataDir + "\\searchcomp.mdx");
    i4open(t, o->office.dataDir + "\\searchnum.mdx");
    d4lockAll(t);
    const char modes[] = "LSTPDCAMOWEH";
    for (int i = 0; i < count; ++i) {
        if (d4appendStart(t, 0) != 0) std::abort();
        d4blank(t);
        CString code, owner, number;
        code.Format("C%04d", i % 100);
        owner.Format("OWNER %05d%s", i, i % 50 == 0 ? " MILL" : "");
        number.Format("%d/%d", 1000 + i % 9000, i % 999);
        f4assign(d4field(t, "CODE"), code);
        f4assign(d4field(t, "MODE"), CString(modes[i % 12]));
        f4assign(d4field(t, "OWNER"), owner);
        f4assign(d4field(t, "ADDRESS"), "1 Hay Street, PERTH");
        f4assign(d4field(t, "NUMBER"), number);
        f4assign(d4field(t, "ORDERED_BY"), "CLERK      2025/01  ");
        f4assign(d4field(t, "DATE_REQ"), "20250401");
        if (!allRequested && i % 5 >= 3) f4assign(d4field(t, "DATE_ORD"), "20250402");
        if (!allRequested && i % 5 == 4) f4assign(d4field(t, "DATE_REC"), "20250403");
        if (d4append(t) != 0) std::abort();
        if (!allRequested && i % 20 == 7) d4delete(t);
    }
    d4close(t);
    return o;
}

servicestest::ServicesOffice& ListOffice() {
    static auto office = SearchOffice(100000, false);
    return *office;
}

servicestest::ServicesOffice& PrintOffice() {
    static auto office = SearchOffice(10000, true);
    return *office;
}

void Select(benchmark::State& state, SearchColumn column, const CString& text, SearchStates states) {
    servicestest::ServicesOffice& o = ListOffice();
    const CString filter = SearchListFilter(column, text, states, false);
    std::vector<long> records;
    for (auto _ : state) {
        if (!SelectSearches(*o.doc, filter, records)) state.SkipWithError("not selected");
        benchmark::DoNotOptimize(records.data());
    }
    state.counters["rows"] = double(records.size());
}

void BM_ListAllSearches(benchmark::State& state) { Select(state, SearchColumn::All, "", SearchStates::All); }
void BM_ListOwnerText(benchmark::State& state) { Select(state, SearchColumn::OwnerName, "MILL", SearchStates::All); }

void BM_UnorderedPrintWithMarking(benchmark::State& state) {
    servicestest::ServicesOffice& o = PrintOffice();
    std::vector<SearchPrintRow> rows;
    for (auto _ : state) {
        state.PauseTiming();
        DATA4* t = d4open(o.Builder(), o.TablePath(kSearchTable));
        d4lockAll(t);
        for (int rc = d4top(t); rc == r4success && !d4eof(t); rc = d4skip(t, 1)) f4assign(d4field(t, "DATE_ORD"), "");
        d4close(t);
        state.ResumeTiming();
        if (!BuildSearchPrint(*o.doc, {false, true}, rows)) state.SkipWithError("not printed");
    }
    state.counters["rows"] = double(rows.size());
}

// Bill Searches' Find over an office of 10^4 received, unbilled searches of 100 companies.
servicestest::ServicesOffice& BillOffice() {
    static auto office = [] {
        auto o = SearchOffice(10000, true);
        DATA4* t = d4open(o->Builder(), o->TablePath(kSearchTable));
        if (!t) std::abort();
        d4lockAll(t);
        for (int rc = d4top(t); rc == r4success && !d4eof(t); rc = d4skip(t, 1)) {
            f4assign(d4field(t, "DATE_ORD"), "20250402");
            f4assign(d4field(t, "DATE_REC"), "20250403");
            f4assign(d4field(t, "WANT_FAX"), d4recNo(t) % 3 == 0 ? "T" : "F");
        }
        d4close(t);
        return o;
    }();
    return *office;
}

void BM_BillSearchesFind(benchmark::State& state) {
    servicestest::ServicesOffice& o = BillOffice();
    std::vector<CSearchData> searches;
    size_t groups = 0;
    for (auto _ : state) {
        if (!LoadBillSearches(*o.doc, "", searches)) state.SkipWithError("not found");
        groups = GroupByCompany(searches).size();
    }
    state.counters["searches"] = double(searches.size());
    state.counters["companies"] = double(groups);
}

BENCHMARK(BM_ListAllSearches)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListOwnerText)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UnorderedPrintWithMarking)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_BillSearchesFind)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
