// The bank reports as end of day runs them (pages never shown), rendered to PDF: the
// deposit slip over 10^4 receipt log lines, the bank statement over 10^5 unpresented
// cheques and 10^5 unpresented receipts (a third presented), the negative ledger list
// over 10^4 ledgers (a fifth below 0).
#include "core/record_fields.h"
#include "core/table_catalog.h"
#include "platform/xbase/xbase.h"
#include "trust/reports/ui/bank_statement.h"
#include "trust/reports/ui/deposit_slip.h"
#include "trust/tests/support/trust_office.h"
#include "trust/trust_tables.h"
#include "trust/trust_totals.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <functional>
#include <strings.h>

namespace {

using namespace trust;

// `rows` rows appended through the table's indexes, each set by `set` from its index.
void Fill(trusttest::TrustOffice& trust, int table, long rows, const std::function<void(DATA4*, long)>& set) {
    DATA4* t = d4open(trust.office.Builder(), trust.office.dataDir + "\\" + TableCatalog[table]);
    for (const IndexCatalogEntry& row : IndexCatalog)
        if (strcasecmp(row.tableFile + 1, TableCatalog[table]) == 0) i4open(t, trust.office.dataDir + row.indexFile);
    if (d4lockAll(t) != 0) std::abort();
    for (long i = 0; i < rows; ++i) {
        d4appendStart(t, 0);
        d4blank(t);
        set(t, i);
        d4append(t);
    }
    if (d4unlock(t) != 0) std::abort();
    d4close(t);
}

void Unpresented(DATA4* t, long i) {
    SetFieldDouble(t, "NUMBER", double(i + 1));
    SetFieldText(t, "REFNUM", "2023/0001");
    SetFieldText(t, "TRANSDATE", "20240301");
    SetFieldDouble(t, "AMOUNT", 10);
    SetFieldTrue(t, "PRESENTED", i % 3 == 0);
    SetFieldText(t, "PRESNTDATE", i % 3 == 0 ? "20240305" : "");
}

void BM_DepositSlip(benchmark::State& state) {
    trusttest::TrustOffice trust;
    // Receipts of 2 lines each, cheque, cash and electronic by turns; every receipt held.
    Fill(trust, kLreceiptTable, 10000, [](DATA4* t, long i) {
        SetFieldDouble(t, "NUMBER", double(i / 2 + 1));
        SetFieldText(t, "MODEFLAG", (i / 2) % 3 == 0 ? "N" : (i / 2) % 3 == 1 ? "Y" : "T");
        SetFieldDouble(t, "AMOUNT", 10);
        SetFieldText(t, "DRAWER", "smith j");
        SetFieldText(t, "CHEQNUM", "123");
        SetFieldTrue(t, "RESETFLAG", false);
    });
    Fill(trust, kUreceiptTable, 5000, Unpresented);
    auto doc = trust.NewSession();
    const ReportFiling bench(doc->GetScratchFolder() + "\\bench.pdf");
    CTrustPrintBankDepositSlip page(*doc);
    for (auto _ : state)
        if (page.PrintBankDepositSlip(bench, 1, true, false) != 0) state.SkipWithError("no slip");
}
BENCHMARK(BM_DepositSlip)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_BankStatement(benchmark::State& state) {
    trusttest::TrustOffice trust;
    Fill(trust, kUchequeTable, 100000, Unpresented);
    Fill(trust, kUreceiptTable, 100000, Unpresented);
    auto doc = trust.NewSession();
    const ReportFiling bench(doc->GetScratchFolder() + "\\bench.pdf");
    CTrustPrintBankStatement page(*doc);
    for (auto _ : state)
        if (page.PrintBankStatement(bench, true, false) != 0) state.SkipWithError("no statement");
}
BENCHMARK(BM_BankStatement)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_NegativeLedgers(benchmark::State& state) {
    trusttest::TrustOffice trust;
    Fill(trust, kLedgersTable, 10000, [](DATA4* t, long i) {
        CString reference;
        reference.Format("2023/%04ld", i);
        SetFieldText(t, "REFNUM", ReferenceKey(reference));
        SetFieldText(t, "VENDOR", "Seller");
        SetFieldText(t, "PURCHASER", "Buyer");
        SetFieldDouble(t, "CLOSINGBAL", i % 5 == 0 ? -10.0 : 10.0);
    });
    auto doc = trust.NewSession();
    const ReportFiling bench(doc->GetScratchFolder() + "\\bench.pdf");
    CTrustPrintBankStatement page(*doc);
    for (auto _ : state) page.PrintNegativeLedgerList(bench, true);
}
BENCHMARK(BM_NegativeLedgers)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
