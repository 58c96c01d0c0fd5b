// The two checks the letters library makes through libraries it loads by name for each use:
// the free space of the network drive (the machine information library) and whether a program
// runs (the run check library). The library names are parameters so that a test can load a
// stand-in by path; the module rule finds a bare name only in the program's folder.
#pragma once

#include "platform/mfc/cstring.h"
#include "platform/win/win_types.h"

namespace letterdesk {

// The bytes free on the path's drive: the library's GetDiskSpaceRemaining, 0 when that export
// is missing; "Unable To Load <library's file name>" and 0 when the library cannot be loaded.
LONGLONG CheckDiskSpace(const CString& path, const CString& library = "sysprobe.dll");
// The warning below 1,000,000,000 bytes (a failed measurement included).
constexpr LONGLONG kLowDiskSpace = 1000000000LL;
void WarnLowDiskSpace(const CString& networkDrive, const CString& library = "sysprobe.dll");

// 1 once the program runs; while it does not, the user is asked to start it (Yes asks again,
// No gives 0). 0 with "Unable To Load <library>" when the library cannot be loaded or lacks
// CheckProcessRunning.
int EnsureProcessRunning(const CString& program, const CString& library = "runguard.dll");

}  // namespace letterdesk
