// The file list, the Change Reference Number and Subdivision Copy dialogs and their commands
// through the window driver, on the sheet tests' office (2014, last file 2014/0458): the list
// opens on the recent files with the search box empty, Select and Cancel, the mouse on the
// grid, ledger mode, Save CSV, the list's height, Edit holding the file, New File showing only
// the sheet, a new file found by Change File, and the two reference dialogs.
#include "file/ui/change_current_file.h"
#include "controls/grid_report/list_dialogs.h"
#include "core/file_lock.h"
#include "file/tests/sheet_test_support.h"
#include "file/ui/file_list_resources.h"
#include "file/ui/file_resources.h"
#include "parties/ui/lookup_boxes.h"
#include "platform/mfc/ui/file_dialog.h"
#include "platform/win/paths.h"
#include "shell/tests/recording_context.h"

#include <Qt>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

using filetest::SheetTest;
using mfc::testing::Dialog;
namespace id = file::filelist;

// Reads the first column of the grid's rows, so the references come in the order shown on screen,
// which a sort can make different from the order of loading.
std::vector<CString> GridReferences(CPropertiesChangeCurrentFile& list) {
    std::vector<CString> refs;
    CXTPReportRows* rows = list.m_grid.GetRows();
    for (int i = 0; i < rows->GetCount(); ++i)
        refs.push_back(rows->GetAt(i)->GetRecord()->GetItem(0)->GetCaption(nullptr));
    return refs;
}

// A mouse operation on a grid row as the grid reports it to the dialog.
void Notify(CPropertiesChangeCurrentFile& list, UINT code, int row, int column) {
    // The structure is zeroed, so fields not set here are null or 0. It lives on the stack, which
    // is enough because SendMessage returns after the dialog has handled it. The row and the
    // column must exist.
    XTP_NM_REPORTRECORDITEM nm{};
    nm.hdr.hwndFrom = list.m_grid.GetSafeHwnd();
    nm.hdr.idFrom = id::kGrid;
    nm.hdr.code = code;
    nm.pRow = list.m_grid.GetRows()->GetAt(row);
    nm.pColumn = list.m_grid.GetColumns()->GetAt(column);
    list.SendMessage(WM_NOTIFY, id::kGrid, reinterpret_cast<LPARAM>(&nm));
}

class FileList : public SheetTest {
protected:
    void SetUp() override {
        SheetTest::SetUp();
        // These join the office's own file 2014/0458. Just 2014/0300 is inactive, so the tests can
        // tell the active files from all of them, and "Smithers" gives a name to search for.
        ASSERT_TRUE(o.AddFile("2014/0457", {{"VENDOR", "Ann Smithers"}, {"PURCHASER", "Bo Buyer"}}));
        ASSERT_TRUE(o.AddFile("2014/0300", {{"VENDOR", "Old Owner"}, {"INACTIVE", "T"}}));
        ASSERT_TRUE(o.AddFile("2014/0200", {{"VENDOR", "Cy Seller"}}));
        // Also installs the chooser behind the reference boxes, which TearDown takes out again so
        // that it does not outlast the test.
        file::InstallFileListServices();
    }
    void TearDown() override { parties::SetRefNumChooser(nullptr); }

    using ListScript = std::function<void(Dialog& d, CPropertiesChangeCurrentFile& list)>;
    // The script is copied into the handler, which stays registered after this call returns. A
    // list still open after the script is cancelled, or DoModal would not come back.
    void OnList(const ListScript& script) {
        ui.OnDialog<CPropertiesChangeCurrentFile>([script](Dialog& d, CPropertiesChangeCurrentFile& list) {
            script(d, list);
            if (d.IsOpen()) d.Cancel();
        });
    }
    // Runs a command on a context of its own and copies out its log and messages, since the
    // context is gone on return. Each run replaces the results of the one before.
    void RunCommand(void (*handler)(shell::CommandContext&), unsigned command) {
        shell::testing::RecordingContext ctx(command, o.doc.get());
        handler(ctx);
        log = ctx.log;
        told = ctx.messages;
    }

    std::vector<std::string> log;
    std::vector<CString> told;
};

