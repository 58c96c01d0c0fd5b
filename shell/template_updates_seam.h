// The template update download that the start-up's version sync runs with the server's
// build. The download belongs to documents/, which comes after this folder: its install
// function sets it here and the main view's start-up host takes it from here. While nothing
// is installed the version sync downloads nothing.
#pragma once

class CSettlementDoc;

namespace shell {

// The run on the session for a build; its result is not looked at.
using TemplateUpdateDownload = bool (*)(CSettlementDoc& doc, int build);

// Installs the run (null removes it); returns the previous one.
TemplateUpdateDownload SetTemplateUpdateDownload(TemplateUpdateDownload run);

// Runs the installed download, if any.
void RunTemplateUpdateDownload(CSettlementDoc& doc, int build);

}  // namespace shell
