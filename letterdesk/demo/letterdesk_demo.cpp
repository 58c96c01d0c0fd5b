// The letters library's demo: the company details, the company list, the choice of a seller,
// the questions wizard of a text template with 16 questions and the letter browser on a
// throw-away office with a template folder. "--screenshot FOLDER" saves each (both pages of
// the wizard, each page of the browser and the New Document dialog) as a PNG file there and exits; otherwise they run one after the other.
#include "file/tests/support/file_office.h"
#include "letterdesk/letter_questions.h"
#include "letterdesk/letter_settings.h"
#include "letterdesk/letterdesk_calls.h"
#include "letterdesk/letterdesk_sheet.h"
#include "letterdesk/new_document_box.h"
#include "letterdesk/party_pickers.h"
#include "core/table_catalog.h"
#include "platform/mfc/ui/afxwin.h"
#include "platform/win/files.h"
#include "platform/win/system.h"

#include <QCoreApplication>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <utility>

namespace {

// Builds a throw-away office with files, parties, settings and templates, then either shows the
// dialogs modally one after the other or, given a screenshot folder, creates them modeless and
// saves their pictures. InitInstance returns FALSE on every path, so the framework goes straight
// to ExitInstance without running a message loop. The exit code travels in m_exit, which
// screenshot mode sets to 1 at the start and clears only when every picture was saved.
class CLetterdeskDemoApp : public CWinApp {
public:
    CLetterdeskDemoApp() : CWinApp("letterdesk_demo") {}
    BOOL InitInstance() override {
        m_office = std::make_unique<filetest::FileOffice>();
        // The order matters to the short circuit: the office must be ready before a file is added,
        // and the file comes before the sellers that refer to it.
        if (!m_office->ready || !m_office->AddFile("2025/0012") || !AddParties()) {
            std::fprintf(stderr, "letterdesk_demo: the demo office could not be made\n");
            m_exit = 1;
            return FALSE;
        }
        const CString templates = "T:\\Letters\\Templates";
        const std::filesystem::path folder = m_office->office.Native(templates);
        // Opening an output stream does not create folders, so the whole path must exist before
        // the templates are written.
        std::filesystem::create_directories(folder);
        for (const char* name : {"(BLANK) Blank Letter.dot", "(SELL) Seller Statement.dot", "(BUY) Buyer Welcome.dot",
                                 "(BANK) Letter to Bank.dot", "(OLD) Retired Letter.dot", "Notes.doc"})
            std::ofstream(folder / name) << "template";
        // A retired template, hidden where the file system keeps the mark.
        SetFileAttributes(templates + "\\(OLD) Retired Letter.dot", FILE_ATTRIBUTE_HIDDEN);
        // Saved documents of the demo file.
        const std::filesystem::path saved = m_office->office.Native("T:\\Settlement\\2025\\2025_0012\\doc");
        std::filesystem::create_directories(saved);
        for (const char* name : {"(SELL) Seller Statement 20250310.doc", "(BUY) Buyer Welcome 20250311.doc"})
            std::ofstream(saved / name) << "document";
        letterdesk::WriteSettingString("Settings", "SaveDocs", "Y");
        letterdesk::WriteSettingString("Settings", "DocumentStorage", "T:");
        {
            // Binary mode keeps the "\r\n" endings as written on any platform. The enclosing block
            // closes the stream, so the text is on disk before the wizard opens the template.
            std::ofstream quote(folder / "(Q) Quote.txt", std::ios::binary);
            const char* questions[] = {"Purchase price", "Deposit", "Settlement date", "Finance approved (y/n)",
                                       "Lender", "Loan amount", "Special conditions", "Building inspection (y/n)",
                                       "Pest inspection (y/n)", "Strata report (y/n)", "Water rates", "Council rates",
                                       "Land tax", "Agent's commission", "Our fee", "Reply by"};
            // Indexes 0, 1, 5 and 10 to 14 are money questions. Index 5 writes .ASKMONEY "Loan
            // amount?"Q6 and index 2 writes .ASK "Settlement date?"Q3.
            for (int i = 0; i < 16; ++i)
                quote << (i < 2 || i == 5 || (i >= 10 && i <= 14) ? ".ASKMONEY \"" : ".ASK \"") << questions[i]
                      << "?\"Q" << i + 1 << "\r\n";
            quote << "Dear ~VSAL~,\r\n";
        }
        // The questions' work file goes to the demo office, not the user's own folder.
        SetEnvironmentVariableA("APPDATA", "T:\\AppData");
        std::filesystem::create_directories(m_office->office.Native("T:\\AppData\\Settlement"));
        letterdesk::WriteSettingString("Settings", "DocumentLocation", templates);

        // One request serves both modes: the browser takes it whole, and the company dialog takes
        // its engine and database folder.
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
        // The bound leaves room for the folder after the option. A trailing "--screenshot" without
        // one is ignored and the dialogs run interactively; if the option is repeated, the last
        // folder wins.
        for (size_t i = 0; i + 1 < m_args.size(); ++i)
            if (m_args[i] == "--screenshot") out = m_args[i + 1];
        if (out.IsEmpty()) {
            letterdesk::CGetCompanyCode company;
            company.m_engine = r.Engine;
            company.m_dataFolder = r.DatabaseFolder;
            company.m_code = "SMI001";
            company.DoModal();
            company.CloseTables();
            letterdesk::CViewVendorPurchaser choice;
            choice.m_list = SellerChoices();
            choice.DoModal();
            CQuillonLetterSheet wizard("(Q) Quote.txt", templates);
            wizard.SetWizardMode();
            // This flag removes the Apply button from the sheet and has to be set before the
            // window is created.
            wizard.m_psh.dwFlags |= PSH_NOAPPLYNOW;
            wizard.DoModal();
            letterdesk::OpenLetterBrowser(r);
            return FALSE;
        }
        std::filesystem::create_directories(out.GetString());
        // Failure is assumed from here on, so any early return below ends with exit code 1.
        m_exit = 1;
        if (!SavePickers(r, out) || !SaveWizard(templates, out)) return FALSE;
        CLetterdeskSheet sheet(letterdesk::LetterBrowserCaption(r.TemplateFolder));
        sheet.m_request = r;
        // The request is assigned first, then the system values are prepared, and only then is the
        // window created.
        sheet.PrepareSystemValues();
        if (sheet.Create()) {
            bool saved = true;
            // The names stand in page order and are indexed by page number, so a page added to the
            // sheet needs a name here too.
            const char* const files[] = {"letters_templates.png", "letters_saved.png", "letters_hidden.png",
                                         "letters_all.png"};
            // The loop stops at the first picture that fails, and saved then stays false through
            // the rest of the block.
            for (int i = 0; i < CLetterdeskSheet::kPageCount && saved; ++i) {
                sheet.SetActivePage(i);
                saved = Save(sheet, out, files[i]);
            }
            // Returns to the first page before the New Document box is created over the sheet.
            sheet.SetActivePage(0);
            CNewDocumentBox box(&sheet);
            saved = saved && box.Create(letterdesk::kIddNewDocument, &sheet) && Save(box, out, "new_document.png");
            // The handle is null when the box was skipped or could not be created. The box goes
            // before the sheet, which is its parent.
            if (box.GetSafeHwnd()) box.DestroyWindow();
            if (saved) m_exit = 0;
            sheet.DestroyWindow();
        }
        return FALSE;
    }
    int ExitInstance() override {
        // theApp is a global object, so without this the office would live on until static
        // destruction, after main has returned.
        m_office.reset();
        return m_exit ? m_exit : CWinApp::ExitInstance();
    }

private:
    // Stops at the first record that cannot be added. The two sellers share the file reference
    // 2025/0012, and the second carries order number 1.
    bool AddParties() {
        return m_office->Add(kCompanyTable, {{"CODE", "SMI001"}, {"NAME", "Smith Pty Ltd"}, {"ACN", "009 123 456"},
                                             {"ADD1", "PO Box 12"}, {"ADD2", "PERTH WA 6000"},
                                             {"O_ADD1", "12 Hay Street"}, {"O_ADD2", "PERTH WA 6000"},
                                             {"TEL", "08 9321 0000"}, {"FAX", "08 9321 0001"}}) &&
               m_office->Add(kCompanyTable, {{"CODE", "SJ1"}, {"NAME", "Smith-Jones Pty"}}) &&
               m_office->Add(kVendorTable, {{"REFNUM", "2025/0012"}, {"NAME", "SMITH, JOHN"}}) &&
               m_office->Add(kVendorTable, {{"REFNUM", "2025/0012"}, {"NAME", "SMITH, ANNE"}, {"ORDERNUM", "1"}});
    }
    // The packed choice of the demo file's two sellers: the names padded to their field and
    // the record numbers.
    static CString SellerChoices() {
        // A six-character prefix equal to the number of entries the loop adds; change the two
        // together.
        CString packed = "000002";
        for (const auto& [name, record] : {std::pair<const char*, int>{"SMITH, JOHN", 1}, {"SMITH, ANNE", 2}}) {
            CString entry;
            // An entry is 108 characters: the name padded to 100, then the record number as eight
            // hex digits, such as 00000002. The second entry therefore starts at offset 114. The
            // format pads but does not cut, so a name must not exceed 100 characters.
            entry.Format("%-100s%08X", name, unsigned(record));
            packed += entry;
        }
        return packed;
    }
    static bool Save(CWnd& wnd, const CString& out, const char* file) {
        wnd.ShowWindow(SW_SHOW);
        // Lets Qt handle the pending show, layout and paint events, so that the picture is taken
        // of a drawn window.
        QCoreApplication::processEvents();
        const std::string path = (std::filesystem::path(out.GetString()) / file).string();
        if (wnd.SaveScreenshot(path.c_str())) return true;
        std::fprintf(stderr, "letterdesk_demo: cannot save %s\n", path.c_str());
        return false;
    }
    // Uses Create instead of DoModal, which would wait for a user. The company dialog stays open
    // while the list is shown, because the list works on that dialog's tables.
    static bool SavePickers(const letterdesk::LetterRequest& r, const CString& out) {
        letterdesk::CGetCompanyCode company;
        company.m_engine = r.Engine;
        company.m_dataFolder = r.DatabaseFolder;
        company.m_code = "SMI001";
        if (!company.Create(letterdesk::kIddGetCompanyCode)) return false;
        bool saved = Save(company, out, "company_details.png");
        letterdesk::CCompanyList list(company.m_tables);
        saved = saved && list.Create(letterdesk::kIddCompanyList) && Save(list, out, "company_list.png");
        if (list.GetSafeHwnd()) list.DestroyWindow();
        company.DestroyWindow();
        // The tables are closed only after both windows that use them are gone.
        company.CloseTables();
        letterdesk::CViewVendorPurchaser choice;
        choice.m_list = SellerChoices();
        saved = saved && choice.Create(letterdesk::kIddViewVendorPurchaser) && Save(choice, out, "party_choice.png");
        if (choice.GetSafeHwnd()) choice.DestroyWindow();
        return saved;
    }

