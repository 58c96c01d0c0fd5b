// Joining 200 one-page report PDFs into one: once with MergePdfList (each input read once, the
// result written once) and once as the callers of MergePdfFiles join a list (the growing
// result read and written again for every added file).
#include "documents/pdf_tools.h"

#include "core/settlement_doc.h"
#include "platform/pdf/tests/pdf_test_support.h"
#include "platform/win/paths.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr int kFiles = 200;

struct Reports {
    pdftest::Scratch scratch;
    CSettlementDoc doc;
    std::vector<CString> paths;
    Reports() {
        doc.SetEncryptKey("s3cret");
        for (int i = 0; i < kFiles; ++i) {
            const std::string name = "report" + std::to_string(i) + ".pdf";
            if (!pdftest::makeDocument(scratch.path(name), "Report " + std::to_string(i), 1,
                                       "Report " + std::to_string(i)))
                std::abort();
            paths.push_back(program(name));
        }
    }
    CString program(const std::string& name) const { return CString(win::fromNativePath(scratch.path(name))); }
};

Reports& TheReports() {
    static Reports reports;
    return reports;
}

void JoinWithMergePdfList(benchmark::State& state) {
    Reports& r = TheReports();
    for (auto _ : state)
        if (MergePdfList(r.paths, r.doc, r.program("list.pdf"))) state.SkipWithError("MergePdfList failed");
}
BENCHMARK(JoinWithMergePdfList)->Unit(benchmark::kMillisecond);

void JoinWithRepeatedMergePdfFiles(benchmark::State& state) {
    Reports& r = TheReports();
    const CString result = r.program("repeated.pdf");
    for (auto _ : state) {
        bool failed = MergePdfFiles(r.doc, r.paths[0], r.paths[1], result, true);
        for (int i = 2; i < kFiles && !failed; ++i) failed = MergePdfFiles(r.doc, result, r.paths[i], result, false);
        if (failed) state.SkipWithError("MergePdfFiles failed");
    }
}
BENCHMARK(JoinWithRepeatedMergePdfFiles)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
