// Hands file/ the agenda rules and shell/ the roll-over, which come before this folder.
#include "agenda/install.h"

#include "agenda/daily_rollover.h"
#include "agenda/file_agenda_rules.h"
#include "file/agenda_services.h"
#include "shell/daily_agenda_seam.h"

namespace agenda {

namespace {
int RollOver(CSettlementDoc& doc) { return ProcessDailyAgenda(doc); }
}  // namespace

void InstallServices() {
    SetFileAgendaServices(FileAgendaServices{&UpdateFileAgenda});
    shell::SetDailyAgendaRollOver(&RollOver);
}

void RemoveServices() {
    SetFileAgendaServices(FileAgendaServices{});
    shell::SetDailyAgendaRollOver(nullptr);
}

}  // namespace agenda
