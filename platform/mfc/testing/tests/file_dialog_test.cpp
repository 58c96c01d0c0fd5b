// The file dialog and the folder chooser through the driver: what the program asked for
// reaches the test, and the answer comes back in the class library's forms.
#include "platform/mfc/ui/afxdlgs.h"
#include "platform/mfc/testing/ui_driver.h"
#include "platform/win/paths.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QStandardPaths>

#include <cstring>
#include <string>
#include <vector>

namespace {

using mfc::ui::FileDialogRequest;

// A handler set with OnFileDialog plays the user: it receives a FileDialogRequest describing what
// the program asked for, may put paths in result, and returns true to accept or false to cancel.
// The same handler answers CFileDialog and SHBrowseForFolder, with the folders field marking the
// latter. It runs inside the blocking call, so tests copy the request out through captured
// variables and check it afterwards. In the last test the order of the calls matters, because an
// accepted choice decides where the next dialog opens.
TEST(FileDialogTest, TheChosenFileComesBackWithItsDefaultExtension) {
    mfc::testing::UiDriver ui;
    FileDialogRequest seen;
    ui.OnFileDialog([&](FileDialogRequest& r) {
        seen = r;
        // Given without an extension, so that the default "pdf" has to be added: the path comes
        // back as C:\Letters\Smith.pdf.
        r.result = {"C:\\Letters\\Smith"};
        return true;
    });
    CFileDialog dlg(FALSE, "pdf", "draft.pdf", OFN_OVERWRITEPROMPT, "PDF Files (*.pdf)|*.pdf|All Files (*.*)|*.*||");
    // m_ofn holds bare pointers, so the strings must live until DoModal returns; literals do.
    dlg.m_ofn.lpstrInitialDir = "C:\\Letters";
    dlg.m_ofn.lpstrTitle = "Save Letter";
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_FALSE(seen.open);
    EXPECT_EQ(seen.title, "Save Letter");
    EXPECT_EQ(seen.initialFolder, "C:\\Letters");
    EXPECT_EQ(seen.fileName, "draft.pdf");
    EXPECT_EQ(seen.defaultExt, "pdf");
    EXPECT_EQ(seen.filter, "PDF Files (*.pdf)|*.pdf|All Files (*.*)|*.*||");
    EXPECT_EQ(dlg.GetPathName(), "C:\\Letters\\Smith.pdf");
    EXPECT_EQ(dlg.GetFileName(), "Smith.pdf");
    EXPECT_EQ(dlg.GetFileTitle(), "Smith");
    EXPECT_EQ(dlg.GetFileExt(), "pdf");
    EXPECT_EQ(dlg.GetFolderPath(), "C:\\Letters");
    // The filter pairs as the Windows structure holds them.
    EXPECT_STREQ(dlg.m_ofn.lpstrFilter, "PDF Files (*.pdf)");
    // The bars of the filter string have become null characters, so a description and its pattern
    // lie end to end. Stepping over the first string and its terminator reaches "*.pdf".
    EXPECT_STREQ(dlg.m_ofn.lpstrFilter + std::strlen(dlg.m_ofn.lpstrFilter) + 1, "*.pdf");
}

TEST(FileDialogTest, CancelGivesIdCancelAndLeavesTheProposedName) {
    mfc::testing::UiDriver ui;
    ui.OnFileDialog([](FileDialogRequest&) { return false; });
    CFileDialog dlg(TRUE, nullptr, "old.txt");
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(dlg.GetPathName(), "old.txt");
}

TEST(FileDialogTest, SeveralFilesAreWalkedOneByOne) {
    mfc::testing::UiDriver ui;
    ui.OnFileDialog([](FileDialogRequest& r) {
        EXPECT_TRUE(r.open);
        EXPECT_TRUE(r.flags & OFN_ALLOWMULTISELECT);
        r.result = {"S:\\Scans\\a.pdf", "S:\\Scans\\b.pdf", "S:\\Scans\\c.pdf"};
        return true;
    });
    CFileDialog dlg(TRUE, nullptr, nullptr, OFN_ALLOWMULTISELECT | OFN_FILEMUSTEXIST);
    ASSERT_EQ(dlg.DoModal(), IDOK);
    std::vector<CString> got;
    // GetNextPathName moves pos on and makes it null after the last file, which is why the loop
    // has no step of its own.
    for (POSITION pos = dlg.GetStartPosition(); pos;) got.push_back(dlg.GetNextPathName(pos));
    EXPECT_EQ(got, (std::vector<CString>{"S:\\Scans\\a.pdf", "S:\\Scans\\b.pdf", "S:\\Scans\\c.pdf"}));
}

TEST(FolderChooserTest, GivesThePathThroughTheShellAllocatorAndNothingOnCancel) {
    mfc::testing::UiDriver ui;
    // Captured by reference, so changing it later turns the same handler from accepting to
    // cancelling.
    bool accept = true;
    FileDialogRequest seen;
    ui.OnFileDialog([&](FileDialogRequest& r) {
        seen = r;
        // The trailing backslash is deliberate input: the path must come back as "S:\Backup" and
        // the display name as "Backup", not as an empty last part.
        if (accept) r.result = {"S:\\Backup\\"};
        return accept;
    });
    LPMALLOC malloc = nullptr;
    ASSERT_EQ(SHGetMalloc(&malloc), S_OK);
    char name[260] = {};
    BROWSEINFO bi{};
    bi.lpszTitle = "Select a Directory";
    bi.ulFlags = BIF_RETURNONLYFSDIRS | BIF_RETURNFSANCESTORS;
    bi.pszDisplayName = name;
    LPITEMIDLIST pidl = SHBrowseForFolder(&bi);
    ASSERT_NE(pidl, nullptr);
    EXPECT_TRUE(seen.folders);
    EXPECT_EQ(seen.title, "Select a Directory");
    char path[260] = {};
    EXPECT_TRUE(SHGetPathFromIDList(pidl, path));
    EXPECT_STREQ(path, "S:\\Backup");
    EXPECT_STREQ(name, "Backup");
    // The caller owns the returned item list and must free it through the shell's allocator,
    // before releasing the allocator itself.
    malloc->Free(pidl);
    malloc->Release();

    accept = false;
    EXPECT_EQ(SHBrowseForFolder(&bi), nullptr);
}

// A callback may pick the folder shown first, as programs do with BFFM_SETSELECTION.
int CALLBACK startIn(HWND hwnd, UINT msg, LPARAM, LPARAM data) {
    // TRUE says that the last argument is a path string rather than an item list. data is the
    // lParam the caller put in BROWSEINFO.
    if (msg == BFFM_INITIALIZED) ::SendMessage(hwnd, BFFM_SETSELECTION, TRUE, data);
    return 0;
}

TEST(FolderChooserTest, TheCallbackChoosesTheFolderShownFirst) {
    mfc::testing::UiDriver ui;
    CString start;
    ui.OnFileDialog([&](FileDialogRequest& r) {
        // The callback's selection has already been applied when the handler runs, so it shows up
        // here as the initial folder.
        start = r.initialFolder;
        return false;
    });
    BROWSEINFO bi{};
    bi.lpfn = startIn;
    bi.lParam = reinterpret_cast<LPARAM>("C:\\Archive");
    EXPECT_EQ(SHBrowseForFolder(&bi), nullptr);
    EXPECT_EQ(start, "C:\\Archive");
}

}  // namespace

