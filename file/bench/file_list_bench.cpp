// Benchmarks of filling the Change Current File list on test offices of 10,000 and 100,000
// files (each with its conds record, every other one settled, every tenth cancelled): a
// search on "All" that every file matches, so the grid gets every row, and the recent list
// of ten numbers. The dialog is made without showing it, as its opening does, through the
// window driver. Beside the recent list, the former way of answering it: the same query
// read over every file, no tag open. NORVA_BENCH_FILES (e.g. "1000,50000,100000") sets the
// office sizes; 10^4 and 10^5 by default.
#include "core/record_fields.h"
#include "core/table_catalog.h"
#include "file/file_search.h"
#include "file/tests/support/file_office.h"
#include "file/ui/change_current_file.h"
#include "file/ui/file_list_resources.h"
#include "platform/mfc/testing/ui_driver.h"
#include "platform/xbase/xbase.h"

#include <benchmark/benchmark.h>

#include <strings.h>

#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Appends `count` records to a table with its indexes kept, each filled by `fill`.
template <class Fill>
bool AppendMany(filetest::FileOffice& o, int table, int count, Fill fill) {
    DATA4* t = d4open(o.Builder(), o.TablePath(table));
    if (!t) return false;
    for (const IndexCatalogEntry& row : IndexCatalog)
        if (strcasecmp(row.tableFile + 1, TableCatalog[table]) == 0 && !d4index(t, o.office.dataDir + row.indexFile))
            i4open(t, o.office.dataDir + row.indexFile);
    bool ok = d4lockAll(t) == 0;
    for (int i = 0; i < count && ok; ++i) {
        ok = d4appendStart(t, 0) == 0;
        d4blank(t);
        fill(t, i);
        ok = ok && d4append(t) == 0;
    }
    ok = d4unlock(t) == 0 && ok;
    d4close(t);
    return ok;
}

CString Reference(int i) {
    CString reference;
    reference.Format("%04d/%04d", 2000 + i / 10000, i % 10000);
    return reference;
}

struct BenchOffice {
    explicit BenchOffice(int files) : count(files) {
        if (!o.ready) std::abort();
        const bool built = AppendMany(o, kPropsTable, files,
                                      [](DATA4* t, int i) {
                                          SetFieldText(t, "REFNUM", Reference(i));
                                          SetFieldText(t, "VENDOR", "Seller " + Reference(i));
                                          SetFieldText(t, "PURCHASER", "Buyer Smith");
                                          SetFieldText(t, "PROPADD", "12 Long Road, PERTH");
                                          SetFieldText(t, "CONVEY", "MARY");
                                          SetFieldText(t, "P_SETTCOMP", "TEST");
                                          SetFieldText(t, "INACTIVE", "F");
                                      }) &&
                           AppendMany(o, kCondsTable, files, [](DATA4* t, int i) {
                               SetFieldText(t, "REFNUM", Reference(i));
                               if (i % 2 == 0) SetFieldText(t, "DATEASET", "20140101");
                               if (i % 10 == 0) SetFieldText(t, "DATECANC", "20140102");
                           });
        if (!built) std::abort();
        for (int n = 0; n < 10; ++n) o.doc->SetCurrentFile(Reference(files / 10 * n));
    }
    filetest::FileOffice o;
    int count;
};

std::unique_ptr<BenchOffice> office;

std::unique_ptr<BenchOffice>& Office(int files) {
    if (!office || office->count != files) {
        office.reset();
        office = std::make_unique<BenchOffice>(files);
    }
    return office;
}

void FillList(benchmark::State& state, int field, const char* text) {
    mfc::testing::UiDriver ui;
    BenchOffice& office = *Office(int(state.range(0)));
    CPropertiesChangeCurrentFile list(*office.o.doc);
    list.m_bAllowAddEdit = false;
    // The opening fills the recent list once; the loop fills again as a Find does.
    if (!list.Create(file::kDialogChangeCurrentFile)) std::abort();
    list.m_searchOn.SetCurSel(field);
    long rows = 0;
    for (auto _ : state) {
        list.SetDlgItemText(file::filelist::kSearchText, text);
        list.FillList();
        rows = list.m_grid.GetRows()->GetCount();
    }
    state.counters["rows"] = double(rows);
    list.DestroyWindow();
}

void BM_FillListAll(benchmark::State& state) { FillList(state, kSearchAll, "ROAD"); }
void BM_FillListLast10(benchmark::State& state) { FillList(state, kSearchReference, "LAST 10"); }

// The recent list's query over every file, as it was answered before the reference tag
// was opened for it.
void BM_RecentListByScan(benchmark::State& state) {
    BenchOffice& office = *Office(int(state.range(0)));
    CODE4* c4 = office.o.Builder();
    const int autoOpen = c4->autoOpen;
    c4->autoOpen = 0;  // without the production index, as the list opened props
    DATA4* t = d4open(c4, office.o.TablePath(kPropsTable));
    c4->autoOpen = autoOpen;
    if (!t) std::abort();
    const CString query = RecentFilesExpression(RecentFileNumbers(office.o.doc->GetFirmCode(false)));
    long rows = 0;
    for (auto _ : state) {
        RELATE4* r = relate4init(t);
        relate4querySet(r, query);
        relate4sortSet(r, "REFNUM");
        rows = 0;
        for (int rc = relate4top(r); rc == r4success; rc = relate4skip(r, 1)) ++rows;
        relate4free(r, 0);
    }
    state.counters["rows"] = double(rows);
    d4close(t);
}

std::vector<long> Sizes() {
    std::vector<long> sizes;
    const char* text = std::getenv("NORVA_BENCH_FILES");
    std::stringstream list(text ? text : "");
    for (std::string item; std::getline(list, item, ',');)
        if (const long n = std::atol(item.c_str()); n > 0) sizes.push_back(n);
    if (sizes.empty()) sizes = {10000, 100000};
    return sizes;
}

}  // namespace

// The window layer needs no display: the dialog is never shown.
int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // By office size, so each office is built once.
    for (long n : Sizes()) {
        benchmark::RegisterBenchmark("BM_FillListAll", BM_FillListAll)->Arg(n)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("BM_FillListLast10", BM_FillListLast10)->Arg(n)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("BM_RecentListByScan", BM_RecentListByScan)->Arg(n)->Unit(benchmark::kMillisecond);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Before the program's own statics go.
    office.reset();
    return 0;
}
