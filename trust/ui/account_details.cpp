// The trust account details: see account_details.h.
#include "trust/ui/account_details.h"

#include "controls/button_images.h"
#include "core/text_helpers.h"
#include "platform/mfc/ui/ddx.h"
#include "trust/ui/clearance_days.h"
#include "trust/ui/receipt_resources.h"

using namespace trust::ui::account;

namespace {

using Details = trust::TrustAccountDetails;

// The text boxes with their members and limits.
struct TextBox {
    int id;
    // A pointer to member, applied with .* to the dialog's own m_details, so that the constant
    // table holds no address of any one dialog.
    CString Details::*member;
    int limit;
};
// Each row serves three loops: OnInitDialog sets the limit, ShowDetails fills the box and
// ReadDetails takes the text back. A box missing here is neither shown nor read.
const TextBox kTextBoxes[] = {
    {kBankName, &Details::bankName, 40},          {kBankCode, &Details::bankCode, 6},
    {kBankBranch, &Details::bankBranch, 30},      {kPhone, &Details::bankPhone, 20},
    {kFax, &Details::bankFax, 20},                {kBankAccount, &Details::bankAccount, 40},
    {kAccountNumber, &Details::bankNumber, 15},   {kCompanyAcn, &Details::bankAbn, 30},
    {kAbn, &Details::bankAcn, 30},                {kChequeComment, &Details::chequeNote, 63},
    {kReceiptComment, &Details::receiptNote, 63}, {kChequeFreeText, &Details::chequeFreeText, 63},
    {kReceiptFreeText, &Details::receiptFreeText, 63}, {kChequeList1, &Details::chequeListLine1, 53},
    {kChequeList2, &Details::chequeListLine2, 53}, {kPickupTime, &Details::pickupTime, 5},
    {kAttention, &Details::attention, 20},        {kBoardLedger, &Details::boardLedger, 9},
    {kFeesLedger, &Details::feesHoldingLedger, 9},
};

struct CheckBox {
    int id;
    bool Details::*member;
};
const CheckBox kCheckBoxes[] = {
    {kAllowChequeOverride, &Details::allowNegativeCheques},
    {kAllowNegativeEndOfDay, &Details::allowNegativeAtEndOfDay},
    {kNegativeLedgerReport, &Details::negativeLedgerReport},
    {kSummaryTrialBalance, &Details::summaryTrialBalance},
    {kMonthlyLogs, &Details::monthlyLogs},
    {kSetupCompleted, &Details::setupCompleted},
    {kNoLedgersOnArchive, &Details::noLedgersOnArchive},
    {kNoNotePadOnArchive, &Details::noNotePadOnArchive},
    {kDisbursementsOnStatement, &Details::disbursementsOnStatement},
    {kTransferFeeOnStatement, &Details::transferFeeOnStatement},
    {kGroupDisbursements, &Details::groupDisbursements},
    {kOnlineStamping, &Details::onlineStamping},
    {kAutoCreateLedgers, &Details::autoCreateLedgers},
};

// These boxes share one integer, reportFlags, with one bit each, so they need masking and cannot
// use the bool members of kCheckBoxes.
const struct {
    int id;
    int bit;
} kReportChecks[] = {{kPrintBankStatement, trust::kFlagBankStatement},
                     {kPrintChequeLog, trust::kFlagChequeLog},
                     {kPrintDepositSlips, trust::kFlagDepositSlips},
                     {kPrintJournalLog, trust::kFlagJournalLog},
                     {kPrintReceiptLog, trust::kFlagReceiptLog}};

}  // namespace

// ON_CONTROL_RANGE is used with the same first and last id because its handler receives the
// control's id; that lets four boxes share OnProperCaseBox.
BEGIN_MESSAGE_MAP(CTrustSetAccountDetails, CDialog)
    ON_BN_CLICKED(kModifyDays, OnModifyDays)
    ON_CONTROL_RANGE(EN_KILLFOCUS, kBankName, kBankName, OnProperCaseBox)
    ON_CONTROL_RANGE(EN_KILLFOCUS, kBankBranch, kBankBranch, OnProperCaseBox)
    ON_CONTROL_RANGE(EN_KILLFOCUS, kBankAccount, kBankAccount, OnProperCaseBox)
    ON_CONTROL_RANGE(EN_KILLFOCUS, kAttention, kAttention, OnProperCaseBox)
END_MESSAGE_MAP()

CTrustSetAccountDetails::CTrustSetAccountDetails(CSettlementDoc& doc, CWnd* pParent)
    : CDialog((trust::ui::RegisterReceiptResources(), IDD), pParent), m_doc(doc) {}

// Destroying m_session here ends a session that neither OnOK nor OnCancel has reset, as when the
// details were loaded but the dialog was not run.
CTrustSetAccountDetails::~CTrustSetAccountDetails() = default;

