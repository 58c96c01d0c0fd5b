// The letter list pages and new templates, worked through the sheet as a user does: the rows
// of a fixture template folder on each page, the buttons the rights allow, hide, amend,
// delete with their backups, generation's copies and the New Document dialog.
#include "letterdesk/letter_settings.h"
#include "letterdesk/letterdesk_sheet.h"
#include "letterdesk/new_document_box.h"
#include "letterdesk/tests/letterdesk_test_office.h"
#include "platform/mfc/file.h"
#include "platform/win/clock.h"
#include "platform/win/files.h"
#include "platform/win/process.h"
#include "platform/win/win_error.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using letterdesk::ReadSettingString;
using letterdesk::WriteSettingString;
using mfc::testing::Dialog;

// Drives the letter sheet over a small template folder and looks at its rows, buttons, files,
// settings and launched programs. Run opens the sheet, lets a script work it and cancels it; Page
// brings a page to the front and wraps it for the driver. The pages are 0 templates, 1 saved
// letters, 2 hidden documents and 3 all documents. Launches and generations are recorded instead
// of carried out, and the clock stands still so that backup names are known. Message boxes and
// inner dialogs have to be announced before the click that opens them.
constexpr int kAllRights = 0x700;
constexpr int kIdcSearch = letterdesk::kIdcLetterSearch;
constexpr int kIdcFind = letterdesk::kIdcLetterFind;
constexpr int kIdcHide = letterdesk::kIdcLetterHide;
constexpr int kIdcAmend = letterdesk::kIdcLetterAmend;
constexpr int kIdcDelete = letterdesk::kIdcLetterDelete;
constexpr int kIdcNew = letterdesk::kIdcLetterNew;
constexpr int kIdcGenerate = letterdesk::kIdcLetterGenerate;
constexpr int kIdcCopies = letterdesk::kIdcLetterCopies;
constexpr int kIdcGrid = letterdesk::kIdcLetterGrid;
constexpr const char* kBackupFailed =
    "Unable to make a backup of the letter.\nPlease generate it again and contact Ferrowin if the problem persists";

class LetterList : public ::testing::Test {
protected:
    void SetUp() override {
        letterdesk::RegisterResources();
        ASSERT_EQ(WriteSettingString("Settings", "DocumentLocation", o.templateFolder), 0);
        ASSERT_EQ(WriteSettingString("Settings", "scratch", "T:\\SCRATCH"), 0);
        std::filesystem::create_directories(Native("T:\\SCRATCH"));
        // The names differ in how they are treated: templates, a special file in brackets,
        // brackets with nothing but an extension after them, a name without brackets, a "~$" file
        // that is not listed, and a text template. The contents tell later which file a copy came
        // from.
        for (const char* name : {"(ABC) Letter.dot", "(BLANK) Blank Letter.dot", "(ABC).dot", "Notes.doc",
                                 "~$Letter.dot", "(SM) Smith Letter.dot", "(XY) Other.txt"})
            ASSERT_TRUE(o.WriteFile(Template(name), std::string("model of ") + name));
        // A folder whose name looks like a template's; it must not be listed.
        std::filesystem::create_directories(Native(Template("(DIR) Folder.dot")));
        win::setShellCommand("open", "", "/opt/wp/opendoc");
        win::setShellCommand("new", "", "/opt/wp/newdoc");
        // Gives the backup files their prefix 202603141030_: year, month, day, hour and minute.
        clock.setLocal(2026, 3, 14, 10, 30);
    }
    // Drops the open and new commands set above, so that later tests do not use them.
    void TearDown() override { win::reloadShellSettings(); }

    CString Template(const CString& name) const { return o.templateFolder + "\\" + name; }
    std::string Native(const CString& path) const { return o.office.office.Native(path); }
    bool Exists(const CString& path) const { return std::filesystem::exists(Native(path)); }
    // For a missing file this is INVALID_FILE_ATTRIBUTES, which has all bits set and so passes for
    // read-only in a bit test.
    DWORD Attributes(const CString& name) const { return GetFileAttributes(Template(name)); }

