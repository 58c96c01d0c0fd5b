// The interest-bearing accounts' dialogs: see iba_dialogs.h.
#include "trust/ui/iba_dialogs.h"

#include "controls/date_completion.h"
#include "controls/grid_report/grid_report_services.h"
#include "controls/grid_report/print_grid_report.h"
#include "core/current_file.h"
#include "core/date_text.h"
#include "core/money.h"
#include "core/record_fields.h"
#include "core/table_access.h"
#include "core/text_helpers.h"
#include "platform/win/files.h"
#include "platform/xbase/xbase.h"
#include "trust/trust_tables.h"
#include "trust/ui/iba_resources.h"

using namespace trust::ui;

namespace {

// Creates and edits interest-bearing accounts, looks them up, enters opening deposits and prints
// their trial balance. The two entry dialogs look a typed reference up in the ledgers table and
// keep the found text in m_acceptedReference, which is what their OK handlers pass on. CIBA_Create
// runs CIBALookup, and the record number it brings back switches the form from creating to
// editing. The writing itself is left to trust::WriteIbaAccount() and trust::PostIbaOpening(); the
// handlers here collect, check and ask, and let go of their own table handle before calling them.
constexpr int kBankCodesList = 5;
constexpr int kSuburbList = 4;

// The caller picks the format: 5 March 2024 gives 05/03/2024 with "%d/%m/%Y" and 05/03/24 with
// "%d/%m/%y".
CString TodayShown(const char* format) { return COleDateTime::GetCurrentTime().Format(format); }

}  // namespace

// ---- CIBA_Create ----------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CIBA_Create, CDialog)
    ON_NOTIFY(OXMEN_VALIDATE, iba_create::kReference, OnReferenceValidate)
    ON_MESSAGE(WM_LOOKUP_REFNUM_PICKED, OnReferencePicked)
    ON_BN_CLICKED(iba_create::kLookup, OnLookup)
END_MESSAGE_MAP()

CIBA_Create::CIBA_Create(CSettlementDoc& doc, CWnd* pParent)
    : CDialog((RegisterIbaResources(), IDD), pParent), m_doc(doc) {}

void CIBA_Create::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, iba_create::kReference, m_referenceBox);
    DDX_Control(pDX, iba_create::kBank, m_bankBox);
    DDX_Control(pDX, iba_create::kBranch, m_branchBox);
    DDX_Control(pDX, IDCANCEL, m_btnCancel);
    DDX_Control(pDX, IDOK, m_btnOk);
}

BOOL CIBA_Create::OnInitDialog() {
    // The modes are set before the base call, because that call attaches the boxes to their
    // windows through DoDataExchange().
    m_referenceBox.ledgerMode = true;
    m_bankBox.listMode = kBankCodesList;
    m_branchBox.listMode = kSuburbList;
    CDialog::OnInitDialog();
    SetDialogButtonImages(&m_btnCancel, &m_btnOk);
    // This only offers the document's current reference. It is not accepted yet:
    // m_acceptedReference stays empty until ReferenceStep() has found the ledger.
    m_referenceBox.SetWindowText(TrimTrailing(m_doc.GetCurrentRefNumKey()));
    // The date box is not among the controls in DoDataExchange(), so it has to be attached here
    // before its text can be set.
    m_dateBox.AttachToDlgItem(this, iba_create::kOpeningDate);
    m_dateBox.SetWindowText(TodayShown("%d/%m/%Y"));
    return TRUE;
}

// Cuts trailing blanks, so a field holding nothing but spaces comes back empty and fails the
// checks in OnOK().
CString CIBA_Create::Item(int id) const {
    CString text;
    GetDlgItemText(id, text);
    text.TrimRight();
    return text;
}