TEST_F(FileList, OpensOnTheRecentFilesAndSelectMakesTheChosenFileCurrent) {
    // The order matters: the last file made current is the first of the recent ones. 2014/0300 is
    // among them to show that an inactive file is left out.
    o.doc->SetCurrentFile("2014/0200");
    o.doc->SetCurrentFile("2014/0300");
    o.doc->SetCurrentFile("2014/0458");
    bool ran = false;
    OnList([&](Dialog& d, CPropertiesChangeCurrentFile& list) {
        ran = true;
        EXPECT_EQ(d.Caption(), "Change Current File");
        EXPECT_EQ(d.Text(id::kSearchText), "");
        EXPECT_TRUE(d.Checked(id::kActiveOnly));
        EXPECT_EQ(d.CurSel(id::kSearchOn), 0);
        EXPECT_EQ(d.ItemCount(id::kSearchOn), 6);
        EXPECT_TRUE(d.Visible(id::kAdd));
        EXPECT_TRUE(d.Visible(id::kEdit));
        // The inactive one among the recent files is left out.
        EXPECT_EQ(GridReferences(list), (std::vector<CString>{"2014/0200", "2014/0458"}));
        EXPECT_EQ(list.m_grid.GetColumns()->GetAt(2)->GetCaption(), "Property Address");
        EXPECT_EQ(list.m_grid.GetSelectedRows()->GetCount(), 0);

        // Nothing focused: Select does nothing.
        d.Ok();
        ASSERT_TRUE(d.IsOpen());
        // OK acts on the focused row, not on a selection. Row 0 is 2014/0200.
        list.m_grid.SetFocusedRow(list.m_grid.GetRows()->GetAt(0));
        d.Ok();
        EXPECT_FALSE(d.IsOpen());
    });
    shell::testing::RecordingContext ctx(file::kChangeFileCommand, o.doc.get());
    file::RunChangeFileCommand(ctx);
    EXPECT_TRUE(ran);
    EXPECT_EQ(o.doc->m_currentRefNum, "2014/0200");
    // The chosen file moves to the front of the recent ones and pushes 2014/0458 to second place.
    EXPECT_EQ(o.doc->m_recentFiles[0], "2014/0200");
    EXPECT_EQ(o.doc->m_recentFiles[1], "2014/0458");
    EXPECT_EQ(ctx.log, (std::vector<std::string>{"summary", "release"}));

    // Cancel changes nothing.
    OnList([&](Dialog& d, CPropertiesChangeCurrentFile& list) {
        // A row is focused before Cancel, so the check shows that focus alone does not change the
        // current file.
        list.m_grid.SetFocusedRow(list.m_grid.GetRows()->GetAt(1));
        d.Cancel();
    });
    file::RunChangeFileCommand(ctx);
    EXPECT_EQ(o.doc->m_currentRefNum, "2014/0200");
}

TEST_F(FileList, FindsOnTheFieldOfTheClickedColumnAndADoubleClickSelects) {
    OnList([&](Dialog& d, CPropertiesChangeCurrentFile& list) {
        // No recent numbers: every active file.
        EXPECT_EQ(GridReferences(list), (std::vector<CString>{"2014/0200", "2014/0457", "2014/0458"}));
        // Unticking the box does not by itself count as a search here; Find is pressed to load the
        // inactive file as well.
        d.Check(id::kActiveOnly, false).Click(id::kFind);
        EXPECT_EQ(GridReferences(list), (std::vector<CString>{"2014/0200", "2014/0300", "2014/0457", "2014/0458"}));

        // A click on the name column switches the search to buyer and seller. Column 5, which
        // tells whether a file is active, has no search of its own and leaves the choice as it
        // was.
        Notify(list, NM_CLICK, 0, 1);
        EXPECT_EQ(d.CurSel(id::kSearchOn), kSearchBuyerSeller);
        Notify(list, NM_CLICK, 0, 5);
        EXPECT_EQ(d.CurSel(id::kSearchOn), kSearchBuyerSeller);
        // The search finds part of a name and ignores case: "smith" matches "Ann Smithers".
        d.SetText(id::kSearchText, "smith").Click(id::kFind);
        EXPECT_EQ(list.m_searchText, "smith");
        EXPECT_EQ(GridReferences(list), std::vector<CString>{"2014/0457"});

        // A text with both kinds of quotation mark is refused with a message, and the grid keeps
        // the rows of the last good search. The expected box is announced before the click,
        // because the click is what shows it.
        d.SetText(id::kSearchText, "it's \"x\"");
        d.driver().ExpectMessageBox(kBothQuotesMessage, IDOK);
        d.Click(id::kFind);
        EXPECT_EQ(GridReferences(list), std::vector<CString>{"2014/0457"});

        // A double click both chooses and closes, with the same result as Select.
        Notify(list, NM_DBLCLK, 0, 0);
        EXPECT_FALSE(d.IsOpen());
    });
    CPropertiesChangeCurrentFile list(*o.doc);
    // No command runs here, so it is the list itself that makes the chosen file current.
    EXPECT_EQ(list.DoModal(), IDOK);
    EXPECT_EQ(list.m_chosenReference, "2014/0457");
    EXPECT_EQ(o.doc->m_currentRefNum, "2014/0457");
}

