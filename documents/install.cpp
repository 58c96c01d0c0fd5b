// Hands the grid report of controls/ the PDF optimiser and the viewer start of this folder,
// and the trust reports and period ends the PDF joining and the viewer (all come before this
// folder and cannot call it directly).
#include "documents/install.h"

#include "controls/grid_report/grid_report_services.h"
#include "documents/document_viewer.h"
#include "documents/letters_commands.h"
#include "documents/pdf_tools.h"
#include "documents/template_updates.h"
#include "documents/word_options.h"
#include "documents/send_sms.h"
#include "file/notepad_mail.h"
#include "trust/report_services.h"

namespace documents {

void InstallServices() {
    GridReportServices gridReport{&OptimisePdf, &StartDocumentViewer};
    gridReport.StartViewerInBackground = &StartDocumentViewerInBackground;
    // The grid report protects as it writes what OptimisePdf would protect after.
    gridReport.ProtectWhileWriting = true;
    SetGridReportServices(gridReport);
    SetNotepadPdfServices(NotepadPdfServices{&OverlayPdfHeader, &MergePdfFiles});
    trust::TrustReportServices trustReports = trust::GetTrustReportServices();
    trustReports.mergePdfFiles = &MergePdfFiles;
    trust::SetTrustReportServices(trustReports);
    trust::TrustPdfServices trustPdf;
    trustPdf.startDocumentViewer = [](CSettlementDoc& doc, const CString& path, bool protectedDocument) {
        StartDocumentViewer(doc, path, protectedDocument);
    };
    trust::SetTrustPdfServices(trustPdf);
    InstallLettersCommands();
    InstallTemplateUpdates();
    InstallTemplateProtection();
    InstallSendSmsCommand();
}

}  // namespace documents
