// Keeps every workstation on the server's build. The server publishes the installer of its
// build in the shared drive's "Release" folder and records the build number and the
// installer's SHA-256 in the setup record; a workstation with an older build copies that
// installer, checks it against the recorded sum, starts it and closes.
#pragma once

#include "shell/startup/startup_sequence.h"

namespace shell {

// "<folder>\upgrader_0012.exe" and "<folder>\Release\upgrader_0012.exe", backslashes
// collapsed.
CString InstallerPath(const CString& folder, int build);
CString ReleaseInstallerPath(const CString& folder, int build);

// Lower-case hex SHA-256 of a file's contents; "" when it cannot be read.
CString FileSha256(const CString& path);

// Runs the version rules; false when the start-up has ended (the program closes).
bool SyncProgramVersion(StartUpHost& host, int programBuild, int serverBuild, int databaseVersion);

// Starts a checked installer through the configured "install" command; false when the
// sum differs from `recordedSum` or the command could not be started.
bool StartCheckedInstaller(const CString& path, const CString& recordedSum);

}  // namespace shell
