// The report pages' runs over an office of 10^4 files (a tenth of them archived), built
// once on the builder's connection: each run fills its report without output.
#include "controls/grid_report/tests/grid_report_test_support.h"
#include "core/table_catalog.h"
#include "platform/xbase/xbase.h"
#include "reports/delay_settlement_report.h"
#include "reports/new_files_report.h"
#include "reports/properties_report.h"
#include "reports/tests/reports_office.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

constexpr int kFiles = 10000;

reportstest::ReportsOffice& TheOffice() {
    static reportstest::ReportsOffice office;
    return office;
}

// Appends rows to a table with every index of it kept, on the builder's connection.
class Appender {
public:
    Appender(reportstest::ReportsOffice& o, int table) : m_t(d4open(o.Builder(), o.TablePath(table))) {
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

private:
    DATA4* m_t;
};

void Prepare() {
    static const bool ready = [] {
        reportstest::ReportsOffice& o = TheOffice();
        if (!o.ready) return false;
        Appender props(o, kPropsTable), conds(o, kCondsTable), rates(o, kRatesTable);
        Appender aprops(o, reportstest::kArchivedProps), aconds(o, reportstest::kArchivedConds),
            arates(o, reportstest::kArchivedRates);
        const char* firms[] = {"TEST", "TEST", "OTHR"};
        for (int i = 0; i < kFiles; ++i) {
            CString ref, opened, proposed, name, price;
            ref.Format("B%05d", i);
            opened.Format("2025%02d%02d", 1 + i % 5, 1 + i % 28);
            proposed.Format("2025%02d%02d", 1 + i % 12, 1 + (i * 7) % 28);
            name.Format("SELLER %05d", (i * 7919) % kFiles);
            price.Format("%d.%02d", 300000 + i, i % 100);
            const bool archived = i % 10 == 9;
            Appender& p = archived ? aprops : props;
            p.Add({{"REFNUM", ref}, {"OPENDATE", opened}, {"CONVEY", i % 2 ? "MARY" : "JOHN2"}, {"VENDOR", name},
                   {"PURCHASER", "BUYER " + ref}, {"PROPADD", "1 Hay Street, PERTH"}, {"FROMCOMP", "ACME"},
                   {"P_SETTCOMP", firms[i % 3]}, {"V_SETTCOMP", firms[(i + 1) % 3]}});
            (archived ? aconds : conds).Add({{"REFNUM", ref}, {"DATESETT", proposed}});
            (archived ? arates : rates).Add({{"REFNUM", ref}, {"SALEPRICE", price}, {"PSETTFEE", "1100.00"},
                                             {"VSETTFEE", "990.00"}});
        }
        return true;
    }();
    if (!ready) std::abort();
}

void BM_PropertiesBySeller(benchmark::State& state) {
    Prepare();
    for (auto _ : state) {
        gridtest::ModelReport report;
        if (reports::FillPropertiesReport(*TheOffice().doc, reports::kSellerOrder, report) !=
            reports::RunOutcome::Listed)
            std::abort();
    }
}

void BM_NewFilesWithArchive(benchmark::State& state) {
    Prepare();
    reports::FrameValues values;
    values.archived = true;
    int rows = 0;
    for (auto _ : state) {
        gridtest::ModelReport report;
        if (reports::FillNewFilesReport(*TheOffice().doc, values, {}, report) != reports::RunOutcome::Listed)
            std::abort();
        rows = report.ReportRecords()->GetCount();
    }
    state.counters["rows"] = rows;
}

void BM_DelayedSettlements(benchmark::State& state) {
    Prepare();
    int rows = 0;
    for (auto _ : state) {
        gridtest::ModelReport report;
        if (reports::FillDelaySettlementReport(*TheOffice().doc, {}, report) != reports::RunOutcome::Listed)
            std::abort();
        rows = report.ReportRecords()->GetCount();
    }
    state.counters["rows"] = rows;
}

BENCHMARK(BM_PropertiesBySeller)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NewFilesWithArchive)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DelayedSettlements)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
