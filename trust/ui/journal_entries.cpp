// Journal entries: see journal_entries.h.
#include "trust/ui/journal_entries.h"

#include "controls/button_images.h"
#include "core/current_file.h"
#include "core/date_text.h"
#include "core/money.h"
#include "platform/mfc/ui/ddx.h"
#include "trust/ledger_display.h"
#include "trust/posting_run.h"
#include "trust/trust_account.h"
#include "trust/trust_tables.h"
#include "trust/trust_totals.h"
#include "trust/ui/cheques_resources.h"

using namespace trust::ui::journal;

namespace {

// Two decimals and no thousands separators, so 1234.5 becomes "1234.50".
CString Money(double value) {
    CString text;
    text.Format("%.02f", value);
    return text;
}

}  // namespace

// The lookup message is handled without regard to its parameters, so the two EN_SETFOCUS entries
// are what tell OnReferencePicked which box the pick belongs to. Removing them would send every
// pick to the debit side.
BEGIN_MESSAGE_MAP(CTrustJournalEntry, CDialog)
    ON_EN_KILLFOCUS(kAmount, OnKillFocusAmount)
    ON_EN_SETFOCUS(kDebitReference, OnSetFocusDebit)
    ON_EN_SETFOCUS(kCreditReference, OnSetFocusCredit)
    ON_NOTIFY(OXMEN_VALIDATE, kDebitReference, OnDebitReferenceChanged)
    ON_NOTIFY(OXMEN_VALIDATE, kCreditReference, OnCreditReferenceChanged)
    ON_MESSAGE(WM_LOOKUP_REFNUM_PICKED, OnReferencePicked)
END_MESSAGE_MAP()

CTrustJournalEntry::CTrustJournalEntry(CSettlementDoc& doc, CWnd* pParent)
    : CDialog((trust::ui::RegisterChequeResources(), IDD), pParent), m_doc(doc) {}

// Attaches the member controls to their windows. CDialog::OnInitDialog triggers it, so the members
// cannot be used as windows before that call.
void CTrustJournalEntry::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, kDebitReference, m_debitReference);
    DDX_Control(pDX, kCreditReference, m_creditReference);
    DDX_Control(pDX, kDetails, m_details);
    DDX_Control(pDX, kAmount, m_amount);
    DDX_Control(pDX, kDebitBalance, m_debitBalanceBox);
    DDX_Control(pDX, kCreditBalance, m_creditBalanceBox);
    DDX_Control(pDX, IDOK, m_btnOk);
    DDX_Control(pDX, IDCANCEL, m_btnCancel);
}

BOOL CTrustJournalEntry::OnInitDialog() {
    // Set before the base call, which attaches the boxes, so that they are already in ledger mode
    // when they get their windows.
    m_debitReference.ledgerMode = true;
    m_creditReference.ledgerMode = true;
    CDialog::OnInitDialog();
    SetDialogButtonImages(&m_btnCancel, &m_btnOk);
    m_details.listMode = 2;
    // The number boxes must be attached by now, so this follows the base call.
    for (COXNumEdit* box : {&m_amount, &m_debitBalanceBox, &m_creditBalanceBox}) box->SetFractionalDigitCount(2);
    static_cast<CEdit*>(GetDlgItem(kDetails))->LimitText(60);
    // Thirteen characters hold an amount up to 9999999999.99: ten digits, the point and two
    // decimals.
    static_cast<CEdit*>(GetDlgItem(kAmount))->LimitText(13);
    m_debitKey = m_doc.GetCurrentRefNumKey();
    // Must come before LoadDebitLedger, which reaches UnclearedTotal through ShowDebit and passes
    // it this list. The cut-offs are worked out only from a list that was read.
    if (trust::ReadClearanceList(m_doc, m_types)) trust::ComputeCutOffs(m_types);
    LoadDebitLedger();
    // The close is posted, not sent, so it is handled after the dialog has finished initialising
    // and not in the middle of it.
    if (trust::TrustLockRefuses(m_doc)) PostMessage(WM_CLOSE);
    CenterWindow();
    return TRUE;
}

// A masked box with nothing typed still returns the mask's own text, so blank input is recognised
// by comparing with this and not with "".
CString CTrustJournalEntry::EmptyReference() const { return m_creditReference.GetEditMask().emptyText(); }

double CTrustJournalEntry::UnclearedTotal() const {
    return trust::ReadUnclearedReceipts(m_doc, m_debitKey, m_types).amount;
}

