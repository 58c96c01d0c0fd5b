// The start-up's steps behind the shell's summary seam.
#include "shell/startup/install.h"

#include "shell/startup/file_summary.h"
#include "shell/summary_seam.h"

namespace shell::startup {

void InstallServices() { shell::SetFileSummarySteps(&shell::RefreshFileSummary, &shell::BuildStatusText); }

}  // namespace shell::startup
