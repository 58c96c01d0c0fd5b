// Adjusting and cancelling cheques and receipts: see adjust_cancel.h.
#include "trust/ui/adjust_cancel.h"

#include "controls/button_images.h"
#include "core/current_file.h"
#include "core/date_text.h"
#include "core/money.h"
#include "file/ui/change_current_file.h"
#include "platform/mfc/ui/ddx.h"
#include "trust/posting_run.h"
#include "trust/trust_tables.h"
#include "trust/ui/adjust_cancel_resources.h"
#include "trust/ui/eft_pick_list.h"

#include <cstdlib>

using namespace trust::ui::adjust_cancel;

namespace {

// Drives the dialogs that adjust or cancel a trust cheque or receipt. Leaving the number box looks
// the item up, and the result is kept in m_item and shown; OK then combines the boxes with m_item
// into a request for AdjustItem or CancelItems, after which the dialog is cleared for the next
// item. Cancelling also hands over a callback that runs the timed confirmation. A number box that
// is empty or holds no digits reads as 0, which means there is nothing to look up. Both entry
// dialogs close themselves on opening when TrustLockRefuses says so.
long NumberIn(CWnd* dialog, int id) {
    CString text;
    dialog->GetDlgItemText(id, text);
    return std::atol(text.GetString());
}

// The cast matches the %d in the format, which expects an int and not a long.
CString WholeNumber(long number) {
    CString text;
    text.Format("%d", int(number));
    return text;
}

// The labels of the mode.
void ApplyModeLabels(CWnd* dialog, bool cheques) {
    dialog->SetDlgItemText(kAmountLabel, cheques ? "Cheque Amount" : "Receipt Amount");
    dialog->SetDlgItemText(kNumberLabel, cheques ? "Cheque Number" : "Receipt Number");
    dialog->SetDlgItemText(kNameLabel, cheques ? "Pay To" : "Received From");
}

void SetupMoneyBox(COXNumEdit& box) {
    box.SetDecimalDigitCount(8);
    box.SetFractionalDigitCount(2);
    box.SetGroupLength(3);
}

}  // namespace

// Serves as the callback by which the look-ups and CancelItems ask for a ledger. `reference` is
// assigned only after OK, so a caller's text survives when the user backs out.
bool FindLedgerReference(CSettlementDoc& doc, CWnd* parent, CString& reference) {
    CPropertiesChangeCurrentFile finder(doc, parent);
    finder.m_bLedgerMode = true;
    finder.m_bAllowAddEdit = false;
    finder.m_bMakeCurrent = false;
    if (finder.DoModal() != IDOK) return false;
    reference = finder.m_chosenReference;
    return true;
}

// ---- CTrustAdjustCheque ----------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CTrustAdjustCheque, CDialog)
    ON_CBN_SELCHANGE(kMode, OnSelChangeMode)
    ON_EN_SETFOCUS(kNumber, OnSetFocusNumber)
    ON_EN_KILLFOCUS(kNumber, OnKillFocusNumber)
END_MESSAGE_MAP()

CTrustAdjustCheque::CTrustAdjustCheque(CSettlementDoc& doc, CWnd* pParent)
    : CDialog((trust::ui::RegisterAdjustCancelResources(), IDD), pParent), m_doc(doc) {}

void CTrustAdjustCheque::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, kMode, m_mode);
    DDX_Control(pDX, kAmount, m_newAmount);
    DDX_Control(pDX, kOriginalAmount, m_originalAmount);
    DDX_Control(pDX, IDOK, m_btnOk);
    DDX_Control(pDX, IDCANCEL, m_btnCancel);
}

BOOL CTrustAdjustCheque::OnInitDialog() {
    CDialog::OnInitDialog();
    SetDialogButtonImages(&m_btnCancel, &m_btnOk);
    SetupMoneyBox(m_newAmount);
    SetupMoneyBox(m_originalAmount);
    m_mode.AddString("Cheques");
    m_mode.AddString("Receipts");
    m_mode.SetCurSel(0);
    // Amount and OK stay off until a look-up succeeds, so OK cannot be clicked with no item
    // loaded.
    EnableEntry(false);
    m_dateBox.SetDropButton(FALSE);
    m_dateBox.AttachToDlgItem(this, kDate);
    m_dateBox.SetReadOnly(TRUE);
    // SetCurSel sends no CBN_SELCHANGE, so the handler is called by hand to set the labels for the
    // first mode.
    OnSelChangeMode();
    GetDlgItem(kDateLabel)->ShowWindow(SW_HIDE);
    m_newAmount.SetValue(0);
    m_originalAmount.SetValue(0);
    // The close is posted, not carried out here, so it is handled after the dialog has finished
    // initialising.
    if (trust::TrustLockRefuses(m_doc)) PostMessage(WM_CLOSE);
    CenterWindow();
    return TRUE;
}

