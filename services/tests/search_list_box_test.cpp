// The Search List as the user works it: the filter choices and typed text, cancelled rows,
// Delete with its question and the in-use retry, Save CSV, and the View Searches command.
#include "services/ui/search_list_box.h"

#include "controls/grid_report/list_dialogs.h"
#include "controls/grid_report/print_grid_report.h"
#include "services/ui/search_print_options.h"

#include "core/window_routes.h"
#include "platform/mfc/testing/ui_driver.h"
#include "platform/win/csv_reader.h"
#include "services/ui/install.h"
#include "services/ui/resources.h"
#include "services/search_list.h"
#include "services/search_print.h"
#include "services/search_requests.h"
#include "services/tests/services_office.h"
#include "shell/command_ids.h"
#include "shell/command_table.h"
#include "shell/tests/recording_context.h"

#include <gtest/gtest.h>

#include <QtCore/qnamespace.h>

#include <filesystem>
#include <functional>

namespace {

using namespace services;
using mfc::testing::Dialog;
using servicestest::ServicesOffice;

// Drives the Search List through its controls against a real search table and checks both the rows
// shown and the records behind them. The fixture fills the table with one search for each state,
// and Run opens a new list on it, plays a script while the dialog is modal and returns the rows
// left at the end. Changes stay in the table between runs of one test, so a later Run sees what an
// earlier one deleted or marked. Message boxes are answered from expectations that must be set
// before the Run that raises them.
class SearchListBox : public ::testing::Test {
protected:
    SearchListBox() {
        // The two dates make the state: neither is unordered, an order date alone is ordered, both
        // is received. The records are added in the order the tests expect to see them in the
        // grid.
        unorderedLand = Search("L", "SMITH", "", "", "1234/567");
        unorderedStrata = Search("S", "JONES", "", "", "/");
        ordered = Search("L", "BROWN", "20250501", "", "12");
        received = Search("L", "OLD \"MILL", "20250501", "20250503", "13");
        cancelled = Search("L", "GREEN", "", "", "14");
        // The cancelled search is an ordinary record with its delete mark set. It has no order
        // date either, so the mark alone keeps it out of the unordered list.
        DATA4* t = d4open(o.Builder(), o.TablePath(kSearchTable));
        d4go(t, cancelled);
        d4delete(t);
        d4close(t);
    }
    long Search(const char* mode, const char* owner, const char* ordered, const char* received, const char* number) {
        return o.Add(kSearchTable, {{"CODE", "DEMO"}, {"MODE", mode}, {"OWNER", owner}, {"NUMBER", number},
                                    {"ADDRESS", "1 Hay St"}, {"DATE_ORD", ordered}, {"DATE_REC", received},
                                    {"DATE_REQ", "20250430"}});
    }
    // Runs the list with the script; the rows shown when the script ends.
    std::vector<long> Run(std::function<void(Dialog&, CSearchListBox&)> script) {
        std::vector<long> shown;
        // The handler is set before DoModal, which returns only once the dialog has closed. That
        // is why the captured locals are still alive when the script runs.
        ui.OnDialog<CSearchListBox>([&](Dialog& d, CSearchListBox& box) {
            script(d, box);
            // Read before Cancel, while the box and its grid still exist.
            shown = box.ShownRecords();
            d.Cancel();
        });
        CSearchListBox box(*o.doc);
        box.DoModal();
        return shown;
    }
    static void Select(CSearchListBox& box, std::vector<int> rows) {
        CXTPReportControl& grid = box.Grid();
        // Delete asks nothing without a focused row, so the first of the rows gets the focus as
        // well as the selection.
        grid.SetFocusedRow(grid.GetRows()->GetAt(rows[0]));
        for (int r : rows) grid.GetRows()->GetAt(r)->SetSelected(TRUE);
    }
    static CString Cell(CSearchListBox& box, int row, int column) {
        auto* item = dynamic_cast<CXTPReportRecordItemText*>(box.Grid().GetRows()->GetAt(row)->GetRecord()->GetItem(column));
        // "?" marks a cell that holds no text item, so a test expecting an empty cell cannot pass
        // by mistake.
        return item ? item->GetValue() : CString("?");
    }
    bool Deleted(long record) {
        DATA4* t = d4open(o.Builder(), o.TablePath(kSearchTable));
        d4go(t, record);
        const bool deleted = d4deleted(t) != 0;
        d4close(t);
        return deleted;
    }

