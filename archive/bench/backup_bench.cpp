// The backup and the restore over a data folder of 1 GB (a table with large memos in each of
// the four folders): a plain read of the same bytes, one backup with its check, and one
// restore of that archive (check, stage, read-back, swap), each as bytes per second.
#include "archive/backup.h"
#include "archive/restore.h"
#include "archive/tests/archive_fixture.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>

namespace fs = std::filesystem;

namespace {

// Measures how fast a backup and a restore run against a plain read of the same bytes. The three
// benchmarks share one office, which TheOffice() builds on first use, and each calls it before its
// timed loop, so the build is not measured. After the loop each one multiplies its iterations by
// DataBytes(), which makes the three rates comparable.
constexpr int kRecordsPerFolder = 64;
constexpr size_t kMemoBytes = 4u << 20;  // 4 folders x 64 x 4 MB = 1 GB

// The static pointer is set once and the office is never deleted, so no destructor for it runs at
// exit.
archivetest::ArchiveOffice& TheOffice() {
    static archivetest::ArchiveOffice* office = [] {
        auto* o = new archivetest::ArchiveOffice;
        // Text-like memos: words from a small vocabulary, as notes and stored letters are.
        static const char* const words[] = {"settlement", "transfer", "duty", "vendor", "purchaser", "rates",
                                            "strata", "levy", "mortgage", "discharge", "caveat", "title"};
        // The fixed seed makes the generator give the same text on each run, so runs can be
        // compared.
        std::mt19937 random(7);
        std::string memo;
        memo.reserve(kMemoBytes);
        while (memo.size() < kMemoBytes) {
            memo += words[random() % 12];
            memo += random() % 9 == 0 ? ".\r\n" : " ";
            if (random() % 50 == 0) memo += std::to_string(random());
        }
        // The last word may run past the target, so the text is cut back to exactly kMemoBytes.
        memo.resize(kMemoBytes);
        const char* tables[] = {"\\bulk.dbf", "\\vededove\\bulk.dbf", "\\trustadb\\bulk.dbf", "\\archive\\bulk.dbf"};
        for (const char* t : tables) {
            const CString path = o->office.dataDir + t;
            if (!o->office.MakeTable(path, {{"REFNUM", 'C', 10}, {"NOTES", 'M', 10}})) std::abort();
            for (int i = 0; i < kRecordsPerFolder; ++i) {
                // Row i overwrites character i and the change stays, so the memo of row 2 begins
                // with "ABC".
                memo[size_t(i)] = char('A' + i % 26);
                if (!o->office.AppendRow(path, {{"REFNUM", CString(std::to_string(i).c_str())}, {"NOTES", memo.c_str()}}))
                    std::abort();
            }
        }
        o->NewSession();
        return o;
    }();
    return *office;
}

// Adds up the sizes as they are at the call, over every regular file below the data folder, not
// just the bulk tables.
int64_t DataBytes() {
    int64_t total = 0;
    for (auto& e : fs::recursive_directory_iterator(TheOffice().Native(TheOffice().office.dataDir)))
        if (e.is_regular_file()) total += int64_t(e.file_size());
    return total;
}

void BM_PlainRead(benchmark::State& state) {
    const std::string data = TheOffice().Native(TheOffice().office.dataDir);
    std::vector<char> buffer(1 << 20);
    for (auto _ : state) {
        for (auto& e : fs::recursive_directory_iterator(data)) {
            if (!e.is_regular_file()) continue;
            std::ifstream in(e.path(), std::ios::binary);
            // The last read of a file is usually short and reports failure, but gcount() is still
            // above 0, so its bytes count as read. A file of 2.5 MB takes two full reads and a
            // half one; the next gives 0 and ends the loop.
            while (in.read(buffer.data(), std::streamsize(buffer.size())) || in.gcount() > 0) {
            }
        }
    }
    state.SetBytesProcessed(state.iterations() * DataBytes());
}

void BM_BackupWithCheck(benchmark::State& state) {
    archivetest::ArchiveOffice& o = TheOffice();
    int minute = 0;
    for (auto _ : state) {
        // Each pass moves the clock on by a minute, so no two backups of the loop run at the same
        // time.
        o.office.clock.setLocal(2025, 8, 15, 10, minute++, 0);
        if (archive::RunBackup(*o.doc, archive::BackupOwner{}, "b", false, false, archive::DataArchiveName("XY", "b"))
                .IsEmpty())
            state.SkipWithError("the backup failed");
    }
    state.SetBytesProcessed(state.iterations() * DataBytes());
}

void BM_Restore(benchmark::State& state) {
    archivetest::ArchiveOffice& o = TheOffice();
    o.office.clock.setLocal(2025, 8, 15, 11, 0, 0);
    // The archive is made once before the loop, so the timing covers the restore alone.
    const CString archivePath =
        archive::RunBackup(*o.doc, archive::BackupOwner{}, "b", false, false, archive::DataArchiveName("XY", "b"));
    for (auto _ : state) {
        CString message;
        std::vector<CString> kept;
        if (!archive::RestoreDataFiles(*o.doc, archivePath, message, kept)) state.SkipWithError(message.GetString());
    }
    state.SetBytesProcessed(state.iterations() * DataBytes());
}

// One fixed pass replaces the library's own choice of a count, as each pass works through about a
// gigabyte.
BENCHMARK(BM_PlainRead)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_BackupWithCheck)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_Restore)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
