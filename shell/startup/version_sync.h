// Keeps every workstation on the server's build. The server publishes the installer of its
// build and the maker's signature of it in the shared drive's "Release" folder and records
// the build number (and the installer's SHA-256) in the setup record; a workstation with an
// older build copies that installer, and starts its copy and closes only when the signature
// verifies against the maker's key that came with the program.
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

// "<installer>.sig": the maker's signature beside its installer.
CString SignatureFileOf(const CString& installerPath);

// Starts the installer of `build` through the configured "install" command when the
// signature at `signaturePath` verifies its bytes; otherwise tells the user which file was
// not started and which check failed. False when nothing was started.
bool StartSignedInstaller(const CString& path, const CString& signaturePath, int build);

}  // namespace shell