    ServicesOffice o;
    mfc::testing::UiDriver ui;
    long unorderedLand = 0, unorderedStrata = 0, ordered = 0, received = 0, cancelled = 0;
};

TEST_F(SearchListBox, OpensOnUnorderedAndAllWithTheGridAndButtons) {
    std::vector<long> shown = Run([&](Dialog& d, CSearchListBox& box) {
        EXPECT_EQ(d.Caption(), "Search List");
        EXPECT_EQ(d.Text(kIdcSearchStates), "Unordered Searches");
        EXPECT_EQ(d.Text(kIdcSearchColumn), "All");
        EXPECT_FALSE(d.Checked(kIdcSearchShowDeleted));
        CXTPReportColumns* columns = box.Grid().GetColumns();
        ASSERT_EQ(columns->GetCount(), 5);
        EXPECT_EQ(columns->GetAt(0)->GetCaption(), "Code");
        EXPECT_EQ(columns->GetAt(2)->GetCaption(), "Owners Name");
        EXPECT_EQ(columns->GetAt(4)->GetCaption(), "Number");
        EXPECT_EQ(Cell(box, 0, 2), "SMITH");
        EXPECT_EQ(Cell(box, 0, 4), "1234/567");
        EXPECT_EQ(Cell(box, 1, 4), "") << "a lone / shows empty";
    });
    // Three of the five records are missing: the ordered and received ones by their dates, the
    // cancelled one by its delete mark.
    EXPECT_EQ(shown, (std::vector<long>{unorderedLand, unorderedStrata}));
}

// Each Run opens a new box, so the choices made in one script do not carry over to the next.
TEST_F(SearchListBox, TheTypedTextAndChoicesFilterOnEnter) {
    // Column "Mode", typed "l" (capitals as typed), Enter presses Find.
    EXPECT_EQ(Run([&](Dialog& d, CSearchListBox&) {
                  // The state stays on Unordered Searches. The ordered, received and cancelled
                  // records are mode L too, so a single row shows that the column filter narrows
                  // the state filter and does not replace it.
                  d.SelectString(kIdcSearchColumn, "Mode");
                  d.Focus(kIdcSearchText).PressKeys("l").PressKey(Qt::Key_Return);
                  EXPECT_EQ(d.Text(kIdcSearchText), "L");
              }),
              (std::vector<long>{unorderedLand}));
    // A quote in the text stays a literal and finds that owner.
    EXPECT_EQ(Run([&](Dialog& d, CSearchListBox&) {
                  // The owner looked for has a received search, which the opening choice of
                  // unordered ones would hide.
                  d.SelectString(kIdcSearchStates, "All Searches");
                  d.SelectString(kIdcSearchColumn, "Owner Name");
                  d.Focus(kIdcSearchText).PressKeys("old \"mill").PressKey(Qt::Key_Return);
              }),
              (std::vector<long>{received}));
    // Every record with Show Deleted?, the cancelled one red.
    EXPECT_EQ(Run([&](Dialog& d, CSearchListBox& box) {
                  d.SelectString(kIdcSearchStates, "All Searches");
                  d.Focus(kIdcSearchShowDeleted).PressKey(Qt::Key_Space);
                  d.Click(kIdcSearchFind);
                  // An ASSERT, because the colour checks below reach for row 4, which is there
                  // only if all five records are shown.
                  ASSERT_EQ(box.Grid().GetRows()->GetCount(), 5);
                  // The cancelled record was added last, so it is row 4. A COLORREF keeps red in
                  // its low byte, so 0x0000FF is pure red, and all five cells of the row must have
                  // it.
                  for (int c = 0; c < 5; ++c)
                      EXPECT_EQ(box.Grid().GetRows()->GetAt(4)->GetRecord()->GetItem(c)->GetBackgroundColor(),
                                COLORREF(0x0000FF));
                  EXPECT_NE(box.Grid().GetRows()->GetAt(0)->GetRecord()->GetItem(0)->GetBackgroundColor(),
                            COLORREF(0x0000FF));
              }),
              (std::vector<long>{unorderedLand, unorderedStrata, ordered, received, cancelled}));
    // The received search has an order date too but is not listed, so a receipt date takes a
    // search out of this state.
    EXPECT_EQ(Run([&](Dialog& d, CSearchListBox&) {
                  d.SelectString(kIdcSearchStates, "Ordered Searches");
                  d.Click(kIdcSearchFind);
              }),
              (std::vector<long>{ordered}));
}

TEST_F(SearchListBox, DeleteAsksAndNoStillRefills) {
    // Without a focused row nothing is asked.
    Run([&](Dialog& d, CSearchListBox&) { d.Click(kIdcSearchDelete); });
    EXPECT_TRUE(ui.MessageBoxes().empty());

    ui.ExpectMessageBox(kDeleteSearchesQuestion, IDNO);
    Run([&](Dialog& d, CSearchListBox& box) {
        Select(box, {0, 1});
        // Added behind the open list, which still shows two rows. Only a refill can bring the
        // count to three, so the check after No tells a refilled grid from an untouched one.
        o.Add(kSearchTable, {{"CODE", "DEMO"}, {"MODE", "L"}, {"OWNER", "NEW"}});
        d.Click(kIdcSearchDelete);
        EXPECT_EQ(box.ShownRecords().size(), 3u) << "refilled after No";
    });
    EXPECT_FALSE(Deleted(unorderedLand));

    ui.ExpectMessageBox(kDeleteSearchesQuestion, IDYES);
    std::vector<long> shown = Run([&](Dialog& d, CSearchListBox& box) {
        Select(box, {0, 1});
        d.Click(kIdcSearchDelete);
    });
    EXPECT_TRUE(Deleted(unorderedLand));
    EXPECT_TRUE(Deleted(unorderedStrata));
    // The search added in the run before is the one left: three unordered, less the two deleted.
    EXPECT_EQ(shown.size(), 1u);
}

TEST_F(SearchListBox, DeleteOnAHeldTableOffersRetryAndCancel) {
    // A second handle on the table plays the other user. Its lock lasts through the next two runs,
    // until the d4unlock below.
    DATA4* other = d4open(o.Builder(), o.TablePath(kSearchTable));
    ASSERT_NE(other, nullptr);
    // d4lockAll returns 0 when it has the lock; without it the in-use box would never come up.
    ASSERT_EQ(d4lockAll(other), 0);
    ui.ExpectMessageBox(kDeleteSearchesQuestion, IDYES);
    ui.ExpectMessageBox(kSearchInUseMessage, IDCANCEL);
    Run([&](Dialog& d, CSearchListBox& box) {
        Select(box, {0});
        d.Click(kIdcSearchDelete);
    });
    EXPECT_FALSE(Deleted(unorderedLand));

    // Retry tries the lock again with the same rows; released, the rows are deleted.
    ui.ExpectMessageBox(kDeleteSearchesQuestion, IDYES);
    // The table is still held when Retry is answered, so the same box comes up again and needs a
    // second answer.
    ui.ExpectMessageBox(kSearchInUseMessage, IDRETRY);
    ui.ExpectMessageBox(kSearchInUseMessage, IDCANCEL);
    Run([&](Dialog& d, CSearchListBox& box) {
        Select(box, {0});
        d.Click(kIdcSearchDelete);
    });
    // Two boxes from the first run and three from this one: the question, then the in-use box
    // twice.
    EXPECT_EQ(ui.MessageBoxes().size(), 5u);
    EXPECT_FALSE(Deleted(unorderedLand));
    d4unlock(other);
    d4close(other);
    // No in-use box is expected this time, since the lock is gone and the delete goes through
    // after the question.
    ui.ExpectMessageBox(kDeleteSearchesQuestion, IDYES);
    Run([&](Dialog& d, CSearchListBox& box) {
        Select(box, {0});
        d.Click(kIdcSearchDelete);
    });
    EXPECT_TRUE(Deleted(unorderedLand));
}

TEST_F(SearchListBox, PrintMarksTheUnorderedOnesAndASecondPrintListsNothing) {
    // One entry is added for each report dialog, so the two prints can be compared after the run.
    std::vector<int> rows;
    std::vector<CString> headers;
    ui.OnDialog<CSearchPrintOptions>([](Dialog& d, CSearchPrintOptions&) {
        // Space ticks the mark option, which has the print write the order date into the searches
        // it lists.
        d.Focus(kIdcPrintMark).PressKey(Qt::Key_Space);
        d.Ok();
    });
    ui.OnDialog<CPrintGridReport>([&](Dialog& d, CPrintGridReport& report) {
        rows.push_back(report.Grid.GetRows()->GetCount());
        headers.push_back(report.HeaderText);
        // The report is cancelled, yet the order date is checked below: marking does not depend on
        // how the report is closed.
        d.Cancel();
    });
    std::vector<long> shown = Run([&](Dialog& d, CSearchListBox&) {
        d.Click(kIdcSearchPrint);
        d.Click(kIdcSearchPrint);
        // Find fills the grid again from the table, so the rows returned reflect the marks.
        d.Click(kIdcSearchFind);
    });
    // Stops here if a report did not open, since both entries are read by index below.
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0], 8) << "two searches of four rows";
    EXPECT_EQ(rows[1], 0) << "the header alone";
    // The first 31 characters end after the day, 14, and leave out the rest of the date.
    EXPECT_EQ(headers[0].Left(31), "Searches to be Ordered as at 14");
    EXPECT_EQ(o.Read(kSearchTable, unorderedLand, "DATE_ORD"), "20250514");
    EXPECT_TRUE(shown.empty()) << "no unordered search is left";
}

