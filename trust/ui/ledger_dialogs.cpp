// The ledger maintenance dialogs: see ledger_dialogs.h.
#include "trust/ui/ledger_dialogs.h"

#include "controls/button_images.h"
#include "core/current_file.h"
#include "core/date_text.h"
#include "core/installation.h"
#include "core/record_fields.h"
#include "core/table_access.h"
#include "core/text_helpers.h"
#include "core/user_message.h"
#include "platform/mfc/ui/ddx.h"
#include "platform/xbase/xbase.h"
#include "platform/xtp/ox_edit.h"
#include "trust/register_inquiry.h"
#include "trust/trust_account.h"
#include "trust/trust_tables.h"
#include "trust/ui/ledger_resources.h"

using namespace trust::ui::ledger;

namespace {

// Gives today in the same display form that the edit form uses for a ledger's stored date.
CString TodayShown() { return DbfDateToText(trust::TodayDbf()); }

// Makes the reference the current file and rebuilds the main view's summary of it.
void MakeCurrent(CSettlementDoc& doc, const CString& reference) {
    // Must come first: the two calls below are given only the document, so it has to hold the new
    // reference by then.
    doc.SetCurrentFile(reference);
    UpdateMainTitle(doc);
    RefreshActiveView(doc);
}

}  // namespace

// ---- CTrustEditLedger ---------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CTrustEditLedger, CDialog)
    ON_BN_CLICKED(kClear, OnClear)
    ON_CONTROL_RANGE(EN_KILLFOCUS, kSeller, kSeller, OnLeaveName)
    ON_CONTROL_RANGE(EN_KILLFOCUS, kBuyer, kBuyer, OnLeaveName)
    ON_NOTIFY(OXMEN_VALIDATE, kReference, OnValidateReference)
    ON_MESSAGE(WM_LOOKUP_REFNUM_PICKED, OnReferencePicked)
END_MESSAGE_MAP()

CTrustEditLedger::CTrustEditLedger(CSettlementDoc& doc, CWnd* pParent)
    : CDialog((trust::ui::RegisterLedgerResources(), IDD), pParent), m_doc(doc) {}

// Only the reference box and the buttons become member controls; the other boxes are read and
// written by id.
void CTrustEditLedger::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, kReference, m_reference);
    DDX_Control(pDX, IDOK, m_btnOk);
    DDX_Control(pDX, IDCANCEL, m_btnCancel);
}

// A blank box gives an empty string.
CString CTrustEditLedger::Item(int id) const {
    CString text;
    GetDlgItemText(id, text);
    return text;
}