// The list by keyboard, with real keys: Tab through the boxes in their order, Enter in the
// search box finds (Find is the default button), arrows move in the grid, Alt+S selects,
// and Alt+C, which no control has, types nothing into the "Search On" list.
TEST_F(FileList, ByKeyboardTabFindsArrowsAndMnemonicsWorkAsOnWindows) {
    OnList([&](Dialog& d, CPropertiesChangeCurrentFile& list) {
        d.Focus(id::kSearchOn);
        const int searchOn = d.CurSel(id::kSearchOn);
        // Ten steps lead back to the starting box, which checks the whole ring. The casts give the
        // dialog's own numbers and the standard ones a common type.
        for (int next : {(int)id::kSearchText, (int)id::kFind, (int)id::kActiveOnly, (int)id::kGrid, IDOK,
                         (int)id::kEdit, (int)id::kAdd, (int)id::kSaveCsv, IDCANCEL, (int)id::kSearchOn}) {
            d.PressKey(Qt::Key_Tab);
            EXPECT_EQ(d.FocusedId(), next);
        }
        d.PressKey(Qt::Key_C, Qt::AltModifier);
        EXPECT_EQ(d.CurSel(id::kSearchOn), searchOn) << "Alt+C is not typed into the list";
        EXPECT_EQ(d.FocusedId(), id::kSearchOn);
        d.Focus(id::kActiveOnly).PressKey(Qt::Key_Space);
        EXPECT_FALSE(d.Checked(id::kActiveOnly));
        // Two steps back from the check box pass Find and reach the search box.
        d.PressKey(Qt::Key_Tab, Qt::ShiftModifier).PressKey(Qt::Key_Tab, Qt::ShiftModifier);
        EXPECT_EQ(d.FocusedId(), id::kSearchText);
        // The keys are sent one by one as from a keyboard, and Return presses Find, the default
        // button, instead of Select.
        d.PressKeys("old owner").PressKey(Qt::Key_Return);
        EXPECT_TRUE(d.IsOpen()) << "Enter finds; it does not close the list";
        EXPECT_EQ(list.m_searchText, "old owner");
        // With the search text empty and the active box still unticked, all four files are loaded
        // again.
        d.SetText(id::kSearchText, "").Focus(id::kSearchText).PressKey(Qt::Key_Return);
        ASSERT_EQ(GridReferences(list).size(), 4u);
        // A freshly loaded grid has no focused row, so the first Down goes to row 0 and the second
        // to row 1.
        d.Focus(id::kGrid).PressKey(Qt::Key_Down).PressKey(Qt::Key_Down);
        EXPECT_EQ(d.FocusedId(), id::kGrid) << "the grid keeps its arrows";
        ASSERT_NE(list.m_grid.GetFocusedRow(), nullptr);
        EXPECT_EQ(list.m_grid.GetFocusedRow()->GetIndex(), 1);
        d.PressKey(Qt::Key_S, Qt::AltModifier);
        EXPECT_FALSE(d.IsOpen()) << "Alt+S selects the focused file";
    });
    // Row 1 of the four is the inactive 2014/0300, which can be chosen because the active box was
    // unticked above.
    CPropertiesChangeCurrentFile list(*o.doc);
    EXPECT_EQ(list.DoModal(), IDOK);
    EXPECT_EQ(list.m_chosenReference, "2014/0300");
}

