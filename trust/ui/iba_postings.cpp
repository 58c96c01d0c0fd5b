// The IBA postings' dialogs: see iba_postings.h.
#include "trust/ui/iba_postings.h"

#include "controls/grid_report/grid_report_services.h"
#include "controls/grid_report/print_grid_report.h"
#include "core/current_file.h"
#include "core/date_text.h"
#include "core/money.h"
#include "core/office_settings.h"
#include "core/record_fields.h"
#include "core/table_access.h"
#include "core/table_catalog.h"
#include "core/text_helpers.h"
#include "platform/xbase/xbase.h"
#include "trust/iba_postings.h"
#include "trust/posting_run.h"
#include "trust/trust_tables.h"
#include "trust/trust_totals.h"
#include "trust/ui/iba_posting_resources.h"

using namespace trust::ui;

namespace {

// Values for the edit boxes' listMode: the Details box draws on this list, and the boxes that hold
// people's names draw on the next one.
constexpr int kDetailsList = 2;
constexpr int kReceiptNamesList = 3;
constexpr int kNameLimit = 50;
constexpr int kAmountLimit = 13;
// Applies to money out as well as money in: both OnOK handlers test against it. kTooLargeMessage
// spells the figure out, so the two must be changed together.
constexpr double kReceiptLimit = 10000000.00;

const char kNoAccountMessage[] = "IBA Account has not been selected";
const char kTooSmallMessage[] = "Must receive amounts more than $0.00";
const char kTooLargeMessage[] = "Must receive amounts less than $10,000,000.00";
const char kSupervisoryBoardMessage[] =
    "Interest Bearing Account\n\n"
    "This ledger is recorded as the\n"
    "Supervisory Board Deposit Ref.\n"
    "Number, so cannot be used\n"
    "with Interest Bearing Account.\n";
const char kInvalidDateMessage[] = "Invalid date";

// trustacc BankSASB, the Supervisory Board deposit ledger, trimmed on the right.
CString SupervisoryBoardLedger(CSettlementDoc& doc) {
    // Reads the first record only. A table that can't be opened or has no record gives "", which
    // matches no posting in OnOK, because an accepted reference is never blank once an account is
    // listed for it.
    TableHandle account;
    if (OpenTable(doc, account.Slot(), trust::kTrustaccTable, 0) != 1) return CString();
    if (d4top(account.get()) != r4success || d4eof(account.get())) return CString();
    return TrimTrailing(FieldText(account.get(), "BANKSASB"));
}

// Used for the amount and the balance alike, so both show two decimals and start from 0.
void SetUpAmountBox(COXNumEdit& box) {
    box.SetDecimalDigitCount(10);
    box.SetFractionalDigitCount(2);
    box.SetLimitText(kAmountLimit);
    box.SetValue(0);
}

// The date box's text as a posting takes it; false (told, today shown) when it is no date,
// or it lies in the future and the user answered No (today shown).
bool TakeDate(CFPSDateTimeCtrl& box, CString& dbfDate) {
    CString text;
    box.GetWindowText(text);
    text.Trim();
    // Day first, the form every date box here is filled with: 5 March 2024 shows as 05/03/2024.
    const CString today = COleDateTime::GetCurrentTime().Format("%d/%m/%Y");
    if (!IsValidDateText(text, 0)) {
        AfxMessageBox(kInvalidDateMessage, MB_OK);
        box.SetWindowText(today);
        return false;
    }
    // The question is put only for a future date, since && stops at the first false. Any answer
    // but Yes refuses the date.
    if (trust::IsFutureDate(text) && AfxMessageBox(trust::kFutureDateQuestion, MB_YESNO | MB_ICONQUESTION) != IDYES) {
        box.SetWindowText(today);
        return false;
    }
    // The caller's string is written only on success, so a refused date leaves it as it was.
    dbfDate = TextDateToDbf(text);
    return true;
}

}  // namespace

// ---- What the three share -----------------------------------------------------------------

BEGIN_MESSAGE_MAP(CIbaPostingDialog, CDialog)
    ON_NOTIFY(OXMEN_VALIDATE, iba_posting::kReference, OnReferenceValidate)
    ON_MESSAGE(WM_LOOKUP_REFNUM_PICKED, OnReferencePicked)
    ON_CBN_SELCHANGE(iba_posting::kAccount, OnAccountChange)
END_MESSAGE_MAP()

CIbaPostingDialog::CIbaPostingDialog(UINT idd, CSettlementDoc& doc, CWnd* pParent)
    : CDialog((RegisterIbaPostingResources(), idd), pParent), m_doc(doc) {}

// Attaches the controls the three dialogs share. Each derived dialog calls this first and then
// attaches its own.
void CIbaPostingDialog::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, iba_posting::kReference, m_referenceBox);
    DDX_Control(pDX, iba_posting::kAccount, m_accountList);
    DDX_Control(pDX, IDCANCEL, m_btnCancel);
    DDX_Control(pDX, IDOK, m_btnOk);
}

