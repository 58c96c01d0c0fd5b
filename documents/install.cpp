// Hands the grid report of controls/, the notepad mail of file/ and the trust period ends the
// PDF tools and the viewer start of this folder (they come before it and cannot call it).
#include "documents/install.h"

#include "controls/grid_report/grid_report_services.h"
#include "documents/document_viewer.h"
#include "documents/pdf_tools.h"
#include "file/notepad_mail.h"
#include "trust/report_services.h"

namespace documents {

void InstallServices() {
    SetGridReportServices(GridReportServices{&OptimisePdf, &StartDocumentViewer});
    SetNotepadPdfServices(NotepadPdfServices{&OverlayPdfHeader, &MergePdfFiles});
    trust::TrustPdfServices trustPdf;
    trustPdf.mergePdfFiles = &MergePdfFiles;
    trustPdf.startDocumentViewer = [](CSettlementDoc& doc, const CString& path, bool protectedDocument) {
        StartDocumentViewer(doc, path, protectedDocument);
    };
    trust::SetTrustPdfServices(trustPdf);
}

}  // namespace documents
