// The report dialog's template (dialog 120, "Print").
#include "controls/grid_report/resources.h"

#include "controls/grid_report/print_grid_report.h"
#include "platform/mfc/ui/resources.h"
#include "platform/xtp/report_control.h"

namespace {

using mfc::ui::DialogBuilder;

// Builds the report dialog's template with its four buttons and files it under its IDD. The way in
// from outside is RegisterResources, which hands RegisterAll to registerOnce together with a flag,
// so callers may ask for the template as often as they like.
void RegisterAll() {
    DialogBuilder(CPrintGridReport::IDD, _T("Print"), 0, 0, 700, 263)
        .Font(_T("MS Shell Dlg"), 8)
        .LText(_T(""), CPrintGridReport::IDC_HEADER_TEXT, 7, 1, 686, 47)
        .Control(_T(""), CPrintGridReport::IDC_REPORT_GRID, XTPREPORTCTRL_CLASSNAME, WS_TABSTOP | WS_BORDER, 7, 58,
                 686, 180)
        .PushButton(_T("&Save CSV"), CPrintGridReport::IDC_SAVE_CSV, 7, 242, 50, 14)
        .PushButton(_T("&Print"), CPrintGridReport::IDC_PRINT, 91, 242, 50, 14)
        .PushButton(_T("PDF/Email"), CPrintGridReport::IDC_PDF_EMAIL, 175, 242, 50, 14)
        .PushButton(_T("Cancel"), IDCANCEL, 643, 242, 50, 14)
        .Register();
}

}  // namespace

namespace grid_report {

void RegisterResources() {
    // Static, so that each call passes the same flag; a local one would be fresh every time.
    static std::once_flag once;
    mfc::ui::registerOnce(once, &RegisterAll);
}

}  // namespace grid_report