BOOL CIbaPostingDialog::OnInitDialog() {
    // Set before the base call, because that call runs DoDataExchange, which attaches the box to
    // its window. The derived dialogs set listMode ahead of their base call in the same way.
    m_referenceBox.ledgerMode = true;
    CDialog::OnInitDialog();
    SetDialogButtonImages(&m_btnCancel, &m_btnOk);
    return TRUE;
}

// Trims on the right only, so leading blanks survive. A caller that must refuse blank text trims
// the left as well, as the cancellation reason does.
CString CIbaPostingDialog::Item(int id) const {
    CString text;
    GetDlgItemText(id, text);
    text.TrimRight();
    return text;
}

CString CIbaPostingDialog::TodayShown() { return COleDateTime::GetCurrentTime().Format("%d/%m/%Y"); }

CString CIbaPostingDialog::SelectedLine() const {
    // GetCurSel gives -1 when nothing is selected, and the line is then "". The OnOK handlers for
    // receipts and payments rely on that to detect a missing account.
    const int at = m_accountList.GetCurSel();
    if (at < 0) return CString();
    CString line;
    m_accountList.GetLBText(at, line);
    return line;
}

CString CIbaPostingDialog::SelectedNumber() const { return trust::IbaAccountNumberOf(SelectedLine()); }

bool CIbaPostingDialog::LedgerStep(const CString& text) {
    using namespace iba_posting;
    {
        // The inner block ends this handle's life before the hooks below run and the accounts
        // table is opened.
        TableHandle ledgers;
        if (TrimTrailing(text).IsEmpty() || !OpenIndexedTable(m_doc, ledgers, kLedgersTable, trust::kLedgersRefIndex) ||
            !trust::SeekLedger(ledgers.get(), TrimTrailing(text)))
            return false;
        // Kept exactly as typed, because ReferenceStep compares it with the raw text of the box.
        // Every use as a key trims it first.
        m_acceptedReference = text;
        SetDlgItemText(kPropertyAddress, FieldTextTrimmed(ledgers.get(), "PROPADD"));
        SetDlgItemText(kSeller, FieldTextTrimmed(ledgers.get(), "VENDOR"));
        SetDlgItemText(kBuyer, FieldTextTrimmed(ledgers.get(), "PURCHASER"));
    }
    // Comes before the accounts are listed, so OnNoAccounts can blank again what this hook fills
    // in, such as the date and the receiver.
    OnLedgerAccepted();
    m_accountList.ResetContent();
    {
        TableHandle accounts;
        if (OpenIndexedTable(m_doc, accounts, kNewIntBearTable, trust::kNewIntBearRefIndex))
            for (const trust::IbaAccount& a : trust::IbaAccountsOf(accounts.get(), TrimTrailing(text))) {
                // The list holds nothing but the line's text. AccountStep finds the account again
                // by comparing this text with Line(), so both must keep using the same method.
                m_accountList.AddString(a.Line());
                OnAccountListed(a);
            }
    }
    if (m_accountList.GetCount() == 0) OnNoAccounts();
    else m_accountList.SetCurSel(0);
    // Called by hand because SetCurSel sends no CBN_SELCHANGE. With an empty list it passes null
    // to OnAccountSelected.
    AccountStep();
    m_doc.SetCurrentFile(TrimTrailing(text));
    UpdateMainTitle(m_doc);
    return true;
}

bool CIbaPostingDialog::ReferenceStep() {
    CString text;
    m_referenceBox.GetWindowText(text);
    // Unchanged text skips the ledger step, so leaving the box again does not reset a half-filled
    // dialog. An empty box is never reported as accepted, even when it equals an empty accepted
    // reference.
    if (text == m_acceptedReference) return !text.IsEmpty();
    const bool accepted = LedgerStep(text);
    // Runs after a refusal too. In the receipt and payment dialogs it works out the balance again
    // from the amount now in the box.
    AfterReferenceChange();
    RefreshActiveView(m_doc);
    return accepted;
}

bool CIbaPostingDialog::ReferenceAccepted() {
    CString text;
    m_referenceBox.GetWindowText(text);
    // Two empty strings also count as equal here, so a dialog with no ledger yet gets past this
    // test. Receipts and payments are then stopped by the empty account line.
    if (text == m_acceptedReference || ReferenceStep()) return true;
    GotoDlgCtrl(&m_referenceBox);
    return false;
}

void CIbaPostingDialog::AccountStep() {
    const CString line = SelectedLine();
    if (line.IsEmpty()) {
        OnAccountSelected(nullptr);
        return;
    }
    // The table is read afresh on each call instead of keeping the accounts from LedgerStep, so
    // the balance handed on is the one stored now. The OnOK handlers call this after posting for
    // that reason.
    TableHandle accounts;
    if (OpenIndexedTable(m_doc, accounts, kNewIntBearTable, trust::kNewIntBearRefIndex))
        for (const trust::IbaAccount& a : trust::IbaAccountsOf(accounts.get(), TrimTrailing(m_acceptedReference)))
            if (a.Line() == line) {
                // Closed first so that the hook runs without this table open; the cancel dialog's
                // hook opens the transactions table. Hooks should use the account pointer during
                // the call only and copy what they need.
                accounts.Close();
                OnAccountSelected(&a);
                return;
            }
    // Reached when the table can't be opened or no account has the selected line any longer.
    OnAccountSelected(nullptr);
}

