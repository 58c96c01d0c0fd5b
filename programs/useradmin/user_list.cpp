// The user list and the user details: see user_list.h.
#include "programs/useradmin/user_list.h"

#include "core/logon_password.h"
#include "core/record_fields.h"
#include "core/record_helpers.h"
#include "core/stored_secrets.h"
#include "core/table_access.h"
#include "platform/mfc/ui/resources.h"
#include "platform/xbase/xbase.h"
#include "programs/useradmin/progress.h"
#include "programs/useradmin/transfer.h"
#include "programs/useradmin/useradmin.h"
#include "settings/user_details.h"

#include <memory>
#include <mutex>

namespace useradmin {

// Shows the office's users in a grid and carries out add, edit, delete and transfer on the users
// table. ReadUserRows fills the rows, the grid holds a copy in its records, and a command finds
// its user through the focused row's record number. The details dialog works on a
// UserDetailsValues, which LoadDetails fills from the record and PutUserFields writes back after
// OK. Locks are taken after the dialogs are answered, with a small number of attempts, and add,
// edit and delete finish with Refill, because pointers from FocusedRow and the numbering hold good
// only until then.
const char* const kNameInUse = "That user name is already in use.\nPlease enter a different name.";
const char* const kTeamInUse = "A team with that name is already in use.\nPlease enter a different name.";
const char* const kAddInUse = "Unable to Add user as the user file is in use";
const char* const kEditInUse = "Unable to Lock files as they are in use. Try Again";
const char* const kDeleteInUse = "Unable to lock record";
const char* const kCannotEditSystem = "You cannot edit the system record";
const char* const kCannotDeleteSystem = "You cannot delete the system record";
const char* const kConfirmDelete = "Are you sure you wish to delete this user?";
// Formatted with two strings, the old name first and the new one second; both placeholders must
// stay, in that order.
const char* const kRenameQuestion = "Assign all Agenda, Settlement Book and Files from %s to %s ?";
const char* const kPasswordOlderLayout =
    "The password cannot be stored: the users table is of an older layout.\nStart NorvaPlus on the server to bring "
    "it up to date.";
const char* const kNewUserGreeting = "Welcome to Norva +Plus";

namespace {

// Connect in useradmin.cpp sets the engine to wait without end for a lock. The commands here use
// this count instead, so a record held elsewhere leads to a message rather than a hang.
constexpr int kLockAttempts = 2;

// Registers both dialog templates under one flag. The dialog constructors call it in a comma
// expression ahead of IDD, so the template exists before CDialog is given its number.
void RegisterTemplates() {
    static std::once_flag once;
    mfc::ui::registerOnce(once, [] {
        using D = CUserDetails;
        const DWORD text = ES_AUTOHSCROLL | WS_TABSTOP;
        mfc::ui::DialogBuilder b(D::IDD, "User Details", 0, 0, 330, 268);
        b.Font("MS Shell Dlg", 8);
        // Lays out one label and its box: the label is 62 wide at x, the box starts at x + 64, and
        // the label sits 2 lower so that its text lines up with the typing.
        auto row = [&](const char* label, int id, int x, int y, int width, DWORD style) {
            b.LText(label, IDC_STATIC, x, y + 2, 62, 8);
            b.EditText(id, x + 64, y, width, 12, style);
        };
        row("&User Name", D::IDC_NAME, 8, 8, 90, text);
        row("User &Greeting", D::IDC_GREETING, 8, 24, 90, text);
        row("User &Full Name", D::IDC_FULL_NAME, 8, 40, 90, text);
        row("User &Password", D::IDC_PASSWORD, 8, 56, 90, text | ES_PASSWORD | ES_UPPERCASE);
        b.LText("User &Status", D::IDC_STATUS_LABEL, 8, 74, 62, 8);
        b.Not(WS_VISIBLE);
        // The status list lies at 72, 72, the same place as the type list below, and is hidden, so
        // only the type list shows. It must stay in the template all the same: DDX_CBIndex carries
        // the record's status through it, and that is how an edit keeps the letter.
        b.ComboBox(D::IDC_STATUS, 72, 72, 90, 80, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP);
        b.Not(WS_VISIBLE);
        b.LText("User &Type", IDC_STATIC, 8, 74, 62, 8);
        b.ComboBox(D::IDC_TYPE, 72, 72, 90, 40, CBS_DROPDOWNLIST | WS_TABSTOP);
        b.AutoCheckBox("User Logged On", D::IDC_LOGGED_ON, 8, 92, 80, 10, WS_TABSTOP);
        b.AutoCheckBox("User Inactive", D::IDC_INACTIVE, 90, 92, 80, 10, WS_TABSTOP);
        row("User e-mail", D::IDC_EMAIL, 170, 8, 90, text | ES_LOWERCASE);
        row("User Title", D::IDC_TITLE, 170, 24, 90, text);
        row("Initials", D::IDC_INITIALS, 170, 40, 30, text | ES_UPPERCASE);
        row("User IP", D::IDC_IP, 170, 56, 90, ES_AUTOHSCROLL | ES_READONLY);
        row("User Team", D::IDC_TEAM, 170, 72, 60, text | ES_UPPERCASE);
        row("User Phone ", D::IDC_PHONE, 170, 88, 90, text | ES_LOWERCASE);
        row("User Mobile", D::IDC_MOBILE, 170, 104, 90, text | ES_LOWERCASE);
        b.GroupBox("Title Insurance Logon Details", IDC_STATIC, 8, 126, 314, 100);
        auto insurer = [&](const char* label, int id, int y, DWORD style) {
            b.LText(label, IDC_STATIC, 16, y + 2, 100, 8);
            b.EditText(id, 120, y, 140, 12, style);
        };
        insurer("Vellamy Logon", D::IDC_VL_LOGON, 140, text);
        insurer("Vellamy Password", D::IDC_VL_PASSWORD, 160, text | ES_PASSWORD);
        // Read-only, because PutUserFields writes fixed values for this insurer whatever the
        // dialog holds.
        insurer("Stewart Title Logon", D::IDC_ST_LOGON, 184, ES_AUTOHSCROLL | ES_READONLY);
        insurer("Stewart Title Password", D::IDC_ST_PASSWORD, 204, ES_AUTOHSCROLL | ES_READONLY | ES_PASSWORD);
        b.PushButton("Menu Options", D::IDC_MENU_OPTIONS, 8, 244, 70, 16);
        b.DefPushButton("OK", IDOK, 204, 244, 56, 16);
        b.PushButton("Cancel", IDCANCEL, 266, 244, 56, 16);
        b.Register();

        using L = CUserSetupBox;
        mfc::ui::DialogBuilder(L::IDD, "User Information", 0, 0, 608, 262)
            .Font("MS Shell Dlg", 8)
            .Control("", L::IDC_GRID, XTPREPORTCTRL_CLASSNAME, WS_TABSTOP | WS_BORDER, 7, 7, 594, 222, WS_EX_STATICEDGE)
            .PushButton("Add User", L::IDC_ADD, 7, 238, 70, 16)
            .PushButton("Edit User", L::IDC_EDIT, 83, 238, 70, 16)
            .PushButton("Delete User", L::IDC_DELETE, 159, 238, 70, 16)
            .PushButton("Transfer User", L::IDC_TRANSFER, 235, 238, 70, 16)
            .DefPushButton("OK", IDOK, 475, 238, 60, 16)
            .PushButton("Cancel", IDCANCEL, 541, 238, 60, 16)
            .Register();
    });
}

// Writes the flag when the table has the field and leaves the record alone otherwise, so a table
// without that column can still be saved.
void PutTrue(DATA4* t, const char* name, bool value) {
    if (HasField(t, name)) SetFieldTrue(t, name, value);
}
// Stores the low 16 bits as a number from 0 to 65535. The mask comes before the cast, so a word
// with all 16 bits set is stored as 65535 and not as -1.
void PutWord(DATA4* t, const char* name, unsigned word) {
    if (HasField(t, name)) SetFieldInt(t, name, int(word & 0xFFFFu));
}

// A system record is known by a name that starts with an asterisk. The empty test comes first
// because a blanked user has no first character to look at.
bool IsSystemName(const CString& name) {
    CString trimmed = name;
    trimmed.TrimRight();
    return !trimmed.IsEmpty() && trimmed[0] == '*';
}

// The engine's lock attempts for the run of one command.
class LockAttempts {
public:
    // Clears locks still queued from earlier work, so that the command's code4lock takes just what
    // the command itself queues, then sets the count for this scope. The destructor undoes both on
    // each way out, early returns included.
    LockAttempts(CODE4* engine, int attempts) : m_engine(engine), m_saved(engine->lockAttempts) {
        code4lockClear(engine);
        engine->lockAttempts = attempts;
    }
    ~LockAttempts() {
        // A command that gives up may leave locks queued; they are dropped here so that the next
        // code4lock does not pick them up.
        code4lockClear(m_engine);
        m_engine->lockAttempts = m_saved;
    }

private:
    CODE4* m_engine;
    int m_saved;
};

// USERPASS for a typed password: its hash, or for an empty box on Edit the stored value (an
// older complement value turned into the hash of its text). False when the field is too narrow.
bool PutPassword(DATA4* t, const UserDetailsValues& v, bool adding) {
    // A table without USERPASS has nothing to store, which counts as success: the caller's message
    // is meant for a field that is present but too short.
    FIELD4* field = HasField(t, "USERPASS") ? FindField(t, "USERPASS") : nullptr;
    if (!field) return true;
    CString hash;
    // A new user's password is hashed even when the box is empty. On Edit the box starts empty,
    // since LoadDetails does not fill it, so an empty box means that the password was not changed.
    if (adding || !v.password.IsEmpty()) {
        hash = HashLogOnPassword(v.password);
    } else {
        CString stored = FieldText(t, "USERPASS");
        stored.TrimRight();
        // A value that is already a hash is left as it is; hashing it a second time would lock the
        // user out, since the typed password would no longer lead to it.
        if (stored.IsEmpty() || IsLogOnPasswordHash(stored)) return true;
        // ScramblePassword turns the older stored form back into its text. The blanks that pad the
        // field are trimmed before hashing, because they would otherwise become part of the
        // password.
        CString plain = ScramblePassword(stored);
        plain.TrimRight();
        hash = HashLogOnPassword(plain);
    }
    if (hash.IsEmpty()) return true;
    // A hash longer than the field is refused whole, since a shortened one could not match at
    // log-on. The old value stays, and the caller shows kPasswordOlderLayout once the other fields
    // are written.
    if (unsigned(hash.GetLength()) > f4len(field)) return false;
    AssignFieldText(field, hash);
    return true;
}

// Writes the insurer password in its protected form. When protecting fails, the function returns
// before the field is touched and the stored value stays.
void PutVellamyPassword(const AdminData& data, DATA4* t, const UserDetailsValues& v) {
    if (!HasField(t, "VL_PASS")) return;
    FIELD4* field = FindField(t, "VL_PASS");
    CString value;
    // The box still shows what LoadDetails revealed, so the stored form goes back as it was read
    // instead of being protected anew. Other text, and an empty box, go through
    // ProtectStoredSecret.
    if (v.vlPassword == v.shownVlPassword && !v.vlPassword.IsEmpty()) value = v.storedVlPassword;
    else if (!ProtectStoredSecret(data.dataFolder, v.vlPassword, value)) return;
    if (unsigned(value.GetLength()) <= f4len(field)) AssignFieldText(field, value);
}

// The fields Add and Edit write, in their order; `adding` writes the new user's fixed values.
bool PutUserFields(const AdminData& data, DATA4* t, const UserDetailsValues& v, bool adding) {
    CString name = v.name;
    name.TrimRight();
    PutLayoutText(t, "USERNAME", name);
    PutLayoutText(t, "USERGREET", v.greeting);
    PutLayoutText(t, "USERFULL", v.fullName);
    PutTrue(t, "USERLOG", v.loggedOn != 0);
    // A new user gets "S" whatever the hidden list says. On Edit the index picks the letter, so 3
    // gives "G". The clamp keeps the index on the nine letters: a list without a selection yields
    // -1, which becomes 0 and so "X".
    PutLayoutText(t, "USERSTATUS", adding ? CString("S") : CString(kStatusLetters[std::clamp(v.status, 0, 8)]));
    const bool passwordStored = PutPassword(t, v, adding);
    // The reverse of the test in LoadDetails: type 1 is stored as "O", any other value as "C".
    PutLayoutText(t, "USERTOFLAG", v.type == 1 ? "O" : "C");
    if (adding) PutLayoutText(t, "USERJOBNO", "####/####");
    PutLayoutText(t, "USERTITLE", v.title);
    CString email = v.email;
    email.MakeLower();
    PutLayoutText(t, "USEREMAIL", email);
    CString initials = v.initials;
    initials.MakeUpper();
    PutLayoutText(t, "USERINIT", initials);
    if (adding) PutTrue(t, "CLOSEDOCS", false);
    CString team = v.team;
    // The team is stored in capitals, the form in which the team box takes typing, so that stored
    // teams compare alike in the clash check of CUserDetails::OnOK.
    team.MakeUpper();
    PutLayoutText(t, "USERTEAM", team);
    CString phone = v.phone, mobile = v.mobile;
    phone.MakeLower();
    mobile.MakeLower();
    PutLayoutText(t, "USERPHONE", phone);
    PutLayoutText(t, "USERMOBILE", mobile);
    PutLayoutText(t, "VL_LOGON", v.vlLogon);
    PutVellamyPassword(data, t, v);
    // Fixed text, the same as the dialog's m_stLogon shows; the password that belongs to it is
    // kept empty.
    PutLayoutText(t, "ST_LOGON", "Currently Unavailable");
    PutLayoutText(t, "ST_PASS", "");
    // Each rights word goes to the field named at its own index in kRightsFields, so this order
    // decides only the order of writing, not which field a word lands in.
    for (RightsWord w : {kMiscFlag, kRepFlag, kNorvaFlag, kSetupFlag, kTrustFlag, kTrepFlag})
        PutWord(t, kRightsFields[w], v.rights[w]);
    PutTrue(t, "INACTIVE", v.inactive != 0);
    return passwordStored;
}

// Reads the current record into the dialog's values. The log-on password is left out on purpose:
// its box opens empty, and PutPassword takes an empty box on Edit as no change.
UserDetailsValues LoadDetails(const AdminData& data, DATA4* t) {
    UserDetailsValues v;
    v.fullName = LayoutText(t, "USERFULL");
    v.greeting = LayoutText(t, "USERGREET");
    v.name = LayoutText(t, "USERNAME");
    v.loggedOn = HasField(t, "USERLOG") && FieldTrue(t, "USERLOG") ? 1 : 0;
    v.title = LayoutText(t, "USERTITLE");
    v.email = LayoutText(t, "USEREMAIL");
    v.initials = LayoutText(t, "USERINIT");
    v.ip = LayoutText(t, "USERIP");
    v.team = LayoutText(t, "USERTEAM");
    v.phone = LayoutText(t, "USERPHONE");
    v.mobile = LayoutText(t, "USERMOBILE");
    v.vlLogon = LayoutText(t, "VL_LOGON");
    v.storedVlPassword = LayoutText(t, "VL_PASS");
    // When the stored insurer password cannot be revealed, both copies are emptied. The box then
    // opens empty, and PutVellamyPassword does not treat the stored text as an unchanged value.
    if (!RevealStoredSecret(data.dataFolder, v.storedVlPassword, v.shownVlPassword)) {
        v.shownVlPassword.Empty();
        v.storedVlPassword.Empty();
    }
    // The box starts from the shown text, and the separate copy stays behind so that saving can
    // tell whether the user changed it.
    v.vlPassword = v.shownVlPassword;
    v.inactive = HasField(t, "INACTIVE") && FieldTrue(t, "INACTIVE") ? 1 : 0;
    v.type = LayoutText(t, "USERTOFLAG") == "O" ? 1 : 0;
    const CString status = LayoutText(t, "USERSTATUS");
    // A letter that is not in kStatusLetters leaves the index at 0. For "T" the loop stops
    // matching after i = 4, so the list opens on its fifth entry.
    v.status = 0;
    for (int i = 0; i < 9; ++i)
        if (status == CString(kStatusLetters[i])) v.status = i;
    // A rights field that the table lacks is read as 0, which means no bits set for that word.
    for (int w = 0; w < kRightsWords; ++w)
        v.rights[size_t(w)] =
            HasField(t, kRightsFields[size_t(w)]) ? StoredRightsWord(FieldInt(t, kRightsFields[size_t(w)])) : 0;
    return v;
}

}  // namespace

// Reads the users table from record 1 to the last. Blanked users are included and appear as rows
// with an empty name. The result is empty when the engine is not initialised or the table does not
// open.
std::vector<UserRow> ReadUserRows(const AdminData& data) {
    std::vector<UserRow> rows;
    DATA4* t = nullptr;
    if (data.engine && data.engine->impl) {
        // Record-number order: without any index.
        const int autoOpen = data.engine->autoOpen;
        // With autoOpen off the table opens without its index file. The setting belongs to the
        // whole engine, so it is put back straight after the open, whether or not that succeeded.
        data.engine->autoOpen = 0;
        t = data.Open("users.dbf");
        data.engine->autoOpen = autoOpen;
    }
    TableHandle users(t);
    if (!users) return rows;
    for (long rec = 1, count = d4recCount(t); rec <= count; ++rec) {
        // A record that cannot be read is left out of the list. Later commands therefore go by
        // r.record, not by the position in the list.
        if (d4go(t, rec) != 0) continue;
        UserRow r;
        r.record = rec;
        r.name = LayoutText(t, "USERNAME");
        r.fullName = LayoutText(t, "USERFULL");
        r.loggedOn = HasField(t, "USERLOG") && FieldTrue(t, "USERLOG");
        // A system record's USEREMAIL holds the administrator password's hash, no address.
        if (!IsSystemName(r.name)) r.email = LayoutText(t, "USEREMAIL");
        r.initials = LayoutText(t, "USERINIT");
        r.title = LayoutText(t, "USERTITLE");
        r.ip = LayoutText(t, "USERIP");
        r.team = LayoutText(t, "USERTEAM");
        r.phone = LayoutText(t, "USERPHONE");
        r.mobile = LayoutText(t, "USERMOBILE");
        rows.push_back(r);
    }
    return rows;
}

// ---- User Details ----------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CUserDetails, CDialog)
    ON_BN_CLICKED(IDC_MENU_OPTIONS, OnMenuOptions)
END_MESSAGE_MAP()

CUserDetails::CUserDetails(const UserDetailsValues& values, const std::vector<UserRow>& rows, long editedRecord,
                           CWnd* parent)
    : CDialog((RegisterTemplates(), IDD), parent), m_values(values), m_rows(rows), m_editedRecord(editedRecord) {}

// Moves the values between m_values and the controls in both directions. Each DDV_MaxChars must
// directly follow the DDX_Text of its own box, because MFC puts the focus on the control last
// exchanged when the check fails.
void CUserDetails::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    UserDetailsValues& v = m_values;
    DDX_Text(pDX, IDC_NAME, v.name);
    DDV_MaxChars(pDX, v.name, 10);
    DDX_Text(pDX, IDC_GREETING, v.greeting);
    DDV_MaxChars(pDX, v.greeting, 40);
    DDX_Text(pDX, IDC_FULL_NAME, v.fullName);
    DDV_MaxChars(pDX, v.fullName, 50);
    DDX_Text(pDX, IDC_PASSWORD, v.password);
    DDV_MaxChars(pDX, v.password, 10);
    DDX_CBIndex(pDX, IDC_STATUS, v.status);
    DDX_CBIndex(pDX, IDC_TYPE, v.type);
    DDX_Check(pDX, IDC_LOGGED_ON, v.loggedOn);
    DDX_Check(pDX, IDC_INACTIVE, v.inactive);
    DDX_Text(pDX, IDC_EMAIL, v.email);
    DDV_MaxChars(pDX, v.email, 100);
    DDX_Text(pDX, IDC_TITLE, v.title);
    DDV_MaxChars(pDX, v.title, 100);
    DDX_Text(pDX, IDC_INITIALS, v.initials);
    DDV_MaxChars(pDX, v.initials, 3);
    // The address is shown in a read-only box. It comes back unchanged, and PutUserFields does not
    // write it.
    DDX_Text(pDX, IDC_IP, v.ip);
    DDX_Text(pDX, IDC_TEAM, v.team);
    DDV_MaxChars(pDX, v.team, 10);
    DDX_Text(pDX, IDC_PHONE, v.phone);
    DDV_MaxChars(pDX, v.phone, 20);
    DDX_Text(pDX, IDC_MOBILE, v.mobile);
    DDX_Text(pDX, IDC_VL_LOGON, v.vlLogon);
    DDX_Text(pDX, IDC_VL_PASSWORD, v.vlPassword);
    DDX_Text(pDX, IDC_ST_LOGON, m_stLogon);
    DDX_Text(pDX, IDC_ST_PASSWORD, m_stPassword);
}