TEST_F(FileList, LedgerModeHidesTheFileColumnsAndAddAndEdit) {
    // A ledger without a property file behind it. In ledger mode it is listed after the files, and
    // the inactive file is shown too.
    ASSERT_TRUE(o.Add(kLedgersTable, {{"REFNUM", "SYSINT"}, {"SYSTEMFLAG", "T"}}));
    OnList([&](Dialog& d, CPropertiesChangeCurrentFile& list) {
        EXPECT_EQ(d.Caption(), "Find Ledger");
        EXPECT_FALSE(d.Visible(id::kAdd));
        EXPECT_FALSE(d.Visible(id::kEdit));
        EXPECT_EQ(d.ItemCount(id::kSearchOn), 3);
        // The two columns are hidden, not removed, so the numbers of the others do not shift. They
        // also get width 0 and cannot be sorted on.
        for (int column : {3, 4}) {
            EXPECT_FALSE(list.m_grid.GetColumns()->GetAt(column)->IsVisible());
            EXPECT_EQ(list.m_grid.GetColumns()->GetAt(column)->GetWidth(), 0);
            EXPECT_FALSE(list.m_grid.GetColumns()->GetAt(column)->IsSortable());
        }
        EXPECT_EQ(GridReferences(list),
                  (std::vector<CString>{"2014/0200", "2014/0300", "2014/0457", "2014/0458", "SYSINT"}));
        // The hidden button is clicked all the same. The list must be the one dialog shown so far,
        // so no sheet has opened.
        d.Click(id::kEdit);
        EXPECT_TRUE(ui.Dialogs().size() == 1u);
    });
    RunCommand(&file::RunChangeLedgerCommand, file::kChangeLedgerCommand);
    EXPECT_EQ(log, (std::vector<std::string>{"summary", "release"}));
}

// With this set-up the ordinary list has a seventh search choice and begins on it, with a wider
// caption on the address column. Ledger mode still begins on the reference number.
TEST_F(FileList, ConvertedDataStartsOnAllExceptInLedgerMode) {
    o.doc->m_conversionType = 1;
    o.doc->UserRights.UserConfiguration = 0x4;
    // One handler serves both commands below, so the starting choices are collected in the order
    // of the runs.
    std::vector<int> started;
    OnList([&](Dialog& d, CPropertiesChangeCurrentFile& list) {
        started.push_back(d.CurSel(id::kSearchOn));
        if (!list.m_bLedgerMode) {
            EXPECT_EQ(d.ItemCount(id::kSearchOn), 7);
            EXPECT_EQ(list.m_grid.GetColumns()->GetAt(2)->GetCaption(), "Property Address/Business Name");
        }
    });
    RunCommand(&file::RunChangeFileCommand, file::kChangeFileCommand);
    RunCommand(&file::RunChangeLedgerCommand, file::kChangeLedgerCommand);
    EXPECT_EQ(started, (std::vector<int>{kSearchAll, kSearchReference}));
}

