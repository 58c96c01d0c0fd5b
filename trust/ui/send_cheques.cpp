// Issuing cheques and EFT payments: see send_cheques.h.
#include "trust/ui/send_cheques.h"

#include "controls/button_images.h"
#include "core/current_file.h"
#include "core/date_text.h"
#include "core/installation.h"
#include "core/money.h"
#include "core/text_helpers.h"
#include "platform/mfc/ui/ddx.h"
#include "trust/ledger_display.h"
#include "trust/posting_run.h"
#include "trust/receipt_posting.h"
#include "trust/trust_account.h"
#include "trust/trust_tables.h"
#include "trust/trust_totals.h"
#include "trust/ui/cheques.h"
#include "trust/ui/cheques_resources.h"

using namespace trust::ui::cheques;

namespace {

// Runs the dialog that pays money out of a trust ledger. LoadLedger fills the form for
// m_referenceKey and keeps the closing balance and uncleared receipts, from which the amount
// handler works out the two result boxes. The tick boxes for handwritten and EFT payments choose
// the number series and, through Entry, the kind of payment. OnOK collects the entry, has it
// checked, posts it and reloads the form for the next payment. The clearance types must be read
// before the first LoadLedger, because the uncleared amount depends on them.
CString Today() { return DbfDateToText(trust::TodayDbf()); }
// Kept as an array so that sizeof gives its length: 8 with the terminator, hence 7 characters to
// compare and strip. A pointer would break that sum.
const char kBankChequePrefix[] = "B/C To ";

}  // namespace

BEGIN_MESSAGE_MAP(CTrustSendCheque, CDialog)
    ON_EN_KILLFOCUS(kAmount, OnKillFocusAmount)
    ON_EN_KILLFOCUS(kPayTo, OnKillFocusPayTo)
    ON_EN_KILLFOCUS(kDetails, OnKillFocusDetails)
    ON_BN_CLICKED(kBankCheque, OnBankCheque)
    ON_BN_CLICKED(kHandwritten, OnHandwritten)
    ON_BN_CLICKED(kEft, OnElectronicFundTransfer)
    ON_NOTIFY(OXMEN_VALIDATE, kReference, OnReferenceChanged)
    ON_MESSAGE(WM_LOOKUP_REFNUM_PICKED, OnReferencePicked)
END_MESSAGE_MAP()

CTrustSendCheque::CTrustSendCheque(CSettlementDoc& doc, CWnd* pParent)
    : CDialog((trust::ui::RegisterChequeResources(), IDD), pParent), m_doc(doc) {}

// The date box is missing here because OnInitDialog attaches it with AttachToDlgItem.
void CTrustSendCheque::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, kReference, m_reference);
    DDX_Control(pDX, kPayTo, m_payTo);
    DDX_Control(pDX, kDetails, m_details);
    DDX_Control(pDX, kNumber, m_number);
    DDX_Control(pDX, kAmount, m_amount);
    DDX_Control(pDX, kBalance, m_balance);
    DDX_Control(pDX, kFunds, m_funds);
    DDX_Control(pDX, IDOK, m_btnOk);
    DDX_Control(pDX, IDCANCEL, m_btnCancel);
}

