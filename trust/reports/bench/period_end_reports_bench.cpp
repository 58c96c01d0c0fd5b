// A whole end of month and a whole end of day as the user waits for them: the readiness
// test, every report of the set rendered to its PDF, the PDFs joined and filed, and the
// reset with its packs. End of month over an office of 10^4 ledgers and 10^5 transactions
// with 10^4 unpresented cheques and 10^4 unpresented receipts; end of day over a day of
// 10^3 transactions (cheques, receipts and journals by turns, a third of the receipts
// deposited and half the unpresented items presented). Each iteration starts from the same
// files; the counters give each step's share in milliseconds.
#include "controls/grid_report/grid_report_services.h"
#include "core/record_fields.h"
#include "core/table_access.h"
#include "core/table_catalog.h"
#include "core/tests/support/office_fixture.h"
#include "platform/pdf/pdf_file.h"
#include "platform/win/codepage.h"
#include "platform/win/paths.h"
#include "platform/xbase/xbase.h"
#include "trust/period_end.h"
#include "trust/period_reports.h"
#include "trust/report_services.h"
#include "trust/reports/install.h"
#include "trust/tests/support/trust_office.h"
#include "trust/trust_tables.h"
#include "trust/trust_totals.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

namespace {

using namespace trust;
using Clock = std::chrono::steady_clock;

std::string Native(const CString& path) { return win::utf8ToCp1252(win::toNativePath(path.str())); }

// The joiner the documents folder installs in the program, on the same PDF layer: the
// added file's pages after the base's, one bookmark for the added part, the protection kept.
bool MergeForBench(CSettlementDoc& doc, const CString& base, const CString& added, const CString& output,
                   bool writeAddedAlone) {
    const CString key = doc.GetEncryptKey();
    pdf::PdfFile addedFile;
    if (!addedFile.Open(Native(added).c_str(), key)) return true;
    if (!std::filesystem::exists(Native(base))) {
        if (writeAddedAlone) {
            addedFile.EnableSecurity(key, "", pdf::kPermitAll);
            addedFile.WriteDocument(Native(output).c_str());
        }
        return false;
    }
    pdf::PdfFile baseFile;
    if (!baseFile.Open(Native(base).c_str(), key)) return true;
    const int firstAdded = baseFile.GetPagesCount();
    const auto title = addedFile.GetRootOutlineTitle();
    baseFile.AppendPages(addedFile);
    baseFile.EnableSecurity(key, "", pdf::kPermitAll);
    if (title) baseFile.AddOutline(title->c_str(), firstAdded);
    baseFile.WriteDocument(Native(output).c_str());
    return false;
}

// Milliseconds spent in each named step of one run.
using Shares = std::map<std::string, double>;

template <class F>
auto Timed(Shares& shares, const std::string& name, F&& f) {
    const auto start = Clock::now();
    struct Add {
        Shares& s;
        const std::string& n;
        Clock::time_point t;
        ~Add() { s[n] += std::chrono::duration<double, std::milli>(Clock::now() - t).count(); }
    } add{shares, name, start};
    return f();
}

// The installed report routines, each timed under its report's name.
void InstallTimedReports(Shares& shares) {
    InstallReportServices();
    TrustReportServices s = GetTrustReportServices();
    auto log = [&shares](TrustReportServices::LogPrinter inner, std::string name) {
        return [&shares, inner, name](CSettlementDoc& d, const CString& a, const CString& b, int q) {
            return Timed(shares, name, [&] { return inner(d, a, b, q); });
        };
    };
    s.printChequeLog = log(s.printChequeLog, "cheque log");
    s.printReceiptLog = log(s.printReceiptLog, "receipt log");
    s.printJournalLog = log(s.printJournalLog, "journal log");
    auto unpresented = s.printUnpresentedLists;
    s.printUnpresentedLists = [&shares, unpresented](CSettlementDoc& d, int c, int r, int csv) {
        Timed(shares, c ? "unpresented cheques" : "unpresented receipts", [&] {
            unpresented(d, c, r, csv);
            return 0;
        });
    };
    auto trial = s.printDetailedTrialBalance;
    s.printDetailedTrialBalance = [&shares, trial](CSettlementDoc& d, bool q, bool detailed) {
        return Timed(shares, detailed ? "detailed trial balance" : "summary trial balance",
                     [&] { return trial(d, q, detailed); });
    };
    auto recon = s.printBankReconciliation;
    s.printBankReconciliation = [&shares, recon](CSettlementDoc& d, bool q) {
        return Timed(shares, "bank reconciliation", [&] { return recon(d, q); });
    };
    auto slip = s.printBankDepositSlip;
    s.printBankDepositSlip = [&shares, slip](CSettlementDoc& d, int copy, bool q) {
        return Timed(shares, "deposit slips", [&] { return slip(d, copy, q); });
    };
    auto statement = s.printBankStatement;
    s.printBankStatement = [&shares, statement](CSettlementDoc& d, bool q) {
        return Timed(shares, "bank statement", [&] { return statement(d, q); });
    };
    auto negative = s.printNegativeLedgerList;
    s.printNegativeLedgerList = [&shares, negative](CSettlementDoc& d, bool q) {
        return Timed(shares, "negative ledgers", [&] { return negative(d, q); });
    };
    s.mergePdfFiles = [&shares](CSettlementDoc& d, const CString& base, const CString& added, const CString& out,
                                bool alone) {
        return Timed(shares, "joining", [&] { return MergeForBench(d, base, added, out, alone); });
    };
    SetTrustReportServices(s);
    // As in the program: each report protected as it is written.
    GridReportServices grid;
    grid.ProtectWhileWriting = true;
    SetGridReportServices(grid);
}

void FillLedgers(trusttest::TrustOffice& trust, long count) {
    DATA4* t = trusttest::OpenIndexedForFill(trust, kLedgersTable);
    for (long i = 0; i < count; ++i) {
        d4appendStart(t, 0);
        d4blank(t);
        CString reference;
        reference.Format("2023/%04ld", i);
        SetFieldText(t, "REFNUM", ReferenceKey(reference));
        SetFieldText(t, "VENDOR", "Seller");
        SetFieldText(t, "PURCHASER", "Buyer");
        SetFieldDouble(t, "CLOSINGBAL", double(i % 5 + 1) * 10);
        SetFieldDouble(t, "TRANSTOT", 10);
        SetFieldText(t, "LASTDATE", "20240301");
        d4append(t);
    }
    d4close(t);
}

// `rows` rows over the first 1,000 ledgers.
void FillRows(trusttest::TrustOffice& trust, int table, long rows, long firstNumber = 1) {
    DATA4* t = trusttest::OpenIndexedForFill(trust, table);
    for (long i = 0; i < rows; ++i) {
        d4appendStart(t, 0);
        d4blank(t);
        CString reference;
        reference.Format("2023/%04ld", i % 1000);
        SetFieldText(t, "REFNUM", ReferenceKey(reference));
        SetFieldText(t, "REFNUM_DB", ReferenceKey(reference));
        SetFieldDouble(t, "NUMBER", double(firstNumber + i));
        SetFieldDouble(t, "AMOUNT", 10);
        SetFieldText(t, "TRANSDATE", "20240301");
        SetFieldText(t, "NAME", "Payee of the entry \x96 Smith & S\xE9verin");
        SetFieldText(t, "DETAILS", "Settlement monies");
        SetFieldTrue(t, "PRESENTED", i % 2 == 0);
        SetFieldText(t, "MODEFLAG", i % 3 ? "Y" : "N");
        SetFieldTrue(t, "PRINTFLAG", true);
        d4append(t);
    }
    d4close(t);
}

struct PeriodOffice {
    PeriodOffice() {
        setenv("APPDATA", trust.Native(trust.office.dataDir + "\\appdata").c_str(), 1);
        trust.SetTotal(kBankBalance, 1000);
        trust.SetTotal(kLastEndOfDayBank, 1000);
    }
    std::unique_ptr<CSettlementDoc> Session() {
        auto doc = trust.NewSession();
        doc->m_networkDatabaseDrive = trust.office.dataDir;
        return doc;
    }
    trusttest::TrustOffice trust;
};

void Report(benchmark::State& state, const Shares& total, int runs) {
    for (const auto& [name, ms] : total) state.counters[name] = benchmark::Counter(ms / std::max(1, runs));
}

template <class Body>
void RunPeriod(benchmark::State& state, PeriodOffice& office, Body body) {
    const auto files = office.trust.TrustFiles();
    coretest::MessageBoxRecorder boxes;
    Shares shares, total;
    InstallTimedReports(shares);
    int runs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        office.trust.RestoreTrustFiles(files);
        std::unique_ptr<CSettlementDoc> doc = office.Session();
        DATA4* totals = nullptr;
        OpenTable(*doc, &totals, kTotalsTable, 0);
        d4lockAll(totals);
        shares.clear();
        state.ResumeTiming();
        const auto start = Clock::now();
        if (!body(*doc, totals, shares)) {
            state.SkipWithError("the period end did not run through");
            break;
        }
        shares["total"] = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        state.PauseTiming();
        for (const auto& [name, ms] : shares) total[name] += ms;
        ++runs;
        d4close(totals);
        doc.reset();
        state.ResumeTiming();
    }
    Report(state, total, runs);
    SetTrustReportServices({});
    SetGridReportServices({});
}

