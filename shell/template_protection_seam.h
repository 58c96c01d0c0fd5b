// The quiet read-only protection of the letter templates that the server's start of day runs
// (LogOnServices::protectTemplates). It belongs to documents/, which comes after this folder:
// its install function sets it here and the main view's start-up host takes it from here.
// While nothing is installed the start of day protects nothing.
#pragma once

#include <functional>

class CSettlementDoc;

namespace shell {

using TemplateProtection = void (*)(CSettlementDoc& doc);

// Installs the protection (null removes it); returns the previous one.
TemplateProtection SetTemplateProtection(TemplateProtection protect);

// The start of day's call for the session; an empty function when none is installed.
std::function<void()> TemplateProtectionFor(CSettlementDoc& doc);

}  // namespace shell
