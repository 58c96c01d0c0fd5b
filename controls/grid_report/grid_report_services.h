// The two document services the grid report hands its PDFs to: the optimiser that protects
// and compacts a finished PDF, and the start of the document viewer. They belong to the
// documents folder, which comes after this one, so documents::InstallServices sets them;
// until then (tests of this folder) they do nothing unless a test installs its own.
#pragma once

#include "core/report_filing.h"
#include "platform/mfc/cstring.h"

class CSettlementDoc;

struct GridReportServices {
    // Rewrites the PDF in place with the installation's protection.
    void (*OptimisePdf)(CSettlementDoc& doc, CString path) = nullptr;
    // Starts the viewer on the path, returns at once.
    void (*StartDocumentViewer)(CSettlementDoc& doc, CString path, bool protectedDocument) = nullptr;
    // The optimiser's work is the protection with the installation's PDF password alone (the
    // writer subsets fonts and makes no named destinations): the rendering applies it as it
    // writes, in the same pass, instead of handing the file to OptimisePdf for a rewrite.
    bool ProtectWhileWriting = false;
    // The viewer started without taking the keyboard from the program (a sheet shown beside a
    // dialog the user goes on typing into); unset, the start above.
    void (*StartViewerInBackground)(CSettlementDoc& doc, CString path, bool protectedDocument) = nullptr;
};

// Replaces the services; returns the previous ones.
GridReportServices SetGridReportServices(const GridReportServices& services);
const GridReportServices& GetGridReportServices();

// Calls that do nothing while no service is installed.
void GridReportOptimisePdf(CSettlementDoc& doc, const CString& path);
void GridReportStartViewer(CSettlementDoc& doc, const CString& path, bool protectedDocument);

// The installed viewer start as a report filing's viewer, for the folders before documents/
// whose callers cannot hand them one; it shows nothing while none is installed.
ReportViewer InstalledViewer(CSettlementDoc& doc);
// The same with the viewer in the background.
ReportViewer InstalledBackgroundViewer(CSettlementDoc& doc);