    // Runs the sheet with the given rights; `script` works it while it is open.
    void Run(int rights, const std::function<void(CLetterdeskSheet&, Dialog&)>& script) {
        // Comes before the sheet is made, because MFC looks for dialog resources in the current
        // module state.
        AFX_MANAGE_STATE(AfxGetStaticModuleState());
        CLetterdeskSheet sheet("letterdesk");
        sheet.m_request = o.Request();
        // Set after the request is copied in, which would overwrite it, and before
        // PrepareSystemValues runs.
        sheet.m_request.UserConfiguration = rights;
        sheet.PrepareSystemValues();
        for (CLetterListBox& page : sheet.m_pages)
            page.m_generate = [this](CLetterdeskSheet&, int page, const CString& name, int copies) {
                // Inside the lambda, page is the number of the page and not the list box of the
                // loop.
                generated.push_back({page, name, copies});
            };
        // DoModal does not return while the sheet is open, so the script is handed over first. The
        // Cancel after the script is what ends DoModal.
        o.ui.OnDialog<CLetterdeskSheet>([&](Dialog& d, CLetterdeskSheet& s) {
            script(s, d);
            d.Click(IDCANCEL);
        });
        EXPECT_EQ(sheet.DoModal(), IDCANCEL);
    }
    // The page, shown, as a dialog of its own for the driver.
    Dialog Page(CLetterdeskSheet& sheet, int index) {
        // MFC makes the window of a property page when the page is first activated, so this comes
        // before the Dialog is made. Some tests call Page for this effect alone, to have a page
        // show its rows.
        sheet.SetActivePage(index);
        return Dialog(&sheet.m_pages[index], o.ui);
    }
    // The file names of the rows a page shows, in their order.
    static std::vector<CString> Shown(CLetterListBox& page) {
        std::vector<CString> names;
        // Rows are what the page's filter lets through, while Row searches the records, filtered
        // or not. A file can therefore be found by Row and be absent here.
        CXTPReportRows* rows = page.m_grid.GetRows();
        for (int i = 0; i < rows->GetCount(); ++i)
            names.push_back(static_cast<CLetterViewRecord*>(rows->GetAt(i)->GetRecord())->Text(CLetterListBox::kColFile));
        return names;
    }
    static CLetterViewRecord* Row(CLetterListBox& page, const CString& name) {
        CXTPReportRecords* records = page.m_grid.GetRecords();
        for (int i = 0; i < records->GetCount(); ++i) {
            auto* record = static_cast<CLetterViewRecord*>(records->GetAt(i));
            if (record->Text(CLetterListBox::kColFile) == name) return record;
        }
        // Null means that the sheet has not taken up the file at all, not that a filter hides it.
        return nullptr;
    }
    // Looks at the shown rows, so it gives false for a file that the filter leaves out.
    static bool Focus(CLetterListBox& page, const CString& name) {
        CXTPReportRows* rows = page.m_grid.GetRows();
        for (int i = 0; i < rows->GetCount(); ++i) {
            if (static_cast<CLetterViewRecord*>(rows->GetAt(i)->GetRecord())->Text(CLetterListBox::kColFile) == name) {
                page.m_grid.SetFocusedRow(rows->GetAt(i));
                return true;
            }
        }
        return false;
    }
    std::vector<std::vector<std::string>> Launches() const { return launches; }

    letterdesktest::LetterOffice o;
    win::FakeClock clock;
    // Declared after clock, which it refers to, and so destroyed before it.
    win::ScopedClock useClock{clock};
    struct Generated {
        int page;
        CString name;
        int copies;
    };
    std::vector<Generated> generated;
    std::vector<std::vector<std::string>> launches;
    // Comes after launches for a like reason: the lambda writes to it. The first argument kept is
    // the program and the second the document.
    win::ScopedLaunchRecorder recorder{[this](const win::LaunchRequest& r) {
        launches.push_back(r.argv);
        return true;
    }};
};