// Looks the box's text up in the ledgers table and, when found, shows the ledger's address and
// parties and makes it the document's current file. Text equal to the accepted one returns true at
// once, without opening the table again. Blank text, an unknown reference or a table that does not
// open gives false.
bool CIBA_Create::ReferenceStep() {
    CString text;
    m_referenceBox.GetWindowText(text);
    if (text == m_acceptedReference && !text.IsEmpty()) return true;
    TableHandle ledgers;
    if (!OpenIndexedTable(m_doc, ledgers, kLedgersTable, trust::kLedgersRefIndex)) return false;
    if (TrimTrailing(text).IsEmpty() || !trust::SeekLedger(ledgers.get(), TrimTrailing(text))) return false;
    // Kept untrimmed, because the shortcut above compares it with the raw text of the box. OnOK()
    // trims it before use.
    m_acceptedReference = text;
    // The three fields are read from the row that SeekLedger() found, so they must come before
    // Close().
    SetDlgItemText(iba_create::kPropertyAddress, FieldTextTrimmed(ledgers.get(), "PROPADD"));
    SetDlgItemText(iba_create::kSeller, FieldTextTrimmed(ledgers.get(), "VENDOR"));
    SetDlgItemText(iba_create::kBuyer, FieldTextTrimmed(ledgers.get(), "PURCHASER"));
    ledgers.Close();
    m_doc.SetCurrentFile(TrimTrailing(text));
    UpdateMainTitle(m_doc);
    return true;
}

// The verdict goes back in bValid of the notification, not in the result, which is 0 in each case.
// A refused reference also sets nPosition to 0, the start of the box.
void CIBA_Create::OnReferenceValidate(NMHDR* pNMHDR, LRESULT* pResult) {
    auto* info = reinterpret_cast<MENMHDR*>(pNMHDR);
    *pResult = 0;
    // The box is read-only while an account is edited; Cancel must stay reachable.
    if (m_editedRecord >= 0 || info->hwndNewFocus == m_btnCancel.GetSafeHwnd()) {
        info->bValid = TRUE;
        return;
    }
    info->bValid = ReferenceStep() ? TRUE : FALSE;
    if (!info->bValid) info->nPosition = 0;
}

// A reference picked from a list goes through the same step as a typed one. While an account is
// edited the pick is ignored, so the form does not take on another ledger's particulars.
LRESULT CIBA_Create::OnReferencePicked(WPARAM, LPARAM) {
    if (m_editedRecord < 0) ReferenceStep();
    return 0;
}

// Loads the picked account and turns the form into an editor for it. Each early return comes
// before the first change, so a cancelled or failed lookup leaves the form as it was. From here on
// m_editedRecord is no longer -1: the reference is not checked any more, and OnOK() skips the
// tests meant for new accounts.
void CIBA_Create::OnLookup() {
    CIBALookup lookup(m_doc, this);
    if (lookup.DoModal() != IDOK) return;
    TableHandle accounts;
    if (OpenTable(m_doc, accounts.Slot(), kNewIntBearTable, 0) != 1) return;
    if (GoRecordChecked(accounts.get(), lookup.m_result) != 0) return;
    const trust::IbaAccount a = trust::ReadIbaAccount(accounts.get());
    accounts.Close();
    m_editedRecord = lookup.m_result;
    m_referenceBox.SetWindowText(a.reference);
    m_referenceBox.SetReadOnly(TRUE);
    m_dateBox.SetWindowText(DbfDateToText(a.openDate));
    m_dateBox.SetReadOnly(TRUE);
    using namespace iba_create;
    // The table holds references to the strings of the account read above, not copies, so that
    // account must outlive the loop.
    const struct {
        int id;
        const CString& text;
    } shown[] = {{kBank, a.bank},          {kBranch, a.branch},     {kAccountNumber, a.number},
                 {kBehalfOf, a.behalfOf},  {kUnit, a.unit},         {kStreetNumber, a.streetNumber},
                 {kStreetName, a.streetName}, {kStreetType, a.streetType}, {kSuburb, a.suburb},
                 {kState, a.state},        {kPostcode, a.postcode}};
    for (const auto& s : shown) SetDlgItemText(s.id, s.text);
}