// The lists are filled before the base class runs, because CDialog::OnInitDialog calls UpdateData
// and DDX_CBIndex can only select an entry that is already there. The status entries follow
// kStatusLetters, so the list index and the letter index are the same number.
BOOL CUserDetails::OnInitDialog() {
    if (auto* status = static_cast<CComboBox*>(GetDlgItem(IDC_STATUS)))
        for (int i = 0; i < 9; ++i) status->AddString(UserStatusName(CString(kStatusLetters[i])));
    if (auto* type = static_cast<CComboBox*>(GetDlgItem(IDC_TYPE))) {
        // The order gives the index its meaning: entry 0 is saved as "C" and entry 1 as "O".
        type->AddString("Conveyancer");
        type->AddString("Outside Clerk");
    }
    // The limits as the boxes take typing.
    const std::pair<int, int> limits[] = {{IDC_NAME, 10},     {IDC_GREETING, 40}, {IDC_FULL_NAME, 50}, {IDC_PASSWORD, 10},
                                          {IDC_EMAIL, 100},   {IDC_TITLE, 100},   {IDC_INITIALS, 3},   {IDC_TEAM, 10},
                                          {IDC_PHONE, 20}};
    for (auto [id, limit] : limits)
        if (CWnd* box = GetDlgItem(id)) box->SendMessage(EM_LIMITTEXT, WPARAM(limit), 0);
    return CDialog::OnInitDialog();
}