void CIbaPostingDialog::OnReferenceValidate(NMHDR* pNMHDR, LRESULT* pResult) {
    auto* info = reinterpret_cast<MENMHDR*>(pNMHDR);
    *pResult = 0;
    // Cancel must stay reachable from a reference that is no ledger.
    if (info->hwndNewFocus && info->hwndNewFocus == m_btnCancel.GetSafeHwnd()) {
        // Accepts the text without running the reference step, so nothing is looked up or reset on
        // the way to Cancel.
        info->bValid = TRUE;
        return;
    }
    CString text;
    m_referenceBox.GetWindowText(text);
    // An empty box left alone is no entry to refuse.
    info->bValid = ReferenceStep() || (text.IsEmpty() && m_acceptedReference.IsEmpty()) ? TRUE : FALSE;
    if (!info->bValid) info->nPosition = 0;
}

LRESULT CIbaPostingDialog::OnReferencePicked(WPARAM, LPARAM) {
    // A reference picked from the lookup takes the same path as a typed one. The result isn't
    // needed, as there is no focus change to hold back.
    ReferenceStep();
    return 0;
}

void CIbaPostingDialog::OnAccountChange() { AccountStep(); }

// ---- Receipts/Income ------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CIBA_ReceiptsIncome, CIbaPostingDialog)
    ON_EN_KILLFOCUS(iba_posting::kAmount, OnAmountKillFocus)
END_MESSAGE_MAP()

CIBA_ReceiptsIncome::CIBA_ReceiptsIncome(CSettlementDoc& doc, CWnd* pParent) : CIbaPostingDialog(IDD, doc, pParent) {}

void CIBA_ReceiptsIncome::DoDataExchange(CDataExchange* pDX) {
    CIbaPostingDialog::DoDataExchange(pDX);
    using namespace iba_posting;
    DDX_Control(pDX, kReceiver, m_receiverBox);
    DDX_Control(pDX, kName, m_receivedFromBox);
    DDX_Control(pDX, kAmount, m_amountBox);
    DDX_Control(pDX, kBalance, m_balanceBox);
    DDX_Control(pDX, kReceiptType, m_typeList);
}

BOOL CIBA_ReceiptsIncome::OnInitDialog() {
    // Has to be set before the base OnInitDialog attaches these boxes. Limits, list entries and
    // texts need the attached windows and so come after it.
    m_receiverBox.listMode = kReceiptNamesList;
    m_receivedFromBox.listMode = kReceiptNamesList;
    CIbaPostingDialog::OnInitDialog();
    using namespace iba_posting;
    SetUpAmountBox(m_amountBox);
    SetUpAmountBox(m_balanceBox);
    m_receiverBox.SetLimitText(kNameLimit);
    m_receivedFromBox.SetLimitText(kNameLimit);
    for (const char* type : {"Cheque", "EFT", "Cash", "Interest Income"}) m_typeList.AddString(type);
    m_typeList.SetCurSel(0);
    // The date box is attached here and not in DoDataExchange, so it can't be used before this
    // line.
    m_dateBox.AttachToDlgItem(this, kDate);
    m_dateBox.SetWindowText(TodayShown());
    m_referenceBox.SetWindowText(TrimTrailing(m_doc.GetCurrentRefNumKey()));
    // Emptied so that the reference just put in the box counts as not yet accepted. The first
    // reference step then loads the ledger and its accounts.
    m_acceptedReference.Empty();
    ShowNextReceiptNumber();
    return TRUE;
}

// Shows the stored last receipt number plus one: 41 in AMOUNT shows as 42. This is a forecast
// only, as the number that counts is the one PostIbaReceipt returns. If the table or record can't
// be read, the box is left alone.
void CIBA_ReceiptsIncome::ShowNextReceiptNumber() {
    TableHandle totals;
    if (OpenTable(m_doc, totals.Slot(), trust::kTotalsTable, 0) != 1) return;
    if (GoRecordChecked(totals.get(), trust::kLastIbaReceipt) != 0) return;
    CString number;
    number.Format("%d", int(FieldDouble(totals.get(), "AMOUNT")) + 1);
    SetDlgItemText(iba_posting::kReceiptNumber, number);
}

void CIBA_ReceiptsIncome::OnLedgerAccepted() {
    m_dateBox.SetWindowText(TodayShown());
    SetDlgItemText(iba_posting::kReceiver, m_doc.GetUserName(false));
}

