// The release-notes page of the update site, opened by the About dialog and once after an
// upgrade by the steps after log-on.
#pragma once

#include "platform/mfc/cstring.h"

namespace shell {

// The build's release-notes address; empty when the installation has none.
CString ReleaseNotesPage();
// Opens `page` in the default browser, maximised; nothing for an empty page.
void OpenReleaseNotes(const CString& page);

}  // namespace shell
