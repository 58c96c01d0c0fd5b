// The templates of the adjustment and the cancellation: see adjust_cancel_resources.h.
// Positions are this program's own; ids, labels and kinds are the dialogs'.
#include "trust/ui/adjust_cancel_resources.h"

#include "platform/mfc/ui/afxwin.h"
#include "platform/mfc/ui/dialog.h"
#include "platform/mfc/ui/resources.h"

#include <mutex>

namespace trust::ui {

namespace {

using mfc::ui::DialogBuilder;
using namespace adjust_cancel;

// Builds three dialog templates in code and registers them under their numeric ids, so that a
// dialog can later be created from its id alone. The adjustment and the cancellation share a set
// of control ids and the block of read-only ledger lines, which one helper places at a height each
// caller passes. The confirmation has an id set of its own. The single public function must have
// run before any of the three dialogs is created, and it can be called again for each new dialog.
constexpr DWORD kDropList = CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP;
constexpr DWORD kTyped = ES_AUTOHSCROLL | WS_TABSTOP;
constexpr DWORD kShown = ES_AUTOHSCROLL | ES_READONLY;

// The item's party, reference and the ledger's three lines, from `y` down.
void ItemLines(DialogBuilder& d, int y) {
    // The block is 76 units high: with y = 61 the last box runs from 125 to 137 and leaves room
    // for the buttons at 143, and with y = 91 it ends at 167 above the buttons at 173. A new line
    // here means moving the buttons and enlarging both templates.
    d.LText("Received From", kNameLabel, 7, y + 2, 76, 8);
    d.EditText(kName, 86, y, 236, 12, kShown).Not(WS_TABSTOP);
    d.LText("Reference #", IDC_STATIC, 7, y + 18, 76, 8);
    d.EditText(kReference, 86, y + 16, 70, 12, kShown).Not(WS_TABSTOP);
    d.LText("Property Address", IDC_STATIC, 7, y + 34, 76, 8);
    d.EditText(kPropertyAddress, 86, y + 32, 236, 12, kShown).Not(WS_TABSTOP);
    d.LText("Seller Name", IDC_STATIC, 7, y + 50, 76, 8);
    d.EditText(kSeller, 86, y + 48, 236, 12, kShown).Not(WS_TABSTOP);
    d.LText("Buyer Name", IDC_STATIC, 7, y + 66, 76, 8);
    d.EditText(kBuyer, 86, y + 64, 236, 12, kShown).Not(WS_TABSTOP);
}

void RegisterAdjust() {
    DialogBuilder d(kDialogAdjustCheque, "Adjust Cheques/Receipts", 0, 0, 330, 164);
    d.Font("MS Shell Dlg", 8);
    d.LText("Adjust Mode", IDC_STATIC, 7, 9, 76, 8);
    d.ComboBox(kMode, 86, 7, 90, 60, kDropList);
    d.LText("Receipt Num", kNumberLabel, 7, 27, 76, 8);
    d.EditText(kNumber, 86, 25, 70, 12, kTyped | ES_NUMBER);
    // The date's label and box start hidden here, while the cancellation shows its own from the
    // start.
    d.LText("Date", kDateLabel, 200, 27, 24, 8).Not(WS_VISIBLE);
    d.EditText(kDate, 228, 25, 66, 12, kShown).Not(WS_VISIBLE);
    d.LText("Receipt Amount", kAmountLabel, 7, 43, 76, 8);
    // The amount can be typed in but starts disabled, so it takes no input until the dialog
    // enables it. In the cancellation the same id is a read-only box.
    d.EditText(kAmount, 86, 41, 70, 12, kTyped | ES_RIGHT | WS_DISABLED);
    d.LText("Original Amount", IDC_STATIC, 176, 43, 60, 8);
    d.EditText(kOriginalAmount, 240, 41, 82, 12, kShown | ES_RIGHT).Not(WS_TABSTOP);
    ItemLines(d, 61);
    d.DefPushButton("OK", IDOK, 216, 143, 50, 14, WS_DISABLED);
    d.PushButton("Cancel", IDCANCEL, 273, 143, 50, 14);
    d.Register();
}

void RegisterCancel() {
    DialogBuilder d(kDialogCancelCheque, "Cancel Cheques/Receipts", 0, 0, 330, 194);
    d.Font("MS Shell Dlg", 8);
    d.LText("Cancel Mode", IDC_STATIC, 7, 9, 76, 8);
    d.ComboBox(kMode, 86, 7, 90, 60, kDropList);
    d.AutoCheckBox("Electronic Fund Transfer", kEft, 186, 8, 100, 10);
    // Starts hidden, so the dialog has to show it before it can be used.
    d.PushButton("Select EFT", kSelectEft, 272, 22, 50, 14).Not(WS_VISIBLE);
    d.LText("Receipt Num", kNumberLabel, 7, 27, 76, 8);
    d.EditText(kNumber, 86, 25, 70, 12, kTyped | ES_NUMBER);
    d.LText("to", IDC_STATIC, 162, 27, 10, 8);
    d.EditText(kTo, 176, 25, 70, 12, kTyped | ES_NUMBER);
    d.LText("Receipt Amount", kAmountLabel, 7, 43, 76, 8);
    d.EditText(kAmount, 86, 41, 70, 12, kShown | ES_RIGHT).Not(WS_TABSTOP);
    d.LText("Date", IDC_STATIC, 176, 43, 24, 8);
    d.EditText(kDate, 204, 41, 66, 12, kShown).Not(WS_TABSTOP);
    d.AutoCheckBox("Reissue Cheques", kReissue, 86, 58, 100, 10);
    d.LText("Cancel Reason", IDC_STATIC, 7, 75, 76, 8);
    d.EditText(kReason, 86, 73, 236, 12, kTyped);
    ItemLines(d, 91);
    d.DefPushButton("OK", IDOK, 216, 173, 50, 14);
    d.PushButton("Cancel", IDCANCEL, 273, 173, 50, 14);
    d.Register();
}

void RegisterConfirm() {
    using namespace cancel_confirm;
    // Cancel is the default button and OK starts disabled, so pressing Enter at once does not
    // confirm. The four texts are blank because they are filled in at run time.
    DialogBuilder(kDialogCancelConfirm, "Confirm Cancel", 0, 0, 260, 122)
        .Font("MS Shell Dlg", 8)
        .CText("", kLine1, 7, 9, 246, 10)
        .CText("", kLine2, 7, 23, 246, 10)
        .CText("", kLine3, 7, 37, 246, 44)
        .CText("", kCountdown, 7, 88, 246, 8)
        .PushButton("OK", IDOK, 72, 101, 50, 14, WS_DISABLED)
        .DefPushButton("Cancel", IDCANCEL, 138, 101, 50, 14)
        .Register();
}

}  // namespace

void RegisterAdjustCancelResources() {
    static std::once_flag once;
    mfc::ui::registerOnce(once, [] {
        RegisterAdjust();
        RegisterCancel();
        RegisterConfirm();
    });
}

}  // namespace trust::ui
