// The trust set-up and check dialogs: see trust_dialogs.h.
#include "trust/ui/trust_dialogs.h"

#include "core/date_text.h"
#include "core/stored_secrets.h"
#include "trust/ui/resources.h"

#include <cstdlib>

using namespace trust::ui;

// ---- CTrustChangePassword -------------------------------------------------------------------

CTrustChangePassword::CTrustChangePassword(CWnd* pParent)
    : CDialog((trust::ui::RegisterResources(), IDD), pParent) {}

void CTrustChangePassword::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, kIdcKeyNumber, m_key);
    // The password is only written to its box, never read back here. Read through DDX_Text, an
    // empty box would bring up a number-format message and make UpdateData fail, and OnOK would
    // return before it could report a wrong code.
    if (!pDX->m_bSaveAndValidate) DDX_Text(pDX, kIdcPassword, m_password);
    DDX_Control(pDX, IDCANCEL, m_btnCancel);
    DDX_Control(pDX, IDOK, m_btnOk);
}

BOOL CTrustChangePassword::OnInitDialog() {
    CDialog::OnInitDialog();
    // The images come after the base class call, because that call runs the data exchange which
    // attaches the two button members to their windows.
    SetDialogButtonImages(&m_btnCancel, &m_btnOk);
    if (m_textMode == 1) {
        SetDlgItemText(kIdcPasswordFirstLine, "A password is required to Adjust the Amount");
        SetDlgItemText(kIdcPasswordFourthLine, "A Password to enter to Adjust the Amount.");
    }
    // Focus is set by hand, and the FALSE returned below tells the dialog manager to leave it
    // there. GotoDlgCtrl also selects the 0 in the box, so typing replaces it.
    GotoDlgCtrl(GetDlgItem(kIdcPassword));
    return FALSE;
}

// Closes with IDOK only for the code that belongs to the key shown; anything else gets the message
// and leaves the dialog open with the same key.
void CTrustChangePassword::OnOK() {
    if (!UpdateData(TRUE)) return;
    // An empty box or one that is not a whole number is a wrong code, not a format error.
    CString typed;
    GetDlgItemText(kIdcPassword, typed);
    typed.Trim();
    // Nine digits at most keep the value within 32 bits, as 999999999 fits, so the conversion
    // below cannot overflow. Signs and inner blanks are refused, while leading zeros are allowed:
    // 0012 counts as 12.
    const bool number = !typed.IsEmpty() && typed.GetLength() <= 9 && typed.SpanIncluding("0123456789") == typed;
    m_password = number ? UINT(std::strtoul(typed, nullptr, 10)) : 0;
    CSettlementDoc* doc = GetSettlementDoc();
    // Without a document there is no code to compare with, and the entry is refused like a wrong
    // one.
    std::optional<unsigned> code = doc ? TrustAccessCode(*doc, m_key) : std::nullopt;
    // The number flag is needed besides the comparison: unreadable text leaves m_password at 0,
    // which would otherwise match if the key's code were 0.
    if (number && code && *code == m_password) {
        CDialog::OnOK();
        return;
    }
    AfxMessageBox("You have entered the incorrect password!\n\nPlease check your password and try again.", MB_OK);
}

// Draws a key for each call and returns true only when its code was entered, since IDOK is reached
// no other way. A textMode of 1 asks about an amount; with 0 the texts about the cheque number
// stay.
bool RunTrustAccessCode(int textMode) {
    CTrustChangePassword dlg;
    dlg.m_key = DrawTrustAccessKey();
    dlg.m_textMode = textMode;
    return dlg.DoModal() == IDOK;
}

// ---- CTrustSetTransactionNumbers ------------------------------------------------------------

CTrustSetTransactionNumbers::CTrustSetTransactionNumbers(CSettlementDoc& doc, CWnd* pParent)
    : CDialog((trust::ui::RegisterResources(), IDD), pParent), m_doc(doc) {}

// A session still held when the dialog object goes is given up with it, even if neither OnOK nor
// OnCancel ran.
CTrustSetTransactionNumbers::~CTrustSetTransactionNumbers() = default;

void CTrustSetTransactionNumbers::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    const struct {
        int id;
        int* value;
    } boxes[] = {{kIdcChequeNumber, &m_cheque},   {kIdcReceiptNumber, &m_receipt},
                 {kIdcJournalNumber, &m_journal}, {kIdcDepositNumber, &m_deposit},
                 {kIdcManualChequeNumber, &m_manualCheque}, {kIdcEftNumber, &m_eft}};
    for (const auto& box : boxes) {
        DDX_Text(pDX, box.id, *box.value);
        // The range check has to follow its own box's exchange directly, because on failure MFC
        // puts the focus on the control exchanged last. Both ends are allowed, so 999999 passes
        // and 1000000 does not.
        DDV_MinMaxInt(pDX, *box.value, 0, 999999);
    }
    DDX_Control(pDX, IDCANCEL, m_btnCancel);
    DDX_Control(pDX, IDOK, m_btnOk);
}