TEST_F(FileList, SaveCsvWritesEveryRowInLoadOrderWithTheHiddenColumns) {
    // A conveyancer is stored for one file, yet the expected text has that column empty: ledger
    // mode does not fill it. The same goes for the names, which come out as " - " although the
    // files have them.
    ASSERT_TRUE(o.Write(kPropsTable, o.Find(kPropsTable, "REFNUM", "2014/0457").at(0), "CONVEY", "MARY"));
    const std::string path = o.office.home.path("files.csv");
    // Answers the file dialog with a path in the test's own directory, turned into the form the
    // program uses. Returning true stands for the user pressing Save.
    ui.OnFileDialog([&](mfc::ui::FileDialogRequest& r) {
        EXPECT_EQ(r.defaultExt, "csv");
        r.result = {CString(win::fromNativePath(path).c_str())};
        return true;
    });
    OnList([&](Dialog& d, CPropertiesChangeCurrentFile& list) {
        // Sorted the other way on screen; the file keeps the load order.
        list.m_grid.GetColumns()->GetSortOrder()->Clear();
        list.m_grid.GetColumns()->GetSortOrder()->Add(list.m_grid.GetColumns()->GetAt(0), FALSE);
        list.m_grid.Populate();
        d.driver().ExpectMessageBox("Saved Grid to CSV File", IDOK);
        d.Click(id::kSaveCsv);
    });
    CPropertiesChangeCurrentFile list(*o.doc);
    list.m_bLedgerMode = true;
    list.DoModal();
    // Opened as binary so that the line ends are compared as they were written, carriage return
    // included.
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    // Each line ends with a comma after its last column, the heading as well, and the hidden
    // columns are written like the others.
    EXPECT_EQ(text.str(),
              "\"Ref #\",\"Seller - Buyer Name\",\"Property Address\",\"Convey\",\"For\",\"Active\",\r\n"
              "\"2014/0200\",\" - \",\"\",\"\",\"\",\"Yes\",\r\n"
              "\"2014/0300\",\" - \",\"\",\"\",\"\",\"Yes\",\r\n"
              "\"2014/0457\",\" - \",\"\",\"\",\"\",\"Yes\",\r\n"
              "\"2014/0458\",\" - \",\"\",\"\",\"\",\"Yes\",\r\n");
}

TEST_F(FileList, GrowsToThreeQuartersOfTheMainWindowAndColoursTheLegend) {
    // The height is a setting outside the dialog, so it is set back to 0 at the end. Three
    // quarters of 1000 makes the list 750 high.
    SetMainWindowClientHeight(1000);
    OnList([&](Dialog&, CPropertiesChangeCurrentFile& list) {
        CRect window, grid, select;
        list.GetWindowRect(&window);
        list.m_grid.GetWindowRect(&grid);
        list.m_btnSelect.GetWindowRect(&select);
        EXPECT_EQ(window.Height(), 750);
        // The grid takes up the added height and the buttons move down with it; if they stayed
        // where they were, the grid would cover them.
        EXPECT_LT(grid.bottom, select.top);
        EXPECT_GT(grid.Height(), 500);
        EXPECT_EQ(list.m_cancelledSquare.colour, kFileRowCancelled);
        EXPECT_EQ(list.m_settledSquare.colour, kFileRowSettled);
    });
    CPropertiesChangeCurrentFile list(*o.doc);
    list.DoModal();
    SetMainWindowClientHeight(0);
}

TEST_F(FileList, EditHoldsTheFileWhileTheSheetIsOpen) {
    // The hold is seen in the record of the logged-on user: a flag and the number of the file. The
    // test needs exactly one such record, as it reads the first.
    const std::vector<long> own = o.Find(kUsersTable, "USERNAME", "MARY3");
    ASSERT_EQ(own.size(), 1u);
    CString held, file;
    ui.OnDialog<CAddNewPropSheet>([&](Dialog& sheet, CAddNewPropSheet& self) {
        // The record is read while the sheet is open, because the hold is given up once the sheet
        // closes.
        EXPECT_FALSE(self.m_bUpdateDenied);
        held = o.Read(kUsersTable, own[0], "USEREXFLAG");
        file = o.Read(kUsersTable, own[0], "USERJOBNO");
        sheet.Cancel();
    });
    OnList([&](Dialog& d, CPropertiesChangeCurrentFile& list) {
        // Row 1 of the three active files is 2014/0457. Edit opens the sheet over the list and
        // comes back to it, so the list must still be open afterwards.
        list.m_grid.SetFocusedRow(list.m_grid.GetRows()->GetAt(1));
        d.Click(id::kEdit);
        EXPECT_TRUE(d.IsOpen());
    });
    CPropertiesChangeCurrentFile list(*o.doc);
    list.DoModal();
    EXPECT_EQ(held, "T");
    EXPECT_EQ(file, "2014/0457");
    // The list itself was cancelled, so it is Edit that made the file current.
    EXPECT_EQ(o.doc->m_currentRefNum, "2014/0457");
    // Given up again.
    EXPECT_EQ(o.Read(kUsersTable, own[0], "USEREXFLAG"), "F");
}

