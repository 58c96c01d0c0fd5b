// NorvaSetup, the installer of a demo office on this machine (its options: office_setup.cpp).
// The program's entry lives with the composition root, which hands in the writer of the demo
// settlement file: a file is written as the New File sheet writes one, which this layer
// cannot reach.
#pragma once

#include "platform/mfc/cstring.h"

#include <functional>

class CSettlementDoc;

namespace shell {

// Writes the demo file on the session (firm and user set) and returns its reference, or ""
// when it could not be written.
using DemoFileWriter = std::function<CString(CSettlementDoc& doc)>;

// A new office in the session's data folder (on the server, "LOCALHOST") with the demo's
// firm, user, scales, lists and file, every index built. False when a step failed.
bool InstallDemoOffice(CSettlementDoc& doc, const DemoFileWriter& writeFile);

// The whole run; the process's exit code.
int OfficeSetupMain(int argc, char** argv, const DemoFileWriter& writeFile);

}  // namespace shell