trust::ItemKind CTrustAdjustCheque::Kind() const {
    // The index follows the order of the AddString calls: 0 is Cheques, 1 is Receipts. No
    // selection (-1) counts as Cheques.
    return m_mode.GetCurSel() == 1 ? trust::ItemKind::Receipt : trust::ItemKind::Cheque;
}

void CTrustAdjustCheque::EnableEntry(bool on) {
    m_newAmount.EnableWindow(on);
    m_btnOk.EnableWindow(on);
}

void CTrustAdjustCheque::OnSelChangeMode() {
    ApplyModeLabels(this, Kind() == trust::ItemKind::Cheque);
    m_dateBox.ShowWindow(SW_HIDE);
}

// Leaves the number box alone; callers that want it blank clear it themselves.
void CTrustAdjustCheque::EmptyItem() {
    m_item = trust::AdjustItemInfo{};
    m_newAmount.SetValue(0);
    m_originalAmount.SetValue(0);
    for (int id : {kPropertyAddress, kBuyer, kName, kSeller, kReference}) SetDlgItemText(id, "");
    m_dateBox.SetWindowText("");
    m_dateBox.ShowWindow(SW_HIDE);
    EnableEntry(false);
}

// Entering the number box discards the item on show, so its amount cannot be adjusted while
// another number is being typed. The look-up follows when the box is left.
void CTrustAdjustCheque::OnSetFocusNumber() {
    EmptyItem();
    SetDlgItemText(kNumber, "");
}

void CTrustAdjustCheque::OnKillFocusNumber() {
    const long number = NumberIn(this, kNumber);
    if (number == 0) {
        SetDlgItemText(kNumber, "");
        EnableEntry(false);
        m_dateBox.ShowWindow(SW_HIDE);
        return;
    }
    // The look-up fills a local item, and m_item is replaced only once the result is accepted.
    trust::AdjustItemInfo item;
    const trust::AdjustLookup found = trust::LookUpAdjustItem(
        m_doc, Kind(), number, [this](CString& reference) { return FindLedgerReference(m_doc, this, reference); }, item);
    if (found != trust::AdjustLookup::Found && found != trust::AdjustLookup::Presented) {
        SetDlgItemText(kNumber, "");
        EnableEntry(false);
        // The focus goes back to the number box for another try, which also runs OnSetFocusNumber
        // and so empties what was on show.
        GotoDlgCtrl(GetDlgItem(kNumber));
        return;
    }
    m_item = item;
    SetDlgItemText(kSeller, item.vendor);
    SetDlgItemText(kBuyer, item.purchaser);
    SetDlgItemText(kPropertyAddress, item.propertyAddress);
    m_dateBox.SetWindowText(DbfDateToText(item.dbfDate));
    SetDlgItemText(kName, item.name);
    m_originalAmount.SetValue(item.amount);
    // The new amount starts equal to the original, so the user edits the existing figure.
    m_newAmount.SetValue(item.amount);
    SetDlgItemText(kReference, item.reference);
    EnableEntry(true);
    // For a presented item the focus returns to the number box, whose EN_SETFOCUS handler empties
    // the item and turns the entry off again. Only a Found item leaves the user in the amount box
    // with OK enabled.
    GotoDlgCtrl(GetDlgItem(found == trust::AdjustLookup::Presented ? kNumber : kAmount));
}

void CTrustAdjustCheque::ClearForNext() {
    EmptyItem();
    SetDlgItemText(kNumber, "");
    GotoDlgCtrl(GetDlgItem(kNumber));
    // The box is empty by now, so this takes the zero branch: entry off, date hidden, no look-up.
    OnKillFocusNumber();
}

