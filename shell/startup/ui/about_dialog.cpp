// The About dialog: see about_dialog.h.
#include "shell/startup/ui/about_dialog.h"

#include "core/file_helpers.h"
#include "core/progress.h"
#include "core/settlement_doc.h"
#include "platform/mfc/ui/resources.h"
#include "platform/win/clock.h"
#include "platform/win/process.h"
#include "platform/win/system.h"
#include "shell/startup/about_info.h"
#include "shell/startup/startup_sequence.h"
#include "shell/startup/ui/release_notes.h"

#include <cstdlib>

namespace {

// Shows the About box from a template built in code, with texts that are finished before the
// window exists. Show gathers the build, database and file versions, stores the formatted strings
// in the dialog's members, and DoModal's first data exchange copies them into the controls. The
// template has to be registered before the CDialog base is given its number, so the constructor
// does both in one comma expression, and the once-flag makes later dialogs reuse the first
// registration. The build number is also kept as an integer, because the new-version button sends
// it with the office statistics.
void RegisterAboutDialog() {
    static std::once_flag once;
    mfc::ui::registerOnce(once, [] {
        mfc::ui::DialogBuilder(IDD_ABOUTBOX, "About Norva Plus", 0, 0, 235, 110)
            .Style(DS_MODALFRAME | DS_SETFONT | WS_POPUP | WS_CAPTION | WS_SYSMENU)
            .Font("MS Shell Dlg", 8)
            .LText("", IDC_ABOUT_VERSION, 14, 10, 200, 20)
            .LText("", IDC_ABOUT_BUILD_NUMBER, 14, 34, 200, 8)
            .LText("", IDC_ABOUT_BUILD_DATE, 14, 46, 200, 8)
            .PushButton("Check &New Version", IDC_ABOUT_CHECK, 7, 86, 80, 16)
            .PushButton("&Release Notes", IDC_ABOUT_RELEASE_NOTES, 92, 86, 70, 16)
            .DefPushButton("OK", IDOK, 170, 86, 58, 16)
            .Register();
    });
}

}  // namespace

BEGIN_MESSAGE_MAP(CAboutDlg, CDialog)
    ON_BN_CLICKED(IDC_ABOUT_RELEASE_NOTES, OnReleaseNotes)
    ON_BN_CLICKED(IDC_ABOUT_CHECK, OnCheckNewVersion)
END_MESSAGE_MAP()

CAboutDlg::CAboutDlg(CWnd* pParent) : CDialog((RegisterAboutDialog(), IDD_ABOUTBOX), pParent) {}

void CAboutDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_ABOUT_BUILD_DATE, m_buildDate);
    DDX_Text(pDX, IDC_ABOUT_BUILD_NUMBER, m_buildNumber);
    DDX_Text(pDX, IDC_ABOUT_VERSION, m_version);
    DDX_Control(pDX, IDOK, m_btnOk);
    DDX_Control(pDX, IDC_ABOUT_CHECK, m_btnCheck);
    DDX_Control(pDX, IDC_ABOUT_RELEASE_NOTES, m_btnReleaseNotes);
}

BOOL CAboutDlg::OnInitDialog() {
    // The base call runs DoDataExchange, which attaches the button members to their windows; the
    // image calls below need them attached.
    CDialog::OnInitDialog();
    SetDialogButtonImages(nullptr, &m_btnOk);
    SetButtonImage(&m_btnCheck, 20);
    SetButtonImage(&m_btnReleaseNotes, 18);
    return TRUE;
}

void CAboutDlg::OnReleaseNotes() { shell::OpenReleaseNotes(shell::ReleaseNotesPage()); }

void CAboutDlg::OnCheckNewVersion() {
    {
        // The progress window belongs to this inner block, so it is destroyed before the message
        // box opens.
        std::unique_ptr<ProgressSink> progress = OpenProgress("Checking For New Releases at Ferrowin");
        if (progress) progress->SetText("Please standby while we access the Server via the Internet .....");
        Sleep(1000);
        // Without an open session nothing is sent; the closing message appears either way.
        if (CSettlementDoc* doc = GetSettlementDoc()) shell::SendOfficeStatistics(*doc, true, m_currentBuild);
    }
    // No later build is known to the program itself: the updater on the server announces one.
    AfxMessageBox("You are running the current version of Norva Plus!", MB_OK);
}

void CAboutDlg::Show(CWnd* parent) {
    CAboutDlg dlg(parent);
    CSettlementDoc* doc = GetSettlementDoc();
    // With no session the database version is passed on as 0, and the dialog still opens.
    int databaseVersion = doc ? shell::ReadDatabaseVersion(*doc) : 0;
    ModuleVersionInfo info;
    info.ReadFromModule(nullptr);
    // Must be set before DoModal, since OnCheckNewVersion reads it while the dialog is up.
    dlg.m_currentBuild = shell::ProgramBuildNumber();
    CString built;
    built.Format("%s %s", win::buildDate(), win::buildTime());
    dlg.m_buildDate = shell::AboutBuildDateText(built, databaseVersion);
    CString build;
    build.Format("%d", dlg.m_currentBuild);
    dlg.m_buildNumber = shell::AboutBuildNumberText(build);
    dlg.m_version = shell::AboutVersionText(info.m_fileVersion);
    dlg.DoModal();
}
