// The scan dialog through the test driver with the stand-in scanner library: the opening
// state, the document types and conveyancers, a scan filed under 1234/567A of 2014 (the
// stored name, the protection with the PDF password, the note, OK greyed again), an
// unprotected save with a cleaned type, the errors (unknown and partial references, scanner
// failures, a missing library, two saves in one second, a scanner that writes nothing, an
// unreadable scan) and the command.
#include "documents/ui/scan_dialog.h"

#include "core/notes_memo.h"
#include "documents/scan_document.h"
#include "documents/ui/stored_pdf_commands.h"
#include "documents/ui/tests/stored_pdf_fixture.h"
#include "platform/mfc/testing/ui_driver.h"
#include "platform/pdf/pdf_file.h"
#include "platform/pdf/tests/pdf_test_support.h"
#include "platform/win/files.h"
#include "platform/xtp/images.h"
#include "shell/tests/recording_context.h"
#include "platform/win/testing/build_tree.h"

#include <cstdlib>
#include <filesystem>
#include <regex>

namespace {

using mfc::testing::Dialog;
using namespace documents;

constexpr int kScanFile = 90;
const char kUnknownFile[] =
    "Unable find Property in Database\nNo entry has been entered for this operation\nPlease inform Ferrowin";

// The base fixture already leaves three plain files in the pdf folder of 1234/567A. The tests
// count from there: three names mean nothing was filed, four mean one scan was.
class ScanDialogTest : public documentstest::StoredPdfOffice {
protected:
    // The base SetUp has to come first: it maps S: to the temporary folder and opens the file that
    // the rest of this setup refers to.
    void SetUp() override {
        StoredPdfOffice::SetUp();
        xtp::registerStandardBitmaps();
        // The build folder is a native path, while the session holds its folders in Windows form,
        // so it is converted first.
        o.doc->m_programFolder = win::fromNativePath(win::testing::BuildPath(SCANNER_STANDIN_DIR)).c_str();
        o.doc->SetEncryptKey("pw");
        // Scans land below this folder before they are filed, so the error messages checked later
        // name paths under /AppData/.
        Env("APPDATA", "S:\\AppData");
        drive.mkdir("AppData");
        ASSERT_TRUE(pdftest::makeDocument(drive.file("scan.pdf"), "Scanned", 1));
        Env("NORVA_SCAN_STANDIN_PDF", "S:\\scan.pdf");
        // With "0" the dialog goes on to filing. The tests of scanner failures replace it with "5"
        // and "-1".
        Env("NORVA_SCAN_STANDIN_RESULT", "0");
        // Added out of alphabetical order, so that the opening test can tell a sorted list from
        // one in table order. The slash and the colon in the second type are there for the test of
        // the cleaned file name.
        for (const char* type : {"Contract", "Sale/Purchase: Form", "Agreement"})
            ASSERT_TRUE(o.Add(kScanFile, {{"TEXTLINE", type}}));
        props = o.Find(kPropsTable, "REFNUM", "1234/567A").at(0);
    }
    // The environment belongs to the whole process, so values left behind would reach later tests.
    // An empty saved value stands for a variable to unset.
    void TearDown() override {
        for (const auto& [name, old] : saved) {
            if (old.empty()) unsetenv(name.c_str());
            else setenv(name.c_str(), old.c_str(), 1);
        }
        StoredPdfOffice::TearDown();
    }
    // Only the first call for a name saves the old value. A test that sets the scanner's answer to
    // "5" and then "-1", after SetUp's "0", still gets back what was there before the fixture.
    void Env(const char* name, const char* value) {
        if (!saved.count(name)) saved[name] = std::getenv(name) ? std::getenv(name) : "";
        setenv(name, value, 1);
    }
    // The script runs inside the command's modal loop, so the command returns only once the dialog
    // has closed.
    void Run(const std::function<void(Dialog&, CScanDialog&)>& script) {
        ui.OnDialog<CScanDialog>([&](Dialog& d, CScanDialog& dlg) {
            script(d, dlg);
            // Filing leaves the dialog open for another scan, so most scripts end with it still up
            // and it is closed here.
            if (d.IsOpen()) d.Cancel();
        });
        shell::testing::RecordingContext ctx(kScanDocumentCommand, o.doc.get());
        RunScanDocumentCommand(ctx);
        // The log is compared as a whole: the command must release its context exactly once and do
        // nothing else that the context records.
        EXPECT_EQ(ctx.log, std::vector<std::string>{"release"});
    }
    // Scans, then files under the reference as typed with the type chosen.
    static void ScanAndFile(Dialog& d, const char* reference, const char* type) {
        d.Click(kIdcStartScanning);
        // A failed ASSERT leaves this helper only; the calling script carries on after it.
        ASSERT_TRUE(d.Enabled(IDOK));
        d.SetText(kIdcScanReference, reference).SelectString(kIdcScanDocumentType, type);
        d.Ok();
        // This holds for refused filings too, since the error tests come through here. Another
        // save therefore needs another scan first.
        EXPECT_FALSE(d.Enabled(IDOK));
    }
    // Gives the names sorted, because directory order is unspecified, and an empty list when the
    // folder does not exist. The regular-file test keeps out the "deeper" subfolder.
    std::vector<std::string> PdfFolder() {
        std::vector<std::string> names;
        const auto folder = std::filesystem::path(drive.path()) / "Data/Documents/Settlement/2014/1234_567A/pdf";
        if (!std::filesystem::exists(folder)) return names;
        for (const auto& e : std::filesystem::directory_iterator(folder))
            if (e.is_regular_file()) names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    // Reads the NOTES column of the property row found in SetUp, so the tests see what was stored
    // in the table.
    std::vector<MemoNoteEntry> Notes() { return ParseNotes(o.Read(kPropsTable, props, "NOTES")); }

    mfc::testing::UiDriver ui;
    std::map<std::string, std::string> saved;
    long props = 0;
};

TEST_F(ScanDialogTest, OpensWithOnlyStartAndCancelUsable) {
    // No user of this name is in the expected list; the dialog is to show MARY.
    o.doc->SetUserName("MARY3");
    o.doc->SetUserTeam("North");
    ASSERT_TRUE(o.AddUser("ZOE", "Zoe", "", false, "North"));
    ASSERT_TRUE(o.AddUser("ADAM", "Adam", "", false, "North"));
    // Neither OLD, the one user added here with true as the fourth argument, nor TEMP* may appear
    // in the list, and there is no entry for team South. ADAM and ZOE share team North, which is
    // listed once.
    ASSERT_TRUE(o.AddUser("OLD", "Old", "", true, "South"));
    ASSERT_TRUE(o.AddUser("TEMP*", "Temp", ""));
    Run([&](Dialog& d, CScanDialog& dlg) {
        EXPECT_EQ(d.Caption(), "Scan Document");
        EXPECT_TRUE(d.Enabled(kIdcStartScanning));
        EXPECT_TRUE(d.Enabled(IDCANCEL));
        for (int id : {kIdcScanConveyancer, kIdcScanDocumentFile, kIdcScanDocumentType, IDOK, kIdcScanConveyancerList,
                       kIdcScanReference})
            EXPECT_FALSE(d.Enabled(id)) << id;
        EXPECT_EQ(d.Text(kIdcScanReference), "1234/567A");
        ASSERT_EQ(d.ItemCount(kIdcScanDocumentType), 3);
        EXPECT_EQ(d.Text(kIdcScanDocumentType), "Agreement") << "sorted, the first selected";
        std::vector<CString> conveyancers;
        for (int i = 0; i < dlg.m_conveyancers.GetCount(); ++i) {
            CString text;
            dlg.m_conveyancers.GetLBText(i, text);
            conveyancers.push_back(text);
        }
        // The team entry is sorted in among the users, between MARY and ZOE, and not kept apart at
        // either end.
        EXPECT_EQ(conveyancers, (std::vector<CString>{"ADAM", "JOHN", "MARY", "Team - North", "ZOE"}));
        EXPECT_EQ(d.Text(kIdcScanConveyancerList), "MARY");
        EXPECT_EQ(dlg.m_btnStart.GetBitmapID(), kBitmapScanner);
        EXPECT_EQ(dlg.m_btnOk.GetBitmapID(), 28u);
        EXPECT_EQ(dlg.m_btnCancel.GetBitmapID(), 13u);
        // A scan enables the filing controls with the document-file option.
        d.Click(kIdcStartScanning);
        EXPECT_TRUE(d.Checked(kIdcScanDocumentFile));
        for (int id : {kIdcScanDocumentFile, kIdcScanDocumentType, IDOK, kIdcScanReference}) EXPECT_TRUE(d.Enabled(id));
        // The document-file option is the one checked after a scan, so the conveyancer choice and
        // its list stay disabled.
        EXPECT_FALSE(d.Enabled(kIdcScanConveyancer));
        EXPECT_FALSE(d.Enabled(kIdcScanConveyancerList));
    });
}

TEST_F(ScanDialogTest, FilesTheScanProtectedWithTheNote) {
    ui.ExpectMessageBox("Scanned and entry added to Notepad", IDOK);
    Run([&](Dialog& d, CScanDialog&) { ScanAndFile(d, "1234/567A", "Contract"); });
    const std::vector<std::string> stored = PdfFolder();
    ASSERT_EQ(stored.size(), 4u) << "the three fixture files and the scan";
    std::string name;
    // The digits come from the clock, so the name is found by its pattern. regex_match needs the
    // whole name to fit, which rules out the fixture's 20140316101500-x-y-z-Contract.pdf.
    for (const std::string& n : stored)
        if (std::regex_match(n, std::regex("[0-9]{14}-Contract\\.pdf"))) name = n;
    ASSERT_FALSE(name.empty());
    const std::string path = drive.file("Data/Documents/Settlement/2014/1234_567A/pdf/" + name);
    pdf::PdfFile filed;
    ASSERT_EQ(filed.ReadDocument(path.c_str()), pdf::ReadResult::NeedsPassword);
    // The wrong password is tried first, to show that the file is locked with the session's key
    // and does not open with just any word.
    EXPECT_FALSE(filed.CheckPassword("other"));
    EXPECT_TRUE(filed.CheckPassword("pw"));
    // The permissions are read with the external qpdf tool, so the check does not depend on the
    // PDF code that wrote the file.
    const std::string encryption = pdftest::run("qpdf --password=pw --show-encryption '" + path + "'");
    EXPECT_NE(encryption.find("print high resolution: allowed"), std::string::npos) << encryption;
    EXPECT_NE(encryption.find("extract for any purpose: not allowed"), std::string::npos) << encryption;
    const std::vector<MemoNoteEntry> notes = Notes();
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes[0].fields[4], "N");
    // The note holds the path from the year folder down, with a leading backslash and without the
    // drive or the documents folder.
    EXPECT_EQ(notes[0].fields[5], ("\\2014\\1234_567A\\pdf\\" + name).c_str());
    EXPECT_EQ(notes[0].fields[1], "MARY");
}

TEST_F(ScanDialogTest, WithoutAPasswordTheFileIsPlainAndTheTypeCleaned) {
    o.doc->SetEncryptKey("");
    ui.ExpectMessageBox("Scanned and entry added to Notepad", IDOK);
    Run([&](Dialog& d, CScanDialog&) { ScanAndFile(d, "1234/567A", "Sale/Purchase: Form"); });
    std::string name;
    // The slash and the colon each become an underscore and the space stays: "Sale/Purchase: Form"
    // is stored as "Sale_Purchase_ Form.pdf".
    for (const std::string& n : PdfFolder())
        if (n.find("Sale_Purchase_ Form.pdf") != std::string::npos) name = n;
    ASSERT_FALSE(name.empty());
    pdf::PdfFile filed;
    EXPECT_EQ(filed.ReadDocument(drive.file("Data/Documents/Settlement/2014/1234_567A/pdf/" + name).c_str()),
              pdf::ReadResult::Ok);
    EXPECT_FALSE(filed.WasEncrypted());
}

TEST_F(ScanDialogTest, ReferencesThatFindNoFile) {
    // "1234" is the start of an existing reference, but it is not completed to 1234/567A and gets
    // the same message as an unknown one.
    for (const char* reference : {"9999/999Z", "1234"}) {
        SCOPED_TRACE(reference);
        ui.ExpectMessageBox(kUnknownFile, IDOK);
        Run([&](Dialog& d, CScanDialog&) { ScanAndFile(d, reference, "Contract"); });
    }
    EXPECT_EQ(PdfFolder().size(), 3u);
    EXPECT_TRUE(Notes().empty());
}

TEST_F(ScanDialogTest, ScannerAnswersAndAMissingLibrary) {
    Env("NORVA_SCAN_STANDIN_RESULT", "5");
    ui.ExpectMessageBox("Error scanning documents", IDOK);
    Run([&](Dialog& d, CScanDialog&) {
        d.Click(kIdcStartScanning);
        EXPECT_FALSE(d.Enabled(IDOK));
    });
    Env("NORVA_SCAN_STANDIN_RESULT", "-1");
    Run([&](Dialog& d, CScanDialog&) {
        d.Click(kIdcStartScanning);
        EXPECT_FALSE(d.Enabled(IDOK));
    });
    // The one box is still that of the answer "5" from the first dialog.
    EXPECT_EQ(ui.MessageBoxes().size(), 1u) << "-1 shows nothing";

    // The scanner library is looked for in the program folder, so a folder without it makes the
    // load fail.
    o.doc->m_programFolder = "S:\\NoScanner";
    const std::string library = drive.path() + "/NoScanner/scanbridge.dll";
    ui.ExpectMessageBoxContaining(("Unable to load " + library).c_str(), IDOK);
    Run([&](Dialog& d, CScanDialog&) {
        d.Click(kIdcStartScanning);
        EXPECT_FALSE(d.Enabled(IDOK));
        EXPECT_TRUE(d.Enabled(kIdcStartScanning));
    });
    ASSERT_EQ(ui.MessageBoxes().size(), 2u);
    const auto& box = ui.MessageBoxes().back();
    EXPECT_EQ(box.caption, "Error");
    EXPECT_EQ(box.icon(), static_cast<UINT>(MB_ICONWARNING));
    // The system's own wording follows the code and can differ, so the text is cut after "126: ".
    // The search for ": " starts at the code because "Error: " before it would match first; the 2
    // takes in the colon and the space.
    EXPECT_EQ(box.text.Left(box.text.Find(": ", box.text.Find("126")) + 2),
              ("Unable to load " + library + "\n Error: 126: ").c_str());
}

// The clock is not moved between the saves and the stored name is stamped to the second, so both
// scans want the same name. The first file keeps it and only that one gets a note.
TEST_F(ScanDialogTest, TwoSavesInOneSecondCannotMoveTheSecond) {
    ui.ExpectMessageBox("Scanned and entry added to Notepad", IDOK);
    ui.ExpectMessageBoxContaining("Unable to move file ", IDOK);
    Run([&](Dialog& d, CScanDialog&) {
        ScanAndFile(d, "1234/567A", "Contract");
        ScanAndFile(d, "1234/567A", "Contract");
    });
    const CString text = ui.MessageBoxes().back().text;
    EXPECT_NE(text.Find("\nNo entry has been entered for this operation\nPlease inform Ferrowin"), -1);
    // Both files by their native paths.
    EXPECT_EQ(text.Find(("Unable to move file " + drive.path() + "/AppData/").c_str()), 0) << text.GetString();
    EXPECT_NE(text.Find((" " + drive.path() + "/Data/Documents/Settlement/2014/1234_567A/pdf/").c_str()), -1) << text.GetString();
    EXPECT_EQ(Notes().size(), 1u);
}

TEST_F(ScanDialogTest, AScannerThatWritesNothingFilesNothing) {
    ui.ExpectMessageBox("Scanned and entry added to Notepad", IDOK);
    ui.ExpectMessageBoxContaining(("The stored location " + drive.path() + "/AppData/Settlement/image1.pdf does not exit ").c_str(), IDOK);
    Run([&](Dialog& d, CScanDialog&) {
        ScanAndFile(d, "1234/567A", "Contract");
        // The scanner still answers "0", so OK is enabled as usual and the missing file shows only
        // when the scan is filed. The first image1.pdf has been moved away by then.
        Env("NORVA_SCAN_STANDIN_PDF", "");
        // Two seconds on, the stored name has a new stamp, so a name clash cannot be what stops
        // this save.
        o.office.clock.advanceMillis(2000);
        ScanAndFile(d, "1234/567A", "Agreement");
    });
    EXPECT_EQ(PdfFolder().size(), 4u) << "the first scan only";
    EXPECT_EQ(Notes().size(), 1u);
}

TEST_F(ScanDialogTest, AScanThePasswordDoesNotOpenIsRefused) {
    {
        // The block ends the source object's life before the dialog scans the locked copy.
        pdf::PdfFile source;
        ASSERT_EQ(source.ReadDocument(drive.file("scan.pdf").c_str()), pdf::ReadResult::Ok);
        // Locked with "other", while the session's key is "pw", so the dialog cannot open the scan
        // to file it.
        source.EnableSecurity("other", "other", pdf::kPermitAll);
        ASSERT_TRUE(source.WriteDocument(drive.file("locked.pdf").c_str()));
    }
    Env("NORVA_SCAN_STANDIN_PDF", "S:\\locked.pdf");
    ui.ExpectMessageBox("Unable to read the scanned document\nNo entry has been entered for this operation\n"
                        "Please inform Ferrowin",
                        IDOK);
    Run([&](Dialog& d, CScanDialog&) { ScanAndFile(d, "1234/567A", "Contract"); });
    EXPECT_EQ(PdfFolder().size(), 3u);
    EXPECT_TRUE(Notes().empty());
}

}  // namespace
