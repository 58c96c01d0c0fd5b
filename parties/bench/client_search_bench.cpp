// Benchmarks of the client list's Find: the engine's query and sort over 10^4 and 10^5
// clients (NORVA_BENCH_CLIENTS: that many instead) and the rows it hands the list, put into
// a report grid as the list's own records; once by code ("SMI", a tenth of the clients) and
// once with an empty text (all). The counter bytes_per_row is the heap the grid's rows hold.
#include "core/settlement_doc.h"
#include "parties/tests/support/party_office.h"
#include "parties/third_party_search.h"
#include "parties/ui/company_view.h"
#include "platform/xbase/xbase.h"
#include "platform/xtp/report_control.h"

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <cstdlib>
#include <memory>

namespace {

// An office whose clients table holds `count` clients, a tenth of them with SMI codes.
struct Office {
    partiestest::PartyOffice party;
    explicit Office(int count) {
        if (!party.ready) std::abort();
        DATA4* t = d4open(party.office.Builder(), party.TablePath(partiestest::kClientsTable));
        if (!t || d4lockAll(t) != 0) std::abort();
        const char* prefixes[] = {"SMI", "JON", "BRO", "WIL", "TAY", "AND", "THO", "WHI", "MAR", "LEE"};
        for (int i = 0; i < count; ++i) {
            CString code, name;
            code.Format("%s%03d", prefixes[i % 10], (i / 10) % 1000);
            name.Format("%s CLIENT %d, Given", prefixes[i % 10], i);
            d4appendStart(t, 0);
            d4blank(t);
            f4assign(d4field(t, "CODE"), code);
            f4assign(d4field(t, "NAME"), name);
            f4assign(d4field(t, "CLASS"), "C");
            f4assign(d4field(t, "ADD1"), "12 Hay Street");
            f4assign(d4field(t, "ADD2"), "PERTH WA 6000");
            f4assign(d4field(t, "TEL"), "9321 0000");
            f4assign(d4field(t, "CIVDATE"), "20250101");
            if (d4append(t) != 0) std::abort();
        }
        if (d4unlock(t) != 0) std::abort();
        d4close(t);
    }
};

// One office at a time (each takes the test drive); made again when the count changes and
// gone before the program's statics are.
std::unique_ptr<Office> theOffice;
int madeFor = -1;
Office& OfficeOf(int count) {
    if (madeFor != count) {
        theOffice.reset();
        theOffice = std::make_unique<Office>(count);
        madeFor = count;
    }
    return *theOffice;
}

size_t HeapInUse() {
    const struct mallinfo2 m = mallinfo2();
    return m.uordblks + m.hblkhd;
}

void Find(benchmark::State& state, const char* text, parties::SearchColumn column) {
    Office& office = OfficeOf(int(state.range(0)));
    long rows = 0;
    double bytes = 0;
    for (auto _ : state) {
        malloc_trim(0);
        const size_t before = HeapInUse();
        {
            CXTPReportControl grid;
            parties::FindThirdParties(*office.party.doc, "C", text, column, nullptr, [&](const parties::FoundParty& p) {
                grid.AddRecord(new COtherCompanyViewRecord(p.code, p.name, p.classLetter, p.address, p.tel, p.idDate));
            });
            grid.Populate();
            rows = grid.GetRows()->GetCount();
            bytes = double(HeapInUse() - before);
            benchmark::DoNotOptimize(rows);
        }
    }
    state.counters["rows"] = double(rows);
    state.counters["bytes_per_row"] = rows > 0 ? bytes / double(rows) : 0;
    state.SetItemsProcessed(state.iterations() * rows);
}

void Sizes(benchmark::internal::Benchmark* b) {
    const char* size = std::getenv("NORVA_BENCH_CLIENTS");
    if (size && std::atol(size) > 0) {
        b->Arg(int(std::atol(size)))->Iterations(1);
        return;
    }
    b->Arg(10000)->Arg(100000);
}

void BM_FindByCode(benchmark::State& state) { Find(state, "SMI", parties::SearchColumn::Code); }
void BM_FindAllByName(benchmark::State& state) { Find(state, "", parties::SearchColumn::Name); }

BENCHMARK(BM_FindByCode)->Apply(Sizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FindAllByName)->Apply(Sizes)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    theOffice.reset();
    benchmark::Shutdown();
    return 0;
}
