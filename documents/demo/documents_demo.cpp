// The documents demo: the PDF Reports browser on a throw-away office whose documents tree
// holds one file's stored PDFs, and the scan dialog after a scan by the stand-in scanner
// library. "--screenshot FOLDER" saves both as PNG files there and exits; otherwise the
// browser runs until closed.
#include "core/table_catalog.h"
#include "documents/ui/load_pdf.h"
#include "documents/ui/scan_dialog.h"
#include "file/tests/support/file_office.h"
#include "platform/pdf/tests/pdf_test_support.h"
#include "platform/win/paths.h"
#include "platform/win/testing/temp_dir.h"
#include "platform/xtp/images.h"

#include <QCoreApplication>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace {

int Save(CWnd& wnd, const std::filesystem::path& folder, const char* name) {
    QCoreApplication::processEvents();
    const std::string path = (folder / name).string();
    if (wnd.SaveScreenshot(path.c_str())) return 0;
    std::fprintf(stderr, "documents_demo: cannot save %s\n", path.c_str());
    return 1;
}

class CDocumentsDemoApp : public CWinApp {
public:
    CDocumentsDemoApp() : CWinApp("documents_demo") {}
    BOOL InitInstance() override {
        xtp::registerStandardBitmaps();
        m_drive = std::make_unique<win::testing::TempDir>("norva-demo-drive");
        m_office = std::make_unique<filetest::FileOffice>();
        filetest::FileOffice& o = *m_office;
        win::setDriveFolder('S', m_drive->path());
        CSettlementDoc& doc = *o.doc;
        doc.m_networkDrive = "S:";
        doc.m_networkDatabaseDrive = "S:";
        doc.m_documentsFolder = "S:\\Data\\Documents";
        doc.m_programFolder = win::fromNativePath(SCANNER_STANDIN_DIR).c_str();
        const std::string pdfs = "Data/Documents/Settlement/2014/1234_567A/pdf/";
        for (const char* folder : {"Data/Documents/Settlement/2014/1234_567A/doc",
                                   "Data/Documents/Settlement/2014/1234_568B/pdf",
                                   "Data/Documents/Settlement/2013/0457/email", "Data/Documents/Trust/2014/03"})
            m_drive->mkdir(folder);
        for (const char* name : {"20140315093000-a-b-c-Contract of Sale.pdf", "20140320141500-a-b-c-Letter to Buyer.pdf",
                                 "20140402080000-a-b-c-Settlement Statement with a long name that wraps in its column.pdf"})
            m_drive->write(pdfs + name, "%PDF-1.4\n");
        const bool ready = o.ready && o.AddFile("1234/567A", {{"OPENDATE", "20140315"}}) &&
                           o.Add(90, {{"TEXTLINE", "Contract"}}) && o.Add(90, {{"TEXTLINE", "Transfer"}}) &&
                           pdftest::makeDocument(m_drive->file("scan.pdf"), "Scanned", 1);
        if (!ready) {
            std::fprintf(stderr, "documents_demo: the demo office could not be made\n");
            m_exit = 1;
            return FALSE;
        }
        doc.SetCurrentFile("1234/567A");
        setenv("APPDATA", "S:\\AppData", 1);
        setenv("NORVA_SCAN_STANDIN_PDF", "S:\\scan.pdf", 1);
        setenv("NORVA_SCAN_STANDIN_RESULT", "0", 1);

        CString folder;
        for (size_t i = 0; i + 1 < m_args.size(); ++i)
            if (m_args[i] == "--screenshot") folder = m_args[i + 1];
        if (folder.IsEmpty()) {
            CLoadPDF browser(doc);
            browser.DoModal();
            return FALSE;
        }
        const std::filesystem::path out(folder.GetString());
        std::filesystem::create_directories(out);
        int failed = 0;
        {
            CLoadPDF browser(doc);
            if (browser.Create(CLoadPDF::IDD)) {
                browser.ShowWindow(SW_SHOW);
                failed += Save(browser, out, "pdf_reports.png");
                browser.DestroyWindow();
            } else {
                ++failed;
            }
        }
        {
            CScanDialog scan(doc);
            if (scan.Create(CScanDialog::IDD)) {
                scan.ShowWindow(SW_SHOW);
                scan.SendMessage(WM_COMMAND, MAKEWPARAM(documents::kIdcStartScanning, BN_CLICKED), 0);
                failed += Save(scan, out, "scan_document.png");
                scan.DestroyWindow();
            } else {
                ++failed;
            }
        }
        m_exit = failed ? 1 : 0;
        return FALSE;
    }
    int ExitInstance() override {
        m_office.reset();
        win::setDriveFolder('S', "");
        m_drive.reset();
        return m_exit ? m_exit : CWinApp::ExitInstance();
    }

private:
    std::unique_ptr<win::testing::TempDir> m_drive;
    std::unique_ptr<filetest::FileOffice> m_office;
    int m_exit = 0;
};

CDocumentsDemoApp theApp;

}  // namespace

int main(int argc, char** argv) {
    if (int rc = AfxCheckDisplayOrScreenshot(argc, argv,
                                             "documents_demo: no display. Run it with xvfb-run, or save both dialogs with\n"
                                             "  documents_demo --screenshot FOLDER\n"))
        return rc;
    return AfxWinMain(argc, argv);
}
