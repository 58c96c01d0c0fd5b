// What the management reports give the program: their templates and the handler of
// "Settlement Reports" (32896), which runs the "Reports" sheet without an Apply button and
// then gives the connection back. The program installs them at start; a test installs them
// when it needs them.
#pragma once

namespace reports {

void InstallServices();

}  // namespace reports