using Names = std::vector<CString>;

TEST_F(LetterList, EachPageListsItsRows) {
    Run(kAllRights, [&](CLetterdeskSheet& sheet, Dialog&) {
        CLetterListBox& templates = sheet.m_pages[0];
        // (BLANK) and Notes.doc are missing here although the sheet has records of them, as the
        // Row calls below show: special files do not belong on this page.
        EXPECT_EQ(Shown(templates),
                  (Names{"(ABC) Letter.dot", "(ABC).dot", "(SM) Smith Letter.dot", "(XY) Other.txt"}));
        const CLetterViewRecord* abc = Row(templates, "(ABC) Letter.dot");
        ASSERT_NE(abc, nullptr);
        EXPECT_EQ(abc->Text(0), "ABC");
        EXPECT_EQ(abc->Text(1), "Letter.dot");
        // The first letter is S for a special file, otherwise N; the second is H for a hidden one,
        // otherwise N.
        EXPECT_EQ(abc->Text(3), "NN");
        EXPECT_EQ(Row(templates, "(BLANK) Blank Letter.dot")->Text(3), "SN");
        // Nothing but the extension follows the bracket, so there is no abbreviation and the whole
        // file name stands as the letter's name.
        EXPECT_EQ(Row(templates, "(ABC).dot")->Text(0), "");
        EXPECT_EQ(Row(templates, "(ABC).dot")->Text(1), "(ABC).dot");
        EXPECT_EQ(Row(templates, "Notes.doc")->Text(3), "SN");
        // Left out of the records themselves, so no page or search can bring it up.
        EXPECT_EQ(Row(templates, "~$Letter.dot"), nullptr);
        EXPECT_EQ(Row(templates, "(DIR) Folder.dot"), nullptr);

        Page(sheet, 2);
        EXPECT_EQ(Shown(sheet.m_pages[2]), (Names{"(BLANK) Blank Letter.dot", "Notes.doc"}));
        Page(sheet, 3);
        // The four templates and the two special files.
        EXPECT_EQ(Shown(sheet.m_pages[3]).size(), 6u);
        // The search looks at the file name in any case.
        Dialog all = Page(sheet, 0);
        all.Type(kIdcSearch, "smith").Click(kIdcFind);
        EXPECT_EQ(Shown(templates), (Names{"(SM) Smith Letter.dot"}));
        all.Type(kIdcSearch, "LETTER").Key(kIdcSearch, VK_RETURN);
        EXPECT_EQ(Shown(templates), (Names{"(ABC) Letter.dot", "(SM) Smith Letter.dot"}));
        EXPECT_TRUE(all.IsOpen()) << "Enter in the search box finds and does not close the sheet";
    });
}

TEST_F(LetterList, FirstFileFoundObeysTheFilter) {
    // "!Read me.doc" is found first and is special: built visible, it is no template.
    ASSERT_TRUE(o.WriteFile(Template("!Read me.doc"), "x"));
    Run(0, [&](CLetterdeskSheet& sheet, Dialog&) {
        // The six files of SetUp that are listed, and the new one.
        EXPECT_EQ(sheet.m_pages[0].m_grid.GetRecords()->GetCount(), 7);
        for (const CString& name : Shown(sheet.m_pages[0])) EXPECT_NE(name, "!Read me.doc");
        Dialog all = Page(sheet, 3);
        all.Type(kIdcSearch, "letter").Click(kIdcFind);
        for (const CString& name : Shown(sheet.m_pages[3])) EXPECT_NE(name, "!Read me.doc");
        // Three listed names contain "letter"; "~$Letter.dot" would be a fourth, but it has no
        // record.
        EXPECT_EQ(Shown(sheet.m_pages[3]).size(), 3u);
    });
}