// Runs once for each account, so each call overwrites the one before. The account step that
// follows puts in the names of the selected account.
void CIBA_ReceiptsIncome::OnAccountListed(const trust::IbaAccount& a) {
    SetDlgItemText(iba_posting::kName, a.behalfOf);
    SetDlgItemText(iba_posting::kBehalfOf, a.behalfOf);
}

// Takes back what OnLedgerAccepted has just filled in. The balance must be zeroed here, since
// OnAccountSelected returns at once on null and would leave the previous ledger's figure.
void CIBA_ReceiptsIncome::OnNoAccounts() {
    using namespace iba_posting;
    m_dateBox.SetWindowText("");
    SetDlgItemText(kReceiver, "");
    m_typeList.SetCurSel(0);
    m_amountBox.SetValue(0);
    m_balanceBox.SetValue(0);
    m_accountBalance = 0;
}

void CIBA_ReceiptsIncome::OnAccountSelected(const trust::IbaAccount* a) {
    if (!a) return;
    m_amountBox.SetValue(0);
    // Kept apart from the balance box because AmountStep needs the stored balance as its starting
    // point, not the figure on display.
    m_accountBalance = a->amount;
    m_balanceBox.SetValue(m_accountBalance);
    SetDlgItemText(iba_posting::kName, a->behalfOf);
    SetDlgItemText(iba_posting::kBehalfOf, a->behalfOf);
}

// Works from m_accountBalance and never from the balance box, so running it twice adds nothing
// twice: 1000.00 with 250.25 entered shows 1250.25 however often the focus leaves the box.
void CIBA_ReceiptsIncome::AmountStep() {
    const double amount = RoundAmount(m_amountBox.GetValue(), 2);
    m_balanceBox.SetValue(RoundAmount(amount + m_accountBalance, 2));
    m_amountBox.SetValue(amount);
}

// Checks the reference, account, amount, ledger and date in that order, then posts, prints and
// resets. The base OnOK is not called, which is what keeps the dialog open.
void CIBA_ReceiptsIncome::OnOK() {
    using namespace iba_posting;
    if (!ReferenceAccepted()) return;
    // Enter can press OK while the amount box still has the focus, so its kill-focus handler may
    // not have run yet.
    AmountStep();
    const CString line = SelectedLine();
    if (line.IsEmpty()) {
        AfxMessageBox(kNoAccountMessage, MB_OK);
        return;
    }
    const double amount = RoundAmount(m_amountBox.GetValue(), 2);
    // Written as !(amount > 0) so that zero, negative amounts and a NaN are all refused. The
    // message is then chosen by the same test.
    if (!(amount > 0) || amount > kReceiptLimit) {
        AfxMessageBox(amount > 0 ? kTooLargeMessage : kTooSmallMessage, MB_OK);
        m_amountBox.SetValue(0);
        return;
    }
    if (TrimTrailing(m_acceptedReference) == SupervisoryBoardLedger(m_doc)) {
        AfxMessageBox(kSupervisoryBoardMessage, MB_OK);
        m_amountBox.SetValue(0);
        return;
    }
    trust::IbaMovement m;
    // Comes after the other checks, so the question about a future date is asked only for a
    // receipt that could otherwise be posted.
    if (!TakeDate(m_dateBox, m.dbfDate)) return;
    CString dateText;
    m_dateBox.GetWindowText(dateText);
    m.reference = TrimTrailing(m_acceptedReference);
    m.number = trust::IbaAccountNumberOf(line);
    m.user = Item(kReceiver);
    m.name = Item(kName);
    m.behalfOf = Item(kBehalfOf);
    CString type;
    if (m_typeList.GetCurSel() >= 0) m_typeList.GetLBText(m_typeList.GetCurSel(), type);
    // The receipt type serves as the details of the transaction, and the same text is printed
    // under "Form".
    m.details = type;
    m.amount = amount;
    trust::IbaPosted posted;
    const bool committed = trust::PostIbaReceipt(m_doc, m, &posted) == trust::IbaPostResult::Posted;
    // A receipt is printed only for a committed posting and carries the number the posting
    // returned, not the one shown in the dialog.
    if (committed)
        PrintIbaReceipt(m_doc, {line, m.reference, m.number, dateText.Trim(), m.user, m.name, type, posted.receiptNumber,
                                amount});
    // Ready for the next receipt of the same account.
    m_amountBox.SetValue(0);
    m_typeList.SetCurSel(0);
    SetDlgItemText(kName, "");
    // Must follow the clearing of the name, because it fills that box again from the account. It
    // also reads the new balance, so the next receipt adds to the right figure.
    AccountStep();
    GotoDlgCtrl(&m_receivedFromBox);
    m_dateBox.SetWindowText(TodayShown());
    // After a failed posting the number on display stays. After receipt 42 it becomes 43.
    if (committed) {
        CString next;
        next.Format("%ld", posted.receiptNumber + 1);
        SetDlgItemText(kReceiptNumber, next);
    }
}

