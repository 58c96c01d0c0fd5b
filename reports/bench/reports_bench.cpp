// The report pages' runs over an office of 10^4 files (a tenth of them archived, with their
// archive index records) and an agenda of 5 x 10^4 tasks, built once on the builder's
// connection: each run fills its report without output, except the reps' agenda, whose run
// renders its agencies' PDFs.
#include "controls/grid_report/tests/grid_report_test_support.h"
#include "core/table_catalog.h"
#include "platform/xbase/xbase.h"
#include "reports/commission_reports.h"
#include "reports/delay_settlement_report.h"
#include "reports/disbursements_report.h"
#include "reports/file_status_report.h"
#include "reports/managers_report.h"
#include "reports/new_files_report.h"
#include "reports/properties_report.h"
#include "reports/refby_report.h"
#include "reports/rep_agenda_report.h"
#include "reports/rep_settlement_report.h"
#include "reports/settlement_date_report.h"
#include "reports/settlement_fees_report.h"
#include "reports/settlement_prices_report.h"
#include "reports/yearly_report.h"
#include "reports/tests/reports_office.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

// Times the report pages against one shared office whose tables are filled once with synthetic
// files. Each benchmark calls Prepare before its timing loop, so the first to run pays for the
// build outside the measured time and the later ones find it done. Inside the loop a run makes a
// fresh report and fills it from the office's document; where the outcome is tested, anything but
// success aborts, so a run that stopped early cannot pass for a fast one. The row counters hold
// the figure of the last run.
constexpr int kFiles = 10000;

// The static is built on the first call, not before main, and the same office then serves Prepare
// and every benchmark until the program ends.
reportstest::ReportsOffice& TheOffice() {
    static reportstest::ReportsOffice office;
    return office;
}

// Appends rows to a table with every index of it kept, on the builder's connection.
class Appender {
public:
    // Opens the table by its path and aborts on failure, since timings over a half-built office
    // would mean nothing.
    Appender(reportstest::ReportsOffice& o, int table) : m_t(d4open(o.Builder(), o.TablePath(table))) {
        if (!m_t) std::abort();
        // A catalog row belongs to this table when its tableFile, less the first character, equals
        // the table's catalog name in any letter case. Each matching index must be open before the
        // first append, because the library updates only the indexes that are open on the table.
        for (const IndexCatalogEntry& row : IndexCatalog)
            if (CString(row.tableFile).Mid(1).CompareNoCase(TableCatalog[table]) == 0)
                i4open(m_t, o.office.dataDir + row.indexFile);
        // The whole file stays locked for the Appender's lifetime, so Add takes no lock of its
        // own.
        if (d4lockAll(m_t) != 0) std::abort();
    }
    // The lock is given up before the table is closed, and a failed unlock ends the program.
    ~Appender() {
        if (d4unlock(m_t) != 0) std::abort();
        d4close(m_t);
    }
    // Adds one record from pairs of field name and text. The order of steps matters: start the
    // append, blank the buffer, assign the fields, then write. Without the blanking, a field that
    // is not named could keep a value from an earlier record.
    void Add(std::initializer_list<std::pair<const char*, CString>> values) {
        if (d4appendStart(m_t, 0) != 0) std::abort();
        d4blank(m_t);
        for (const auto& [name, text] : values) f4assign(d4field(m_t, name), text);
        if (d4append(m_t) != 0) std::abort();
    }

private:
    // Owned: opened in the constructor and closed in the destructor, so an Appender must not be
    // copied.
    DATA4* m_t;
};

