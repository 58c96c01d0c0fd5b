// A cheque run of 1,000 waiting cheques among 100,000 cheque-register and 100,000
// unpresented-cheque rows, printed to a file printer (each run starts from the same files).
#include "core/printer_roles.h"
#include "core/table_catalog.h"
#include "platform/print/print_system.h"
#include "platform/xbase/xbase.h"
#include "settings/enum_printers.h"
#include "shell/startup/new_office.h"
#include "trust/printing/ui/print_runs.h"
#include "trust/tests/support/trust_office.h"
#include "trust/trust_tables.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

using namespace trust;

// Fills a trust office with matching register and unpresented rows, then times a cheque run over
// them. FillCheques writes both tables by direct appends, has the indexes built afterwards and
// gives four form fields a position. BM_ChequeRun then keeps a copy of the trust files, points the
// cheque role at the file printer and puts the copy back before each timed run. Filling must come
// before the copy is taken, or the restored files would lack the waiting cheques.
void FillCheques(trusttest::TrustOffice& trust, long rows, long waitingEvery) {
    CODE4* c4 = trust.office.Builder();
    DATA4* lcheque = d4open(c4, trust.office.dataDir + "\\" + TableCatalog[kLchequeTable]);
    DATA4* ucheque = d4open(c4, trust.office.dataDir + "\\" + TableCatalog[kUchequeTable]);
    if (d4lockAll(lcheque) != 0 || d4lockAll(ucheque) != 0) std::abort();
    for (long i = 1; i <= rows; ++i) {
        // With 100,000 rows and waitingEvery 100, rows 100, 200 and so on up to 100,000 wait,
        // which makes 1,000. A waitingEvery of 0 would divide by zero.
        const bool waiting = i % waitingEvery == 0;
        d4appendStart(lcheque, 0);
        d4blank(lcheque);
        f4assignDouble(d4field(lcheque, "NUMBER"), double(i));
        f4assign(d4field(lcheque, "REFNUM"), "2024/1   ");
        f4assign(d4field(lcheque, "NAME"), "A PAYEE WITH A NAME OF SOME LENGTH PTY LTD");
        f4assign(d4field(lcheque, "PRINTFLAG"), waiting ? "F" : "T");
        d4append(lcheque);
        d4appendStart(ucheque, 0);
        d4blank(ucheque);
        f4assignDouble(d4field(ucheque, "NUMBER"), double(i));
        // Cycles from 0.25 (at i = 5000) up to 4999.25, so no cheque has a zero amount.
        f4assignDouble(d4field(ucheque, "AMOUNT"), double(i % 5000) + 0.25);
        f4assign(d4field(ucheque, "EFTCHQ"), "F");
        d4append(ucheque);
    }
    if (d4unlock(lcheque) != 0 || d4unlock(ucheque) != 0) std::abort();
    // Both tables are closed before the session below works on the same files to build their
    // indexes.
    d4close(lcheque);
    d4close(ucheque);
    {
        // The rows went in without their index files: build them as a new office does.
        std::unique_ptr<CSettlementDoc> doc = trust.NewSession();
        shell::IndexNewOffice(*doc);
    }
    DATA4* trusprnt = d4open(c4, trust.office.dataDir + "\\" + TableCatalog[kTrusprntTable]);
    for (long record : {2L, 4L, 5L, 9L}) {  // Payee, Words, Amount, Number
        d4go(trusprnt, record);
        f4assignDouble(d4field(trusprnt, "ROW"), double(10 * record));
        f4assignDouble(d4field(trusprnt, "COL"), 10);
        d4flush(trusprnt);
    }
    d4close(trusprnt);
}

void BM_ChequeRun(benchmark::State& state) {
    print::ensureGuiApplication();
    trusttest::TrustOffice trust;
    // The row count must be a multiple of 1,000 for exactly 1,000 cheques to wait: 1,500 rows
    // would give a step of 1 and 1,500 waiting.
    FillCheques(trust, state.range(0), state.range(0) / 1000);
    const auto files = trust.TrustFiles();
    QTemporaryDir dir;
    print::FilePrinterSystem system(dir.path().toStdString(),
                                    {print::PrinterInfo{"Cheques", "ipp://x/cheques", {}, {}}}, "Cheques");
    print::ScopedPrinterSystem scope(system);
    ApplicationPrinters printers(std::make_unique<CEnumPrinters>());
    // The printers object is local, so the earlier pointer is kept and put back at the end;
    // otherwise the global would dangle.
    ApplicationPrinters* previous = SetApplicationPrinters(&printers);
    std::unique_ptr<CSettlementDoc> doc = trust.NewSession();
    doc->SetPrinterName(PrinterTable::kCheque, "Cheques");
    for (auto _ : state) {
        state.PauseTiming();
        trust.RestoreTrustFiles(files);
        state.ResumeTiming();
        if (!PrintWaitingCheques(*doc, "Print Cheques")) {
            state.SkipWithError("the run failed");
            break;
        }
    }
    // Pages of the last job only, not a sum over the runs.
    state.counters["pages"] = double(system.jobs().back().pages);
    state.SetItemsProcessed(state.iterations() * 1000);
    SetApplicationPrinters(previous);
}
BENCHMARK(BM_ChequeRun)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
