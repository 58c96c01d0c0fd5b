// The release-notes page: see release_notes.h.
#include "shell/startup/ui/release_notes.h"

#include "platform/win/process.h"

#ifndef NORVA_RELEASE_NOTES_URL
// Gives the release-notes address, which a build may define for itself, and hands a non-empty one
// to the shell to open maximised.
#define NORVA_RELEASE_NOTES_URL ""
#endif

namespace shell {

CString ReleaseNotesPage() { return NORVA_RELEASE_NOTES_URL; }

void OpenReleaseNotes(const CString& page) {
    if (!page.IsEmpty()) ShellExecuteA(nullptr, "OPEN", page, nullptr, nullptr, SW_SHOWMAXIMIZED);
}

}  // namespace shell