TEST_F(LetterList, HideAndUnhideKeepReadOnly) {
    ASSERT_TRUE(SetFileAttributes(Template("(ABC) Letter.dot"), FILE_ATTRIBUTE_READONLY));
    // Serves as a probe too: where the file system keeps no attributes the call fails with
    // ERROR_NOT_SUPPORTED, and the test is skipped before a message box has been expected.
    if (!SetFileAttributes(Template("(SM) Smith Letter.dot"), FILE_ATTRIBUTE_HIDDEN)) {
        ASSERT_EQ(GetLastError(), DWORD(ERROR_NOT_SUPPORTED));
        GTEST_SKIP() << "the temporary folder's file system keeps no user attributes";
    }
    // The question names the file by its native path. The boxes come in the order of the two
    // clicks below.
    o.ui.ExpectMessageBox(("Are you sure you want to Hide/Unhide " + Native(Template("(ABC) Letter.dot"))).c_str(), IDYES);
    o.ui.ExpectMessageBox(("Are you sure you want to Hide/Unhide " + Native(Template("(SM) Smith Letter.dot"))).c_str(),
                          IDYES);
    Run(kAllRights, [&](CLetterdeskSheet& sheet, Dialog&) {
        CLetterListBox& templates = sheet.m_pages[0];
        EXPECT_EQ(Row(templates, "(SM) Smith Letter.dot")->Text(3), "NH");
        EXPECT_EQ(Shown(templates), (Names{"(ABC) Letter.dot", "(ABC).dot", "(XY) Other.txt"}));
        Dialog page = Page(sheet, 0);
        ASSERT_TRUE(Focus(templates, "(ABC) Letter.dot"));
        // The one button works both ways: it hides this visible file and, further down, shows the
        // hidden one again.
        page.Click(kIdcHide);
        EXPECT_EQ(Shown(templates), (Names{"(ABC).dot", "(XY) Other.txt"}));
        EXPECT_EQ(Row(templates, "(ABC) Letter.dot")->Text(3), "NH");
        // Unhidden from All Documents, it is back on Templates.
        Dialog all = Page(sheet, 3);
        ASSERT_TRUE(Focus(sheet.m_pages[3], "(SM) Smith Letter.dot"));
        all.Click(kIdcHide);
        // The change was made on page 3; bringing page 0 forward makes it filter its rows by the
        // new state.
        Page(sheet, 0);
        EXPECT_EQ(Shown(templates), (Names{"(ABC).dot", "(SM) Smith Letter.dot", "(XY) Other.txt"}));
    });
    // The whole value is compared, so a read-only flag lost in hiding, or one gained in unhiding,
    // would show.
    EXPECT_EQ(Attributes("(ABC) Letter.dot"), DWORD(FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_READONLY));
    EXPECT_EQ(Attributes("(SM) Smith Letter.dot"), DWORD(FILE_ATTRIBUTE_ARCHIVE));
    // Reopened, the sheet reads the attribute from the file again.
    Run(0, [&](CLetterdeskSheet& sheet, Dialog&) {
        EXPECT_EQ(Row(sheet.m_pages[0], "(ABC) Letter.dot")->Text(3), "NH");
        EXPECT_EQ(Shown(sheet.m_pages[0]), (Names{"(ABC).dot", "(SM) Smith Letter.dot", "(XY) Other.txt"}));
    });
}

