// The installed summary steps, with the title-only refresh as the default.
#include "shell/summary_seam.h"

#include "core/current_file.h"

#include <atomic>

namespace shell {
namespace {
std::atomic<SummaryStep> g_refresh{nullptr};
std::atomic<SummaryStep> g_statusText{nullptr};
}  // namespace

void SetFileSummarySteps(SummaryStep refreshSummary, SummaryStep buildStatusText) {
    g_refresh = refreshSummary;
    g_statusText = buildStatusText;
}

void RefreshSessionSummary(CSettlementDoc& doc) {
    if (SummaryStep step = g_refresh.load()) {
        step(doc);
        return;
    }
    UpdateMainTitle(doc);
}

void BuildSessionStatusText(CSettlementDoc& doc) {
    if (SummaryStep step = g_statusText.load()) step(doc);
}

}  // namespace shell
