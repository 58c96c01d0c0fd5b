// The documents folder's demo: the "Amended Letters" dialog over a throw-away backup folder
// holding two backups of one letter and a text template's. "--screenshot FOLDER" saves it as
// PNG there and exits; otherwise the dialog runs until closed.
#include "documents/ui/word_options_ui.h"
#include "platform/mfc/ui/app.h"
#include "platform/win/paths.h"

#include <QCoreApplication>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

class CDocumentsDemoApp : public CWinApp {
public:
    CDocumentsDemoApp() : CWinApp("documents_demo") {}
    BOOL InitInstance() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "documents-demo-XXXXXX").string();
        if (!mkdtemp(pattern.data())) return Fail("the backup folder could not be made");
        m_folder = pattern;
        const std::filesystem::path folder = m_folder;
        for (const char* name : {"201403031405_(ABC) Letter To Bank.dot", "201402281630_(ABC) Letter To Bank.dot",
                                 "201403041010_(ABC) Notes.txt"})
            std::ofstream(folder / name) << "template";
        CBackedupLetters dlg;
        dlg.m_backupFolder = win::fromNativePath(folder.string()).c_str();
        std::string shots;
        for (size_t i = 0; i + 1 < m_args.size(); ++i)
            if (m_args[i] == "--screenshot") shots = m_args[i + 1].GetString();
        if (shots.empty()) {
            dlg.DoModal();
            return FALSE;
        }
        std::filesystem::create_directories(shots);
        if (!dlg.Create(CBackedupLetters::IDD)) return Fail("the dialog could not be made");
        if (CXTPReportRows* rows = dlg.m_list.GetRows(); rows && rows->GetCount() > 0)
            dlg.m_list.SetFocusedRow(rows->GetAt(0));
        dlg.ShowWindow(SW_SHOW);
        QCoreApplication::processEvents();
        const std::string path = (std::filesystem::path(shots) / "amended_letters.png").string();
        if (!dlg.SaveScreenshot(path.c_str())) Fail(("cannot save " + path).c_str());
        dlg.DestroyWindow();
        return FALSE;
    }
    int ExitInstance() override {
        std::error_code ignored;
        if (!m_folder.empty()) std::filesystem::remove_all(m_folder, ignored);
        return m_exit ? m_exit : CWinApp::ExitInstance();
    }

private:
    BOOL Fail(const char* what) {
        std::fprintf(stderr, "documents_demo: %s\n", what);
        m_exit = 1;
        return FALSE;
    }
    std::string m_folder;
    int m_exit = 0;
};

CDocumentsDemoApp theApp;

}  // namespace

int main(int argc, char** argv) {
    if (int rc = AfxCheckDisplayOrScreenshot(argc, argv,
                                             "documents_demo: no display. Run it with xvfb-run, or save the dialog with\n"
                                             "  documents_demo --screenshot FOLDER\n"))
        return rc;
    return AfxWinMain(argc, argv);
}
