// The renaming of a user and the transfer of a conveyancer's files over 10^4 props, 10^5
// agenda and 10^4 settbook records on a temporary office (a tenth of the files each the
// conveyancer's, half of those settled), without the progress window. Each run moves the name
// there and back, so every run finds the same tables.
#include "core/tests/support/office_fixture.h"
#include "platform/xbase/xbase.h"
#include "programs/useradmin/tests/settlement_tables.h"
#include "programs/useradmin/transfer.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

constexpr int kFiles = 10000;
constexpr int kAgendaPerFile = 10;

coretest::OfficeFixture& TheOffice() {
    static coretest::OfficeFixture office;
    return office;
}

useradmin::AdminData Data() { return useradmin::AdminData{TheOffice().Builder(), TheOffice().dataDir}; }

void Prepare() {
    static const bool ready = [] {
        coretest::OfficeFixture& o = TheOffice();
        if (!useradmintest::MakeSettlementTables(o.Builder(), o.dataDir)) return false;
        useradmintest::TableAppender props(o.Builder(), o.dataDir, "vededove\\props.dbf");
        useradmintest::TableAppender conds(o.Builder(), o.dataDir, "vededove\\conds.dbf");
        useradmintest::TableAppender book(o.Builder(), o.dataDir, "vededove\\settbook.dbf");
        useradmintest::TableAppender agenda(o.Builder(), o.dataDir, "vededove\\agenda.dbf");
        for (int i = 0; i < kFiles; ++i) {
            CString ref, convey;
            ref.Format("B%05d", i);
            convey.Format("USER%d", i % 10);
            const bool settled = i % 20 == 10;
            if (!props.Add({{"REFNUM", ref}, {"CONVEY", convey}}) ||
                !conds.Add({{"REFNUM", ref}, {"DATEASET", settled ? "20250101" : ""}}) ||
                !book.Add({{"REFNUM", ref}, {"CONVEY", convey}}))
                return false;
            for (int a = 0; a < kAgendaPerFile; ++a)
                if (!agenda.Add({{"REFNUM", ref}, {"CONVEY", convey}, {"TAGNAME", convey}, {"DATE", "20250521"}}))
                    return false;
        }
        return true;
    }();
    if (!ready) std::abort();
}

// The tables opened and locked as the commands hold them.
class Held {
public:
    explicit Held(bool withConds) {
        if (!tables.Open(Data(), withConds)) std::abort();
        code4lockClear(TheOffice().Builder());
        tables.AddLocks();
        if (code4lock(TheOffice().Builder()) != 0) std::abort();
    }
    ~Held() {
        code4unlock(TheOffice().Builder());
        code4lockClear(TheOffice().Builder());
        tables.Close();
    }
    useradmin::RenameTables tables;
};

void BM_RenameUser(benchmark::State& state) {
    Prepare();
    bool back = false;
    for (auto _ : state) {
        Held held(false);
        useradmin::RenameUser(held.tables, back ? "RENAMED" : "USER0", back ? "USER0" : "RENAMED", nullptr);
        back = !back;
    }
    state.SetItemsProcessed(state.iterations() * (kFiles * (2 + kAgendaPerFile)));
}
BENCHMARK(BM_RenameUser)->Unit(benchmark::kMillisecond);

void BM_TransferFiles(benchmark::State& state) {
    Prepare();
    bool back = false;
    for (auto _ : state) {
        Held held(true);
        const int moved = useradmin::TransferFiles(held.tables, back ? "USER9" : "USER1", back ? "USER1" : "USER9", nullptr);
        benchmark::DoNotOptimize(moved);
        back = !back;
    }
    state.SetItemsProcessed(state.iterations() * kFiles);
}
BENCHMARK(BM_TransferFiles)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