// Callers have already found the ledger, so the lookup's result is not tested again here. Fills
// the debit side and resets the amount, the funds and the number shown.
void CTrustJournalEntry::ShowDebit(const CString& reference) {
    trust::LedgerDisplay ledger;
    trust::ReadLedgerDisplay(m_doc, reference, ledger);
    // TrimRight changes the string it is called on, so it works on a copy of the reference.
    m_debitReference.SetWindowText(CString(reference).TrimRight());
    GetDlgItem(kDebitSystemLedger)->ShowWindow(ledger.systemLedger ? SW_SHOW : SW_HIDE);
    SetDlgItemText(kDebitAddress, ledger.propertyAddress);
    SetDlgItemText(kDebitSeller, ledger.vendor);
    SetDlgItemText(kDebitBuyer, ledger.purchaser);
    SetDlgItemText(kDate, DbfDateToText(trust::TodayDbf()));
    SetDlgItemText(kEntryBy, m_doc.GetUserName(false));
    m_amount.SetValue(0);
    SetDlgItemText(kCreditBalance, "0.00");
    // Kept as the starting balance; OnKillFocusAmount subtracts from this member and changes only
    // the box.
    m_debitBalance = ledger.closingBalance;
    m_debitBalanceBox.SetValue(m_debitBalance);
    m_uncleared = UnclearedTotal();
    // Available funds are the balance less receipts not yet cleared: a balance of 1000 with 250
    // uncleared shows 750.
    SetDlgItemText(kFunds, FormatMoney(m_debitBalance - m_uncleared));
    // A negative number is shown as 0. The number is for display only: Entry does not pass it to
    // the posting.
    const long next = trust::ReadNextNumber(m_doc, trust::kNextJournal);
    SetDlgItemText(kNumber, trust::TransactionName("JO", next < 0 ? 0 : next));
}

// Leaves the credit reference box and m_creditKey alone; a caller that wants those emptied does it
// itself.
void CTrustJournalEntry::EmptyCredit() {
    for (int id : {kCreditAddress, kCreditSeller, kCreditBuyer}) SetDlgItemText(id, "");
    m_creditBalance = 0;
    SetDlgItemText(kCreditBalance, "0.00");
}

// Run when the dialog opens, after a posting and when the amount is refused. A ledger that is
// found is shown, and any result other than Found or NotFound blanks the debit side; both then go
// on to reset the credit side and the amount.
void CTrustJournalEntry::LoadDebitLedger() {
    trust::LedgerDisplay ledger;
    const trust::LedgerLookup found = trust::ReadLedgerDisplay(m_doc, m_debitKey, ledger);
    // Returns before any box is touched, so whatever the form shows stays as it is.
    if (found == trust::LedgerLookup::NotFound) {
        MessageBeep(MB_ICONWARNING);
        m_creditReference.SetFocus();
        return;
    }
    if (found == trust::LedgerLookup::Found) {
        ShowDebit(m_debitKey);
    } else {
        for (int id : {kNumber, kDate, kEntryBy, kDebitAddress, kDebitSeller, kDebitBuyer, kDebitReference})
            SetDlgItemText(id, "");
        m_debitBalance = 0;
        m_debitBalanceBox.SetValue(0);
    }
    m_amount.SetValue(0);
    SetDlgItemText(kDetails, "");
    EmptyCredit();
    m_creditReference.SetWindowText("");
    // Without this, typing the same credit reference again would count as unchanged in
    // OnCreditReferenceChanged and its details would not be filled in.
    m_creditKey.Empty();
    GetDlgItem(kCreditSystemLedger)->ShowWindow(SW_HIDE);
    m_debitReference.SetFocus();
}

// Works from the stored balances and not from what the boxes show, so running it twice does not
// move the amount twice. With 500 on the debit side, 20 on the credit side and an amount of
// 120.50, the boxes show 379.50 and 140.50 however often it runs.
void CTrustJournalEntry::OnKillFocusAmount() {
    const double amount = m_amount.GetValue();
    m_debitBalanceBox.SetValue(RoundAmount(m_debitBalance - amount, 2));
    m_creditBalanceBox.SetValue(RoundAmount(m_creditBalance + amount, 2));
}

void CTrustJournalEntry::OnSetFocusDebit() { m_debitHadFocus = true; }
void CTrustJournalEntry::OnSetFocusCredit() { m_debitHadFocus = false; }

// A null notification counts as not leaving, because OnReferencePicked calls the handlers with
// nullptr. The new focus window is tested for null first, so it cannot match a button that has no
// window.
bool CTrustJournalEntry::LeavingForCancel(NMHDR* notify) const {
    auto* validate = reinterpret_cast<MENMHDR*>(notify);
    return validate && validate->hwndNewFocus && validate->hwndNewFocus == m_btnCancel.GetSafeHwnd();
}

