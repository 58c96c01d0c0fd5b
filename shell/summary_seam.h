// How the main view reaches the current-file summary: the summary's two steps (rebuild the
// session's summary texts, title and status text; rebuild only the status text) are
// installed here by the application (shell/file_summary.h). Without them, as in the window
// tests, a refresh rebuilds the window title and the status text stays as it is.
#pragma once

#include "platform/mfc/cstring.h"

#include <memory>
#include <vector>

class CSettlementDoc;

namespace xbase {
class PathWatch;
}

namespace shell {

using SummaryStep = void (*)(CSettlementDoc& doc);
void SetFileSummarySteps(SummaryStep refreshSummary, SummaryStep buildStatusText);

void RefreshSessionSummary(CSettlementDoc& doc);
void BuildSessionStatusText(CSettlementDoc& doc);

// The summary again, and the recent-files pane rebuilt, as after any command that ran a
// dialog or sheet of the file: what they show is read from the tables once more, since
// this or another workstation may have written them while it was open.
void RereadSummaryAndRecentFiles(CSettlementDoc& doc);

// Whether a table the summary or the recent-files pane reads was written since the last
// look, by this workstation or another: the engine's change notices where the files can be
// watched, else their size and time of change (xbase::PathWatch). The first look, and the
// first after the session's data folder changed, answer true.
class SummaryTablesWatch {
public:
    SummaryTablesWatch();
    ~SummaryTablesWatch();
    SummaryTablesWatch(const SummaryTablesWatch&) = delete;
    SummaryTablesWatch& operator=(const SummaryTablesWatch&) = delete;
    bool Changed(const CSettlementDoc& doc);

private:
    CString m_folder;
    std::vector<std::unique_ptr<xbase::PathWatch>> m_watches;
};

// How often the main view asks: a change on another workstation shows within this.
constexpr unsigned kSummaryWatchMillis = 2000;

}  // namespace shell