// As a new user of the demo office: its firm, its one file current since the log-on; the
// year's numbering starts again after DEMO01, the last file by number.
TEST_F(FileList, NewFileShowsOnlyTheSheetAndChangeFileFindsTheNewFile) {
    o.doc->SetFirmCode("DEMO");
    // The buyer's settlement agency is the firm itself, which is why the "For" column is expected
    // to say Buyer further down.
    ASSERT_TRUE(o.AddFile("DEMO01", {{"VENDOR", "J & M Seller"}, {"PURCHASER", "K Buyer"}, {"P_SETTCOMP", "DEMO"}}));
    o.doc->SetCurrentFile("DEMO01");
    ui.OnDialog<CAddNewPropSheet>([&](Dialog& sheet, CAddNewPropSheet& self) {
        // What the sheet posted while opening is handled before the boxes are filled.
        ui.RunPostedMessages();
        Dialog details(&self.m_details, sheet.driver());
        details.SetText(file::details::kAddress, "5 New Street, PERTH")
            .SetText(file::details::kSeller, "New Seller")
            .SetText(file::details::kBuyer, "New Buyer");
        sheet.Ok();
    });
    RunCommand(&file::RunNewFileCommand, file::kNewFileCommand);
    // A single dialog is on record, so the file list did not appear before or after the sheet.
    ASSERT_EQ(ui.Dialogs().size(), 1u);
    EXPECT_EQ(ui.Dialogs()[0].className, "CAddNewPropSheet");
    EXPECT_EQ(log, (std::vector<std::string>{"summary", "release"}));
    EXPECT_EQ(o.doc->m_currentRefNum, "2014/0001");

    OnList([&](Dialog&, CPropertiesChangeCurrentFile& list) {
        // The list opens on the two recent files, so the office's other files are not in it.
        EXPECT_EQ(GridReferences(list), (std::vector<CString>{"2014/0001", "DEMO01"}));
        const CXTPReportRecord* demo = list.m_grid.GetRows()->GetAt(1)->GetRecord();
        EXPECT_EQ(demo->GetItem(4)->GetCaption(nullptr), "Buyer");
        list.m_grid.SetFocusedRow(list.m_grid.GetRows()->GetAt(0));
        // Calls the button's handler directly. It acts on the focused row, as a press of Select
        // would.
        list.OnSelect();
    });
    // The new file is already current after it was added. Going back to DEMO01 first makes the
    // last check depend on the choice in the list.
    o.doc->SetCurrentFile("DEMO01");
    RunCommand(&file::RunChangeFileCommand, file::kChangeFileCommand);
    EXPECT_EQ(o.doc->m_currentRefNum, "2014/0001");
}

TEST_F(FileList, TheReferenceBoxOpensTheListWithoutAddAndEdit) {
    // The chooser was installed by the fixture's SetUp; without it the key below would have no
    // list to open.
    ASSERT_TRUE(parties::HasRefNumChooser());
    OnList([&](Dialog& d, CPropertiesChangeCurrentFile& list) {
        EXPECT_FALSE(d.Visible(id::kAdd));
        EXPECT_FALSE(d.Visible(id::kEdit));
        EXPECT_FALSE(list.m_bLedgerMode);
        EXPECT_TRUE(list.m_bMakeCurrent);
        list.m_grid.SetFocusedRow(list.m_grid.GetRows()->GetAt(1));
        d.Ok();
    });
    ui.OnDialog<CSubdivisionBox>([&](Dialog& d, CSubdivisionBox&) {
        // F1 opens the list on top of this box, and the handler above chooses row 1. When the call
        // returns the chosen number is already in the box.
        d.Key(file::subdivision::kReference, VK_F1);
        EXPECT_EQ(d.Text(file::subdivision::kReference), "2014/0457");
        d.Cancel();
    });
    CSubdivisionBox box(*o.doc);
    box.DoModal();
    // The box was cancelled, but the list opened from it had already made the chosen file current.
    EXPECT_EQ(o.doc->m_currentRefNum, "2014/0457");
}