void CTrustAdjustCheque::OnOK() {
    trust::AdjustRequest request;
    request.kind = Kind();
    request.number = NumberIn(this, kNumber);
    GetDlgItemText(kReference, request.reference);
    GetDlgItemText(kName, request.name);
    // The date comes from m_item in its stored form, because the date box holds the text made by
    // DbfDateToText.
    request.dbfDate = m_item.dbfDate;
    request.original = m_originalAmount.GetValue();
    request.newAmount = m_newAmount.GetValue();
    // Only a refused amount keeps the item for a second try. After any other outcome the view is
    // refreshed and the dialog cleared.
    if (trust::AdjustItem(m_doc, request) == trust::AdjustOutcome::AmountRefused) {
        // Puts the original figure back: with 150.00 on the item and 1500.00 refused, the box
        // shows 150.00 again.
        m_newAmount.SetValue(request.original);
        GotoDlgCtrl(&m_newAmount);
        return;
    }
    RefreshActiveView(m_doc);
    ClearForNext();
}

void CTrustAdjustCheque::OnCancel() {
    // Leaving the number box must not look it up once more.
    SetDlgItemText(kNumber, "");
    CDialog::OnCancel();
}

// ---- CCancelChequesConfirm -------------------------------------------------------------------

namespace {
// Two timers run side by side: one fires at the end of the wait, the other each second to update
// the text.
constexpr UINT_PTR kEnableTimer = 1;
constexpr UINT_PTR kCountdownTimer = 2;
constexpr int kWaitSeconds = 5;

CString Remaining(int seconds) {
    CString text;
    text.Format("Time Remaining: %d secs", seconds);
    return text;
}
}  // namespace

BEGIN_MESSAGE_MAP(CCancelChequesConfirm, CDialog)
    ON_WM_TIMER()
END_MESSAGE_MAP()

CCancelChequesConfirm::CCancelChequesConfirm(CWnd* pParent)
    : CDialog((trust::ui::RegisterAdjustCancelResources(), IDD), pParent) {}

void CCancelChequesConfirm::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDOK, m_btnOk);
    DDX_Control(pDX, IDCANCEL, m_btnCancel);
}

BOOL CCancelChequesConfirm::OnInitDialog() {
    using namespace trust::ui::cancel_confirm;
    CDialog::OnInitDialog();
    SetDialogButtonImages(&m_btnCancel, &m_btnOk);
    // The lines are copied to the controls on each run, so the owner must set them before DoModal.
    SetDlgItemText(kLine1, m_line1);
    SetDlgItemText(kLine2, m_line2);
    SetDlgItemText(kLine3, m_line3);
    // SetTimer takes milliseconds: 5 seconds become 5000.
    SetTimer(kEnableTimer, kWaitSeconds * 1000, nullptr);
    SetTimer(kCountdownTimer, 1000, nullptr);
    // The owner runs the same object again for a later confirmation, so the count must restart;
    // otherwise the second countdown would begin where the first ended.
    m_counter = 0;
    SetDlgItemText(kCountdown, Remaining(kWaitSeconds));
    CenterWindow();
    return TRUE;
}

void CCancelChequesConfirm::OnTimer(UINT_PTR id) {
    using namespace trust::ui::cancel_confirm;
    if (id == kCountdownTimer) {
        ++m_counter;
        // After the first tick m_counter is 1 and the text shows 5 - 1 = 4 seconds.
        SetDlgItemText(kCountdown, Remaining(kWaitSeconds - m_counter));
    } else if (id == kEnableTimer) {
        m_btnOk.EnableWindow(TRUE);
        SetDlgItemText(kCountdown, "");
        // Windows timers repeat until killed. Left running, the countdown would overwrite the
        // blanked text and go below zero.
        KillTimer(kEnableTimer);
        KillTimer(kCountdownTimer);
    }
}

// ---- CTrustCancelCheque ----------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CTrustCancelCheque, CDialog)
    ON_CBN_SELCHANGE(kMode, OnSelChangeMode)
    ON_BN_CLICKED(kEft, OnElectronicFundTransfer)
    ON_BN_CLICKED(kSelectEft, OnSelectEft)
    ON_EN_KILLFOCUS(kNumber, OnKillFocusNumber)
END_MESSAGE_MAP()

CTrustCancelCheque::CTrustCancelCheque(CSettlementDoc& doc, CWnd* pParent)
    : CDialog((trust::ui::RegisterAdjustCancelResources(), IDD), pParent), m_confirm(this), m_doc(doc) {}

void CTrustCancelCheque::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, kMode, m_mode);
    DDX_Control(pDX, kAmount, m_amount);
    DDX_Control(pDX, IDOK, m_btnOk);
    DDX_Control(pDX, IDCANCEL, m_btnCancel);
}

