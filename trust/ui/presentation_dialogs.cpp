// The presentation dialogs: see presentation_dialogs.h.
#include "trust/ui/presentation_dialogs.h"

#include "controls/button_images.h"
#include "core/date_text.h"
#include "core/money.h"
#include "core/user_message.h"
#include "platform/mfc/ui/ddx.h"
#include "trust/ledger_display.h"
#include "trust/posting_run.h"
#include "trust/trust_tables.h"
#include "trust/ui/eft_pick_list.h"
#include "trust/ui/presentation_resources.h"
#include "trust/ui/trust_dialogs.h"

#include <cctype>

namespace {

using trust::PresentMode;

// Marks trust items as presented, reverses a cheque's presentation and enters opening unpresented
// items, with one dialog for each. In the first two, leaving the number box looks the item up and
// shows it beside the bank balance that would result, and OK posts it; an electronic transfer is
// picked from a list and carried as a record number. Entering the number box resets the form, so
// m_closing silences the focus handlers during destruction. Both hold the trust lock until they
// are destroyed. The third fills in ledger details by reference and passes the form to
// EnterOpeningItem.
CString Today() { return DbfDateToText(trust::TodayDbf()); }

CString Money(double value) {
    CString text;
    text.Format("%.2f", value);
    return text;
}

// The whole number of the leading digits; 0 when there are none.
long LeadingNumber(const CString& text) {
    long n = 0;
    for (const char* p = text.GetString(); std::isdigit(static_cast<unsigned char>(*p)); ++p) {
        // Stops once nine significant digits are held, so the result cannot pass 999999999 and
        // fits a 32-bit long. "1234567890" gives 123456789, "0012a7" gives 12 and "a12" gives 0.
        if (n > 99999999) break;
        n = n * 10 + (*p - '0');
    }
    return n;
}

struct ModeLabels {
    const char* mode;
    const char* amount;
    const char* number;
    const char* name;
};
// The order must match the values of PresentMode: OnInitDialog adds these rows to the combo in
// turn, Mode casts the selected index to the enum, and Reset indexes this table with it. A combo
// that sorted its entries would break the match.
const ModeLabels kModes[] = {
    {"Cheques", "Cheque Amount", "Cheque Number", "Pay To"},
    {"Receipts", "Receipt Amount", "Receipt Number", "Received From"},
    {"Deposits", "Deposit Amount", "Deposit Number", "Deposit Details"},
    {"MultRec", "MultRec Amount", "MultRec Number", "MultRec Details"},
};

// A control the dialog lacks is skipped, and the same holds for Enable. Ticked, Tick and Combo
// have no such test, so their ids must exist.
void Show(CWnd* dialog, int id, bool on) {
    if (CWnd* item = dialog->GetDlgItem(id)) item->ShowWindow(on ? SW_SHOW : SW_HIDE);
}
void Enable(CWnd* dialog, int id, bool on) {
    if (CWnd* item = dialog->GetDlgItem(id)) item->EnableWindow(on ? TRUE : FALSE);
}
bool Ticked(const CWnd* dialog, int id) {
    return static_cast<CButton*>(const_cast<CWnd*>(dialog)->GetDlgItem(id))->GetCheck() == BST_CHECKED;
}
void Tick(CWnd* dialog, int id, bool on) {
    static_cast<CButton*>(dialog->GetDlgItem(id))->SetCheck(on ? BST_CHECKED : BST_UNCHECKED);
}
CComboBox* Combo(CWnd* dialog, int id) { return static_cast<CComboBox*>(dialog->GetDlgItem(id)); }

// A ticked "Electronic Fund Transfer" takes the number from "Select EFT" only.
void ShowEftChoice(CWnd* dialog, bool eft) {
    using namespace trust::ui::present;
    // Disabling the box also keeps the focus out of it, which matters because its focus handler
    // runs Reset and would clear the tick.
    Enable(dialog, kNumber, !eft);
    Show(dialog, kSelectEft, eft);
}

// The item's own boxes, shared by 205 and 223.
void ShowItemBoxes(CWnd* dialog, const trust::PresentLookup& item) {
    using namespace trust::ui::present;
    dialog->SetDlgItemText(kReference, item.reference);
    dialog->SetDlgItemText(kDate, DbfDateToText(item.dbfDate));
    dialog->SetDlgItemText(kName, item.name);
    dialog->SetDlgItemText(kSeller, item.ledger.vendor);
    dialog->SetDlgItemText(kBuyer, item.ledger.purchaser);
    dialog->SetDlgItemText(kPropertyAddress, item.ledger.propertyAddress);
}

}  // namespace

