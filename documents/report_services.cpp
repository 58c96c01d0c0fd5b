// Hands the grid report of controls/ the PDF optimiser and the viewer start of this folder
// when a program links it (controls/ comes before this folder and cannot call it directly).
#include "controls/grid_report_services.h"
#include "documents/document_viewer.h"
#include "documents/pdf_tools.h"

namespace {
const bool g_installed = [] {
    SetGridReportServices(GridReportServices{&OptimisePdf, &StartDocumentViewer});
    return true;
}();
}  // namespace
