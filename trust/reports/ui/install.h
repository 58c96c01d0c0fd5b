// What the trust reports give the program: their templates, the "Trust Reports" command
// (32919), the "End of Year Report" command (32893) and the report entries of
// TrustReportServices (the logs, the unpresented lists and the trial balance) that the rest of the trust account calls. The program installs them at start; a
// test installs them when it needs them.
#pragma once

namespace trust {

void InstallReportServices();

}  // namespace trust
