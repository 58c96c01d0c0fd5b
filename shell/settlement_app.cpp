// The application object and the program's entry.
#include "shell/settlement_app.h"

#include "controls/x_progress_wnd.h"
#include "core/progress.h"
#include "core/user_message.h"
#include "platform/win/crash.h"
#include "platform/win/system.h"
#include "shell/command_ids.h"
#include "shell/file_summary.h"
#include "shell/summary_seam.h"
#include "shell/main_frame.h"
#include "shell/session_document.h"
#include "shell/settlement_view.h"

#include <QApplication>

#ifdef NORVA_SHELL_HAVE_LOGON_DIALOG
#include "shell/about_dialog.h"
#endif

#include <cstdio>

#include <string>
#include <vector>

namespace {

CSettlementApp* g_app = nullptr;

// core's progress windows on the controls' progress window, owned by the main window.
class ProgressWindow : public ProgressSink {
public:
    explicit ProgressWindow(const CString& title) {
        m_window.Create(title, AfxGetMainWnd());
        m_window.GoModal();
    }
    // Passed as an argument to "%s", so a percent sign in the text is not read as formatting.
    void SetText(const CString& text) override { m_window.SetText("%s", text); }
    // The position is tracked here as well, since StepIt works from it; a new range starts it
    // again at the lower end.
    void SetRange(int lower, int upper) override {
        m_window.SetRange(lower, upper);
        m_pos = lower;
    }
    void SetStep(int step) override { m_step = step; }
    void SetPos(int pos) override {
        m_window.SetPos(pos);
        m_pos = pos;
    }
    // With a step of 5 and a position of 10 this sets 15. No limit is applied here at the upper
    // end of the range.
    void StepIt() override { SetPos(m_pos + m_step); }
    void Hide() override { m_window.Hide(); }

private:
    CXProgressWnd m_window;
    int m_step = 1;
    int m_pos = 0;
};

}  // namespace

BEGIN_MESSAGE_MAP(CSettlementApp, CWinAppEx)
    ON_COMMAND(ID_APP_ABOUT, OnAppAbout)
    ON_COMMAND(ID_FILE_NEW, OnFileNew)
    ON_COMMAND(ID_FILE_OPEN, OnFileOpen)
END_MESSAGE_MAP()

void CSettlementApp::OnAppAbout() {
#ifdef NORVA_SHELL_HAVE_LOGON_DIALOG
    // Built only when the log-on dialog is available; otherwise the command is still handled but
    // does nothing.
    CAboutDlg::Show(m_pMainWnd);
#endif
}

CSettlementApp::CSettlementApp() { g_app = this; }

// The handlers are taken out of core so that nothing calls into the user interface once the
// application object is gone.
CSettlementApp::~CSettlementApp() {
    if (m_crashReporter) win::uninstallCrashReporter();
    SetMessageBoxHandler(nullptr);
    SetUserMessageHandler(nullptr);
    SetMainWindowCloseHandler(nullptr);
    SetProgressFactory(nullptr);
    if (g_app == this) g_app = nullptr;
}

// Goes through the main view, so the result is nullptr until that view exists. Callers such as
// InstallCrashReporter have to allow for this.
CSettlementDoc* CSettlementApp::GetSession() const {
    CSettlementView* view = GetMainView();
    return view ? view->GetSession() : nullptr;
}

// Needs the context menu manager, so InitInstance calls it after InitContextMenuManager. Without a
// manager nothing is registered.
void CSettlementApp::PreLoadState() {
    CString name;
    name.LoadString(IDS_EDIT_MENU);
    if (CContextMenuManager* menus = GetContextMenuManager()) menus->AddMenu(name, IDR_CONTEXT_MENU);
}

// Connects core's messages, summary, close request and progress to real windows. The handlers look
// up the main window on each call instead of keeping it, so they can be installed before it
// exists.
void CSettlementApp::InstallCoreSeams() {
    SetMessageBoxHandler([](const CString& text, const CString& caption, UINT type) -> int {
        CWnd* main = AfxGetMainWnd();
        // A caption of its own needs the main window as the box's parent. Otherwise AfxMessageBox
        // is used, which takes no caption.
        if (!caption.IsEmpty() && main && main->m_hWnd) return main->MessageBox(text, caption, type);
        return AfxMessageBox(text, type);
    });
    SetUserMessageHandler([](const CString& text) { AfxMessageBox(text, MB_OK); });
    shell::SetFileSummarySteps(&shell::RefreshFileSummary, &shell::BuildStatusText);
    SetMainWindowCloseHandler([] {
        CWnd* main = AfxGetMainWnd();
        // False tells core that there is no window to close yet; InitInstance checks for such a
        // request once the window is up.
        if (!main || !main->m_hWnd) return false;
        // Posted, not sent, so the code that asked for the close can finish before the window
        // starts to go.
        main->PostMessage(WM_CLOSE);
        return true;
    });
    SetProgressFactory([](const CString& title) -> std::unique_ptr<ProgressSink> {
        return std::make_unique<ProgressWindow>(title);
    });
}