    // Both pages of the questions wizard.
    static bool SaveWizard(const CString& templates, const CString& out) {
        CQuillonLetterSheet wizard("(Q) Quote.txt", templates);
        wizard.SetWizardMode();
        wizard.m_psh.dwFlags |= PSH_NOAPPLYNOW;
        if (!wizard.Create()) return false;
        bool saved = Save(wizard, out, "questions_page1.png");
        // The index check proves that Next really moved on, so the second file cannot be another
        // picture of page one. The template's 16 questions have to fill more than one page for
        // this.
        saved = saved && wizard.PressButton(PSBTN_NEXT) && wizard.GetActiveIndex() == 1 &&
                Save(wizard, out, "questions_page2.png");
        wizard.DestroyWindow();
        return saved;
    }

    // Created in InitInstance and released in ExitInstance.
    std::unique_ptr<filetest::FileOffice> m_office;
    int m_exit = 0;
};

// The framework finds the application through this object, so it must be constructed before
// AfxWinMain runs.
CLetterdeskDemoApp theApp;

}  // namespace

int main(int argc, char** argv) {
    // A nonzero result becomes the exit code before any window is attempted.
    if (int rc = AfxCheckDisplayOrScreenshot(argc, argv,
                                             "letterdesk_demo: no display. Run it with xvfb-run, or save the window with\n"
                                             "  letterdesk_demo --screenshot FOLDER\n"))
        return rc;
    return AfxWinMain(argc, argv);
}
