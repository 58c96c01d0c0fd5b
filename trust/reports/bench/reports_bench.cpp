// The three logs over 10^5 log rows each and the unpresented lists over 10^5 rows, filled
// and rendered to PDF as end of day and end of month run them (pages never shown); the
// cheque log also filled without rendering, which shows the share of the PDF; the summary
// trial balance over 10^4 ledgers, the detailed one over 10^4 ledgers and 10^5
// transactions, one ledger card among 10^5 transactions, and every file's account statement
// over 10^3 ledgers and 10^5 transactions, each rendered and handed to the joiner.
#include "controls/grid_report/print_grid_report.h"
#include "core/record_fields.h"
#include "core/table_catalog.h"
#include "platform/xbase/xbase.h"
#include "core/record_helpers.h"
#include "core/table_access.h"
#include "trust/reports/ui/account_logs.h"
#include "trust/reports/ui/account_statement_page.h"
#include "trust/reports/ui/ledger_card.h"
#include "trust/reports/ui/trial_balance.h"
#include "trust/reports/ui/unpresented_list.h"
#include "trust/tests/support/trust_office.h"
#include "trust/trust_tables.h"
#include "trust/trust_totals.h"

#include <benchmark/benchmark.h>

#include <strings.h>

#include <cstdlib>
#include <fstream>
#include <string>

namespace {

using namespace trust;

// `rows` rows over 1,000 ledgers' references, appended through the indexes. Each table gets
// those of the fields below that it has (the journal log has no REFNUM or NAME, the logs no
// PRESENTED), so no row names a field its table lacks.
void Fill(trusttest::TrustOffice& trust, int table, long rows) {
    DATA4* t = trusttest::OpenIndexedForFill(trust, table);
    if (d4lockAll(t) != 0) std::abort();
    auto has = [t](const char* name) { return TableHasField(t, name) != 0; };
    const bool journal = has("REFNUM_DB"), presented = has("PRESENTED"), named = has("NAME");
    const bool textNumber = f4type(d4field(t, "NUMBER")) == r4str;
    for (long i = 0; i < rows; ++i) {
        d4appendStart(t, 0);
        d4blank(t);
        CString reference, next;
        reference.Format("2023/%04ld", i % 1000);
        next.Format("2023/%04ld", (i + 1) % 1000);
        if (journal) {
            SetFieldText(t, "REFNUM_DB", ReferenceKey(reference));
            SetFieldText(t, "REFNUM_CR", ReferenceKey(next));
        } else {
            SetFieldText(t, "REFNUM", ReferenceKey(reference));
        }
        if (textNumber) SetFieldText(t, "NUMBER", TransactionName("CH", i + 1));
        else SetFieldDouble(t, "NUMBER", double(i + 1));
        SetFieldDouble(t, "AMOUNT", 10);
        SetFieldText(t, "TRANSDATE", i % 7 ? "20240301" : "20240613");
        if (named) SetFieldText(t, "NAME", "Payee of the entry");
        if (presented) SetFieldTrue(t, "PRESENTED", i % 3 == 0);
        d4append(t);
    }
    if (d4unlock(t) != 0) std::abort();
    d4close(t);
}

class Office {
public:
    explicit Office(std::initializer_list<int> tables) {
        DATA4* t = trusttest::OpenIndexedForFill(trust, kLedgersTable);
        if (d4lockAll(t) != 0) std::abort();
        for (int i = 0; i < 1000; ++i) {
            CString reference;
            reference.Format("2023/%04d", i);
            d4appendStart(t, 0);
            d4blank(t);
            f4assign(d4field(t, "REFNUM"), reference);
            f4assign(d4field(t, "VENDOR"), "Seller");
            f4assign(d4field(t, "PURCHASER"), "Buyer");
            if (d4append(t) != 0) std::abort();
        }
        if (d4unlock(t) != 0) std::abort();
        d4close(t);
        for (int table : tables) Fill(trust, table, 100000);
        doc = trust.NewSession();
        filing = ReportFiling(doc->GetScratchFolder() + "\\bench.pdf");
    }
    trusttest::TrustOffice trust;
    std::unique_ptr<CSettlementDoc> doc;
    ReportFiling filing;
};

void BM_Logs(benchmark::State& state) {
    Office office({kLchequeTable, kLreceiptTable, kLjournalTable});
    CTrustPrintAccountLogs page(*office.doc);
    for (auto _ : state) {
        int results = page.PrintChequeLog(office.filing, 1) + page.PrintReceiptLog(office.filing, 1) +
                      page.PrintJournalLog(office.filing, 1);
        if (results != 0) state.SkipWithError("a log did not print");
    }
}
BENCHMARK(BM_Logs)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_ChequeLogFilledNotRendered(benchmark::State& state) {
    Office office({kLchequeTable});
    CTrustPrintAccountLogs page(*office.doc);
    for (auto _ : state) {
        CPrintGridReport report;
        page.FillLog(trust::reports::LogKind::Cheque, report, 1);
    }
}
BENCHMARK(BM_ChequeLogFilledNotRendered)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_UnpresentedLists(benchmark::State& state) {
    Office office({kUchequeTable, kUreceiptTable});
    CTrustPrintUnpresentedList page(*office.doc);
    for (auto _ : state) {
        page.PrintUnpresentedLists(office.filing, 1, 0, 0);
        page.PrintUnpresentedLists(office.filing, 0, 1, 0);
    }
}
BENCHMARK(BM_UnpresentedLists)->Unit(benchmark::kMillisecond)->Iterations(2);

// `count` ledgers "2023/0000" onwards with a balance, appended through the REFNUM index;
// with a transaction count every balance is above zero.
void FillLedgers(trusttest::TrustOffice& trust, long count, double transactions = 0) {
    DATA4* t = trusttest::OpenIndexedForFill(trust, kLedgersTable);
    if (d4lockAll(t) != 0) std::abort();
    for (long i = 0; i < count; ++i) {
        d4appendStart(t, 0);
        d4blank(t);
        CString reference;
        reference.Format("2023/%04ld", i);
        SetFieldText(t, "REFNUM", ReferenceKey(reference));
        SetFieldText(t, "VENDOR", "Seller");
        SetFieldText(t, "PURCHASER", "Buyer");
        SetFieldDouble(t, "CLOSINGBAL", double(i % 5 + (transactions > 0)) * 10);
        SetFieldDouble(t, "TRANSTOT", transactions);
        SetFieldText(t, "LASTDATE", "20240301");
        d4append(t);
    }
    if (d4unlock(t) != 0) std::abort();
    d4close(t);
}

struct TrialBalanceOffice {
    explicit TrialBalanceOffice(long transactions) {
        FillLedgers(trust, 10000);
        if (transactions) Fill(trust, kTransactTable, transactions);
        doc = trust.NewSession();
        filing = ReportFiling(doc->GetScratchFolder() + "\\bench.pdf");
    }
    trusttest::TrustOffice trust;
    std::unique_ptr<CSettlementDoc> doc;
    ReportFiling filing;
};

void BM_SummaryTrialBalance(benchmark::State& state) {
    TrialBalanceOffice office(0);
    CTrustPrintTrialBalance page(*office.doc);
    for (auto _ : state) page.PrintSummaryTrialBalance(&office.filing, false);
}
BENCHMARK(BM_SummaryTrialBalance)->Unit(benchmark::kMillisecond)->Iterations(2);

// The peak of the process's resident memory from here on (Linux: VmHWM after clear_refs 5).
void ResetPeakMemory() { std::ofstream("/proc/self/clear_refs") << "5"; }
double PeakMemoryMb() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0) return std::atof(line.c_str() + 6) / 1024;
    return 0;
}

