// The interest-bearing accounts' templates: see iba_resources.h. Positions are this
// program's own; ids, labels and kinds are the dialogs'.
#include "trust/ui/iba_resources.h"

#include "controls/resources.h"
#include "platform/mfc/ui/afxwin.h"
#include "platform/mfc/ui/dialog.h"
#include "platform/mfc/ui/resources.h"
#include "platform/xtp/report_control.h"

#include <mutex>

namespace trust::ui {

namespace {

using mfc::ui::DialogBuilder;

// A single-line edit without ES_AUTOHSCROLL stops taking characters once its width is full, so
// every editable box here carries the style to let long names and addresses run past the visible
// part.
constexpr DWORD kText = ES_AUTOHSCROLL;
// For boxes that show data and take no typing. A read-only edit can still receive focus, so each
// use is followed by .Not(WS_TABSTOP) to keep the Tab key moving between the boxes the user fills
// in.
constexpr DWORD kReadOnly = ES_AUTOHSCROLL | ES_READONLY;

void RegisterIbaCreate() {
    using namespace iba_create;
    // Positions are x, y, width, height in dialog units. The right edge is kept at 323, which is
    // the width of 330 less a margin of 7: 72 + 251 for the wide boxes, 7 + 316 for the groups and
    // 273 + 50 for Cancel. Controls are tabbed in the order they are added, so moving a call also
    // moves its tab stop. The doubled ampersand in the bank label shows as one; a single one would
    // underline the next character instead.
    DialogBuilder(kDialogIbaCreate, "Create IBA", 0, 0, 330, 262)
        .Font("MS Shell Dlg", 8)
        .LText("Reference #", IDC_STATIC, 7, 9, 60, 8)
        .EditText(kReference, 72, 7, 70, 12, kText)
        .PushButton("Lookup Exisiting IBA", kLookup, 218, 6, 105, 14)
        .LText("Property Addr.", IDC_STATIC, 7, 27, 60, 8)
        .EditText(kPropertyAddress, 72, 25, 251, 12, kReadOnly)
        .Not(WS_TABSTOP)
        .LText("Seller Name", IDC_STATIC, 7, 43, 60, 8)
        .EditText(kSeller, 72, 41, 251, 12, kReadOnly)
        .Not(WS_TABSTOP)
        .LText("Buyer Name", IDC_STATIC, 7, 59, 60, 8)
        .EditText(kBuyer, 72, 57, 251, 12, kReadOnly)
        .Not(WS_TABSTOP)
        .LText("Behalf of", IDC_STATIC, 7, 79, 60, 8)
        .EditText(kBehalfOf, 72, 77, 251, 12, kText)
        .GroupBox("Behalf Address", IDC_STATIC, 7, 94, 316, 64)
        .LText("Unit or Level #", IDC_STATIC, 14, 107, 54, 8)
        .EditText(kUnit, 72, 105, 70, 12, kText)
        .LText("Street Number", IDC_STATIC, 166, 107, 54, 8)
        .EditText(kStreetNumber, 222, 105, 94, 12, kText)
        .LText("Street Name", IDC_STATIC, 14, 123, 54, 8)
        .EditText(kStreetName, 72, 121, 90, 12, kText)
        .LText("Street Type", IDC_STATIC, 166, 123, 54, 8)
        .EditText(kStreetType, 222, 121, 94, 12, kText)
        .LText("Suburb", IDC_STATIC, 14, 139, 54, 8)
        .EditText(kSuburb, 72, 137, 90, 12, kText)
        .LText("State", IDC_STATIC, 166, 139, 20, 8)
        .EditText(kState, 188, 137, 40, 12, kText)
        .LText("Post Code", IDC_STATIC, 234, 139, 36, 8)
        .EditText(kPostcode, 272, 137, 44, 12, kText)
        .GroupBox("IBA Bank Details", IDC_STATIC, 7, 164, 316, 68)
        .LText("Opening Date", IDC_STATIC, 14, 178, 54, 8)
        .EditText(kOpeningDate, 72, 176, 70, 12, kText)
        .LText("Bank && Branch", IDC_STATIC, 14, 196, 54, 8)
        .EditText(kBank, 72, 194, 50, 12, kText)
        .EditText(kBranch, 128, 194, 188, 12, kText)
        .LText("Account Number", IDC_STATIC, 14, 214, 56, 8)
        .EditText(kAccountNumber, 72, 212, 120, 12, kText)
        .DefPushButton("OK", IDOK, 216, 241, 50, 14)
        .PushButton("Cancel", IDCANCEL, 273, 241, 50, 14)
        .Register();
}

void RegisterIbaLookup() {
    // The grid is a control of its own window class, and that class has to be registered before
    // the dialog is created or Windows cannot build the window. It ends at 7 + 194 = 201, which
    // leaves 8 units above the buttons at 209.
    DialogBuilder(kDialogIbaLookup, "IBA Lookup", 0, 0, 440, 230)
        .Font("MS Shell Dlg", 8)
        .Control("", iba_lookup::kGrid, XTPREPORTCTRL_CLASSNAME, WS_TABSTOP | WS_BORDER, 7, 7, 426, 194)
        .DefPushButton("OK", IDOK, 326, 209, 50, 14)
        .PushButton("Cancel", IDCANCEL, 383, 209, 50, 14)
        .Register();
}

void RegisterIntBearEnter() {
    using namespace int_bear;
    // The ids come from int_bear, which repeats names of iba_create with other numbers:
    // kOpeningDate is 1371 here and 1692 there. The "System Ledger" label has an id of its own,
    // unlike the IDC_STATIC labels, because it starts hidden and code needs a way to find it.
    DialogBuilder(kDialogIntBearEnter, "Enter Interest Bearing Account", 0, 0, 300, 200)
        .Font("MS Shell Dlg", 8)
        .LText("Reference #", IDC_STATIC, 7, 9, 60, 8)
        .EditText(kReference, 72, 7, 70, 12, kText)
        .LText("System Ledger", kSystemLedger, 150, 9, 60, 8)
        .Not(WS_VISIBLE)
        .LText("Drawer", IDC_STATIC, 7, 27, 60, 8)
        .EditText(kDrawer, 72, 25, 100, 12, kReadOnly)
        .Not(WS_TABSTOP)
        .LText("Property Addr", IDC_STATIC, 7, 45, 60, 8)
        .EditText(kPropertyAddress, 72, 43, 221, 12, kReadOnly)
        .Not(WS_TABSTOP)
        .LText("Seller Name", IDC_STATIC, 7, 61, 60, 8)
        .EditText(kSeller, 72, 59, 221, 12, kReadOnly)
        .Not(WS_TABSTOP)
        .LText("Buyer Name", IDC_STATIC, 7, 77, 60, 8)
        .EditText(kBuyer, 72, 75, 221, 12, kReadOnly)
        .Not(WS_TABSTOP)
        .LText("Opening Date", IDC_STATIC, 7, 99, 60, 8)
        .EditText(kOpeningDate, 72, 97, 70, 12, kText)
        .LText("Amount", IDC_STATIC, 160, 99, 30, 8)
        .EditText(kAmount, 193, 97, 100, 12, kText | ES_RIGHT)
        .LText("Account Number", IDC_STATIC, 7, 119, 60, 8)
        .EditText(kAccountNumber, 72, 117, 120, 12, kText)
        .LText("Bank Name", IDC_STATIC, 7, 137, 60, 8)
        .EditText(kBankName, 72, 135, 120, 12, kText)
        .LText("Branch", IDC_STATIC, 7, 155, 60, 8)
        .EditText(kBranch, 72, 153, 221, 12, kText)
        .DefPushButton("OK", IDOK, 186, 179, 50, 14)
        .PushButton("Cancel", IDCANCEL, 243, 179, 50, 14)
        .Register();
}

// A new template in this file has to be added to this list, since nothing else calls the three
// functions.
void RegisterAll() {
    RegisterIbaCreate();
    RegisterIbaLookup();
    RegisterIntBearEnter();
}

}  // namespace

void RegisterIbaResources() {
    static std::once_flag once;
    // The flag is static so that it outlives the call; later calls find it set and the templates
    // are not registered a second time. The shared controls below are outside the flag and are
    // asked for on every call.
    mfc::ui::registerOnce(once, &RegisterAll);
    controls::RegisterResources();
}

}  // namespace trust::ui
