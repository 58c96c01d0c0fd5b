// How the main view reaches the current-file summary: the summary's two steps (rebuild the
// session's summary texts, title and status text; rebuild only the status text) are
// installed here by the application (shell/file_summary.h). Without them, as in the window
// tests, a refresh rebuilds the window title and the status text stays as it is.
#pragma once

class CSettlementDoc;

namespace shell {

using SummaryStep = void (*)(CSettlementDoc& doc);
void SetFileSummarySteps(SummaryStep refreshSummary, SummaryStep buildStatusText);

void RefreshSessionSummary(CSettlementDoc& doc);
void BuildSessionStatusText(CSettlementDoc& doc);

}  // namespace shell