// Fills the office on the first call and does nothing on later ones, because the static's
// initializer runs once. The result is remembered, so an office that was not ready aborts the
// program.
void Prepare() {
    static const bool ready = [] {
        reportstest::ReportsOffice& o = TheOffice();
        if (!o.ready) return false;
        // The appenders are locals of the lambda: they unlock and close their tables when it
        // returns, before any report opens them.
        Appender props(o, kPropsTable), conds(o, kCondsTable), rates(o, kRatesTable);
        Appender aprops(o, reportstest::kArchivedProps), aconds(o, reportstest::kArchivedConds),
            arates(o, reportstest::kArchivedRates), ledgers(o, kLedgersTable), aledgers(o, reportstest::kArchivedLedgers),
            archive(o, reportstest::kArchiveIndex), agenda(o, kAgendaTable);
        const char* agencies[] = {"ACME", "BEST", "CITY", "DOME"};
        const char* modes[] = {"2", "5", "8", "1", "A"};
        const char* firms[] = {"TEST", "TEST", "OTHR"};
        // All values derive from i, so each build gives the same data and row counts can be
        // compared between builds.
        for (int i = 0; i < kFiles; ++i) {
            CString ref, opened, proposed, name, price;
            ref.Format("B%05d", i);
            // Days stay within 1 to 28, so every date is valid in any month, February included.
            opened.Format("2025%02d%02d", 1 + i % 5, 1 + i % 28);
            // Multiples of 7 modulo 28 give only the days 1, 8, 15 and 22. For i = 5 the date is 8
            // June: month 1 + 5, day 1 + 35 % 28.
            proposed.Format("2025%02d%02d", 1 + i % 12, 1 + (i * 7) % 28);
            // 7919 shares no factor with 10000, so each number from 0 to 9999 occurs once, in
            // scattered order: i = 1 gives 07919 and i = 2 gives 05838. Seller order thus differs
            // from reference order.
            name.Format("SELLER %05d", (i * 7919) % kFiles);
            price.Format("%d.%02d", 300000 + i, i % 100);
            // Archived files have i ending in 9 and go to the archived tables instead of the live
            // ones. Such an i is odd, so they all get MARY as conveyancer, as their archive index
            // record says.
            const bool archived = i % 10 == 9;
            Appender& p = archived ? aprops : props;
            // The two firm fields are one step apart in the list, so TEST stands on at least one
            // side of every file: on both when i % 3 is 0, on the buyer's when it is 1, on the
            // seller's when it is 2. The two agencies likewise always differ.
            p.Add({{"REFNUM", ref}, {"OPENDATE", opened}, {"CONVEY", i % 2 ? "MARY" : "JOHN2"}, {"VENDOR", name},
                   {"PURCHASER", "BUYER " + ref}, {"PROPADD", "1 Hay Street, PERTH"}, {"FROMCOMP", "ACME"},
                   {"P_SETTCOMP", firms[i % 3]}, {"V_SETTCOMP", firms[(i + 1) % 3]},
                   {"V_REALCOMP", agencies[i % 4]}, {"V_REALNAME", i % 7 ? "RAY AGENT" : "ANN AGENT"},
                   {"V_REALCODE", "RA"}, {"V_REALPERC", "60"}, {"P_REALCOMP", agencies[(i + 1) % 4]},
                   {"P_REALNAME", "SUE SMITH"}, {"P_REALCODE", "SS"}, {"P_REALPERC", "40"}});
            // Five tasks per file, one of each mode, archived files included; only the third has a
            // SPECNUMBER.
            for (int t = 0; t < 5; ++t) {
                CString due;
                due.Format("2025%02d%02d", 1 + (i + t) % 12, 1 + (i * 5 + t) % 28);
                agenda.Add({{"REFNUM", ref}, {"DATE", due}, {"MODE", modes[t]}, {"MODENOTE", "Task for " + ref},
                            {"SPECNUMBER", t == 2 ? "1" : ""}});
            }
            CString booked;
            booked.Format("2024%02d%02d", 1 + i % 12, 1 + (i * 3) % 28);
            // Every fourth file is settled, always an even i, so no archived file has a DATEASET;
            // its 2024 date stands in the archive index record. Cancelled files, where i % 50 is
            // 7, are odd and live, so none is both settled and cancelled.
            const bool settled = i % 4 == 0;
            (archived ? aconds : conds)
                .Add({{"REFNUM", ref}, {"DATESETT", proposed}, {"DATEASET", settled ? booked : CString()},
                      {"SALEPRICE", price}, {"SUBFINANCE", i % 3 ? "T" : "F"}, {"FINDATE", proposed},
                      {"DATECANC", i % 50 == 7 ? opened : CString()}, {"PROPUSAGE", i % 5 ? "S" : "B"},
                      {"SUBSPECIAL", i % 2 ? "T" : "F"}, {"SUBREP1", i % 3 ? "Seller" : "SUE SMITH"},
                      {"LINE1", "Subject to finance"}});
            (archived ? aledgers : ledgers).Add({{"REFNUM", ref}, {"CLOSINGBAL", i % 2 ? "0" : "125.50"},
                                                 {"LASTDATE", opened}});
            // Only archived files get an index record, beside their records in the archived
            // tables.
            if (archived)
                archive.Add({{"REFNUM", ref}, {"CONVEY", "MARY"}, {"DATESETT", booked}, {"SALEPRICE", price},
                             {"SETTFEES", "2090.00"}, {"P_SETTCOMP", "TEST"}, {"V_SETTCOMP", "TEST"},
                             {"VENDOR", name}, {"PURCHASER", "BUYER " + ref}, {"PROPADD", "1 Hay Street"}});
            (archived ? arates : rates).Add({{"REFNUM", ref}, {"SALEPRICE", price}, {"PSETTFEE", "1100.00"},
                                             {"VSETTFEE", "990.00"}});
        }
        return true;
    }();
    if (!ready) std::abort();
}

