// File and folder helpers on a temporary home (C: maps to it, \\srv\share to a folder in it).
#include "core/file_helpers.h"

#include "platform/win/paths.h"
#include "platform/win/testing/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;

namespace {

// Covers the helpers for names, paths, folders and version records. The first two tests work on
// text alone, while the others use the FolderPaths fixture, where Windows paths lead into a
// temporary home and the results are checked on the real disk.
TEST(FileHelpers, SafeFileName) {
    EXPECT_EQ(SafeFileName("Trial Balance 01/07/2026"), "Trial Balance 01_07_2026");
    EXPECT_EQ(SafeFileName("a\\b:c*d?e\"f<g>h|i"), "a_b_c_d_e_f_g_h_i");
    EXPECT_EQ(SafeFileName("plain name.pdf"), "plain name.pdf");
}

TEST(FileHelpers, CollapseBackslashes) {
    struct Case { const char* path; const char* collapsed; };
    // Exactly two leading backslashes mark a network path, so they survive and three shrink to
    // two. Everywhere else a run becomes one backslash, and a closing one is kept.
    const Case cases[] = {
        {"s:\\\\letters\\\\\\templates\\x.doc", "s:\\letters\\templates\\x.doc"},
        {"\\\\server\\share\\\\docs", "\\\\server\\share\\docs"},
        {"\\\\\\server\\share", "\\\\server\\share"},
        {"\\data", "\\data"},  // one leading backslash is no network path
        {"\\Backup\\\\x.zip", "\\Backup\\x.zip"},
        {"c:\\data\\", "c:\\data\\"},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(CollapseBackslashes(c.path), c.collapsed) << c.path;
}

// The path settings are kept outside the fixture, so they are loaded afresh before and after each
// test. The home is a member and still exists while TearDown runs.
class FolderPaths : public ::testing::Test {
protected:
    void SetUp() override {
        win::reloadPathSettings();
        fs::create_directories(home.path("share"));
        win::setUncFolder("\\\\srv\\share", home.path("share"));
    }
    void TearDown() override { win::reloadPathSettings(); }

    win::testing::TempHome home;
};

TEST_F(FolderPaths, ExistsTellsFilesFromFolders) {
    home.touch("docs/a.pdf", "x");
    EXPECT_TRUE(FileExists("C:\\docs\\a.pdf"));
    EXPECT_FALSE(DirectoryExists("C:\\docs\\a.pdf"));
    // The folder was made as "docs"; finding it as "DOCS" shows that case is ignored, as on
    // Windows.
    EXPECT_TRUE(DirectoryExists("C:\\DOCS"));
    EXPECT_FALSE(FileExists("C:\\docs"));
    EXPECT_FALSE(FileExists("C:\\docs\\missing.pdf"));
    EXPECT_FALSE(DirectoryExists("C:\\missing"));
}

TEST_F(FolderPaths, CreatesEveryFolderButTheLastComponent) {
    // The last component is taken for a file name even with a backslash after it, so june is not
    // made and the call still succeeds.
    EXPECT_TRUE(CreateFolderPath("C:\\reports\\2026\\june\\"));
    EXPECT_TRUE(fs::is_directory(home.path("reports/2026")));
    EXPECT_FALSE(fs::exists(home.path("reports/2026/june")));

    // Now x.pdf is last, so june is made. Folders that exist already and a doubled backslash are
    // no failure.
    EXPECT_TRUE(CreateFolderPath("C:\\reports\\\\2026\\june\\x.pdf"));
    EXPECT_TRUE(fs::is_directory(home.path("reports/2026/june")));
    EXPECT_FALSE(fs::exists(home.path("reports/2026/june/x.pdf")));
}

TEST_F(FolderPaths, NetworkPathsCreateOnlyBelowTheServer) {
    // The server and the share cannot be made as folders, so creation starts at letters.
    EXPECT_TRUE(CreateFolderPath("\\\\srv\\share\\letters\\2026\\x.pdf"));
    EXPECT_TRUE(fs::is_directory(home.path("share/letters/2026")));
    // A server with no mapped share cannot be reached: nothing is made and the call fails.
    EXPECT_FALSE(CreateFolderPath("\\\\elsewhere\\share\\letters\\x.pdf"));
}

TEST_F(FolderPaths, FailsWhenAFolderCannotBeCreated) {
    home.touch("blocked", "a file where a folder should go");
    EXPECT_FALSE(CreateFolderPath("C:\\blocked\\inner\\x.pdf"));
}

}  // namespace

namespace {

TEST_F(FolderPaths, ModuleVersions) {
    // The test program carries the build's version record.
    ModuleVersionInfo own;
    // A null module stands for the running program itself.
    own.ReadFromModule(nullptr);
    EXPECT_FALSE(own.m_fileVersion.IsEmpty());
    EXPECT_EQ(own.m_fileVersion, own.m_productVersion);
    CString digits = own.m_fileVersion;
    // Remove returns how many commas it took out: three, so the version has four numbers. The
    // build number is the text after the last one, as "45" in "1,2,3,45".
    EXPECT_EQ(digits.Remove(','), 3);
    EXPECT_EQ(own.BuildNumber(), own.m_fileVersion.Mid(own.m_fileVersion.ReverseFind(',') + 1));
    EXPECT_FALSE(own.BuildNumber().IsEmpty());

    // A file without a record, and a missing file, give two empty texts.
    home.touch("plain.exe", std::string(3000000, 'x'));
    ModuleVersionInfo plain("C:\\plain.exe");
    EXPECT_EQ(plain.m_fileVersion, "");
    EXPECT_EQ(plain.m_productVersion, "");
    ModuleVersionInfo missing("C:\\nowhere.exe");
    EXPECT_EQ(missing.m_fileVersion, "");
    EXPECT_EQ(missing.BuildNumber(), "");
}

}  // namespace
