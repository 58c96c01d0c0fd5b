// The receipt dialogs' templates: see receipt_resources.h. Positions are this program's own;
// ids, labels and kinds are the dialogs'.
#include "trust/ui/receipt_resources.h"

#include "controls/resources.h"
#include "platform/mfc/ui/afxwin.h"
#include "platform/mfc/ui/dialog.h"
#include "platform/mfc/ui/resources.h"
#include "platform/xtp/images.h"
#include "platform/xtp/report_control.h"

#include <mutex>

namespace trust::ui {

namespace {

using mfc::ui::DialogBuilder;

// Controls are added from top to bottom because their order in the template is also the Tab order.
// Moving a line changes how the user steps through the form even when its coordinates stay the
// same.
void RegisterReceiveReceipts() {
    using namespace receipts;
    DialogBuilder d(kDialogReceiveReceipts, "Receive Receipts", 0, 0, 330, 288);
    d.Font("MS Shell Dlg", 8);
    const DWORD text = ES_AUTOHSCROLL | WS_TABSTOP;
    const DWORD shown = ES_AUTOHSCROLL | ES_READONLY;
    auto line = [&](const char* label, int y) { d.LText(label, IDC_STATIC, 7, y + 2, 76, 8); };
    line("Reference #", 7);
    d.EditText(kReference, 86, 7, 70, 12, text);
    // The wording is fixed; only its visibility changes. CTrustReceiveReceipts hides it when
    // emptying the form and shows it again for a system ledger.
    d.LText("System Ledger", kSystemLedger, 166, 9, 80, 8);
    line("Receiver", 23);
    d.EditText(kReceiver, 86, 23, 110, 12, shown).Not(WS_TABSTOP);
    line("Property Address", 39);
    d.EditText(kPropertyAddress, 86, 39, 236, 12, shown).Not(WS_TABSTOP);
    // There is no label here: the box sits directly under the property address as a second line,
    // 14 units down instead of the usual 16.
    d.EditText(kBusinessName, 86, 53, 236, 12, shown).Not(WS_TABSTOP);
    line("Seller Name", 69);
    d.EditText(kSeller, 86, 69, 236, 12, shown).Not(WS_TABSTOP);
    line("Buyer Name", 85);
    d.EditText(kBuyer, 86, 85, 236, 12, shown).Not(WS_TABSTOP);
    line("Receipt Number", 103);
    d.EditText(kReceiptNumber, 86, 103, 70, 12, shown).Not(WS_TABSTOP);
    d.LText("Date", IDC_STATIC, 200, 105, 24, 8);
    d.EditText(kDate, 228, 103, 66, 12, text);
    line("Received From", 121);
    d.EditText(kReceivedFrom, 86, 121, 236, 12, text);
    line("From Address", 137);
    d.EditText(kFromAddress, 86, 137, 236, 12, text);
    line("Details", 153);
    d.EditText(kDetails, 86, 153, 236, 12, text);
    line("Amount", 171);
    d.EditText(kAmount, 86, 171, 70, 12, text | ES_RIGHT);
    d.LText("Balance", IDC_STATIC, 200, 173, 28, 8);
    d.EditText(kBalance, 228, 171, 94, 12, shown | ES_RIGHT).Not(WS_TABSTOP);
    line("Receipt Type", 189);
    // The height of 80 includes the dropped-down list; the closed box takes its height from the
    // font.
    d.ComboBox(kReceiptType, 86, 189, 110, 80, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP);
    // The zero is a placeholder, replaced with the days of the chosen receipt type. The width of
    // 122 has to hold the whole sentence with its number.
    d.LText("Number of Days to Clear :0", kClearDays, 200, 191, 122, 8);
    // The frame runs from 206 to 262 and encloses the four cheque boxes, the last of which ends at
    // 256. They are the boxes that the dialog locks and unlocks with the receipt type.
    d.GroupBox("Cheque Details", IDC_STATIC, 7, 206, 316, 56);
    d.LText("Cheque Number", IDC_STATIC, 13, 218, 70, 8);
    d.EditText(kChequeNumber, 86, 216, 70, 12, text);
    // A single & would underline the next character as an access key, so it is doubled to draw one
    // ampersand.
    d.LText("Bank && Branch", IDC_STATIC, 13, 232, 70, 8);
    d.EditText(kBankCode, 86, 230, 40, 12, text);
    d.EditText(kBankBranch, 130, 230, 100, 12, text);
    d.LText("Drawer's Name", IDC_STATIC, 13, 246, 70, 8);
    d.EditText(kDrawerName, 86, 244, 230, 12, text);
    d.DefPushButton("OK", IDOK, 216, 268, 50, 14);
    d.PushButton("Cancel", IDCANCEL, 273, 268, 50, 14);
    d.Register();
}

void RegisterAccountDetails() {
    using namespace account;
    DialogBuilder d(kDialogAccountDetails, "Set Account Details", 0, 0, 468, 316);
    d.Font("MS Shell Dlg", 8);
    const DWORD text = ES_AUTOHSCROLL | WS_TABSTOP;
    int y = 7;
    // Captures y by reference, so each call places one row and moves down 15 for the next. The 17
    // rows start at 7; the last starts at 247 and ends at 259, clear of the buttons at 294.
    auto box = [&](const char* label, int id) {
        d.LText(label, IDC_STATIC, 7, y + 2, 86, 8).EditText(id, 96, y, 130, 12, text);
        y += 15;
    };
    box("Bank Name", kBankName);
    box("Bank Code", kBankCode);
    box("Bank Branch", kBankBranch);
    box("Phone Number", kPhone);
    box("Fax Number", kFax);
    box("Bank Account", kBankAccount);
    box("Account Number", kAccountNumber);
    box("Company ACN", kCompanyAcn);
    box("ABN", kAbn);
    box("Cheque Comment", kChequeComment);
    box("Receipt Comment", kReceiptComment);
    box("Cheque Free Text", kChequeFreeText);
    box("Receipt Free Text", kReceiptFreeText);
    box("B/Cheque List #1", kChequeList1);
    box("B/Cheque List #2", kChequeList2);
    box("Bank Cheque Pickup Time", kPickupTime);
    box("Attention", kAttention);

    // Back to the top for the right-hand column, which reuses the same running y. The left column
    // has to be finished before this point.
    y = 7;
    auto right = [&](const char* label, int id, int width) {
        // Placing the box at 461 - width lines up the right edges whatever the width: 70 starts at
        // 391 and 40 at 421. The label ends at 386, so a box wider than 75 would run into it.
        d.LText(label, IDC_STATIC, 236, y + 2, 150, 8).EditText(id, 461 - width, y, width, 12, text | ES_RIGHT);
        y += 15;
    };
    right("Account Balance", kAccountBalance, 70);
    right("Supervisory Board Deposit Percentage", kBoardPercent, 40);
    right("Ref. No.", kBoardLedger, 60);
    right("Fees/Disbursements Holding Ledger", kFeesLedger, 60);
    // Four rows of 15 bring y from 7 to 67, and the extra 2 separates the boxes from the check
    // boxes. These follow every 11 units from 69, so the last of the 18 starts at 256 and ends at
    // 266. About two more would fit above the buttons.
    y += 2;
    auto check = [&](const char* label, int id) {
        d.AutoCheckBox(label, id, 236, y, 225, 10, WS_TABSTOP);
        y += 11;
    };
    check("Allow Override of Cheque drawing to Negative Balance", kAllowChequeOverride);
    check("Allow Override of Negative Ledgers for End of Day Report", kAllowNegativeEndOfDay);
    check("Print negative ledger report at EOD", kNegativeLedgerReport);
    check("Print Summary Trial Balance At EOM", kSummaryTrialBalance);
    check("Print Cheque/Receipt/Journal Logs on a Monthly Basis", kMonthlyLogs);
    check("Print Bank Statement", kPrintBankStatement);
    check("Print Cheque Log", kPrintChequeLog);
    check("Print Daily Deposit Slips", kPrintDepositSlips);
    check("Print Journal Log", kPrintJournalLog);
    check("Print Receipt Log", kPrintReceiptLog);
    check("Trust Account Setup is competed, hide setup features", kSetupCompleted);
    check("Stop automatic printing of Ledgers when Archiving File", kNoLedgersOnArchive);
    check("Stop automatic printing of NotePad when Archiving File", kNoNotePadOnArchive);
    check("Include Disbursements on Statement", kDisbursementsOnStatement);
    check("Show Transfer Fee on Statement", kTransferFeeOnStatement);
    check("Add  postage, petties, telephone and fax on statement", kGroupDisbursements);
    check("On-Line Stamping", kOnlineStamping);
    check("Auto create Ledgers at EOM", kAutoCreateLedgers);
    d.PushButton("Modify Days", kModifyDays, 7, 294, 60, 14);
    d.DefPushButton("OK", IDOK, 354, 294, 50, 14);
    d.PushButton("Cancel", IDCANCEL, 411, 294, 50, 14);
    d.Register();
}

// The & in the captions gives Alt+A and Alt+E. OK is the default button, so Enter in this dialog
// goes to OK unless another button has the focus or the grid takes the key itself.
void RegisterClearanceDays() {
    using namespace clearance;
    DialogBuilder(kDialogClearanceDays, "Cheque Clearance Days", 0, 0, 300, 176)
        .Font("MS Shell Dlg", 8)
        .Control("", kGrid, XTPREPORTCTRL_CLASSNAME, WS_TABSTOP | WS_BORDER, 7, 7, 286, 140)
        .PushButton("&Add", kAdd, 7, 155, 50, 14)
        .PushButton("&Edit", kEdit, 63, 155, 50, 14)
        .DefPushButton("OK", IDOK, 186, 155, 50, 14)
        .PushButton("Cancel", IDCANCEL, 243, 155, 50, 14)
        .Register();
}

}  // namespace

// The CTrustReceiveReceipts constructor calls this before handing its dialog id to CDialog, so the
// template exists when the dialog is created. Another dialog built on these templates needs the
// same order.
void RegisterReceiptResources() {
    static std::once_flag once;
    mfc::ui::registerOnce(once, [] {
        RegisterReceiveReceipts();
        RegisterAccountDetails();
        RegisterClearanceDays();
        // Kept under the same flag as the templates, so the bitmaps are registered with them on
        // the first call only.
        xtp::registerStandardBitmaps();
    });
    // Outside the flag, so it runs on every call and must tolerate being repeated.
    controls::RegisterResources();
}

}  // namespace trust::ui