// The order matters: the managers and core's handlers come first, then the session maker and the
// template, and only then the shell command, which builds the document, frame and view. A FALSE
// return ends the program before its message loop.
BOOL CSettlementApp::InitInstance() {
    if (!CWinAppEx::InitInstance()) return FALSE;
    // Sockets and the object libraries need no start-up here.
    SetRegistryKey("Ferrowin");
    // Follows SetRegistryKey, which decides where the settings are read from. Zero means no list
    // of recent files.
    LoadStdProfileSettings(0);
    InitContextMenuManager();
    InitTooltipManager();
    PreLoadState();
    CMFCToolTipInfo tips;
    tips.m_nMaxDescrWidth = 200;
    GetTooltipManager()->SetTooltipParams(AFX_TOOLTIP_TYPE_ALL, nullptr, &tips);
    InstallCoreSeams();

    // Has to come before ProcessShellCommand, because the document makes its session in its
    // constructor.
    if (!m_screenshotPath.IsEmpty())
        CSessionDocument::SetSessionMaker([] { return std::make_unique<CSettlementDoc>(); });

    // The application takes ownership of the template and deletes it at the end.
    AddDocTemplate(new CSingleDocTemplate(IDR_MAINFRAME, RUNTIME_CLASS(CSessionDocument), RUNTIME_CLASS(CMainFrame),
                                          RUNTIME_CLASS(CSettlementView)));
    // With no file on the command line the default shell command is a new file, and that creates
    // the first document and the main window.
    CCommandLineInfo cmdInfo;
    ParseCommandLine(cmdInfo);
    if (!ProcessShellCommand(cmdInfo)) return FALSE;
    if (!m_pMainWnd) return FALSE;

    m_pMainWnd->ShowWindow(SW_SHOWMAXIMIZED);
    m_pMainWnd->UpdateWindow();
    // A close the session's construction asked for before the window existed.
    if (TakeMainWindowCloseRequest()) m_pMainWnd->PostMessage(WM_CLOSE);

    // Read before the crash reporter is installed, since the report's subject carries the build
    // number.
    m_programVersion.ReadFromModule(nullptr);
    if (m_screenshotPath.IsEmpty()) InstallCrashReporter();
    return TRUE;
}

// The firm and user are read once, at installation, so this runs after the session exists. Without
// a session both are left empty.
void CSettlementApp::InstallCrashReporter() {
    CSettlementDoc* doc = GetSession();
    win::CrashReportSettings settings;
    CString name;
    name.Format("NorvaPlus - %s, %s", doc ? doc->GetFirmCode(false) : CString(),
                doc ? doc->GetUserName(true) : CString());
    settings.applicationName = name.GetString();
    // The date and time are those at which this source file was compiled.
    settings.applicationVersion = std::string("Built on ") + __DATE__ + " " + __TIME__;
    CString subject;
    subject.Format("Norva Plus (Build %s) Error Report", m_programVersion.BuildNumber());
    settings.emailSubject = subject.GetString();
    char appData[260 + 1] = {};
    GetEnvironmentVariable("APPDATA", appData, 260);
    settings.reportFolder = std::string(appData) + "\\Settlement";
    // Remembered so that the destructor uninstalls the reporter only if it was installed. A
    // failure is shown to the user and start-up goes on.
    m_crashReporter = win::installCrashReporter(settings);
    if (!m_crashReporter) {
        const std::string error = win::crashReporterError();
        std::printf("%s\n", error.c_str());
        AfxMessageBox(error.c_str(), MB_OK);
    }
}

int CSettlementApp::Run() {
    if (m_screenshotPath.IsEmpty()) return CWinAppEx::Run();
    // An office screen's size rather than the offscreen screen's; then let the window lay
    // itself out and paint once, save it and end.
    if (m_pMainWnd) {
        // InitInstance showed the window maximised, so it is restored before the fixed size is
        // applied.
        m_pMainWnd->ShowWindow(SW_RESTORE);
        m_pMainWnd->MoveWindow(0, 0, 1366, 768);
    }
    for (int i = 0; i < 5; ++i) {
        // Events and idle work alternate because each can create work for the other, such as a
        // command update that needs a repaint.
        QApplication::processEvents();
        OnIdle(0);
    }
    int rc = 0;
    if (!m_pMainWnd || !m_pMainWnd->SaveScreenshot(m_screenshotPath)) {
        std::fprintf(stderr, "NorvaPlus: cannot save the screenshot %s\n", m_screenshotPath.GetString());
        rc = 1;
    }
    // The window is destroyed while the application object and its handlers are still there.
    if (m_pMainWnd && m_pMainWnd->m_hWnd) m_pMainWnd->DestroyWindow();
    // The normal message loop calls this on its way out; this path never enters that loop, so it
    // makes the call itself.
    ExitInstance();
    return rc;
}

// Takes "--screenshot" and its path out of the arguments so that the command line parser does not
// see them. "prog --screenshot a.png x" leaves "prog x" and sets the path to a.png; if the option
// is repeated, the last path wins.
int NorvaPlusMain(int argc, char** argv) {
    std::vector<char*> args;
    CString screenshot;
    for (int i = 0; i < argc; ++i) {
        // The program name is never taken for the option, and an option without a path after it
        // stays an ordinary argument.
        if (i > 0 && std::string(argv[i]) == "--screenshot" && i + 1 < argc) {
            screenshot = argv[++i];
            continue;
        }
        args.push_back(argv[i]);
    }
    // Constructing the object registers it with the framework, which AfxWinMain relies on. Being
    // static, it lives until the program exits.
    static CSettlementApp theApp;
    theApp.m_screenshotPath = screenshot;
    // The list ends with a null pointer, as argv does, and the count passed on leaves it out.
    args.push_back(nullptr);
    return AfxWinMain(static_cast<int>(args.size()) - 1, args.data());
}
