// The referrer and sales-rep editors: see referrer_edit.h.
#include "parties/ui/referrer_edit.h"

#include "core/db_connection.h"
#include "core/record_fields.h"
#include "core/settlement_doc.h"
#include "core/table_access.h"
#include "core/table_catalog.h"
#include "parties/ui/referrer_notes.h"
#include "parties/referrer_records.h"
#include "parties/ui/resources.h"
#include "platform/mfc/ui/ddx.h"
#include "platform/mfc/ui/msgbox.h"
#include "platform/xbase/xbase.h"

namespace {

// Two dialogs edit a referrer and a sales rep. The referrer dialog owns its table: OnInitDialog
// opens it and loads the record for code, m_record remembers which one, and SaveReferrer, reached
// from both OK and Notes, appends or rewrites it. A first successful save turns a new referrer
// into an existing one, so a later save rewrites the same record. The rep dialog writes no table;
// it fills in company details by code, checks the ledger on OK and leaves the values in its
// members for the caller.
constexpr int kLedgerRefRow = 24;
constexpr const char* kLockRefused = "Could not lock database to save details.  Please try again";

// A button not yet attached by DDX_Control has no handle and is passed over.
void SetImage(CXTPButton& button, UINT image) {
    if (button.GetSafeHwnd()) button.SetBitmap(CSize(0, 0), image);
}

void LimitBox(CWnd* dialog, int id, int limit) {
    // An id that the template lacks gives null and is skipped.
    if (auto* edit = static_cast<CEdit*>(dialog->GetDlgItem(id))) edit->LimitText(limit);
}

void ClearError(CSettlementDoc& doc) {
    // A negative error code stays set in the engine and makes its later calls fail at once, so it
    // is cleared after a failure that has been dealt with.
    if (doc.m_engine && doc.m_engine->errorCode < 0) error4set(doc.m_engine, 0);
}

}  // namespace

// ---- COtherReferedByViewEdit -------------------------------------------------------------------

BEGIN_MESSAGE_MAP(COtherReferedByViewEdit, CDialog)
    ON_BN_CLICKED(parties::kIdcReferrerNotes, OnNotes)
END_MESSAGE_MAP()

COtherReferedByViewEdit::COtherReferedByViewEdit(CWnd* pParent)
    : CDialog((parties::RegisterResources(), IDD), pParent) {}

COtherReferedByViewEdit::~COtherReferedByViewEdit() = default;

void COtherReferedByViewEdit::DoDataExchange(CDataExchange* pDX) {
    using namespace parties;
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, kIdcReferrerConvey, m_convey);
    // The second and third address lines are lookup boxes with F1; the first line is bound as
    // plain text only.
    DDX_Control(pDX, kIdcReferrerPost1 + 1, m_post2);
    DDX_Control(pDX, kIdcReferrerPost1 + 2, m_post3);
    DDX_Control(pDX, kIdcReferrerPhys1 + 1, m_phys2);
    DDX_Control(pDX, kIdcReferrerPhys1 + 2, m_phys3);
    DDX_Control(pDX, IDOK, m_btnOk);
    DDX_Control(pDX, IDCANCEL, m_btnCancel);
    DDX_Control(pDX, kIdcReferrerNotes, m_btnNotes);
    DDX_Text(pDX, kIdcReferrerCode, code);
    DDX_Text(pDX, kIdcReferrerName, name);
    DDX_Text(pDX, kIdcReferrerCompany, company);
    for (int i = 0; i < 3; ++i) {
        // For i = 1 and 2 these ids are the same as those of the lookup boxes above. One control
        // can have both bindings, since the text is moved through its window.
        DDX_Text(pDX, kIdcReferrerPost1 + i, post[i]);
        DDX_Text(pDX, kIdcReferrerPhys1 + i, physical[i]);
    }
    DDX_Text(pDX, kIdcReferrerComment, comment);
    DDX_Text(pDX, kIdcReferrerPhone, phone);
    DDX_Text(pDX, kIdcReferrerMobile, mobile);
    DDX_Text(pDX, kIdcReferrerContact, contact);
    DDX_Text(pDX, kIdcReferrerFax, fax);
    DDX_Text(pDX, kIdcReferrerEmail, email);
    DDX_Text(pDX, kIdcReferrerSalutation, salutation);
    // The combo box is read only when saving. When the members are first shown its user names are
    // not loaded yet, so OnInitDialog sets the selection itself.
    if (pDX->m_bSaveAndValidate) {
        const int sel = m_convey.GetCurSel();
        // Emptied first, so that no selection is stored as a blank CONVEY.
        convey.Empty();
        if (sel >= 0) m_convey.GetLBText(sel, convey);
    }
}

