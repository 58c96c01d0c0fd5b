// The letters library's demo: the letter browser on a throw-away office with a template
// folder. "--screenshot FOLDER" saves the browser as a PNG file there and exits; otherwise it
// runs until closed.
#include "file/tests/support/file_office.h"
#include "letterdesk/letter_settings.h"
#include "letterdesk/letterdesk_calls.h"
#include "letterdesk/letterdesk_sheet.h"
#include "platform/mfc/ui/afxwin.h"

#include <QCoreApplication>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace {

class CLetterdeskDemoApp : public CWinApp {
public:
    CLetterdeskDemoApp() : CWinApp("letterdesk_demo") {}
    BOOL InitInstance() override {
        m_office = std::make_unique<filetest::FileOffice>();
        if (!m_office->ready || !m_office->AddFile("2025/0012")) {
            std::fprintf(stderr, "letterdesk_demo: the demo office could not be made\n");
            m_exit = 1;
            return FALSE;
        }
        const CString templates = "T:\\Letters\\Templates";
        const std::filesystem::path folder = m_office->office.Native(templates);
        std::filesystem::create_directories(folder);
        for (const char* name : {"(BLANK) Blank Letter.dot", "(SELL) Seller Statement.dot", "(Q) Quote.txt"})
            std::ofstream(folder / name) << "template";
        letterdesk::WriteSettingString("Settings", "DocumentLocation", templates);

        letterdesk::LetterRequest r;
        r.TemplateFolder = "T:";
        r.FileReference = "2025/0012";
        r.DatabaseFolder = m_office->office.dataDir;
        r.Engine = m_office->Builder();
        r.UserFullName = "Mary Smith";
        r.FirmName = "Test Settlements";
        r.FirmCode = "TEST";
        r.UserName = "MARY3";
        r.FileYear = "2025";

        // The library's resources, as its exports see them.
        AFX_MANAGE_STATE(AfxGetStaticModuleState());
        letterdesk::RegisterResources();
        CString out;
        for (size_t i = 0; i + 1 < m_args.size(); ++i)
            if (m_args[i] == "--screenshot") out = m_args[i + 1];
        if (out.IsEmpty()) {
            letterdesk::OpenLetterBrowser(r);
            return FALSE;
        }
        std::filesystem::create_directories(out.GetString());
        CLetterdeskSheet sheet(letterdesk::LetterBrowserCaption(r.TemplateFolder));
        sheet.m_request = r;
        sheet.PrepareSystemValues();
        m_exit = 1;
        if (sheet.Create()) {
            sheet.ShowWindow(SW_SHOW);
            QCoreApplication::processEvents();
            const std::string path = (std::filesystem::path(out.GetString()) / "letter_browser.png").string();
            if (sheet.SaveScreenshot(path.c_str()))
                m_exit = 0;
            else
                std::fprintf(stderr, "letterdesk_demo: cannot save %s\n", path.c_str());
            sheet.DestroyWindow();
        }
        return FALSE;
    }
    int ExitInstance() override {
        m_office.reset();
        return m_exit ? m_exit : CWinApp::ExitInstance();
    }

private:
    std::unique_ptr<filetest::FileOffice> m_office;
    int m_exit = 0;
};

CLetterdeskDemoApp theApp;

}  // namespace

int main(int argc, char** argv) {
    if (int rc = AfxCheckDisplayOrScreenshot(argc, argv,
                                             "letterdesk_demo: no display. Run it with xvfb-run, or save the window with\n"
                                             "  letterdesk_demo --screenshot FOLDER\n"))
        return rc;
    return AfxWinMain(argc, argv);
}
