// The transaction log over a month of 10^5 transactions (cheques, electronic payments,
// receipts and journals by turns, over 1,000 ledgers, every fifth a debit) among 10^4 of
// the month before, all kinds shown in conveyancer order, filled through the engine's
// relation and rendered to PDF; also filled without rendering, which shows the share of
// the PDF. The heap a row takes, compact, made records and the grid's rows on them, and the
// PDF beside a spreadsheet program's PDF of the same rows from their CSV (when soffice is
// installed), in one run. NORVA_BENCH_TRANSACTIONS sets the month's
// transactions (10^5 by default).
#include "controls/grid_report/print_grid_report.h"
#include "core/record_fields.h"
#include "core/table_catalog.h"
#include "platform/xbase/xbase.h"
#include "trust/reports/ui/transaction_log.h"
#include "trust/tests/support/trust_office.h"
#include "trust/trust_tables.h"

#include <benchmark/benchmark.h>

#include <malloc.h>
#include <strings.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace {

using namespace trust;

long MonthTransactions() {
    const char* text = std::getenv("NORVA_BENCH_TRANSACTIONS");
    const long n = text ? std::atol(text) : 0;
    return n > 0 ? n : 100000;
}

size_t HeapInUse() {
    const struct mallinfo2 m = mallinfo2();
    return m.uordblks + m.hblkhd;
}

class Office {
public:
    Office() {
        const long month = MonthTransactions();
        DATA4* t = trusttest::OpenIndexedForFill(trust, kTransactTable);
        if (d4lockAll(t) != 0) std::abort();
        const char* prefixes[] = {"CH", "EF", "RE", "JO"};
        const char* conveyancers[] = {"KATE", "ANDREW", "MIA", "TOM"};
        for (long i = 0; i < month + 10000; ++i) {
            d4appendStart(t, 0);
            d4blank(t);
            CString reference, date;
            reference.Format("2024/%04ld", i % 1000);
            SetFieldText(t, "REFNUM", ReferenceKey(reference));
            // The first 10^4 fall in January, the rest over February's 29 days.
            if (i < 10000)
                date.Format("202401%02ld", i % 31 + 1);
            else
                date.Format("202402%02ld", i % 29 + 1);
            SetFieldText(t, "TRANSDATE", date);
            SetFieldText(t, "TRANSNAME", conveyancers[i % 4]);
            SetFieldText(t, "NUMBER", TransactionName(prefixes[i % 4], i + 1));
            SetFieldText(t, "NAME", "Name of the transaction");
            SetFieldText(t, "DETAILS", "Settlement monies");
            SetFieldDouble(t, "AMOUNT", i % 5 == 0 ? -25.5 : 10);
            d4append(t);
        }
        if (d4unlock(t) != 0) std::abort();
        d4close(t);
        DATA4* l = trusttest::OpenIndexedForFill(trust, kLedgersTable);
        if (d4lockAll(l) != 0) std::abort();
        for (long i = 0; i < 1000; ++i) {
            d4appendStart(l, 0);
            d4blank(l);
            CString reference;
            reference.Format("2024/%04ld", i);
            SetFieldText(l, "REFNUM", ReferenceKey(reference));
            SetFieldText(l, "VENDOR", "Seller");
            SetFieldText(l, "PURCHASER", "Buyer");
            d4append(l);
        }
        if (d4unlock(l) != 0) std::abort();
        d4close(l);
        doc = trust.NewSession();
        filing = ReportFiling(doc->GetScratchFolder() + "\\bench.pdf");
        page = std::make_unique<CTransactionLog>(*doc);
        page->m_strStartDate = "01/02/2024";
        page->m_strEndDate = "29/02/2024";
        page->m_nSortBy = 2;
    }
    trusttest::TrustOffice trust;
    std::unique_ptr<CSettlementDoc> doc;
    std::unique_ptr<CTransactionLog> page;
    ReportFiling filing;
};

void BM_TransactionLog(benchmark::State& state) {
    Office office;
    for (auto _ : state) {
        CPrintGridReport report;
        if (!office.page->FillTransactionLog(report)) state.SkipWithError("tables did not open");
        if (report.RowCount() != MonthTransactions() + 3) state.SkipWithError("not every transaction listed");
        report.FileTo(office.filing);
        report.PrintToPdf(false);
    }
}
BENCHMARK(BM_TransactionLog)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_TransactionLogFilledOnly(benchmark::State& state) {
    Office office;
    for (auto _ : state) {
        CPrintGridReport report;
        if (!office.page->FillTransactionLog(report)) state.SkipWithError("tables did not open");
    }
}
BENCHMARK(BM_TransactionLogFilledOnly)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_TransactionLogRowMemory(benchmark::State& state) {
    Office office;
    for (auto _ : state) {
        malloc_trim(0);
        const size_t before = HeapInUse();
        CPrintGridReport report;
        if (!office.page->FillTransactionLog(report)) state.SkipWithError("tables did not open");
        const double rows = report.RowCount();
        state.counters["compact_bytes_per_row"] = double(HeapInUse() - before) / rows;
        report.ReportRecords();
        state.counters["records_bytes_per_row"] = double(HeapInUse() - before) / rows;
        // The grid's rows as the dialog makes them on opening (its layout looks at the rows
        // it draws only).
        report.Grid.Populate();
        state.counters["grid_bytes_per_row"] = double(HeapInUse() - before) / rows;
    }
}
BENCHMARK(BM_TransactionLogRowMemory)->Unit(benchmark::kMillisecond)->Iterations(1);

// Our PDF of the log, then soffice's PDF of the log's CSV; the counter is the share of its time.
void BM_TransactionLogBesideASpreadsheet(benchmark::State& state) {
    namespace fs = std::filesystem;
    Office office;
    const fs::path folder = fs::path(office.trust.Native(office.doc->GetScratchFolder()));
    const std::string profile = (folder / "profile").string();
    auto convert = [&](const std::string& csv) {
        const std::string command = "cd '" + folder.string() + "' && HOME='" + folder.string() +
                                    "' soffice --headless -env:UserInstallation=file://" + profile +
                                    " --convert-to pdf --outdir '" + folder.string() + "' '" + csv + "' >/dev/null 2>&1";
        return std::system(command.c_str()) == 0;
    };
    // The first run makes soffice's profile: not timed.
    std::ofstream((folder / "warm.csv").string()) << "a,b\r\n1,2\r\n";
    if (!convert((folder / "warm.csv").string())) {
        state.SkipWithError("soffice did not run");
        return;
    }
    const std::string csv = (folder / "log.csv").string();
    for (auto _ : state) {
        CPrintGridReport report;
        if (!office.page->FillTransactionLog(report)) state.SkipWithError("tables did not open");
        report.ExportCsv(office.doc->GetScratchFolder() + "\\log.csv");
        const auto t0 = std::chrono::steady_clock::now();
        report.FileTo(office.filing);
        report.PrintToPdf(false);
        const auto t1 = std::chrono::steady_clock::now();
        const bool ran = convert(csv) && fs::exists(folder / "log.pdf");
        const auto t2 = std::chrono::steady_clock::now();
        if (!ran) {
            state.SkipWithError("soffice did not convert the CSV");
            break;
        }
        const double ours = std::chrono::duration<double>(t1 - t0).count();
        const double theirs = std::chrono::duration<double>(t2 - t1).count();
        state.counters["ours_s"] = ours;
        state.counters["spreadsheet_s"] = theirs;
        state.counters["share"] = ours / theirs;
    }
}
BENCHMARK(BM_TransactionLogBesideASpreadsheet)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