// ---- Cheques/Expenses -------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CIBA_ChequesExpenses, CIbaPostingDialog)
    ON_EN_KILLFOCUS(iba_posting::kAmount, OnAmountKillFocus)
    ON_EN_KILLFOCUS(iba_posting::kDetails, OnDetailsKillFocus)
END_MESSAGE_MAP()

CIBA_ChequesExpenses::CIBA_ChequesExpenses(CSettlementDoc& doc, CWnd* pParent)
    : CIbaPostingDialog(IDD, doc, pParent) {}

void CIBA_ChequesExpenses::DoDataExchange(CDataExchange* pDX) {
    CIbaPostingDialog::DoDataExchange(pDX);
    using namespace iba_posting;
    DDX_Control(pDX, kReceiver, m_receiverBox);
    DDX_Control(pDX, kName, m_payToBox);
    DDX_Control(pDX, kDetails, m_detailsBox);
    DDX_Control(pDX, kAmount, m_amountBox);
    DDX_Control(pDX, kBalance, m_balanceBox);
    DDX_Control(pDX, kPaymentType, m_typeList);
}

BOOL CIBA_ChequesExpenses::OnInitDialog() {
    m_receiverBox.listMode = kReceiptNamesList;
    m_payToBox.listMode = kReceiptNamesList;
    m_detailsBox.listMode = kDetailsList;
    CIbaPostingDialog::OnInitDialog();
    using namespace iba_posting;
    SetUpAmountBox(m_amountBox);
    SetUpAmountBox(m_balanceBox);
    m_receiverBox.SetLimitText(kNameLimit);
    m_payToBox.SetLimitText(kNameLimit);
    m_detailsBox.SetLimitText(25);
    for (const char* type : {"Cheque", "EFT", "Cash", "Bank Expense"}) m_typeList.AddString(type);
    m_typeList.SetCurSel(0);
    m_dateBox.AttachToDlgItem(this, kDate);
    m_dateBox.SetWindowText(TodayShown());
    m_referenceBox.SetWindowText(TrimTrailing(m_doc.GetCurrentRefNumKey()));
    // Makes the prefilled reference count as new, so the first reference step loads its ledger, as
    // in the receipts dialog.
    m_acceptedReference.Empty();
    return TRUE;
}

void CIBA_ChequesExpenses::OnLedgerAccepted() {
    m_dateBox.SetWindowText(TodayShown());
    SetDlgItemText(iba_posting::kReceiver, m_doc.GetUserName(false));
}

void CIBA_ChequesExpenses::OnAccountListed(const trust::IbaAccount& a) { SetDlgItemText(iba_posting::kName, a.behalfOf); }

// Runs after OnLedgerAccepted and clears its date again. The zero balance matters to OnOK's
// overdraw test, as OnAccountSelected does nothing on null.
void CIBA_ChequesExpenses::OnNoAccounts() {
    using namespace iba_posting;
    for (int id : {kDetails, kName}) SetDlgItemText(id, "");
    m_dateBox.SetWindowText("");
    m_typeList.SetCurSel(0);
    m_amountBox.SetValue(0);
    m_balanceBox.SetValue(0);
    m_accountBalance = 0;
}

void CIBA_ChequesExpenses::OnAccountSelected(const trust::IbaAccount* a) {
    if (!a) return;
    m_amountBox.SetValue(0);
    m_accountBalance = a->amount;
    m_balanceBox.SetValue(m_accountBalance);
}

// The opposite of the receipt's step: the amount is taken off the stored balance. The box may go
// negative, as 100.00 less 150.00 shows -50.00; the refusal comes in OnOK.
void CIBA_ChequesExpenses::AmountStep() {
    const double amount = RoundAmount(m_amountBox.GetValue(), 2);
    m_balanceBox.SetValue(RoundAmount(m_accountBalance - amount, 2));
    m_amountBox.SetValue(amount);
}

void CIBA_ChequesExpenses::OnDetailsKillFocus() {
    const CString text = Item(iba_posting::kDetails);
    const CString proper = ProperCaseName(text, false);
    // Written back only when the casing changed, so an unchanged box gets no needless change.
    if (proper != text) SetDlgItemText(iba_posting::kDetails, proper);
}

