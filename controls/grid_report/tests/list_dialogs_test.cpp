// The list dialogs' shared pieces through the headless driver: Save CSV asks for a file and
// writes every record in record order with the hidden columns, and a list dialog grows to
// three quarters of the recorded main window height (the reference height while none is).
#include "controls/grid_report/list_dialogs.h"
#include "controls/grid_report/print_grid_report.h"
#include "controls/grid_report/tests/grid_report_test_support.h"

#include "platform/mfc/testing/ui_driver.h"
#include "platform/mfc/ui/dialog.h"
#include "platform/mfc/ui/file_dialog.h"
#include "platform/xtp/report_control.h"
#include "platform/xtp/report_view.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using gridtest::readFile;

constexpr int kGrid = 100;
constexpr int kBottomButton = 101;

// The order of the AddItem calls fixes the item indexes, 0 and then 1, which the columns made in
// fillGrid name as their own.
class TwoTextRecord : public CXTPReportRecord {
public:
    TwoTextRecord(LPCTSTR first, LPCTSTR second) {
        AddItem(new CXTPReportRecordItemText(first));
        AddItem(new CXTPReportRecordItemText(second));
    }
};

// A grid of two columns, the second hidden, sorted descending on the first.
void fillGrid(CXTPReportControl& grid) {
    grid.AddColumn(new CXTPReportColumn(0, "Ref #", 100));
    auto* hidden = grid.AddColumn(new CXTPReportColumn(1, "For", 0, FALSE, XTP_REPORT_NOICON, FALSE, FALSE));
    hidden->SetVisible(FALSE);
    grid.AddRecord(new TwoTextRecord("A1", "Both"));
    // This record and the next carry text that cannot go into a CSV cell unchanged: a line break
    // and double quotes.
    grid.AddRecord(new TwoTextRecord("C3", "Line1\r\nLine2"));
    grid.AddRecord(new TwoTextRecord("B2", "Say \"hi\""));
    // Descending order on the first column shows C3, B2, A1, while the records keep their
    // insertion order A1, C3, B2. The two orders must differ, or the save test could not tell
    // which one the file follows.
    grid.GetColumns()->GetSortOrder()->Add(grid.GetColumns()->GetAt(0), FALSE);
    // Populate builds the rows from the records and the sort order, so it comes after both are
    // set.
    grid.Populate();
}

TEST(SaveGridCsv, AsksForAFileAndWritesRecordsInTheirOrderWithHiddenColumns) {
    mfc::testing::UiDriver ui;
    gridtest::Folder folder;
    CXTPReportControl grid;
    fillGrid(grid);
    ASSERT_EQ(grid.GetRows()->GetAt(0)->GetRecord()->GetIndex(), 1);  // the screen shows C3 first

    mfc::ui::FileDialogRequest asked;
    bool answer = false;
    // One handler serves both saves. It reads `answer` by reference, so the first call cancels the
    // dialog and the second supplies a path. The request is copied before a result is put in, so
    // the checks below see it as SaveGridCsv made it.
    ui.OnFileDialog([&](mfc::ui::FileDialogRequest& r) {
        asked = r;
        if (answer) r.result = {folder.program("files.csv")};
        return answer;
    });
    SaveGridCsv(nullptr, grid);
    EXPECT_FALSE(asked.open);
    EXPECT_EQ(asked.defaultExt, "csv");
    EXPECT_EQ(asked.filter, "CSV Files (*.csv)|*.csv|All Files (*.*)|*.*||");
    // The mask limits the check to these two flags; others may be set without failing it.
    EXPECT_EQ(asked.flags & (OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT), DWORD(OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT));
    // A cancelled dialog must leave neither a file nor a message box behind.
    EXPECT_FALSE(std::filesystem::exists(folder.native("files.csv")));
    EXPECT_TRUE(ui.MessageBoxes().empty());

    answer = true;
    // The box comes up inside SaveGridCsv, so its answer has to be registered before the call.
    ui.ExpectMessageBox("Saved Grid to CSV File", IDOK);
    SaveGridCsv(nullptr, grid);
    // Every line, the header included, ends with a comma before its line break. The break inside
    // C3's cell becomes " - " and the quotes in B2's cell are doubled, so Say "hi" is written as
    // "Say ""hi""".
    EXPECT_EQ(readFile(folder.native("files.csv")),
              "\"Ref #\",\"For\",\r\n\"A1\",\"Both\",\r\n\"C3\",\"Line1 - Line2\",\r\n\"B2\",\"Say \"\"hi\"\"\",\r\n");
}