// The sheet works from the current rights, and its result is taken over only on its OK. It reaches
// the table only if the details dialog is then closed with OK as well.
void CUserDetails::OnMenuOptions() {
    CFlagsPropertySheet sheet(m_values.rights, this);
    if (sheet.DoModal() == IDOK) m_values.rights = sheet.Rebuilt();
}

// Refuses a name that another row uses as its name or its team, then collects the boxes and
// closes. The rows are the ones the list held when the dialog opened.
void CUserDetails::OnOK() {
    CString typed;
    // Read straight from the box, since m_values still holds the old name until UpdateData runs.
    GetDlgItemText(IDC_NAME, typed);
    for (const UserRow& row : m_rows) {
        // The user being edited may keep the same name. On Add the edited record is 0, and record
        // numbers start at 1, so no row is skipped.
        if (row.record == m_editedRecord) continue;
        // An empty team is no team: only a name can clash with it.
        const char* message =
            row.name == typed ? kNameInUse : (!row.team.IsEmpty() && row.team == typed ? kTeamInUse : nullptr);
        if (!message) continue;
        AfxMessageBox(message);
        if (CWnd* box = GetDlgItem(IDC_NAME)) box->SetFocus();
        return;
    }
    // UpdateData returns FALSE after it has reported a failed length check, and the dialog stays
    // open for a correction. The exchange is complete after this call, so EndDialog is enough.
    if (!UpdateData(TRUE)) return;
    EndDialog(IDOK);
}

