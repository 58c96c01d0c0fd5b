// What the settlement book gives the program: its dialog templates and the Settlement Book
// command's handler (32847, which the main frame's WM_APP + 7 also runs).
#pragma once

namespace agenda {

void InstallSettlementBook();

}  // namespace agenda
