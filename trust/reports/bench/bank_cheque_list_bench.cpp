// The bank cheque list over 10^4 cheque log entries, rendered to PDF: two entries per
// number; four numbers in five are bank cheques, a quarter of them cancelled and the others
// adjusted down or up under their number; the fifth an ordinary cheque and an electronic
// payment.
#include "controls/grid_report/print_grid_report.h"
#include "core/record_fields.h"
#include "core/table_catalog.h"
#include "platform/xbase/xbase.h"
#include "trust/reports/ui/bank_cheque_list.h"
#include "trust/tests/support/trust_office.h"
#include "trust/trust_tables.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <strings.h>

namespace {

using namespace trust;

// Entry i of the log: numbers of two entries each, appended through the table's indexes.
void FillChequeLog(trusttest::TrustOffice& trust, long rows) {
    DATA4* t = d4open(trust.office.Builder(), trust.office.dataDir + "\\" + TableCatalog[kLchequeTable]);
    for (const IndexCatalogEntry& row : IndexCatalog)
        if (strcasecmp(row.tableFile + 1, TableCatalog[kLchequeTable]) == 0) i4open(t, trust.office.dataDir + row.indexFile);
    if (d4lockAll(t) != 0) std::abort();
    for (long i = 0; i < rows; ++i) {
        const long number = i / 2 + 1;
        const bool first = i % 2 == 0;
        const bool bankCheque = number % 5 != 0;
        d4appendStart(t, 0);
        d4blank(t);
        SetFieldDouble(t, "NUMBER", double(number));
        SetFieldText(t, "REFNUM", "2023/0001");
        SetFieldText(t, "TRANSDATE", "20240301");
        SetFieldText(t, "NAME", bankCheque ? "B/C To Water Corporation" : "Shire of Demo");
        SetFieldTrue(t, "RESETFLAG", false);
        SetFieldTrue(t, "BANKCHFLAG", first && bankCheque);
        SetFieldTrue(t, "EFTCHQ", !bankCheque && !first);
        const double amount = 100.0 + double(number % 97);
        // Second entries: a cancellation, or an adjustment down or up.
        SetFieldDouble(t, "AMOUNT", first ? amount : number % 4 == 0 ? -amount : number % 4 == 1 ? -10.0 : 25.0);
        d4append(t);
    }
    if (d4unlock(t) != 0) std::abort();
    d4close(t);
}

void BM_BankChequeList(benchmark::State& state) {
    trusttest::TrustOffice trust;
    FillChequeLog(trust, 10000);
    auto doc = trust.NewSession();
    doc->SetFirmName("Demo Settlements");
    const ReportFiling bench(doc->GetScratchFolder() + "\\bench.pdf");
    CTrustPrintBankcChequeList page(*doc);
    for (auto _ : state) {
        CPrintGridReport report;
        report.FileTo(bench);
        if (!page.FillBankChequeList(report, {}) || !report.PrintToPdf(false)) state.SkipWithError("no list");
    }
}
BENCHMARK(BM_BankChequeList)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