BOOL COtherReferedByViewEdit::OnInitDialog() {
    using namespace parties;
    CDialog::OnInitDialog();
    SetImage(m_btnOk, kImageOk);
    SetImage(m_btnCancel, kImageCancel);
    SetImage(m_btnNotes, kImageEdit);
    for (CMyEditBoxPC* box : {&m_post2, &m_post3, &m_phys2, &m_phys3}) box->listMode = 0;
    // LimitText restrains typing only; text set by the program is not cut by it.
    LimitBox(this, kIdcReferrerCode, kReferrerCodeWidth);
    for (int id : {kIdcReferrerName, kIdcReferrerCompany, kIdcReferrerPost1, kIdcReferrerPost1 + 1,
                   kIdcReferrerPost1 + 2, kIdcReferrerPhys1, kIdcReferrerPhys1 + 1, kIdcReferrerPhys1 + 2,
                   kIdcReferrerComment, kIdcReferrerContact, kIdcReferrerEmail, kIdcReferrerSalutation})
        LimitBox(this, id, 40);
    for (int id : {kIdcReferrerPhone, kIdcReferrerMobile, kIdcReferrerFax}) LimitBox(this, id, 16);

    CSettlementDoc* doc = GetSettlementDoc();
    if (!doc || OpenTable(*doc, m_table.Slot(), kReferrerTable, 0) != 1) {
        AfxMessageBox("Cannot open the Refered By Database");
        // Ending the dialog from here closes it before the user sees it, and m_table, still
        // without a table, makes SaveReferrer refuse.
        EndDialog(IDCANCEL);
        return TRUE;
    }
    INDEX4* index = nullptr;
    if (OpenIndex(*doc, m_table.get(), &index, kReferrerIndexRow) != 1) {
        m_table.Close();
        EndDialog(IDCANCEL);
        return TRUE;
    }
    auto* codeBox = static_cast<CEdit*>(GetDlgItem(kIdcReferrerCode));
    codeBox->SetReadOnly(!newReferrer);
    // The first argument lists styles to remove, the second styles to add. An existing referrer's
    // code is read-only and loses its tab stop, so the Tab key passes it by; a new one gets the
    // stop.
    codeBox->ModifyStyle(newReferrer ? 0 : WS_TABSTOP, newReferrer ? WS_TABSTOP : 0);

    TableHandle users;
    // The user list is a convenience: if the table does not open, the combo box is just empty and
    // the dialog goes on.
    if (OpenTable(*doc, users.Slot(), kUsersTable, 0) == 1)
        for (int rc = d4top(users.get()); rc == 0 && !d4eof(users.get()); rc = d4skip(users.get(), 1)) {
            // Trimmed so that a name of blanks tests as empty and is left out.
            const CString user = FieldTextTrimmed(users.get(), "USERNAME");
            if (!FieldTrue(users.get(), "INACTIVE") && !user.IsEmpty() && user.Left(2) != "**")
                m_convey.AddString(user);
        }
    users.Close();
    // An error left by the users table would otherwise make the referrer search below fail.
    ClearError(*doc);

    CString wanted = code;
    wanted.Trim();
    // Without a code the boxes stay as the caller filled them and m_record stays unset.
    if (!wanted.IsEmpty()) {
        DATA4* t = m_table.get();
        // A code that is not there: nothing to show and nothing to write onto.
        if (!SeekReferrer(t, wanted)) {
            ClearError(*doc);
            m_table.Close();
            EndDialog(IDCANCEL);
            return TRUE;
        }
        // The number is kept because saving and the notes both have to return to this record,
        // wherever the table has been moved since.
        m_record = d4recNo(t);
        code = FieldTextTrimmed(t, "NAMECODE");
        name = FieldTextTrimmed(t, "NAME");
        company = FieldTextTrimmed(t, "COMPNAME");
        convey = FieldTextTrimmed(t, "CONVEY");
        const char* postFields[] = {"ADD1", "ADD2", "ADD3"};
        const char* physFields[] = {"PHYS_ADD1", "PHYS_ADD2", "PHYS_ADD3"};
        for (int i = 0; i < 3; ++i) {
            post[i] = FieldTextTrimmed(t, postFields[i]);
            physical[i] = FieldTextTrimmed(t, physFields[i]);
        }
        comment = FieldTextTrimmed(t, "COMMENT");
        phone = FieldTextTrimmed(t, "TELHOME");
        mobile = FieldTextTrimmed(t, "TELMOBI");
        contact = FieldTextTrimmed(t, "CONTACT");
        fax = FieldTextTrimmed(t, "TELFAX");
        email = FieldTextTrimmed(t, "EMAIL");
        salutation = FieldTextTrimmed(t, "SALUTATION");
        // The members must be filled before this call, which copies them into the boxes.
        UpdateData(FALSE);
        if (!convey.IsEmpty()) {
            int entry = m_convey.FindString(-1, convey);
            // A user no longer listed (made inactive) keeps the referrer's assignment.
            if (entry < 0) entry = m_convey.AddString(convey);
            m_convey.SetCurSel(entry);
        }
    }
    return TRUE;
}