// Checks the form and passes it on, with m_editedRecord telling creation (-1) from editing.
// Whatever the user can correct keeps the dialog open. A table that does not open, or a write that
// does not report Written, ends it with IDCANCEL, so the caller sees IDOK only after a successful
// write.
void CIBA_Create::OnOK() {
    using namespace iba_create;
    trust::IbaAccountDetails d;
    d.number = Item(kAccountNumber);
    d.bank = Item(kBank);
    d.branch = Item(kBranch);
    d.behalfOf = Item(kBehalfOf);
    d.unit = Item(kUnit);
    d.streetNumber = Item(kStreetNumber);
    d.streetName = Item(kStreetName);
    d.streetType = Item(kStreetType);
    d.suburb = Item(kSuburb);
    d.state = Item(kState);
    d.postcode = Item(kPostcode);
    const CString date = Item(kOpeningDate);
    if (d.number.IsEmpty() || d.bank.IsEmpty() || d.branch.IsEmpty()) {
        AfxMessageBox("The Bank Account details must be entered for the IBA account", MB_OK);
        GotoDlgCtrl(&m_bankBox);
        return;
    }
    // An account of no ledger would be unreachable: creating needs the accepted reference.
    if (m_editedRecord < 0 && m_acceptedReference.IsEmpty()) {
        GotoDlgCtrl(&m_referenceBox);
        return;
    }
    TableHandle accounts;
    if (!OpenIndexedTable(m_doc, accounts, kNewIntBearTable, trust::kNewIntBearRefIndex)) {
        EndDialog(IDCANCEL);
        return;
    }
    // Only creation is tested, since an edited account would meet its own number. Example: the
    // ledger has accounts 111 and 222. Entering 222 is refused, entering 333 brings up the
    // question, and for a ledger without accounts neither message appears.
    if (m_editedRecord < 0) {
        const std::vector<trust::IbaAccount> existing = trust::IbaAccountsOf(accounts.get(), TrimTrailing(m_acceptedReference));
        if (trust::IbaNumberInUse(existing, d.number)) {
            AfxMessageBox("An Interest Bearing Account with the same Bank Account\nnumber already exists in the "
                          "database!\n\nPlease check account details and re-enter",
                          MB_OK);
            return;
        }
        if (!existing.empty() &&
            AfxMessageBox("An IBA already exists for this Ledger!\nDo you wish to add the new IBA?", MB_YESNO) != IDYES)
            return;
    }
    // Closed first, because WriteIbaAccount() is given the document and not this handle.
    accounts.Close();
    const trust::IbaWriteResult r =
        trust::WriteIbaAccount(m_doc, m_editedRecord, TrimTrailing(m_acceptedReference), TextDateToDbf(date), d);
    if (r == trust::IbaWriteResult::Written) CDialog::OnOK();
    else EndDialog(IDCANCEL);
}

// ---- CIBALookup -----------------------------------------------------------------------------

CIBALookupRecord::CIBALookupRecord(const trust::IbaAccount& a) : m_record(a.record) {
    // The items follow the captions in CIBALookup::OnInitDialog(), as column n shows item n. The
    // record number is not shown; it travels in m_record.
    AddItem(new CXTPReportRecordItemText(a.reference));
    AddItem(new CXTPReportRecordItemText(a.bank));
    AddItem(new CXTPReportRecordItemText(a.branch));
    AddItem(new CXTPReportRecordItemText(a.number));
    AddItem(new CXTPReportRecordItemText(a.behalfOf));
}

CIBALookup::CIBALookup(CSettlementDoc& doc, CWnd* pParent)
    : CDialog((RegisterIbaResources(), IDD), pParent), m_doc(doc) {}

void CIBALookup::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, iba_lookup::kGrid, m_grid);
}

