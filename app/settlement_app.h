// CSettlementApp: the program's one application object. It prepares the process (the
// settings key, the window layer's managers, the ways core reaches the user and the main
// window), creates the single-document template of the session document, the main frame
// and the main view, shows the main window maximised, reads the program's own version and
// installs the crash reporter. The rest of the start happens on the main view's first tick.
#pragma once

#include "core/file_helpers.h"
#include "platform/mfc/ui/afxwin.h"

#include <memory>

class CSettlementDoc;
namespace shell {
class ScreenshotRun;
}

class CSettlementApp : public CWinAppEx {
public:
    CSettlementApp();
    ~CSettlementApp() override;

    BOOL InitInstance() override;
    int Run() override;
    // Non-zero when the start-up ended before anyone was logged on.
    int ExitInstance() override;
    void PreLoadState() override;

    // The program file's version texts, read at start.
    ModuleVersionInfo m_programVersion;
    // The session, while the document that owns it exists.
    CSettlementDoc* GetSession() const;

    // With a file, nobody sits at the program: the log-on dialog over the main window is
    // saved there as a PNG; with a scripted log-on the main window is saved again after the
    // start-up (shell/screenshot_run.h), and the program ends.
    CString m_screenshotPath;
    bool m_scriptedLogOn = false;
    CString m_scriptedUser;
    CString m_scriptedPassword;

protected:
    afx_msg void OnAppAbout();
    DECLARE_MESSAGE_MAP()

private:
    void InstallCrashReporter();
    int RunForScreenshot();
    bool m_crashReporter = false;
    std::unique_ptr<shell::ScreenshotRun> m_screenshotRun;
};

// The program: "--screenshot FILE" and "--scripted-logon" (the user name and the password as
// two lines of standard input) are taken out of the arguments, the rest go to the
// application object.
int NorvaPlusMain(int argc, char** argv);
