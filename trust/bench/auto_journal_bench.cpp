// The automatic journals' file list over 10^4 files, and one run journalling 100 files.
#include "core/table_catalog.h"
#include "platform/win/message_box.h"
#include "platform/xbase/xbase.h"
#include "trust/auto_journal_run.h"
#include "trust/tests/support/trust_office.h"
#include "trust/trust_tables.h"
#include "trust/trust_totals.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <strings.h>

#include <functional>

namespace {

using namespace trust;

// Appends `rows` records to a catalogue table through all its indexes.
void Fill(trusttest::TrustOffice& trust, int table, long rows, const std::function<void(DATA4*, long)>& fill) {
    // Opened through the office's Builder handle, apart from the sessions that the benchmarks
    // create later.
    DATA4* t = d4open(trust.office.Builder(), trust.office.dataDir + "\\" + TableCatalog[table]);
    // The indexes must be open before the first append, or the new records would be missing from
    // them. The + 1 skips the first character of the catalogue's table name, which the names in
    // TableCatalog do not carry; case is ignored.
    for (const IndexCatalogEntry& row : IndexCatalog)
        if (strcasecmp(row.tableFile + 1, TableCatalog[table]) == 0) i4open(t, trust.office.dataDir + row.indexFile);
    // One lock is held over the whole loop instead of one for each record. A failure aborts, since
    // timings over a half-filled table would mean nothing.
    if (d4lockAll(t) != 0) std::abort();
    for (long i = 0; i < rows; ++i) {
        d4appendStart(t, 0);
        // Blanks the record first, so that fields the callback does not set hold no leftover data.
        d4blank(t);
        fill(t, i);
        d4append(t);
    }
    if (d4unlock(t) != 0) std::abort();
    d4close(t);
}

// Pads the number to four digits: 7 gives "2024/0007". The same i gives the same reference in each
// table, which ties a file's records together.
CString Reference(long i) {
    CString ref;
    ref.Format("2024/%04ld", i);
    return ref;
}

// `files` files, each with one journal line of 10.00 into ledger 2024/9999.
void Office(trusttest::TrustOffice& trust, long files) {
    trust.AddLedger("2024/9999", 0);
    Fill(trust, kLedgersTable, files, [](DATA4* t, long i) {
        f4assign(d4field(t, "REFNUM"), ReferenceKey(Reference(i)));
        f4assignDouble(d4field(t, "CLOSINGBAL"), 100);
        f4assignDouble(d4field(t, "OPENINGBAL"), 100);
    });
    Fill(trust, kCondsTable, files, [](DATA4* t, long i) { f4assign(d4field(t, "REFNUM"), ReferenceKey(Reference(i))); });
    Fill(trust, kPropsTable, files, [](DATA4* t, long i) {
        f4assign(d4field(t, "REFNUM"), ReferenceKey(Reference(i)));
        f4assign(d4field(t, "PROPADD"), "12 Smith Street, PERTH");
    });
    // BALAUTO and CHEQTA1 are set to "T" for each file, with the amount 10 in CHEQ1 and the
    // receiving ledger in CHEQREF1.
    Fill(trust, kBalanceTable, files, [](DATA4* t, long i) {
        f4assign(d4field(t, "REFNUM"), ReferenceKey(Reference(i)));
        f4assign(d4field(t, "BALAUTO"), "T");
        f4assign(d4field(t, "CHEQTA1"), "T");
        f4assign(d4field(t, "CHEQTYP1"), "F");
        f4assignDouble(d4field(t, "CHEQ1"), 10);
        f4assign(d4field(t, "CHEQREF1"), "2024/9999");
    });
    // Fill writes the ledger records directly and leaves the trust's totals alone, so the sum of
    // the balances is added here: 100 files of 100.00 raise each of the three totals by 10000.00.
    const double total = 100.0 * double(files);
    for (int record : {kTrustBalance, kBroughtForward, kBankBalance}) trust.SetTotal(record, trust.Total(record) + total);
}

// The office and the session are built once, outside the loop, so the time is that of reading the
// list alone. The size check keeps a short list from passing as a fast one.
void BM_FileList(benchmark::State& state) {
    trusttest::TrustOffice trust;
    Office(trust, state.range(0));
    std::unique_ptr<CSettlementDoc> doc = trust.NewSession();
    for (auto _ : state)
        if (long(ReadAutoJournalFiles(*doc, AutoRunMode::Journals).size()) != state.range(0)) state.SkipWithError("files missing");
}
BENCHMARK(BM_FileList)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(5);

// A run changes the trust's data, so each pass starts by putting back the files as they were
// before the first one. Without that, later passes would not measure the same work.
void BM_Run(benchmark::State& state) {
    trusttest::TrustOffice trust;
    Office(trust, state.range(0));
    // Both copies are taken after Office has filled the tables and before any run.
    const auto files = trust.TrustFiles();
    const auto balance = trust.BalanceFiles();
    coretest::MessageBoxRecorder boxes;
    ClearanceList none;
    for (auto _ : state) {
        // Restoring, opening a session, reading the list and ticking its rows are preparation and
        // are kept out of the time.
        state.PauseTiming();
        trust.RestoreTrustFiles(files);
        trust.RestoreBalanceFiles(balance);
        // Opened after the restore, so that the session starts from the restored files.
        std::unique_ptr<CSettlementDoc> doc = trust.NewSession();
        auto rows = ReadAutoJournalFiles(*doc, AutoRunMode::Journals);
        std::vector<unsigned> order;
        // Ticks each row and queues its index in list order, so the run is asked to take all the
        // files.
        for (unsigned i = 0; i < rows.size(); ++i) {
            rows[i].ticked = true;
            order.push_back(i);
        }
        // The answer is set again in each pass, before the clock restarts.
        boxes.Answer(IDYES);
        state.ResumeTiming();
        if (RunAutoJournal(*doc, AutoRunMode::Journals, rows, order, none).count != state.range(0))
            state.SkipWithError("not every file journalled");
    }
}
BENCHMARK(BM_Run)->Arg(100)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