BOOL CIBALookup::OnInitDialog() {
    CDialog::OnInitDialog();
    const struct {
        const char* caption;
        int width;
    } columns[] = {{"Ref #", 75}, {"Bank", 65}, {"Branch", 150}, {"Account #", 150}, {"Behalf Of", 200}};
    // The bound 5 has to match both the captions above and the items added by CIBALookupRecord.
    for (int i = 0; i < 5; ++i) m_grid.AddColumn(new CXTPReportColumn(i, columns[i].caption, columns[i].width, TRUE));
    m_grid.SetGridStyle(TRUE, xtpReportGridSolid);
    m_grid.SetGridStyle(FALSE, xtpReportGridSolid);
    m_grid.GetPaintManager()->m_bUseAlternativeBackground = TRUE;
    m_grid.GetPaintManager()->m_clrAlternativeBackground = RGB(255, 255, 234);
    // If the table does not open, the dialog still appears with an empty list and can be
    // cancelled.
    TableHandle accounts;
    if (OpenIndexedTable(m_doc, accounts, kNewIntBearTable, trust::kNewIntBearRefIndex))
        for (const trust::IbaAccount& a : trust::AllIbaAccounts(accounts.get())) m_grid.AddRecord(new CIBALookupRecord(a));
    accounts.Close();
    m_grid.Populate();
    return TRUE;
}

// The result is reset first, so an OK that picks nothing cannot leave an earlier number behind. A
// focused row without a CIBALookupRecord makes the cast give null, which leads to the message and
// keeps the dialog open; no focused row at all just returns.
void CIBALookup::OnOK() {
    m_result = -1;
    CXTPReportRow* row = m_grid.GetFocusedRow();
    if (!row) return;
    if (auto* record = dynamic_cast<CIBALookupRecord*>(row->GetRecord())) {
        m_result = record->m_record;
        CDialog::OnOK();
        return;
    }
    AfxMessageBox("Please select the item, or Cancel to exit", MB_OK);
}

// ---- CTrustIntBearEnter ---------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CTrustIntBearEnter, CDialog)
    ON_EN_KILLFOCUS(int_bear::kReference, OnReferenceKillFocus)
END_MESSAGE_MAP()

CTrustIntBearEnter::CTrustIntBearEnter(CSettlementDoc& doc, CWnd* pParent)
    : CDialog((RegisterIbaResources(), IDD), pParent), m_doc(doc) {}

void CTrustIntBearEnter::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, int_bear::kAmount, m_amountBox);
    DDX_Control(pDX, int_bear::kBankName, m_bankBox);
    DDX_Control(pDX, int_bear::kBranch, m_branchBox);
    DDX_Control(pDX, IDCANCEL, m_btnCancel);
    DDX_Control(pDX, IDOK, m_btnOk);
}

BOOL CTrustIntBearEnter::OnInitDialog() {
    m_bankBox.listMode = kBankCodesList;
    m_branchBox.listMode = kSuburbList;
    CDialog::OnInitDialog();
    SetDialogButtonImages(&m_btnCancel, &m_btnOk);
    SetDlgItemText(int_bear::kDrawer, m_doc.GetUserName(false));
    m_amountBox.SetDecimalDigitCount(10);
    m_amountBox.SetFractionalDigitCount(2);
    m_amountBox.SetValue(0);
    m_dateBox.AttachToDlgItem(this, int_bear::kOpeningDate);
    // The box shows two-digit years; OnOK() completes the typed text before reading it as a date.
    m_dateBox.SetFormat("%d/%m/%y");
    m_dateBox.SetWindowText(TodayShown("%d/%m/%y"));
    return TRUE;
}

CString CTrustIntBearEnter::Item(int id) const {
    CString text;
    GetDlgItemText(id, text);
    text.TrimRight();
    return text;
}

// Gives an empty string when the table does not open. That matches no reference, because
// ReferenceStep() has already turned blank text away before it compares.
CString CTrustIntBearEnter::SupervisoryBoardLedger() {
    TableHandle account;
    if (OpenTable(m_doc, account.Slot(), trust::kTrustaccTable, 0) != 1) return CString();
    CString sasb = FieldText(account.get(), "BANKSASB");
    sasb.Trim();
    return sasb;
}