TEST_F(SearchListBox, TheUserSelectsSeveralRowsAndDeletesThemAll) {
    ui.ExpectMessageBox(kDeleteSearchesQuestion, IDYES);
    Run([&](Dialog& d, CSearchListBox& box) {
        // All Searches without Show Deleted gives four rows: the two unordered, the ordered and
        // the received. Row 3 is therefore the received one.
        d.SelectString(kIdcSearchStates, "All Searches");
        d.Click(kIdcSearchFind);
        CXTPReportControl& grid = box.Grid();
        // A click on the first row, Shift+Down to the second, Ctrl+click on the fourth.
        d.MouseClick(kIdcSearchGrid, grid.GetRowRect(grid.GetRows()->GetAt(0)).CenterPoint());
        d.PressKey(Qt::Key_Down, Qt::ShiftModifier);
        EXPECT_EQ(grid.GetSelectedRows()->GetCount(), 2);
        // The Ctrl+click skips row 2, so the selection has a gap. The key travels as MK_CONTROL in
        // the messages themselves, and the button-up carries no MK_LBUTTON because the button is
        // no longer down.
        const CPoint fourth = grid.GetRowRect(grid.GetRows()->GetAt(3)).CenterPoint();
        ::SendMessage(grid.GetSafeHwnd(), WM_LBUTTONDOWN, MK_LBUTTON | MK_CONTROL, MAKELPARAM(fourth.x, fourth.y));
        ::SendMessage(grid.GetSafeHwnd(), WM_LBUTTONUP, MK_CONTROL, MAKELPARAM(fourth.x, fourth.y));
        EXPECT_EQ(grid.GetSelectedRows()->GetCount(), 3);
        d.Focus(kIdcSearchDelete).PressKey(Qt::Key_Space);
        // Checked inside the script, so the list must have refilled by itself after the delete,
        // with only the skipped row left.
        EXPECT_EQ(box.ShownRecords(), std::vector<long>{ordered});
    });
    EXPECT_TRUE(Deleted(unorderedLand));
    EXPECT_TRUE(Deleted(unorderedStrata));
    EXPECT_FALSE(Deleted(ordered));
    EXPECT_TRUE(Deleted(received));
}