TEST(SaveGridCsv, AFileThatCannotBeWrittenShowsNothing) {
    mfc::testing::UiDriver ui;
    gridtest::Folder folder;
    CXTPReportControl grid;
    fillGrid(grid);
    ui.OnFileDialog([&](mfc::ui::FileDialogRequest& r) {
        // The handler accepts the dialog but names a folder that was never created, so the save
        // fails at writing and not through a cancel.
        r.result = {folder.program("no such folder\\files.csv")};
        return true;
    });
    SaveGridCsv(nullptr, grid);
    EXPECT_TRUE(ui.MessageBoxes().empty());
}

class ListDialog : public ::testing::Test {
protected:
    ListDialog()
        : m_registered((xtp::registerReportWindowClass(), true)),
          m_template(mfc::ui::DialogBuilder(9001, "List", 0, 0, 200, 100)
                         .Control("", kGrid, XTPREPORTCTRL_CLASSNAME, WS_BORDER, 7, 7, 186, 60)
                         .PushButton("Save CSV", kBottomButton, 7, 78, 50, 14)
                         .Get()) {}
    // The recorded height outlives a single test, so it goes back to 0, which stands for no
    // record, before the next one runs.
    ~ListDialog() override { SetMainWindowClientHeight(0); }

    struct Seen {
        // No test expects -1, so a handler that never ran shows up as a failed growth check.
        int growth = -1;
        CRect window, grid, button;
    };
    // Opens the dialog, grows it and measures it before and after.
    Seen Grow(Seen& before) {
        Seen after;
        // The handler runs while DoModal below is open, so it must be registered first, and its
        // EndDialog call is what lets DoModal return.
        ui.OnDialog<CDialog>([&](mfc::testing::Dialog&, CDialog& d) {
            CWnd* grid = d.GetDlgItem(kGrid);
            CWnd* button = d.GetDlgItem(kBottomButton);
            // The rectangles are in screen coordinates, so comparing the tops before and after
            // also relies on the dialog's upper edge staying where it was.
            d.GetWindowRect(&before.window);
            grid->GetWindowRect(&before.grid);
            button->GetWindowRect(&before.button);
            after.growth = GrowListDialog(d, grid, {button, nullptr});
            d.GetWindowRect(&after.window);
            grid->GetWindowRect(&after.grid);
            button->GetWindowRect(&after.button);
            d.EndDialog(IDCANCEL);
        });
        CDialog dialog(m_template);
        dialog.DoModal();
        return after;
    }

    mfc::testing::UiDriver ui;
    bool m_registered;  // the grid's window class
    mfc::ui::DialogTemplate m_template;
};

TEST_F(ListDialog, GrowsToThreeQuartersOfTheRecordedHeightMovingTheBottomDown) {
    SetMainWindowClientHeight(1000);
    EXPECT_EQ(MainWindowClientHeight(), 1000);
    Seen before;
    const Seen after = Grow(before);
    EXPECT_EQ(after.window.Height(), 750);
    // The expected growth comes from the measured height because the template is sized in dialog
    // units, whose pixel size depends on the font. A dialog 200 pixels high would have to grow by
    // 550.
    const int growth = 750 - before.window.Height();
    EXPECT_EQ(after.growth, growth);
    EXPECT_EQ(after.button.top, before.button.top + growth);
    EXPECT_EQ(after.button.Height(), before.button.Height());
    EXPECT_EQ(after.grid.top, before.grid.top);
    EXPECT_EQ(after.grid.Height(), before.grid.Height() + growth);
}

TEST_F(ListDialog, ATallEnoughDialogStaysAndNoRecordFallsBackToTheReferenceHeight) {
    // Three quarters of 100 is 75 pixels, less than the dialog already has, so the growth must be
    // 0 and not negative.
    SetMainWindowClientHeight(100);
    Seen before;
    const Seen after = Grow(before);
    EXPECT_EQ(after.growth, 0);
    EXPECT_EQ(after.window, before.window);
    EXPECT_EQ(after.button, before.button);

    SetMainWindowClientHeight(0);
    EXPECT_EQ(MainWindowClientHeight(), GridReportReferenceHeight());
}

}  // namespace