void CTrustJournalEntry::OnDebitReferenceChanged(NMHDR* notify, LRESULT* result) {
    *result = 0;
    if (LeavingForCancel(notify)) return;
    CString typed;
    m_debitReference.GetWindowText(typed);
    // An unchanged or blank reference needs no lookup. Both sides go through ReferenceKey so that
    // they are compared in the same form.
    if (trust::ReferenceKey(typed) == trust::ReferenceKey(m_debitKey) || typed == EmptyReference()) return;
    trust::LedgerDisplay ledger;
    if (trust::ReadLedgerDisplay(m_doc, typed, ledger) == trust::LedgerLookup::Found) {
        m_debitKey = trust::ReferenceKey(typed);
        ShowDebit(m_debitKey);
        // The debit account is the program's current file, so changing it here changes the file
        // for the whole program and its title.
        m_doc.SetCurrentFile(typed);
        UpdateMainTitle(m_doc);
        return;
    }
    // The lookup failed, so the last good reference goes back into the box; m_debitKey was not
    // changed.
    m_debitReference.SetWindowText(CString(m_debitKey).TrimRight());
    m_debitReference.SetFocus();
    MessageBeep(MB_ICONWARNING);
}

void CTrustJournalEntry::OnCreditReferenceChanged(NMHDR* notify, LRESULT* result) {
    *result = 0;
    if (LeavingForCancel(notify)) return;
    CString typed;
    m_creditReference.GetWindowText(typed);
    // A ledger cannot be journalled to itself, so typing the debit reference here empties the
    // credit details.
    if (trust::ReferenceKey(typed) == trust::ReferenceKey(m_debitKey)) {
        EmptyCredit();
    } else if (typed != m_creditKey && typed != EmptyReference()) {
        trust::LedgerDisplay ledger;
        if (trust::ReadLedgerDisplay(m_doc, typed, ledger) == trust::LedgerLookup::Found) {
            m_creditKey = typed;
            GetDlgItem(kCreditSystemLedger)->ShowWindow(ledger.systemLedger ? SW_SHOW : SW_HIDE);
            SetDlgItemText(kCreditAddress, ledger.propertyAddress);
            SetDlgItemText(kCreditSeller, ledger.vendor);
            SetDlgItemText(kCreditBuyer, ledger.purchaser);
            m_creditBalance = ledger.closingBalance;
            SetDlgItemText(kCreditBalance, Money(m_creditBalance));
        } else {
            EmptyCredit();
            m_creditKey.Empty();
            GetDlgItem(kCreditSystemLedger)->ShowWindow(SW_HIDE);
            m_creditReference.SetFocus();
            MessageBeep(MB_ICONWARNING);
        }
    }
    // Reached by every path except leaving for Cancel, because the credit balance may have changed
    // after the amount was typed. With 50 entered and a newly found balance of 200, the box goes
    // from 200.00 to 250.00.
    OnKillFocusAmount();
}

LRESULT CTrustJournalEntry::OnReferencePicked(WPARAM, LPARAM) {
    LRESULT result = 0;
    // The pick goes through the same handler as typed text, so both get the same checks.
    if (m_debitHadFocus) OnDebitReferenceChanged(nullptr, &result);
    else OnCreditReferenceChanged(nullptr, &result);
    return 0;
}

// The debit side comes from the stored key, the credit side from the box as it stands. The mask's
// empty text goes along so that the check can recognise a blank credit reference.
trust::JournalEntry CTrustJournalEntry::Entry() const {
    trust::JournalEntry e;
    e.debitReference = m_debitKey;
    CString credit;
    m_creditReference.GetWindowText(credit);
    e.creditReference = credit;
    e.emptyReference = EmptyReference();
    GetDlgItemText(kEntryBy, e.user);
    GetDlgItemText(kDetails, e.details);
    e.amount = m_amount.GetValue();
    return e;
}

// Does not call the base class, which would close the dialog.
void CTrustJournalEntry::OnOK() {
    OnKillFocusAmount();
    const trust::JournalEntry entry = Entry();
    // An amount out of range reloads the whole form. A missing credit reference only moves the
    // focus, and the last two cases return with the entries untouched.
    switch (trust::CheckJournalEntry(entry)) {
    case trust::JournalCheck::Passed: break;
    case trust::JournalCheck::TooSmall:
    case trust::JournalCheck::TooLarge: LoadDebitLedger(); return;
    case trust::JournalCheck::NoCredit: m_creditReference.SetFocus(); return;
    case trust::JournalCheck::Iba:
    case trust::JournalCheck::SameReference: return;
    }
    trust::TrustAccountDetails account;
    trust::JournalFunds funds;
    // When the account cannot be read, allowNegative keeps the default that JournalFunds gives it.
    if (trust::ReadTrustAccount(m_doc, account)) funds.allowNegative = account.allowNegativeCheques;
    // Only the address is passed; the list belongs to the dialog, which outlives the call.
    funds.clearance = &m_types;
    const trust::JournalOutcome outcome = trust::PostJournal(m_doc, entry, funds).outcome;
    if (outcome == trust::JournalOutcome::Posted) RefreshActiveView(m_doc);
    // Only these two outcomes start a new entry. After any other, the typed values stay in the
    // form.
    if (outcome == trust::JournalOutcome::Posted || outcome == trust::JournalOutcome::UnclearedRejected)
        LoadDebitLedger();
}
