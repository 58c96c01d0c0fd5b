// Path helpers for everything that builds file names (table paths, document folders,
// reports, backups), and the version numbers of a program file, from which the start-up
// and the crash report take the build number. Paths are program paths (Windows form); the
// platform layer maps them to the file system.
#pragma once

#include "platform/mfc/cstring.h"
#include "platform/win/win_types.h"

bool FileExists(const CString& path);       // exists and is not a folder
bool DirectoryExists(const CString& path);  // exists and is a folder
// \ / : * ? " < > | each become "_".
CString SafeFileName(const CString& text);
// Every run of backslashes becomes one; a path that begins with two or more keeps two (a
// network path keeps its "\\"), one that begins with one keeps one.
CString CollapseBackslashes(const CString& path);
// Creates every missing folder leading to the file named by `path` (the last component is
// never created: pass a folder followed by a dummy name such as "x.pdf" to make the whole
// chain). The server part of a network path is never created. 1 when all exist afterwards.
BOOL CreateFolderPath(const CString& path);

// The two version texts of a program file, each "%u,%u,%u,%u" (major, minor, build,
// revision); both empty when the file carries no version.
class ModuleVersionInfo {
public:
    ModuleVersionInfo() = default;
    explicit ModuleVersionInfo(const CString& filePath);
    // The same for a loaded module (the program itself at start-up).
    void ReadFromModule(HMODULE module);

    // The part after the last comma of the file version; "" without one.
    CString BuildNumber() const;

    CString m_fileVersion;
    CString m_productVersion;

private:
    void Read(const CString& filePath);
};
