// The templates of the lookup lists and pickers: see resources.h.
#include "parties/resources.h"

#include "platform/mfc/ui/afxwin.h"
#include "platform/mfc/ui/dialog.h"
#include "platform/mfc/ui/resources.h"
#include "platform/xtp/images.h"

#include <mutex>

namespace parties {

namespace {

using mfc::ui::DialogBuilder;

// LBS_SORT places each added string by its text, so a row's index is not the order of adding.
// LBS_NOINTEGRALHEIGHT keeps the box at its template height instead of shrinking it to whole rows.
constexpr DWORD kSortedList = LBS_SORT | WS_VSCROLL | LBS_NOINTEGRALHEIGHT;

void RegisterDialogs() {
    // Tabs in a row are expanded to column stops. The small second list lies over the corner of
    // the first, so it must stay without WS_VISIBLE.
    DialogBuilder(kDialogCompanyLookup, "Company Lookup", 0, 0, 318, 226)
        .Font("MS Shell Dlg", 8)
        .ListBox(kIdcLookupList, 7, 7, 304, 190, kSortedList | LBS_USETABSTOPS)
        .ListBox(kIdcLookupHiddenList, 7, 7, 40, 20, LBS_SORT)
        .Not(WS_VISIBLE)
        .DefPushButton("OK", IDOK, 193, 205, 56, 14)
        .PushButton("Cancel", IDCANCEL, 255, 205, 56, 14)
        .Register();
    // ES_WANTRETURN makes Enter start a new line in the text; without it Enter would press the
    // default OK button.
    DialogBuilder(kDialogLookupEntry, "Dialog", 0, 0, 282, 96)
        .Font("MS Shell Dlg", 8)
        .LText("Entry", IDC_STATIC, 7, 7, 30, 8)
        .EditText(kIdcLookupEntryText, 40, 7, 235, 60, ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN | WS_VSCROLL)
        .DefPushButton("OK", IDOK, 157, 75, 56, 14)
        .PushButton("Cancel", IDCANCEL, 219, 75, 56, 14)
        .Register();
    DialogBuilder(kDialogLookupLists, "Lookup List", 0, 0, 318, 226)
        .Font("MS Shell Dlg", 8)
        .ListBox(kIdcLookupList, 7, 7, 240, 212, kSortedList)
        .PushButton("&Delete", kIdcLookupDelete, 255, 7, 56, 14)
        .PushButton("&Add", kIdcLookupAdd, 255, 26, 56, 14)
        .PushButton("&Edit", kIdcLookupEdit, 255, 45, 56, 14)
        .DefPushButton("OK", IDOK, 255, 186, 56, 14)
        .PushButton("Cancel", IDCANCEL, 255, 205, 56, 14)
        .Register();
    // This template has only a read-only text box, with no OK or Cancel button.
    DialogBuilder(kDialogModeLookup, "Mode Lookup", 0, 0, 230, 200)
        .Font("MS Shell Dlg", 8)
        .EditText(kIdcModeText, 7, 7, 216, 186, ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL | WS_VSCROLL)
        .Register();
    // Edit has kIdcPickerEdit (1496) here, not the kIdcLookupEdit (1494) of the lookup lists, so a
    // handler mapped to one id does not answer the other. Add and Delete share their ids with that
    // template.
    DialogBuilder(kDialogPostCodeLookup, "Postcode Lookup", 0, 0, 318, 226)
        .Font("MS Shell Dlg", 8)
        .ListBox(kIdcLookupList, 7, 7, 240, 212, kSortedList)
        .PushButton("&Add", kIdcLookupAdd, 255, 7, 56, 14)
        .PushButton("&Delete", kIdcLookupDelete, 255, 26, 56, 14)
        .PushButton("&Edit", kIdcPickerEdit, 255, 45, 56, 14)
        .DefPushButton("OK", IDOK, 255, 186, 56, 14)
        .PushButton("Cancel", IDCANCEL, 255, 205, 56, 14)
        .Register();
    // An owner-drawn list needs LBS_HASSTRINGS to keep the text of its rows; without it LBS_SORT
    // would have to ask the owner to compare items. The owner still has to paint every row.
    DialogBuilder(kDialogRepCodeLookup, "Rep Code Lookup", 0, 0, 258, 226)
        .Font("MS Shell Dlg", 8)
        .ListBox(kIdcLookupList, 7, 7, 244, 190,
                 kSortedList | LBS_USETABSTOPS | LBS_OWNERDRAWFIXED | LBS_HASSTRINGS)
        .DefPushButton("OK", IDOK, 133, 205, 56, 14)
        .PushButton("Cancel", IDCANCEL, 195, 205, 56, 14)
        .Register();
    DialogBuilder(kDialogTaxCodeLookup, "Tax Code Lookup", 0, 0, 198, 146)
        .Font("MS Shell Dlg", 8)
        .ListBox(kIdcLookupList, 7, 7, 184, 110, kSortedList)
        .DefPushButton("OK", IDOK, 73, 125, 56, 14)
        .PushButton("Cancel", IDCANCEL, 135, 125, 56, 14)
        .Register();
}

}  // namespace

void RegisterResources() {
    // The flag is static, so all callers share it and this may be called before each dialog opens.
    static std::once_flag once;
    mfc::ui::registerOnce(once, [] {
        RegisterDialogs();
        xtp::registerStandardBitmaps();  // 3, 13, 18, 28 and 37 among them
    });
}

}  // namespace parties