TEST_F(LetterList, ButtonsFollowRightsAndPage) {
    Run(0, [&](CLetterdeskSheet& sheet, Dialog&) {
        // Without rights Hide, Amend and Delete are off on both pages while New and Find stay on;
        // of these two pages, page 0 alone can generate.
        for (int index : {0, 3}) {
            Dialog page = Page(sheet, index);
            for (int id : {kIdcHide, kIdcAmend, kIdcDelete}) EXPECT_FALSE(page.Enabled(id)) << index << " " << id;
            EXPECT_TRUE(page.Enabled(kIdcNew));
            EXPECT_TRUE(page.Enabled(kIdcFind));
            EXPECT_EQ(page.Enabled(kIdcGenerate), index == 0);
        }
        Dialog saved = Page(sheet, 1);
        EXPECT_TRUE(Shown(sheet.m_pages[1]).empty());
        EXPECT_FALSE(saved.Enabled(kIdcGenerate));
    });
    ASSERT_EQ(WriteSettingString("Settings", "SaveDocs", "Y"), 0);
    ASSERT_EQ(WriteSettingString("Settings", "DocumentStorage", "T:"), 0);
    // The settings and this folder must be in place before the second sheet opens; with them page
    // 1 has a saved letter to list.
    std::filesystem::create_directories(Native("T:\\Settlement\\2014\\ABC123007\\doc"));
    ASSERT_TRUE(o.WriteFile("T:\\Settlement\\2014\\ABC123007\\doc\\(ABC) Saved.doc", "saved"));
    Run(kAllRights, [&](CLetterdeskSheet& sheet, Dialog&) {
        Dialog templates = Page(sheet, 0);
        for (int id : {kIdcHide, kIdcAmend, kIdcDelete, kIdcGenerate}) EXPECT_TRUE(templates.Enabled(id)) << id;
        // Typed here to show that the search text of one page is not carried over to the next.
        templates.Type(kIdcSearch, "zzz");
        Dialog saved = Page(sheet, 1);
        EXPECT_EQ(Shown(sheet.m_pages[1]), (Names{"(ABC) Saved.doc"}));
        EXPECT_TRUE(saved.Enabled(kIdcGenerate));
        EXPECT_EQ(saved.Text(kIdcGenerate), "Edit Letter");
        EXPECT_EQ(saved.Text(kIdcSearch), "");
        // The sheet was opened with full rights, so it is the page that turns these buttons off.
        for (int id : {kIdcHide, kIdcAmend, kIdcDelete, kIdcNew}) EXPECT_FALSE(saved.Enabled(id)) << id;
        ASSERT_TRUE(Focus(sheet.m_pages[1], "(ABC) Saved.doc"));
        saved.Type(kIdcCopies, "2").Click(kIdcGenerate);
    });
    ASSERT_EQ(generated.size(), 1u);
    EXPECT_EQ(generated[0].page, 1);
    EXPECT_EQ(generated[0].copies, 2);
}

TEST_F(LetterList, GenerateTakesTheCopiesAndTheRightExtension) {
    // Clears the read-only flag, so that finding it at the end shows that generating has set it.
    ASSERT_TRUE(SetFileAttributes(Template("(ABC) Letter.dot"), FILE_ATTRIBUTE_NORMAL));
    o.ui.ExpectMessageBox("Please enter an integer.", IDOK);  // the data exchange refuses "two"
    Run(0, [&](CLetterdeskSheet& sheet, Dialog&) {
        CLetterListBox& templates = sheet.m_pages[0];
        Dialog page = Page(sheet, 0);
        ASSERT_TRUE(Focus(templates, "(ABC) Letter.dot"));
        page.Type(kIdcCopies, "3").Click(kIdcGenerate);
        // The data exchange fails on "two", and the click ends before m_generate is called.
        page.SetText(kIdcCopies, "two").Click(kIdcGenerate);
        page.SetText(kIdcCopies, "3");  // leaving the page checks the box again
        // A double-click on Hidden Documents does nothing.
        Page(sheet, 2);
        ASSERT_TRUE(Focus(sheet.m_pages[2], "Notes.doc"));
        // The grid's double-click notice is built by hand. SendMessage returns after it has been
        // handled, so the local header lives long enough.
        NMHDR hdr{sheet.m_pages[2].m_grid.GetSafeHwnd(), UINT_PTR(kIdcGrid), UINT(NM_DBLCLK)};
        sheet.m_pages[2].SendMessage(WM_NOTIFY, kIdcGrid, LPARAM(&hdr));
    });
    // Of the three tries, with 3 copies, with "two" and by double-click, the first alone came
    // through.
    ASSERT_EQ(generated.size(), 1u);
    EXPECT_EQ(generated[0].page, 0);
    EXPECT_EQ(generated[0].name, "(ABC) Letter.dot");
    EXPECT_EQ(generated[0].copies, 3);
    // The m_generate of this fixture leaves the file alone, so the attribute is set by the code
    // around that call.
    EXPECT_NE(Attributes("(ABC) Letter.dot") & FILE_ATTRIBUTE_READONLY, 0u) << "merged read-only";
}

