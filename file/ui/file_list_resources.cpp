// The templates of the file list and the reference dialogs: see file_list_resources.h.
// Positions are this program's own; ids, labels and kinds are the dialogs'.
#include "file/ui/file_list_resources.h"

#include "platform/mfc/ui/afxwin.h"
#include "platform/mfc/ui/dialog.h"
#include "platform/mfc/ui/resources.h"
#include "platform/xtp/images.h"
#include "platform/xtp/report_control.h"

#include <mutex>

namespace file {

namespace {

using mfc::ui::DialogBuilder;

// Each call in the chain adds one control, placed by x, y, width and height in dialog units of the
// chosen font. Controls that code must find carry their own id; plain captions share IDC_STATIC.
// The grid is a custom window class, which has to be registered before a dialog is created from
// this template, or the creation fails.
void RegisterChangeCurrentFile() {
    using namespace filelist;
    // A drop-down's height takes in its opened list, which is why Search On has 120 where the edit
    // box beside it has 12. SS_NOTIFY lets the two legend pictures report clicks to the dialog.
    DialogBuilder(kDialogChangeCurrentFile, "Change Current File", 0, 0, 460, 260)
        .Font("MS Shell Dlg", 8)
        .LText("Search On:", IDC_STATIC, 7, 9, 40, 8)
        .ComboBox(kSearchOn, 50, 7, 100, 120, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP)
        .EditText(kSearchText, 158, 7, 150, 12, ES_AUTOHSCROLL | WS_TABSTOP)
        .DefPushButton("Find", kFind, 314, 6, 50, 14)
        .AutoCheckBox("Active Files Only", kActiveOnly, 372, 8, 80, 10)
        .Control("", kGrid, XTPREPORTCTRL_CLASSNAME, WS_TABSTOP | WS_BORDER, 7, 26, 446, 200)
        .Control("", kCancelledPicture, "Static", SS_NOTIFY, 7, 236, 10, 10)
        .LText("Cancelled", kCancelledLabel, 20, 237, 40, 8)
        .Control("", kSettledPicture, "Static", SS_NOTIFY, 64, 236, 10, 10)
        .LText("Settled", kSettledLabel, 77, 237, 40, 8)
        .PushButton("&Select", IDOK, 120, 234, 50, 16)
        .PushButton("&Edit", kEdit, 176, 234, 50, 16)
        .PushButton("&Add", kAdd, 232, 234, 50, 16)
        .PushButton("Sa&ve CSV", kSaveCsv, 288, 234, 56, 16)
        .PushButton("Cancel", IDCANCEL, 403, 234, 50, 16)
        .Register();
}

void RegisterChangeReference() {
    using namespace changeref;
    DialogBuilder(kDialogChangeReference, "Change Reference Number", 0, 0, 230, 76)
        .Font("MS Shell Dlg", 8)
        .LText("Current Reference Number is:", IDC_STATIC, 7, 9, 120, 8)
        .EditText(kCurrent, 140, 7, 80, 12, ES_AUTOHSCROLL)
        .LText("Change to new Reference Number", IDC_STATIC, 7, 27, 120, 8)
        .EditText(kNew, 140, 25, 80, 12, ES_AUTOHSCROLL | WS_TABSTOP)
        .DefPushButton("OK", IDOK, 116, 52, 50, 16)
        .PushButton("Cancel", IDCANCEL, 172, 52, 50, 16)
        .Register();
}

// ES_NUMBER keeps other characters from being typed into the count, but an empty box, 0 or a very
// large number still gets through, so the range has to be checked where the text is read.
void RegisterSubdivision() {
    using namespace subdivision;
    DialogBuilder(kDialogSubdivision, "Subdivision Copy", 0, 0, 200, 76)
        .Font("MS Shell Dlg", 8)
        .LText("Reference Num:", IDC_STATIC, 7, 9, 90, 8)
        .EditText(kReference, 110, 7, 80, 12, ES_AUTOHSCROLL | WS_TABSTOP)
        .LText("Number Files to Create", IDC_STATIC, 7, 27, 90, 8)
        .EditText(kCount, 110, 25, 40, 12, ES_AUTOHSCROLL | ES_NUMBER | WS_TABSTOP)
        .DefPushButton("OK", IDOK, 86, 52, 50, 16)
        .PushButton("Cancel", IDCANCEL, 142, 52, 50, 16)
        .Register();
}

}  // namespace

void RegisterFileListResources() {
    // The flag is one per function, shared by every caller, so a second call adds no template
    // twice.
    static std::once_flag once;
    mfc::ui::registerOnce(once, [] {
        RegisterChangeCurrentFile();
        RegisterChangeReference();
        RegisterSubdivision();
        // The other two resource functions of this folder make this same call under flags of their
        // own, so it has to bear being repeated.
        xtp::registerStandardBitmaps();
    });
}

}  // namespace file