// ---- Present Cheques/Receipts -------------------------------------------------------------

using namespace trust::ui::present;

// The combo and the number box drive this dialog: a new mode or focus entering the number box
// resets the form, and focus leaving the box starts the lookup.
BEGIN_MESSAGE_MAP(CTrustPresent, CDialog)
    ON_WM_DESTROY()
    ON_CBN_SELCHANGE(kMode, OnModeChanged)
    ON_EN_SETFOCUS(kNumber, OnSetFocusNumber)
    ON_EN_KILLFOCUS(kNumber, OnKillFocusNumber)
    ON_BN_CLICKED(kEft, OnElectronicFundTransfer)
    ON_BN_CLICKED(kSelectEft, OnSelectEft)
END_MESSAGE_MAP()

CTrustPresent::CTrustPresent(CSettlementDoc& doc, CWnd* pParent)
    : CDialog((trust::ui::RegisterPresentationResources(), IDD), pParent), m_doc(doc) {}

void CTrustPresent::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, kBalance, m_bankBalance);
    DDX_Control(pDX, kAmount, m_amount);
    DDX_Control(pDX, kActualAmount, m_actualAmount);
    DDX_Control(pDX, IDOK, m_btnOk);
    DDX_Control(pDX, IDCANCEL, m_btnCancel);
}

// Prepares the form first, then decides whether the dialog may stay open. Waiting print items, a
// refusal by TrustLockRefuses or a failed Take each set closing, and the lock is taken only when
// nothing has refused before it.
BOOL CTrustPresent::OnInitDialog() {
    CDialog::OnInitDialog();
    SetDialogButtonImages(&m_btnCancel, &m_btnOk);
    for (COXNumEdit* box : {&m_bankBalance, &m_amount, &m_actualAmount}) box->SetFractionalDigitCount(2);
    m_dateReceived.SetDropButton(TRUE);
    m_dateReceived.SetParseKind(2);
    m_dateReceived.SetFormat("%d/%m/%Y");
    m_dateReceived.AttachToDlgItem(this, kDateReceived);
    static_cast<CEdit*>(GetDlgItem(kAmount))->LimitText(13);
    CComboBox* mode = Combo(this, kMode);
    for (const ModeLabels& m : kModes) mode->AddString(m.mode);
    mode->SetCurSel(0);
    // The amount stays disabled until ShowItem has an item to compare it with.
    Enable(this, kAmount, false);
    // Called directly because SetCurSel does not send CBN_SELCHANGE, so OnModeChanged would not
    // run for the initial mode.
    Reset();
    bool closing = false;
    if (trust::ItemsWaitingToPrint(m_doc)) {
        ShowMessageBox(trust::kPrintWaitingMessage, MB_OK);
        closing = true;
    }
    ShowMessageBox(trust::kPresentImportantMessage, MB_OK);
    // Set once for each opening of the dialog; every PresentByNumber call from OnOK receives this
    // same m_batch.
    m_batch.stamp = trust::BatchStamp();
    m_batch.counter = 0;
    CenterWindow();
    if (trust::TrustLockRefuses(m_doc)) closing = true;
    // The question said the presentation locks the entire trust: so it does, until it closes.
    if (!closing && !m_trustLock.Take()) closing = true;
    // Posted rather than closed directly, so that the dialog finishes initialising and then closes
    // through its normal message path.
    if (closing) PostMessage(WM_CLOSE);
    return TRUE;
}

PresentMode CTrustPresent::Mode() const {
    const int sel = Combo(const_cast<CTrustPresent*>(this), kMode)->GetCurSel();
    // No selection gives -1, which falls back to Cheques and keeps the index into kModes within
    // its four rows.
    return sel >= 0 && sel <= 3 ? PresentMode(sel) : PresentMode::Cheques;
}

bool CTrustPresent::EftTicked() const { return Ticked(this, kEft); }