BOOL CTrustEditLedger::OnInitDialog() {
    // Set before the base call attaches the box, so the lookup is in ledger mode from the start.
    m_reference.ledgerMode = true;
    CDialog::OnInitDialog();
    SetDialogButtonImages(&m_btnCancel, &m_btnOk);
    for (int id : {kPropertyAddress, kSeller, kBuyer})
        if (auto* box = static_cast<CEdit*>(GetDlgItem(id))) box->LimitText(50);
    // These defaults remain on screen in edit mode when the ledger or its interest-bearing account
    // is not found.
    SetDlgItemText(kIbaAmount, "0.00");
    SetDlgItemText(kBalance, "0.00");
    auto* balance = static_cast<CEdit*>(GetDlgItem(kBalance));
    if (m_addMode) {
        // Firms that choose their own references start with an empty box; for others the next one
        // is proposed and can still be overtyped.
        if (!FirmSelectsManualLedgerReference(m_doc.GetFirmCode(false)))
            m_reference.SetWindowText(trust::ProposeLedgerReference(m_doc));
        SetDlgItemText(kLastUpdate, TodayShown());
        for (int id : {kIbaDate, kIbaDateLabel, kIbaAmount, kIbaAmountLabel}) GetDlgItem(id)->ShowWindow(SW_HIDE);
        SetDlgItemText(kLastUpdateLabel, "Created On");
        SetDlgItemText(kBalanceLabel, "Ledger Opening Balance");
        trust::TrustAccountDetails account;
        trust::ReadTrustAccount(m_doc, account);
        // The opening balance can be typed only while the trust account's setup is unfinished;
        // after that the box is locked.
        balance->SetReadOnly(account.setupCompleted ? TRUE : FALSE);
        SetWindowText("Add New Ledger");
        m_reference.SetReadOnly(FALSE);
        // The box needs a tab stop as well as being editable, or the Tab key would pass it by.
        m_reference.ModifyStyle(0, WS_TABSTOP);
        m_reference.SetFocus();
        // OK stays off until CheckReference turns it on. A blank or badly formed reference returns
        // from there before reaching that line.
        m_btnOk.EnableWindow(FALSE);
        CenterWindow();
        // FALSE tells Windows that the focus was set here; TRUE would move it to the first tab
        // stop.
        return FALSE;
    }
    // In edit mode the closing balance is shown but cannot be typed over.
    balance->SetReadOnly(TRUE);
    const CString key = m_doc.GetCurrentRefNumKey();
    TableHandle ledgers;
    {
        // Both the open and the seek must succeed. Otherwise the form stays blank, with the zero
        // amounts set above.
        if (OpenIndexedTable(m_doc, ledgers, trust::kLedgersTable, {trust::kLedgersRefIndex}) &&
            trust::SeekLedger(ledgers.get(), key)) {
            DATA4* l = ledgers.get();
            m_reference.SetWindowText(key);
            CheckDlgButton(kSystemLedger, FieldTrue(l, "SYSTEMFLAG") ? BST_CHECKED : BST_UNCHECKED);
            SetDlgItemText(kPropertyAddress, FieldTextTrimmed(l, "PROPADD"));
            SetDlgItemText(kSeller, FieldTextTrimmed(l, "VENDOR"));
            SetDlgItemText(kBuyer, FieldTextTrimmed(l, "PURCHASER"));
            SetDlgItemText(kLastUpdate, DbfDateToText(FieldTextTrimmed(l, "LASTDATE")));
            CString closing;
            closing.Format("%.02f", FieldDouble(l, "CLOSINGBAL"));
            SetDlgItemText(kBalance, closing);
            TableHandle accounts;
            // A blank key is not looked up. The seek must return r4success, because CodeBase
            // otherwise leaves the table at a neighbouring record, which would show another
            // ledger's account. A deleted record is passed over as well, leaving the date blank
            // and the amount at 0.00.
            if (!CString(key).Trim().IsEmpty() &&
                OpenIndexedTable(m_doc, accounts, trust::kNewIntBearTable, {trust::kNewIntBearRefIndex}) &&
                d4seek(accounts.get(), trust::ReferenceKey(key)) == r4success && !d4deleted(accounts.get())) {
                SetDlgItemText(kIbaDate, DbfDateToText(FieldTextTrimmed(accounts.get(), "TRANSDATE")));
                CString amount;
                amount.Format("%.02f", FieldDouble(accounts.get(), "AMOUNT"));
                SetDlgItemText(kIbaAmount, amount);
            }
        }
    }
    CenterWindow();
    return TRUE;
}

// The date and the interest-bearing amounts are not touched.
void CTrustEditLedger::ClearForm() {
    for (int id : {kPropertyAddress, kSeller, kBuyer, kReference}) SetDlgItemText(id, "");
    SetDlgItemText(kBalance, "0.00");
    CheckDlgButton(kSystemLedger, BST_UNCHECKED);
}

void CTrustEditLedger::OnClear() { ClearForm(); }

// The message map gives each box a range of a single id, so one handler serves both and learns
// from its argument which box was left.
void CTrustEditLedger::OnLeaveName(UINT id) {
    const CString text = Item(int(id));
    const CString cased = ProperCaseName(text, false);
    // Written back only when the casing changed, which avoids needless change notifications from
    // the box.
    if (cased != text) SetDlgItemText(int(id), cased);
}

// Shared by leaving the box and by picking from the lookup. Returns false only for a badly formed
// reference, after a message, with the box emptied and focused again.
bool CTrustEditLedger::CheckReference() {
    CString justified;
    const trust::ReferenceCheck check = trust::CheckLedgerReference(m_doc, Item(kReference), justified);
    switch (check) {
    // Leaves before the OK button is touched, so a blank box does not enable it.
    case trust::ReferenceCheck::Blank: return true;
    case trust::ReferenceCheck::BadFormat:
        ShowMessageBox(trust::kInvalidReferenceMessage, MB_OK);
        m_reference.SetWindowText("");
        m_reference.SetFocus();
        return false;
    default: break;
    }
    // The box is given the justified form, so what OnOK later reads is the form that was checked
    // and not the raw typing.
    m_reference.SetWindowText(justified);
    // When adding, a reference already on file is turned away even if its record is deleted, with
    // a different message for each case.
    if (m_addMode && (check == trust::ReferenceCheck::Exists || check == trust::ReferenceCheck::ExistsDeleted)) {
        ShowMessageBox(check == trust::ReferenceCheck::ExistsDeleted ? trust::kReferenceExistsDeletedMessage
                                                                     : trust::kReferenceExistsMessage,
                       MB_OK);
        m_reference.SetWindowText("");
        m_reference.SetFocus();
    } else if (!m_addMode && !CString(justified).Trim().IsEmpty()) {
        // Editing another ledger means switching the current file to it. OnOK passes the current
        // file's key to SaveLedger, so the two must move together.
        MakeCurrent(m_doc, justified);
    }
    m_btnOk.EnableWindow(TRUE);
    return true;
}

