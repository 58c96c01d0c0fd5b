// The documents folder's demo on throw-away offices: the Letter List with three letters, the
// letter-details dialog as the list's Add shows it, "Amended Letters" over a backup folder
// holding two backups of one letter and a text template's, the PDF Reports browser on a
// documents tree holding one file's stored PDFs, and the scan dialog after a scan by the
// stand-in scanner library. "--screenshot FOLDER" saves them as PNG files there and exits;
// otherwise the list runs until closed.
#include "core/table_catalog.h"
#include "core/tests/support/office_fixture.h"
#include "core/window_routes.h"
#include "documents/ui/letter_information.h"
#include "documents/ui/load_pdf.h"
#include "documents/ui/scan_dialog.h"
#include "file/tests/support/file_office.h"
#include "platform/pdf/tests/pdf_test_support.h"
#include "platform/win/testing/temp_dir.h"
#include "platform/xtp/images.h"
#include "documents/ui/letter_list.h"
#include "documents/ui/word_options_ui.h"
#include "platform/win/paths.h"
#include "platform/win/testing/build_tree.h"

#include <QCoreApplication>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace {

// Everything happens inside the application's InitInstance, which either runs the letter list as a
// modal dialog or, given a folder, saves pictures. For pictures, SaveAll and SaveStoredPdfs create
// each dialog without a modal loop, show it, pass it to Save and destroy it. Save returns 0 or 1,
// the helpers add these up, and a sum above zero becomes exit code 1. The two helpers use separate
// offices, and the first is torn down before the second is built.
int Save(CWnd& wnd, const std::filesystem::path& folder, const char* name) {
    // No message loop is running here, so pending events such as painting are handled by hand
    // before the picture is taken.
    QCoreApplication::processEvents();
    const std::string path = (folder / name).string();
    if (wnd.SaveScreenshot(path.c_str())) return 0;
    std::fprintf(stderr, "documents_demo: cannot save %s\n", path.c_str());
    return 1;
}

int SaveAll(CSettlementDoc& doc, const std::filesystem::path& folder) {
    std::filesystem::create_directories(folder);
    // A dialog that cannot be created counts as one failure and the rest are still tried, so one
    // run reports every problem.
    int failed = 0;
    {
        CLetterList list(doc);
        if (list.Create(CLetterList::IDD)) {
            list.ShowWindow(SW_SHOW);
            // Rows count from 0, so this is the second of the three letters InitInstance added.
            list.m_list.SetFocusedRow(list.m_list.GetRows()->GetAt(1));
            failed += Save(list, folder, "letter_list.png");
            list.DestroyWindow();
        } else {
            ++failed;
        }
    }
    {
        // The backups sit inside the output folder only while the dialog needs them; they are
        // removed below so that the pictures alone remain.
        const std::filesystem::path backups = folder / "backups";
        std::filesystem::create_directories(backups);
        for (const char* name : {"201403031405_(ABC) Letter To Bank.dot", "201402281630_(ABC) Letter To Bank.dot",
                                 "201403041010_(ABC) Notes.txt"})
            std::ofstream(backups / name) << "template";
        CBackedupLetters dlg;
        dlg.m_backupFolder = win::fromNativePath(backups.string()).c_str();
        if (dlg.Create(CBackedupLetters::IDD)) {
            // An empty list is accepted: the picture is then taken without a focused row.
            if (CXTPReportRows* rows = dlg.m_list.GetRows(); rows && rows->GetCount() > 0)
                dlg.m_list.SetFocusedRow(rows->GetAt(0));
            dlg.ShowWindow(SW_SHOW);
            failed += Save(dlg, folder, "amended_letters.png");
            dlg.DestroyWindow();
        } else {
            ++failed;
        }
        // A failed clean-up is ignored and does not count as a failed picture.
        std::error_code ignored;
        std::filesystem::remove_all(backups, ignored);
    }
    CLetterInformation info;
    info.m_lettersMode = 1;
    info.m_adding = 1;
    info.m_name = "Request for discharge of mortgage";
    info.m_days = 10;
    info.m_number = 8;
    if (info.Create(CLetterInformation::IDD)) {
        info.ShowWindow(SW_SHOW);
        failed += Save(info, folder, "letter_information.png");
        info.DestroyWindow();
    } else {
        ++failed;
    }
    return failed;
}