// Seller order is the costly one to ask for here, since Prepare scatters the seller names over the
// references.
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
        rows = report.RowCount();
    }
    state.counters["rows"] = rows;
}

// The report compares with the current day, so the row count grows through 2025 until the last
// proposed date, 22 December, has passed. Of the files Prepare adds, 6300 are then live, unsettled
// and uncancelled.
void BM_DelayedSettlements(benchmark::State& state) {
    Prepare();
    int rows = 0;
    for (auto _ : state) {
        gridtest::ModelReport report;
        if (reports::FillDelaySettlementReport(*TheOffice().doc, {}, report) != reports::RunOutcome::Listed)
            std::abort();
        rows = report.RowCount();
    }
    state.counters["rows"] = rows;
}

void BM_FileStatusWithArchive(benchmark::State& state) {
    Prepare();
    reports::FileStatusValues values;
    values.archived = true;
    values.sortOnDate = true;
    values.reportOnly = 2;
    // The end of the period is given twice, as a time and as text; both must name the same day.
    values.end = CTime(2025, 12, 31, 0, 0, 0).GetTime();
    values.endText = "31/12/2025";
    int rows = 0;
    for (auto _ : state) {
        gridtest::ModelReport report;
        if (reports::FillFileStatusReport(*TheOffice().doc, values, {}, report) != reports::RunOutcome::Listed)
            std::abort();
        rows = report.RowCount();
    }
    state.counters["rows"] = rows;
}

void BM_Managers(benchmark::State& state) {
    Prepare();
    for (auto _ : state) {
        gridtest::ModelReport report;
        // May 2025 is the last month in which Prepare opens files, those with i % 5 equal to 4.
        if (reports::FillManagersReport(*TheOffice().doc, CTime(2025, 5, 1, 0, 0, 0).GetTime(),
                                        CTime(2025, 5, 31, 0, 0, 0).GetTime(), report) != reports::RunOutcome::Listed)
            std::abort();
    }
}

void BM_Yearly(benchmark::State& state) {
    Prepare();
    reports::YearlyValues values;
    // The period is 2024 because Prepare puts all its booked dates in that year.
    values.startText = "01/01/2024";
    values.endText = "31/12/2024";
    for (auto _ : state) {
        gridtest::ModelReport report;
        reports::FillYearlyReport(*TheOffice().doc, values, report);
    }
}

// Ten usable ranges, each filled (not rendered).
void BM_PriceRanges(benchmark::State& state) {
    Prepare();
    reports::SettlementPricesValues values;
    values.endText = "31/12/2025";
    // Ranges of 1000 from 300000 to 310000 cover every price Prepare writes, the highest being
    // 309999.99. Neighbours share a bound: the first ends and the second begins at 301000.
    for (int n = 0; n < 10; ++n) values.ranges[n] = {300000.0 + n * 1000, 300000.0 + (n + 1) * 1000};
    int rows = 0;
    for (auto _ : state) {
        // Reset for each run, so the counter is the sum over the ten ranges of one run and does
        // not grow with the number of iterations.
        rows = 0;
        // The report takes range numbers 1 to 10, while the array above is filled from 0 to 9.
        for (int n = 1; n <= 10; ++n) {
            gridtest::ModelReport report;
            if (!reports::FillPriceRangeReport(*TheOffice().doc, values, n, report)) std::abort();
            rows += report.RowCount();
        }
    }
    state.counters["rows"] = rows;
}

