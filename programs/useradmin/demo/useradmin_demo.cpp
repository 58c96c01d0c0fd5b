// The administration program's demo on a throw-away office: the program starts as usual, the
// administrator password is typed in for the user, and with "--screenshot FOLDER" the main
// form, the password entry in both modes, the setup screen, the flags and the fonts dialogs,
// the user list, a user's details, the "Trust Flags" page and the transfer dialog are saved as
// PNG files there; otherwise the program runs until closed.
#include "core/tests/support/office_fixture.h"
#include "platform/mfc/ui/ui_hooks.h"
#include "platform/win/registry.h"
#include "platform/win/secrets.h"
#include "platform/win/win_error.h"
#include "platform/xbase/xbase.h"
#include "programs/useradmin/flags_fonts.h"
#include "programs/useradmin/password.h"
#include "programs/useradmin/setup_dialog.h"
#include "programs/useradmin/transfer.h"
#include "programs/useradmin/user_list.h"
#include "programs/useradmin/useradmin.h"

#include <QApplication>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

namespace {

using namespace useradmin;

// Builds a temporary office, runs the real administration program on it and, when given a folder,
// photographs its windows one after another. CDemoApp makes the office before the base class
// starts, because that start already needs the registry setting and the tables. DemoHooks then
// answers modal windows so that nothing waits for a person. The Save functions return 0 or 1,
// their sum decides the exit code, and a failed picture does not stop the later ones. This one
// password is hashed into the office, typed by the hooks and printed in an interactive run.
constexpr char kDemoPassword[] = "Admin-99";

// Types the administrator password at the gate; any other modal window is cancelled.
class DemoHooks : public mfc::ui::UiHooks {
public:
    // Installs itself for its own lifetime, so the object must exist before the first modal window
    // opens.
    DemoHooks() { mfc::ui::setHooks(this); }
    ~DemoHooks() override {
        // Removes the hooks only if they are still this object's, so a later replacement is left
        // in place.
        if (mfc::ui::hooks() == this) mfc::ui::setHooks(nullptr);
    }
    // Answers a modal window at once. Only the entry mode of the password dialog is filled in; its
    // creating mode is cancelled like other dialogs.
    bool runModal(CWnd* wnd, DWORD) override {
        auto* dialog = dynamic_cast<CDialog*>(wnd);
        if (auto* password = dynamic_cast<CPasswordDlg*>(wnd); password && !password->m_creating) {
            wnd->SetDlgItemText(CPasswordDlg::IDC_PASSWORD, kDemoPassword);
            wnd->SendMessage(WM_COMMAND, IDOK);
        }
        // IDOK may already have ended the dialog, so it is cancelled only while it is still modal
        // and has a window. A refused password therefore ends in a cancel and not in an endless
        // wait.
        if (dialog && wnd->ContinueModal() && ::IsWindow(wnd->m_hWnd)) dialog->EndDialog(IDCANCEL);
        return true;
    }
    // Sends the text to stderr and answers with the box's default button, so an unattended run
    // goes on and its messages can still be read.
    int messageBox(const mfc::ui::MessageBoxRequest& request) override {
        std::fprintf(stderr, "useradmin_demo: %s\n", request.text.GetString());
        return mfc::ui::messageBoxDefaultResult(request.type);
    }
    bool chooseFile(mfc::ui::FileDialogRequest&) override { return false; }
};

// Fills the office with a registry setting, a users table and a setup table. False means that one
// of the steps checked here failed.
bool MakeOffice(coretest::OfficeFixture& office) {
    HKEY key = nullptr;
    if (RegCreateKeyEx(HKEY_CURRENT_USER, kSettingsKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr) !=
        ERROR_SUCCESS)
        return false;
    // The size counts the terminating zero: two characters and one more make 3.
    RegSetValueEx(key, "NetworkDrive", 0, REG_SZ, reinterpret_cast<const BYTE*>("T:"), 3);
    RegCloseKey(key);
    const CString users = office.dataDir + "\\users.dbf", setup = office.dataDir + "\\setup.dbf";
    // The && chain makes each table before its rows and stops at the first failure. Row order
    // matters: SaveUsers takes index 2 of the list for MARY, who is appended third, after the
    // system record and ADMIN. The system record keeps the password's hash in USEREMAIL, not in
    // USERPASS.
    return office.MakeTable(users, {{"USERNAME", 'C', 10},  {"USERPASS", 'C', 128},  {"USEREMAIL", 'C', 100},
                                    {"USERFULL", 'C', 60},  {"USERLOG", 'L', 1},     {"USERINIT", 'C', 3},
                                    {"USERTITLE", 'C', 100}, {"USERIP", 'C', 20},    {"USERTEAM", 'C', 10},
                                    {"USERPHONE", 'C', 50}, {"USERMOBILE", 'C', 50}, {"USERGREET", 'C', 40},
                                    {"USERSTATUS", 'C', 10}, {"USERTOFLAG", 'C', 1}, {"VL_LOGON", 'C', 32},
                                    {"TRUST_FLAG", 'N', 5}, {"TREP_FLAG", 'N', 5}}) &&
           office.AppendRow(users, {{"USERNAME", "**********"}, {"USEREMAIL", *win::hashPassword(kDemoPassword)}}) &&
           office.AppendRow(users, {{"USERNAME", "ADMIN"}, {"USERFULL", "Office Administrator"}, {"USERLOG", "T"},
                                    {"USEREMAIL", "admin@demo.example"}, {"USERINIT", "OA"}, {"USERTITLE", "Manager"},
                                    {"USERIP", "192.0.2.10"}, {"USERPHONE", "08 9000 0000"}}) &&
           office.AppendRow(users, {{"USERNAME", "MARY"}, {"USERFULL", "Mary Smith"}, {"USEREMAIL", "mary@demo.example"},
                                    {"USERINIT", "MS"}, {"USERTITLE", "Settlement Agent"}, {"USERTEAM", "TEAMA"},
                                    {"USERPHONE", "08 9000 0001"}, {"USERMOBILE", "0400 000 001"},
                                    {"USERGREET", "Welcome to Norva +Plus"}, {"USERSTATUS", "U"},
                                    {"USERTOFLAG", "C"}, {"VL_LOGON", "msmith"}, {"TRUST_FLAG", "728"},
                                    {"TREP_FLAG", "1"}}) &&
           office.AppendRow(users, {{"USERNAME", "JOHN"}, {"USERFULL", "John Brown"}, {"USEREMAIL", "john@demo.example"},
                                    {"USERINIT", "JB"}, {"USERTITLE", "Clerk"}, {"USERTEAM", "TEAMA"}}) &&
           office.MakeTable(setup, {{"COMPANY", 'C', 6},      {"NEXTREFNUM", 'C', 9},   {"FTPADDRESS", 'C', 100},
                                    {"FTPUSER", 'C', 100},    {"FTPPASS", 'C', 160},    {"FTPDIR", 'C', 100},
                                    {"FTPPORT", 'N', 5},      {"FTPTIME", 'N', 5},      {"UPLOADTYPE", 'N', 2},
                                    {"DOCPATH", 'C', 128},    {"CONVTYPE", 'N', 3},     {"PDFENABLED", 'L', 1},
                                    {"SAVEDOCS", 'L', 1},     {"DOLA", 'C', 10},        {"LETTERPDF", 'M', 10},
                                    {"FAXPDF", 'M', 10},      {"STATEPDF", 'M', 10},    {"LETTERTXT", 'C', 200},
                                    {"WORDPATH", 'C', 128},   {"CRSPATH", 'C', 128},    {"SEC3BIN", 'C', 10},
                                    {"SEC1DRAFT", 'C', 100},  {"SECTION3", 'C', 10},    {"SEC2DRAFT", 'C', 100},
                                    {"SEC3DRAFT", 'C', 160},  {"SEC2BIN", 'C', 10},     {"BACKUP_DIR", 'C', 128},
                                    {"PRNTSERV", 'C', 100}}) &&
           office.AppendRow(setup, {{"COMPANY", "DEMO"},           {"NEXTREFNUM", "2026/0001"},
                                    {"FTPADDRESS", "ftp.demo.example"}, {"FTPUSER", "upload"},
                                    {"FTPDIR", "/incoming"},       {"FTPPORT", "21"},
                                    {"FTPTIME", "1830"},           {"UPLOADTYPE", "1"},
                                    {"DOCPATH", "T:\\documents"},  {"CONVTYPE", "0"},
                                    {"PDFENABLED", "T"},           {"SAVEDOCS", "T"},
                                    {"DOLA", "D1234"},             {"LETTERPDF", "%PDF-1.4"},
                                    {"WORDPATH", "C:\\Program Files\\Word"}, {"SEC3BIN", "5"},
                                    {"SEC1DRAFT", "smtp.demo.example"}, {"SECTION3", "5001"},
                                    {"SEC2DRAFT", "office@demo.example"}, {"SEC2BIN", "587"},
                                    {"BACKUP_DIR", "T:\\backup"},  {"PRNTSERV", "SERVER"}});
}

int Save(CWnd& wnd, const std::filesystem::path& folder, const char* name) {
    // Handling one event can queue others, such as a layout followed by a paint, so several rounds
    // run before the picture is taken.
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
    const std::string path = (folder / name).string();
    if (wnd.SaveScreenshot(path.c_str())) return 0;
    std::fprintf(stderr, "useradmin_demo: cannot save %s\n", path.c_str());
    return 1;
}

// Shows a dialog without a modal loop, saves it and destroys its window. Because Create is used
// and not DoModal, DemoHooks::runModal does not fill in or cancel these dialogs. D must have an
// IDD; the dialog object stays the caller's.
template <class D>
int SaveDialog(D& dialog, const std::filesystem::path& folder, const char* name) {
    if (!dialog.Create(D::IDD)) return 1;
    dialog.ShowWindow(SW_SHOW);
    const int failed = Save(dialog, folder, name);
    dialog.DestroyWindow();
    return failed;
}

// The user list, one user's details, the "Trust Flags" page and the transfer dialog.
int SaveUsers(const AdminData& data, const std::filesystem::path& out) {
    // Counts failures and goes on, so one window that cannot be created costs only its own
    // picture.
    int failed = 0;
    CUserSetupBox list(data);
    if (list.Create(CUserSetupBox::IDD)) {
        list.ShowWindow(SW_SHOW);
        failed += Save(list, out, "user_list.png");
        list.DestroyWindow();
    } else {
        ++failed;
    }
    const std::vector<UserRow> rows = ReadUserRows(data);
    UserDetailsValues mary;
    // With fewer than three rows the details dialog is still shown, with empty values and record
    // 0.
    if (rows.size() > 2) {
        const UserRow& r = rows[2];
        mary.name = r.name;
        mary.fullName = r.fullName;
        mary.email = r.email;
        mary.initials = r.initials;
        mary.title = r.title;
        mary.team = r.team;
        mary.phone = r.phone;
        mary.mobile = r.mobile;
        mary.greeting = kNewUserGreeting;
        mary.vlLogon = "msmith";
        mary.status = 5;
    }
    CUserDetails details(mary, rows, rows.size() > 2 ? rows[2].record : 0);
    failed += SaveDialog(details, out, "user_details.png");
    {
        CFlagsPropertySheet sheet(RightsWords{0x1092, 0x0ED8, 0x0280, 0, 0x000F, 0x0007});
        // Pages count from 0, so 1 is the second page. It is set before Create, and the trust page
        // is then also made active by its address.
        sheet.m_psh.nStartPage = 1;
        if (sheet.Create(nullptr)) {
            sheet.SetActivePage(&sheet.m_trust);
            sheet.ShowWindow(SW_SHOW);
            failed += Save(sheet, out, "trust_flags.png");
            sheet.DestroyWindow();
        } else {
            ++failed;
        }
    }
    // Pairs each name with its record number. Rows without a name and the system record are left
    // out, as neither is a user who could take over files.
    std::vector<std::pair<CString, long>> users;
    for (const UserRow& r : rows)
        if (!r.name.IsEmpty() && r.name != kSystemUserName) users.emplace_back(r.name, r.record);
    CTransferConveyancerBox transfer("MARY", users);
    failed += SaveDialog(transfer, out, "transfer_conveyancer.png");
    return failed;
}

class CDemoApp : public CUserAdminApp {
public:
    // Returns FALSE after a screenshot run, so no message loop starts and the program goes
    // straight on to ExitInstance. An interactive run returns the base class's result instead.
    BOOL InitInstance() override {
        m_office = std::make_unique<coretest::OfficeFixture>();
        if (!MakeOffice(*m_office)) {
            std::fprintf(stderr, "useradmin_demo: the demo office could not be made\n");
            m_exit = 1;
            return FALSE;
        }
        CString folder;
        // Stopping one short of the end keeps i + 1 in range. A "--screenshot" that comes last has
        // no folder, so it is ignored and the program runs interactively; if the option is
        // repeated, the last folder wins.
        for (size_t i = 0; i + 1 < m_args.size(); ++i)
            if (m_args[i] == "--screenshot") folder = m_args[i + 1];
        // No hooks are installed on this path, so the password is printed for the person at the
        // keyboard to type.
        if (folder.IsEmpty()) {
            std::fprintf(stderr, "useradmin_demo: the administrator password is %s\n", kDemoPassword);
            return CUserAdminApp::InitInstance();
        }
        // Installed before the base class starts, which is when the password is asked for, and
        // kept until this function returns, so message boxes from the later steps are answered
        // too.
        DemoHooks hooks;
        if (!CUserAdminApp::InitInstance() || !m_pMainWnd) {
            m_exit = 1;
            return FALSE;
        }
        const std::filesystem::path out(folder.GetString());
        std::filesystem::create_directories(out);
        OnIdle(0);  // the commands' states, as the first idle moment shows them
        int failed = Save(*m_pMainWnd, out, "main_form.png");
        {
            CPasswordDlg creating(true);
            failed += SaveDialog(creating, out, "password_create.png");
            CPasswordDlg entering(false);
            failed += SaveDialog(entering, out, "password_entry.png");
        }
        const AdminData data = Document()->Data();
        SetupValues values;
        // A failed load is counted, but the setup and flags dialogs are still shown with whatever
        // values holds.
        if (!LoadSetupValues(data, values)) ++failed;
        CNorvaSetupDialog setup(data, values);
        failed += SaveDialog(setup, out, "setup_screen.png");
        CNorvaProgramFlag flags(values.flags);
        failed += SaveDialog(flags, out, "program_flags.png");
        CLetterFontBox fonts("FONTSIZE=11@FONTNAME=Arial@");
        failed += SaveDialog(fonts, out, "letter_fonts.png");
        failed += SaveUsers(data, out);
        // The main window is destroyed by hand because no message loop follows in which it could
        // be closed.
        m_pMainWnd->DestroyWindow();
        m_exit = failed ? 1 : 0;
        return FALSE;
    }
    // The base class finishes while the office still exists; only then is the office removed. A
    // failure noted in m_exit takes precedence over the base class's code.
    int ExitInstance() override {
        const int base = CUserAdminApp::ExitInstance();
        m_office.reset();
        return m_exit ? m_exit : base;
    }

private:
    // Held by pointer so that the office is made in InitInstance, not while the global application
    // object is being constructed.
    std::unique_ptr<coretest::OfficeFixture> m_office;
    int m_exit = 0;
};

// The framework finds the application through this global object, so it must exist before
// AfxWinMain runs.
CDemoApp theApp;

}  // namespace

int main(int argc, char** argv) {
    // A nonzero result ends the program here, before any window or office is made.
    if (int rc = AfxCheckDisplayOrScreenshot(argc, argv,
                                             "useradmin_demo: no display. Run it with xvfb-run, or save the windows with\n"
                                             "  useradmin_demo --screenshot FOLDER\n"))
        return rc;
    return AfxWinMain(argc, argv);
}
