// What the management reports give the program: their templates and the handler of
// "Settlement Reports" (32896), which runs the "Reports" sheet without an Apply button and
// then gives the connection back. The program installs them at start with the viewer its
// reports are shown in; a test installs them when it needs them.
#pragma once

#include "core/report_filing.h"

namespace reports {

void InstallServices(const ReportViewerFor& viewer = {});

}  // namespace reports
