// The commands of a file's stored PDFs: see stored_pdf_commands.h.
#include "documents/ui/stored_pdf_commands.h"

#include "documents/document_viewer.h"
#include "documents/ui/load_pdf.h"
#include "documents/ui/scan_dialog.h"
#include "shell/command_context.h"
#include "shell/command_table.h"

namespace documents {

// Runs the two stored-PDF commands as modal dialogs on the session's file and enters their
// handlers in the shell's command table; the viewer starts only after OK.
void RunViewPdfsCommand(shell::CommandContext& ctx) {
    CLoadPDF dlg(ctx.Session(), AfxGetMainWnd());
    if (dlg.DoModal() == IDOK) StartDocumentViewer(ctx.Session(), dlg.m_resultPath, true);
}

void RunScanDocumentCommand(shell::CommandContext& ctx) {
    {
        CScanDialog dlg(ctx.Session(), AfxGetMainWnd());
        dlg.DoModal();
    }
    // The inner block destroys the dialog, which holds a reference to the session, before the
    // connection is released.
    ctx.ReleaseConnection();
}

void InstallStoredPdfDialogs() {
    RegisterLoadPdfResources();
    RegisterScanDialogResources();
    shell::RegisterCommandHandler(kViewPdfsCommand, &RunViewPdfsCommand);
    shell::RegisterCommandHandler(kScanDocumentCommand, &RunScanDocumentCommand);
}

}  // namespace documents
