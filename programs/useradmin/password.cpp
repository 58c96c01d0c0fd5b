// The administrator password: see password.h.
#include "programs/useradmin/password.h"

#include "core/logon_password.h"
#include "core/record_fields.h"
#include "core/table_access.h"
#include "platform/mfc/ui/resources.h"
#include "platform/win/paths.h"
#include "platform/win/secrets.h"
#include "platform/xbase/xbase.h"

#include <mutex>

namespace useradmin {

// Guards entry to the program with a password kept in one record of the users table, and lets that
// password be changed. The gate finds the system record, then either has a first password created
// and stored, or compares what is typed with the stored value for a limited number of tries. The
// dialog checks length and confirmation itself, so its callers see only input that passed. Each
// write first checks that the hash fits the field, then takes a lock, moves to the record and
// releases the lock.
const char* const kPasswordsDiffer = "The passwords entered do not match.  Please retype the passwords";
const char* const kPasswordTooShort = "The password must be 6 or more characters long.  Please retype the passwords";
const char* const kIncorrectPassword = "Incorrect Password Entered.\n\nPlease retype the password";
const char* const kOlderUsersLayout =
    "The administrator password cannot be stored: the users table is of an older layout.";
const char* const kPasswordChangeInUse =
    "The administrator password could not be changed as the users file is in use.\nPlease try again.";
const char* const kUsersTableUnavailable = "The users table %s cannot be opened.\nThe administration program will close.";

namespace {

// Counts dialogs closed with OK whose password did not match. A retype asked for inside the dialog
// uses up no attempt.
constexpr int kAttempts = 3;

void RegisterTemplate() {
    static std::once_flag once;
    mfc::ui::registerOnce(once, [] {
        using D = CPasswordDlg;
        mfc::ui::DialogBuilder(D::IDD, "Password Entry", 0, 0, 220, 118)
            .Font("MS Shell Dlg", 8)
            .LText("Password is required to setup user details.", D::IDC_REQUIRED, 10, 8, 200, 8)
            .LText("Your currently do not have one", D::IDC_NONE_YET, 10, 20, 200, 8)
            .LText("Please create one", D::IDC_CREATE_ONE, 10, 32, 200, 8)
            .LText("Password", IDC_STATIC, 10, 52, 70, 8)
            .EditText(D::IDC_PASSWORD, 85, 50, 125, 12, ES_AUTOHSCROLL | ES_PASSWORD | WS_TABSTOP)
            .LText("Confirm Password", D::IDC_CONFIRM_LABEL, 10, 70, 70, 8)
            .EditText(D::IDC_CONFIRM, 85, 68, 125, 12, ES_AUTOHSCROLL | ES_PASSWORD | WS_TABSTOP)
            .DefPushButton("OK", IDOK, 104, 96, 50, 14)
            .PushButton("Cancel", IDCANCEL, 160, 96, 50, 14)
            .Register();
    });
}

// The system record's number, 0 when the table has none.
long FindSystemRecord(DATA4* users) {
    // Record numbers start at 1, which leaves 0 free to mean "none". When a match is returned the
    // table is still positioned on it, and RunPasswordGate relies on that to read USEREMAIL
    // without another move.
    for (long rec = 1, count = d4recCount(users); rec <= count; ++rec) {
        if (d4go(users, rec) != 0) continue;
        if (d4deleted(users)) continue;
        CString name = FieldTextTrimmed(users, "USERNAME");
        name.TrimLeft();
        if (name == kSystemUserName) return rec;
    }
    return 0;
}

// The hash of a password as typed, checked against USEREMAIL's width first.
bool HashFits(DATA4* users, const CString& hash) {
    // Fails for a missing field, an empty hash or one wider than the field. A hash cut to the
    // field's width could not be verified later, so callers must test this before writing.
    FIELD4* field = FindField(users, "USEREMAIL");
    return field && !hash.IsEmpty() && unsigned(hash.GetLength()) <= f4len(field);
}

// A hashing failure becomes an empty string, which HashFits refuses, so callers need no separate
// test for it.
CString AdministratorHash(const CString& password) {
    auto hash = win::hashPassword(password.GetString());
    return hash ? CString(*hash) : CString();
}

bool AskNewPassword(CString& password) {
    CPasswordDlg dlg(true);
    if (dlg.DoModal() != IDOK) return false;
    password = dlg.m_password;
    return true;
}

// A new password written into the system record `rec`, or a new system record when `rec`
// is 0, under the whole-table lock.
bool StoreNewPassword(DATA4* users, long rec, const CString& password) {
    // Hashing and the width test come before the lock, so a refusal here leaves the table
    // untouched and other users are not held up by the hashing.
    const CString hash = AdministratorHash(password);
    if (!HashFits(users, hash)) {
        AfxMessageBox(kOlderUsersLayout);
        return false;
    }
    if (d4lockAll(users) != 0) {
        // Sets the error code back to 0 so that the refused lock does not linger as the table's
        // error state.
        error4set(d4code(users), 0);
        return false;
    }
    bool stored = false;
    if (rec == 0) {
        if (AppendStartChecked(users, 0) == 0) {
            // Blanks the new record first, so that fields not set below hold no leftover data.
            d4blank(users);
            SetFieldText(users, "USERNAME", kSystemUserName);
            SetFieldText(users, "USEREMAIL", hash);
            stored = AppendRecordChecked(users) == 0;
        }
    } else if (GoRecordChecked(users, rec) == 0) {
        stored = SetFieldText(users, "USEREMAIL", hash);
    }
    // Reached on success and failure alike once the lock is held; a return added above it would
    // leave the table locked.
    d4unlock(users);
    return stored;
}

}  // namespace

CPasswordDlg::CPasswordDlg(bool creating, CWnd* parent) : CDialog((RegisterTemplate(), IDD), parent), m_creating(creating) {}

void CPasswordDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_PASSWORD, m_password);
    DDX_Text(pDX, IDC_CONFIRM, m_confirm);
}

