// The stored-PDF browser's reads on an office-sized tree: the walk to three levels over ten
// years of 1,000 file folders, each with doc, pdf and email (what every opening and every tab
// change of the browser does), and the listing of one pdf folder of 1,000 stored PDFs.
#include "documents/stored_pdfs.h"

#include "platform/win/paths.h"
#include "platform/win/testing/temp_dir.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

constexpr int kYears = 10;
constexpr int kFilesPerYear = 1000;
constexpr int kPdfs = 1000;

struct Tree {
    win::testing::TempDir dir{"norva-bench"};
    Tree() {
        namespace fs = std::filesystem;
        for (int year = 0; year < kYears; ++year)
            for (int file = 0; file < kFilesPerYear; ++file) {
                const fs::path folder = fs::path(dir.path()) / "Settlement" / std::to_string(2010 + year) /
                                        std::to_string(1000 + file);
                for (const char* kind : {"doc", "pdf", "email"}) fs::create_directories(folder / kind);
            }
        const fs::path pdfs = fs::path(dir.path()) / "Settlement" / "2014" / "1000" / "pdf";
        for (int i = 0; i < kPdfs; ++i) {
            char name[64];
            std::snprintf(name, sizeof name, "20140315%06d-a-b-c-Letter %d.pdf", i, i);
            std::ofstream(pdfs / name) << "%PDF-1.4\n";
        }
        win::setDriveFolder('S', dir.path());
    }
};

Tree& TheTree() {
    static Tree tree;
    return tree;
}

void BM_WalkThreeLevels(benchmark::State& state) {
    TheTree();
    for (auto _ : state) {
        int visits = 0;
        auto folders = documents::ListStoredFolders("S:\\Settlement\\", 0, [&visits] { ++visits; });
        if (folders.size() != kYears) std::abort();
        benchmark::DoNotOptimize(visits);
    }
}
BENCHMARK(BM_WalkThreeLevels)->Unit(benchmark::kMillisecond);

void BM_ListPdfFolder(benchmark::State& state) {
    TheTree();
    for (auto _ : state) {
        auto pdfs = documents::ListStoredPdfs("S:\\Settlement\\2014\\1000\\pdf");
        if (pdfs.size() != kPdfs) std::abort();
        benchmark::DoNotOptimize(pdfs);
    }
}
BENCHMARK(BM_ListPdfFolder)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
