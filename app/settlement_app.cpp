// The application object and the program's entry.
#include "app/settlement_app.h"

#include "app/composition_root.h"

#include "core/user_message.h"
#include "platform/win/crash.h"
#include "platform/win/system.h"
#include "shell/command_ids.h"
#include "shell/install.h"
#include "shell/main_frame.h"
#include "shell/screenshot_run.h"
#include "shell/session_document.h"
#include "shell/settlement_view.h"
#include "shell/startup/ui/about_dialog.h"
#include "shell/view_startup_host.h"

#include <QApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <iostream>

#include <string>
#include <vector>

namespace {

// Carries the program from its arguments to its exit code. NorvaPlusMain takes out its own
// switches, creates the application object and enters AfxWinMain, which leads through InitInstance
// to Run. InitInstance only registers the start-up: it runs later, from the view, and reports
// through the two flags below. Run is either the usual message loop or RunForScreenshot, which
// pumps events itself until the start-up ends. The flags then decide whether the process reports
// failure.
CSettlementApp* g_app = nullptr;
// The start-up has returned (the log-on done or refused), and whether it ran to its end.
bool g_startUpEnded = false;
bool g_startUpCompleted = false;
// How long a screenshot run waits for the start-up, in real time.
constexpr qint64 kScreenshotWaitMillis = 120000;

}  // namespace

BEGIN_MESSAGE_MAP(CSettlementApp, CWinAppEx)
    ON_COMMAND(ID_APP_ABOUT, OnAppAbout)
    ON_COMMAND(ID_FILE_NEW, OnFileNew)
    ON_COMMAND(ID_FILE_OPEN, OnFileOpen)
END_MESSAGE_MAP()

void CSettlementApp::OnAppAbout() { CAboutDlg::Show(m_pMainWnd); }

CSettlementApp::CSettlementApp() { g_app = this; }

// The crash reporter goes first, and only if one was installed. The global pointer is cleared only
// while it still refers to this object.
CSettlementApp::~CSettlementApp() {
    if (m_crashReporter) win::uninstallCrashReporter();
    shell::RemoveServices();
    if (g_app == this) g_app = nullptr;
}

// Null as long as there is no main view, so callers during start and shutdown have to test it.
CSettlementDoc* CSettlementApp::GetSession() const {
    CSettlementView* view = GetMainView();
    return view ? view->GetSession() : nullptr;
}

void CSettlementApp::PreLoadState() {
    CString name;
    name.LoadString(IDS_EDIT_MENU);
    if (CContextMenuManager* menus = GetContextMenuManager()) menus->AddMenu(name, IDR_CONTEXT_MENU);
}

// The order matters: folders are installed before the base class starts, the start-up runner is
// set before the view is created, and the version is read before the crash reporter uses it.
BOOL CSettlementApp::InitInstance() {
    app::InstallFolders();

    if (!CWinAppEx::InitInstance()) return FALSE;
    // Sockets and the object libraries need no start-up here.
    SetRegistryKey("Ferrowin");
    LoadStdProfileSettings(0);
    InitContextMenuManager();
    InitTooltipManager();
    PreLoadState();
    CMFCToolTipInfo tips;
    tips.m_nMaxDescrWidth = 200;
    GetTooltipManager()->SetTooltipParams(AFX_TOOLTIP_TYPE_ALL, nullptr, &tips);

    if (!m_screenshotPath.IsEmpty()) {
        // Created before the frame and view, so it is in place when the start-up opens the log-on
        // dialog.
        m_screenshotRun = std::make_unique<shell::ScreenshotRun>(m_screenshotPath);
        if (m_scriptedLogOn) m_screenshotRun->SetScriptedLogOn(m_scriptedUser, m_scriptedPassword);
        // The member is no longer needed once the run has been given the password.
        m_scriptedPassword.Empty();
    }
    // Must precede ProcessShellCommand, which creates the view that calls the runner.
    CSettlementView::SetStartUpRunner([](CSettlementView& view) {
        g_startUpCompleted = shell::RunStartUp(view);
        g_startUpEnded = true;
    });

    // The application keeps the template and deletes it at exit, so it is not freed here.
    AddDocTemplate(new CSingleDocTemplate(IDR_MAINFRAME, RUNTIME_CLASS(CSessionDocument), RUNTIME_CLASS(CMainFrame),
                                          RUNTIME_CLASS(CSettlementView)));
    CCommandLineInfo cmdInfo;
    ParseCommandLine(cmdInfo);
    // With no file on the command line this performs File New, which creates the document, frame
    // and view from the template above.
    if (!ProcessShellCommand(cmdInfo)) return FALSE;
    if (!m_pMainWnd) return FALSE;

    m_pMainWnd->ShowWindow(SW_SHOWMAXIMIZED);
    m_pMainWnd->UpdateWindow();
    // A close the session's construction asked for before the window existed.
    if (TakeMainWindowCloseRequest()) m_pMainWnd->PostMessage(WM_CLOSE);

    m_programVersion.ReadFromModule(nullptr);
    // A screenshot run goes without the reporter, whose failure would open a message box that
    // nobody is there to answer.
    if (m_screenshotPath.IsEmpty()) InstallCrashReporter();
    return TRUE;
}