// Returns true only once the record is written. A new referrer locks the whole table, an existing
// one just its record; both then share the same field assignments and the same unlock. A false
// result leaves the dialog open with the user's entries in place.
bool COtherReferedByViewEdit::SaveReferrer() {
    using namespace parties;
    if (!m_table || !UpdateData(TRUE)) return false;
    CSettlementDoc* doc = GetSettlementDoc();
    DATA4* t = m_table.get();
    if (newReferrer) {
        code.Trim();
        // A code of blanks is refused without a message, before any lock is taken.
        if (code.IsEmpty()) return false;
        // The table is ours before the code is tested: no other station can add it between.
        if (d4lockAll(t) != 0) {
            if (doc) ClearError(*doc);
            AfxMessageBox(kLockRefused);
            return false;
        }
        if (SeekReferrer(t, code)) {
            // From the lock above until the final unlock, each early return has to release the
            // table, or other stations would stay locked out.
            d4unlock(t);
            AfxMessageBox(
                "A Refered By entry with the same code already exists.\nPlease change the Code and then save");
            return false;
        }
        if (AppendStartChecked(t, 0) != 0) {
            if (doc) ClearError(*doc);
            d4unlock(t);
            return false;
        }
        // Blanks the buffer first, so that fields not assigned below do not carry values from the
        // record read before.
        d4blank(t);
        // Only a new record gets its code written; an existing one keeps the code it was found by.
        SetFieldText(t, "NAMECODE", code);
    } else {
        // The number is tested first, so that an entry never loaded or saved is not looked for.
        // Moving there before the assignments leaves the fields not named below with their stored
        // values.
        if (m_record <= 0 || d4go(t, m_record) != 0 || d4lock(t, m_record) != 0) {
            if (doc) ClearError(*doc);
            AfxMessageBox(kLockRefused);
            return false;
        }
    }
    // The pairs point at the members, which UpdateData has just refreshed. OnInitDialog reads the
    // same fields into the same members, so a field added or moved here needs the same change
    // there.
    const std::pair<const char*, const CString*> fields[] = {{"EMAIL", &email},
                                                             {"NAME", &name},
                                                             {"ADD1", &post[0]},
                                                             {"ADD2", &post[1]},
                                                             {"ADD3", &post[2]},
                                                             {"TELHOME", &phone},
                                                             {"TELFAX", &fax},
                                                             {"TELMOBI", &mobile},
                                                             {"CONTACT", &contact},
                                                             {"SALUTATION", &salutation},
                                                             {"COMMENT", &comment},
                                                             {"PHYS_ADD1", &physical[0]},
                                                             {"PHYS_ADD2", &physical[1]},
                                                             {"PHYS_ADD3", &physical[2]},
                                                             {"CONVEY", &convey},
                                                             {"COMPNAME", &company}};
    for (const auto& [field, value] : fields) SetFieldText(t, field, *value);
    // The append is completed only after all fields are set.
    if (newReferrer && AppendRecordChecked(t) != 0) {
        if (doc) ClearError(*doc);
        // Drops the changed mark from the buffer, so that the unlock does not write the failed
        // entry.
        d4changed(t, 0);
        d4unlock(t);
        return false;
    }
    // The entry is written at the unlock.
    if (UnlockAfterWrite(t) != 0) return false;
    if (newReferrer) {
        // The new record is found again by its code to learn its number, which Notes and any later
        // save depend on.
        if (SeekReferrer(t, code)) m_record = d4recNo(t);
        // From here on a save takes the branch for existing records; otherwise OK after Notes
        // would run into its own code as a duplicate.
        newReferrer = false;
        static_cast<CEdit*>(GetDlgItem(kIdcReferrerCode))->SetReadOnly(TRUE);
        // Shows the trimmed code: " AB " typed becomes "AB". The next save reads the box again, so
        // it must match what was stored.
        SetDlgItemText(kIdcReferrerCode, code);
    }
    return true;
}

