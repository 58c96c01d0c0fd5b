// Receiving receipts: see receive_receipts.h.
#include "trust/ui/receive_receipts.h"

#include "controls/button_images.h"
#include "core/current_file.h"
#include "core/date_text.h"
#include "core/money.h"
#include "core/text_helpers.h"
#include "platform/mfc/ui/ddx.h"
#include "platform/xtp/ox_edit.h"
#include "trust/posting_run.h"
#include "trust/trust_tables.h"
#include "trust/trust_totals.h"
#include "trust/ui/receipt_resources.h"

using namespace trust::ui::receipts;

namespace {

// Every place that puts today's date in the date box goes through here, so the text has one
// format.
CString Today() { return DbfDateToText(trust::TodayDbf()); }

}  // namespace

// The two ON_CONTROL_RANGE entries each cover a single id. The range form is used because it
// passes the control id to the handler, which lets OnLeaveProperCased serve both boxes.
BEGIN_MESSAGE_MAP(CTrustReceiveReceipts, CDialog)
    ON_CBN_SELCHANGE(kReceiptType, OnReceiptTypeChosen)
    ON_EN_KILLFOCUS(kAmount, OnLeaveAmount)
    ON_EN_KILLFOCUS(kReceivedFrom, OnLeaveReceivedFrom)
    ON_EN_KILLFOCUS(kDrawerName, OnLeaveDrawer)
    ON_CONTROL_RANGE(EN_KILLFOCUS, kDetails, kDetails, OnLeaveProperCased)
    ON_CONTROL_RANGE(EN_KILLFOCUS, kBankBranch, kBankBranch, OnLeaveProperCased)
    ON_NOTIFY(OXMEN_VALIDATE, kReference, OnValidateReference)
    ON_MESSAGE(WM_LOOKUP_REFNUM_PICKED, OnReferencePicked)
END_MESSAGE_MAP()

CTrustReceiveReceipts::CTrustReceiveReceipts(CSettlementDoc& doc, CWnd* pParent)
    : CDialog((trust::ui::RegisterReceiptResources(), IDD), pParent), m_doc(doc) {}

// The base OnInitDialog runs this to attach the members to their windows, so they cannot be used
// as controls before that call. The date box is missing here because OnInitDialog attaches it with
// AttachToDlgItem.
void CTrustReceiveReceipts::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, kReference, m_reference);
    DDX_Control(pDX, kReceivedFrom, m_receivedFrom);
    DDX_Control(pDX, kDetails, m_details);
    DDX_Control(pDX, kBankCode, m_bankCode);
    DDX_Control(pDX, kBankBranch, m_bankBranch);
    DDX_Control(pDX, kDrawerName, m_drawerName);
    DDX_Control(pDX, kAmount, m_amount);
    DDX_Control(pDX, kBalance, m_balance);
    DDX_Control(pDX, kReceiptType, m_receiptType);
    DDX_Control(pDX, IDOK, m_btnOk);
    DDX_Control(pDX, IDCANCEL, m_btnCancel);
}

BOOL CTrustReceiveReceipts::OnInitDialog() {
    // Set ahead of the base call, so the flag is already in place when the box is attached to its
    // window.
    m_reference.ledgerMode = true;
    CDialog::OnInitDialog();
    SetDialogButtonImages(&m_btnCancel, &m_btnOk);
    m_receivedFrom.listMode = 3;
    m_details.listMode = 2;
    m_bankCode.listMode = 5;
    m_bankBranch.listMode = 4;
    m_drawerName.listMode = 3;
    m_amount.SetFractionalDigitCount(2);
    m_balance.SetFractionalDigitCount(2);
    m_date.SetDropButton(TRUE);
    m_date.SetParseKind(2);
    m_date.SetFormat("%d/%m/%Y");
    m_date.AttachToDlgItem(this, kDate);
    // Only the starting state: SetToday later opens or locks the box according to the receipt
    // type.
    m_date.SetReadOnly(TRUE);
    const struct {
        int id;
        int limit;
    } limits[] = {{kReceiver, 50},     {kPropertyAddress, 50}, {kSeller, 50},      {kBuyer, 50},
                  {kReceivedFrom, 65}, {kFromAddress, 50},     {kDetails, 60},     {kAmount, 13},
                  {kChequeNumber, 10}, {kBankCode, 6},         {kBankBranch, 15},  {kDrawerName, 50}};
    // These limits hold back typing and pasting only. Text set by the program, such as an address
    // from the ledger, is not cut to them.
    for (const auto& box : limits)
        if (auto* edit = static_cast<CEdit*>(GetDlgItem(box.id))) edit->LimitText(box.limit);

    CenterWindow();
    // Without the clearance types the dialog stays open and empty (the open has told why).
    if (!trust::ReadClearanceList(m_doc, m_types)) return TRUE;
    // Item data holds the index plus one, so 0 means no type. Storing it with the item keeps the
    // link to m_types even if the list order differs from the array.
    for (size_t i = 0; i < m_types.size(); ++i) {
        const int item = m_receiptType.AddString(m_types[i]->name);
        m_receiptType.SetItemData(item, DWORD_PTR(i + 1));
    }
    ResetForm();
    // The close is posted, not carried out here, so the dialog finishes initialising before it
    // goes away.
    if (trust::TrustLockRefuses(m_doc)) PostMessage(WM_CLOSE);
    return TRUE;
}