// ---- User Information -------------------------------------------------------------------------

CUserSetupBoxRecord::CUserSetupBoxRecord(const UserRow& row, int number) : m_row(row) {
    // The first column shows the running number but carries the table's record number as its data.
    // The two differ as soon as ReadUserRows has left out a record: with record 2 unreadable, row
    // 2 stands for record 3.
    AddItem(new CXTPReportRecordItemNumber(number))->SetItemData(DWORD_PTR(row.record));
    // These ten texts fill columns 1 to 10 and must keep the order of the columns array in
    // CUserSetupBox::OnInitDialog.
    for (const CString& text : {row.name, row.fullName, CString(row.loggedOn ? "Y" : "N"), row.email, row.initials,
                                row.title, row.ip, row.team, row.phone, row.mobile})
        AddItem(new CXTPReportRecordItemText(text));
}

BEGIN_MESSAGE_MAP(CUserSetupBox, CDialog)
    ON_BN_CLICKED(IDC_ADD, OnAdd)
    ON_BN_CLICKED(IDC_EDIT, OnEdit)
    ON_BN_CLICKED(IDC_DELETE, OnDelete)
    ON_BN_CLICKED(IDC_TRANSFER, OnTransfer)
    ON_NOTIFY(NM_DBLCLK, IDC_GRID, OnRowDoubleClick)
