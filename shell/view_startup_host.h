// The main view's side of the start-up: the StartUpHost through which the start-up reaches
// the view and the main frame (the session, the wallpaper, the log-on dialog over the main
// window, the summary, the agenda and diary at the end, the print process). The view's
// first timer tick runs the start-up with it.
#pragma once

#include "shell/startup/logon.h"
#include "shell/startup/logon_steps.h"
#include "shell/startup/startup.h"

class CSettlementView;

namespace shell {

class ViewStartUpHost : public StartUpHost {
public:
    ViewStartUpHost(CSettlementView& view, CSettlementDoc& doc) : m_view(view), m_doc(doc) {}

    CSettlementDoc& Session() override { return m_doc; }
    void SetWallpaper(const CString& path) override;
    bool LogOnAndPrepareDay(int startOfDayRequest, int64_t startTime) override;
    void DownloadTemplateUpdates(int build) override;
    // What the log-on and the start of day call on the view and on later folders' seams.
    LogOnServices MakeLogOnServices();
    DayServices MakeDayServices();

protected:
    CSettlementView& m_view;
    CSettlementDoc& m_doc;
};

// Runs the start-up on the view's session, once. False when it ended before the log-on was
// done (the main window has been asked to close).
bool RunStartUp(CSettlementView& view);

}  // namespace shell