// Also empties the number box, so a caller that wants the number kept must write it again
// afterwards. The numeric boxes are set to 0 after the text is cleared, so GetValue does not
// return the last item's amount.
void CTrustPresent::ClearItem() {
    for (int id : {kReference, kAmount, kName, kDate, kNumber, kPropertyAddress, kBuyer, kSeller, kActualAmount})
        SetDlgItemText(id, "");
    m_amount.SetValue(0);
    m_actualAmount.SetValue(0);
    Show(this, kDepositLine, false);
    m_item = {};
}

// Returns the form to an empty item in the current mode. The transfer tick is offered for cheques
// only, and it is cleared each time so that the number box is usable again.
void CTrustPresent::Reset() {
    const PresentMode mode = Mode();
    Enable(this, kNumber, true);
    Show(this, kEft, false);
    Show(this, kSelectEft, false);
    Tick(this, kEft, false);
    if (mode == PresentMode::Cheques) Show(this, kEft, true);
    const ModeLabels& labels = kModes[int(mode)];
    SetDlgItemText(kAmountLabel, labels.amount);
    SetDlgItemText(kNumberLabel, labels.number);
    SetDlgItemText(kNameLabel, labels.name);
    ClearItem();
    CString received;
    GetDlgItemText(kDateReceived, received);
    // A date already entered is kept, so a run of items can be presented under one date.
    if (received.IsEmpty()) SetDlgItemText(kDateReceived, Today());
    // Read afresh because ShowItem replaces the displayed balance with a projected one.
    m_bankBalance.SetValue(trust::ReadBankBalance(m_doc));
}

void CTrustPresent::OnDestroy() {
    m_closing = true;
    m_trustLock.Release();
    CDialog::OnDestroy();
}

void CTrustPresent::OnModeChanged() { Reset(); }
void CTrustPresent::OnSetFocusNumber() {
    // Going back to the number box always starts a new item. Once the window is being destroyed
    // the handler must not touch the controls.
    if (!m_closing) Reset();
}

// Clears before moving the focus. When the number box takes the focus, OnSetFocusNumber runs
// Reset, which also restores the actual bank balance.
void CTrustPresent::NotFound(bool beep) {
    ClearItem();
    if (beep) MessageBeep(MB_ICONWARNING);
    GetDlgItem(kNumber)->SetFocus();
}

void CTrustPresent::ShowItem(const trust::PresentLookup& item) {
    const PresentMode mode = Mode();
    m_item = item;
    ShowItemBoxes(this, item);
    m_actualAmount.SetValue(item.amount);
    const double balance = trust::ReadBankBalance(m_doc);
    // Shows the balance as it would stand after presentation; nothing is posted yet. With 1000.00
    // in the bank, an item of 250.00 shows 750.00 in a cheque mode and 1250.00 otherwise.
    m_bankBalance.SetValue(RoundAmount(IsChequeMode(mode) ? balance - item.amount : balance + item.amount, 2));
    // Only a receipt with a deposit number gets this line; deposit 123 reads "** Receipt on
    // Deposit 000123 **". ClearItem hides it again.
    if (mode == PresentMode::Receipts && item.depositNumber != 0) {
        CString line;
        line.Format("** Receipt on Deposit %06ld **", item.depositNumber);
        SetDlgItemText(kDepositLine, line);
        Show(this, kDepositLine, true);
    }
    // Enabled before SetFocus, since a disabled window cannot take the focus. The user then keys
    // the amount, which OnOK checks against the actual one.
    Enable(this, kAmount, true);
    GetDlgItem(kAmount)->SetFocus();
}

void CTrustPresent::OnKillFocusNumber() {
    if (m_closing) return;
    // Disabled before the lookup, so an amount cannot be keyed when the number is empty or
    // unknown; ShowItem enables it again.
    Enable(this, kAmount, false);
    CString typed;
    GetDlgItemText(kNumber, typed);
    const long number = LeadingNumber(typed);
    if (number == 0) {
        ClearItem();
        return;
    }
    const trust::PresentLookup found = trust::LookUpUnpresented(m_doc, Mode(), number);
    if (found.count == 0) {
        // Only the cheque mode beeps for an unknown number; the other modes just clear the form
        // and return to the box.
        NotFound(Mode() == PresentMode::Cheques);
        return;
    }
    ShowItem(found);
}

void CTrustPresent::OnElectronicFundTransfer() { ShowEftChoice(this, EftTicked()); }

