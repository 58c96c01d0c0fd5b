// The templates of the backup and restore dialogs. Positions are this program's own; ids,
// labels and kinds are the dialogs'.
#include "archive/ui/archive_report.h"
#include "archive/ui/backup_dialogs.h"

#include "platform/mfc/ui/dialog.h"
#include "platform/mfc/ui/resources.h"
#include "platform/xtp/images.h"

#include <mutex>

namespace archive {

void RegisterArchiveResources() {
    static std::once_flag once;
    mfc::ui::registerOnce(once, [] {
        using mfc::ui::DialogBuilder;
        DialogBuilder(55, "Backup Norva Plus", 0, 0, 260, 118)
            .Font("MS Shell Dlg", 8)
            .AutoRadioButton("Backup to &Directory", 1126, 10, 10, 120, 10, WS_GROUP | WS_TABSTOP)
            .EditText(1124, 22, 24, 200, 13, ES_AUTOHSCROLL | WS_TABSTOP)
            .PushButton("&...", 1125, 226, 24, 24, 13, WS_TABSTOP)
            .AutoRadioButton("Backup to &specific file", 1128, 10, 44, 120, 10)
            .EditText(1127, 22, 58, 228, 13, ES_AUTOHSCROLL | WS_TABSTOP)
            .AutoCheckBox("Backup Letters Instead Of Data", 1698, 10, 78, 160, 10, WS_TABSTOP)
            .DefPushButton("Backup &Now", IDOK, 124, 96, 64, 16, WS_TABSTOP)
            .PushButton("Cancel", IDCANCEL, 192, 96, 58, 16, WS_TABSTOP)
            .Register();
        DialogBuilder(56, "Backup Failed", 0, 0, 250, 170)
            .Font("MS Shell Dlg", 8)
            .CText("The backup has FAILED because some of the files are in use", 2637, 7, 7, 236, 10)
            .ListBox(1864, 7, 22, 236, 80, WS_VSCROLL | WS_BORDER | WS_TABSTOP)
            .CText("PLEASE HAVE ALL YOUR CONVEYANCERS EXIT COMPLETELY OUT OF NORVA PLUS AND TRY THE BACKUP AGAIN.",
                   2640, 7, 108, 236, 28)
            .DefPushButton("OK", IDOK, 95, 144, 60, 16, WS_TABSTOP)
            .PushButton("Cancel", IDCANCEL, 183, 144, 60, 16)
            .Register();
        DialogBuilder(170, "Restore Files", 0, 0, 280, 214)
            .Font("MS Shell Dlg", 8)
            .ListBox(1864, 7, 7, 266, 110, LBS_SORT | LBS_NOTIFY | WS_VSCROLL | WS_BORDER | WS_TABSTOP)
            .LText("Current Directory", IDC_STATIC, 7, 124, 70, 8)
            .EditText(1363, 7, 134, 240, 13, ES_AUTOHSCROLL | WS_TABSTOP)
            .PushButton("...", 1230, 251, 134, 22, 13, WS_TABSTOP)
            .LText("Email Address", 2620, 7, 152, 70, 8)
            .EditText(1504, 7, 162, 170, 13, ES_AUTOHSCROLL | WS_TABSTOP)
            .PushButton("Email Current Data Files", 1505, 181, 162, 92, 13, WS_TABSTOP)
            .DefPushButton("Restore", IDOK, 151, 190, 58, 16, WS_TABSTOP)
            .PushButton("Cancel", IDCANCEL, 215, 190, 58, 16, WS_TABSTOP)
            .Register();
        xtp::registerStandardBitmaps();
    });
}

void RegisterArchiveReportResources() {
    static std::once_flag once;
    mfc::ui::registerOnce(once, [] {
        using mfc::ui::DialogBuilder;
        DialogBuilder(kArchiveReportDialog, "Archive Report", 0, 0, 560, 262)
            .Font("MS Shell Dlg", 8)
            .Control("", kArchiveGrid, XTPREPORTCTRL_CLASSNAME, WS_TABSTOP | WS_BORDER, 7, 7, 546, 208)
            .LText("Search for File", kArchiveSearchLabel, 7, 236, 80, 8)
            .EditText(kArchiveSearch, 7, 222, 110, 13, ES_AUTOHSCROLL | WS_TABSTOP)
            .DefPushButton("Find", kArchiveFind, 122, 220, 50, 16, WS_TABSTOP)
            .PushButton("&Reset", kArchiveReset, 176, 220, 50, 16, WS_TABSTOP)
            .PushButton("Sa&ve CSV", kArchiveSaveCsv, 230, 220, 56, 16, WS_TABSTOP)
            .PushButton("&Remove", kArchiveRemove, 290, 220, 56, 16, WS_TABSTOP)
            .PushButton("&Print", kArchivePrint, 350, 220, 50, 16, WS_TABSTOP)
            .PushButton("&Archive", kArchiveButton, 404, 220, 56, 16, WS_TABSTOP)
            .PushButton("Close", IDCANCEL, 503, 220, 50, 16, WS_TABSTOP)
            .Register();
        DialogBuilder(kArchiveDateDialog, "Archive Report", 0, 0, 186, 92)
            .Font("MS Shell Dlg", 8)
            .GroupBox("Set Limits for Printing", IDC_STATIC, 7, 7, 172, 50)
            .LText("Set Latest Date", IDC_STATIC, 16, 27, 60, 8)
            .EditText(kArchiveDate, 80, 24, 80, 13, ES_AUTOHSCROLL | WS_TABSTOP)
            .PushButton("Clear", kArchiveClear, 7, 66, 52, 18, WS_TABSTOP)
            .DefPushButton("OK", IDOK, 67, 66, 52, 18, WS_TABSTOP)
            .PushButton("Cancel", IDCANCEL, 127, 66, 52, 18, WS_TABSTOP)
            .Register();
        xtp::registerStandardBitmaps();
    });
}

}  // namespace archive