BOOL CTrustSendCheque::OnInitDialog() {
    // Set ahead of the base call, which attaches the box through DoDataExchange.
    m_reference.ledgerMode = true;
    CDialog::OnInitDialog();
    SetDialogButtonImages(&m_btnCancel, &m_btnOk);
    m_payTo.listMode = 1;
    m_details.listMode = 2;
    for (COXNumEdit* box : {&m_amount, &m_balance, &m_funds}) box->SetFractionalDigitCount(2);
    m_date.SetDropButton(FALSE);
    m_date.SetParseKind(2);
    m_date.SetFormat("%d/%m/%Y");
    m_date.AttachToDlgItem(this, kDate);
    m_date.SetReadOnly(TRUE);
    m_number.SetPromptSymbol('0');
    m_number.SetMask("CH ######");
    static_cast<CEdit*>(GetDlgItem(kPayTo))->LimitText(65);
    static_cast<CEdit*>(GetDlgItem(kDetails))->LimitText(60);
    static_cast<CEdit*>(GetDlgItem(kAmount))->LimitText(13);
    trust::TrustAccountDetails account;
    // If the account record cannot be read, m_allowNegative keeps its default of false.
    if (trust::ReadTrustAccount(m_doc, account)) m_allowNegative = account.allowNegativeCheques;
    // Has to come before LoadLedger, which passes these types to ReadUnclearedReceipts.
    if (trust::ReadClearanceList(m_doc, m_types)) trust::ComputeCutOffs(m_types);
    m_referenceKey = m_doc.GetCurrentRefNumKey();
    m_reference.SetWindowText(m_referenceKey);
    LoadLedger();
    // The close is posted, not sent, so it is handled after initialisation has finished and not in
    // the middle of it.
    if (trust::TrustLockRefuses(m_doc)) PostMessage(WM_CLOSE);
    CenterWindow();
    return TRUE;
}

bool CTrustSendCheque::Checked(int id) const {
    return static_cast<CButton*>(GetDlgItem(id))->GetCheck() == BST_CHECKED;
}
// SetCheck sends no BN_CLICKED, so a tick set here does not run its handler. Callers that need the
// number and date to follow call OnHandwritten themselves.
void CTrustSendCheque::Check(int id, bool on) {
    static_cast<CButton*>(GetDlgItem(id))->SetCheck(on ? BST_CHECKED : BST_UNCHECKED);
}
// A failed read (negative) counts as 0, which LoadLedger and OnHandwritten take to mean that the
// series has no number to offer.
long CTrustSendCheque::Counter(int record) const {
    const long n = trust::ReadNextNumber(m_doc, record);
    return n < 0 ? 0 : n;
}
bool CTrustSendCheque::SecondBook() const { return FirmSelectsSecondChequeBook(m_doc.GetFirmCode(false)); }

// The mask goes in before the digits because it defines the places they fill. With "CH" and 123
// the mask is "CH ######", the digits are "000123" and the box reads "CH 000123".
void CTrustSendCheque::SetNumber(const char* prefix, long number, bool editable) {
    CString mask;
    mask.Format("%s ######", prefix);
    if (m_number.GetMask() != mask) m_number.SetMask(mask);
    CString digits;
    digits.Format("%06ld", number);
    m_number.SetInputData(digits);
    m_number.SetReadOnly(editable ? FALSE : TRUE);
}

void CTrustSendCheque::SetToday() {
    SetDlgItemText(kDate, Today());
    SetDlgItemText(kIbaOpeningDate, Today());
}

void CTrustSendCheque::DateEditable(bool editable) {
    m_date.SetReadOnly(editable ? FALSE : TRUE);
    // The drop button may not exist, hence the test for null.
    if (CWnd* button = m_date.GetDropButton()) button->ShowWindow(editable ? SW_SHOW : SW_HIDE);
}

