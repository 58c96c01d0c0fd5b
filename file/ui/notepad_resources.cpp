// The notepad page's template and its row menu: see notepad_ui.h. Positions are this
// program's own; ids, labels and kinds are the page's.
#include "file/ui/notepad_ui.h"

#include "controls/resources.h"
#include "platform/mfc/ui/dialog.h"
#include "platform/mfc/ui/resources.h"
#include "platform/xtp/images.h"

#include <mutex>

namespace file::notepad {

namespace {

using mfc::ui::DialogBuilder;

void RegisterPage() {
    DialogBuilder(kDialogPage, "Notepad", 0, 0, 480, 240)
        .Style(WS_CHILD | DS_CONTROL)
        .Font("MS Shell Dlg", 8)
        .Control("", kGrid, XTPREPORTCTRL_CLASSNAME, WS_TABSTOP | WS_BORDER, 7, 7, 466, 204)
        .LText("Ref #", kReferenceLabel, 7, 222, 24, 8)
        .EditText(kReference, 32, 220, 70, 12, ES_AUTOHSCROLL | WS_TABSTOP)
        .PushButton("&Print", kPrint, 200, 218, 60, 16)
        .PushButton("&Add", kAdd, 266, 218, 60, 16)
        .PushButton("&Edit", kEdit, 332, 218, 60, 16)
        .PushButton("&Delete", kDelete, 398, 218, 60, 16)
        .Register();
}

}  // namespace

void RegisterResources() {
    static std::once_flag once;
    mfc::ui::registerOnce(once, [] {
        controls::RegisterResources();
        RegisterPage();
        mfc::ui::registerMenu(kMenuRow, {{"", 0, MF_POPUP, {{"Display", kMenuDisplay}, {"Rename", kMenuRename}}}});
        xtp::registerStandardBitmaps();
    });
}

}  // namespace file::notepad
