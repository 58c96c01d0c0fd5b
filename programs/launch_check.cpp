// The launcher's dialog and the start of the main program.
#include "programs/launch_check.h"

#include "core/file_helpers.h"
#include "platform/win/files.h"
#include "platform/win/module.h"
#include "platform/win/paths.h"
#include "platform/win/process.h"

namespace {

// Starts the neighbouring program from inside a modal dialog and closes that dialog again.
// InitInstance shows CLaunchCheckDlg, whose constructor has already stored the module path.
// OnInitDialog posts kStartMessage, and its handler derives the program's path from the stored
// one, tries the launch and posts WM_CLOSE. The path functions and LaunchMainProgram use no
// window, so they also work on their own.
constexpr UINT kIdmAboutBox = 0x0010;
constexpr UINT kIdsAboutBox = 101;
constexpr UINT kIdrMainFrame = 128;
constexpr UINT kIddAboutBox = 100;
constexpr UINT kStartMessage = WM_APP + 1;

class CAboutDlg : public CDialog {
public:
    // The comma operator registers the resources before the base constructor receives the template
    // id.
    CAboutDlg() : CDialog((programs::RegisterResources(), kIddAboutBox)) {}
};

}  // namespace

CString LauncherFolder(const CString& modulePath) {
    int slash = modulePath.ReverseFind('\\');
    return slash < 0 ? CString() : modulePath.Left(slash);
}

CString MainProgramPath(const CString& folder) {
    CString path;
    path.Format("%s\\%s", (LPCTSTR)folder, kMainProgramName);
    // A doubled separator survives the split: "Q:\dir\\launchcheck" gives the folder "Q:\dir\",
    // and joining makes two backslashes again, reduced to one here.
    return CollapseBackslashes(path);
}

LaunchResult LaunchMainProgram(const CString& programPath) {
    DWORD attributes = GetFileAttributes(programPath);
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY)) return LaunchResult::Missing;
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info{};
    if (!CreateProcess(programPath, nullptr, nullptr, nullptr, FALSE, NORMAL_PRIORITY_CLASS, nullptr, nullptr,
                       &startup, &info))
        return LaunchResult::StartFailed;
    // Closing the handles only gives up the launcher's references; the started program runs on.
    CloseHandle(info.hThread);
    CloseHandle(info.hProcess);
    return LaunchResult::Started;
}

BEGIN_MESSAGE_MAP(CLaunchCheckDlg, CDialog)
    ON_WM_SYSCOMMAND()
    ON_WM_PAINT()
    ON_MESSAGE(kStartMessage, StartMainProgram)
END_MESSAGE_MAP()

CLaunchCheckDlg::CLaunchCheckDlg(CWnd* pParent) : CDialog((programs::RegisterResources(), IDD), pParent) {
    m_hIcon = AfxGetApp() ? AfxGetApp()->LoadIcon(kIdrMainFrame) : ::LoadIcon(nullptr, MAKEINTRESOURCE(kIdrMainFrame));
    char buffer[MAX_PATH * 4] = {};
    // On failure the length is 0 and m_modulePath stays empty.
    if (GetModuleFileName(nullptr, buffer, sizeof buffer) > 0) m_modulePath = buffer;
}

BOOL CLaunchCheckDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    if (CMenu* sysMenu = GetSystemMenu(FALSE)) {
        CString about;
        about.LoadString(kIdsAboutBox);
        if (!about.IsEmpty()) {
            sysMenu->AppendMenu(MF_SEPARATOR);
            sysMenu->AppendMenu(MF_STRING, kIdmAboutBox, about);
        }
    }
    SetIcon(m_hIcon, TRUE);
    SetIcon(m_hIcon, FALSE);
    // Posted, so the dialog is on screen before the start begins.
    PostMessage(kStartMessage);
    return TRUE;
}

void CLaunchCheckDlg::OnSysCommand(UINT nID, LPARAM lParam) {
    // Windows uses the low four bits of a system command internally, so they are masked off;
    // 0x0010 has them clear and still matches.
    if ((nID & 0xFFF0) == kIdmAboutBox) {
        CAboutDlg about;
        about.DoModal();
    } else {
        CDialog::OnSysCommand(nID, lParam);
    }
}

void CLaunchCheckDlg::OnPaint() {
    if (!IsIconic()) {
        CDialog::OnPaint();
        return;
    }
    CPaintDC dc(this);
    CRect rect;
    GetClientRect(&rect);
    // Adding 1 rounds an odd gap up: width 37 with a 32-pixel icon gives x = 3.
    int x = (rect.Width() - GetSystemMetrics(SM_CXICON) + 1) / 2;
    int y = (rect.Height() - GetSystemMetrics(SM_CYICON) + 1) / 2;
    dc.DrawIcon(x, y, m_hIcon);
}

LRESULT CLaunchCheckDlg::StartMainProgram(WPARAM, LPARAM) {
    CString path = MainProgramPath(LauncherFolder(m_modulePath));
    if (LaunchMainProgram(path) == LaunchResult::Missing) {
        CString text;
        text.Format("Cannot find %s!\n\nPlease make sure installed correctly", win::displayPath(path.str()).c_str());
        AfxMessageBox(text);
    }
    // Posted, so the close is handled after this handler returns; DoModal then ends with IDCANCEL.
    PostMessage(WM_CLOSE);
    return 0;
}

CLaunchCheckApp::CLaunchCheckApp() : CWinApp("launchcheck") {}

BOOL CLaunchCheckApp::InitInstance() {
    CWinApp::InitInstance();
    programs::RegisterResources();
    CLaunchCheckDlg dlg;
    m_pMainWnd = &dlg;
    dlg.DoModal();
    // The dialog is a local object, so the pointer is cleared before it goes.
    m_pMainWnd = nullptr;
    return FALSE;  // no message loop follows
}