namespace {

// A dialog told no folder opens where Windows opens it: the user's documents (here the
// home, which has none) before any choice, then the folder last chosen; never the folder
// the program was started in.
TEST(FileDialogTest, WithoutAFolderItOpensAtTheDocumentsThenAtTheLastFolderChosen) {
    mfc::testing::UiDriver ui;
    std::vector<CString> opened;
    ui.OnFileDialog([&](FileDialogRequest& r) {
        opened.push_back(r.initialFolder);
        r.result = {"C:\\Letters\\Copy.pdf"};
        return true;
    });
    // The first round has no earlier choice to go by; the second must open in C:\Letters, the
    // folder of the file the first one returned.
    for (int i = 0; i < 2; ++i) {
        CFileDialog dlg(FALSE, "pdf", nullptr, OFN_OVERWRITEPROMPT, "PDF Files (*.pdf)|*.pdf||");
        ASSERT_EQ(dlg.DoModal(), IDOK);
    }
    CFileDialog named(TRUE, "pdf", "D:\\Other\\x.pdf", 0, "PDF Files (*.pdf)|*.pdf||");
    ASSERT_EQ(named.DoModal(), IDOK);
    ASSERT_EQ(opened.size(), 3u);
    const std::string home = QDir::homePath().toStdString();
    const std::string docs = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation).toStdString();
    // Converted to the host's form of path so that it can be compared with what Qt reports.
    const std::string first = win::toNativePath(opened[0].GetString());
    EXPECT_TRUE(first == docs || first == home) << first;
    // Holds only when the tests are started from somewhere other than the folder the dialog opens
    // in.
    EXPECT_NE(first, QDir::currentPath().toStdString());
    EXPECT_EQ(opened[1], "C:\\Letters");
    EXPECT_EQ(opened[2], "") << "a name with its folder opens there";
}

}  // namespace