void CTrustEditLedger::OnValidateReference(NMHDR* notify, LRESULT* result) {
    *result = 0;
    auto* validate = reinterpret_cast<MENMHDR*>(notify);
    // Moving to Cancel skips the check; otherwise a half-typed reference would bring up a message
    // before the user could leave.
    if (validate->hwndNewFocus && validate->hwndNewFocus == m_btnCancel.GetSafeHwnd()) return;
    CheckReference();
}

// A pick has no focus change to inspect, so it goes straight to the check.
LRESULT CTrustEditLedger::OnReferencePicked(WPARAM, LPARAM) {
    CheckReference();
    return 0;
}

// Collects the boxes as text and leaves the rules to SaveLedger. No path closes the dialog, so
// several ledgers can be entered in a row and Cancel ends the work.
void CTrustEditLedger::OnOK() {
    trust::LedgerForm form;
    form.reference = Item(kReference);
    form.seller = Item(kSeller);
    form.buyer = Item(kBuyer);
    form.propertyAddress = Item(kPropertyAddress);
    form.systemLedger = IsDlgButtonChecked(kSystemLedger) == BST_CHECKED;
    form.lastUpdate = Item(kLastUpdate);
    form.balance = Item(kBalance);
    const trust::LedgerSaveResult saved = trust::SaveLedger(m_doc, form, m_addMode, m_doc.GetCurrentRefNumKey());
    switch (saved.outcome) {
    case trust::LedgerSave::Missing: {
        // The missing field's value is used as an index, so this order must match its enumeration:
        // 0 goes to the reference, 1 to the seller, 2 to the buyer and 3 to the address. A field
        // added there needs an entry here.
        const int ids[] = {kReference, kSeller, kBuyer, kPropertyAddress};
        GetDlgItem(ids[int(saved.missing)])->SetFocus();
        return;
    }
    case trust::LedgerSave::ReferenceTaken:
        // The reference is taken, so the form is emptied and the user starts again from the
        // reference box.
        m_reference.SetFocus();
        ClearForm();
        return;
    case trust::LedgerSave::Declined:
    case trust::LedgerSave::Saved:
    // All three outcomes empty the form for the next entry. The default case below keeps what was
    // typed.
    case trust::LedgerSave::CommitError: ClearForm(); return;
    default: return;
    }
}

// ---- CTrustClearLedger --------------------------------------------------------------------

CTrustClearLedger::CTrustClearLedger(CSettlementDoc& doc, CWnd* pParent)
    : CDialog((trust::ui::RegisterLedgerResources(), IDD), pParent), m_doc(doc) {}

void CTrustClearLedger::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDOK, m_btnOk);
    DDX_Control(pDX, IDCANCEL, m_btnCancel);
}

BOOL CTrustClearLedger::OnInitDialog() {
    CDialog::OnInitDialog();
    SetDialogButtonImages(&m_btnCancel, &m_btnOk);
    GetDlgItem(kSystemLedger)->EnableWindow(FALSE);
    SetDlgItemText(kIbaAmount, "0.00");
    SetDlgItemText(kBalance, "0.00");
    const trust::LedgerEnd mode = m_clearMode ? trust::LedgerEnd::Clear : trust::LedgerEnd::Delete;
    // The check runs as the dialog opens and also supplies the values to show, so they are
    // displayed whether or not it refuses.
    const trust::LedgerEndCheck check = trust::CheckLedgerEnd(m_doc, mode, m_doc.GetCurrentRefNumKey());
    // A refusal without a text stays silent, which avoids an empty message box.
    if (check.refused && !check.message.IsEmpty()) ShowMessageBox(check.message, MB_OK);
    // Kept for OnOK, which runs long after the check result has gone.
    m_refused = check.refused;
    const trust::LedgerEndView& v = check.view;
    SetDlgItemText(kReference, v.reference);
    CheckDlgButton(kSystemLedger, v.systemLedger ? BST_CHECKED : BST_UNCHECKED);
    SetDlgItemText(kPropertyAddress, v.propertyAddress);
    SetDlgItemText(kSeller, v.vendor);
    SetDlgItemText(kBuyer, v.purchaser);
    SetDlgItemText(kLastUpdate, v.lastUpdate);
    SetDlgItemText(kBalance, v.closingBalance);
    SetDlgItemText(kIbaDate, v.ibaDate);
    SetDlgItemText(kIbaAmount, v.ibaAmount);
    if (m_clearMode) {
        m_btnOk.SetWindowText("Clear");
    } else {
        m_btnOk.SetWindowText("Delete");
        SetWindowText("Delete Ledger");
    }
    // On refusal the dialog closes itself. The cancel is posted so that it runs after
    // initialisation, and the button is disabled in the meantime.
    if (m_refused) {
        m_btnOk.EnableWindow(FALSE);
        PostMessage(WM_COMMAND, IDCANCEL);
    }
    CenterWindow();
    return TRUE;
}