BOOL CTrustSetTransactionNumbers::OnInitDialog() {
    // The numbers are fetched before the base class call, since that call copies the members to
    // the boxes. The session is kept as a member so that its hold lasts while the user edits.
    m_session = std::make_unique<trust::TransactionNumbersSession>(m_doc);
    trust::TransactionNumbers shown;
    const auto opened = m_session->Open(shown);
    m_cheque = int(shown.cheque), m_receipt = int(shown.receipt), m_journal = int(shown.journal);
    m_deposit = int(shown.deposit), m_manualCheque = int(shown.manualCheque), m_eft = int(shown.eft);
    CDialog::OnInitDialog();
    SetDialogButtonImages(&m_btnCancel, &m_btnOk);
    // When another station holds the numbers, the dialog still opens but offers no OK, so nothing
    // can be entered over the other station's work.
    if (opened == trust::TransactionNumbersSession::Opened::Refused) GetDlgItem(IDOK)->ShowWindow(SW_HIDE);
    return TRUE;
}

void CTrustSetTransactionNumbers::OnOK() {
    if (!UpdateData(TRUE)) return;
    // The values are matched by position, so their order must follow the members of
    // TransactionNumbers: two swapped here would still compile and would store one number as the
    // other.
    trust::TransactionNumbers entered{m_cheque, m_receipt, m_journal, m_deposit, m_manualCheque, m_eft};
    // The access code is passed in as a function, so the dialog for it appears only if Apply calls
    // for it, as when the cheque number goes from 500 down to 495.
    if (m_session) m_session->Apply(entered, [] { return RunTrustAccessCode(0); });
    // The session ends before the dialog closes, so the numbers are free again by the time the
    // caller gets its result.
    m_session.reset();
    CDialog::OnOK();
}

// Gives up the session in the same way as OnOK but without applying anything, so typed numbers are
// dropped.
void CTrustSetTransactionNumbers::OnCancel() {
    m_session.reset();
    CDialog::OnCancel();
}

// ---- CTrustStatus ---------------------------------------------------------------------------

CTrustStatus::CTrustStatus(CSettlementDoc& doc, CWnd* pParent)
    : CDialog((trust::ui::RegisterResources(), IDD), pParent), m_doc(doc) {}

BOOL CTrustStatus::OnInitDialog() {
    CDialog::OnInitDialog();
    // The figures are read once, and the messages and boxes below all use this one reading, so
    // they cannot contradict each other through a change made in between.
    m_figures = trust::ScanTrustStatus(m_doc);
    // Each message waits for its OK before the boxes are filled, so the user reads about a
    // disagreement before seeing the figures.
    for (const CString& message : trust::StatusMessages(m_figures)) AfxMessageBox(message, MB_OK);
    const trust::TrustStatusFigures& f = m_figures;
    auto money = [&](int id, double amount) {
        CString text;
        text.Format("%.02f", amount);
        SetDlgItemText(id, text);
    };
    auto count = [&](int id, int n) {
        CString text;
        text.Format("%d", n);
        SetDlgItemText(id, text);
    };
    // One record index supplies both the date and the amount, which keeps a pair of boxes from
    // mixing two records.
    auto dated = [&](int dateId, int amountId, int record) {
        SetDlgItemText(dateId, DbfDateToText(f.record[record].dbfDate));
        money(amountId, f.record[record].amount);
    };
    money(kIdcTotalBalance, f.TotalBalance());
    count(kIdcIbaCount, f.interestBearingCount);
    money(kIdcIbaAmount, f.record[17].amount);
    count(kIdcLedgerCount, f.ledgerCount);
    // This is the amount as stored, whereas the current ledger balance further down comes from its
    // own calculation. When the two disagree the form shows both, for example 1500.00 here and
    // 1400.00 there.
    money(kIdcLedgerAmount, f.record[1].amount);
    dated(kIdcBroughtForwardDate, kIdcBroughtForwardAmount, 2);
    dated(kIdcReceiptsSinceDate, kIdcReceiptsSinceAmount, 4);
    dated(kIdcChequesSinceDate, kIdcChequesSinceAmount, 3);
    money(kIdcCurrentLedgerBalance, f.CurrentLedgerBalance());
    money(kIdcBankStatementBalance, f.record[7].amount);
    count(kIdcUnpresentedReceiptCount, f.unpresentedReceiptCount);
    money(kIdcUnpresentedReceiptAmount, f.record[6].amount);
    count(kIdcUnpresentedChequeCount, f.unpresentedChequeCount);
    money(kIdcUnpresentedChequeAmount, f.record[5].amount);
    money(kIdcCurrentBankBalance, f.CurrentBankBalance());
    dated(kIdcChequeLogDate, kIdcChequeLogAmount, 8);
    dated(kIdcReceiptLogDate, kIdcReceiptLogAmount, 9);
    dated(kIdcJournalLogDate, kIdcJournalLogAmount, 10);
    CenterWindow();
    return TRUE;
}
