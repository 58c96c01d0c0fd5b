// What this folder gives the program: the agenda rules behind the Contract Details sheet's
// seam (file/agenda_services.h) and the daily roll-over behind the log-on's
// (shell/daily_agenda_seam.h).
#pragma once

namespace agenda {

void InstallServices();
// Takes both back (tests).
void RemoveServices();

}  // namespace agenda