void CTrustClearLedger::OnOK() {
    // Guards the action itself, so that nothing runs after a refusal even if OK arrives by some
    // way other than the button.
    if (m_refused) return;
    // The wording follows the mode, and any answer but Yes leaves the dialog open with nothing
    // changed.
    if (ShowMessageBox(m_clearMode ? "Are you sure you want to Clear the Ledger?"
                                   : "Are you sure you want to Delete the Ledger?",
                       MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    // Uses the same mode and current file key as the check in OnInitDialog, so what was checked is
    // what is run.
    trust::RunLedgerEnd(m_doc, m_clearMode ? trust::LedgerEnd::Clear : trust::LedgerEnd::Delete,
                        m_doc.GetCurrentRefNumKey());
    EndDialog(IDOK);
}

// ---- CTrustChequeReceiptDetails ------------------------------------------------------------

BEGIN_MESSAGE_MAP(CTrustChequeReceiptDetails, CDialog)
    ON_BN_CLICKED(trust::ui::inquiry::kDisplay, OnDisplay)
END_MESSAGE_MAP()

CTrustChequeReceiptDetails::CTrustChequeReceiptDetails(CSettlementDoc& doc, CWnd* pParent)
    : CDialog((trust::ui::RegisterLedgerResources(), IDD), pParent), m_doc(doc) {}

void CTrustChequeReceiptDetails::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, trust::ui::inquiry::kType, m_type);
}

BOOL CTrustChequeReceiptDetails::OnInitDialog() {
    CDialog::OnInitDialog();
    // OnDisplay decides by position, so this order is fixed: 0 cheque, 1 EFT, 2 receipt. A new
    // type has to be added in both places.
    for (const char* type : {"Cheque", "EFT", "Receipt"}) m_type.AddString(type);
    m_type.SetCurSel(0);
    // The list starts on Cheque and the receipt type applies to receipts only, so its box and
    // label start hidden.
    for (int id : {trust::ui::inquiry::kReceiptType, trust::ui::inquiry::kReceiptTypeLabel})
        GetDlgItem(id)->ShowWindow(SW_HIDE);
    CenterWindow();
    return TRUE;
}

void CTrustChequeReceiptDetails::OnDisplay() {
    using namespace trust::ui::inquiry;
    const int selected = m_type.GetCurSel();
    // Only 2 and 1 are tested; anything else counts as a cheque, including the -1 a combo box
    // returns when nothing is selected.
    const auto kind = selected == 2 ? trust::RegisterKind::Receipt
                                    : selected == 1 ? trust::RegisterKind::Eft : trust::RegisterKind::Cheque;
    const bool receipt = kind == trust::RegisterKind::Receipt;
    // One box serves two purposes, so its label changes with the type: the deposit number for a
    // receipt, "EFTCHQ" for the other two.
    SetDlgItemText(kEftOrDepositLabel, receipt ? "Deposit #" : "EFTCHQ");
    for (int id : {kReceiptType, kReceiptTypeLabel}) GetDlgItem(id)->ShowWindow(receipt ? SW_SHOW : SW_HIDE);
    CString number;
    GetDlgItemText(kNumber, number);
    trust::RegisterRecord r;
    if (!trust::FindRegisterRecord(m_doc, kind, number, r)) return;
    // Pairs each box with a field of the record. The pointers refer into r, which must stay alive
    // until the loop below is done. kReference is written in full because the ledger namespace,
    // also open in this file, has a constant of the same name and the short form would be
    // ambiguous.
    const std::pair<int, const CString*> boxes[] = {
        {trust::ui::inquiry::kReference, &r.reference},   {kTransNum, &r.transNum},   {kTransDate, &r.transDate},
        {kName, &r.name},             {kAmount, &r.amount},       {kPresented, &r.presented},
        {kPresentedDate, &r.presentedDate}, {kAdd1, &r.add1},     {kAdd2, &r.add2},
        {kAdd3, &r.add3},             {kEftOrDeposit, &r.eftOrDeposit}, {kConveyancer, &r.conveyancer},
        {kDrawer, &r.drawer},         {kDeleteFlag, &r.deleted},  {kReceiptType, &r.type}};
    for (const auto& [id, text] : boxes) SetDlgItemText(id, *text);
}