void CTrustReceiveReceipts::EmptyBoxes() {
    for (int id : {kReference, kReceiver, kPropertyAddress, kBusinessName, kSeller, kBuyer, kReceiptNumber, kDate,
                   kReceivedFrom, kFromAddress, kDetails, kAmount, kBalance, kChequeNumber, kBankCode, kBankBranch,
                   kDrawerName})
        SetDlgItemText(id, "");
    GetDlgItem(kSystemLedger)->ShowWindow(SW_HIDE);
    // Cleared with the boxes, or RecomputeBalance would go on adding to the previous ledger's
    // balance.
    m_closingBalance = 0;
    // Selects the second entry. If there is none, the combo box ends with no selection and
    // ChosenType returns null.
    m_receiptType.SetCurSel(1);
}

// Shows a ledger and starts a fresh receipt on it: the amount returns to 0, the date to today, and
// the payer's address starts as the property address. It neither applies the receipt type nor
// recomputes the balance; both callers do that afterwards.
void CTrustReceiveReceipts::FillLedger(const trust::LedgerDisplay& ledger, const CString& reference) {
    m_reference.SetWindowText(reference);
    GetDlgItem(kSystemLedger)->ShowWindow(ledger.systemLedger ? SW_SHOW : SW_HIDE);
    SetDlgItemText(kPropertyAddress, ledger.propertyAddress);
    SetDlgItemText(kFromAddress, ledger.propertyAddress);
    SetDlgItemText(kSeller, ledger.vendor);
    SetDlgItemText(kBuyer, ledger.purchaser);
    SetDlgItemText(kDate, Today());
    SetDlgItemText(kReceiver, m_doc.GetUserName(false));
    m_amount.SetValue(0);
    m_closingBalance = ledger.closingBalance;
    m_balance.SetValue(ledger.closingBalance);
    // This only reads the number for display. A negative result is shown as number 0.
    const long next = trust::ReadNextNumber(m_doc, trust::kNextReceipt);
    SetDlgItemText(kReceiptNumber, trust::ReceiptNumberText(next < 0 ? 0 : next));
}

// Starts over on the current file, not on whatever reference was typed. A ledger that is not found
// beeps and leaves the form empty with the focus on the reference. Any other result short of Found
// skips the filling but still sets up the receipt type.
void CTrustReceiveReceipts::ResetForm() {
    EmptyBoxes();
    const CString current = m_doc.GetCurrentRefNumKey();
    if (m_doc.UserRights.UserConfiguration & 0x4)
        SetDlgItemText(kBusinessName, trust::ReadBusinessName(m_doc, current));
    trust::LedgerDisplay ledger;
    const trust::LedgerLookup found = trust::ReadLedgerDisplay(m_doc, current, ledger);
    if (found == trust::LedgerLookup::NotFound) {
        MessageBeep(MB_ICONWARNING);
        m_reference.SetFocus();
        return;
    }
    if (found == trust::LedgerLookup::Found) FillLedger(ledger, current);
    m_receiptType.SetCurSel(1);
    // Selecting an entry from code sends no CBN_SELCHANGE, so the boxes that depend on the type
    // have to be updated by hand.
    ApplyReceiptType();
    RecomputeBalance();
}

// Turns the stored number back into an entry: 3 gives m_types[2]. Returns null for no selection,
// for 0 and for numbers beyond the array, which also covers the CB_ERR that a failed GetItemData
// returns. The array keeps ownership of the result.
const CClearanceArray* CTrustReceiveReceipts::ChosenType() const {
    const int item = m_receiptType.GetCurSel();
    if (item < 0) return nullptr;
    const DWORD_PTR data = m_receiptType.GetItemData(item);
    return data >= 1 && data <= m_types.size() ? m_types[data - 1].get() : nullptr;
}