void CTrustPresent::OnSelectEft() {
    // Cleared first, so cancelling the list leaves no earlier choice behind.
    m_eftRecord = -1;
    CElectFundTrans pick(m_doc, this);
    if (pick.DoModal() != IDOK || pick.SelectedRecord < 0) return;
    m_eftRecord = pick.SelectedRecord;
    CString number;
    number.Format("%d", pick.SelectedNumber);
    // The item is looked up by its record, not its number; the last argument is false here and
    // true in the reversal dialog.
    const trust::PresentLookup found = trust::LookUpChequeRecord(m_doc, m_eftRecord, false);
    if (found.count == 0) {
        NotFound(true);
        return;
    }
    ShowItem(found);
    SetDlgItemText(kNumber, number);
}

// Checks the date, then the number or transfer, then the keyed amount, and posts only when all
// three pass. Each failure returns early with the focus on the box to correct.
void CTrustPresent::OnOK() {
    CString typedDate;
    GetDlgItemText(kDateReceived, typedDate);
    int dateOk = 0;
    const CString date = m_dateReceived.ParseTypedDate(typedDate, &dateOk);
    if (!dateOk || date.IsEmpty()) {
        ShowMessageBox(trust::kInvalidDateMessage, MB_OK);
        SetDlgItemText(kDateReceived, Today());
        m_dateReceived.SetFocus();
        return;
    }
    // Writes the parsed form back, so the box shows the same date that goes into the request.
    SetDlgItemText(kDateReceived, date);
    CString typed;
    GetDlgItemText(kNumber, typed);
    trust::PresentRequest request;
    request.mode = Mode();
    request.number = LeadingNumber(typed);
    // The tick counts only in cheque mode. A transfer needs a chosen record instead of a number:
    // number 0 with record 12 passes the next test, while a tick with record -1 is refused.
    request.eft = request.mode == PresentMode::Cheques && EftTicked();
    request.eftRecord = m_eftRecord;
    if ((request.number == 0 && !request.eft) || (request.eft && m_eftRecord < 0)) {
        ShowMessageBox(trust::kInvalidNumberMessage, MB_OK);
        ClearItem();
        GetDlgItem(kNumber)->SetFocus();
        return;
    }
    request.keyedAmount = m_amount.GetValue();
    // The user's amount is compared with the looked-up one, so an item is not presented on its
    // number alone.
    if (!trust::PresentAmountAccepted(request.keyedAmount, m_actualAmount.GetValue())) {
        MessageBeep(MB_ICONWARNING);
        GetDlgItem(kAmount)->SetFocus();
        return;
    }
    request.presentDate = date;
    const trust::PresentResult result = trust::PresentByNumber(m_doc, request, m_batch);
    if (result.outcome == trust::PresentOutcome::Presented) {
        ClearItem();
        m_eftRecord = -1;
        m_bankBalance.SetValue(trust::ReadBankBalance(m_doc));
    }
    // Reached for every outcome. Taking the focus runs Reset through OnSetFocusNumber, leaving the
    // form ready for the next item.
    GetDlgItem(kNumber)->SetFocus();
}

void CTrustPresent::OnCancel() {
    // Leaving the number box on the way out must not look the number up.
    SetDlgItemText(kNumber, "");
    CDialog::OnCancel();
}

// ---- UnPresent Cheques ----------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CTrustUnPresentCheques, CDialog)
    ON_WM_DESTROY()
    ON_CBN_SELCHANGE(kMode, OnModeChanged)
    ON_EN_SETFOCUS(kNumber, OnSetFocusNumber)
    ON_EN_KILLFOCUS(kNumber, OnKillFocusNumber)
    ON_BN_CLICKED(kEft, OnElectronicFundTransfer)
    ON_BN_CLICKED(kSelectEft, OnSelectEft)
END_MESSAGE_MAP()

CTrustUnPresentCheques::CTrustUnPresentCheques(CSettlementDoc& doc, CWnd* pParent)
    : CDialog((trust::ui::RegisterPresentationResources(), IDD), pParent), m_doc(doc) {}

void CTrustUnPresentCheques::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, kBalance, m_bankBalance);
    DDX_Control(pDX, kActualAmount, m_actualAmount);
    DDX_Control(pDX, IDOK, m_btnOk);
    DDX_Control(pDX, IDCANCEL, m_btnCancel);
}