TEST_F(SearchListBox, GrowsToThreeQuartersWithTheButtonsBelowTheGrid) {
    // Three quarters of 1000 is the 750 expected for the window below.
    SetMainWindowClientHeight(1000);
    Run([&](Dialog&, CSearchListBox& box) {
        CRect window, grid, cancel, find;
        // These are all screen coordinates, so the edges of the window and its controls can be
        // compared directly.
        box.GetWindowRect(&window);
        box.Grid().GetWindowRect(&grid);
        box.GetDlgItem(IDCANCEL)->GetWindowRect(&cancel);
        box.GetDlgItem(kIdcSearchFind)->GetWindowRect(&find);
        EXPECT_EQ(window.Height(), 750);
        EXPECT_LT(grid.bottom, cancel.top);
        EXPECT_GT(cancel.bottom, window.bottom - 60) << "the buttons moved down with the bottom";
        EXPECT_LT(find.bottom, grid.top) << "the search row stays above";
        EXPECT_GT(grid.Height(), 450);
    });
    // The height is not part of the fixture, so the test sets it back itself. The checks above are
    // EXPECTs, which do not return on failure, so this line is still reached.
    SetMainWindowClientHeight(0);
}

TEST_F(SearchListBox, TheRequestLetterTakesTheOfficesAccountAndBoxNumbers) {
    // The trailing blanks are deliberate: the letter must show the account number without them.
    // RateLTOA ends up as the account number and RateLTOB as the box number.
    o.Write(10, 1, "RateLTOA", "123456  ");
    o.Write(10, 1, "RateLTOB", "99");
    CString header, pdf;
    std::vector<int> widths;
    ui.OnDialog<CSearchPrintOptions>([](Dialog& d, CSearchPrintOptions&) {
        d.Focus(kIdcPrintMark).PressKey(Qt::Key_Space);
        // Return closes the options here, where the other print test uses Ok.
        d.PressKey(Qt::Key_Return);
    });
    ui.OnDialog<CPrintGridReport>([&](Dialog& d, CPrintGridReport& report) {
        header = report.HeaderText;
        pdf = report.PdfPath();
        for (int c = 0; c < report.Grid.GetColumns()->GetCount(); ++c)
            widths.push_back(report.Grid.GetColumns()->GetAt(c)->GetWidth());
        d.Cancel();
    });
    Run([&](Dialog& d, CSearchListBox&) { d.Click(kIdcSearchPrint); });
    const CString firm = o.doc->GetFirmName();
    // The rendering before the dialog turns the letter's tabs into blanks.
    CString letter = firm + " - Search Request List.\n\n"
                             "Date\t: 14/05/2025\n\n"
                             "Please deliver searches to L.T.O. Box Number : 99\n\n"
                             "Account Number\t: 123456\n\n"
                             "    If Cancelled Certificate of Title, please supply a copy of new C/T.\n"
                             "    If Subject to Dealing, please isssue Subject to Dealing Search\n";
    letter.Replace("\t", "   ");
    EXPECT_EQ(header, letter);
    // The report has a grid of its own with three columns, not the five of the list.
    EXPECT_EQ(widths, (std::vector<int>{100, 400, 200}));
    // The name carries the date and time of the print, 14/05/2025 10:30:00, as yyyymmddhhmmss.
    EXPECT_EQ(pdf, o.doc->GetScratchFolder() + "\\SearchList_20250514103000.pdf");
    EXPECT_EQ(o.Read(kSearchTable, unorderedStrata, "DATE_ORD"), "20250514");
}

