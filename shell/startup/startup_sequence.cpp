// The start-up sequence up to the log-on: see startup_sequence.h.
#include "shell/startup/startup_sequence.h"

#include "core/file_helpers.h"
#include "core/maintenance.h"
#include "core/schema.h"
#include "core/settings.h"
#include "platform/win/clock.h"
#include "platform/win/system.h"
#include "shell/startup/about_info.h"
#include "shell/startup/database_upgrade.h"
#include "shell/startup/housekeeping.h"
#include "shell/startup/logon.h"
#include "shell/startup/logon_steps.h"
#include "shell/startup/password_upgrade.h"
#include "shell/startup/startup_checks.h"
#include "shell/startup/version_sync.h"

#include <cstdlib>

namespace shell {

// Runs the start-up from the workstation checks to the log-on, handing values between steps in one
// StartUpValues and keeping lasting state in the host's session. A step that ends the start-up
// returns false or an empty optional, and StartUp then returns at once, so later steps can rely on
// the earlier ones. The setup record is read before the version sync that uses its values, and the
// server's database is upgraded before anyone logs on. The upgrade, statistics and log-on go
// through StartUpHost, so a host can replace them.
SchemaRunResult StartUpHost::RunSchemaUpgrade(ProgressSink* progress) {
    SchemaUpgrade upgrade = ApplyDatabaseSchema(Session(), progress);
    SchemaRunResult result;
    result.changeCount = upgrade.changeCount;
    // failedStep counts from 1: step 3 is DatabaseSchema[2].
    if (!upgrade.Succeeded()) result.failedTable = DatabaseSchema[upgrade.failedStep - 1].shownName;
    return result;
}

void StartUpHost::RunOfficeStatistics(bool withCounts) {
    SendOfficeStatistics(Session(), withCounts, ProgramBuildNumber());
}

int ProgramBuildNumber() {
    ModuleVersionInfo info;
    info.ReadFromModule(nullptr);
    CString build = info.BuildNumber();
    // Without build text the platform's revision number is used; text that does not begin with a
    // number gives 0 through atoi.
    if (!build.IsEmpty()) return atoi(build);
    return static_cast<int>(win::programVersion().revision);
}

bool LogOnAndPrepareDay(CSettlementDoc& doc, LogOnPrompt& prompt, int startOfDayRequest, int64_t startTime,
                        const LogOnServices& logOn, const DayServices& day) {
    // The && keeps the day's preparation from running after a log-on that failed.
    return LogOnUser(doc, prompt, startOfDayRequest, startTime, logOn) && PrepareWorkingDay(doc, day);
}

bool StartUp(StartUpHost& host, int programBuild) {
    CSettlementDoc& doc = host.Session();
    win::exportEnvironmentFolders();

    StartUpValues values;
    values.startTime = win::nowSeconds();
    doc.SetLogonDate(TodayString());

    CString wallpaper = ReadSettingString("Settings", "BackgroundWallpaper", "");
    if (!wallpaper.IsEmpty() && FileExists(wallpaper)) host.SetWallpaper(wallpaper);

    TightenSecretFiles(doc);
    if (!CheckRegionalFormats(doc, ReadRegionalFormats())) return false;
    if (!LoadSetupSettings(host, values)) return false;
    values.startOfDayRequest = ReadSettingInt("Settings", "Restored", 0);
    CheckLetterLibraryFolder(doc);

    if (!SyncProgramVersion(host, programBuild, values.serverBuild, values.databaseVersion)) return false;
    if (IsServerMachine(doc)) {
        if (values.newOffice || values.databaseVersion != kDatabaseVersion) {
            std::optional<int> changes =
                UpgradeDatabase(host, values.databaseVersion, values.startTime, values.newOffice);
            // Only an empty optional ends the start-up; a change count of 0 would still go on.
            if (!changes) return false;
            values.startOfDayRequest = *changes;
            // A new office reads the record it has just been given.
            if (values.newOffice && !LoadSetupSettings(host, values)) return false;
        }
        // Written only once the upgrade has succeeded or was not needed, since a failed one has
        // already returned.
        WriteSettingInt("Settings", "DataBaseVersion", kDatabaseVersion);
        UpgradeStoredPasswords(doc);
        // An office older than a production tag gets it here; one in use by another program
        // keeps its readers' old paths until a later start.
        (void)EnsureProductionTags(doc);
    }

    doc.m_businessSettlements = 1;
    DeleteScratchFiles(host);
    return host.LogOnAndPrepareDay(values.startOfDayRequest, values.startTime);
}

}  // namespace shell