END_MESSAGE_MAP()

CUserSetupBox::CUserSetupBox(const AdminData& data, CWnd* parent)
    : CDialog((RegisterTemplates(), IDD), parent), m_data(data) {}

void CUserSetupBox::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_GRID, m_grid);
    DDX_Control(pDX, IDC_ADD, m_add);
    DDX_Control(pDX, IDC_EDIT, m_edit);
    DDX_Control(pDX, IDC_DELETE, m_delete);
    DDX_Control(pDX, IDC_TRANSFER, m_transfer);
    DDX_Control(pDX, IDOK, m_ok);
    DDX_Control(pDX, IDCANCEL, m_cancel);
}

BOOL CUserSetupBox::OnInitDialog() {
    // The base class comes first here, because its UpdateData attaches m_grid to the control
    // through DDX_Control; columns can be added only after that.
    CDialog::OnInitDialog();
    struct Column {
        const char* caption;
        int width;
    };
    const Column columns[] = {{"#", 20},      {"User Name", 75}, {"User Full Name", 125}, {"Log", 25},
                              {"E-Mail", 140}, {"Initials", 30},  {"Title", 100},          {"IP", 65},
                              {"Team", 45},    {"Phone", 65},     {"Mobile", 65}};
    // Eleven columns, the number and then the ten texts of a CUserSetupBoxRecord. The loop limit,
    // the array and the record must change together.
    for (int i = 0; i < 11; ++i) m_grid.AddColumn(new CXTPReportColumn(i, columns[i].caption, columns[i].width));
    m_grid.SetGridStyle(FALSE, xtpReportGridSolid);
    m_grid.SetGridStyle(TRUE, xtpReportGridSolid);
    Refill();
    return TRUE;
}