void CIBA_ChequesExpenses::OnOK() {
    using namespace iba_posting;
    if (!ReferenceAccepted()) return;
    AmountStep();
    const CString line = SelectedLine();
    if (line.IsEmpty()) {
        AfxMessageBox(kNoAccountMessage, MB_OK);
        return;
    }
    const double amount = RoundAmount(m_amountBox.GetValue(), 2);
    if (!(amount > 0) || amount > kReceiptLimit) {
        AfxMessageBox(amount > 0 ? kTooLargeMessage : kTooSmallMessage, MB_OK);
        m_amountBox.SetValue(0);
        return;
    }
    // The difference is rounded before the test so that binary fractions don't block paying out
    // the whole balance. A balance held as 0.7999999999999999 less 0.80 is a hair below zero, but
    // rounds to 0 and passes.
    if (RoundAmount(m_accountBalance - amount, 2) < 0) {
        AfxMessageBox(trust::kIbaOverdrawnMessage, MB_OK);
        // AmountStep has already shown the negative balance, so the stored one is put back.
        m_balanceBox.SetValue(m_accountBalance);
        m_amountBox.SetValue(0);
        return;
    }
    if (TrimTrailing(m_acceptedReference) == SupervisoryBoardLedger(m_doc)) {
        AfxMessageBox(kSupervisoryBoardMessage, MB_OK);
        m_amountBox.SetValue(0);
        SetDlgItemText(kDetails, "");
        return;
    }
    trust::IbaMovement m;
    if (!TakeDate(m_dateBox, m.dbfDate)) return;
    // With Enter the focus may still be in the details box. This applies the casing before the
    // text is read into the movement below.
    OnDetailsKillFocus();
    m.reference = TrimTrailing(m_acceptedReference);
    m.number = trust::IbaAccountNumberOf(line);
    m.user = Item(kReceiver);
    m.name = Item(kName);
    m.details = Item(kDetails);
    m.amount = amount;
    // Refused under the lock too when another workstation paid from the account meanwhile.
    trust::PostIbaPayment(m_doc, m);
    // Ready for the next payment of the same account; the balance as it is now.
    SetDlgItemText(kDetails, "");
    m_amountBox.SetValue(0);
    m_typeList.SetCurSel(0);
    SetDlgItemText(kName, "");
    // Reads the account again whether or not the payment was posted, so the next overdraw test
    // starts from the stored balance.
    AccountStep();
    GotoDlgCtrl(&m_payToBox);
    m_dateBox.SetWindowText(TodayShown());
}

// ---- IBA Cancel Cheques/Receipts -----------------------------------------------------------------

namespace {

constexpr COLORREF kCancelledColour = RGB(255, 192, 192);

CString Money(double amount) {
    CString text;
    text.Format("%.2f", amount);
    return text;
}

}  // namespace

CIBACancelChequesRecord::CIBACancelChequesRecord(const trust::IbaTransaction& t)
    : m_transNum(t.transNum), m_amount(RoundAmount(t.amount, 2)) {
    CString number;
    number.Format("%ld", t.transNum);
    // The items are added in the order of the grid's columns in OnInitDialog; moving one means
    // moving the other. The record owns the items it is given.
    AddItem(new CXTPReportRecordItemText(number));
    AddItem(new CXTPReportRecordItemText(t.name));
    AddItem(new CXTPReportRecordItemText(TrimBoth(DbfDateToText(t.dbfDate))));
    AddItem(new CXTPReportRecordItemText(TrimBoth(t.user)));
    AddItem(new CXTPReportRecordItemText(TrimBoth(t.details)));
    // The sign picks the column: -125.50 shows as 125.50 under Debit with Credit blank, while
    // 80.00 shows under Credit. Zero counts as a credit.
    AddItem(new CXTPReportRecordItemText(m_amount < 0 ? Money(-t.amount) : CString()));
    AddItem(new CXTPReportRecordItemText(m_amount < 0 ? CString() : Money(t.amount)));
    AddItem(new CXTPReportRecordItemText(Money(t.balance)));
}

// Colours the items present at the time, so it has to come after the constructor has added them.
// Marking a row twice changes nothing.
void CIBACancelChequesRecord::MarkCancelled() {
    m_cancelled = true;
    for (int i = 0; i < GetItemCount(); ++i) GetItem(i)->SetBackgroundColor(kCancelledColour);
}

CIBACancelCheques::CIBACancelCheques(CSettlementDoc& doc, CWnd* pParent) : CIbaPostingDialog(IDD, doc, pParent) {}

void CIBACancelCheques::DoDataExchange(CDataExchange* pDX) {
    CIbaPostingDialog::DoDataExchange(pDX);
    DDX_Control(pDX, iba_posting::kGrid, m_grid);
}

BOOL CIBACancelCheques::OnInitDialog() {
    CIbaPostingDialog::OnInitDialog();
    using namespace iba_posting;
    static_cast<CEdit*>(GetDlgItem(kReason))->SetLimitText(kNameLimit);
    const struct {
        const char* caption;
        int width;
    } columns[] = {{"#", 20},       {"Name", 210},    {"Date", 60},     {"Convey", 50},
                   {"Details", 125}, {"Debit $", 60}, {"Credit $", 60}, {"Balance $", 75}};
    for (int i = 0; i < 8; ++i) {
        auto* column = new CXTPReportColumn(i, columns[i].caption, columns[i].width, TRUE);
        // Columns 5 to 7 are the money columns, counted from 0.
        if (i >= 5) {
            column->SetAlignment(xtpColumnTextRight);
            column->SetHeaderAlignment(xtpColumnTextRight);
        }
        m_grid.AddColumn(column);
    }
    m_grid.SetGridStyle(TRUE, xtpReportGridSolid);
    m_grid.SetGridStyle(FALSE, xtpReportGridSolid);
    m_grid.GetPaintManager()->m_bUseAlternativeBackground = TRUE;
    m_grid.GetPaintManager()->m_clrAlternativeBackground = RGB(255, 255, 234);
    m_acceptedReference = TrimTrailing(m_doc.GetCurrentRefNumKey());
    m_referenceBox.SetWindowText(m_acceptedReference);
    // Called directly instead of waiting for the reference box, so the accounts and the grid are
    // filled when the dialog opens. The columns above must exist by then.
    LedgerStep(m_acceptedReference);
    return TRUE;
}

