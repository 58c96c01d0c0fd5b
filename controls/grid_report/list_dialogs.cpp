// The shared pieces of the list dialogs: see list_dialogs.h.
#include "controls/grid_report/list_dialogs.h"

#include "controls/grid_report/grid_report.h"
#include "controls/grid_report/print_grid_report.h"
#include "platform/mfc/ui/file_dialog.h"
#include "platform/mfc/ui/msgbox.h"
#include "platform/xtp/report_control.h"

#include <atomic>

namespace {

// Sizes list dialogs from a recorded main window height and saves their grids as CSV. The height
// is shared by all dialogs, with 0 meaning that none is recorded and the reference height applies.
std::atomic<int> g_mainWindowClientHeight{0};

}  // namespace

void SetMainWindowClientHeight(int height) { g_mainWindowClientHeight = height > 0 ? height : 0; }

int MainWindowClientHeight() {
    // Read once, so the value tested is the value returned.
    const int recorded = g_mainWindowClientHeight;
    return recorded > 0 ? recorded : GridReportReferenceHeight();
}

int GrowListDialog(CWnd& dialog, CWnd* grid, std::initializer_list<CWnd*> below) {
    if (!dialog.GetSafeHwnd()) return 0;
    CRect window;
    dialog.GetWindowRect(&window);
    // With a height of 1000 this is 750: a dialog 600 tall grows by 150, and so does its grid.
    const int wanted = MainWindowClientHeight() * 3 / 4;
    if (window.Height() >= wanted) return 0;
    const int growth = wanted - window.Height();
    dialog.SetWindowPos(nullptr, 0, 0, window.Width(), wanted, SWP_NOMOVE | SWP_NOZORDER);
    for (CWnd* control : below) {
        if (!control || !control->GetSafeHwnd()) continue;
        CRect r;
        control->GetWindowRect(&r);
        // GetWindowRect gives screen coordinates, but MoveWindow places a child in its parent's
        // client area.
        dialog.ScreenToClient(&r);
        control->MoveWindow(r.left, r.top + growth, r.Width(), r.Height());
    }
    // The grid keeps its top edge and fills the room left by the controls moved down.
    if (grid && grid->GetSafeHwnd()) {
        CRect r;
        grid->GetWindowRect(&r);
        dialog.ScreenToClient(&r);
        grid->MoveWindow(r.left, r.top, r.Width(), r.Height() + growth);
    }
    return growth;
}

void SaveGridCsv(CWnd* owner, CXTPReportControl& grid) {
    CFileDialog dialog(FALSE, _T("csv"), nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                       _T("CSV Files (*.csv)|*.csv|All Files (*.*)|*.*||"), owner);
    if (dialog.DoModal() != IDOK) return;
    if (ExportGridToCsv(dialog.GetPathName(), ReportGridSource(grid)) == 0)
        AfxMessageBox(_T("Saved Grid to CSV File"), MB_OK);
}
