// The server's upgrade of an older database to version 79: the version gates and the
// user's consent, the restructuring run over the version-79 field lists, and the data
// migrations, under one progress window. The version is recorded as 79 only when the
// restructuring run and the setup record's migration both succeeded.
#pragma once

#include "shell/startup/startup_sequence.h"

#include <optional>

namespace shell {

constexpr int kDatabaseVersion = 79;

enum class UpgradeGate {
    kNone,            // already 79
    kAskOldVersion,   // 71, 72: ask, then the consent
    kRefuseTooOld,    // below 71
    kRefusePrevious,  // 73 to 75: the previous version must be installed first
    kRefuseNewer,     // above 79: made by a newer program
    kConsent,         // 76 to 78
};
UpgradeGate GateFor(int databaseVersion);

// Runs the gates, the consent and the upgrade. The change count for the start-of-day
// check, or nullopt when the start-up has ended. A new office (a data folder without a
// setup table) has nothing to back up or keep: it is built without the gates and the
// consent, and gets its one setup record.
std::optional<int> UpgradeDatabase(StartUpHost& host, int databaseVersion, int64_t startTime,
                                   bool newOffice = false);

}  // namespace shell
