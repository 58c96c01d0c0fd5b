// The templates of the diary's dialogs. Positions are this program's own; ids, labels and
// kinds are the dialogs'.
#include "agenda/ui/daily_log_filter.h"

#include "platform/mfc/ui/dialog.h"
#include "platform/mfc/ui/resources.h"

#include <mutex>

namespace agenda {

void RegisterDiaryResources() {
    static std::once_flag once;
    mfc::ui::registerOnce(once, [] {
        using mfc::ui::DialogBuilder;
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
    });
}

}  // namespace agenda
