// The daily agenda roll-over that the log-on's roll-over step runs (DayServices::
// processDailyAgenda). The pass belongs to agenda/, which comes after this folder: its
// install function sets it here and the main view's start-up host takes it from here.
// While nothing is installed (this folder's own tests) the step has no pass to run.
#pragma once

#include <functional>

class CSettlementDoc;

namespace shell {

// The pass on the session: 1 when it ran, 0 when it failed.
using DailyAgendaRollOver = int (*)(CSettlementDoc& doc);

// Installs the pass (null removes it); returns the previous one.
DailyAgendaRollOver SetDailyAgendaRollOver(DailyAgendaRollOver pass);

// The roll-over step's call for the session: true when the installed pass ran; an empty
// function when none is installed, so the step reports success as it does without one.
std::function<bool()> DailyAgendaRollOverFor(CSettlementDoc& doc);

}  // namespace shell