void CSettlementApp::InstallCrashReporter() {
    // There may be no session yet; the firm and user are then left empty in the report's name.
    CSettlementDoc* doc = GetSession();
    win::CrashReportSettings settings;
    CString name;
    name.Format("NorvaPlus - %s, %s", doc ? doc->GetFirmCode(false) : CString(),
                doc ? doc->GetUserName(true) : CString());
    settings.applicationName = name.GetString();
    settings.applicationVersion = std::string("Built on ") + __DATE__ + " " + __TIME__;
    CString subject;
    subject.Format("Norva Plus (Build %s) Error Report", m_programVersion.BuildNumber());
    settings.emailSubject = subject.GetString();
    // Zero-filled, so an unset variable still reads as an empty string.
    char appData[260 + 1] = {};
    GetEnvironmentVariable("APPDATA", appData, 260);
    settings.reportFolder = std::string(appData) + "\\Settlement";
    m_crashReporter = win::installCrashReporter(settings);
    // A failed installation is reported and the program carries on; the null pointer also tells
    // the destructor that there is nothing to uninstall.
    if (!m_crashReporter) {
        const std::string error = win::crashReporterError();
        std::printf("%s\n", error.c_str());
        AfxMessageBox(error.c_str(), MB_OK);
    }
}

int CSettlementApp::ExitInstance() {
    const int rc = CWinAppEx::ExitInstance();
    // A start-up that ended without completing, such as a refused log-on, turns the exit code into
    // 1. One that never ended leaves the base class's code unchanged.
    return g_startUpEnded && !g_startUpCompleted ? 1 : rc;
}

int CSettlementApp::Run() { return m_screenshotPath.IsEmpty() ? CWinAppEx::Run() : RunForScreenshot(); }

// Replaces the normal message loop, so it also does what follows that loop: it destroys the
// window, calls ExitInstance and returns the exit code.
int CSettlementApp::RunForScreenshot() {
    // An office screen's size rather than the offscreen screen's; the start-up runs on the
    // view's first tick and saves the log-on picture from inside the log-on dialog.
    if (m_pMainWnd) {
        m_pMainWnd->ShowWindow(SW_RESTORE);
        m_pMainWnd->MoveWindow(0, 0, 1366, 768);
    }
    QElapsedTimer waited;
    waited.start();
    // Stops when the start-up ends, the window goes away or 120000 ms, two minutes, have passed.
    // Each pass handles events for up to 50 ms and then does the idle work that the normal loop
    // would do. A timeout is not reported here; the checks below see its effects.
    while (!g_startUpEnded && m_pMainWnd && m_pMainWnd->m_hWnd && waited.elapsed() < kScreenshotWaitMillis) {
        QApplication::processEvents(QEventLoop::AllEvents, 50);
        OnIdle(0);
    }
    int rc = 0;
    if (!m_screenshotRun->LogOnPictureSaved()) {
        std::fprintf(stderr, "NorvaPlus: the log-on dialog did not open\n");
        rc = 1;
    }
    // Without a scripted log-on the dialog is cancelled, which is what was asked for.
    if (m_scriptedLogOn && !g_startUpCompleted) {
        std::fprintf(stderr, "NorvaPlus: the start-up ended before the log-on was done\n");
        rc = 1;
    }
    if (g_startUpCompleted && m_pMainWnd && m_pMainWnd->m_hWnd && m_pMainWnd->IsWindowVisible()) {
        // A few rounds of events and idle work let the window finish its layout and painting
        // before the picture is taken.
        for (int i = 0; i < 5; ++i) {
            QApplication::processEvents();
            OnIdle(0);
        }
        // A close posted at the end of the start-up may have taken the window meanwhile.
        const CString picture = shell::ScreenshotRun::LoggedOnPicture(m_screenshotPath);
        if (!m_pMainWnd || !m_pMainWnd->m_hWnd) {
            std::fprintf(stderr, "NorvaPlus: the main window closed before the screenshot %s\n", picture.GetString());
            rc = 1;
        } else if (!m_pMainWnd->SaveScreenshot(picture)) {
            std::fprintf(stderr, "NorvaPlus: cannot save the screenshot %s\n", picture.GetString());
            rc = 1;
        }
    }
    if (m_pMainWnd && m_pMainWnd->m_hWnd) m_pMainWnd->DestroyWindow();
    // Its result is dropped: the code returned is the one gathered from the checks above.
    CWinAppEx::ExitInstance();
    m_screenshotRun.reset();
    return rc;
}

// Copies the arguments without its own switches: "prog --screenshot a.png x" passes on "prog x". A
// --screenshot in last place has no path to take, so it is passed on like an ordinary argument.
int NorvaPlusMain(int argc, char** argv) {
    std::vector<char*> args;
    CString screenshot;
    bool scripted = false;
    for (int i = 0; i < argc; ++i) {
        if (i > 0 && std::string(argv[i]) == "--screenshot" && i + 1 < argc) {
            screenshot = argv[++i];
            continue;
        }
        if (i > 0 && std::string(argv[i]) == "--scripted-logon") {
            scripted = true;
            continue;
        }
        args.push_back(argv[i]);
    }
    // The program's name (string 0xE000), which names its settings key, is read before
    // InitInstance; InitInstance's call finds the shell's resources registered already.
    shell::RegisterResources();
    // Static, so it is constructed at this point, after the resources it needs, and outlives the
    // return from this function.
    static CSettlementApp theApp;
    theApp.m_screenshotPath = screenshot;
    // Standard input is read only for a scripted screenshot run: the user on the first line, the
    // password on the second, which keeps both out of the argument list.
    if (scripted && !screenshot.IsEmpty()) {
        std::string user, password;
        std::getline(std::cin, user);
        std::getline(std::cin, password);
        theApp.m_scriptedLogOn = true;
        theApp.m_scriptedUser = user.c_str();
        theApp.m_scriptedPassword = password.c_str();
        std::fill(password.begin(), password.end(), '\0');
    }
    // An argument array ends with a null pointer that the count leaves out: two arguments make a
    // vector of three, and 2 is passed.
    args.push_back(nullptr);
    return AfxWinMain(static_cast<int>(args.size()) - 1, args.data());
}
