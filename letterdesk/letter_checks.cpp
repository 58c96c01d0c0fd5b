// The disk space and running program checks. See letter_checks.h.
#include "letterdesk/letter_checks.h"

#include "platform/mfc/ui/afxwin.h"
#include "platform/win/module.h"
#include "runguard/runguard.h"
#include "sysprobe/sysprobe.h"

#include <algorithm>

namespace letterdesk {

namespace {
// The library's file name, without the folder a test may give.
void UnableToLoad(const CString& library) {
    // ReverseFind gives -1 when a separator is absent, so a bare name has slash at -1 and Mid(0)
    // keeps it whole; "C:\test/probe.dll" is cut after the later separator and shows as
    // "probe.dll".
    const int slash = std::max(library.ReverseFind('\\'), library.ReverseFind('/'));
    CString text;
    text.Format("Unable To Load %s", library.Mid(slash + 1).GetString());
    AfxMessageBox(text, MB_ICONWARNING | MB_OK);
}
}  // namespace

// The library is loaded for this one call and released again. A result of 0 can mean a failed
// load, a missing export or a full drive, and the caller cannot tell them apart.
LONGLONG CheckDiskSpace(const CString& path, const CString& library) {
    HMODULE module = LoadLibrary(library);
    if (!module) {
        UnableToLoad(library);
        return 0;
    }
    LONGLONG bytes = 0;
    if (auto remaining = reinterpret_cast<PFN_GetDiskSpaceRemaining>(GetProcAddress(module, "GetDiskSpaceRemaining")))
        bytes = remaining(path);
    FreeLibrary(module);
    return bytes;
}

void WarnLowDiskSpace(const CString& networkDrive, const CString& library) {
    // A failed load counts as 0 bytes, so the user then sees the load message followed by this
    // warning. Exactly 1,000,000,000 bytes passes without one.
    if (CheckDiskSpace(networkDrive, library) >= kLowDiskSpace) return;
    CString text;
    text.Format("** There is less than 1G of disk space on the %s. **\n** Please contact your IT consultant "
                "IMMEDIATELY as disk space is getting low **",
                networkDrive.GetString());
    AfxMessageBox(text, MB_OK);
}

int EnsureProcessRunning(const CString& program, const CString& library) {
    for (;;) {
        HMODULE module = LoadLibrary(library);
        auto running = module ? reinterpret_cast<PFN_CheckProcessRunning>(GetProcAddress(module, "CheckProcessRunning"))
                              : nullptr;
        if (!running) {
            // A library without the export cannot answer either; asking again would not end.
            if (module) FreeLibrary(module);
            UnableToLoad(library);
            return 0;
        }
        const int answer = running(program);
        // The answer is already copied; the function pointer must not be used after this, and the
        // library is not held while the message box waits. The next round loads it again.
        FreeLibrary(module);
        if (answer != 0) return 1;
        CString text;
        text.Format("%s has not been started. Please start it and press OK when it has loaded", program.GetString());
        if (AfxMessageBox(text, MB_ICONWARNING | MB_YESNO) != IDYES) return 0;
    }
}

}  // namespace letterdesk
