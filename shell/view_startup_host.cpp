// The main view's start-up host.
#include "shell/view_startup_host.h"

#include <memory>

#include "core/maintenance.h"
#include "shell/command_ids.h"
#include "shell/daily_agenda_seam.h"
#include "shell/settlement_view.h"
#include "shell/startup/logon.h"
#include "shell/startup/logon_steps.h"
#include "shell/startup/ui/logon_dialog.h"
#include "shell/startup/ui/release_notes.h"
#include "shell/summary_seam.h"
#include "shell/template_protection_seam.h"
#include "shell/template_updates_seam.h"

namespace shell {

void ViewStartUpHost::SetWallpaper(const CString& path) { m_view.SetWallpaperFile(path); }

// The lambdas capture this, so the services must not be used after the host is gone. The template
// protection is fetched now, whereas the reindexing, summary and wallpaper calls reach the session
// or view only when run.
LogOnServices ViewStartUpHost::MakeLogOnServices() {
    LogOnServices logOn;
    logOn.reindexAll = [this] { ReindexAllTables(m_doc); };
    logOn.refreshSummary = [this] { RefreshSessionSummary(m_doc); };
    logOn.setWallpaper = [this](const CString& path) { m_view.SetWallpaperFile(path); };
    logOn.protectTemplates = TemplateProtectionFor(m_doc);
    return logOn;
}

// The main window and the agenda roll-over are taken when the services are made, so make them once
// the frame exists and the roll-over is installed.
DayServices ViewStartUpHost::MakeDayServices() {
    CWnd* frame = AfxGetMainWnd();
    DayServices day;
    day.processDailyAgenda = DailyAgendaRollOverFor(m_doc);
    day.refreshSummary = [this] { RefreshSessionSummary(m_doc); };
    day.showReleaseNotes = [] { OpenReleaseNotes(ReleaseNotesPage()); };
    // Sent, so the agenda has closed before the diary opens.
    day.openAgendaAndDiary = [frame] {
        // Without a frame or its window, neither the agenda nor the diary is opened.
        if (!frame || !frame->m_hWnd) return;
        frame->SendMessage(WM_APP_DAILY_AGENDA);
        frame->SendMessage(WM_APP_DIARY);
    };
    // Both lambdas outlive this function, so they share the error code through a shared_ptr; a
    // local captured by reference would be gone. If StartPrintServer returns 5, startPrintServer
    // answers false and printServerStartFailure builds its text from that 5.
    auto startError = std::make_shared<int>(0);
    day.startPrintServer = [this, startError] {
        *startError = m_view.m_printProcessServer.StartPrintServer(m_doc);
        return *startError == 0;
    };
    day.printServerStartFailure = [this, startError] { return PrintProcessStartFailure(*startError, m_doc.m_printServerPort); };
    return day;
}

bool ViewStartUpHost::LogOnAndPrepareDay(int startOfDayRequest, int64_t startTime) {
    DialogLogOnPrompt prompt(AfxGetMainWnd());
    LogOnServices logOn = MakeLogOnServices();
    DayServices day = MakeDayServices();
    // The shell:: is needed: the bare name would find this two-argument member instead of the free
    // function. The prompt and both service sets are locals that last just for this call.
    return shell::LogOnAndPrepareDay(m_doc, prompt, startOfDayRequest, startTime, logOn, day);
}

void ViewStartUpHost::DownloadTemplateUpdates(int build) { RunTemplateUpdateDownload(m_doc, build); }

// A view without a session gives false before anything runs. The host lives on the stack, so
// nothing made from it may be kept after StartUp returns.
bool RunStartUp(CSettlementView& view) {
    CSettlementDoc* doc = view.GetSession();
    if (!doc) return false;
    ViewStartUpHost host(view, *doc);
    return StartUp(host, ProgramBuildNumber());
}

}  // namespace shell