// Puts today's date in the box whatever was there. When locked, the drop button is hidden as well,
// so no calendar is offered for a date that cannot be changed.
void CTrustReceiveReceipts::SetToday(bool readOnly) {
    SetDlgItemText(kDate, Today());
    m_date.SetReadOnly(readOnly ? TRUE : FALSE);
    if (CWnd* button = m_date.GetDropButton()) button->ShowWindow(readOnly ? SW_HIDE : SW_SHOW);
}

// Sets the cheque boxes and the date to suit the chosen type. A banked type opens the cheque boxes
// and fixes the date to today; any other type, or none, empties and locks them and lets the date
// be edited. Either way a date typed earlier is replaced by today's.
void CTrustReceiveReceipts::ApplyReceiptType() {
    const CClearanceArray* type = ChosenType();
    CString days;
    days.Format("Number of Days to Clear :%d", type ? type->days : 0);
    SetDlgItemText(kClearDays, days);
    const bool banked = type && type->bank;
    CEdit* chequeNumber = static_cast<CEdit*>(GetDlgItem(kChequeNumber));
    if (banked) {
        for (CEdit* box : {chequeNumber, static_cast<CEdit*>(&m_bankCode), static_cast<CEdit*>(&m_bankBranch),
                           static_cast<CEdit*>(&m_drawerName)})
            box->SetReadOnly(FALSE);
        CString payer;
        m_receivedFrom.GetWindowText(payer);
        // The payer is taken as the drawer to begin with, which overwrites any drawer already
        // typed.
        m_drawerName.SetWindowText(payer);
        SetToday(true);
        return;
    }
    for (CEdit* box : {chequeNumber, static_cast<CEdit*>(&m_bankCode), static_cast<CEdit*>(&m_bankBranch),
                       static_cast<CEdit*>(&m_drawerName)}) {
        box->SetWindowText("");
        box->SetReadOnly(TRUE);
    }
    SetToday(false);
}

// Works from the stored closing balance, not from the box, so repeated calls do not add up. With
// 100.00 on the ledger, an amount of 50 shows 150.00, and changing it to 20 shows 120.00.
void CTrustReceiveReceipts::RecomputeBalance() { m_balance.SetValue(m_closingBalance + m_amount.GetValue()); }

void CTrustReceiveReceipts::OnReceiptTypeChosen() { ApplyReceiptType(); }

// Writes the amount back with two decimals, so 12.5 becomes 12.50, before the balance is worked
// out from it.
void CTrustReceiveReceipts::OnLeaveAmount() {
    CString text;
    text.Format("%.02f", m_amount.GetValue());
    m_amount.SetWindowText(text);
    RecomputeBalance();
}

// The typed text is resolved against the seller and buyer on screen, so the ledger should be
// filled in first. The result is copied to the drawer each time the box is left, replacing a
// drawer's name typed before.
void CTrustReceiveReceipts::OnLeaveReceivedFrom() {
    CString typed, seller, buyer;
    m_receivedFrom.GetWindowText(typed);
    GetDlgItemText(kSeller, seller);
    GetDlgItemText(kBuyer, buyer);
    const CString payer = trust::ResolvePayerName(typed, seller, buyer);
    if (payer != typed) m_receivedFrom.SetWindowText(payer);
    m_drawerName.SetWindowText(payer);
}

// Resolves the drawer as the payer is resolved, but the copying goes one way: a different drawer
// leaves the payer alone.
void CTrustReceiveReceipts::OnLeaveDrawer() {
    CString typed, seller, buyer;
    m_drawerName.GetWindowText(typed);
    GetDlgItemText(kSeller, seller);
    GetDlgItemText(kBuyer, buyer);
    const CString drawer = trust::ResolvePayerName(typed, seller, buyer);
    if (drawer != typed) m_drawerName.SetWindowText(drawer);
}

void CTrustReceiveReceipts::OnLeaveProperCased(UINT id) {
    CString text;
    GetDlgItemText(int(id), text);
    const CString cased = ProperCaseName(text, false);
    if (cased != text) SetDlgItemText(int(id), cased);
}

// Looks up the typed reference and, if it is found, makes it the current file for the whole
// program, not just this dialog. Anything but Found beeps, returns the focus and changes nothing
// else.
bool CTrustReceiveReceipts::ShowLedger() {
    CString typed;
    m_reference.GetWindowText(typed);
    trust::LedgerDisplay ledger;
    if (trust::ReadLedgerDisplay(m_doc, typed, ledger) != trust::LedgerLookup::Found) {
        MessageBeep(MB_ICONWARNING);
        m_reference.SetFocus();
        return false;
    }
    FillLedger(ledger, typed);
    // ResetForm starts from the current file, so setting it here keeps the form on this ledger
    // after the receipt is posted.
    m_doc.SetCurrentFile(typed);
    UpdateMainTitle(m_doc);
    ApplyReceiptType();
    RecomputeBalance();
    RefreshActiveView(m_doc);
    return true;
}

