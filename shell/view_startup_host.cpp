// The main view's start-up host.
#include "shell/view_startup_host.h"

#include "shell/settlement_view.h"

namespace shell {

void ViewStartUpHost::SetWallpaper(const CString& path) { m_view.SetWallpaperFile(path); }

void RunStartUp(CSettlementView& view) {
    CSettlementDoc* doc = view.GetSession();
    if (!doc) return;
    ViewStartUpHost host(view, *doc);
    (void)StartUp(host, ProgramBuildNumber());
}

}  // namespace shell
