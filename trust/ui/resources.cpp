// The trust dialogs' templates: see resources.h.
#include "trust/ui/resources.h"

#include "controls/resources.h"
#include "platform/mfc/ui/afxwin.h"
#include "platform/mfc/ui/dialog.h"
#include "platform/mfc/ui/resources.h"

#include <mutex>

namespace trust::ui {

namespace {

using mfc::ui::DialogBuilder;

// Describes three trust dialogs as templates built with DialogBuilder and registers them under the
// numbers and control ids from the header. A function per dialog chains its controls in order,
// with positions in dialog units, and ends with Register(). RegisterAll runs the three in turn,
// and RegisterResources, the entry point for other code, puts that run behind a once flag before
// it registers the shared controls' resources.
void RegisterChangePassword() {
    // Key Number is read-only and loses its tab stop, so the keyboard goes straight to Password.
    // The first and fourth lines of text have ids of their own and can be addressed at run time;
    // the two between share IDC_STATIC and cannot.
    DialogBuilder(kDialogChangePassword, "Cheque Password", 0, 0, 230, 120)
        .Font("MS Shell Dlg", 8)
        .LText("A password is required to modify the cheque number", kIdcPasswordFirstLine, 7, 7, 216, 8)
        .LText("Please contact Ferrowin and provide them with the", IDC_STATIC, 7, 17, 216, 8)
        .LText("Following Key Number.  They will then provide you with", IDC_STATIC, 7, 27, 216, 8)
        .LText("A Password to enter to modify the cheque number.", kIdcPasswordFourthLine, 7, 37, 216, 8)
        .LText("Key Number", IDC_STATIC, 7, 56, 60, 8)
        .EditText(kIdcKeyNumber, 80, 54, 60, 12, ES_READONLY | ES_NUMBER)
        .Not(WS_TABSTOP)
        .LText("Password", IDC_STATIC, 7, 74, 60, 8)
        .EditText(kIdcPassword, 80, 72, 60, 12, ES_NUMBER | ES_AUTOHSCROLL)
        .DefPushButton("OK", IDOK, 116, 99, 50, 14)
        .PushButton("Cancel", IDCANCEL, 173, 99, 50, 14)
        .Register();
}

void RegisterTransactionNumbers() {
    DialogBuilder d(kDialogTransactionNumbers, "Set Transaction Numbers", 0, 0, 186, 134);
    d.Font("MS Shell Dlg", 8);
    const struct {
        const char* label;
        int id;
    } boxes[] = {{"Cheque Number", kIdcChequeNumber},   {"Receipt Number", kIdcReceiptNumber},
                 {"Journal Number", kIdcJournalNumber}, {"Deposit Number", kIdcDepositNumber},
                 {"Manual Cheque Number", kIdcManualChequeNumber}, {"EFT Number", kIdcEftNumber}};
    // Rows are 16 units apart: the six boxes start at 7, 23, 39, 55, 71 and 87, and the last ends
    // at 99, above the buttons at 113. A seventh row would run from 103 to 115 and overlap them,
    // so a new number needs a taller dialog and lower buttons.
    int y = 7;
    for (const auto& box : boxes) {
        d.LText(box.label, IDC_STATIC, 7, y + 2, 90, 8).EditText(box.id, 110, y, 69, 12, ES_RIGHT | ES_AUTOHSCROLL);
        y += 16;
    }
    d.DefPushButton("OK", IDOK, 72, 113, 50, 14).PushButton("Cancel", IDCANCEL, 129, 113, 50, 14).Register();
}

void RegisterTrustStatus() {
    DialogBuilder d(kDialogTrustStatus, "Show Trust Account Status", 0, 0, 300, 262);
    d.Font("MS Shell Dlg", 8);
    const DWORD box = ES_READONLY | ES_AUTOHSCROLL;
    int y = 7;
    // A line: its label, an optional count or date box, and the amount box.
    auto line = [&](const char* label, int middle, bool isCount, int amount) {
        d.LText(label, IDC_STATIC, 7, y + 2, 120, 8);
        // A middle id of 0 means the line has no such box. A date box reaches from 130 to 190,
        // which leaves a gap of 10 before the amount at 200.
        if (middle) d.EditText(middle, isCount ? 130 : 130, y, isCount ? 30 : 60, 12, box | (isCount ? ES_RIGHT : 0));
        d.EditText(amount, 200, y, 93, 12, box | ES_RIGHT);
        y += 15;
    };
    line("Total Balance of Trust Account", 0, false, kIdcTotalBalance);
    line("Less [n] Interest Bearing Acc", kIdcIbaCount, true, kIdcIbaAmount);
    line("Balance of [n] Trust Letters", kIdcLedgerCount, true, kIdcLedgerAmount);
    // The extra 4 units set one group of lines apart from the next.
    y += 4;
    line("Brought foward Bal.", kIdcBroughtForwardDate, false, kIdcBroughtForwardAmount);
    line("Plus Receipts since", kIdcReceiptsSinceDate, false, kIdcReceiptsSinceAmount);
    line("Less Cheques since", kIdcChequesSinceDate, false, kIdcChequesSinceAmount);
    line("Current Ledger Balance", 0, false, kIdcCurrentLedgerBalance);
    y += 4;
    line("Bank Statement Balance", 0, false, kIdcBankStatementBalance);
    line("Plus [n] Unpresented Receipts", kIdcUnpresentedReceiptCount, true, kIdcUnpresentedReceiptAmount);
    line("Less [n] Unpresented Cheques", kIdcUnpresentedChequeCount, true, kIdcUnpresentedChequeAmount);
    line("Current Bank Balance", 0, false, kIdcCurrentBankBalance);
    y += 4;
    line("Cheque Log since", kIdcChequeLogDate, false, kIdcChequeLogAmount);
    line("Receipt Log since", kIdcReceiptLogDate, false, kIdcReceiptLogAmount);
    line("Journal Log since", kIdcJournalLogDate, false, kIdcJournalLogAmount);
    // Fourteen lines of 15 and three gaps of 4 bring y from 7 to 229, so the button lies at 235 to
    // 249 within the height of 262. Another line has to be matched by a greater height. The button
    // carries IDCANCEL, so it closes the dialog the same way Escape does.
    d.DefPushButton("Close", IDCANCEL, 243, y + 6, 50, 14).Register();
}

void RegisterAll() {
    RegisterChangePassword();
    RegisterTransactionNumbers();
    RegisterTrustStatus();
}

}  // namespace

void RegisterResources() {
    static std::once_flag once;
    // The flag covers the trust templates alone; the controls' registration below is called again
    // on each call.
    mfc::ui::registerOnce(once, &RegisterAll);
    controls::RegisterResources();
}

}  // namespace trust::ui
