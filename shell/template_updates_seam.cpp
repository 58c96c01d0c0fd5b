// The installed template update download: see template_updates_seam.h.
#include "shell/template_updates_seam.h"

#include <atomic>

namespace shell {

namespace {
std::atomic<TemplateUpdateDownload> g_run{nullptr};
}  // namespace

TemplateUpdateDownload SetTemplateUpdateDownload(TemplateUpdateDownload run) { return g_run.exchange(run); }

void RunTemplateUpdateDownload(CSettlementDoc& doc, int build) {
    if (TemplateUpdateDownload run = g_run.load()) run(doc, build);
}

}  // namespace shell