// Serves the opening, a changed reference and the reload after a payment. The boxes are emptied
// before the lookup, so a missing ledger leaves a blank form and not the figures of the previous
// one.
bool CTrustSendCheque::LoadLedger() {
    for (int id : {kAmount, kBalance, kDate, kDetails, kDrawer, kPayTo, kPropertyAddress, kSeller, kBuyer, kFunds,
                   kBusinessName, kIbaOpeningDate, kIbaBankCode, kIbaBranch, kIbaAccount})
        SetDlgItemText(id, "");
    Check(kBankCheque, false);
    // Without this right the box stays empty, as the loop above left it.
    if (m_doc.UserRights.UserConfiguration & 0x4)
        SetDlgItemText(kBusinessName, trust::ReadBusinessName(m_doc, m_referenceKey));
    trust::LedgerDisplay ledger;
    if (trust::ReadLedgerDisplay(m_doc, m_referenceKey, ledger) != trust::LedgerLookup::Found) {
        MessageBeep(MB_ICONWARNING);
        m_reference.SetFocus();
        return false;
    }
    GetDlgItem(kSystemLedger)->ShowWindow(ledger.systemLedger ? SW_SHOW : SW_HIDE);
    SetDlgItemText(kPropertyAddress, ledger.propertyAddress);
    SetDlgItemText(kSeller, ledger.vendor);
    SetDlgItemText(kBuyer, ledger.purchaser);
    SetDlgItemText(kDate, Today());
    SetDlgItemText(kDrawer, m_doc.GetUserName(false));
    m_amount.SetValue(0);
    m_closingBalance = ledger.closingBalance;
    Check(kHandwritten, false);
    Check(kEft, false);

    // Printed cheques come first. With a printed counter of 0 and a manual one of 57, the form
    // starts as handwritten with an editable "CH 000057"; with both at 0 the number box is
    // disabled.
    const long printed = Counter(trust::kNextCheque), manual = Counter(trust::kNextManualCheque);
    bool handwritten = false;
    GetDlgItem(kNumber)->EnableWindow(TRUE);
    GetDlgItem(kHandwritten)->EnableWindow(manual != 0);
    SetNumber("CH", printed, false);
    if (printed == 0) {
        if (manual != 0) {
            handwritten = true;
            SetNumber("CH", manual, true);
        } else {
            GetDlgItem(kNumber)->EnableWindow(FALSE);
        }
    }
    // This and m_closingBalance must be set before the call below, which computes Balance and
    // Funds from them.
    m_uncleared = trust::ReadUnclearedReceipts(m_doc, m_referenceKey, m_types).amount;
    OnKillFocusAmount();
    if (handwritten) {
        // OnHandwritten reads the tick to decide what to do, so the tick is set first.
        Check(kHandwritten, true);
        OnHandwritten();
    }
    // Comes after the normal choice because it overrides it: for these firms the box cannot be
    // clicked, and the user's team decides the tick. Team "H" gets the box relabelled, ticked and
    // numbered from the manual counter.
    if (SecondBook()) {
        GetDlgItem(kHandwritten)->EnableWindow(FALSE);
        if (m_doc.GetUserTeam() == "H") {
            SetDlgItemText(kHandwritten, "Second Chq");
            Check(kHandwritten, true);
            OnHandwritten();
        } else {
            Check(kHandwritten, false);
        }
    }
    // Stands last so that it replaces whichever cheque number and ticks were chosen above.
    // Disabling the three boxes keeps the payment an EFT for as long as the ledger is shown.
    if (m_eftMode == 1) {
        SetNumber("EF", Counter(trust::kNextEft), false);
        DateEditable(true);
        Check(kEft, true);
        Check(kHandwritten, false);
        for (int id : {kEft, kHandwritten, kBankCheque}) GetDlgItem(id)->EnableWindow(FALSE);
        SetWindowText("EFT Transaction");
    }
    return true;
}

// Works from the stored closing balance and not from the Balance box, so repeated calls do not
// subtract twice. A closing balance of 1000.00 and an amount of 150.25 show 849.75. Writing the
// amount back displays it in the box's own format.
void CTrustSendCheque::OnKillFocusAmount() {
    const double amount = m_amount.GetValue();
    m_balance.SetValue(RoundAmount(m_closingBalance - amount, 2));
    m_amount.SetValue(amount);
    m_funds.SetValue(trust::FundsAvailable(m_closingBalance, m_uncleared, amount));
}

void CTrustSendCheque::OnKillFocusPayTo() {
    CString typed, seller, buyer;
    m_payTo.GetWindowText(typed);
    GetDlgItemText(kSeller, seller);
    GetDlgItemText(kBuyer, buyer);
    // The seller and buyer shown on the form are handed over with the typed text, so the payee is
    // resolved against the loaded ledger.
    const CString payee = trust::ResolvePayerName(typed, seller, buyer);
    const CString cased = ProperCaseName(payee, false);
    if (cased != typed) m_payTo.SetWindowText(cased);
}

