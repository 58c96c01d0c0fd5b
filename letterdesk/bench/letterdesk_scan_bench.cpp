// The Word route's scan and data source over the full catalogue: a 2 MB template holding
// 10^4 MERGEFIELD codes, a third of them names no record knows, each code searching the
// catalogue from its start.
#include "letterdesk/word_handover.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

// Measures one merge pass over a generated template: the scan collects the names it cannot
// resolve, and the data source text is then built from the catalogue and those names. The template
// is made once, outside the timing. The catalogue is reused between passes, with BeginMerge called
// ahead of each scan, while the scan result starts fresh.
constexpr int kFields = 10000;
constexpr size_t kTemplateBytes = 2 * 1024 * 1024;

std::string MakeTemplate(const letterdesk::MergeCatalogue& catalogue) {
    std::vector<CString> known;
    for (const auto& f : catalogue.DatabaseMergeFields)
        if (!f.Key.IsEmpty()) known.push_back(f.WordName.IsEmpty() ? f.Key : f.WordName);
    for (int i = 0; i < catalogue.GeneralFieldCount; ++i) known.push_back(catalogue.GeneralMergeFields[size_t(i)].Key);
    std::string bytes;
    const size_t filler = kTemplateBytes / kFields;
    for (int i = 0; i < kFields; ++i) {
        CString name;
        // Indexes 2, 5, 8 up to 9998 get a name of their own, 3,333 in all.
        if (i % 3 == 2) name.Format("Unknown_%d", i);
        else name = known[size_t(i * 7919) % known.size()];
        bytes += "{\\field{\\*\\fldinst MERGEFIELD " + std::string(name.GetString()) + " \\* MERGEFORMAT}}";
        // Pads to the next multiple of 209 (2,097,152 / 10,000): a first field of 60 bytes gets
        // 149 fillers. Fields shorter than 209 bytes therefore start 209 bytes apart.
        bytes.append(filler > bytes.size() % filler ? filler - bytes.size() % filler : 0, 'x');
    }
    bytes.resize(kTemplateBytes, ' ');
    return bytes;
}

void ScanAndDataSource(benchmark::State& state) {
    letterdesk::MergeCatalogue catalogue;
    const std::string bytes = MakeTemplate(catalogue);
    size_t written = 0;
    for (auto _ : state) {
        catalogue.BeginMerge();
        letterdesk::TemplateScan scan;
        letterdesk::ScanWordBytes(bytes, "(ABC) Letter.dot", "T:\\Letters\\Templates", "c:", catalogue, scan);
        const CString source = letterdesk::DataSourceText(catalogue, scan.UnknownNames);
        written = size_t(source.GetLength());
        benchmark::DoNotOptimize(written);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
    state.counters["source_bytes"] = double(written);
}
BENCHMARK(ScanAndDataSource)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
