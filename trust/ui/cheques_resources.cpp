// The template of "Send Cheques": see cheques_resources.h. Positions are this program's own;
// ids, labels and kinds are the dialog's.
#include "trust/ui/cheques_resources.h"

#include "platform/mfc/ui/afxwin.h"
#include "platform/mfc/ui/dialog.h"
#include "platform/mfc/ui/resources.h"

#include <mutex>

namespace trust::ui {

namespace {

using mfc::ui::DialogBuilder;

void RegisterSendCheques() {
    using namespace cheques;
    DialogBuilder d(kDialogSendCheques, "Send Cheques", 0, 0, 330, 262);
    d.Font("MS Shell Dlg", 8);
    const DWORD text = ES_AUTOHSCROLL | WS_TABSTOP;
    const DWORD shown = ES_AUTOHSCROLL | ES_READONLY;
    auto line = [&](const char* label, int y) { d.LText(label, IDC_STATIC, 7, y + 2, 76, 8); };
    line("Reference #", 7);
    d.EditText(kReference, 86, 7, 70, 12, text);
    d.LText("System Ledger", kSystemLedger, 166, 9, 80, 8);
    line("Drawer", 23);
    d.EditText(kDrawer, 86, 23, 110, 12, shown).Not(WS_TABSTOP);
    line("Property Address", 39);
    d.EditText(kPropertyAddress, 86, 39, 236, 12, shown).Not(WS_TABSTOP);
    d.EditText(kBusinessName, 86, 53, 236, 12, shown).Not(WS_TABSTOP);
    line("Seller Name", 69);
    d.EditText(kSeller, 86, 69, 236, 12, shown).Not(WS_TABSTOP);
    line("Buyer Name", 85);
    d.EditText(kBuyer, 86, 85, 236, 12, shown).Not(WS_TABSTOP);
    d.AutoCheckBox("Handwritten Cheq", kHandwritten, 86, 102, 80, 10);
    d.AutoCheckBox("Electronic Fund Transfer", kEft, 176, 102, 110, 10);
    line("Cheque Number", 117);
    d.EditText(kNumber, 86, 117, 70, 12, text);
    d.LText("Date", IDC_STATIC, 200, 119, 24, 8);
    d.EditText(kDate, 228, 117, 66, 12, text);
    line("Pay Cheque To", 135);
    d.EditText(kPayTo, 86, 135, 236, 12, text);
    line("Details", 151);
    d.EditText(kDetails, 86, 151, 236, 12, text);
    d.AutoCheckBox("Bank Cheque", kBankCheque, 86, 167, 80, 10);
    line("Amount", 183);
    d.EditText(kAmount, 86, 183, 70, 12, text | ES_RIGHT);
    d.LText("Balance", IDC_STATIC, 200, 185, 28, 8);
    d.EditText(kBalance, 228, 183, 94, 12, shown | ES_RIGHT).Not(WS_TABSTOP);
    d.LText("Funds Avail", IDC_STATIC, 184, 201, 40, 8);
    d.EditText(kFunds, 228, 199, 94, 12, shown | ES_RIGHT).Not(WS_TABSTOP);
    d.LText("Opening Date", kIbaOpeningLabel, 7, 217, 60, 8).Not(WS_VISIBLE);
    d.EditText(kIbaOpeningDate, 86, 215, 66, 12, text).Not(WS_VISIBLE);
    d.LText("Bank && Branch", kIbaBankLabel, 7, 231, 60, 8).Not(WS_VISIBLE);
    d.EditText(kIbaBankCode, 86, 229, 40, 12, text).Not(WS_VISIBLE);
    d.EditText(kIbaBranch, 130, 229, 100, 12, text).Not(WS_VISIBLE);
    d.LText("Account Number", kIbaAccountLabel, 160, 217, 60, 8).Not(WS_VISIBLE);
    d.EditText(kIbaAccount, 228, 215, 94, 12, text).Not(WS_VISIBLE);
    d.LText("for I.B.A.", kIbaFor, 236, 231, 40, 8).Not(WS_VISIBLE);
    d.DefPushButton("OK", IDOK, 216, 242, 50, 14);
    d.PushButton("Cancel", IDCANCEL, 273, 242, 50, 14);
    d.Register();
}

}  // namespace

void RegisterChequeResources() {
    static std::once_flag once;
    mfc::ui::registerOnce(once, [] { RegisterSendCheques(); });
}

}  // namespace trust::ui