// The account itself isn't needed, as FillGrid goes by the selected line. A null account means an
// empty grid.
void CIBACancelCheques::OnAccountSelected(const trust::IbaAccount*) { FillGrid(); }

void CIBACancelCheques::FillGrid() {
    // Discards the old rows, so no record pointer may be kept across a call.
    m_grid.ResetContent();
    const CString number = SelectedNumber();
    if (!SelectedLine().IsEmpty()) {
        TableHandle transactions;
        if (OpenIndexedTable(m_doc, transactions, trust::kIbatransTable, trust::kIbatransRefIndex)) {
            const CString prefix = trust::kIbaCancelledPrefix;
            // Holds the rows already read, for the look back below. The pointers are only
            // borrowed: the grid owns each record once AddRecord has taken it.
            std::vector<CIBACancelChequesRecord*> listed;
            for (const trust::IbaTransaction& t :
                 trust::IbaTransactionsOf(transactions.get(), TrimTrailing(m_acceptedReference), number)) {
                auto* record = new CIBACancelChequesRecord(t);
                // The prefix on the name marks a reversal. The reversal and the entry it names are
                // both marked: if row 9 cancels number 7, rows 7 and 9 turn pink and OnOK refuses
                // both.
                if (t.name.Left(prefix.GetLength()) == prefix) {
                    record->MarkCancelled();
                    // Every listed row of that number: numbers repeat only in damaged data.
                    const long n = trust::IbaCancelledNumberOf(t.name);
                    // Only rows before the reversal are searched, so this counts on the
                    // transactions coming with the original ahead of its reversal. A number of 0
                    // or less marks no other row.
                    for (CIBACancelChequesRecord* earlier : listed)
                        if (n > 0 && earlier->m_transNum == n) earlier->MarkCancelled();
                }
                listed.push_back(record);
                m_grid.AddRecord(record);
            }
        }
    }
    // Needed for the grid to show the records added or removed above, and so also run when no
    // account is selected.
    m_grid.Populate();
}

void CIBACancelCheques::OnOK() {
    using namespace iba_posting;
    if (!ReferenceAccepted()) return;
    CXTPReportRow* row = m_grid.GetFocusedRow();
    if (!row) return;
    auto* record = dynamic_cast<CIBACancelChequesRecord*>(row->GetRecord());
    // The cast gives null for a row that carries no transaction record, and the user is asked to
    // choose an entry.
    if (!record) {
        AfxMessageBox("Please select an IBA entry to be cancelled", MB_OK);
        return;
    }
    if (record->m_cancelled) {
        AfxMessageBox(trust::kIbaAlreadyCancelledMessage, MB_OK);
        return;
    }
    // Blanks alone don't count as a reason.
    const CString reason = TrimBoth(Item(kReason));
    if (reason.IsEmpty()) {
        AfxMessageBox("Please insert a reason for the IBA to be cancelled", MB_OK);
        GotoDlgCtrl(GetDlgItem(kReason));
        return;
    }
    if (AfxMessageBox("Are you sure you want to Cancel this IBA transaction!", MB_YESNO) != IDYES) return;
    trust::IbaMovement m;
    m.reference = TrimTrailing(m_acceptedReference);
    m.number = SelectedNumber();
    m.dbfDate = trust::TodayDbf();
    m.user = m_doc.GetUserName(false);
    m.details = reason;
    // The original amount goes over with its own sign, and the number below tells the posting
    // which transaction to reverse.
    m.amount = record->m_amount;
    m.cancelled = record->m_transNum;
    const trust::IbaPostResult r = trust::PostIbaCancellation(m_doc, m);
    // Cancelled meanwhile elsewhere: the list shows it now.
    if (r == trust::IbaPostResult::Posted || r == trust::IbaPostResult::AlreadyCancelled) FillGrid();
}

// ---- The Controlled Money Receipt ---------------------------------------------------------------

