// The log-on step of the start-up: the start-of-day gate, the log-on dialog's loop against
// the users table (typed options, inactive and locked accounts, the password against its
// salted hash or the installation's master password), and the user's details and rights
// taken into the session. The dialog is reached through LogOnPrompt, so the loop runs in
// tests with scripted entries.
#pragma once

#include "core/settlement_doc.h"

#include <cstdint>
#include <functional>

namespace shell {

// What the log-on dialog shows and returns.
struct LogOnEntry {
    CString userName;
    CString password;
    CString greeting;
    CString fullName;
    CString serverAddress;
    int reindex = 0;  // "Reindex Files", shown on the server only
    int console = 0;  // "Console", shown on the server only
};

class LogOnPrompt {
public:
    virtual ~LogOnPrompt() = default;
    // Shows the dialog over `entry`; IDOK with the entries, anything else to give up.
    virtual int Show(LogOnEntry& entry) = 0;
};

// What the log-on calls out to; empty functions do nothing.
struct LogOnServices {
    std::function<void()> reindexAll;      // every index rebuilt (with its progress window)
    std::function<void()> protectTemplates;  // letter templates made read-only, quietly
    std::function<void()> refreshSummary;  // the current-file summary
    std::function<void(const CString&)> setWallpaper;
    const char* machineLibrary = "sysprobe.dll";
};

// A user name as typed, with a trailing "/REINDEX" or "/CONSOLE" taken off (only from
// entries of at least 10 characters); reindex is asked for on the server only.
struct TypedLogOn {
    CString name;
    bool reindex = false;
    bool console = false;
};
TypedLogOn ParseTypedLogOn(const CString& typed, bool server);

// The start-of-day gate: with a non-zero count the server reindexes, protects the templates,
// clears "Restored" and marks setup SERVERSBS; a workstation goes on only when SERVERSBS is
// set. False when the program is closing.
bool StartOfDayCheck(CSettlementDoc& doc, int startOfDayCount, const LogOnServices& services);

// The whole log-on. True when a user is logged on; false when the program is closing.
bool LogOnUser(CSettlementDoc& doc, LogOnPrompt& prompt, int startOfDayCount, int64_t startTime,
               const LogOnServices& services);

}  // namespace shell