// Reads the table again and rebuilds the grid from it. The old records go, so a pointer got from
// FocusedRow must not be used after this call.
void CUserSetupBox::Refill() {
    m_rows = ReadUserRows(m_data);
    m_grid.ResetContent(FALSE);
    int number = 0;
    for (const UserRow& row : m_rows) m_grid.AddRecord(new CUserSetupBoxRecord(row, ++number));
    m_grid.Populate();
}

// Gives the user behind the focused row, or null when no row has the focus or the row has no user
// record. The pointer leads into the grid's own record and is good until the next Refill.
const UserRow* CUserSetupBox::FocusedRow() const {
    CXTPReportRow* row = m_grid.GetFocusedRow();
    auto* record = row ? dynamic_cast<CUserSetupBoxRecord*>(row->GetRecord()) : nullptr;
    return record ? &record->Row() : nullptr;
}

void CUserSetupBox::OnRowDoubleClick(NMHDR*, LRESULT* result) {
    // The notification's data is not needed: the command works on the focused row, as the Edit
    // button does.
    EditUser();
    if (result) *result = 0;
}

// Asks for the details first and only then opens and locks the table, so that other stations are
// not held up while the dialog is open. Cancel leaves the table untouched.
void CUserSetupBox::AddUser() {
    UserDetailsValues values;
    values.greeting = kNewUserGreeting;
    CUserDetails dlg(values, m_rows, 0, this);
    if (dlg.DoModal() != IDOK) return;
    TableHandle users(m_data.Open("users.dbf"));
    if (!users) return;
    DATA4* t = users.get();
    bool passwordStored = true;
    {
        LockAttempts attempts(m_data.engine, kLockAttempts);
        // The whole table is locked for the append. On failure the engine's error code is cleared,
        // since CodeBase refuses further work while an error stands, and the typed details are
        // dropped after the message.
        if (d4lockAll(t) != 0) {
            error4set(m_data.engine, 0);
            AfxMessageBox(kAddInUse);
            return;
        }
        if (AppendStartChecked(t, 0) == 0) {
            // The new record starts blank, so fields that PutUserFields does not write hold no
            // data from another record.
            d4blank(t);
            passwordStored = PutUserFields(m_data, t, dlg.m_values, true);
            AppendRecordChecked(t);
        }
        d4unlock(t);
    }
    users.Close();
    // Shown after the lock is released and the table closed, so the message box does not hold up
    // other stations. The user has been added by then; only the password is lacking.
    if (!passwordStored) AfxMessageBox(kPasswordOlderLayout);
    Refill();
}

