// The presentation dialogs' templates: see presentation_resources.h. Positions are this
// program's own; ids, labels and kinds are the dialogs'.
#include "trust/ui/presentation_resources.h"

#include "platform/mfc/ui/afxwin.h"
#include "platform/mfc/ui/dialog.h"
#include "platform/mfc/ui/resources.h"
#include "platform/xtp/report_control.h"

#include <mutex>

namespace trust::ui {

namespace {

using mfc::ui::DialogBuilder;
// With CBS_DROPDOWNLIST the user can only pick an entry, not type one, so the dialog code has to
// deal with the listed choices and with no selection, but not with free text.
constexpr DWORD kDropList = CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP;
constexpr DWORD kTyped = ES_AUTOHSCROLL | WS_TABSTOP;
// Boxes the dialog fills itself. They also take .Not(WS_TABSTOP) where they are created, because
// an edit box in a dialog template normally carries a tab stop even when its style does not ask
// for one.
constexpr DWORD kShown = ES_AUTOHSCROLL | ES_READONLY;

// 205 with `keyed` (the keyed amount and the deposit line), 223 without.
void RegisterPresentDialog(unsigned id, const char* caption, bool keyed) {
    using namespace present;
    // The keyed form has one more row than the other, and a row is 16 units high. The same 16 is
    // added to the dialog height and to the button positions: 228 becomes 244 and the buttons move
    // from 206 to 222.
    const int extra = keyed ? 16 : 0;
    DialogBuilder d(id, caption, 0, 0, 330, 228 + extra);
    d.Font("MS Shell Dlg", 8);
    // Text is 8 high and the boxes 12, so starting the text 2 lower centres it on its box. Callers
    // pass the y of the box, not of the text.
    auto label = [&](const char* text, int labelId, int y) { d.LText(text, labelId, 7, y + 2, 76, 8); };
    label("Present Mode", IDC_STATIC, 7);
    d.ComboBox(kMode, 86, 7, 90, 80, kDropList);
    d.AutoCheckBox("Electronic Fund Transfer", kEft, 86, 24, 110, 10);
    d.PushButton("Select EFT", kSelectEft, 206, 22, 60, 14);
    // Exists in 205 only, like kAmount and kAmountLabel below. The two dialogs share their ids, so
    // code serving both must expect GetDlgItem to return null for these three in 223.
    if (keyed) d.LText("", kDepositLine, 186, 42, 136, 8);
    label("Cheque Number", kNumberLabel, 40);
    d.EditText(kNumber, 86, 40, 90, 12, kTyped);
    label("Bank Balance", IDC_STATIC, 56);
    d.EditText(kBalance, 86, 56, 90, 12, kShown | ES_RIGHT).Not(WS_TABSTOP);
    // From here the rows depend on `keyed`, so y runs instead of being written out. Keyed, the
    // amounts are at 72 and 88 and the buyer ends up at 200; otherwise the single amount is at 72
    // and the buyer at 184. Either way the last box ends 10 units above the buttons. A new row
    // must also be allowed for in the height and the button positions.
    int y = 72;
    if (keyed) {
        label("Cheque Amount", kAmountLabel, y);
        d.EditText(kAmount, 86, y, 90, 12, kTyped | ES_RIGHT);
        y += 16;
        label("Actual Amount", IDC_STATIC, y);
    } else {
        label("Amount", IDC_STATIC, y);
    }
    d.EditText(kActualAmount, 86, y, 90, 12, kShown | ES_RIGHT).Not(WS_TABSTOP);
    y += 16;
    label("Date Received", IDC_STATIC, y);
    // The date can be typed when presenting but is read-only when unpresenting.
    d.EditText(kDateReceived, 86, y, 90, 12, keyed ? kTyped : kShown);
    y += 16;
    label("Pay To", kNameLabel, y);
    d.EditText(kName, 86, y, 236, 12, kShown).Not(WS_TABSTOP);
    y += 16;
    label("Reference #", IDC_STATIC, y);
    d.EditText(kReference, 86, y, 90, 12, kShown).Not(WS_TABSTOP);
    y += 16;
    label("Date", IDC_STATIC, y);
    d.EditText(kDate, 86, y, 90, 12, kShown).Not(WS_TABSTOP);
    y += 16;
    label("Property Address", IDC_STATIC, y);
    d.EditText(kPropertyAddress, 86, y, 236, 12, kShown).Not(WS_TABSTOP);
    y += 16;
    label("Seller Name", IDC_STATIC, y);
    d.EditText(kSeller, 86, y, 236, 12, kShown).Not(WS_TABSTOP);
    y += 16;
    label("Buyer Name", IDC_STATIC, y);
    d.EditText(kBuyer, 86, y, 236, 12, kShown).Not(WS_TABSTOP);
    d.DefPushButton("OK", IDOK, 216, 206 + extra, 50, 14);
    d.PushButton("Cancel", IDCANCEL, 273, 206 + extra, 50, 14);
    d.Register();
}

// One layout serves every mode of this dialog. The number, drawer, date and payee labels have ids
// of their own so that they can be reached individually at run time; the IDC_STATIC labels share
// one id and cannot.
void RegisterUnpresentList() {
    using namespace opening;
    DialogBuilder d(kDialogUnpresentList, "Unpresented Lists", 0, 0, 330, 194);
    d.Font("MS Shell Dlg", 8);
    auto label = [&](const char* text, int labelId, int y) { d.LText(text, labelId, 7, y + 2, 76, 8); };
    label("Unpresented Mode", IDC_STATIC, 7);
    d.ComboBox(kMode, 86, 7, 90, 80, kDropList);
    label("Cheque Number", kNumberLabel, 24);
    d.EditText(kNumber, 86, 24, 90, 12, kTyped);
    label("Drawer", kDrawerLabel, 40);
    d.EditText(kDrawer, 86, 40, 110, 12, kShown).Not(WS_TABSTOP);
    label("Reference #", IDC_STATIC, 56);
    d.EditText(kReference, 86, 56, 90, 12, kTyped);
    label("Property Address", IDC_STATIC, 72);
    d.EditText(kPropertyAddress, 86, 72, 236, 12, kShown).Not(WS_TABSTOP);
    label("Seller Name", IDC_STATIC, 88);
    d.EditText(kSeller, 86, 88, 236, 12, kShown).Not(WS_TABSTOP);
    label("Buyer Name", IDC_STATIC, 104);
    d.EditText(kBuyer, 86, 104, 236, 12, kShown).Not(WS_TABSTOP);
    label("Cheque Date", kDateLabel, 120);
    d.EditText(kDate, 86, 120, 90, 12, kTyped);
    label("Pay Cheque to", kPayeeLabel, 136);
    d.EditText(kPayee, 86, 136, 236, 12, kTyped);
    label("Amount", IDC_STATIC, 152);
    d.EditText(kAmount, 86, 152, 90, 12, kTyped | ES_RIGHT);
    d.DefPushButton("OK", IDOK, 216, 174, 50, 14);
    d.PushButton("Cancel", IDCANCEL, 273, 174, 50, 14);
    d.Register();
}

// The id of kRemaining is also used for a label in dialogs 205 and 223. That does no harm, since
// control ids need to be unique only within one dialog.
void RegisterDepositList() {
    using namespace depositlist;
    // The grid is created by window class name, so that class must be registered before the dialog
    // opens; otherwise Windows cannot create the control and the dialog fails to open. The same
    // holds for the other two grids below.
    DialogBuilder(kDialogDepositList, "Unpresented Receipts List", 0, 0, 400, 200)
        .Font("MS Shell Dlg", 8)
        .Control("", kGrid, XTPREPORTCTRL_CLASSNAME, WS_TABSTOP | WS_BORDER, 7, 7, 386, 164)
        .LText("", kRemaining, 7, 181, 200, 8)
        .DefPushButton("OK", IDOK, 286, 179, 50, 14)
        .PushButton("Cancel", IDCANCEL, 343, 179, 50, 14)
        .Register();
}

// The text lines above and below the grid start empty and have ids, so the dialog can fill them
// once the file is read. The sunken blank square is the key to the words beside it.
void RegisterPresentFromCsv() {
    using namespace bankfile;
    DialogBuilder(kDialogPresentFromCsv, "Present from CSV", 0, 0, 440, 220)
        .Font("MS Shell Dlg", 8)
        .LText("", kOpeningBalance, 7, 7, 200, 8)
        .Control("", kGrid, XTPREPORTCTRL_CLASSNAME, WS_TABSTOP | WS_BORDER, 7, 19, 426, 150)
        .LText("", kTotals, 7, 174, 300, 8)
        .LText("", kCounts, 7, 186, 300, 8)
        .LText("", kLegendPicture, 7, 200, 10, 8, SS_SUNKEN)
        .LText("Able to be Presented", kLegend, 20, 200, 100, 8)
        .DefPushButton("Present", IDOK, 326, 199, 50, 14)
        .PushButton("Cancel", IDCANCEL, 383, 199, 50, 14)
        .Register();
}

void RegisterPresentList() {
    using namespace presentlist;
    DialogBuilder d(kDialogPresentList, "Present Cheques/Receipts", 0, 0, 500, 260);
    d.Font("MS Shell Dlg", 8);
    d.LText("Opening Balance", IDC_STATIC, 7, 9, 66, 8);
    d.EditText(kOpeningBalance, 74, 7, 66, 12, kShown | ES_RIGHT).Not(WS_TABSTOP);
    d.LText("Last Reconcile Date", IDC_STATIC, 150, 9, 70, 8);
    d.EditText(kLastReconcile, 222, 7, 60, 12, kShown).Not(WS_TABSTOP);
    d.LText("Current Date", IDC_STATIC, 292, 9, 46, 8);
    d.EditText(kCurrentDate, 340, 7, 60, 12, kTyped);
    // The caption is empty, so whatever the button shows has to be set after the dialog is
    // created.
    d.PushButton("", kRebuild, 414, 6, 20, 14);
    d.PushButton("Clear", kClear, 443, 6, 50, 14);
    d.LText("Statement Balance", IDC_STATIC, 7, 25, 66, 8);
    d.EditText(kStatementBalance, 74, 23, 66, 12, kTyped | ES_RIGHT);
    d.LText("Calculated Balance", IDC_STATIC, 150, 25, 70, 8);
    d.EditText(kCalculated, 222, 23, 70, 12, kShown | ES_RIGHT).Not(WS_TABSTOP);
    d.LText("Difference", IDC_STATIC, 302, 25, 36, 8);
    d.EditText(kDifference, 340, 23, 70, 12, kShown | ES_RIGHT).Not(WS_TABSTOP);
    d.Control("", kGrid, XTPREPORTCTRL_CLASSNAME, WS_TABSTOP | WS_BORDER, 7, 40, 486, 190);
    // Both totals are right-aligned and 60 wide with a gap of 5, so their last digits stay in
    // place as the amounts grow.
    d.RText("", kCreditTotal, 300, 233, 60, 8);
    d.RText("", kDebitTotal, 365, 233, 60, 8);
    d.DefPushButton("Present", IDOK, 386, 242, 50, 14);
    d.PushButton("Cancel", IDCANCEL, 443, 242, 50, 14);
    d.Register();
}

}  // namespace

void RegisterPresentationResources() {
    // The flag is static so that it outlives the call. With a local flag each call would register
    // all six templates again. Call this function before creating any of these dialogs, since
    // their ids mean nothing until then.
    static std::once_flag once;
    mfc::ui::registerOnce(once, [] {
        RegisterPresentDialog(kDialogPresent, "Present Cheques/Receipts", true);
        RegisterPresentDialog(kDialogUnpresentCheques, "UnPresent Cheques", false);
        RegisterUnpresentList();
        RegisterDepositList();
        RegisterPresentFromCsv();
        RegisterPresentList();
    });
}

}  // namespace trust::ui