void COtherReferedByViewEdit::OnNotes() {
    if (!m_table) return;
    // Notes need a record to belong to, so a new referrer is saved first. Cancelling the dialog
    // afterwards does not remove that record.
    if (newReferrer && !SaveReferrer()) return;
    // The notes dialog receives only the table, so the table must stand on the right record before
    // it opens.
    if (m_record <= 0 || d4go(m_table.get(), m_record) != 0) return;
    CReferedByNotes notes(m_table.get(), this);
    notes.DoModal();
}

void COtherReferedByViewEdit::OnOK() {
    // SaveReferrer has already moved the boxes into the members, so EndDialog is enough and a
    // failed save keeps the dialog up.
    if (SaveReferrer()) EndDialog(IDOK);
}

// ---- COtherRepsViewEdit ------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(COtherRepsViewEdit, CDialog)
    ON_EN_KILLFOCUS(parties::kIdcRepCompanyCode, OnCompanyCodeFocusLost)
END_MESSAGE_MAP()

COtherRepsViewEdit::COtherRepsViewEdit(CWnd* pParent) : CDialog((parties::RegisterResources(), IDD), pParent) {
    // The firm code decides once, at construction, whether the ledger box is shown and checked;
    // without a session the member keeps its initial value.
    if (CSettlementDoc* doc = GetSettlementDoc()) feeLedger = parties::FirmSelectsFeeLedger(doc->GetFirmCode(false));
    m_ledger.ledgerMode = true;
    // Choosing a ledger for a rep must not switch the file the user is working in.
    m_ledger.makeCurrent = false;
}

void COtherRepsViewEdit::DoDataExchange(CDataExchange* pDX) {
    using namespace parties;
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, kIdcRepCompanyCode, m_companyCode);
    DDX_Control(pDX, kIdcRepLedger, m_ledger);
    DDX_Control(pDX, IDOK, m_btnOk);
    DDX_Control(pDX, IDCANCEL, m_btnCancel);
    DDX_Text(pDX, kIdcReferrerCode, code);
    DDX_Text(pDX, kIdcReferrerName, name);
    DDX_Text(pDX, kIdcReferrerComment, line1);
    DDX_Text(pDX, kIdcRepLine2, line2);
    DDX_Text(pDX, kIdcRepAfterHours, afterHours);
    DDX_Text(pDX, kIdcReferrerMobile, mobile);
    DDX_Text(pDX, kIdcRepPager, pager);
    DDX_Text(pDX, kIdcRepCompanyCode, companyCode);
    DDX_Text(pDX, kIdcReferrerEmail, email);
    DDX_Text(pDX, kIdcRepLedger, ledger);
    DDX_Text(pDX, kIdcRepCompanyName, companyName);
    DDX_Text(pDX, kIdcRepCompanyPhone, companyPhone);
    DDX_Text(pDX, kIdcReferrerFax, companyFax);
}

