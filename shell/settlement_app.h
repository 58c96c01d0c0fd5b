// CSettlementApp: the program's one application object. It prepares the process (the
// settings key, the window layer's managers, the ways core reaches the user and the main
// window), creates the single-document template of the session document, the main frame
// and the main view, shows the main window maximised, reads the program's own version and
// installs the crash reporter. The rest of the start happens on the main view's first tick.
#pragma once

#include "core/file_helpers.h"
#include "platform/mfc/afxwin.h"

class CSettlementDoc;

class CSettlementApp : public CWinAppEx {
public:
    CSettlementApp();
    ~CSettlementApp() override;

    BOOL InitInstance() override;
    int Run() override;
    void PreLoadState() override;

    // The program file's version texts, read at start.
    ModuleVersionInfo m_programVersion;
    // The session, while the document that owns it exists.
    CSettlementDoc* GetSession() const;

    // With a file, the program only shows its main window, saves it as a PNG there and
    // ends (the session is not constructed and nothing is started).
    CString m_screenshotPath;

protected:
    afx_msg void OnAppAbout();
    DECLARE_MESSAGE_MAP()

private:
    void InstallCoreSeams();
    void InstallCrashReporter();
    bool m_crashReporter = false;
};

// The program: "--screenshot FILE" is taken out of the arguments, the rest go to the
// application object.
int NorvaPlusMain(int argc, char** argv);