BOOL CTrustUnPresentCheques::OnInitDialog() {
    CDialog::OnInitDialog();
    SetDialogButtonImages(&m_btnCancel, &m_btnOk);
    for (COXNumEdit* box : {&m_bankBalance, &m_actualAmount}) box->SetFractionalDigitCount(2);
    Combo(this, kMode)->AddString("Cheques");
    Combo(this, kMode)->SetCurSel(0);
    Reset();
    // Take is tried only when TrustLockRefuses has let the dialog through; failure of either
    // closes it as soon as initialisation is over.
    if (trust::TrustLockRefuses(m_doc) || !m_trustLock.Take()) PostMessage(WM_CLOSE);
    CenterWindow();
    return TRUE;
}

bool CTrustUnPresentCheques::EftTicked() const { return Ticked(this, kEft); }

// The flag lets OnKillFocusNumber clear the details while leaving the typed text alone; the other
// callers empty the number too.
void CTrustUnPresentCheques::ClearItem(bool withNumber) {
    for (int id : {kReference, kName, kDate, kPropertyAddress, kSeller, kBuyer}) SetDlgItemText(id, "");
    if (withNumber) SetDlgItemText(kNumber, "");
    m_actualAmount.SetValue(0);
}

void CTrustUnPresentCheques::Reset() {
    Enable(this, kNumber, true);
    SetDlgItemText(kNumberLabel, "Cheque Number");
    SetDlgItemText(kNameLabel, "Pay To");
    Show(this, kEft, true);
    Tick(this, kEft, false);
    Show(this, kSelectEft, false);
    ClearItem(true);
    CString received;
    GetDlgItemText(kDateReceived, received);
    if (received.IsEmpty()) SetDlgItemText(kDateReceived, Today());
    m_bankBalance.SetValue(trust::ReadBankBalance(m_doc));
}

// Sets m_closing before anything is torn down, so focus changes among the dying controls start no
// lookup, then gives the trust lock back.
void CTrustUnPresentCheques::OnDestroy() {
    m_closing = true;
    m_trustLock.Release();
    CDialog::OnDestroy();
}

void CTrustUnPresentCheques::OnModeChanged() { Reset(); }
void CTrustUnPresentCheques::OnSetFocusNumber() {
    if (!m_closing) Reset();
}

void CTrustUnPresentCheques::NotFound() {
    ClearItem(true);
    MessageBeep(MB_ICONWARNING);
    // Puts the real balance back, since an earlier ShowItem may have left a projected one on
    // display.
    m_bankBalance.SetValue(trust::ReadBankBalance(m_doc));
    GetDlgItem(kNumber)->SetFocus();
}

void CTrustUnPresentCheques::ShowItem(const trust::PresentLookup& item) {
    ShowItemBoxes(this, item);
    SetDlgItemText(kDateReceived, DbfDateToText(item.presentDbf));
    m_actualAmount.SetValue(item.amount);
    // Reversing a cheque returns its amount to the bank: a balance of 1000.00 and a cheque of
    // 250.00 give 1250.00. The figure is kept because OnOK displays it once the reversal has
    // succeeded.
    m_balanceAfter = RoundAmount(trust::ReadBankBalance(m_doc) + item.amount, 2);
    m_bankBalance.SetValue(m_balanceAfter);
}

void CTrustUnPresentCheques::OnKillFocusNumber() {
    if (m_closing) return;
    CString typed;
    GetDlgItemText(kNumber, typed);
    const long number = LeadingNumber(typed);
    if (number == 0) {
        ClearItem(false);
        m_bankBalance.SetValue(trust::ReadBankBalance(m_doc));
        return;
    }
    const trust::PresentLookup found = trust::LookUpPresentedCheque(m_doc, number);
    if (found.count == 0) NotFound();
    else ShowItem(found);
}

void CTrustUnPresentCheques::OnElectronicFundTransfer() { ShowEftChoice(this, EftTicked()); }