// NORVA_BENCH_TRANSACTIONS sets the transactions (10^5 by default); the counter is the
// peak resident memory of filling and rendering.
void BM_DetailedTrialBalance(benchmark::State& state) {
    const char* size = std::getenv("NORVA_BENCH_TRANSACTIONS");
    TrialBalanceOffice office(size && std::atol(size) > 0 ? std::atol(size) : 100000);
    CTrustPrintTrialBalance page(*office.doc);
    ResetPeakMemory();
    for (auto _ : state) page.PrintDetailedTrialBalance(&office.filing, true, false, false, false);
    state.counters["peak_mb"] = PeakMemoryMb();
}
BENCHMARK(BM_DetailedTrialBalance)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_LedgerCard(benchmark::State& state) {
    Office office({kTransactTable});
    CTrustPrintTrialBalance page(*office.doc);
    TableHandle ledgers, transact;
    INDEX4* index = nullptr;
    OpenTable(*office.doc, ledgers.Slot(), kLedgersTable, 1);
    OpenIndex(*office.doc, ledgers.get(), &index, kLedgersRefIndex);
    OpenTable(*office.doc, transact.Slot(), kTransactTable, 1);
    OpenIndex(*office.doc, transact.get(), &index, kTransactRefIndex);
    OpenIndex(*office.doc, transact.get(), &index, kTransactNumIndex);
    LedgerCardRequest request;
    request.referenceKey = ReferenceKey("2023/0500");
    request.flag = 2;
    request.ledgers = ledgers.get();
    request.transact = transact.get();
    request.filing = office.filing;
    for (auto _ : state) trust::reports::PrintLedgerDetail(page, *office.doc, request);
}
BENCHMARK(BM_LedgerCard)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_EveryFilesStatement(benchmark::State& state) {
    trusttest::TrustOffice trust;
    FillLedgers(trust, 1000, 100);
    Fill(trust, kTransactTable, 100000);
    auto doc = trust.NewSession();
    CTrustPrintAccountStatements page(*doc);
    trust::reports::StatementLetterhead letterhead;
    for (auto _ : state) page.PrintAll(letterhead);
}
BENCHMARK(BM_EveryFilesStatement)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
