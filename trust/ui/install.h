// What the trust folder gives the program: its dialog templates, and the handlers of the
// trust commands it owns ("Show Status", "Transaction Numbers"). The program installs them
// at start; a test installs them when it needs them.
#pragma once

namespace trust {

void RegisterResources();
void InstallServices();

}  // namespace trust