void CTrustUnPresentCheques::OnSelectEft() {
    m_eftRecord = -1;
    CElectFundTrans pick(m_doc, this);
    // Must be set before DoModal, so that the list offers presented transfers, the ones that can
    // be reversed.
    pick.ShowPresented = 1;
    if (pick.DoModal() != IDOK || pick.SelectedRecord < 0) return;
    m_eftRecord = pick.SelectedRecord;
    CString number;
    number.Format("%d", pick.SelectedNumber);
    // Written before the lookup, because NotFound empties the box again when the record does not
    // qualify.
    SetDlgItemText(kNumber, number);
    const trust::PresentLookup found = trust::LookUpChequeRecord(m_doc, m_eftRecord, true);
    if (found.count == 0) NotFound();
    else ShowItem(found);
}

void CTrustUnPresentCheques::OnOK() {
    CString typed;
    GetDlgItemText(kNumber, typed);
    const long number = LeadingNumber(typed);
    const bool eft = EftTicked();
    // A plain cheque needs a number, and a ticked transfer needs a record picked from the list;
    // the number alone is not enough for a transfer.
    if ((number == 0 && !eft) || (eft && m_eftRecord < 0)) {
        ShowMessageBox(trust::kInvalidNumberMessage, MB_OK);
        ClearItem(true);
        m_bankBalance.SetValue(trust::ReadBankBalance(m_doc));
        GetDlgItem(kNumber)->SetFocus();
        return;
    }
    // The access code is asked for after the input has been checked and before anything changes. A
    // refusal leaves the item on the form.
    if (!RunTrustAccessCode(1)) return;
    // The record is passed only for a ticked transfer; -1 tells the call to go by the number, even
    // if a record was picked earlier.
    const trust::ReverseResult result = trust::ReversePresentation(m_doc, number, eft ? m_eftRecord : -1);
    if (result.outcome == trust::ReverseOutcome::Reversed) {
        ClearItem(true);
        m_eftRecord = -1;
        m_bankBalance.SetValue(m_balanceAfter);
    }
    GetDlgItem(kNumber)->SetFocus();
}

void CTrustUnPresentCheques::OnCancel() {
    // Emptied so that the number box losing focus on the way out finds 0 and does not look the
    // cheque up.
    SetDlgItemText(kNumber, "");
    CDialog::OnCancel();
}

// ---- Unpresented Lists --------------------------------------------------------------------

namespace op = trust::ui::opening;

// The reference can arrive in two ways, typed and validated or picked from the lookup, and both
// handlers lead to ShowLedger.
BEGIN_MESSAGE_MAP(CTrustUnpresentList, CDialog)
    ON_CBN_SELCHANGE(op::kMode, OnModeChanged)
    ON_NOTIFY(OXMEN_VALIDATE, op::kReference, OnReferenceChanged)
    ON_MESSAGE(WM_LOOKUP_REFNUM_PICKED, OnReferencePicked)
END_MESSAGE_MAP()

CTrustUnpresentList::CTrustUnpresentList(CSettlementDoc& doc, CWnd* pParent)
    : CDialog((trust::ui::RegisterPresentationResources(), IDD), pParent), m_doc(doc) {}

void CTrustUnpresentList::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, op::kReference, m_reference);
    DDX_Control(pDX, op::kPayee, m_payee);
    DDX_Control(pDX, op::kAmount, m_amount);
    DDX_Control(pDX, IDOK, m_btnOk);
    DDX_Control(pDX, IDCANCEL, m_btnCancel);
}

BOOL CTrustUnpresentList::OnInitDialog() {
    // Set before the base call, which runs DoDataExchange and attaches the control, so the box
    // already has its settings at that point.
    m_reference.ledgerMode = true;
    m_reference.makeCurrent = false;
    CDialog::OnInitDialog();
    SetDialogButtonImages(&m_btnCancel, &m_btnOk);
    m_payee.listMode = 1;
    m_amount.SetFractionalDigitCount(2);
    m_amount.SetValue(0);
    m_date.SetDropButton(TRUE);
    m_date.SetParseKind(2);
    m_date.SetFormat("%d/%m/%Y");
    m_date.AttachToDlgItem(this, op::kDate);
    SetDlgItemText(op::kDate, Today());
    static_cast<CEdit*>(GetDlgItem(op::kPayee))->LimitText(65);
    static_cast<CEdit*>(GetDlgItem(op::kAmount))->LimitText(13);
    static_cast<CEdit*>(GetDlgItem(op::kNumber))->LimitText(9);
    Combo(this, op::kMode)->AddString("Cheque");
    Combo(this, op::kMode)->AddString("Receipt");
    Combo(this, op::kMode)->SetCurSel(0);
    // SetCurSel sends no change notification, so the labels for the first mode are set by hand.
    OnModeChanged();
    SetDlgItemText(op::kDrawer, m_doc.GetUserName(false));
    CenterWindow();
    return TRUE;
}

