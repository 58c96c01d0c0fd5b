// The daily roll-over over 10^4 files with five open tasks each (5 * 10^4 rows), on a
// temporary office: a pass that finds every row in order and writes none, and a pass that
// writes every row (each tagged beforehand, outside the timing).
#include "agenda/ui/daily_agenda.h"
#include "agenda/daily_rollover.h"
#include "agenda/tests/agenda_office.h"
#include "core/table_catalog.h"
#include "platform/xbase/xbase.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

constexpr int kFiles = 10000;
constexpr int kTasksPerFile = 5;

agendatest::AgendaOffice& TheOffice() {
    static agendatest::AgendaOffice office;
    return office;
}

// Appends rows to a table with every index of it kept, on the builder's connection.
class Appender {
public:
    Appender(agendatest::AgendaOffice& o, int table) : m_t(d4open(o.Builder(), o.TablePath(table))) {
        if (!m_t) std::abort();
        for (const IndexCatalogEntry& row : IndexCatalog)
            if (CString(row.tableFile).Mid(1).CompareNoCase(TableCatalog[table]) == 0)
                i4open(m_t, o.office.dataDir + row.indexFile);
        d4lockAll(m_t);
    }
    ~Appender() { d4close(m_t); }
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

void Prepare() {
    static const bool ready = [] {
        agendatest::AgendaOffice& o = TheOffice();
        if (!o.ready || !o.Setting("RateVFDy", "10") || !o.Setting("RateTCDy", "7")) return false;
        Appender props(o, kPropsTable), conds(o, kCondsTable), rates(o, kRatesTable), agenda(o, kAgendaTable);
        const char* modes[kTasksPerFile] = {"2", "5", "6", "9", "A"};
        for (int i = 0; i < kFiles; ++i) {
            CString ref;
            ref.Format("B%05d", i);
            props.Add({{"REFNUM", ref}, {"P_SETTCOMP", "TEST"}, {"V_SETTCOMP", "TEST"}});
            conds.Add({{"REFNUM", ref}, {"SUBFINANCE", "T"}, {"WHITEANT", "V"}});
            rates.Add({{"REFNUM", ref}});
            for (const char* mode : modes)
                agenda.Add({{"REFNUM", ref}, {"MODE", mode}, {"DATE", "20250521"}, {"MODENOTE", "note"}});
        }
        return true;
    }();
    if (!ready) std::abort();
}

void TagEveryRow() {
    agendatest::AgendaOffice& o = TheOffice();
    DATA4* t = d4open(o.Builder(), o.TablePath(kAgendaTable));
    d4lockAll(t);
    FIELD4* tag = d4field(t, "TAGNAME");
    for (int rc = d4top(t); rc == r4success && !d4eof(t); rc = d4skip(t, 1)) f4assign(tag, "JOHN");
    d4close(t);
}

void BM_RollOverUnchanged(benchmark::State& state) {
    Prepare();
    agenda::RollOverCounts counts;
    for (auto _ : state)
        if (agenda::ProcessDailyAgenda(*TheOffice().doc, &counts) != 1 || counts.written != 0) std::abort();
    state.counters["rows"] = double(counts.visited);
}

void BM_RollOverWritingEveryRow(benchmark::State& state) {
    Prepare();
    agenda::RollOverCounts counts;
    for (auto _ : state) {
        state.PauseTiming();
        TagEveryRow();
        state.ResumeTiming();
        if (agenda::ProcessDailyAgenda(*TheOffice().doc, &counts) != 1) std::abort();
    }
    state.counters["written"] = double(counts.written);
}

// The daily agenda's load of one day for "All": every row shares the first row's day.
void BM_DailyAgendaDayForAll(benchmark::State& state) {
    Prepare();
    agendatest::AgendaOffice& o = TheOffice();
    DATA4* t = d4open(o.Builder(), o.TablePath(kAgendaTable));
    if (!t || d4go(t, 1) != 0) std::abort();
    const CString day = CString(f4str(d4field(t, "DATE"))).Trim();
    d4close(t);
    std::vector<agenda::AgendaTaskRow> rows;
    for (auto _ : state)
        if (!agenda::LoadDailyAgendaRows(*o.doc, day, true, "All", {}, rows)) std::abort();
    state.counters["rows"] = double(rows.size());
}

BENCHMARK(BM_RollOverUnchanged)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RollOverWritingEveryRow)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_DailyAgendaDayForAll)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
