// The template of "Send Cheques": see cheques_resources.h. Positions are this program's own;
// ids, labels and kinds are the dialog's.
#include "trust/ui/cheques_resources.h"

#include "platform/mfc/ui/afxwin.h"
#include "platform/mfc/ui/dialog.h"
#include "platform/mfc/ui/resources.h"
#include "platform/xtp/report_control.h"

#include <mutex>

namespace trust::ui {

namespace {

using mfc::ui::DialogBuilder;

// Builds three dialog templates in code and registers each under its dialog id: entry of a
// payment, entry of a journal between two ledgers, and the list of EFT payments.
// RegisterChequeResources is the only way in and runs the three builders together. Positions and
// sizes are in dialog units, and the order of the calls is also the Tab order of the controls. The
// templates hold just labels, styles and starting visibility; values come from the code that opens
// the dialogs.
void RegisterSendCheques() {
    using namespace cheques;
    // The using directive has to stay inside the function: names such as kNumber, kDate and
    // kAmount serve the journal template too, under namespace journal, and would clash if both
    // were opened for the whole file.
    DialogBuilder d(kDialogSendCheques, "Send Cheques", 0, 0, 330, 262);
    d.Font("MS Shell Dlg", 8);
    // Without ES_AUTOHSCROLL an edit box stops taking characters once the text reaches its right
    // edge.
    const DWORD text = ES_AUTOHSCROLL | WS_TABSTOP;
    const DWORD shown = ES_AUTOHSCROLL | ES_READONLY;
    // The label sits 2 units below the top of its row, which centres its 8 units against a 12 unit
    // box: for Drawer at 23 the box spans 23 to 35 and the label 25 to 33.
    auto line = [&](const char* label, int y) { d.LText(label, IDC_STATIC, 7, y + 2, 76, 8); };
    line("Reference #", 7);
    d.EditText(kReference, 86, 7, 70, 12, text);
    d.LText("System Ledger", kSystemLedger, 166, 9, 80, 8);
    line("Drawer", 23);
    // Not clears the tab stop, so Tab passes over the read-only boxes; their text can still be
    // selected with the mouse.
    d.EditText(kDrawer, 86, 23, 110, 12, shown).Not(WS_TABSTOP);
    line("Property Address", 39);
    d.EditText(kPropertyAddress, 86, 39, 236, 12, shown).Not(WS_TABSTOP);
    // Has no label of its own and sits directly under the address, so the next labelled row starts
    // 30 units down, not 16.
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
    // From here to "for I.B.A." the controls start hidden, and Tab skips them until they are
    // shown. They keep their own rows, so showing them moves nothing else.
    d.LText("Opening Date", kIbaOpeningLabel, 7, 217, 60, 8).Not(WS_VISIBLE);
    d.EditText(kIbaOpeningDate, 86, 215, 66, 12, text).Not(WS_VISIBLE);
    // The doubled ampersand draws as one; a single one would underline the next character as a
    // shortcut key.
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

void RegisterJournalEntries() {
    using namespace journal;
    DialogBuilder d(kDialogJournalEntries, "Journal Entries", 0, 0, 330, 300);
    d.Font("MS Shell Dlg", 8);
    const DWORD text = ES_AUTOHSCROLL | WS_TABSTOP;
    const DWORD shown = ES_AUTOHSCROLL | ES_READONLY;
    // Draws one ledger's box; both sides share the layout and differ in ids and y. The last edit
    // box ends at y + 72, inside the frame's 76.
    auto side = [&](const char* group, int y, int reference, int system, int address, int seller, int buyer) {
        d.GroupBox(group, IDC_STATIC, 7, y, 316, 76);
        d.LText("Reference #", IDC_STATIC, 13, y + 14, 70, 8);
        d.EditText(reference, 86, y + 12, 70, 12, text);
        d.LText("System Ledger", system, 166, y + 14, 80, 8);
        d.LText("Property Address", IDC_STATIC, 13, y + 30, 70, 8);
        d.EditText(address, 86, y + 28, 230, 12, shown).Not(WS_TABSTOP);
        d.LText("Seller Name", IDC_STATIC, 13, y + 46, 70, 8);
        d.EditText(seller, 86, y + 44, 230, 12, shown).Not(WS_TABSTOP);
        d.LText("Buyer Name", IDC_STATIC, 13, y + 62, 70, 8);
        d.EditText(buyer, 86, y + 60, 230, 12, shown).Not(WS_TABSTOP);
    };
    side("Debit Account", 7, kDebitReference, kDebitSystemLedger, kDebitAddress, kDebitSeller, kDebitBuyer);
    d.LText("Entry By", IDC_STATIC, 13, 89, 70, 8);
    d.EditText(kEntryBy, 86, 87, 100, 12, shown).Not(WS_TABSTOP);
    d.LText("Funds Avail", IDC_STATIC, 196, 89, 40, 8);
    d.EditText(kFunds, 240, 87, 76, 12, shown | ES_RIGHT).Not(WS_TABSTOP);
    // The debit frame ends at 7 + 76 = 83, the row between runs from 87 to 99, and this frame
    // covers 104 to 180, just above the number row at 186.
    side("Credit Account", 104, kCreditReference, kCreditSystemLedger, kCreditAddress, kCreditSeller, kCreditBuyer);
    d.LText("Journal Number", IDC_STATIC, 13, 188, 70, 8);
    // Number and date are read-only here, while Send Cheques takes both as typed text.
    d.EditText(kNumber, 86, 186, 70, 12, shown).Not(WS_TABSTOP);
    d.LText("Date", IDC_STATIC, 196, 188, 24, 8);
    d.EditText(kDate, 240, 186, 76, 12, shown).Not(WS_TABSTOP);
    d.LText("Details", IDC_STATIC, 13, 204, 70, 8);
    d.EditText(kDetails, 86, 202, 230, 12, text);
    d.LText("Amount", IDC_STATIC, 13, 220, 70, 8);
    d.EditText(kAmount, 86, 218, 70, 12, text | ES_RIGHT);
    d.LText("Debit Balance", IDC_STATIC, 13, 236, 70, 8);
    d.EditText(kDebitBalance, 86, 234, 70, 12, shown | ES_RIGHT).Not(WS_TABSTOP);
    d.LText("Credit Balance", IDC_STATIC, 186, 236, 50, 8);
    d.EditText(kCreditBalance, 240, 234, 76, 12, shown | ES_RIGHT).Not(WS_TABSTOP);
    d.DefPushButton("OK", IDOK, 216, 278, 50, 14);
    d.PushButton("Cancel", IDCANCEL, 273, 278, 50, 14);
    d.Register();
}

void RegisterEftList() {
    using namespace eftlist;
    // The grid is created by window class name, so that class must be registered before the dialog
    // opens or its creation fails. The amount label starts empty and needs its text set at run
    // time.
    DialogBuilder(kDialogEftList, "Electronic Fund Transfer List", 0, 0, 440, 200)
        .Font("MS Shell Dlg", 8)
        .Control("", kGrid, XTPREPORTCTRL_CLASSNAME, WS_TABSTOP | WS_BORDER, 7, 7, 426, 164)
        .LText("", kPresentedAmount, 7, 181, 200, 8)
        .DefPushButton("OK", IDOK, 326, 179, 50, 14)
        .PushButton("Cancel", IDCANCEL, 383, 179, 50, 14)
        .Register();
}

}  // namespace

void RegisterChequeResources() {
    // Static, so all calls share one flag and a repeated call does not build the templates again.
    static std::once_flag once;
    mfc::ui::registerOnce(once, [] {
        RegisterSendCheques();
        RegisterJournalEntries();
        RegisterEftList();
    });
}

}  // namespace trust::ui
