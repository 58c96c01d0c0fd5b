// The installed document services of the grid report: see grid_report_services.h.
#include "controls/grid_report/grid_report_services.h"

namespace {
// Keeps one program-wide set of document services and forwards the grid report's calls to it. The
// set starts out empty at first use and SetGridReportServices replaces it whole. It is read at
// each call, so a viewer handed out before the services are installed still uses them afterwards.
GridReportServices& installed() {
    static GridReportServices services;
    return services;
}
}  // namespace

GridReportServices SetGridReportServices(const GridReportServices& services) {
    GridReportServices previous = installed();
    installed() = services;
    return previous;
}

const GridReportServices& GetGridReportServices() { return installed(); }

void GridReportOptimisePdf(CSettlementDoc& doc, const CString& path) {
    if (auto fn = installed().OptimisePdf) fn(doc, path);
}

void GridReportStartViewer(CSettlementDoc& doc, const CString& path, bool protectedDocument) {
    if (auto fn = installed().StartDocumentViewer) fn(doc, path, protectedDocument);
}

ReportViewer InstalledViewer(CSettlementDoc& doc) {
    // The lambda holds `doc` by reference, so the document must outlive the returned viewer.
    return [&doc](const CString& path, bool protectedDocument) { GridReportStartViewer(doc, path, protectedDocument); };
}

ReportViewer InstalledBackgroundViewer(CSettlementDoc& doc) {
    return [&doc](const CString& path, bool protectedDocument) {
        if (auto fn = installed().StartViewerInBackground) fn(doc, path, protectedDocument);
        else GridReportStartViewer(doc, path, protectedDocument);
    };
}
