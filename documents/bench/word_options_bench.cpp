// The Word Options walks over a templates folder of 1,000 templates: the rows of the
// document list (every file's name read and cased), and protecting and unprotecting the
// folder (one attribute look-up, and a change, per file).
#include "documents/word_options.h"

#include "core/settlement_doc.h"
#include "platform/win/paths.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

// Both benchmarks work on one temporary folder, which TheFolder builds on first use and which
// lasts until the program ends. It is mapped as drive S:, and the document object is pointed at
// that drive, so the measured functions find the templates through it. Each benchmark fetches the
// folder before its timed loop, which keeps the building out of the figures.
constexpr int kTemplates = 1000;

struct Folder {
    std::filesystem::path root;
    CSettlementDoc doc;
    Folder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "word-options-bench-XXXXXX").string();
        // mkdtemp writes the final name over the X's in place, so it needs the string's own
        // writable buffer.
        if (!mkdtemp(pattern.data())) std::abort();
        root = pattern;
        std::filesystem::create_directories(root / "letters" / "templates");
        for (int i = 0; i < kTemplates; ++i) {
            char name[64];
            std::snprintf(name, sizeof name, "(L%03d) LETTER NUMBER %d TO THE BANK.dot", i, i);
            std::ofstream(root / "letters" / "templates" / name) << "template";
        }
        win::setDriveFolder('S', root.string());
        doc.m_networkDrive = "S:";
    }
    ~Folder() {
        win::setDriveFolder('S', "");
        // The error_code form keeps a failed removal from throwing out of the destructor.
        std::error_code ignored;
        std::filesystem::remove_all(root, ignored);
    }
};

Folder& TheFolder() {
    static Folder folder;
    return folder;
}

void DocumentListOfAThousand(benchmark::State& state) {
    Folder& f = TheFolder();
    const CString folder = WordTemplatesFolder(f.doc);
    bool found = false;
    for (auto _ : state)
        if (DocumentListRows(folder, false, found).size() != size_t(kTemplates)) state.SkipWithError("rows missing");
}
BENCHMARK(DocumentListOfAThousand)->Unit(benchmark::kMillisecond);

void ProtectAndUnprotectAThousand(benchmark::State& state) {
    Folder& f = TheFolder();
    for (auto _ : state) {
        SetTemplatesReadOnly(f.doc, 1, 1);
        // Undoing the protection lets the next pass start from writable files again.
        SetTemplatesReadOnly(f.doc, 0, 1);
    }
}
BENCHMARK(ProtectAndUnprotectAThousand)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