TEST_F(LetterList, DeleteNeedsTheBackupFolderThatAmendMakes) {
    const CString amend = ("Are you sure you want to Amend " + Native(Template("(ABC) Letter.dot"))).c_str();
    const CString erase = ("Are you sure you want to delete " + Native(Template("(ABC) Letter.dot"))).c_str();
    // The boxes follow the clicks: the first delete asks and then fails, as there is no backup
    // folder yet; the amend asks and makes the folder; the second delete asks and goes through.
    o.ui.ExpectMessageBox(erase, IDYES);
    o.ui.ExpectMessageBox(kBackupFailed, IDOK);
    o.ui.ExpectMessageBox(amend, IDYES);
    o.ui.ExpectMessageBox(erase, IDYES);
    // Read-only, so the delete at the end has to get past the attribute as well.
    ASSERT_TRUE(SetFileAttributes(Template("(ABC) Letter.dot"), FILE_ATTRIBUTE_READONLY));
    Run(kAllRights, [&](CLetterdeskSheet& sheet, Dialog&) {
        CLetterListBox& templates = sheet.m_pages[0];
        Dialog page = Page(sheet, 0);
        ASSERT_TRUE(Focus(templates, "(ABC) Letter.dot"));
        page.Click(kIdcDelete);
        EXPECT_TRUE(Exists(Template("(ABC) Letter.dot")));
        ASSERT_TRUE(Focus(templates, "(ABC) Letter.dot"));
        page.Click(kIdcAmend);
        EXPECT_TRUE(Exists("T:\\backup\\letters\\202603141030_(ABC) Letter.dot"));
        std::string settings = o.ReadFile("T:\\SCRATCH\\wordsettings.dat");
        // With bare line feeds a searched text can take in both ends of a line: "\nFILE=\n" finds
        // an empty FILE and not a longer key that ends the same way.
        std::erase(settings, '\r');
        for (const char* line : {"\nDATASOURCE=\n", "\nFILE=\n", "\nMERGELIST=\n", "\nCOPIES= 0\n"})
            EXPECT_NE(settings.find(line), std::string::npos) << line << settings;
        // One launch, from the amend; the delete that failed before it has opened nothing.
        ASSERT_EQ(launches.size(), 1u);
        EXPECT_EQ(launches[0][0], "/opt/wp/opendoc");
        EXPECT_EQ(launches[0][1], Native(Template("(ABC) Letter.dot")));
        // The clock stands still, so the delete will use the same backup name. Without this the
        // file found at the end could be the one the amend made.
        std::filesystem::remove(Native("T:\\backup\\letters\\202603141030_(ABC) Letter.dot"));
        ASSERT_TRUE(Focus(templates, "(ABC) Letter.dot"));
        page.Click(kIdcDelete);
        EXPECT_EQ(Row(templates, "(ABC) Letter.dot"), nullptr);
    });
    EXPECT_FALSE(Exists(Template("(ABC) Letter.dot")));
    EXPECT_EQ(o.ReadFile("T:\\backup\\letters\\202603141030_(ABC) Letter.dot"), "model of (ABC) Letter.dot");
    EXPECT_EQ(o.Texts().size(), 4u);
}

// --- new templates --------------------------------------------------------------------------

struct NewCase {
    // Typed into the box as they stand; file below is the name they have to become.
    const char* shortName;
    const char* longName;
    // Format 0 makes a .dot copied from the blank letter and 1 an empty .txt. The kind is added to
    // 1056 to get the control to click.
    int format, kind;
    // The merge box is checked when the dialog opens, so the test clicks it to turn it off; the
    // other two are clicked to turn them on.
    bool merge, noCopies, leaveSize;
    const char* file;
    const char* settings;  // nullptr: unchanged
};

