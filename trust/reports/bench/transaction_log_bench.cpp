// The transaction log over a month of 10^5 transactions (cheques, electronic payments,
// receipts and journals by turns, over 1,000 ledgers, every fifth a debit) among 10^4 of
// the month before, all kinds shown in conveyancer order, filled through the engine's
// relation and rendered to PDF; also filled without rendering, which shows the share of
// the PDF.
#include "controls/grid_report/print_grid_report.h"
#include "core/record_fields.h"
#include "core/table_catalog.h"
#include "platform/xbase/xbase.h"
#include "trust/reports/ui/transaction_log.h"
#include "trust/tests/support/trust_office.h"
#include "trust/trust_tables.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <strings.h>

namespace {

using namespace trust;

class Office {
public:
    Office() {
        DATA4* t = trusttest::OpenIndexedForFill(trust, kTransactTable);
        const char* prefixes[] = {"CH", "EF", "RE", "JO"};
        const char* conveyancers[] = {"KATE", "ANDREW", "MIA", "TOM"};
        for (long i = 0; i < 110000; ++i) {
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
        d4close(t);
        DATA4* l = trusttest::OpenIndexedForFill(trust, kLedgersTable);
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
        if (report.ReportRecords()->GetCount() != 100000 + 3) state.SkipWithError("not every transaction listed");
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

}  // namespace
