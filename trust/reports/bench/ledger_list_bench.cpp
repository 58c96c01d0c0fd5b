// The ledger list by seller name over 10^4 ledgers: the seller index rebuilt, the walk and
// the PDF rendered.
#include "controls/grid_report/print_grid_report.h"
#include "core/record_fields.h"
#include "core/table_catalog.h"
#include "platform/xbase/xbase.h"
#include "trust/reports/ui/ledger_list.h"
#include "trust/tests/support/trust_office.h"
#include "trust/trust_tables.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <strings.h>

namespace {

using namespace trust;

// Times the filling and writing of one report against a table that is built once, before the timed
// loop. The rows are added with the table's catalogued indexes open, and the table is unlocked and
// closed before the reading session starts. Each iteration makes its own report object, so no
// state of one is carried into the next.
const char* const kSellers[] = {"Smith", "Adams", "Jones", "Brown", "Young", "Clark", "Nguyen", "Walker"};

void BM_LedgerListBySeller(benchmark::State& state) {
    trusttest::TrustOffice trust;
    DATA4* t = d4open(trust.office.Builder(), trust.office.dataDir + "\\" + TableCatalog[kLedgersTable]);
    // The catalog's table names carry one leading character that TableCatalog's lack, hence the +
    // 1.
    for (const IndexCatalogEntry& row : IndexCatalog)
        if (strcasecmp(row.tableFile + 1, TableCatalog[kLedgersTable]) == 0) i4open(t, trust.office.dataDir + row.indexFile);
    if (d4lockAll(t) != 0) std::abort();
    for (long i = 0; i < 10000; ++i) {
        d4appendStart(t, 0);
        d4blank(t);
        CString reference, seller;
        reference.Format("2023/%04ld", i);
        // 7919 shares no factor with 10000, so the numbers are distinct and out of row order: row
        // 3 gives 3 * 7919 = 23757, thus "Brown 03757".
        seller.Format("%s %05ld", kSellers[i % 8], (i * 7919) % 10000);
        SetFieldText(t, "REFNUM", ReferenceKey(reference));
        SetFieldText(t, "VENDOR", seller);
        SetFieldText(t, "PURCHASER", "Buyer");
        SetFieldText(t, "PROPADD", "1 Hay Street, Perth");
        SetFieldDouble(t, "CLOSINGBAL", i % 5 == 0 ? -10.0 : 10.0);
        d4append(t);
    }
    if (d4unlock(t) != 0) std::abort();
    d4close(t);
    auto doc = trust.NewSession();
    const ReportFiling bench(doc->GetScratchFolder() + "\\bench.pdf");
    for (auto _ : state) {
        CPrintGridReport report;
        report.FileTo(bench);
        reports::FillLedgerList(*doc, report, reports::kLedgerOrderSeller);
        if (!report.PrintToPdf(false)) state.SkipWithError("no list");
    }
}
BENCHMARK(BM_LedgerListBySeller)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