void BM_EndOfMonth(benchmark::State& state) {
    PeriodOffice office;
    FillLedgers(office.trust, 10000);
    FillRows(office.trust, kTransactTable, 100000);
    FillRows(office.trust, kUchequeTable, 10000);
    FillRows(office.trust, kUreceiptTable, 10000);
    RunPeriod(state, office, [](CSettlementDoc& doc, DATA4* totals, Shares& shares) {
        EndOfMonthSettings settings;
        if (!Timed(shares, "readiness", [&] { return CheckEndOfMonthReady(doc, totals, settings); })) return false;
        EndOfMonthOutcomes outcomes;
        const PeriodReportSet set = ProduceEndOfMonthReports(doc, settings, outcomes);
        if (set.filed.IsEmpty() || set.joined.size() < 4) return false;
        return Timed(shares, "reset", [&] { return ResetEndOfMonth(doc, totals, outcomes); }) == EndOfDayReset::Done;
    });
}
BENCHMARK(BM_EndOfMonth)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_EndOfDay(benchmark::State& state) {
    PeriodOffice office;
    FillLedgers(office.trust, 10000);
    FillRows(office.trust, kTransactTable, 100000);
    // The day: 10^3 transactions by turns, and their unpresented items.
    FillRows(office.trust, kLchequeTable, 334, 1);
    FillRows(office.trust, kLreceiptTable, 333, 1);
    FillRows(office.trust, kLjournalTable, 333, 1);
    FillRows(office.trust, kUchequeTable, 334, 1);
    FillRows(office.trust, kUreceiptTable, 333, 1);
    RunPeriod(state, office, [](CSettlementDoc& doc, DATA4* totals, Shares& shares) {
        if (!Timed(shares, "readiness", [&] { return CheckEndOfDayReady(doc); })) return false;
        EndOfDayOutcomes outcomes;
        const PeriodReportSet set = ProduceEndOfDayReports(doc, false, outcomes);
        if (set.filed.IsEmpty()) return false;
        return Timed(shares, "reset", [&] { return ResetEndOfDay(doc, totals, outcomes, false); }) ==
               EndOfDayReset::Done;
    });
}
BENCHMARK(BM_EndOfDay)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