void CTrustSendCheque::OnKillFocusDetails() {
    CString text;
    m_details.GetWindowText(text);
    const CString cased = ProperCaseName(text, false);
    if (cased != text) m_details.SetWindowText(cased);
}

// Ticking turns "Land Office" into "B/C To Land Office", and clearing the tick takes the prefix
// off again. A payee that no longer starts with the prefix is left as typed.
void CTrustSendCheque::OnBankCheque() {
    CString payee;
    m_payTo.GetWindowText(payee);
    if (Checked(kBankCheque)) {
        payee = kBankChequePrefix + payee;
    } else if (payee.Left(int(sizeof kBankChequePrefix) - 1) == kBankChequePrefix) {
        payee = payee.Mid(int(sizeof kBankChequePrefix) - 1);
    }
    m_payTo.SetWindowText(payee);
    SetToday();
}

void CTrustSendCheque::OnHandwritten() {
    SetToday();
    if (Checked(kHandwritten)) {
        Check(kEft, false);
        SetNumber("CH", Counter(trust::kNextManualCheque), true);
        return;
    }
    // The tick can be cleared when there is a printed number to go back to. With a printed counter
    // of 0 the box is ticked again and the manual number stays.
    const long printed = Counter(trust::kNextCheque);
    if (printed != 0) {
        SetNumber("CH", printed, false);
    } else {
        SetNumber("CH", Counter(trust::kNextManualCheque), true);
        Check(kHandwritten, true);
    }
}

void CTrustSendCheque::OnElectronicFundTransfer() {
    SetDlgItemText(kDate, Today());
    if (Checked(kEft)) {
        Check(kHandwritten, false);
        SetNumber("EF", Counter(trust::kNextEft), false);
        DateEditable(true);
        Check(kBankCheque, false);
        return;
    }
    // Reached when EFT is unticked. Ticking it had cleared Handwritten, so OnHandwritten at the
    // end picks the printed number, or the manual one when there is none.
    CString payee;
    m_payTo.GetWindowText(payee);
    if (payee.Left(int(sizeof kBankChequePrefix) - 1) == kBankChequePrefix)
        m_payTo.SetWindowText(payee.Mid(int(sizeof kBankChequePrefix) - 1));
    DateEditable(true);
    SetDlgItemText(kIbaOpeningDate, Today());
    Check(kBankCheque, false);
    OnHandwritten();
}

void CTrustSendCheque::OnReferenceChanged(NMHDR* notify, LRESULT* result) {
    *result = 0;
    auto* validate = reinterpret_cast<MENMHDR*>(notify);
    // Moving to Cancel skips the lookup, so the dialog can be left with an unknown reference in
    // the box.
    if (validate && validate->hwndNewFocus && validate->hwndNewFocus == m_btnCancel.GetSafeHwnd()) return;
    CString typed;
    m_reference.GetWindowText(typed);
    // Tabbing through an unchanged reference must not reload, since LoadLedger would wipe the
    // payment being typed.
    if (typed == m_referenceKey) return;
    const CString previous = m_referenceKey;
    // LoadLedger reads the member and not the box, so the new key is stored first. The current
    // file and main title change after the ledger has been found.
    m_referenceKey = typed;
    if (LoadLedger()) {
        m_doc.SetCurrentFile(typed);
        UpdateMainTitle(m_doc);
        if (validate) validate->bValid = TRUE;
        RefreshActiveView(m_doc);
    } else {
        // With the old key back, the same unknown text still differs from it and is looked up
        // again next time.
        m_referenceKey = previous;
    }
}

LRESULT CTrustSendCheque::OnReferencePicked(WPARAM, LPARAM) {
    LRESULT result = 0;
    // A pick from the lookup has no notification to pass on; the null pointer makes the handler
    // skip the focus test and the validity flag.
    OnReferenceChanged(nullptr, &result);
    return 0;
}

