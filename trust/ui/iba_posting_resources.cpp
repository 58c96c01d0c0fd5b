// The IBA postings' templates: see iba_posting_resources.h. Positions are this program's
// own; ids, labels and kinds are the dialogs'.
#include "trust/ui/iba_posting_resources.h"

#include "controls/resources.h"
#include "platform/mfc/ui/afxwin.h"
#include "platform/mfc/ui/dialog.h"
#include "platform/mfc/ui/resources.h"
#include "platform/xtp/report_control.h"

#include <mutex>

namespace trust::ui {

namespace {

using mfc::ui::DialogBuilder;

// Builds the templates of the three IBA posting dialogs in code and registers them under their
// ids. RegisterIbaPostingResources() is the way in: it runs RegisterAll() once, however often it
// is called. Each template starts its own DialogBuilder, lets LedgerPart() add the rows they
// share, then chains its own controls and ends with Register(). The order of the calls matters, as
// Windows moves the Tab key through a dialog's controls in template order.
constexpr DWORD kText = ES_AUTOHSCROLL;
// Each field with this style is followed by Not(WS_TABSTOP), so Tab passes over what cannot be
// typed in. Not() applies to the control just added and must stay directly behind it.
constexpr DWORD kReadOnly = ES_AUTOHSCROLL | ES_READONLY;
// A drop-down list takes only entries from its list, so no free text can reach the account or type
// boxes.
constexpr DWORD kDropList = CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP;

// Reference, account and the ledger's particulars, the top of all three.
DialogBuilder& LedgerPart(DialogBuilder& b, int top) {
    using namespace iba_posting;
    // Labels sit two units below their fields to line up with the text inside. With top 7 the last
    // field starts at 75 and ends at 87, which leaves room for the callers' next row at 99. The
    // fields end at 72 + 251 = 323, a margin of 7 in a dialog 330 wide. The same builder is
    // returned so that the caller can go on chaining.
    return b.LText("Reference #", IDC_STATIC, 7, top + 2, 60, 8)
        .EditText(kReference, 72, top, 70, 12, kText)
        .LText("IBA Account", IDC_STATIC, 7, top + 20, 60, 8)
        .ComboBox(kAccount, 72, top + 18, 251, 100, kDropList)
        .LText("Property Address", IDC_STATIC, 7, top + 38, 62, 8)
        .EditText(kPropertyAddress, 72, top + 36, 251, 12, kReadOnly)
        .Not(WS_TABSTOP)
        .LText("Seller Name", IDC_STATIC, 7, top + 54, 60, 8)
        .EditText(kSeller, 72, top + 52, 251, 12, kReadOnly)
        .Not(WS_TABSTOP)
        .LText("Buyer Name", IDC_STATIC, 7, top + 70, 60, 8)
        .EditText(kBuyer, 72, top + 68, 251, 12, kReadOnly)
        .Not(WS_TABSTOP);
}

void RegisterReceipts() {
    using namespace iba_posting;
    // The receipt number shares the reference's row: that box ends at 142 and the label starts at
    // 196. Its value is an empty static text with an id of its own, so the dialog can fill it in.
    DialogBuilder b(kDialogIbaReceipts, "Receipts/Income", 0, 0, 330, 238);
    b.Font("MS Shell Dlg", 8);
    LedgerPart(b, 7)
        .LText("Receipt #", IDC_STATIC, 196, 9, 36, 8)
        .LText("", kReceiptNumber, 236, 9, 60, 8)
        .LText("Receiver", IDC_STATIC, 7, 101, 60, 8)
        .EditText(kReceiver, 72, 99, 120, 12, kText)
        .LText("Received From", IDC_STATIC, 7, 119, 60, 8)
        .EditText(kName, 72, 117, 251, 12, kText)
        .LText("On Behalf Of", IDC_STATIC, 7, 137, 60, 8)
        .EditText(kBehalfOf, 72, 135, 251, 12, kReadOnly)
        .Not(WS_TABSTOP)
        .LText("Date", IDC_STATIC, 7, 157, 60, 8)
        .EditText(kDate, 72, 155, 70, 12, kText)
        .LText("Type", IDC_STATIC, 180, 157, 30, 8)
        .ComboBox(kReceiptType, 213, 155, 110, 80, kDropList)
        .LText("Amount", IDC_STATIC, 7, 175, 60, 8)
        .EditText(kAmount, 72, 173, 90, 12, kText | ES_RIGHT)
        .LText("Balance", IDC_STATIC, 180, 175, 30, 8)
        .EditText(kBalance, 213, 173, 110, 12, kReadOnly | ES_RIGHT)
        .Not(WS_TABSTOP)
        .DefPushButton("OK", IDOK, 216, 215, 50, 14)
        .PushButton("Cancel", IDCANCEL, 273, 215, 50, 14)
        .Register();
}

void RegisterCheques() {
    using namespace iba_posting;
    // From the receiver down the rows stand where those of the receipts do, but Details can be
    // typed in, and the type box has its own id.
    DialogBuilder b(kDialogIbaCheques, "Cheques/Expenses", 0, 0, 330, 238);
    b.Font("MS Shell Dlg", 8);
    LedgerPart(b, 7)
        .LText("Receiver", IDC_STATIC, 7, 101, 60, 8)
        .EditText(kReceiver, 72, 99, 120, 12, kText)
        .LText("Pay To", IDC_STATIC, 7, 119, 60, 8)
        .EditText(kName, 72, 117, 251, 12, kText)
        .LText("Details", IDC_STATIC, 7, 137, 60, 8)
        .EditText(kDetails, 72, 135, 140, 12, kText)
        .LText("Date", IDC_STATIC, 7, 157, 60, 8)
        .EditText(kDate, 72, 155, 70, 12, kText)
        .LText("Type", IDC_STATIC, 180, 157, 30, 8)
        .ComboBox(kPaymentType, 213, 155, 110, 80, kDropList)
        .LText("Amount", IDC_STATIC, 7, 175, 60, 8)
        .EditText(kAmount, 72, 173, 90, 12, kText | ES_RIGHT)
        .LText("Balance", IDC_STATIC, 180, 175, 30, 8)
        .EditText(kBalance, 213, 173, 110, 12, kReadOnly | ES_RIGHT)
        .Not(WS_TABSTOP)
        .DefPushButton("OK", IDOK, 216, 215, 50, 14)
        .PushButton("Cancel", IDCANCEL, 273, 215, 50, 14)
        .Register();
}

void RegisterCancel() {
    using namespace iba_posting;
    // The grid is created by window class name, so that class must be registered by the time the
    // dialog opens, or its creation fails. The grid ends at 110 + 130 = 240, just above the reason
    // field at 246.
    DialogBuilder b(kDialogIbaCancel, "IBA Cancel Cheques/Receipts", 0, 0, 460, 290);
    b.Font("MS Shell Dlg", 8);
    LedgerPart(b, 7)
        .LText("Select the entry to cancel", IDC_STATIC, 7, 99, 120, 8)
        .Control("", kGrid, XTPREPORTCTRL_CLASSNAME, WS_TABSTOP | WS_BORDER, 7, 110, 446, 130)
        .LText("Cancel Reason", IDC_STATIC, 7, 248, 60, 8)
        .EditText(kReason, 72, 246, 251, 12, kText)
        .DefPushButton("OK", IDOK, 346, 269, 50, 14)
        .PushButton("Cancel", IDCANCEL, 403, 269, 50, 14)
        .Register();
}

void RegisterAll() {
    RegisterReceipts();
    RegisterCheques();
    RegisterCancel();
}

}  // namespace

// Has to run before a dialog is created from one of these ids. The shared control resources are
// requested on each call, outside the once flag.
void RegisterIbaPostingResources() {
    static std::once_flag once;
    mfc::ui::registerOnce(once, &RegisterAll);
    controls::RegisterResources();
}

}  // namespace trust::ui