// Readies the form for the next entry, both after a posting and when an entry is dropped. The
// drawer is left alone, as it does not change between entries.
void CTrustIntBearEnter::ClearForm() {
    using namespace int_bear;
    GetDlgItem(kSystemLedger)->ShowWindow(SW_HIDE);
    for (int id : {kReference, kPropertyAddress, kBuyer, kSeller, kAccountNumber, kBankName, kBranch})
        SetDlgItemText(id, "");
    // Without this, typing the same reference again would count as unchanged in ReferenceStep(),
    // and the address and parties just blanked would not be filled in again.
    m_acceptedReference.Empty();
    m_amountBox.SetValue(0);
    m_dateBox.SetWindowText(TodayShown("%d/%m/%y"));
    GotoDlgCtrl(GetDlgItem(kReference));
}

// EN_KILLFOCUS arrives when the focus is already leaving and cannot refuse it, so ReferenceStep()
// itself sends the focus back after a bad reference.
void CTrustIntBearEnter::OnReferenceKillFocus() { ReferenceStep(); }

void CTrustIntBearEnter::ReferenceStep() {
    using namespace int_bear;
    CString text;
    GetDlgItemText(kReference, text);
    // Blank or unchanged text ends the step, so moving in and out of the box repeats neither the
    // table lookup nor the message.
    if (TrimTrailing(text).IsEmpty() || text == m_acceptedReference) return;
    GetDlgItem(kSystemLedger)->ShowWindow(SW_HIDE);
    // The old acceptance is dropped before the checks, so a refused reference leaves none. OnOK()
    // relies on this to tell whether the step succeeded.
    m_acceptedReference.Empty();
    if (text == SupervisoryBoardLedger()) {
        AfxMessageBox("This ledger is recorded as the\nSupervisory Board Deposit Ref.\nNumber, and so cannot be "
                      "used\nwith Interest Bearing Account.",
                      MB_OK);
        ClearForm();
        return;
    }
    TableHandle ledgers;
    if (OpenIndexedTable(m_doc, ledgers, kLedgersTable, trust::kLedgersRefIndex) &&
        trust::SeekLedger(ledgers.get(), TrimTrailing(text))) {
        m_acceptedReference = text;
        SetDlgItemText(kPropertyAddress, FieldTextTrimmed(ledgers.get(), "PROPADD"));
        SetDlgItemText(kSeller, FieldTextTrimmed(ledgers.get(), "VENDOR"));
        SetDlgItemText(kBuyer, FieldTextTrimmed(ledgers.get(), "PURCHASER"));
        // The flag only brings up the notice; the ledger is accepted all the same. The notice was
        // hidden at the start of the step so that one from the previous ledger does not linger.
        if (FieldTrue(ledgers.get(), "SYSTEMFLAG")) GetDlgItem(kSystemLedger)->ShowWindow(SW_SHOW);
        return;
    }
    // The box is blanked too, so the user can leave it afterwards: blank text ends the step above.
    for (int id : {kReference, kPropertyAddress, kBuyer, kSeller}) SetDlgItemText(id, "");
    GotoDlgCtrl(GetDlgItem(kReference));
}