bool CUserSetupBox::OpenFocusedUser(TableHandle& users, long& record, const char* systemRefusal) const {
    const UserRow* focused = FocusedRow();
    if (!focused) return false;
    record = focused->record;
    // Any table already in the handle is closed before Slot is given the new one.
    users.Close();
    *users.Slot() = m_data.Open("users.dbf");
    if (!users || GoRecordChecked(users.get(), record) != 0) return false;
    // The name is read from the record just opened and not from the grid row, which may be older
    // than the table.
    if (IsSystemName(LayoutText(users.get(), "USERNAME"))) {
        AfxMessageBox(systemRefusal);
        return false;
    }
    return true;
}

// Edits the focused user and, when the name changes and the question is answered with Yes, carries
// the new name into props, agenda and settbook. The locks for both parts are taken together, so
// the record is not renamed while the other tables are refused.
void CUserSetupBox::EditUser() {
    TableHandle users;
    long record = 0;
    if (!OpenFocusedUser(users, record, kCannotEditSystem)) return;
    DATA4* t = users.get();
    // Kept before the dialog runs: once PutUserFields has written the record, the old name is no
    // longer in the table, and RenameUser searches by it.
    const CString oldName = LayoutText(t, "USERNAME");
    CUserDetails dlg(LoadDetails(m_data, t), m_rows, record, this);
    if (dlg.DoModal() != IDOK) return;

    CString newName = dlg.m_values.name;
    // Trimmed as PutUserFields trims it, so blanks typed after the name do not count as a new
    // name.
    newName.TrimRight();
    bool rename = false;
    // A deleted user's empty name is no one's: nothing is renamed from it.
    if (newName != oldName && !oldName.IsEmpty()) {
        CString question;
        question.Format(kRenameQuestion, oldName.GetString(), newName.GetString());
        // No leaves rename false: the user record still gets its new name, and the entries in the
        // other tables keep the old one.
        rename = AfxMessageBox(question, MB_YESNO) == IDYES;
    }
    RenameTables tables;
    // The tables are opened before anything is written. If one does not open, the edit ends here
    // with the user record unchanged.
    if (rename && !tables.Open(m_data)) return;
    bool passwordStored = true;
    {
        LockAttempts attempts(m_data.engine, kLockAttempts);
        if (rename) tables.AddLocks();
        // d4lockAdd only queues the record, next to the table locks from AddLocks; code4lock then
        // takes the whole queue or none of it. Without a rename the queue holds this one record.
        if (d4lockAdd(t, record) != 0 || code4lock(m_data.engine) != 0) {
            error4set(m_data.engine, 0);
            AfxMessageBox(kEditInUse);
            return;
        }
        // The table is placed on the record again under the lock, and nothing is written if that
        // fails.
        if (GoRecordChecked(t, record) == 0) passwordStored = PutUserFields(m_data, t, dlg.m_values, false);
        // The users record is released before the rename, which can run long; the locks on the
        // other tables stay until code4unlock, as RenameUser requires.
        d4unlock(t);
        if (rename) {
            CAdminProgressWnd progress(this, "Processing Databases");
            RenameUser(tables, oldName, newName, &progress);
        }
        code4unlock(m_data.engine);
    }
    tables.Close();
    users.Close();
    if (!passwordStored) AfxMessageBox(kPasswordOlderLayout);
    Refill();
}

