// The installed template protection: see template_protection_seam.h.
#include "shell/template_protection_seam.h"

#include <atomic>

namespace shell {

namespace {
// Holds one process-wide hook and hands it out bound to a session.
std::atomic<TemplateProtection> g_protect{nullptr};
}  // namespace

TemplateProtection SetTemplateProtection(TemplateProtection protect) { return g_protect.exchange(protect); }

std::function<void()> TemplateProtectionFor(CSettlementDoc& doc) {
    TemplateProtection protect = g_protect.load();
    if (!protect) return {};
    // The function copies the pointer but refers to doc, so the session must outlive it; a later
    // SetTemplateProtection does not change it.
    return [protect, &doc] { protect(doc); };
}

}  // namespace shell
