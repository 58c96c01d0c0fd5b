// The commands of a file's stored PDFs: "View PDF's" (32837) runs the PDF Reports browser
// and starts the document viewer on the chosen file; "Scan Document" (32834) runs the scan
// dialog and releases the connection afterwards.
#pragma once

namespace shell {
class CommandContext;
}

namespace documents {

void RunViewPdfsCommand(shell::CommandContext& ctx);
void RunScanDocumentCommand(shell::CommandContext& ctx);
// Registers both dialogs' resources and both handlers.
void InstallStoredPdfDialogs();

}  // namespace documents
