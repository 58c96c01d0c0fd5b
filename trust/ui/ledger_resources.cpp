// The ledger dialogs' templates: see ledger_resources.h. Positions are this program's own;
// ids, labels and kinds are the dialogs'.
#include "trust/ui/ledger_resources.h"

#include "controls/resources.h"
#include "platform/mfc/ui/afxwin.h"
#include "platform/mfc/ui/dialog.h"
#include "platform/mfc/ui/resources.h"
#include "platform/xtp/report_control.h"

#include <mutex>

namespace trust::ui {

namespace {

using mfc::ui::DialogBuilder;

// Builds the dialog templates of the ledger screens in code, through DialogBuilder, and registers
// them under the ids in ledger_resources.h. RegisterLedgerResources is the single way in: it runs
// RegisterAll once, which calls one function per template, or per form where two dialogs look
// alike. The dialogs in ledger_view_dialog.cpp call it in their constructors, ahead of the CDialog
// base, because the template must be known by the time the base is given its id. The dialog code
// then finds its controls by those ids, so a changed id or a dropped control here breaks the
// lookup there.
constexpr DWORD kText = ES_AUTOHSCROLL;
// ES_READONLY stops typing but not SetDlgItemText, so code can still fill such a box and the user
// can select and copy from it.
constexpr DWORD kReadOnly = ES_AUTOHSCROLL | ES_READONLY;

// The ledger form the editor and the clear dialog share; `readOnly` for the clear dialog.
void LedgerForm(DialogBuilder& d, bool readOnly) {
    using namespace ledger;
    // `readOnly` reaches just the address, seller and buyer boxes. The reference, dates and
    // amounts are created read-only in both dialogs.
    const DWORD box = readOnly ? kReadOnly : kText;
    // Captions that pass IDC_STATIC share one id and cannot be found singly. The interest, last
    // update and balance captions have their own ids, so a dialog can reach them one by one.
    d.LText("Reference #", IDC_STATIC, 7, 9, 60, 8)
        .EditText(kReference, 72, 7, 70, 12, kReadOnly)
        .AutoCheckBox("System Ledger", kSystemLedger, 160, 8, 70, 10)
        .LText("Property Addr.", IDC_STATIC, 7, 27, 60, 8)
        .EditText(kPropertyAddress, 72, 25, 251, 12, box)
        .LText("Seller Name", IDC_STATIC, 7, 43, 60, 8)
        .EditText(kSeller, 72, 41, 251, 12, box)
        .LText("Buyer Name", IDC_STATIC, 7, 59, 60, 8)
        .EditText(kBuyer, 72, 57, 251, 12, box)
        .LText("Int. Bear A/C", kIbaDateLabel, 7, 79, 60, 8)
        .EditText(kIbaDate, 72, 77, 70, 12, kReadOnly)
        .Not(WS_TABSTOP)
        .LText("Interest Bearing Account", kIbaAmountLabel, 160, 79, 90, 8)
        .EditText(kIbaAmount, 253, 77, 70, 12, kReadOnly | ES_RIGHT)
        .Not(WS_TABSTOP)
        .LText("Last Update", kLastUpdateLabel, 7, 97, 60, 8)
        .EditText(kLastUpdate, 72, 95, 70, 12, kReadOnly)
        .Not(WS_TABSTOP)
        .LText("Ledger Closing Balance", kBalanceLabel, 160, 97, 90, 8)
        .EditText(kBalance, 253, 95, 70, 12, kReadOnly | ES_RIGHT);
}

void RegisterEditLedger() {
    // Sizes are dialog units with a margin of 7: the right-hand boxes end at 253 + 70 = 323 of
    // 330, and the buttons at 117 + 14 = 131 of 138.
    DialogBuilder d(kDialogEditLedger, "Edit Ledger", 0, 0, 330, 138);
    d.Font("MS Shell Dlg", 8);
    LedgerForm(d, false);
    // IDOK and IDCANCEL arrive at the dialog's OnOK and OnCancel without message map entries,
    // while kClear needs one.
    d.PushButton("Clear", ledger::kClear, 7, 117, 50, 14)
        .DefPushButton("OK", IDOK, 216, 117, 50, 14)
        .PushButton("Cancel", IDCANCEL, 273, 117, 50, 14)
        .Register();
}

void RegisterClearLedger() {
    DialogBuilder d(kDialogClearLedger, "Clear Ledger", 0, 0, 330, 138);
    d.Font("MS Shell Dlg", 8);
    // The same layout as the editor, but without its "Clear" button.
    LedgerForm(d, true);
    d.DefPushButton("OK", IDOK, 216, 117, 50, 14).PushButton("Cancel", IDCANCEL, 273, 117, 50, 14).Register();
}

void RegisterViewLedger() {
    using namespace view;
    // The reference and the two date boxes take typing, since they choose what is listed; the
    // other edit boxes show results. The two empty "picture" labels get their colour from the
    // dialog's OnCtlColor, and the empty page label gets its text when the grid is filled.
    DialogBuilder(kDialogViewLedger, "View Current Ledger", 0, 0, 520, 300)
        .Font("MS Shell Dlg", 8)
        .LText("Reference #", IDC_STATIC, 7, 9, 50, 8)
        .EditText(kReference, 60, 7, 70, 12, kText)
        .LText("Convey:", IDC_STATIC, 140, 9, 30, 8)
        .LText("", kConveyancer, 172, 9, 60, 8)
        .LText("Property Addr.", IDC_STATIC, 7, 25, 50, 8)
        .EditText(kPropertyAddress, 60, 23, 200, 12, kReadOnly)
        .Not(WS_TABSTOP)
        .EditText(kSecondAddress, 60, 37, 200, 12, kReadOnly)
        .Not(WS_TABSTOP)
        .LText("Seller Name", IDC_STATIC, 7, 53, 50, 8)
        .EditText(kSeller, 60, 51, 200, 12, kReadOnly)
        .Not(WS_TABSTOP)
        .LText("Buyer Name", IDC_STATIC, 7, 67, 50, 8)
        .EditText(kBuyer, 60, 65, 200, 12, kReadOnly)
        .Not(WS_TABSTOP)
        .LText("Last Updated", IDC_STATIC, 275, 9, 80, 8)
        .EditText(kLastUpdated, 360, 7, 70, 12, kReadOnly)
        .Not(WS_TABSTOP)
        .LText("Ledger Closing Balance", IDC_STATIC, 275, 25, 80, 8)
        .EditText(kClosingBalance, 360, 23, 70, 12, kReadOnly | ES_RIGHT)
        .Not(WS_TABSTOP)
        .LText("Interest Bearing Acc", IDC_STATIC, 275, 39, 80, 8)
        .EditText(kIbaAmount, 360, 37, 70, 12, kReadOnly | ES_RIGHT)
        .Not(WS_TABSTOP)
        .LText("Uncleared Funds", IDC_STATIC, 275, 53, 80, 8)
        .EditText(kUnclearedFunds, 360, 51, 70, 12, kReadOnly | ES_RIGHT)
        .Not(WS_TABSTOP)
        .LText("From", IDC_STATIC, 275, 69, 20, 8)
        .EditText(kFromDate, 295, 67, 54, 12, kText)
        .LText("To", IDC_STATIC, 366, 69, 10, 8)
        .EditText(kToDate, 378, 67, 54, 12, kText)
        .PushButton("Filter", kFilter, 447, 66, 32, 14)
        .PushButton("Clear", kClear, 481, 66, 32, 14)
        .Control("", kTabs, "SysTabControl32", WS_TABSTOP, 7, 84, 506, 14)
        .Control("", kGrid, XTPREPORTCTRL_CLASSNAME, WS_TABSTOP | WS_BORDER, 7, 98, 506, 174)
        .LText("", kUnclearedPicture, 7, 281, 10, 8)
        .LText("Uncleared Funds", kUnclearedLabel, 20, 281, 60, 8)
        .LText("", kUnpresentedPicture, 85, 281, 10, 8)
        .LText("Unpresented", kUnpresentedLabel, 98, 281, 50, 8)
        .PushButton("|<", kFirstPage, 160, 279, 18, 14)
        .PushButton("<", kPreviousPage, 180, 279, 18, 14)
        .CText("", kPageLabel, 200, 282, 80, 8)
        .PushButton(">", kNextPage, 282, 279, 18, 14)
        .PushButton(">|", kLastPage, 302, 279, 18, 14)
        .PushButton("Print", kPrint, 340, 279, 50, 14)
        .PushButton("Save CS&V", kSaveCsv, 397, 279, 55, 14)
        .PushButton("Cancel", IDCANCEL, 463, 279, 50, 14)
        .Register();
}

void RegisterChequeReceiptDetails() {
    using namespace inquiry;
    DialogBuilder d(kDialogChequeReceiptDetails, "Cheque/Receipt Details", 0, 0, 300, 262);
    // "Display" is the default button, so Enter runs the lookup and not OK. The combo box height
    // of 60 includes its dropped list.
    d.Font("MS Shell Dlg", 8)
        .LText("&Type", IDC_STATIC, 7, 9, 40, 8)
        .ComboBox(kType, 60, 7, 80, 60, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP)
        .LText("&Number", IDC_STATIC, 150, 9, 30, 8)
        .EditText(kNumber, 182, 7, 60, 12, kText)
        .DefPushButton("&Display", kDisplay, 246, 6, 47, 14);
    // One entry per result row, drawn from top to bottom in this order. The two rows with a label
    // id of their own have captions that can be changed or hidden at run time.
    const struct {
        const char* label;
        int labelId;
        int id;
    } boxes[] = {{"Reference #", IDC_STATIC, kReference},       {"Transaction#", IDC_STATIC, kTransNum},
                 {"Transaction Date", IDC_STATIC, kTransDate}, {"Name", IDC_STATIC, kName},
                 {"Amount", IDC_STATIC, kAmount},              {"Presented", IDC_STATIC, kPresented},
                 {"Presented Date", IDC_STATIC, kPresentedDate}, {"ADD1", IDC_STATIC, kAdd1},
                 {"ADD2", IDC_STATIC, kAdd2},                  {"ADD3", IDC_STATIC, kAdd3},
                 {"EFTCHQ", kEftOrDepositLabel, kEftOrDeposit}, {"Conveyancer", IDC_STATIC, kConveyancer},
                 {"Drawer", IDC_STATIC, kDrawer},              {"Delete Flag", IDC_STATIC, kDeleteFlag},
                 {"Type", kReceiptTypeLabel, kReceiptType}};
    int y = 28;
    for (const auto& box : boxes) {
        // The caption sits 2 units lower than its box so that the two texts line up. Without a tab
        // stop on the results, Tab moves between the inputs and the buttons.
        d.LText(box.label, box.labelId, 7, y + 2, 70, 8).EditText(box.id, 80, y, 213, 12, kReadOnly).Not(WS_TABSTOP);
        y += 14;
    }
    // The 15 rows take y from 28 to 28 + 15 * 14 = 238, so OK spans 242 to 256 in a dialog 262
    // high. One more row would push it past the bottom edge unless the height grows too.
    d.PushButton("OK", IDOK, 243, y + 4, 50, 14).Register();
}

void RegisterQuillonList() {
    using namespace quillon;
    // "Find" is the default button, so Enter in the search text starts the search. "Close" uses
    // IDCANCEL, so CDialog closes the dialog with no handler of its own.
    DialogBuilder(kDialogQuillonList, "Quillon Trust List", 0, 0, 470, 260)
        .Font("MS Shell Dlg", 8)
        .LText("Search On", IDC_STATIC, 7, 9, 40, 8)
        .ComboBox(kSearchOn, 50, 7, 100, 40, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP)
        .EditText(kSearchText, 158, 7, 100, 12, kText)
        .DefPushButton("Find", kFind, 264, 6, 50, 14)
        .Control("", kGrid, XTPREPORTCTRL_CLASSNAME, WS_TABSTOP | WS_BORDER, 7, 26, 456, 208)
        .PushButton("Sa&ve CSV", kSaveCsv, 299, 239, 50, 14)
        .PushButton("&Print", kPrint, 356, 239, 50, 14)
        .PushButton("Close", IDCANCEL, 413, 239, 50, 14)
        .Register();
}

// The period ends share one form: the summary of the reports and the question.
void RegisterPeriodEnd(unsigned id, const char* caption, const char* again) {
    DialogBuilder d(id, caption, 0, 0, 250, 208);
    // The summary starts empty and has an id so that its text can be set at run time. It ends at 7
    // + 104 = 111, just above the first question line at 116.
    d.Font("MS Shell Dlg", 8).LText("", kPeriodSummary, 7, 7, 236, 104);
    int y = 116;
    // `again` completes the sentence begun on the line before it, so it must name the matching
    // period end.
    for (const char* line : {"Reports will not print after resetting.", "If you have ALL these report Select Yes",
                             "Otherwise select Cancel and do", again, "Are you sure you want to reset?"}) {
        d.CText(line, IDC_STATIC, 7, y, 236, 8);
        y += 11;
    }
    // After five lines y is 116 + 5 * 11 = 171, which puts the buttons at 176. "Yes" carries IDOK,
    // so consent arrives through OnOK, and as the default button it also answers to Enter.
    d.DefPushButton("Yes", IDOK, 70, y + 5, 50, 14).PushButton("Cancel", IDCANCEL, 130, y + 5, 50, 14).Register();
}

// A new template has to be called from here, or a dialog that uses its id will find nothing to
// open.
void RegisterAll() {
    RegisterPeriodEnd(kDialogEndOfDay, "Trust End of Day", "the End Of Day again");
    RegisterPeriodEnd(kDialogEndOfMonth, "Trust End of Month", "the End Of Month again");
    RegisterEditLedger();
    RegisterClearLedger();
    RegisterViewLedger();
    RegisterChequeReceiptDetails();
    RegisterQuillonList();
}

}  // namespace

void RegisterLedgerResources() {
    // Being static, the flag is shared by all calls, so opening a second dialog does not register
    // the templates again.
    static std::once_flag once;
    mfc::ui::registerOnce(once, &RegisterAll);
    // This stands outside the once flag and runs on each call.
    controls::RegisterResources();
}

}  // namespace trust::ui
