// The Templates page over a template folder of 10^3 files: reading the folder into the grid,
// and a search refresh that filters every row and sorts again.
#include "letterdesk/letter_settings.h"
#include "letterdesk/letterdesk_sheet.h"
#include "letterdesk/tests/letterdesk_test_office.h"

#include <QByteArray>
#include <QtGlobal>
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>

namespace {

// Times two operations on the first page of a letterdesk sheet: building its list from a folder
// and refreshing it under a changing search. Both benchmarks share one Fixture, which writes the
// files, points the DocumentLocation setting at them and creates the sheet, all outside the timed
// loops.
constexpr int kFiles = 1000;

struct Fixture {
    letterdesktest::LetterOffice office;
    std::unique_ptr<CLetterdeskSheet> sheet;
    Fixture() {
        letterdesk::WriteSettingString("Settings", "DocumentLocation", office.templateFolder);
        const std::filesystem::path folder = office.office.office.Native(office.templateFolder);
        for (int i = 0; i < kFiles; ++i) {
            char name[64];
            // Every tenth file is a note: 0 gives "Notes 0000.doc", where the second argument goes
            // unused, and 7 gives "(L007) Letter number 0007.dot". That makes 100 notes and 900
            // templates.
            std::snprintf(name, sizeof name, i % 10 == 0 ? "Notes %04d.doc" : "(L%03d) Letter number %04d.dot", i % 1000, i);
            std::ofstream(folder / name) << "template";
        }
        AFX_MANAGE_STATE(AfxGetStaticModuleState());
        letterdesk::RegisterResources();
        sheet = std::make_unique<CLetterdeskSheet>("letterdesk");
        sheet->m_request = office.Request();
        sheet->PrepareSystemValues();
        sheet->Create();
    }
    ~Fixture() {
        if (sheet->GetSafeHwnd()) sheet->DestroyWindow();
    }
    CLetterListBox& Templates() { return sheet->m_pages[0]; }
};

Fixture& Shared() {
    // Built on the first call and kept until exit, so the second benchmark reuses the same folder
    // and sheet.
    static Fixture fixture;
    return fixture;
}

void BuildList(benchmark::State& state) {
    CLetterListBox& page = Shared().Templates();
    for (auto _ : state) {
        page.BuildLetterList();
        benchmark::DoNotOptimize(page.m_grid.GetRecords()->GetCount());
    }
    state.SetItemsProcessed(state.iterations() * kFiles);
}
BENCHMARK(BuildList)->Unit(benchmark::kMillisecond);

void SearchRefresh(benchmark::State& state) {
    CLetterListBox& page = Shared().Templates();
    page.RefreshLetterList(TRUE);
    int i = 0;
    for (auto _ : state) {
        // The term changes on each pass, starting with "letter". "number 01" occurs in 90 of the
        // generated names, 0101 to 0199 without the tens.
        page.m_strSearch = (i++ % 2) ? "number 01" : "letter";
        page.RefreshLetterList(FALSE);
        benchmark::DoNotOptimize(page.m_grid.GetRows()->GetCount());
    }
    state.SetItemsProcessed(state.iterations() * kFiles);
}
BENCHMARK(SearchRefresh)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // Qt reads this variable when its application object is constructed, so it is set before
    // anything else runs.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