void PrintIbaReceipt(CSettlementDoc& doc, const IbaReceiptPrint& r) {
    OfficeSettingsRecord settings;
    settings.Read(doc);
    const CString legal1 = TrimTrailing(settings.Text("RATELEGAL1"));
    const CString legal2 = TrimTrailing(settings.Text("RATELEGAL2"));
    const CString abn = TrimTrailing(settings.Text("RATEABN"));
    // The lines stay empty when the company record can't be found, and the receipt is then printed
    // without them.
    CString own[3];
    {
        TableHandle company;
        if (OpenIndexedTable(doc, company, kCompanyTable, 1)) {
            CString key;
            // Pads the code with blanks to six characters for the seek, so "AB" becomes "AB" and
            // four blanks.
            key.Format("%-6s", doc.GetFirmCode(false).GetString());
            // A seek can land on a record marked as deleted, so that is tested separately.
            if (d4seek(company.get(), key) == r4success && !d4deleted(company.get()))
                for (int i = 0; i < 3; ++i) own[i] = TrimBoth(FieldText(company.get(), i == 0 ? "O_ADD1" : i == 1 ? "O_ADD2" : "O_ADD3"));
        }
    }
    CString propAdd;
    {
        TableHandle ledgers;
        if (!OpenIndexedTable(doc, ledgers, kLedgersTable, trust::kLedgersRefIndex) ||
            !trust::SeekLedger(ledgers.get(), r.reference)) {
            // Closed before the message, so the table isn't held open while the user reads it.
            ledgers.Close();
            AfxMessageBox("Unable to find ledger", MB_OK);
            return;
        }
        propAdd = FieldTextTrimmed(ledgers.get(), "PROPADD");
    }
    CString legal;
    legal.Format("%s %s", legal1.GetString(), legal2.GetString());
    // Drops the joining blank when the second legal name is empty.
    legal.TrimRight();
    CString address;
    // Blank lines are skipped, so the address has no gaps. Each line brings its own leading
    // newline, which together with the one in the header format leaves an empty line under the
    // legal name.
    for (const CString& line : {doc.GetFirmAddress1(), doc.GetFirmAddress2(), doc.GetFirmAddress3(), own[0], own[1], own[2]})
        if (!TrimBoth(line).IsEmpty()) address += "\n" + TrimBoth(line);
    CString contact;
    if (!TrimBoth(doc.GetFirmPhone()).IsEmpty()) contact += "Phone: " + TrimBoth(doc.GetFirmPhone()) + "\n";
    if (!TrimBoth(doc.GetFirmEmail()).IsEmpty()) contact += "Email: " + TrimBoth(doc.GetFirmEmail()) + "\n";
    // Taken once, so the date in the heading and the time in the file name can't disagree.
    const COleDateTime now = COleDateTime::GetCurrentTime();

    CPrintGridReport report;
    report.HeaderText.Format("%s\n%s\nABN: %s\n%s\nEntered: %s\n\n\tControlled Money Receipt\n%s\t%s\n",
                             legal.GetString(), address.GetString(), abn.GetString(), contact.GetString(),
                             now.Format("%d/%m/%Y").GetString(), propAdd.GetString(), r.reference.GetString());
    report.Orientation = 1;
    report.ColumnCount = 5;
    const struct {
        const char* caption;
        WORD width;
    } columns[] = {{"Rec #", 40}, {"Date", 90}, {"Received From", 250}, {"Form", 60}, {"Amount", 90}};
    for (const auto& c : columns) {
        report.ColumnNames.Add(c.caption);
        report.ColumnWidths.Add(c.width);
    }
    report.AddColumns();
    // Columns count from 0 here but from 1 in SetCell, so GetAt(4) and SetCell(5, ...) both mean
    // Amount. AddColumns must have run first.
    report.ReportColumns()->GetAt(4)->SetHeaderAlignment(xtpColumnTextRight);
    CString number;
    number.Format("%ld", r.receiptNumber);
    report.AddRow();
    report.SetCell(1, number);
    report.SetCell(2, r.dateText);
    report.SetCell(3, r.receivedFrom);
    report.SetCell(4, r.type);
    report.SetCell(5, FormatMoney(r.amount), 1);
    // Two rows in succession: the first stays empty as a gap and the second takes the "Entered By"
    // line.
    report.AddRow();
    report.AddRow();
    report.SetCell(2, "Entered By", 1);
    report.SetCell(3, r.receiver);
    report.AddRow();
    report.SetCell(2, "IBA Details", 1);
    report.SetCell(3, r.accountLine);
    report.AddRow();
    // One sentence split over two rows of the third column.
    report.SetCell(3, "Portion of purchase price to be deposited in an interest");
    report.AddRow();
    report.SetCell(3, "bearing account pending completion of settlement");

    CString path;
    // The time to the second makes the name, such as TrustAccountStatement2_20240305141500.pdf for
    // 14:15:00 on 5 March 2024.
    path.Format("%s\\TrustAccountStatement2_%s.pdf", doc.GetScratchFolder().GetString(),
                now.Format("%Y%m%d%H%M%S").GetString());
    // The path is set before the PDF is made, and the same path is then shown.
    report.FileTo({path, CString(), false, InstalledViewer(doc)});
    report.PrintToPdf(false);
    report.Filing().Show(path);
}