TEST_F(FileList, ChangeReferenceNumberRenamesTheCurrentFile) {
    o.doc->SetCurrentFile("2014/0457");
    ui.OnDialog<CChangeReferenceNumber>([&](Dialog& d, CChangeReferenceNumber&) {
        EXPECT_EQ(d.Caption(), "Change Reference Number");
        EXPECT_EQ(d.Text(file::changeref::kCurrent), "2014/0457");
        // A number in the wrong form brings this message and leaves the box open with the focus on
        // the new number, so the user can correct it. The second try in the same box then
        // succeeds.
        d.driver().ExpectMessageBox("Invalid reference number format", IDOK);
        d.Type(file::changeref::kNew, "2014/09").Ok();
        ASSERT_TRUE(d.IsOpen());
        EXPECT_TRUE(d.Focused(file::changeref::kNew));
        d.driver().ExpectMessageBox("All Done", IDOK);
        d.Type(file::changeref::kNew, "2014/0999").Ok();
        EXPECT_FALSE(d.IsOpen());
    });
    RunCommand(&file::RunChangeReferenceCommand, file::kChangeReferenceCommand);
    EXPECT_EQ(log, std::vector<std::string>{"release"});
    // The document follows the rename, so it does not keep pointing at a number that no longer
    // exists, and the property record is found under the new one.
    EXPECT_EQ(o.doc->m_currentRefNum, "2014/0999");
    EXPECT_EQ(o.Find(kPropsTable, "REFNUM", "2014/0999").size(), 1u);

    // Without a current file only the connection is given back.
    o.doc->m_currentRefNum = "";
    // Forgets the dialogs shown so far; otherwise the check that none appears would see the one
    // from the first run.
    ui.ClearRecords();
    RunCommand(&file::RunChangeReferenceCommand, file::kChangeReferenceCommand);
    EXPECT_TRUE(ui.Dialogs().empty());
    EXPECT_EQ(log, std::vector<std::string>{"release"});
}

TEST_F(FileList, SubdivisionAsksThenCopies) {
    ui.OnDialog<CSubdivisionBox>([&](Dialog& d, CSubdivisionBox&) {
        EXPECT_EQ(d.Caption(), "Subdivision Copy");
        EXPECT_EQ(d.Text(file::subdivision::kCount), "1");
        d.Cancel();
    });
    RunCommand(&file::RunSubdivisionCommand, file::kSubdivisionCommand);
    // Cancelling the box is reported to the user through the context, and the question about
    // creating the properties is not reached.
    EXPECT_EQ(told, std::vector<CString>{"No properties created"});
    EXPECT_EQ(log, (std::vector<std::string>{"tell", "release"}));

    ui.OnDialog<CSubdivisionBox>([&](Dialog& d, CSubdivisionBox&) {
        // Copies 2014/0457 twice. The new numbers do not follow the copied file but the last one
        // in the office: after 2014/0458 come 2014/0459 and 2014/0460.
        d.Type(file::subdivision::kReference, "2014/0457").SetText(file::subdivision::kCount, "2").Ok();
    });
    ui.ExpectMessageBox("2 new properties created startting at 2014/0459", IDOK);
    // This run needs a context with an answer ready for the question, which RunCommand does not
    // give, so it is built here.
    shell::testing::RecordingContext ctx(file::kSubdivisionCommand, o.doc.get());
    ctx.answers = {true};
    file::RunSubdivisionCommand(ctx);
    EXPECT_EQ(ctx.questions, std::vector<CString>{"Are you sure you want to create 2 new properties"});
    // The first of the new files becomes the current one, not the last.
    EXPECT_EQ(o.doc->m_currentRefNum, "2014/0459");
    EXPECT_EQ(o.Find(kPropsTable, "REFNUM", "2014/0460").size(), 1u);
}

}  // namespace
