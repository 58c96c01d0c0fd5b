// A whole end of month and a whole end of day as the user waits for them: the readiness
// test, every report of the set rendered to its PDF, the PDFs joined and filed, and the
// reset with its packs. End of month over an office of 10^4 ledgers and 10^5 transactions
// with 10^4 unpresented cheques and 10^4 unpresented receipts; end of day over a day of
// 10^3 transactions (cheques, receipts and journals by turns, two thirds of the receipts
// banked in cash or by cheque, half the unpresented items presented). Each iteration starts
// from the same files; the counters give each step's share in milliseconds.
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
#include "trust/reports/ui/install.h"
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

// Builds an office on disk, runs a whole period end on it and splits the time by step. The Fill
// functions write the tables once; RunPeriod then keeps a copy of the files, installs report
// routines wrapped in Timed and, per iteration, restores the files, opens a session with the
// totals table and calls the benchmark's body. The wrappers and the body add to one Shares map,
// which the wrappers hold by reference, so RunPeriod empties the seams before that map goes. A
// fixture row that cannot be written aborts the program; a period end that stops early becomes a
// benchmark error.
std::string Native(const CString& path) { return win::utf8ToCp1252(win::toNativePath(path.str())); }

// The joiner the documents folder installs in the program, on the same PDF layer: the
// added file's pages after the base's, one bookmark for the added part, the protection kept.
bool MergeForBench(CSettlementDoc& doc, const CString& base, const CString& added, const CString& output,
                   bool writeAddedAlone) {
    const CString key = doc.GetEncryptKey();
    pdf::PdfFile addedFile;
    // True is the failure answer here, as the mergePdfFiles seam defines it. The added file is
    // opened first, so when it cannot be read nothing has been written.
    if (!addedFile.Open(Native(added).c_str(), key)) return true;
    if (!std::filesystem::exists(Native(base))) {
        if (writeAddedAlone) {
            addedFile.EnableSecurity(key, "", pdf::kPermitAll);
            addedFile.WriteDocument(Native(output).c_str());
        }
        // A missing base is no failure: false is returned even when writeAddedAlone is off and no
        // output was written.
        return false;
    }
    pdf::PdfFile baseFile;
    if (!baseFile.Open(Native(base).c_str(), key)) return true;
    // Must be read before AppendPages. With a base of 3 pages and 2 added ones it is 3, the number
    // of pages ahead of the added part; read afterwards it would count the added pages too.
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

// Runs f, passes its result through and adds the elapsed milliseconds to the named share. The
// adding sits in a destructor, so it happens after f's result is made, and also when f throws.
// Calls under one name add up: 40 ms and then 35 ms leave 75. A step timed inside another step
// counts in both, so shares need not sum to the total.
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
    // Has to come before the set is read, since the wrappers below capture the routines found in
    // it.
    InstallReportServices();
    TrustReportServices s = GetTrustReportServices();
    // The routine and its name are captured by value, because the member they come from is
    // overwritten by the wrapper; only the shares are held by reference. A wrapper is never empty
    // itself, so wrapping an unset routine would defeat the "not installed" test and throw on the
    // call.
    auto log = [&shares](TrustReportServices::LogPrinter inner, std::string name) {
        return [&shares, inner, name](CSettlementDoc& d, const ReportFiling& f, const CString& a, const CString& b,
                                      int q) { return Timed(shares, name, [&] { return inner(d, f, a, b, q); }); };
    };
    s.printChequeLog = log(s.printChequeLog, "cheque log");
    s.printReceiptLog = log(s.printReceiptLog, "receipt log");
    s.printJournalLog = log(s.printJournalLog, "journal log");
    auto unpresented = s.printUnpresentedLists;
    s.printUnpresentedLists = [&shares, unpresented](CSettlementDoc& d, const ReportFiling& f, int c, int r, int csv) {
        // The cheque flag alone picks the name, so a call asking for both lists would be booked
        // under the cheques.
        Timed(shares, c ? "unpresented cheques" : "unpresented receipts", [&] {
            unpresented(d, f, c, r, csv);
            return 0;
        });
    };
    auto trial = s.printDetailedTrialBalance;
    s.printDetailedTrialBalance = [&shares, trial](CSettlementDoc& d, const ReportFiling& f, bool q, bool detailed) {
        return Timed(shares, detailed ? "detailed trial balance" : "summary trial balance",
                     [&] { return trial(d, f, q, detailed); });
    };
    auto recon = s.printBankReconciliation;
    s.printBankReconciliation = [&shares, recon](CSettlementDoc& d, const ReportFiling& f, bool q) {
        return Timed(shares, "bank reconciliation", [&] { return recon(d, f, q); });
    };
    auto slip = s.printBankDepositSlip;
    // The copy number is not part of the name: original and duplicate add up in one share.
    s.printBankDepositSlip = [&shares, slip](CSettlementDoc& d, const ReportFiling& f, int copy, bool q) {
        return Timed(shares, "deposit slips", [&] { return slip(d, f, copy, q); });
    };
    auto statement = s.printBankStatement;
    s.printBankStatement = [&shares, statement](CSettlementDoc& d, const ReportFiling& f, bool q) {
        return Timed(shares, "bank statement", [&] { return statement(d, f, q); });
    };
    auto negative = s.printNegativeLedgerList;
    s.printNegativeLedgerList = [&shares, negative](CSettlementDoc& d, const ReportFiling& f, bool q) {
        return Timed(shares, "negative ledgers", [&] { return negative(d, f, q); });
    };
    // Replaced rather than wrapped: the joining measured is MergeForBench, whatever was installed
    // before.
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

// The fixture writes only fields its table has in a new office; a name the table lacks
// stops the bench, so the rows cannot drift from what the reports read.
void Put(DATA4* t, const char* name, const CString& text) {
    if (!SetFieldText(t, name, text)) std::abort();
}
void PutNumber(DATA4* t, const char* name, double value) {
    if (!SetFieldDouble(t, name, value)) std::abort();
}
void PutFlag(DATA4* t, const char* name, bool value) {
    if (!SetFieldTrue(t, name, value)) std::abort();
}

// The remainder keeps the keys among the first 1,000 ledgers: 1234 gives "2023/0234". FillLedgers
// must have written at least that many, or some rows would refer to a ledger that does not exist.
CString LedgerKey(long i) {
    CString reference;
    reference.Format("2023/%04ld", i % 1000);
    return ReferenceKey(reference);
}

// The count may go up to 10,000: row 9999 gives "2023/9999", the 9 characters of a key, while row
// 10000 would need ten.
void FillLedgers(trusttest::TrustOffice& trust, long count) {
    DATA4* t = trusttest::OpenIndexedForFill(trust, kLedgersTable);
    if (d4lockAll(t) != 0) std::abort();
    for (long i = 0; i < count; ++i) {
        d4appendStart(t, 0);
        d4blank(t);
        CString reference;
        reference.Format("2023/%04ld", i);
        Put(t, "REFNUM", ReferenceKey(reference));
        Put(t, "VENDOR", "Seller");
        Put(t, "PURCHASER", "Buyer");
        // Balances cycle through 10, 20, 30, 40 and 50 (row 4: (4 + 1) * 10), so no ledger is
        // below 0.
        PutNumber(t, "CLOSINGBAL", double(i % 5 + 1) * 10);
        PutNumber(t, "TRANSTOT", 10);
        Put(t, "LASTDATE", "20240301");
        d4append(t);
    }
    if (d4unlock(t) != 0) std::abort();
    d4close(t);
}

// The two escapes are single Windows-1252 bytes, an en dash and an e with acute accent, so the
// reports also meet text outside ASCII. A hex escape runs on while hex digits follow; the space
// and the v end these two.
constexpr const char* kPayee = "Payee of the entry \x96 Smith & S\xE9verin";

// `rows` ledger movements over the first 1,000 ledgers: cheques, payments, receipts and
// journals by turns, as their postings write them.
void FillTransactions(trusttest::TrustOffice& trust, long rows) {
    static const char* const kinds[] = {"CH", "EF", "RE", "JO"};
    DATA4* t = trusttest::OpenIndexedForFill(trust, kTransactTable);
    if (d4lockAll(t) != 0) std::abort();
    for (long i = 0; i < rows; ++i) {
        d4appendStart(t, 0);
        d4blank(t);
        // The first two kinds take money out and the last two bring it in: row 1 is "EF" with -10,
        // row 2 is "RE" with +10. Because 1,000 is a multiple of 4, a given ledger gets the same
        // kind in all its rows.
        const bool in = i % 4 >= 2;
        Put(t, "REFNUM", LedgerKey(i));
        // Counts up within each ledger, since LedgerKey returns to the same ledger after 1,000
        // rows: row 2345 is the third movement of "2023/0345".
        PutNumber(t, "TRANSNUM", double(i / 1000 + 1));
        Put(t, "TRANSDATE", "20240301");
        Put(t, "TRANSTIME", "10:15:00");
        Put(t, "TRANSNAME", "TESTER");
        Put(t, "NUMBER", TransactionName(kinds[i % 4], i + 1));
        Put(t, "NAME", kPayee);
        Put(t, "DETAILS", "Settlement monies");
        PutNumber(t, "AMOUNT", in ? 10 : -10);
        PutNumber(t, "BALANCE", 10);
        d4append(t);
    }
    if (d4unlock(t) != 0) std::abort();
    d4close(t);
}

// The day's cheque log: cheques and electronic payments, printed, not yet reset.
void FillChequeLog(trusttest::TrustOffice& trust, long rows) {
    DATA4* t = trusttest::OpenIndexedForFill(trust, kLchequeTable);
    if (d4lockAll(t) != 0) std::abort();
    for (long i = 0; i < rows; ++i) {
        d4appendStart(t, 0);
        d4blank(t);
        PutNumber(t, "NUMBER", double(i + 1));
        Put(t, "REFNUM", LedgerKey(i));
        Put(t, "TRANSDATE", "20240301");
        Put(t, "NAME", kPayee);
        Put(t, "DETAILS", "Settlement monies");
        PutNumber(t, "AMOUNT", 10);
        PutFlag(t, "FIRSTFLAG", true);
        PutFlag(t, "PRINTFLAG", true);
        PutFlag(t, "RESETFLAG", false);
        PutFlag(t, "BANKCHFLAG", false);
        // Odd rows are electronic payments. FillUnpresented uses the same test with the same
        // number and ledger, so log and register agree on what an entry is.
        PutFlag(t, "EFTCHQ", i % 2 == 1);
        PutFlag(t, "CHQBOOK", false);
        d4append(t);
    }
    if (d4unlock(t) != 0) std::abort();
    d4close(t);
}

// The day's receipt log: cash, cheque and electronic receipts by turns, printed.
void FillReceiptLog(trusttest::TrustOffice& trust, long rows) {
    static const char* const modes[] = {"Y", "N", "T"};
    DATA4* t = trusttest::OpenIndexedForFill(trust, kLreceiptTable);
    if (d4lockAll(t) != 0) std::abort();
    for (long i = 0; i < rows; ++i) {
        d4appendStart(t, 0);
        d4blank(t);
        const char* mode = modes[i % 3];
        PutNumber(t, "NUMBER", double(i + 1));
        Put(t, "REFNUM", LedgerKey(i));
        Put(t, "TRANSDATE", "20240301");
        Put(t, "NAME", kPayee);
        Put(t, "DETAILS", "Deposit");
        PutNumber(t, "AMOUNT", 10);
        Put(t, "ADDRESS", "12 Hay Street, Perth WA 6000");
        Put(t, "DRAWER", kPayee);
        Put(t, "MODEFLAG", mode);
        // Only the cheque rows get a cheque number and a bank; the others keep the blanks of
        // d4blank. Row 1 is the first of them and gets "500001".
        if (*mode == 'N') {
            CString cheque;
            cheque.Format("%06ld", 500000 + i);
            Put(t, "CHEQNUM", cheque);
            Put(t, "BANKCODE", "WBC");
            Put(t, "BANKBRANCH", "Perth");
        }
        PutFlag(t, "FIRSTFLAG", true);
        PutFlag(t, "PRINTFLAG", true);
        PutFlag(t, "RESETFLAG", false);
        d4append(t);
    }
    if (d4unlock(t) != 0) std::abort();
    d4close(t);
}

// The day's journal log: each from one ledger to the next.
void FillJournalLog(trusttest::TrustOffice& trust, long rows) {
    DATA4* t = trusttest::OpenIndexedForFill(trust, kLjournalTable);
    if (d4lockAll(t) != 0) std::abort();
    for (long i = 0; i < rows; ++i) {
        d4appendStart(t, 0);
        d4blank(t);
        PutNumber(t, "NUMBER", double(i + 1));
        Put(t, "REFNUM_DB", LedgerKey(i));
        // The key wraps as well, so row 999 goes from "2023/0999" to "2023/0000", and the two
        // sides always differ.
        Put(t, "REFNUM_CR", LedgerKey(i + 1));
        Put(t, "TRANSDATE", "20240301");
        Put(t, "DETAILS", "Transfer of funds");
        PutNumber(t, "AMOUNT", 10);
        d4append(t);
    }
    if (d4unlock(t) != 0) std::abort();
    d4close(t);
}

// Unpresented cheques (ucheque) or receipts (ureceipt), every second one presented.
void FillUnpresented(trusttest::TrustOffice& trust, int table, long rows) {
    const bool cheques = table == kUchequeTable;
    DATA4* t = trusttest::OpenIndexedForFill(trust, table);
    if (d4lockAll(t) != 0) std::abort();
    for (long i = 0; i < rows; ++i) {
        d4appendStart(t, 0);
        d4blank(t);
        // The same parity sets EFTCHQ below, so in ucheque the presented rows are the cheques and
        // the open ones the electronic payments.
        const bool presented = i % 2 == 0;
        PutNumber(t, "NUMBER", double(i + 1));
        Put(t, "REFNUM", LedgerKey(i));
        PutNumber(t, "TRANSNUM", double(i / 1000 + 1));
        Put(t, "TRANSDATE", "20240301");
        Put(t, "NAME", kPayee);
        PutNumber(t, "AMOUNT", 10);
        Put(t, "CONVEY", "KATE");
        Put(t, "DRAWER", "TESTER");
        // Put aborts on a field the table lacks, so what belongs to one register only stays inside
        // its branch.
        if (cheques) {
            PutFlag(t, "EFTCHQ", i % 2 == 1);
            Put(t, "ADD1", "Settlement monies");
        } else {
            Put(t, "TYPE", "1");
            PutNumber(t, "DEPOSITNUM", 0);
        }
        PutFlag(t, "PRESENTED", presented);
        // One day after the transaction date; open items keep the blank date.
        if (presented) Put(t, "PRESNTDATE", "20240302");
        d4append(t);
    }
    if (d4unlock(t) != 0) std::abort();
    d4close(t);
}

// An office ready for a period end: its folders and opening totals are set once, and sessions are
// then made from it as needed. The constructor body can use trust although it is declared last,
// since members are built before the body runs.
struct PeriodOffice {
    PeriodOffice() {
        // The variable belongs to the whole process, so the final 1 is needed to overwrite what an
        // earlier office set.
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

// Turns summed times into averages per run: 600 ms over three runs shows as 200. If the first run
// fails the map is empty and no counters appear.
void Report(benchmark::State& state, const Shares& total, int runs) {
    for (const auto& [name, ms] : total) state.counters[name] = benchmark::Counter(ms / std::max(1, runs));
}

template <class Body>
void RunPeriod(benchmark::State& state, PeriodOffice& office, Body body) {
    // Taken after the fills and before a session has touched the tables, so this is the state each
    // iteration returns to.
    const auto files = office.trust.TrustFiles();
    coretest::MessageBoxRecorder boxes;
    Shares shares, total;
    // Installed once, outside the loop; the wrappers keep a reference to shares, which is
    // therefore cleared per run and never replaced.
    InstallTimedReports(shares);
    int runs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // The reset at the end of a run changes the tables, so without this the second run would
        // find the period already closed. It comes before the session opens them again.
        office.trust.RestoreTrustFiles(files);
        std::unique_ptr<CSettlementDoc> doc = office.Session();
        DATA4* totals = nullptr;
        OpenTable(*doc, &totals, kTotalsTable, 0);
        d4lockAll(totals);
        shares.clear();
        state.ResumeTiming();
        // A separate clock for the "total" counter, which also covers the work between the named
        // steps.
        const auto start = Clock::now();
        if (!body(*doc, totals, shares)) {
            state.SkipWithError("the period end did not run through");
            // SkipWithError only marks the benchmark and does not leave the loop; the break keeps
            // the failed run out of the sums.
            break;
        }
        shares["total"] = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        state.PauseTiming();
        for (const auto& [name, ms] : shares) total[name] += ms;
        ++runs;
        // The table was opened through the session, so it is closed while the session still
        // exists.
        d4close(totals);
        doc.reset();
        // The timer has to be running when an iteration ends, because both the next PauseTiming
        // and the library's own stop expect it.
        state.ResumeTiming();
    }
    Report(state, total, runs);
    // The wrappers refer to the local shares; left installed, they would write to a dead map when
    // the next caller printed a report.
    SetTrustReportServices({});
    SetGridReportServices({});
}

void BM_EndOfMonth(benchmark::State& state) {
    PeriodOffice office;
    FillLedgers(office.trust, 10000);
    FillTransactions(office.trust, 100000);
    FillUnpresented(office.trust, kUchequeTable, 10000);
    FillUnpresented(office.trust, kUreceiptTable, 10000);
    RunPeriod(state, office, [](CSettlementDoc& doc, DATA4* totals, Shares& shares) {
        EndOfMonthSettings settings;
        // The order is fixed: the settings given to the readiness test go on to the reports, and
        // the outcomes given to the reports go on to the reset.
        if (!Timed(shares, "readiness", [&] { return CheckEndOfMonthReady(doc, totals, settings); })) return false;
        EndOfMonthOutcomes outcomes;
        const PeriodReportSet set = ProduceEndOfMonthReports(doc, settings, outcomes);
        // A run that filed nothing or joined fewer than four parts counts as failed, so a
        // shortened set cannot pass for a fast one.
        if (set.filed.IsEmpty() || set.joined.size() < 4) return false;
        return Timed(shares, "reset", [&] { return ResetEndOfMonth(doc, totals, outcomes); }) == EndOfDayReset::Done;
    });
}
// One iteration, so the counters are the figures of a single run.
BENCHMARK(BM_EndOfMonth)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_EndOfDay(benchmark::State& state) {
    PeriodOffice office;
    FillLedgers(office.trust, 10000);
    FillTransactions(office.trust, 100000);
    // The day: 10^3 transactions by turns, and their unpresented items.
    FillChequeLog(office.trust, 334);
    FillReceiptLog(office.trust, 333);
    FillJournalLog(office.trust, 333);
    // As many rows as the matching logs, also numbered from 1: cheque 334 is row 333 in both
    // tables, with the same ledger and the amount 10.
    FillUnpresented(office.trust, kUchequeTable, 334);
    FillUnpresented(office.trust, kUreceiptTable, 333);
    RunPeriod(state, office, [](CSettlementDoc& doc, DATA4* totals, Shares& shares) {
        if (!Timed(shares, "readiness", [&] { return CheckEndOfDayReady(doc); })) return false;
        EndOfDayOutcomes outcomes;
        const PeriodReportSet set = ProduceEndOfDayReports(doc, false, outcomes);
        if (set.filed.IsEmpty()) return false;
        return Timed(shares, "reset", [&] { return ResetEndOfDay(doc, totals, outcomes, false); }) ==
               EndOfDayReset::Done;
    });
}
// Three iterations, so the counters are averages over three restored offices.
BENCHMARK(BM_EndOfDay)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