// The year's settlements of the three fee pages, archived files included where a page reads
// them.
void BM_SettlementDates(benchmark::State& state) {
    Prepare();
    reports::SettlementDateValues values;
    values.frame.archived = true;
    int rows = 0;
    for (auto _ : state) {
        gridtest::ModelReport report;
        if (reports::FillSettlementDateReport(*TheOffice().doc, values, {false, true}, report) !=
            reports::RunOutcome::Listed)
            std::abort();
        rows = report.RowCount();
    }
    state.counters["rows"] = rows;
}

void BM_SettlementFees(benchmark::State& state) {
    Prepare();
    reports::SettlementFeesValues values;
    values.frame.archived = true;
    values.frame.reportOnly = 1;
    int rows = 0;
    for (auto _ : state) {
        gridtest::ModelReport report;
        if (reports::FillSettlementFeesReport(*TheOffice().doc, values, {}, report) != reports::RunOutcome::Listed)
            std::abort();
        rows = report.RowCount();
    }
    state.counters["rows"] = rows;
}

void BM_Disbursements(benchmark::State& state) {
    Prepare();
    int rows = 0;
    for (auto _ : state) {
        gridtest::ModelReport report;
        if (reports::FillDisbursementsReport(*TheOffice().doc, {}, true, report) != reports::RunOutcome::Listed)
            std::abort();
        rows = report.RowCount();
    }
    state.counters["rows"] = rows;
}

// Default values set no period, date type or company, so every live, uncancelled file with a
// proposed date reaches the extract.
void BM_SalesCommission(benchmark::State& state) {
    Prepare();
    int rows = 0;
    for (auto _ : state) {
        gridtest::ModelReport report;
        if (reports::FillSalesCommissionReport(*TheOffice().doc, {}, report) != reports::RunOutcome::Listed)
            std::abort();
        rows = report.RowCount();
    }
    state.counters["rows"] = rows;
}

// This page keeps only files whose V_SETTCOMP is the firm's own code; Prepare writes TEST there
// for two files in three.
void BM_DepositLessCommission(benchmark::State& state) {
    Prepare();
    int rows = 0;
    for (auto _ : state) {
        gridtest::ModelReport report;
        if (reports::FillDepositLessCommissionReport(*TheOffice().doc, {}, report) != reports::RunOutcome::Listed)
            std::abort();
        rows = report.RowCount();
    }
    state.counters["rows"] = rows;
}

void BM_Referrals(benchmark::State& state) {
    Prepare();
    int rows = 0;
    for (auto _ : state) {
        gridtest::ModelReport report;
        // No outcome is tested here; the rows counter shows what the run listed.
        reports::FillRefbyReport(*TheOffice().doc, {}, report);
        rows = report.RowCount();
    }
    state.counters["rows"] = rows;
}

void BM_RepSettlements(benchmark::State& state) {
    Prepare();
    int rows = 0;
    for (auto _ : state) {
        gridtest::ModelReport report;
        if (reports::FillRepSettlementReport(*TheOffice().doc, {}, report) != reports::RunOutcome::Listed)
            std::abort();
        rows = report.RowCount();
    }
    state.counters["rows"] = rows;
}

// Every day of the agenda, one PDF per agency.
void BM_RepAgenda(benchmark::State& state) {
    Prepare();
    // The variable has the same name as the namespace. The qualified names below still work,
    // because a name before :: is looked up only among namespaces, types and templates.
    int reports = 0;
    for (auto _ : state) {
        gridtest::ModelReport report;
        reports::RepAgendaRun run;
        if (reports::MakeRepAgendaReports(*TheOffice().doc, {}, report, run) != reports::RunOutcome::Listed)
            std::abort();
        reports = int(run.reports.size());
    }
    state.counters["reports"] = reports;
}

// Registration only records the function; the office is built when a benchmark first runs, so any
// subset can be run alone.
BENCHMARK(BM_PropertiesBySeller)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NewFilesWithArchive)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DelayedSettlements)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FileStatusWithArchive)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Managers)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Yearly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PriceRanges)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SettlementDates)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SettlementFees)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Disbursements)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SalesCommission)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DepositLessCommission)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Referrals)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RepSettlements)->Unit(benchmark::kMillisecond);
// Fixed at one iteration, as each run writes a PDF per agency; the library would otherwise choose
// the repeat count itself.
BENCHMARK(BM_RepAgenda)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

// Stands outside the unnamed namespace because it defines the program's main.
BENCHMARK_MAIN();