BOOL CTrustCancelCheque::OnInitDialog() {
    CDialog::OnInitDialog();
    SetDialogButtonImages(&m_btnCancel, &m_btnOk);
    SetupMoneyBox(m_amount);
    // The same 50 characters are applied again to the request in OnOK.
    static_cast<CEdit*>(GetDlgItem(kReason))->LimitText(50);
    m_mode.AddString("Cheques");
    m_mode.AddString("Receipts");
    m_mode.SetCurSel(0);
    // Called by hand because SetCurSel sends no notification; it sets labels, visibility and an
    // empty entry for the first mode.
    OnSelChangeMode();
    m_printed = false;
    if (trust::TrustLockRefuses(m_doc)) PostMessage(WM_CLOSE);
    CenterWindow();
    return TRUE;
}

trust::ItemKind CTrustCancelCheque::Kind() const {
    return m_mode.GetCurSel() == 1 ? trust::ItemKind::Receipt : trust::ItemKind::Cheque;
}

// Shared by a mode change and by Refused. Blanking the number box matters too: a later loss of
// focus then finds 0 and starts no look-up.
void CTrustCancelCheque::ResetEntry() {
    m_item = trust::CancelItemInfo{};
    for (int id : {kReference, kName, kDate, kNumber, kTo, kPropertyAddress, kBuyer, kSeller}) SetDlgItemText(id, "");
    CheckDlgButton(kReissue, BST_UNCHECKED);
    // -1 means no payment picked; OnOK takes 0 or above as a pick.
    m_pickedEft = -1;
    GetDlgItem(kTo)->ShowWindow(SW_SHOW);
    m_amount.SetValue(0);
}

void CTrustCancelCheque::ShowItem() {
    // Trims a copy for display, so m_item.reference keeps its exact text for the request built in
    // OnOK.
    SetDlgItemText(kReference, CString(m_item.reference).TrimRight());
    SetDlgItemText(kName, m_item.name);
    SetDlgItemText(kDate, m_item.dateText);
    SetDlgItemText(kPropertyAddress, m_item.propertyAddress);
    SetDlgItemText(kSeller, m_item.vendor);
    SetDlgItemText(kBuyer, m_item.purchaser);
    m_amount.SetValue(ParseAmount(m_item.amountText));
}

// Clears the entry and returns to the number box. OnOK uses it after every run as well, so a call
// does not by itself mean a refusal.
void CTrustCancelCheque::Refused(bool beep) {
    ResetEntry();
    if (beep) MessageBeep(MB_ICONWARNING);
    GotoDlgCtrl(GetDlgItem(kNumber));
}

void CTrustCancelCheque::OnSelChangeMode() {
    const bool cheques = Kind() == trust::ItemKind::Cheque;
    m_printed = false;
    // EFT applies to cheques only, so each mode change drops the choice and then shows or hides
    // its box.
    m_eft = false;
    CheckDlgButton(kEft, BST_UNCHECKED);
    ApplyModeLabels(this, cheques);
    GetDlgItem(kEft)->ShowWindow(cheques ? SW_SHOW : SW_HIDE);
    GetDlgItem(kNumber)->EnableWindow(TRUE);
    GetDlgItem(kTo)->EnableWindow(TRUE);
    SetDlgItemText(kReissue, cheques ? "Reissue Cheques" : "");
    GetDlgItem(kReissue)->ShowWindow(cheques ? SW_SHOW : SW_HIDE);
    GetDlgItem(kReissue)->EnableWindow(TRUE);
    GetDlgItem(kSelectEft)->ShowWindow(SW_HIDE);
    // Comes last, so the item looked up under the previous mode is gone before the user types a
    // number for the new one.
    ResetEntry();
}

void CTrustCancelCheque::OnElectronicFundTransfer() {
    m_eft = IsDlgButtonChecked(kEft) == BST_CHECKED;
    // An EFT payment is picked from a list, so typing a number or a range is switched off while
    // the box is ticked.
    GetDlgItem(kNumber)->EnableWindow(!m_eft);
    GetDlgItem(kTo)->EnableWindow(!m_eft);
    if (m_eft) {
        SetDlgItemText(kNumber, "");
        SetDlgItemText(kTo, "");
    }
    GetDlgItem(kSelectEft)->ShowWindow(m_eft ? SW_SHOW : SW_HIDE);
    GetDlgItem(kReissue)->EnableWindow(!m_eft);
    // An EFT payment is never reissued.
    CheckDlgButton(kReissue, BST_UNCHECKED);
}