TEST_F(LetterList, NewTemplates) {
    // The abbreviation is put in capitals, and empty names are let through as "() .dot". A
    // backslash becomes "_", so "..\\x" stays a plain file name in the template folder. The second
    // case has the names of the first with another extension, which makes it a different file, and
    // nothing is asked.
    const NewCase cases[] = {
        {"abc", "Letter to Bank", 0, 1, true, false, false, "(ABC) Letter to Bank.dot", "LETTER,MERGE"},
        {"ABC", "Letter to Bank", 1, 1, true, false, false, "(ABC) Letter to Bank.txt", nullptr},
        {"D", "Draft", 0, 0, false, true, true, "(D) Draft.dot", "DRAFT,COPIES=0,FONTSIZE=0"},
        {"", "", 0, 2, false, false, false, "() .dot", "FAX"},
        {"A\\B", "..\\x", 0, 1, true, false, false, "(A_B) .._x.dot", "LETTER,MERGE"},
    };
    // The model is read-only, and its copies must still come out writable.
    ASSERT_TRUE(SetFileAttributes(Template("(BLANK) Blank Letter.dot"), FILE_ATTRIBUTE_READONLY));
    for (const NewCase& c : cases) {
        // Set anew for each case, so that a setting left alone can be told from a value written by
        // the case before.
        ASSERT_EQ(WriteSettingString("Settings", "NEWTEMPLATESETTINGS", "before"), 0);
        launches.clear();
        // Registered before Run, because the click on New opens this box while the sheet is still
        // running.
        o.ui.OnDialog<CNewDocumentBox>([&c](Dialog& d, CNewDocumentBox&) {
            EXPECT_EQ(d.Caption(), "New Document");
            EXPECT_TRUE(d.Checked(1063));
            EXPECT_TRUE(d.Checked(1057));
            EXPECT_TRUE(d.Checked(1059));
            d.Type(1054, c.shortName).Type(1055, c.longName);
            d.Click(c.format == 0 ? 1063 : 1064).Click(1056 + c.kind);
            if (!c.merge) d.Click(1059);
            if (c.noCopies) d.Click(1060);
            if (c.leaveSize) d.Click(1061);
            d.Ok();
        });
        Run(0, [&](CLetterdeskSheet& sheet, Dialog&) {
            Page(sheet, 0).Click(kIdcNew);
            // The new file has its row at once, without the sheet being reopened.
            EXPECT_NE(Row(sheet.m_pages[0], c.file), nullptr) << c.file;
        });
        ASSERT_TRUE(Exists(Template(c.file))) << c.file;
        EXPECT_EQ(Attributes(c.file) & FILE_ATTRIBUTE_READONLY, 0u) << c.file;
        EXPECT_EQ(o.ReadFile(Template(c.file)), c.format == 0 ? "model of (BLANK) Blank Letter.dot" : "") << c.file;
        EXPECT_EQ(ReadSettingString("Settings", "NEWTEMPLATESETTINGS", ""), c.settings ? c.settings : "before");
        ASSERT_EQ(launches.size(), 1u) << c.file;
        EXPECT_EQ(launches[0][1], Native(Template(c.file)));
    }
    EXPECT_EQ(o.ui.MessageBoxes().size(), 0u);
}