TEST_F(SearchListBox, ASearchTableThatDoesNotOpenLeavesTheGridEmpty) {
    // The file goes after the fixture has filled it and before the list opens it. A failed remove
    // ends the test before the routes are installed, so none are left behind.
    ASSERT_TRUE(std::filesystem::remove(o.office.Native(o.TablePath(kSearchTable)))) << o.TablePath(kSearchTable).GetString();
    InstallWindowRoutes();
    ui.ExpectMessageBoxContaining("Cannot open");
    // The box still opens and runs its script, only with no rows, and the empty result says the
    // same of ShownRecords.
    EXPECT_TRUE(Run([&](Dialog&, CSearchListBox& box) { EXPECT_EQ(box.Grid().GetRows()->GetCount(), 0); }).empty());
    RemoveWindowRoutes();
}

TEST_F(SearchListBox, SaveCsvWritesTheGrid) {
    const CString path = o.office.scratchDir + "\\searches.csv";
    ui.OnFileDialog([&](mfc::ui::FileDialogRequest& request) {
        EXPECT_EQ(request.defaultExt, "csv");
        EXPECT_EQ(request.filter, "CSV Files (*.csv)|*.csv|All Files (*.*)|*.*||");
        // The handler stands in for the user choosing a name: it fills in the path and returns
        // true.
        request.result = {path};
        return true;
    });
    ui.ExpectMessageBox("Saved Grid to CSV File", IDOK);
    Run([&](Dialog& d, CSearchListBox&) { d.Click(kIdcSearchSaveCsv); });
    COXCsvFile reader;
    ASSERT_TRUE(reader.Open(path));
    // The first line of the file holds the headings and must be read before the data lines.
    ASSERT_TRUE(reader.ReadHeadings(0));
    ASSERT_TRUE(reader.ReadLine());
    EXPECT_EQ(reader.Column(0), "DEMO");
    EXPECT_EQ(reader.Column(2), "SMITH");
    EXPECT_EQ(reader.Column(4), "1234/567");
    ASSERT_TRUE(reader.ReadLine());
    EXPECT_EQ(reader.Column(2), "JONES");
    // No third line, so the file holds just the two unordered searches the grid showed.
    EXPECT_FALSE(reader.ReadLine());
}

TEST_F(SearchListBox, ViewSearchesOpensTheListAndGivesTheConnectionBack) {
    InstallWindowRoutes();
    InstallServices();
    shell::testing::RecordingContext ctx(ID_VIEW_SEARCHES, o.doc.get());
    // The checks in the handler run only if the dialog comes up, so this flag makes a command that
    // opens nothing fail the test.
    bool opened = false;
    ui.OnDialog<CSearchListBox>([&](Dialog& d, CSearchListBox& box) {
        opened = true;
        EXPECT_EQ(box.ShownRecords().size(), 2u);
        d.Cancel();
    });
    shell::RuleInputs in;
    // Default inputs are enough for the command to be enabled, and the same ones are then used to
    // run it.
    EXPECT_TRUE(shell::QueryCommandState(ID_VIEW_SEARCHES, in).enabled);
    EXPECT_TRUE(shell::RunCommand(ctx, in));
    EXPECT_TRUE(opened);
    // The whole log is compared, so the connection must be released exactly once and nothing else
    // recorded.
    EXPECT_EQ(ctx.log, (std::vector<std::string>{"release"}));
    RemoveWindowRoutes();
}

}  // namespace