BOOL CPasswordDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    // When an existing password is being entered, the confirm box and the creation texts are
    // hidden. m_confirm is not compared in that mode.
    const int show = m_creating ? SW_SHOW : SW_HIDE;
    for (int id : {int(IDC_CONFIRM), int(IDC_CONFIRM_LABEL), int(IDC_NONE_YET), int(IDC_CREATE_ONE)})
        if (CWnd* item = GetDlgItem(id)) item->ShowWindow(show);
    if (CWnd* box = GetDlgItem(IDC_PASSWORD)) box->SetFocus();
    // FALSE tells the dialog manager to keep the focus set above; TRUE would move it to the first
    // tab stop.
    return FALSE;
}

void CPasswordDlg::Retype(const char* message) {
    AfxMessageBox(message);
    // Both members are emptied before UpdateData(FALSE) copies them to the boxes, so the user
    // retypes both. The dialog stays open because EndDialog is not called.
    m_password.Empty();
    m_confirm.Empty();
    UpdateData(FALSE);
    if (CWnd* box = GetDlgItem(IDC_PASSWORD)) box->SetFocus();
}

void CPasswordDlg::OnOK() {
    if (!UpdateData(TRUE)) return;
    // The mismatch is tested before the length. When creating, "abcde" typed twice passes this
    // test but has 5 characters, so it gets the too-short message.
    if (m_creating && m_password != m_confirm) return Retype(kPasswordsDiffer);
    // An empty password would let anyone in: both modes need the minimum length. The
    // installation's master password was chosen elsewhere and opens whatever its length.
    if (m_password.GetLength() < kMinimumPasswordLength && (m_creating || !MasterPasswordMatches(m_password)))
        return Retype(kPasswordTooShort);
    EndDialog(IDOK);
}

bool AdministratorPasswordMatches(const CString& storedIn, const CString& typed) {
    CString stored = storedIn;
    // Removes the field's trailing padding. An empty value matches nothing, not even an empty
    // typed password.
    stored.TrimRight();
    if (stored.IsEmpty()) return false;
    // The form of the stored value picks the test: a hash is verified against the typed text,
    // while an older value is compared with the typed text after the same scrambling.
    if (IsLogOnPasswordHash(stored)) return win::verifyPassword(stored.str(), typed.GetString());
    return ScramblePassword(typed) == stored;
}

bool RunPasswordGate(const AdminData& data) {
    TableHandle users(data.Open("users.dbf"));
    if (!users) {
        CString text;
        text.Format(kUsersTableUnavailable, win::displayPath(data.PathOf("users.dbf").str()).c_str());
        AfxMessageBox(text);
        return false;
    }
    DATA4* t = users.get();

    const long rec = FindSystemRecord(t);
    CString stored = rec ? FieldTextTrimmed(t, "USEREMAIL") : CString();
    // Covers both a missing system record (rec 0) and one with a blank password. Cancelling the
    // dialog or failing to store the password keeps the gate closed.
    if (stored.IsEmpty()) {
        CString password;
        return AskNewPassword(password) && StoreNewPassword(t, rec, password);
    }
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        CPasswordDlg dlg(false);
        if (dlg.DoModal() != IDOK) return false;
        if (AdministratorPasswordMatches(stored, dlg.m_password)) {
            // The older form is replaced the first time it opens; a refused lock keeps it.
            if (!IsLogOnPasswordHash(stored)) {
                const CString hash = AdministratorHash(dlg.m_password);
                // The typed password has already matched, so failing to upgrade the stored form
                // does not refuse entry. Only this record is locked, and it is gone to again under
                // the lock before the field is written.
                if (HashFits(t, hash) && d4lock(t, rec) == 0) {
                    if (GoRecordChecked(t, rec) == 0) SetFieldText(t, "USEREMAIL", hash);
                    d4unlock(t);
                } else {
                    error4set(d4code(t), 0);
                }
            }
            return true;
        }
        // A master password match admits without writing to the system record.
        if (MasterPasswordMatches(dlg.m_password)) return true;
        AfxMessageBox(kIncorrectPassword);
    }
    return false;
}

void ChangeAdministratorPassword(const AdminData& data) {
    TableHandle users(data.Open("users.dbf"));
    if (!users) {
        CString text;
        text.Format(kUsersTableUnavailable, win::displayPath(data.PathOf("users.dbf").str()).c_str());
        AfxMessageBox(text);
        return;
    }
    DATA4* t = users.get();
    CString password;
    if (!AskNewPassword(password)) return;
    const CString hash = AdministratorHash(password);
    if (!HashFits(t, hash)) {
        AfxMessageBox(kOlderUsersLayout);
        return;
    }
    // The scan does not stop at the first match, so each undeleted record with the system name
    // receives the same hash. A refused lock ends it with a message.
    for (long rec = 1, count = d4recCount(t); rec <= count; ++rec) {
        if (d4go(t, rec) != 0 || d4deleted(t)) continue;
        CString name = FieldTextTrimmed(t, "USERNAME");
        name.TrimLeft();
        if (name != kSystemUserName) continue;
        if (d4lockAll(t) != 0) {
            error4set(d4code(t), 0);
            AfxMessageBox(kPasswordChangeInUse);
            return;
        }
        if (GoRecordChecked(t, rec) == 0) SetFieldText(t, "USEREMAIL", hash);
        d4unlock(t);
    }
}

}  // namespace useradmin