TEST_F(LetterList, OverwritingATemplateNeedsTheAmendRightAndBacksUp) {
    ASSERT_TRUE(SetFileAttributes(Template("(ABC) Letter.dot"), FILE_ATTRIBUTE_READONLY));
    auto fill = [](Dialog& d, CNewDocumentBox&) { d.Type(1054, "ABC").Type(1055, "Letter").Ok(); };
    o.ui.OnDialog<CNewDocumentBox>(fill);
    o.ui.ExpectMessageBox("The document (ABC) Letter.dot already exists.", IDOK);
    // 0x700 without 0x200 is 0x500: the other rights do not allow overwriting, so the user is told
    // that the file exists and is asked nothing.
    Run(kAllRights & ~0x200, [&](CLetterdeskSheet& sheet, Dialog&) { Page(sheet, 0).Click(kIdcNew); });
    EXPECT_EQ(o.ReadFile(Template("(ABC) Letter.dot")), "model of (ABC) Letter.dot");
    EXPECT_TRUE(launches.empty());

    o.ui.OnDialog<CNewDocumentBox>(fill);
    o.ui.ExpectMessageBox("The document (ABC) Letter.dot already exists.\nOverwrite the existing document?", IDYES);
    // 0x200 is enough by itself. The backup holds the old text, so it is taken before the blank
    // letter replaces the file, and the read-only attribute does not stop the replacement.
    Run(0x200, [&](CLetterdeskSheet& sheet, Dialog&) { Page(sheet, 0).Click(kIdcNew); });
    EXPECT_EQ(o.ReadFile("T:\\backup\\letters\\202603141030_(ABC) Letter.dot"), "model of (ABC) Letter.dot");
    EXPECT_EQ(o.ReadFile(Template("(ABC) Letter.dot")), "model of (BLANK) Blank Letter.dot");
    EXPECT_EQ(launches.size(), 1u);
}

// A read-only text template cannot be emptied: nothing is asked, backed up, written or
// opened, the file keeps its text and its attribute, and the user is told it is protected.
TEST_F(LetterList, AReadOnlyTextTemplateIsLeftAsItIsAndSaidToBeProtected) {
    ASSERT_TRUE(SetFileAttributes(Template("(XY) Other.txt"), FILE_ATTRIBUTE_READONLY));
    o.ui.OnDialog<CNewDocumentBox>(
        [](Dialog& d, CNewDocumentBox&) { d.Type(1054, "XY").Type(1055, "Other").Click(1064).Ok(); });
    // Full rights do not help here, whereas a .dot with the same attribute is replaced, as the
    // test above shows.
    o.ui.ExpectMessageBox("The document (XY) Other.txt is read-only and cannot be overwritten.", IDOK);
    Run(kAllRights, [&](CLetterdeskSheet& sheet, Dialog&) { Page(sheet, 0).Click(kIdcNew); });
    EXPECT_EQ(o.ui.MessageBoxes().size(), 1u);
    EXPECT_EQ(o.ReadFile(Template("(XY) Other.txt")), "model of (XY) Other.txt");
    EXPECT_TRUE(Attributes("(XY) Other.txt") & FILE_ATTRIBUTE_READONLY);
    EXPECT_FALSE(Exists("T:\\backup\\letters\\202603141030_(XY) Other.txt"));
    EXPECT_TRUE(launches.empty());
}

TEST(LetterNames, SpecialFilesAndSplits) {
    using letterdesk::IsSpecialLetterFile;
    // This one is special for the word in its brackets, the next two because they have no brackets
    // at all.
    EXPECT_TRUE(IsSpecialLetterFile("(BLANK) Blank Letter.dot"));
    EXPECT_TRUE(IsSpecialLetterFile("Notes.doc"));
    EXPECT_TRUE(IsSpecialLetterFile("readme.txt"));
    EXPECT_TRUE(IsSpecialLetterFile("(ABC) Letter.Dot")) << "mixed case is no extension";
    // An extension is known when it is wholly in small letters or wholly in capitals.
    EXPECT_FALSE(IsSpecialLetterFile("(ABC) Letter.DOT"));
    EXPECT_FALSE(IsSpecialLetterFile("(ABC) Letter.txt"));
    CString abbreviation, name;
    // The abbreviation is put in capitals and the blanks after the bracket are skipped; the name
    // keeps its case and its extension.
    letterdesk::SplitLetterName("(abc)   Long Name.dot", abbreviation, name);
    EXPECT_EQ(abbreviation, "ABC");
    EXPECT_EQ(name, "Long Name.dot");
}

}  // namespace