void CTrustReceiveReceipts::OnValidateReference(NMHDR* notify, LRESULT* result) {
    *result = 0;
    auto* validate = reinterpret_cast<MENMHDR*>(notify);
    // Leaving for Cancel never seeks, so closing the dialog never beeps.
    if (validate->hwndNewFocus && validate->hwndNewFocus == m_btnCancel.GetSafeHwnd()) return;
    // The answer goes back through bValid, not through the result value. ShowLedger has already
    // beeped and moved the focus when this is FALSE.
    validate->bValid = ShowLedger() ? TRUE : FALSE;
}

LRESULT CTrustReceiveReceipts::OnReferencePicked(WPARAM, LPARAM) {
    ShowLedger();
    return 0;
}

// Takes a snapshot of the form without checking it. The date is still as typed; OnOK normalises it
// before the entry is checked.
trust::ReceiptEntry CTrustReceiveReceipts::Entry() const {
    trust::ReceiptEntry e;
    auto text = [this](int id) {
        CString value;
        GetDlgItemText(id, value);
        return value;
    };
    e.reference = text(kReference);
    e.receiptNumber = text(kReceiptNumber);
    e.date = text(kDate);
    e.receiver = text(kReceiver);
    e.receivedFrom = text(kReceivedFrom);
    e.fromAddress = text(kFromAddress);
    e.details = text(kDetails);
    e.amount = m_amount.GetValue();
    const CClearanceArray* type = ChosenType();
    const int item = m_receiptType.GetCurSel();
    // Takes off the one added in OnInitDialog, so item data 3 gives index 2. With no type chosen
    // the index is 0, the same as for the first type.
    e.typeIndex = type ? int(m_receiptType.GetItemData(item)) - 1 : 0;
    e.banked = type && type->bank;
    e.chequeNumber = text(kChequeNumber);
    e.bankCode = text(kBankCode);
    e.bankBranch = text(kBankBranch);
    e.drawerName = text(kDrawerName);
    return e;
}

// Checks and posts one receipt. CDialog::OnOK is not called, so the dialog stays open for the next
// receipt.
void CTrustReceiveReceipts::OnOK() {
    // Pressing Enter triggers OK without the amount box losing the focus, so OnLeaveAmount may not
    // have run.
    RecomputeBalance();
    trust::ReceiptEntry entry = Entry();
    // Despite the name this is the amount rounded to two decimals, not a count of cents. It only
    // decides whether the date is worth reading; the entry keeps its own amount.
    const double cents = RoundAmount(entry.amount, 2);
    if (cents > 0 && cents <= trust::kReceiptLimit) {
        // The date box's own reading of what was typed ("5/3/24" is 05/03/2024).
        int read = 0;
        const CString normalised = m_date.ParseTypedDate(entry.date, &read);
        // A date that cannot be read goes to the check as empty text, not as typed, and the box is
        // left unchanged for now.
        entry.date = read ? normalised : CString();
        if (read) SetDlgItemText(kDate, normalised);
    }
    // Every result except Passed returns before anything is posted. An amount out of range resets
    // the whole form, a date problem only puts today back, and Iba leaves the form as it is.
    switch (trust::CheckReceiptEntry(entry)) {
    case trust::ReceiptCheck::Passed: break;
    case trust::ReceiptCheck::TooSmall:
    case trust::ReceiptCheck::TooLarge: ResetForm(); return;
    case trust::ReceiptCheck::Date:
        SetDlgItemText(kDate, Today());
        m_date.SetFocus();
        return;
    case trust::ReceiptCheck::FutureDeclined: SetDlgItemText(kDate, Today()); return;
    case trust::ReceiptCheck::Iba: return;
    }
    const trust::ReceiptPosted posted = trust::PostReceipt(m_doc, entry);
    switch (posted.outcome) {
    case trust::ReceiptOutcome::Posted:
        // The current file's summary shows its ledger: the receipt counts now.
        RefreshActiveView(m_doc);
        // Reads the ledger and the next receipt number again, so the following receipt starts from
        // the state after this posting.
        ResetForm();
        break;
    case trust::ReceiptOutcome::NoPayer:
    // Only the amount is cleared; the other boxes keep their contents for another attempt.
    case trust::ReceiptOutcome::NoAmount: m_amount.SetValue(0); break;
    default:
        // A number taken meanwhile was announced; the box shows it for the next attempt.
        if (posted.number > 0) SetDlgItemText(kReceiptNumber, trust::ReceiptNumberText(posted.number));
        break;
    }
}
