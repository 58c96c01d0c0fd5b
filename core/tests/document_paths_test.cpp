// The documents tree's paths: the year rules, folder names, each folder on a drive and on a
// share, the note text and the hand-over value as formatted, and the folders made on S:.
#include "core/document_paths.h"

#include "core/settlement_doc.h"
#include "platform/win/paths.h"
#include "platform/win/testing/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;

namespace {

// Checks how a document's path is put together: a location (drive or share plus data folder), a
// year taken from the file's opening date, a folder name made from its reference, and a subfolder
// for the kind of document. Nearly all of it compares text and needs no disk; only the last test
// makes folders, on an S: drive mapped into a temporary home. The year has three rules, and a path
// is found again only if the same rule is used as when it was stored.
TEST(DocumentPaths, TheThreeYearRules) {
    struct Case {
        const char* openDate;
        const char* file;
        const char* scan;
        const char* browser;
    };
    // The file rule falls back to 1980 when there are fewer than four digits. The scan rule takes
    // what is there, so "201" stays "201" and an empty date gives no year. The browser rule wants
    // a whole date from 1980 on, so 19791231 gives nothing although the other two answer 1979.
    const Case cases[] = {
        {"20140315", "2014", "2014", "2014"},
        {"", "1980", "", ""},
        {"        ", "1980", "", ""},  // a blank date field
        {"19791231", "1979", "1979", ""},
        {"19800101", "1980", "1980", "1980"},
        {"201", "1980", "201", ""},
        {"2014    ", "2014", "2014", ""},  // no day: no date for the browser
    };
    for (const Case& c : cases) {
        EXPECT_EQ(OpenDateFileYear(c.openDate), c.file) << '"' << c.openDate << '"';
        EXPECT_EQ(OpenDateScanYear(c.openDate), c.scan) << '"' << c.openDate << '"';
        EXPECT_EQ(OpenDateBrowserYear(c.openDate), c.browser) << '"' << c.openDate << '"';
    }
}

TEST(DocumentPaths, FolderNames) {
    // Blanks are trimmed at both ends and kept inside. Each character that Windows forbids in a
    // name becomes one underscore, so the length stays the same.
    const std::pair<const char*, const char*> cases[] = {
        {"1234/567A", "1234_567A"},
        {"123      ", "123"},
        {"AB 12    ", "AB 12"},
        {"         ", ""},
        {" a:b*c?d\"e<f>g|h\\i/ ", "a_b_c_d_e_f_g_h_i_"},
    };
    for (auto [key, name] : cases) EXPECT_EQ(ReferenceFolderName(key), name) << key;
    // Balance sheets drop the inner blanks too, so one reference can have two folder names: "AB
    // 12" for its documents and "AB12" here.
    EXPECT_EQ(BalanceSheetFolderName("AB 12    "), "AB12");
    EXPECT_EQ(BalanceSheetFolderName("1234/567A"), "1234_567A");
}

TEST(DocumentPaths, EveryFolderOnADriveAndOnAShare) {
    using K = FileDocumentKind;
    const DocumentsLocation s{"S:", "Data"};
    const DocumentsLocation unc{"\\\\server\\share", "Data"};
    // Both parts end in a backslash, to show that the folder functions do not double it.
    const DocumentsLocation trailing{"S:\\", "Data\\"};
    struct Case {
        CString built;
        const char* expected;
    };
    // A stored note keeps an empty year as an empty level, giving "\\1234_567A\pdf\a.pdf";
    // StoredDocumentPath then reduces the two backslashes to one when it adds the note to the
    // settlement folder. DocumentStorageValue does not collapse either, so the location with
    // trailing backslashes comes out as "S:\\Data\\Documents\". Code that compares these values
    // has to expect the doubled form.
    const Case cases[] = {
        {DocumentsRootFolder(s), "S:\\Data\\Documents"},
        {SettlementDocumentsFolder(s), "S:\\Data\\Documents\\Settlement"},
        {FileDocumentsFolder(s, OpenDateFileYear("20140315"), ReferenceFolderName("1234/567A")),
         "S:\\Data\\Documents\\Settlement\\2014\\1234_567A"},
        {FileDocumentsSubfolder(s, "2014", "1234_567A", K::Doc), "S:\\Data\\Documents\\Settlement\\2014\\1234_567A\\doc"},
        {FileDocumentsSubfolder(s, "2014", "1234_567A", K::Pdf), "S:\\Data\\Documents\\Settlement\\2014\\1234_567A\\pdf"},
        {FileDocumentsSubfolder(s, "2014", "1234_567A", K::Email),
         "S:\\Data\\Documents\\Settlement\\2014\\1234_567A\\email"},
        {FileDocumentPath(s, "2014", "123", K::Pdf, "20140315093000*.pdf"),
         "S:\\Data\\Documents\\Settlement\\2014\\123\\pdf\\20140315093000*.pdf"},
        // The scan's year of an empty date leaves the level out.
        {FileDocumentsSubfolder(s, OpenDateScanYear(""), "1234_567A", K::Pdf),
         "S:\\Data\\Documents\\Settlement\\1234_567A\\pdf"},
        {QuoteDocumentsSubfolder(s, "Q 12/3   ", K::Doc), "S:\\Data\\Documents\\Settlement\\Quote\\Q 12_3\\doc"},
        {IdentityDocumentsFolder(s), "S:\\Data\\Documents\\CIV"},
        {FileDocumentsFolder(unc, "2014", "1234_567A"), "\\\\server\\share\\Data\\Documents\\Settlement\\2014\\1234_567A"},
        {DocumentsRootFolder(unc), "\\\\server\\share\\Data\\Documents"},
        {IdentityDocumentsFolder(unc), "\\\\server\\share\\Data\\Documents\\CIV"},
        {FileDocumentsFolder(trailing, "2014", "1"), "S:\\Data\\Documents\\Settlement\\2014\\1"},
        {StoredDocumentPath(s, "\\2014\\1234_567A\\pdf\\a.pdf"), "S:\\Data\\Documents\\Settlement\\2014\\1234_567A\\pdf\\a.pdf"},
        {StoredDocumentPath(unc, "\\\\1234_567A\\pdf\\a.pdf"), "\\\\server\\share\\Data\\Documents\\Settlement\\1234_567A\\pdf\\a.pdf"},
        // As formatted: no collapse.
        {StoredDocumentNote("2014", "1234_567A", "20140315093000-Contract.pdf"),
         "\\2014\\1234_567A\\pdf\\20140315093000-Contract.pdf"},
        {StoredDocumentNote(OpenDateScanYear("        "), "1234_567A", "a.pdf"), "\\\\1234_567A\\pdf\\a.pdf"},
        {DocumentStorageValue(s), "S:\\Data\\Documents\\"},
        {DocumentStorageValue(trailing), "S:\\\\Data\\\\Documents\\"},
        {DocumentStorageValue(unc), "\\\\server\\share\\Data\\Documents\\"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.built, c.expected);
}

// Both locations share the database folder "Office" and differ only in the drive they take from
// the session.
TEST(DocumentPaths, EachCallerNamesItsDrive) {
    CSettlementDoc doc;
    doc.m_networkDrive = "N:";
    doc.m_networkDatabaseDrive = "D:";
    doc.m_databaseFolder = "Office";
    EXPECT_EQ(DocumentsRootFolder(DocumentsOnNetworkDatabaseDrive(doc)), "D:\\Office\\Documents");
    EXPECT_EQ(DocumentsRootFolder(DocumentsOnNetworkDrive(doc)), "N:\\Office\\Documents");
}

TEST(DocumentPaths, TheLettersFoldersAreMadeLevelByLevel) {
    win::testing::TempHome home;
    win::reloadPathSettings();
    // Maps S: to a folder that holds nothing yet, so every level from Data down has to be made by
    // the call.
    win::setDriveFolder('S', home.mkdir("s"));
    const DocumentsLocation s{"S:", "Data"};
    EXPECT_TRUE(EnsureFileDocumentFolders(s, "2014", "1234_567A"));
    const fs::path file = home.path("s/Data/Documents/Settlement/2014/1234_567A");
    EXPECT_TRUE(fs::is_directory(file / "doc"));
    EXPECT_TRUE(fs::is_directory(file / "pdf"));
    // Only folders may appear: no x.pdf is left behind, and the email folder is not among those
    // made.
    EXPECT_FALSE(fs::exists(file / "doc" / "x.pdf"));
    EXPECT_FALSE(fs::exists(file / "pdf" / "x.pdf"));
    EXPECT_FALSE(fs::exists(file / "email"));
    // Again: all there already.
    EXPECT_TRUE(EnsureFileDocumentFolders(s, "2014", "1234_567A"));

    // A file where the year's folder should be: neither can be made, and it is said.
    home.touch("s/Data/Documents/Settlement/2015");
    // The name 2015 is taken by a file, so no folder can be made beneath it and the call reports
    // failure.
    EXPECT_FALSE(EnsureFileDocumentFolders(s, "2015", "1"));
    // The mapping is kept outside this test and points into its temporary home, so it is taken
    // away before that home goes.
    win::setDriveFolder('S', "");
}

}  // namespace