// The date and bank detail checks show a message and keep what was typed. A missing reference or
// date, an amount that is not positive, a table that does not open or a No to the question clears
// the form instead.
void CTrustIntBearEnter::OnOK() {
    using namespace int_bear;
    CString typedDate;
    m_dateBox.GetWindowText(typedDate);
    // One reading of the clock serves both completing and reading the date, so the two cannot
    // disagree around midnight.
    const COleDateTime now = COleDateTime::GetCurrentTime();
    const datebox::ReadResult date =
        datebox::ReadTypedDate(datebox::CompleteTypedDate(typedDate, now), 2, 0, 7, "%d/%m/%Y", now);
    if (!date.ok) {
        AfxMessageBox("Invalid date", MB_OK);
        m_dateBox.SetWindowText(TodayShown("%d/%m/%Y"));
        GotoDlgCtrl(&m_dateBox);
        return;
    }
    trust::IbaOpening o;
    o.number = Item(kAccountNumber);
    o.bank = Item(kBankName);
    o.branch = Item(kBranch);
    o.user = m_doc.GetUserName(false);
    o.amount = m_amountBox.GetValue();
    o.dbfDate = TextDateToDbf(date.text);
    if (o.number.IsEmpty() || o.bank.IsEmpty() || o.branch.IsEmpty()) {
        AfxMessageBox("Please Enter the IBA Bank Account details", MB_OK);
        return;
    }
    // OK can come straight from the reference box: it must pass the reference step first.
    CString reference;
    GetDlgItemText(kReference, reference);
    if (!TrimTrailing(reference).IsEmpty() && reference != m_acceptedReference) {
        ReferenceStep();
        if (m_acceptedReference.IsEmpty()) return;
    }
    o.reference = TrimTrailing(m_acceptedReference);
    // The amount is judged after rounding to cents: 0.004 becomes 0.00 and is turned away, 0.01
    // passes. Written as not greater than zero, the test also stops a value that is not a number.
    if (!(RoundAmount(o.amount, 2) > 0) || o.dbfDate.IsEmpty() || o.reference.IsEmpty()) {
        ClearForm();
        return;
    }
    {
        // The block ends the handle's life before PostIbaOpening(), which gets the document and
        // not this handle.
        TableHandle accounts;
        if (!OpenIndexedTable(m_doc, accounts, kNewIntBearTable, trust::kNewIntBearRefIndex)) {
            ClearForm();
            return;
        }
        if (!trust::IbaAccountsOf(accounts.get(), o.reference).empty()) {
            if (AfxMessageBox("Funds already in an Interest Bearing Account.\nAre you sure that you wish to override "
                              "this information.",
                              MB_YESNO) != IDYES) {
                accounts.Close();
                ClearForm();
                return;
            }
            // Set only after a Yes to the question, so an existing account is not overridden
            // without consent.
            o.overrideFirst = true;
        }
    }
    trust::PostIbaOpening(m_doc, o);
    ClearForm();
}

// ---- PrintIbaTrialBalance -------------------------------------------------------------------

void PrintIbaTrialBalance(CSettlementDoc& doc) {
    CPrintGridReport report;
    report.Title = trust::IbaTrialBalanceTitle(doc);
    report.ColumnCount = trust::kIbaTrialBalanceColumns;
    // Widths and names are added in pairs, one for each report column, so this list needs as many
    // entries as kIbaTrialBalanceColumns. AddColumns() comes after the loop because it works from
    // them.
    for (WORD width : {90, 150, 150, 60, 60, 90, 65, 65, 65}) {
        report.ColumnWidths.Add(width);
        report.ColumnNames.Add("");
    }
    report.AddColumns();
    for (const trust::IbaReportRow& row : trust::IbaTrialBalanceRows(doc)) {
        report.AddRow();
        // Cells count from 0 and report columns from 1, so cells[0] goes to column 1. Empty cells
        // are skipped.
        for (int c = 0; c < trust::kIbaTrialBalanceColumns; ++c)
            if (!row.cells[c].IsEmpty()) report.SetCell(c + 1, row.cells[c], row.right[c] ? 1 : 0);
    }
    CString path;
    path.Format("%s\\%s", doc.GetScratchFolder().GetString(), "PrintTrialBalance-Detailed.pdf");
    // The name is the same for each print, so a leftover file could otherwise be what Show() opens
    // if this print wrote nothing.
    DeleteFile(path);
    // The destination is set before PrintToPdf(), which is not given the path itself.
    report.FileTo({path, CString(), false, InstalledViewer(doc)});
    report.PrintToPdf(false);
    report.Filing().Show(path);
}
