// The start-up sequence behind the main view's StartUp entry point: workstation checks,
// the office's shared settings, version sync, the database upgrade on the server, the
// scratch clean-up and then the log-on and the steps after it. What needs a window (the
// wallpaper, progress windows, the log-on dialog) is reached through StartUpHost, so the
// whole sequence runs in tests without one.
#pragma once

#include "core/settlement_doc.h"

#include <cstdint>

class ProgressSink;

namespace shell {

// The result of the restructuring run over the version-79 field lists.
struct SchemaRunResult {
    int changeCount = 1;  // UpgradeChangeCount: 1 plus the number of tables changed
    CString failedTable;  // shown name of the first table that failed; empty when all passed
};

// What the start-up needs of the main view and of the steps other parts of the program own.
class StartUpHost {
public:
    virtual ~StartUpHost() = default;
    virtual CSettlementDoc& Session() = 0;

    virtual void SetWallpaper(const CString& /*path*/) {}

    // The 44 field lists applied in order, stopping at the first table that fails.
    virtual SchemaRunResult RunSchemaUpgrade(ProgressSink* progress);
    // The office statistics report; `withCounts` sends the yearly counts.
    virtual void RunOfficeStatistics(bool withCounts);
    virtual void DownloadTemplateUpdates(int /*build*/) {}
    // The log-on and everything after it; false when the start-up ended there. A host that
    // brings no log-on ends the start-up: the program never goes on without one.
    virtual bool LogOnAndPrepareDay(int /*startOfDayRequest*/, int64_t /*startTime*/) { return false; }
};

// The local values one step hands to a later one.
struct StartUpValues {
    int64_t startTime = 0;  // seconds since 1970
    int databaseVersion = 0;
    int serverBuild = 0;
    int startOfDayRequest = 0;
    CString lastDate;  // setup LastDate as dd/mm/yyyy
    bool newOffice = false;  // the server's data folder has no setup table yet
};

// True on the machine whose database server address is "LOCALHOST".
bool IsServerMachine(const CSettlementDoc& doc);

// The build number of this program: the last of its four file-version numbers.
int ProgramBuildNumber();

class LogOnPrompt;
struct LogOnServices;
struct DayServices;

// What a host's LogOnAndPrepareDay normally does: the log-on, then the steps after it.
bool LogOnAndPrepareDay(CSettlementDoc& doc, LogOnPrompt& prompt, int startOfDayRequest, int64_t startTime,
                        const LogOnServices& logOn, const DayServices& day);

// Runs the whole sequence; any step that ends it has shown its message and asked the main
// window to close. Returns true when the sequence ran to its end.
bool StartUp(StartUpHost& host, int programBuild);

}  // namespace shell
