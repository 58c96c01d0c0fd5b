// The installed daily agenda roll-over: see daily_agenda_seam.h.
#include "shell/daily_agenda_seam.h"

#include <atomic>

namespace shell {

namespace {
std::atomic<DailyAgendaRollOver> g_pass{nullptr};
}  // namespace

DailyAgendaRollOver SetDailyAgendaRollOver(DailyAgendaRollOver pass) { return g_pass.exchange(pass); }

std::function<bool()> DailyAgendaRollOverFor(CSettlementDoc& doc) {
    DailyAgendaRollOver pass = g_pass.load();
    if (!pass) return {};
    return [pass, &doc] { return pass(doc) == 1; };
}

}  // namespace shell