// The stored PDFs' browser and the scan, on an office of their own with a drive S: of stored
// PDFs and the stand-in scanner in the program folder.
int SaveStoredPdfs(const std::filesystem::path& out) {
    xtp::registerStandardBitmaps();
    // Declared outside the inner block so that the directory outlives the office and the dialogs
    // that use it.
    win::testing::TempDir drive("norva-demo-drive");
    int failed = 0;
    {
        filetest::FileOffice o;
        win::setDriveFolder('S', drive.path());
        CSettlementDoc& doc = *o.doc;
        doc.m_networkDrive = "S:";
        doc.m_networkDatabaseDrive = "S:";
        doc.m_documentsFolder = "S:\\Data\\Documents";
        doc.m_programFolder = win::fromNativePath(win::testing::BuildPath(SCANNER_STANDIN_DIR)).c_str();
        // The folder matches the file added below: 1234/567A is stored as 1234_567A, since a slash
        // cannot be part of a folder name, under 2014 as in its OPENDATE 20140315.
        const std::string pdfs = "Data/Documents/Settlement/2014/1234_567A/pdf/";
        for (const char* folder : {"Data/Documents/Settlement/2014/1234_567A/doc",
                                   "Data/Documents/Settlement/2014/1234_568B/pdf",
                                   "Data/Documents/Settlement/2013/0457/email", "Data/Documents/Trust/2014/03"})
            drive.mkdir(folder);
        for (const char* name : {"20140315093000-a-b-c-Contract of Sale.pdf", "20140320141500-a-b-c-Letter to Buyer.pdf",
                                 "20140402080000-a-b-c-Settlement Statement with a long name that wraps in its column.pdf"})
            drive.write(pdfs + name, "%PDF-1.4\n");
        const bool ready = o.ready && o.AddFile("1234/567A", {{"OPENDATE", "20140315"}}) &&
                           o.Add(90, {{"TEXTLINE", "Contract"}}) && o.Add(90, {{"TEXTLINE", "Transfer"}}) &&
                           pdftest::makeDocument(drive.file("scan.pdf"), "Scanned", 1);
        if (!ready) {
            std::fprintf(stderr, "documents_demo: the stored PDFs' office could not be made\n");
            return 1;
        }
        // The file must have been added above before it can be made current.
        doc.SetCurrentFile("1234/567A");
        // Sends whatever is looked up through APPDATA to the temporary drive instead of the user's
        // own profile. The final 1 replaces a value already set.
        setenv("APPDATA", "S:\\AppData", 1);
        setenv("NORVA_SCAN_STANDIN_PDF", "S:\\scan.pdf", 1);
        setenv("NORVA_SCAN_STANDIN_RESULT", "0", 1);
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
                // Imitates a click on the start button. SendMessage returns only after the dialog
                // has handled the command, so Save comes after that handling; PostMessage would
                // give no such order.
                scan.SendMessage(WM_COMMAND, MAKEWPARAM(documents::kIdcStartScanning, BN_CLICKED), 0);
                failed += Save(scan, out, "scan_document.png");
                scan.DestroyWindow();
            } else {
                ++failed;
            }
        }
    }
    // Unmapped after the office has gone and before the directory is deleted on return.
    win::setDriveFolder('S', "");
    return failed;
}

class CDocumentsDemoApp : public CWinApp {
public:
    CDocumentsDemoApp() : CWinApp("documents_demo") {}
    // Every path returns FALSE, because the work is finished by then: MFC skips its message loop
    // and goes straight to ExitInstance, which supplies the exit code.
    BOOL InitInstance() override {
        InstallWindowRoutes();
        m_office = std::make_unique<coretest::OfficeFixture>();
        coretest::OfficeFixture& o = *m_office;
        const CString letters = o.dataDir + "\\" + TableCatalog[documents::kLettersTable];
        const bool filled =
            o.MakeCatalogTable(documents::kLettersTable, {{"NAME", 'C', 50}, {"TYPE", 'N', 4}, {"DAYS", 'N', 4}}) &&
            o.AppendRow(letters, {{"NAME", "Letter to buyer's bank"}, {"TYPE", "1"}, {"DAYS", "5"}}) &&
            o.AppendRow(letters, {{"NAME", "Reminder of settlement date"}, {"TYPE", "2"}, {"DAYS", "14"}}) &&
            o.AppendRow(letters, {{"NAME", "Request for rates and taxes figures"}, {"TYPE", "7"}, {"DAYS", "7"}});
        if (!filled) {
            std::fprintf(stderr, "documents_demo: the demo office could not be made\n");
            // Returning FALSE alone does not signal an error, so the failure is carried to
            // ExitInstance in this member.
            m_exit = 1;
            return FALSE;
        }
        m_doc = o.NewSession();
        CString folder;
        // Stopping one short of the end keeps m_args[i + 1] in range. A final "--screenshot" with
        // no folder after it is ignored and the list opens; if the option is repeated, the last
        // folder wins.
        for (size_t i = 0; i + 1 < m_args.size(); ++i)
            if (m_args[i] == "--screenshot") folder = m_args[i + 1];
        if (!folder.IsEmpty()) {
            const int failed = SaveAll(*m_doc, std::string(folder));
            // The session goes before the office it was opened on, and both go before
            // SaveStoredPdfs sets up its own.
            m_doc.reset();
            m_office.reset();
            // The addition binds tighter than the conditional, so 0 and 2 failures give 2 and
            // hence exit code 1.
            m_exit = failed + SaveStoredPdfs(std::string(folder)) ? 1 : 0;
            return FALSE;
        }
        CLetterList list(*m_doc);
        list.DoModal();
        return FALSE;
    }
    int ExitInstance() override {
        // Already empty after a screenshot run, where resetting again does nothing; after the
        // modal list this is where the session and then the office are released.
        m_doc.reset();
        m_office.reset();
        RemoveWindowRoutes();
        return m_exit ? m_exit : CWinApp::ExitInstance();
    }

private:
    // Declared before the session so that, members being destroyed in reverse order, the session
    // would still go first.
    std::unique_ptr<coretest::OfficeFixture> m_office;
    std::unique_ptr<CSettlementDoc> m_doc;
    int m_exit = 0;
};

// MFC needs the one application object to exist before AfxWinMain starts, hence a global.
CDocumentsDemoApp theApp;

}  // namespace

int main(int argc, char** argv) {
    // A non-zero result ends the program here, before any office is created.
    if (int rc = AfxCheckDisplayOrScreenshot(argc, argv,
                                             "documents_demo: no display. Run it with xvfb-run, or save the dialogs with\n"
                                             "  documents_demo --screenshot FOLDER\n"))
        return rc;
    return AfxWinMain(argc, argv);
}
