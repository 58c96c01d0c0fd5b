// The daily roll-over on a temporary office of AGENDA_BENCH_FILES files (a comma-separated
// list, 10^4 by default), each with five open tasks and AGENDA_BENCH_COMPLETED completed ones
// (5 by default, dated before the open ones): a pass that finds every open row in order and
// writes none, through the open rows' tag ("tag") and on an office without it ("scan", the
// former read of every row); a pass that writes every row (each tagged beforehand, outside
// the timing); and the daily agenda's load of one day for "All".
#include "agenda/ui/daily_agenda.h"
#include "agenda/daily_rollover.h"
#include "agenda/tests/agenda_office.h"
#include "core/maintenance.h"
#include "core/table_catalog.h"
#include "platform/xbase/xbase.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int kTasksPerFile = 5;
long g_completedPerFile = 5;

// Appends rows to a table with every index of it kept, on the builder's connection.
class Appender {
public:
    Appender(agendatest::AgendaOffice& o, int table) : m_t(d4open(o.Builder(), o.TablePath(table))) {
        if (!m_t) std::abort();
        for (const IndexCatalogEntry& row : IndexCatalog)
            if (CString(row.tableFile).Mid(1).CompareNoCase(TableCatalog[table]) == 0)
                i4open(m_t, o.office.dataDir + row.indexFile);
        if (d4lockAll(m_t) != 0) std::abort();
    }
    ~Appender() {
        if (d4unlock(m_t) != 0) std::abort();
        d4close(m_t);
    }
    void Add(std::initializer_list<std::pair<const char*, CString>> values) {
        if (d4appendStart(m_t, 0) != 0) std::abort();
        d4blank(m_t);
        for (const auto& [name, text] : values) f4assign(d4field(m_t, name), text);
        if (d4append(m_t) != 0) std::abort();
    }
    DATA4* get() { return m_t; }

private:
    DATA4* m_t;
};

// The office of `files` files, built once; one office at a time (the offices of a process
// share their drive). `tagged` gives it the open rows' tag, or takes it away.
std::unique_ptr<agendatest::AgendaOffice> office;

agendatest::AgendaOffice& TheOffice(long files, bool tagged = true) {
    static long built = -1;
    if (built != files) {
        office.reset();
        office = std::make_unique<agendatest::AgendaOffice>();
        built = files;
        agendatest::AgendaOffice& o = *office;
        if (!o.ready || !o.Setting("RateVFDy", "10") || !o.Setting("RateTCDy", "7")) std::abort();
        Appender props(o, kPropsTable), conds(o, kCondsTable), rates(o, kRatesTable), agenda(o, kAgendaTable);
        const char* modes[kTasksPerFile] = {"2", "5", "6", "9", "A"};
        for (long i = 0; i < files; ++i) {
            CString ref;
            ref.Format("B%05ld", i);
            props.Add({{"REFNUM", ref}, {"P_SETTCOMP", "TEST"}, {"V_SETTCOMP", "TEST"}});
            conds.Add({{"REFNUM", ref}, {"SUBFINANCE", "T"}, {"WHITEANT", "V"}});
            rates.Add({{"REFNUM", ref}});
            for (const char* mode : modes)
                agenda.Add({{"REFNUM", ref}, {"MODE", mode}, {"DATE", "20250521"}, {"MODENOTE", "note"}});
            for (long c = 0; c < g_completedPerFile; ++c)
                agenda.Add({{"REFNUM", ref}, {"MODE", "9"}, {"DATE", "20250301"}, {"MODENOTE", "note"}, {"STATUS", "C"}});
        }
    }
    agendatest::AgendaOffice& o = *office;
    if (tagged ? EnsureProductionTags(*o.doc) != 0 : !o.office.DropProductionIndex(o.TablePath(kAgendaTable)))
        std::abort();
    return o;
}

void TagEveryRow(agendatest::AgendaOffice& o) {
    DATA4* t = d4open(o.Builder(), o.TablePath(kAgendaTable));
    d4lockAll(t);
    FIELD4* tag = d4field(t, "TAGNAME");
    for (int rc = d4top(t); rc == r4success && !d4eof(t); rc = d4skip(t, 1)) f4assign(tag, "JOHN");
    d4close(t);
}

void RollOverUnchanged(benchmark::State& state, bool tagged) {
    agendatest::AgendaOffice& o = TheOffice(state.range(0), tagged);
    agenda::RollOverCounts counts;
    // The first pass apart: a log-on's roll-over is the first of its process.
    double first = -1;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        if (agenda::ProcessDailyAgenda(*o.doc, &counts) != 1 || counts.written != 0) std::abort();
        if (first < 0) first = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    }
    state.counters["rows"] = double(counts.visited);
    state.counters["first_ms"] = first;
}
void BM_RollOverUnchangedTag(benchmark::State& state) { RollOverUnchanged(state, true); }
void BM_RollOverUnchangedScan(benchmark::State& state) { RollOverUnchanged(state, false); }

void BM_RollOverWritingEveryRow(benchmark::State& state) {
    agendatest::AgendaOffice& o = TheOffice(state.range(0));
    agenda::RollOverCounts counts;
    for (auto _ : state) {
        state.PauseTiming();
        TagEveryRow(o);
        state.ResumeTiming();
        if (agenda::ProcessDailyAgenda(*o.doc, &counts) != 1) std::abort();
    }
    state.counters["written"] = double(counts.written);
}

// The daily agenda's load of one day for "All": every row shares the first row's day.
void BM_DailyAgendaDayForAll(benchmark::State& state) {
    agendatest::AgendaOffice& o = TheOffice(state.range(0));
    DATA4* t = d4open(o.Builder(), o.TablePath(kAgendaTable));
    if (!t || d4go(t, 1) != 0) std::abort();
    const CString day = CString(f4str(d4field(t, "DATE"))).Trim();
    d4close(t);
    std::vector<agenda::AgendaTaskRow> rows;
    for (auto _ : state)
        if (!agenda::LoadDailyAgendaRows(*o.doc, day, true, "All", {}, rows)) std::abort();
    state.counters["rows"] = double(rows.size());
}

std::vector<long> Sizes(const char* name, std::vector<long> fallback) {
    const char* text = std::getenv(name);
    if (!text || !*text) return fallback;
    std::vector<long> sizes;
    std::stringstream list(text);
    for (std::string item; std::getline(list, item, ',');)
        if (const long n = std::atol(item.c_str()); n >= 0) sizes.push_back(n);
    return sizes.empty() ? fallback : sizes;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<long> files = Sizes("AGENDA_BENCH_FILES", {10000});
    g_completedPerFile = Sizes("AGENDA_BENCH_COMPLETED", {5}).front();
    for (long n : files) {
        benchmark::RegisterBenchmark("BM_RollOverUnchanged/scan", BM_RollOverUnchangedScan)
            ->Arg(n)->Unit(benchmark::kMillisecond)->Iterations(3);
        benchmark::RegisterBenchmark("BM_RollOverUnchanged/tag", BM_RollOverUnchangedTag)
            ->Arg(n)->Unit(benchmark::kMillisecond)->Iterations(3);
    }
    benchmark::RegisterBenchmark("BM_RollOverWritingEveryRow", BM_RollOverWritingEveryRow)
        ->Arg(files.back())->Unit(benchmark::kMillisecond)->Iterations(3);
    benchmark::RegisterBenchmark("BM_DailyAgendaDayForAll", BM_DailyAgendaDayForAll)
        ->Arg(files.back())->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    office.reset();
    return 0;
}