BOOL COtherRepsViewEdit::OnInitDialog() {
    using namespace parties;
    CDialog::OnInitDialog();
    SetImage(m_btnOk, kImageOk);
    SetImage(m_btnCancel, kImageCancel);
    auto* codeBox = static_cast<CEdit*>(GetDlgItem(kIdcReferrerCode));
    codeBox->SetReadOnly(!newRep);
    codeBox->ModifyStyle(newRep ? 0 : WS_TABSTOP, newRep ? WS_TABSTOP : 0);
    LimitBox(this, kIdcReferrerCode, kRepCodeWidth);
    LimitBox(this, kIdcReferrerName, 20);
    m_companyCode.LimitText(8);
    if (CSettlementDoc* doc = GetSettlementDoc()) {
        const RepCompany found = FindRepCompany(*doc, companyCode);
        ClearError(*doc);
        if (found.found) {
            companyName = found.name;
            companyPhone = found.tel;
            companyFax = found.fax;
            // On opening, an existing rep keeps the e-mail address the caller supplied; only a new
            // one starts with the company's.
            if (newRep) email = found.email;
        }
    }
    if (!feeLedger) {
        // The box is hidden but still takes part in the data exchange, so a ledger already held
        // comes back unchanged after OK.
        m_ledger.ShowWindow(SW_HIDE);
        GetDlgItem(kIdcRepLedgerLabel)->ShowWindow(SW_HIDE);
    }
    UpdateData(FALSE);
    return TRUE;
}

void COtherRepsViewEdit::OnCompanyCodeFocusLost() {
    CSettlementDoc* doc = GetSettlementDoc();
    // The boxes are read first because UpdateData(FALSE) below rewrites all of them; without this,
    // text just typed elsewhere would be lost.
    if (!doc || !UpdateData(TRUE)) return;
    const parties::RepCompany found = parties::FindRepCompany(*doc, companyCode);
    ClearError(*doc);
    // An unknown code leaves the company details already shown.
    if (!found.found) return;
    companyName = found.name;
    companyPhone = found.tel;
    companyFax = found.fax;
    email = found.email;
    UpdateData(FALSE);
}

void COtherRepsViewEdit::OnOK() {
    CSettlementDoc* doc = GetSettlementDoc();
    if (feeLedger && doc) {
        CString text;
        // Read straight from the box, since the members are not refreshed until CDialog::OnOK at
        // the end.
        m_ledger.GetWindowText(text);
        CString bare = text;
        // Takes away what an unfilled mask can show. "____/__" becomes empty and passes as no
        // ledger, while "1234/05" becomes "123405" and is checked. The search itself uses the text
        // as shown, separators included.
        for (const char* c : {"_", " ", "/"}) bare.Replace(c, "");
        if (!bare.IsEmpty()) {
            const char* refusal = nullptr;
            TableHandle ledgers;
            // The search is tried only when the table and its index opened. d4seek can also stop
            // at a neighbouring key, which is not r4success and counts as invalid, as does a
            // record marked deleted.
            if (!OpenIndexedTable(*doc, ledgers, kLedgersTable, {kLedgerRefRow}))
                refusal = "Ledger File could not be opened. Entry rejected. Try Again Please.";
            else if (d4seek(ledgers.get(), text) != r4success || d4deleted(ledgers.get()))
                refusal = "Invalid ledger card. Please check if valid or create it first";
            ledgers.Close();
            // The table is closed and the error cleared before the message appears, so nothing is
            // held open while the user reads it.
            ClearError(*doc);
            if (refusal) {
                AfxMessageBox(refusal);
                // The refused entry is wiped and the focus returned to the box; returning here
                // keeps the dialog open.
                m_ledger.SetWindowText("");
                GotoDlgCtrl(&m_ledger);
                return;
            }
        }
    }
    // Moves the boxes into the members and ends the dialog with IDOK.
    CDialog::OnOK();
}
