// The templates of the diary's dialogs. Positions are this program's own; ids, labels and
// kinds are the dialogs'.
#include "agenda/ui/daily_log_filter.h"

#include "platform/mfc/ui/dialog.h"
#include "platform/mfc/ui/resources.h"
#include "platform/xtp/images.h"
#include "platform/xtp/report_control.h"

#include <mutex>

namespace agenda {

// Builds the four diary dialog templates in code and registers the standard toolkit bitmaps along
// with them. The work sits in one lambda behind a static flag, so a dialog constructor such as
// CDiaryPrint's can call this as well as InstallDiary. The control ids are plain numbers here and
// must agree with those the dialog classes use.
void RegisterDiaryResources() {
    static std::once_flag once;
    mfc::ui::registerOnce(once, [] {
        using mfc::ui::DialogBuilder;
        // WS_GROUP on the first radio button starts the group and the second button carries none,
        // so the two exclude each other.
        DialogBuilder(69, "Daily Log Filter", 0, 0, 200, 84)
            .Font("MS Shell Dlg", 8)
            .AutoRadioButton("Print All On File", 2140, 7, 7, 100, 10, WS_GROUP | WS_TABSTOP)
            .AutoRadioButton("Filter by Date", 1621, 7, 22, 100, 10)
            .EditText(1623, 7, 37, 70, 12, ES_AUTOHSCROLL | WS_TABSTOP)
            .LText("to", IDC_STATIC, 84, 39, 10, 8)
            .EditText(1624, 98, 37, 70, 12, ES_AUTOHSCROLL | WS_TABSTOP)
            .DefPushButton("OK", IDOK, 86, 62, 50, 16)
            .PushButton("Cancel", IDCANCEL, 142, 62, 50, 16)
            .Register();
        // 2545 and 2711 are the edits that CDiaryPrint hands to its date controls as kStart and
        // kEnd; change them in both places.
        DialogBuilder(73, "Diary Print", 0, 0, 180, 70)
            .Font("MS Shell Dlg", 8)
            .LText("Set Start Date", IDC_STATIC, 7, 9, 60, 8)
            .EditText(2545, 80, 7, 80, 12, ES_AUTOHSCROLL | WS_TABSTOP)
            .LText("Set End Date", IDC_STATIC, 7, 27, 60, 8)
            .EditText(2711, 80, 25, 80, 12, ES_AUTOHSCROLL | WS_TABSTOP)
            .DefPushButton("Print", IDOK, 66, 48, 50, 16)
            .PushButton("Cancel", IDCANCEL, 122, 48, 50, 16)
            .Register();
        // The grid spans 7 to 333 (7 + 326), and the right-hand buttons end on the same edge: 303
        // + 30 for the next button and 289 + 44 for Close.
        DialogBuilder(71, "Diary", 0, 0, 340, 230)
            .Font("MS Shell Dlg", 8)
            .PushButton("&<<", 1129, 7, 7, 30, 14)
            .Control("", 2608, "Static", SS_CENTER, 60, 10, 220, 10)
            .PushButton("&>>", 1644, 303, 7, 30, 14)
            .PushButton("&Month", 1936, 145, 24, 50, 14)
            .Control("", 1442, XTPREPORTCTRL_CLASSNAME, WS_TABSTOP | WS_BORDER, 7, 42, 326, 160)
            .PushButton("&Delete", 1408, 7, 208, 44, 16)
            .PushButton("&Edit", 1496, 55, 208, 44, 16)
            .PushButton("&Add", 1020, 103, 208, 44, 16)
            .PushButton("Sa&ve CSV", 2437, 151, 208, 56, 16)
            .PushButton("&Print", 2143, 211, 208, 44, 16)
            .PushButton("Close", IDCANCEL, 289, 208, 44, 16)
            .Register();
        DialogBuilder(72, "Day of Month", 0, 0, 160, 130)
            .Font("MS Shell Dlg", 8)
            .Control("", 1937, "SysMonthCal32", WS_TABSTOP | WS_BORDER, 7, 7, 146, 96)
            .DefPushButton("OK", IDOK, 48, 108, 50, 16)
            .PushButton("Cancel", IDCANCEL, 103, 108, 50, 16)
            .Register();
        xtp::registerStandardBitmaps();
    });
}

}  // namespace agenda
