// What the trust demo programs share: a throw-away trust office that the program
// fills, the user TESTER2 logged on with file 2024/0001 current, then either
// "--screenshot FOLDER" (each dialog saved there as a PNG file, exit 1 when one failed) or
// the program's main dialog until it is closed.
#pragma once

#include "core/table_catalog.h"
#include "core/window_routes.h"
#include "platform/mfc/ui/afxwin.h"
#include "trust/tests/support/trust_office.h"

#include <QCoreApplication>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

namespace trustdemo {

inline int SavePicture(CWnd& wnd, const std::filesystem::path& folder, const char* name) {
    QCoreApplication::processEvents();
    const std::string path = (folder / name).string();
    if (wnd.SaveScreenshot(path.c_str())) return 0;
    std::fprintf(stderr, "%s: cannot save %s\n", AfxGetAppName(), path.c_str());
    return 1;
}

// A modeless copy of a dialog, shown, saved and destroyed.
template <class Dialog>
int Shoot(Dialog& dlg, const std::filesystem::path& folder, const char* name) {
    if (!dlg.Create(Dialog::IDD)) {
        std::fprintf(stderr, "%s: %s could not be made\n", AfxGetAppName(), name);
        return 1;
    }
    dlg.ShowWindow(SW_SHOW);
    const int failed = SavePicture(dlg, folder, name);
    dlg.DestroyWindow();
    return failed;
}

class DemoApp : public CWinApp {
public:
    explicit DemoApp(const char* name) : CWinApp(name) {}

    BOOL InitInstance() override {
        InstallWindowRoutes();
        m_office = std::make_unique<trusttest::TrustOffice>();
        Fill(*m_office);
        m_office->AddRow(kUsersTable, {{"USERNAME", "TESTER2"}});
        m_doc = m_office->NewSession();
        Prepare(*m_office, *m_doc);
        m_doc->m_logonUserRecord = long(m_office->Rows(kUsersTable).size());
        m_doc->m_currentRefNum = "2024/0001";
        CString folder;
        for (size_t i = 0; i + 1 < m_args.size(); ++i)
            if (m_args[i] == "--screenshot") folder = m_args[i + 1];
        if (!folder.IsEmpty()) {
            std::filesystem::create_directories(std::string(folder));
            m_exit = SaveAll(*m_doc, std::string(folder)) ? 1 : 0;
            return FALSE;
        }
        Run(*m_doc);
        return FALSE;
    }
    int ExitInstance() override {
        m_doc.reset();
        m_office.reset();
        RemoveWindowRoutes();
        return m_exit ? m_exit : CWinApp::ExitInstance();
    }

protected:
    // The office's rows, before the session opens.
    virtual void Fill(trusttest::TrustOffice& office) = 0;
    // What needs the session (bank code, files), before the pictures or the dialog.
    virtual void Prepare(trusttest::TrustOffice&, CSettlementDoc&) {}
    // The number of pictures that could not be saved.
    virtual int SaveAll(CSettlementDoc& doc, const std::filesystem::path& folder) = 0;
    virtual void Run(CSettlementDoc& doc) = 0;

private:
    std::unique_ptr<trusttest::TrustOffice> m_office;
    std::unique_ptr<CSettlementDoc> m_doc;
    int m_exit = 0;
};

// The program's main: without a display only the --screenshot run goes on.
inline int Main(int argc, char** argv) {
    const std::string name = AfxGetAppName();
    const std::string advice = name + ": no display. Run it with xvfb-run, or save each\ndialog with  " + name +
                               " --screenshot FOLDER\n";
    if (int rc = AfxCheckDisplayOrScreenshot(argc, argv, advice.c_str())) return rc;
    return AfxWinMain(argc, argv);
}

}  // namespace trustdemo