// Must succeed before the dialog is run, since OnInitDialog shows the members this fills. On
// success the session is kept for the later Save; on failure it is dropped at once, so Session()
// returns null.
bool CTrustSetAccountDetails::LoadTrustAccountDetails() {
    m_session = std::make_unique<trust::TrustAccountSession>(m_doc);
    if (m_session->Load(m_bankBalance, m_details, m_types)) return true;
    m_session.reset();
    return false;
}

// Only attaches the control members to their windows. The values travel through ShowDetails and
// ReadDetails, so UpdateData would not move them.
void CTrustSetAccountDetails::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, kBankName, m_bankName);
    DDX_Control(pDX, kBankCode, m_bankCode);
    DDX_Control(pDX, kBankBranch, m_bankBranch);
    DDX_Control(pDX, kAccountBalance, m_accountBalance);
    DDX_Control(pDX, kBoardPercent, m_boardPercent);
    DDX_Control(pDX, kModifyDays, m_btnModifyDays);
    DDX_Control(pDX, IDOK, m_btnOk);
    DDX_Control(pDX, IDCANCEL, m_btnCancel);
}

BOOL CTrustSetAccountDetails::OnInitDialog() {
    // The base call runs DoDataExchange, so it has to come before any use of the attached controls
    // below.
    CDialog::OnInitDialog();
    SetDialogButtonImages(&m_btnCancel, &m_btnOk);
    m_bankName.listMode = 3;
    m_bankCode.listMode = 5;
    m_bankBranch.listMode = 4;
    m_accountBalance.SetFractionalDigitCount(2);
    m_boardPercent.SetFractionalDigitCount(1);
    // LimitText restrains typing only; longer text set by the program is still shown whole.
    for (const TextBox& box : kTextBoxes)
        if (auto* edit = static_cast<CEdit*>(GetDlgItem(box.id))) edit->LimitText(box.limit);
    // Only offices converted from the earlier system create their monthly ledgers at start.
    if (m_doc.m_conversionType != 1) GetDlgItem(kAutoCreateLedgers)->ShowWindow(SW_HIDE);
    ShowDetails();
    CenterWindow();
    return TRUE;
}

void CTrustSetAccountDetails::ShowDetails() {
    for (const TextBox& box : kTextBoxes) SetDlgItemText(box.id, m_details.*box.member);
    // A blank time appears as a colon with two spaces on each side, five characters like the box's
    // limit.
    if (m_details.pickupTime.IsEmpty()) SetDlgItemText(kPickupTime, "  :  ");
    for (const CheckBox& box : kCheckBoxes) CheckDlgButton(box.id, m_details.*box.member ? BST_CHECKED : BST_UNCHECKED);
    for (const auto& check : kReportChecks)
        CheckDlgButton(check.id, (m_details.reportFlags & check.bit) ? BST_CHECKED : BST_UNCHECKED);
    CString text;
    text.Format("%.02f", m_bankBalance);
    m_accountBalance.SetWindowText(text);
    text.Format("%.01f", m_details.boardPercent);
    m_boardPercent.SetWindowText(text);
}

void CTrustSetAccountDetails::ReadDetails() {
    for (const TextBox& box : kTextBoxes) GetDlgItemText(box.id, m_details.*box.member);
    for (const CheckBox& box : kCheckBoxes) m_details.*box.member = IsDlgButtonChecked(box.id) == BST_CHECKED;
    // The loop below only adds bits, so the flags start from zero; otherwise an unticked box would
    // keep its old bit.
    m_details.reportFlags = 0;
    for (const auto& check : kReportChecks)
        if (IsDlgButtonChecked(check.id) == BST_CHECKED) m_details.reportFlags |= check.bit;
    m_bankBalance = m_accountBalance.GetValue();
    m_details.boardPercent = m_boardPercent.GetValue();
}

// Runs when one of the four mapped boxes loses the focus, with that box's id.
void CTrustSetAccountDetails::OnProperCaseBox(UINT id) {
    CString text;
    GetDlgItemText(int(id), text);
    const CString cased = ProperCaseName(text, false);
    // The box is rewritten only when the casing changed, which spares it a needless change
    // notification.
    if (cased != text) SetDlgItemText(int(id), cased);
}

void CTrustSetAccountDetails::OnModifyDays() {
    // The editor works on the list held by this dialog; its changes reach the tables only when
    // OnOK passes m_types to Save.
    CChequeClearanceDays editor(m_types, this);
    editor.DoModal();
}

void CTrustSetAccountDetails::OnOK() {
    ReadDetails();
    // A failed save returns before the reset, so the session stays open and OK can be pressed
    // again with the same entries. Without a session nothing is saved and the dialog simply
    // closes.
    if (m_session && !m_session->Save(m_bankBalance, m_details, m_types)) return;
    m_session.reset();
    CDialog::OnOK();
}

void CTrustSetAccountDetails::OnCancel() {
    // Ends the session without calling Save, so the edited members are dropped with the dialog.
    m_session.reset();
    CDialog::OnCancel();
}