bool CTrustUnpresentList::Receipt() const {
    // Relies on "Receipt" being the second entry added in OnInitDialog; index 0 or no selection
    // means a cheque.
    return Combo(const_cast<CTrustUnpresentList*>(this), op::kMode)->GetCurSel() == 1;
}

void CTrustUnpresentList::OnModeChanged() {
    const bool receipt = Receipt();
    SetDlgItemText(op::kNumberLabel, receipt ? "Receipt Number" : "Cheque Number");
    SetDlgItemText(op::kDateLabel, receipt ? "Receipt Date" : "Cheque Date");
    SetDlgItemText(op::kDrawerLabel, receipt ? "Received by" : "Drawer");
    SetDlgItemText(op::kPayeeLabel, receipt ? "Received from" : "Pay Cheque to");
}

void CTrustUnpresentList::ShowLedger() {
    CString typed;
    m_reference.GetWindowText(typed);
    trust::LedgerDisplay ledger;
    if (trust::ReadLedgerDisplay(m_doc, typed, ledger) == trust::LedgerLookup::Found) {
        SetDlgItemText(op::kPropertyAddress, ledger.propertyAddress);
        SetDlgItemText(op::kSeller, ledger.vendor);
        SetDlgItemText(op::kBuyer, ledger.purchaser);
        return;
    }
    // A reference that is not found is wiped together with the details, so the form never pairs it
    // with another ledger's names.
    for (int id : {op::kReference, op::kPropertyAddress, op::kBuyer, op::kSeller}) SetDlgItemText(id, "");
}

void CTrustUnpresentList::OnReferenceChanged(NMHDR*, LRESULT* result) {
    *result = 0;
    // The notification can come when the window or its controls do not exist, so both are tested
    // before the form is touched.
    if (IsWindow(m_hWnd) && GetDlgItem(op::kBuyer)) ShowLedger();
}

LRESULT CTrustUnpresentList::OnReferencePicked(WPARAM, LPARAM) {
    ShowLedger();
    return 0;
}

trust::OpeningItem CTrustUnpresentList::Item() const {
    trust::OpeningItem item;
    item.receipt = Receipt();
    GetDlgItemText(op::kNumber, item.numberText);
    CString reference;
    m_reference.GetWindowText(reference);
    // An untouched masked box returns its mask text rather than an empty string, so that text is
    // turned into an empty reference.
    if (reference == m_reference.GetEditMask().emptyText()) reference.Empty();
    item.reference = reference;
    GetDlgItemText(op::kBuyer, item.purchaser);
    GetDlgItemText(op::kDate, item.date);
    GetDlgItemText(op::kDrawer, item.drawer);
    m_payee.GetWindowText(item.payee);
    item.amount = m_amount.GetValue();
    return item;
}

// Leaves the mode, date and drawer as they are, so that several items of the same kind can be
// entered in a row.
void CTrustUnpresentList::EmptyForm() {
    for (int id : {op::kReference, op::kPropertyAddress, op::kBuyer, op::kSeller, op::kPayee, op::kNumber})
        SetDlgItemText(id, "");
    SetDlgItemText(op::kAmount, "0.00");
}

void CTrustUnpresentList::OnOK() {
    CString typedDate;
    GetDlgItemText(op::kDate, typedDate);
    // Unlike the presentation dialog, a bad date stays in the box for the user to correct instead
    // of being replaced by today's.
    if (!IsValidDateText(typedDate, 0)) {
        ShowMessageBox(trust::kInvalidDateMessage, MB_OK);
        m_date.SetFocus();
        return;
    }
    const trust::OpeningOutcome outcome = trust::EnterOpeningItem(m_doc, Item()).outcome;
    // After a failure the entries stay, so the user can correct them and press OK again.
    if (outcome != trust::OpeningOutcome::Failed) EmptyForm();
    GetDlgItem(op::kNumber)->SetFocus();
}
