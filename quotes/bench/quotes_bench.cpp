// 10^5 quotes on a temporary office: the list's load (every record through the relation), a
// refresh of the loaded list with 0 days and with a search text, and the quote report's rows
// over all of them.
#include "controls/grid_report/grid_report.h"
#include "core/table_catalog.h"
#include "platform/mfc/datetime.h"
#include "platform/xbase/xbase.h"
#include "platform/xtp/report_model.h"
#include "quotes/quote_record.h"
#include "quotes/quote_report.h"
#include "quotes/tests/support/quote_office.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

// Times the loading, filtering and reporting of quotes over one generated table. Each benchmark
// calls Prepare first, which fills the table once for the process, and the two refresh benchmarks
// share a list that is also loaded only once. The load and report benchmarks go back to the office
// on every pass. A failed setup or a wrong count aborts the process, so no timing comes from a
// partly filled table.
constexpr int kQuotes = 100000;

quotestest::QuoteOffice& TheOffice() {
    static quotestest::QuoteOffice office;
    return office;
}

void Prepare() {
    // A static local is initialised once, so a second benchmark does not append the quotes again;
    // the checks against kQuotes rely on that.
    static const bool ready = [] {
        quotestest::QuoteOffice& o = TheOffice();
        if (!o.ready) return false;
        DATA4* t = d4open(o.office.Builder(), o.TablePath(kQuotesTable));
        if (!t) return false;
        i4open(t, o.office.dataDir + "\\vededove\\quotes.mdx");
        if (d4lockAll(t) != 0) std::abort();
        const char* owners[] = {"MARY", "JB", "ADMIN", "SMITH"};
        for (int i = 1; i <= kQuotes; ++i) {
            if (d4appendStart(t, 0) != 0) std::abort();
            // Blanking clears what the previous record left in the buffer before the fields are
            // assigned.
            d4blank(t);
            CString number, name, address, date;
            number.Format("%d", i);
            name.Format("CLIENT%05d, Given", i);
            address.Format("%d Hay St PERTH", i % 500);
            // Years run from 2010 to 2025 and days stop at 28, so every month gets a valid date:
            // quote 1 becomes 20110202.
            date.Format("2%03d%02d%02d", 10 + i % 16, 1 + i % 12, 1 + i % 28);
            f4assign(d4field(t, "QUOTENUM"), number);
            f4assign(d4field(t, "QUOTEDATE"), date);
            f4assign(d4field(t, "NAME"), name);
            f4assign(d4field(t, "CONVEY"), owners[i % 4]);
            f4assign(d4field(t, "QUOTEBY"), owners[(i + 1) % 4]);
            f4assign(d4field(t, "VPROPADD"), address);
            f4assignDouble(d4field(t, "STATUS"), i % 6);
            if (d4append(t) != 0) std::abort();
        }
        if (d4unlock(t) != 0) std::abort();
        d4close(t);
        return true;
    }();
    if (!ready) std::abort();
}

std::vector<quotes::CQuoteData>& Loaded() {
    static std::vector<quotes::CQuoteData> list = [] {
        std::vector<quotes::CQuoteData> l;
        if (!quotes::LoadQuoteList(*TheOffice().doc, l)) std::abort();
        return l;
    }();
    return list;
}

void BM_LoadList(benchmark::State& state) {
    Prepare();
    std::vector<quotes::CQuoteData> list;
    // The same list is passed on every pass, so the size check holds only if a load replaces the
    // old contents.
    for (auto _ : state)
        if (!quotes::LoadQuoteList(*TheOffice().doc, list) || list.size() != size_t(kQuotes)) std::abort();
    state.counters["quotes"] = double(list.size());
}

void BM_RefreshAllDays(benchmark::State& state) {
    Prepare();
    const int64_t now = CTime::GetCurrentTime().GetTime();
    // Loaded is called ahead of the timed loop, so the load itself is not measured.
    const std::vector<quotes::CQuoteData>& list = Loaded();
    size_t shown = 0;
    for (auto _ : state) shown = quotes::FilterQuoteList(list, now, 0, "").size();
    state.counters["shown"] = double(shown);
}

void BM_RefreshWithSearch(benchmark::State& state) {
    Prepare();
    const int64_t now = CTime::GetCurrentTime().GetTime();
    const std::vector<quotes::CQuoteData>& list = Loaded();
    size_t shown = 0;
    for (auto _ : state) shown = quotes::FilterQuoteList(list, now, 0, "HAY ST").size();
    state.counters["shown"] = double(shown);
}

void BM_ReportRows(benchmark::State& state) {
    Prepare();
    // This range covers every date Prepare makes, so each quote must give a row.
    quotes::QuoteReportSelection all;
    all.start = "01/01/2000";
    all.end = "31/12/2030";
    int count = 0;
    for (auto _ : state) {
        // A fresh report on each pass keeps rows from piling up; building and destroying it is
        // part of the measured time.
        quotestest::ReportModel report;
        count = quotes::FillQuoteReport(*TheOffice().doc, report, all);
        if (count != kQuotes) std::abort();
    }
    state.counters["rows"] = double(count);
}

BENCHMARK(BM_LoadList)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RefreshAllDays)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RefreshWithSearch)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReportRows)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