void CTrustCancelCheque::OnSelectEft() {
    // The earlier pick is forgotten first, so leaving the list without choosing also leaves
    // nothing picked.
    m_pickedEft = -1;
    CElectFundTrans list(m_doc, this);
    if (list.DoModal() != IDOK || list.SelectedRecord < 0) return;
    m_printed = true;
    m_pickedEft = list.SelectedRecord;
    SetDlgItemText(kNumber, WholeNumber(list.SelectedNumber));
    SetDlgItemText(kTo, WholeNumber(list.SelectedNumber));
    // A local copy, because a ResetEntry while the look-up is running would set m_pickedEft to -1.
    // The value is put back once the look-up has succeeded.
    const long picked = m_pickedEft;
    if (trust::LookUpCancelEft(m_doc, picked,
                               [this](CString& reference) { return FindLedgerReference(m_doc, this, reference); },
                               m_item) != trust::CancelLookup::Found) {
        Refused(true);
        return;
    }
    m_pickedEft = picked;
    ShowItem();
}

void CTrustCancelCheque::OnKillFocusNumber() {
    const long number = NumberIn(this, kNumber);
    // Undoes the hiding done for an earlier item that could only be cancelled alone.
    GetDlgItem(kTo)->ShowWindow(SW_SHOW);
    m_printed = false;
    // Zero is usual after ResetEntry or OnCancel has blanked the box, so it returns without a beep
    // or a look-up.
    if (number == 0) return;
    const trust::CancelLookup found = trust::LookUpCancelItem(
        m_doc, Kind(), number, [this](CString& reference) { return FindLedgerReference(m_doc, this, reference); },
        m_item);
    if (found != trust::CancelLookup::Found) {
        // Every failed look-up clears the entry, but NotPrinted does so without the beep.
        Refused(found != trust::CancelLookup::NotPrinted);
        return;
    }
    m_printed = true;
    // The range starts as a single number: looking up 1205 gives 1205 to 1205, and the user may
    // then change the end.
    SetDlgItemText(kTo, WholeNumber(number));
    // Without a reference of its own only this one number can be cancelled.
    if (m_item.onlyThisNumber) GetDlgItem(kTo)->ShowWindow(SW_HIDE);
    ShowItem();
}

void CTrustCancelCheque::OnOK() {
    trust::CancelRequest request;
    request.kind = Kind();
    // Both conditions are needed for an EFT request, so a receipt can never be sent as one.
    request.eft = m_eft && request.kind == trust::ItemKind::Cheque;
    request.eftPicked = m_pickedEft >= 0;
    request.first = NumberIn(this, kNumber);
    request.last = NumberIn(this, kTo);
    request.reissue = IsDlgButtonChecked(kReissue) == BST_CHECKED;
    GetDlgItemText(kReason, request.reason);
    request.reason = request.reason.Left(50);
    // These four come from the look-up and not from the boxes, where the reference, for one, has
    // been trimmed.
    request.reference = m_item.reference;
    request.storedReference = m_item.storedReference;
    request.transNum = m_item.transNum;
    request.details = m_item.details;
    // CancelItems calls this for its confirmations. Each call sets fresh lines on the same dialog
    // object, and leaving it other than by OK gives false.
    auto confirm = [this](const CString& line1, const CString& line2, const CString& line3) {
        m_confirm.m_line1 = line1;
        m_confirm.m_line2 = line2;
        m_confirm.m_line3 = line3;
        return m_confirm.DoModal() == IDOK;
    };
    const trust::CancelOutcome outcome =
        trust::CancelItems(m_doc, request, confirm,
                           [this](CString& reference) { return FindLedgerReference(m_doc, this, reference); })
            .outcome;
    // Refreshes the view whatever the outcome, before the entry is cleared.
    RefreshActiveView(m_doc);
    // Serves here to clear the dialog for the next item; it beeps only when no reference was
    // given.
    Refused(outcome == trust::CancelOutcome::NoReference);
}

void CTrustCancelCheque::OnCancel() {
    // With the number blank, a loss of focus while closing reads 0 and starts no look-up.
    SetDlgItemText(kNumber, "");
    CDialog::OnCancel();
}