// Takes the reference from m_referenceKey, the key last accepted, and not from the box. EFT is
// tested before Handwritten, so it wins if both are ticked.
trust::ChequeEntry CTrustSendCheque::Entry() const {
    trust::ChequeEntry e;
    auto text = [this](int id) {
        CString value;
        GetDlgItemText(id, value);
        return value;
    };
    e.reference = m_referenceKey;
    e.numberText = text(kNumber);
    e.date = text(kDate);
    e.drawer = text(kDrawer);
    e.payee = text(kPayTo);
    e.details = text(kDetails);
    e.amount = m_amount.GetValue();
    e.kind = Checked(kEft) ? trust::PaymentKind::Eft
             : Checked(kHandwritten) ? trust::PaymentKind::Handwritten
                                     : trust::PaymentKind::Printed;
    e.bankCheque = Checked(kBankCheque);
    e.secondBook = SecondBook();
    return e;
}

// The base OnOK is not called, which is why the dialog stays open after a payment.
void CTrustSendCheque::OnOK() {
    // Enter can press OK while the focus is still in Amount, so the figures are brought up to date
    // here.
    OnKillFocusAmount();
    trust::ChequeEntry entry = Entry();
    // Taken before the checks and the posting, so the EFT report carries the moment OK was
    // pressed.
    const CTime pressed = CTime::GetCurrentTime();
    const double cents = RoundAmount(entry.amount, 2);
    // The date is parsed when the rounded amount is within limits. An amount of 0.004 rounds to 0
    // and skips this, leaving the date box untouched. A date that cannot be read goes on to the
    // check as empty text.
    if (cents > 0 && cents <= trust::kChequeLimit) {
        int read = 0;
        const CString normalised = m_date.ParseTypedDate(entry.date, &read);
        entry.date = read ? normalised : CString();
        if (read) SetDlgItemText(kDate, normalised);
    }
    // A bad amount reloads the whole form and a refused date goes back to today, while the
    // remaining cases leave the typed entry as it is.
    switch (trust::CheckChequeEntry(m_doc, entry)) {
    case trust::ChequeCheck::Passed: break;
    case trust::ChequeCheck::TooSmall:
    case trust::ChequeCheck::TooLarge: LoadLedger(); return;
    case trust::ChequeCheck::Date:
        SetDlgItemText(kDate, Today());
        m_date.SetFocus();
        return;
    case trust::ChequeCheck::FutureDeclined: SetDlgItemText(kDate, Today()); return;
    case trust::ChequeCheck::NoPayee: m_payTo.SetFocus(); return;
    case trust::ChequeCheck::BalanceSheetDeclined:
    case trust::ChequeCheck::Iba: return;
    }
    trust::ChequeFunds funds;
    funds.allowNegative = m_allowNegative;
    // Holds a pointer to the dialog's own list, which outlives the call.
    funds.clearance = &m_types;
    const trust::ChequePosted posted = trust::PostCheque(m_doc, entry, funds);
    if (posted.outcome == trust::ChequeOutcome::Posted) RefreshActiveView(m_doc);
    // The report reads seller, buyer and address from the boxes, so it must run before the
    // LoadLedger below empties them.
    if (posted.outcome == trust::ChequeOutcome::Posted && entry.kind == trust::PaymentKind::Eft) {
        CString seller, buyer, address;
        GetDlgItemText(kSeller, seller);
        GetDlgItemText(kBuyer, buyer);
        GetDlgItemText(kPropertyAddress, address);
        trust::EftAuthorityReport(
            m_doc, {CString(m_referenceKey).TrimRight(), entry.payee, entry.details, entry.date, RoundAmount(entry.amount, 2),
                    posted.numberText, m_doc.GetUserName(false), posted.conveyancer, address, seller, buyer,
                    pressed.Format("%d/%m/%Y %H:%M:%S")});
    }
    // Outcomes other than these two keep the form as typed, so the user can try again.
    if (posted.outcome == trust::ChequeOutcome::Posted || posted.outcome == trust::ChequeOutcome::Refused) LoadLedger();
}
