// What the trust reports give the program: their templates, the "Trust Reports" command
// (32919) and the report entries of TrustReportServices (the logs and the unpresented
// lists) that the rest of the trust account calls. The program installs them at start; a
// test installs them when it needs them.
#pragma once

namespace trust {

void InstallReportServices();

}  // namespace trust