// Empties the focused user's record and resets it to starting values instead of removing it, so
// the record numbers of the other users stay as they are. The row stays in the list with an empty
// name and can be filled again through Edit, which then asks no rename question.
void CUserSetupBox::DeleteUser() {
    TableHandle users;
    long record = 0;
    if (!OpenFocusedUser(users, record, kCannotDeleteSystem)) return;
    DATA4* t = users.get();
    if (AfxMessageBox(kConfirmDelete, MB_YESNO) != IDYES) return;
    {
        LockAttempts attempts(m_data.engine, kLockAttempts);
        // Only this one record is locked, so other stations can go on working with the rest of the
        // table.
        if (d4lock(t, record) != 0) {
            error4set(m_data.engine, 0);
            AfxMessageBox(kDeleteInUse);
        } else if (GoRecordChecked(t, record) == 0) {
            for (const char* field : {"USERNAME", "USERFULL", "USERPASS", "USERTITLE", "USEREMAIL", "USERINIT",
                                      "USERTEAM", "USERPHONE", "USERMOBILE"})
                PutLayoutText(t, field, "");
            PutLayoutText(t, "USERGREET", kNewUserGreeting);
            PutTrue(t, "USERLOG", false);
            PutLayoutText(t, "USERSTATUS", "S");
            PutLayoutText(t, "USERTOFLAG", "C");
            PutLayoutText(t, "USERJOBNO", "####/####");
            PutTrue(t, "DISPLAYFEE", false);
            PutTrue(t, "CLOSEDOCS", false);
            d4unlock(t);
        }
    }
    users.Close();
    Refill();
}

// Hands the focused user's name to the transfer dialog. It needs no Refill, and the reference into
// the grid's record stays good for the whole call because the grid is not rebuilt meanwhile.
void CUserSetupBox::TransferUser() {
    const UserRow* focused = FocusedRow();
    if (!focused) return;
    RunTransferConveyancer(m_data, focused->name, this);
}

// Runs the list as a modal dialog and returns when it closes. The commands have written their
// changes by then, so the result of DoModal is not needed.
void RunUserList(const AdminData& data, CWnd* parent) {
    CUserSetupBox box(data, parent);
    box.DoModal();
}

}  // namespace useradmin
