// The report grid control: filled and read without a window as reports do, and in a window
// driven by mouse and key messages: header sorting, selection, check boxes, in-place
// editing and the notifications its parent gets.
#include "platform/xtp/report_control.h"

#include "platform/mfc/ui/controls.h"
#include "platform/mfc/ui/window_core.h"
#include "platform/xtp/tests/ui_test_support.h"

#include <QCoreApplication>
#include <QWidget>
#include <QDropEvent>
#include <QFontMetrics>
#include <QMimeData>
#include <QUrl>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

// The grid's child id. Parent::OnNotify drops notifications from other ids, so a second grid in
// the same parent must take a different one, as the drop test does with kGridId + 1, to stay out
// of the counts.
const int kGridId = 2148;

// Stands in for the dialog that owns a grid: it logs each notification of the grid under test in
// order of arrival, then lets the test react to it through a callback.
class Parent : public CWnd {
public:
    std::vector<UINT> codes;
    // Not parallel to codes: an entry is added for just the four codes that OnNotify casts. The
    // pointers are not owned, so read them only while the grid still holds their records.
    std::vector<CXTPReportRecordItem*> items;
    std::function<void(UINT)> after;  // what the parent does on a notification

protected:
    // Returns FALSE for other senders, which leaves their notification unhandled and unlogged.
    BOOL OnNotify(WPARAM, LPARAM lParam, LRESULT* pResult) override {
        auto* hdr = reinterpret_cast<NMHDR*>(lParam);
        if (hdr->idFrom != static_cast<UINT_PTR>(kGridId)) return FALSE;
        codes.push_back(hdr->code);
        // The cast to the larger structure is made for these codes alone; for any other code just
        // the plain NMHDR part is read.
        if (hdr->code == NM_CLICK || hdr->code == NM_DBLCLK || hdr->code == XTP_NM_REPORT_CHECKED ||
            hdr->code == XTP_NM_REPORT_VALUECHANGED) {
            items.push_back(reinterpret_cast<XTP_NM_REPORTRECORDITEM*>(hdr)->pItem);
        }
        // Runs after the logging because the callback may refill the grid and delete the item that
        // was just notified. Nothing in the notification is read once it returns.
        if (after) after(hdr->code);
        *pResult = 0;
        return TRUE;
    }
};

// Works with or without a window. The item data on each name cell, 100 to 103 in order of adding,
// identifies a record after sorting has moved its row: smith 100, Adams 101, jones 102, Baker 103.
void fill(CXTPReportControl& grid) {
    grid.AddColumn(new CXTPReportColumn(0, "Name", 120));
    grid.AddColumn(new CXTPReportColumn(1, "Amount", 80))->SetAlignment(xtpColumnTextRight);
    grid.AddColumn(new CXTPReportColumn(2, "Done", 50));
    const char* names[] = {"smith", "Adams", "jones", "Baker"};
    const double amounts[] = {12.5, 100, -3, 9.75};
    for (int i = 0; i < 4; ++i) {
        auto* r = new CXTPReportRecord;
        r->AddItem(new CXTPReportRecordItemText(names[i]))->SetItemData(static_cast<DWORD_PTR>(100 + i));
        r->AddItem(new CXTPReportRecordItemNumber(amounts[i], "%.2f"));
        // This item has no text of its own; tests reach its check box as item 2 of a record.
        r->AddItem(new CXTPReportRecordItem)->HasCheckbox(TRUE);
        grid.AddRecord(r);
    }
    // Rows are built from the records here, so tests that go through GetRows() depend on this
    // call.
    grid.Populate();
}

// Walks the rows, not the records, so the names come back in display order and a sort shows up in
// the result.
std::vector<std::string> shownNames(CXTPReportControl& grid) {
    std::vector<std::string> out;
    CXTPReportColumn* name = grid.GetColumns()->GetAt(0);
    for (int i = 0; i < grid.GetRows()->GetCount(); ++i)
        out.push_back(grid.GetRows()->GetAt(i)->GetRecord()->GetItem(0)->GetCaption(name).str());
    return out;
}

TEST(ReportControl, FilledAndReadWithoutAWindow) {
    CXTPReportControl grid;
    fill(grid);
    ASSERT_EQ(grid.GetSafeHwnd(), nullptr);
    EXPECT_EQ(grid.GetRows()->GetCount(), 4);
    EXPECT_EQ(grid.GetColumns()->GetCount(), 3);
    EXPECT_EQ(grid.GetRecords()->GetAt(1)->GetItem(1)->GetCaption(grid.GetColumns()->GetAt(1)), "100.00");
    // FALSE sorts descending, by value and not by text: 100, 12.5, 9.75, -3. Compared as text,
    // "9.75" would come ahead of "100.00" and Baker would lead.
    grid.GetColumns()->GetSortOrder()->Add(grid.GetColumns()->GetAt(1), FALSE);
    grid.Populate();
    EXPECT_EQ(shownNames(grid), (std::vector<std::string>{"Adams", "smith", "Baker", "jones"}));
    // After the sort row 2 is Baker, the fourth record added, hence item data 103. Setting the
    // focus also selects the row.
    grid.SetFocusedRow(grid.GetRows()->GetAt(2));
    EXPECT_EQ(grid.GetSelectedRows()->GetCount(), 1);
    EXPECT_EQ(grid.GetSelectedRows()->GetAt(0)->GetRecord()->GetItem(0)->GetItemData(), 103u);
    // Geometry needs a window; without one it is empty and nothing is drawn.
    EXPECT_TRUE(grid.GetRowRect(grid.GetRows()->GetAt(0)).IsRectEmpty());
    EXPECT_EQ(grid.HitTest(CPoint(10, 30)), nullptr);
    // Takes the record away along with its row, which is why the record count falls from 4 to 3.
    grid.RemoveRowEx(grid.GetRows()->GetAt(0));
    EXPECT_EQ(grid.GetRecords()->GetCount(), 3);
    grid.ResetContent();
    EXPECT_EQ(grid.GetRows()->GetCount(), 0);
}

// Gives each test a visible parent with a filled grid in it. Input goes in as window messages in
// the grid's client coordinates, and results are read from the grid or from the parent's log. The
// ui helper for timers and posted messages comes from the base class.
class ReportWindowTest : public xtp::testing::WindowTest {
protected:
    // The order matters: the base set-up comes first, then the parent, since the grid is created
    // as its child. A failed ASSERT here keeps the test body from running.
    void SetUp() override {
        WindowTest::SetUp();
        ASSERT_TRUE(parent.CreateEx(0, nullptr, "Grid", WS_POPUP | WS_VISIBLE, 0, 0, 420, 300, nullptr, nullptr));
        ASSERT_TRUE(grid.Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP, CRect(0, 0, 400, 280), &parent, kGridId));
        fill(grid);
    }
    // Undoes SetUp in reverse, so both windows are gone before the base class tears down.
    void TearDown() override {
        grid.DestroyWindow();
        parent.DestroyWindow();
        WindowTest::TearDown();
    }

    // Centre of a cell as it is laid out now. The row is a display index, so ask again after a
    // sort, refill or resize instead of keeping the point.
    CPoint cellPoint(int row, int column) {
        const CRect r = grid.GetCellRect(grid.GetRows()->GetAt(row), grid.GetColumns()->GetAt(column));
        return CPoint(r.left + r.Width() / 2, r.top + r.Height() / 2);
    }
    // SendMessage returns only once the message is handled, so a test may check its effects on the
    // next line.
    void send(UINT msg, CPoint pt, UINT flags = 0) {
        grid.SendMessage(msg, flags, MAKELPARAM(pt.x, pt.y));
    }
    // MK_LBUTTON goes with the press alone, because by the time of the release the button is no
    // longer held. Extra flags such as MK_CONTROL go with both.
    void click(CPoint pt, UINT flags = 0) {
        send(WM_LBUTTONDOWN, pt, MK_LBUTTON | flags);
        send(WM_LBUTTONUP, pt, flags);
    }
    // The log is never cleared, so this is the total since the test began, not since the last
    // action.
    int count(UINT code) const { return static_cast<int>(std::count(parent.codes.begin(), parent.codes.end(), code)); }

    // Declared before the grid so that it is destroyed after it.
    Parent parent;
    CXTPReportControl grid;
};

TEST_F(ReportWindowTest, HeaderClicksSortAndNotify) {
    const CRect header = grid.GetHeaderRect();
    ASSERT_FALSE(header.IsRectEmpty());
    const CRect amount = grid.GetCellRect(grid.GetRows()->GetAt(0), grid.GetColumns()->GetAt(1));
    // A header shares its horizontal extent with the cells below, so x comes from a cell and y
    // from the header. Ten pixels in keeps the press off the border, where a drag would resize the
    // column.
    const CPoint onAmount(amount.left + 10, header.top + header.Height() / 2);
    EXPECT_EQ(grid.HitTestHeader(onAmount), grid.GetColumns()->GetAt(1));
    // The first click sorts ascending (-3, 9.75, 12.5, 100); the second, on the same header,
    // reverses it.
    click(onAmount);
    EXPECT_EQ(shownNames(grid), (std::vector<std::string>{"jones", "Baker", "smith", "Adams"}));
    click(onAmount);
    EXPECT_EQ(shownNames(grid), (std::vector<std::string>{"Adams", "smith", "Baker", "jones"}));
    EXPECT_EQ(count(XTP_NM_REPORT_SORTORDERCHANGED), 2);
}

TEST_F(ReportWindowTest, ClicksSelectAndSelectionSurvivesSorting) {
    click(cellPoint(0, 0));
    // Ctrl adds to the selection instead of replacing it, so smith (row 0) and jones (row 2) are
    // both selected.
    click(cellPoint(2, 0), MK_CONTROL);
    EXPECT_EQ(grid.GetSelectedRows()->GetCount(), 2);
    EXPECT_EQ(count(NM_CLICK), 2);
    EXPECT_EQ(count(XTP_NM_REPORT_SELCHANGED), 2);
    ASSERT_EQ(parent.items.size(), 2u);
    EXPECT_EQ(parent.items[1]->GetItemData(), 102u);  // jones's name cell

    // By name the order becomes Adams, Baker, jones, smith. The selection follows the records to
    // rows 2 and 3 and is listed in row order, so jones (102) now comes before smith (100), though
    // smith was clicked first.
    grid.GetColumns()->GetSortOrder()->Add(grid.GetColumns()->GetAt(0), TRUE);
    grid.Populate();
    // Kept across the key presses below: the test relies on the grid updating this same object.
    CXTPReportSelectedRows* sel = grid.GetSelectedRows();
    ASSERT_EQ(sel->GetCount(), 2);
    EXPECT_EQ(sel->GetAt(0)->GetRecord()->GetItem(0)->GetItemData(), 102u);
    EXPECT_EQ(sel->GetAt(1)->GetRecord()->GetItem(0)->GetItemData(), 100u);

    // Keys move the focus and the selection with it.
    grid.SendMessage(WM_KEYDOWN, VK_HOME, 0);
    EXPECT_EQ(grid.GetFocusedRow()->GetIndex(), 0);
    grid.SendMessage(WM_KEYDOWN, VK_DOWN, 0);
    EXPECT_EQ(grid.GetFocusedRow()->GetIndex(), 1);
    // A move without Ctrl or Shift replaces the two selected rows with the newly focused one.
    EXPECT_EQ(sel->GetCount(), 1);
    EXPECT_TRUE(grid.GetRows()->GetAt(1)->IsSelected());
}

TEST_F(ReportWindowTest, KeysWithoutAFocusedRowStartFromTheNearEnd) {
    const int last = grid.GetRows()->GetCount() - 1;
    // Home and Down start at the first row, End and Up at the last, which is 3 with the four
    // filled rows.
    const struct {
        UINT key;
        int row;
    } cases[] = {{VK_HOME, 0}, {VK_END, last}, {VK_DOWN, 0}, {VK_UP, last}};
    for (const auto& c : cases) {
        // Each key leaves a row focused, so the focus is cleared again before the next one.
        grid.SetFocusedRow(nullptr);
        ASSERT_EQ(grid.GetFocusedRow(), nullptr);
        grid.SendMessage(WM_KEYDOWN, c.key, 0);
        ASSERT_NE(grid.GetFocusedRow(), nullptr) << c.key;
        EXPECT_EQ(grid.GetFocusedRow()->GetIndex(), c.row) << c.key;
    }
}

TEST_F(ReportWindowTest, CheckBoxesToggleByClickAndSpace) {
    const CRect cell = grid.GetCellRect(grid.GetRows()->GetAt(1), grid.GetColumns()->GetAt(2));
    // Eight pixels from the left edge lands on the check box; the middle of the cell might miss
    // it.
    click(CPoint(cell.left + 8, cell.top + cell.Height() / 2));
    CXTPReportRecordItem* box = grid.GetRows()->GetAt(1)->GetRecord()->GetItem(2);
    EXPECT_TRUE(box->IsChecked());
    EXPECT_EQ(count(XTP_NM_REPORT_CHECKED), 1);
    // The click focused row 1 as well as checking its box, so Space acts on that row and sends the
    // second CHECKED.
    grid.SendMessage(WM_KEYDOWN, VK_SPACE, 0);  // the focused row is row 1
    EXPECT_FALSE(box->IsChecked());
    // An item that is not editable ignores the click: the box stays unchecked and the count stays
    // at 2.
    box->SetEditable(FALSE);
    click(CPoint(cell.left + 8, cell.top + cell.Height() / 2));
    EXPECT_FALSE(box->IsChecked());
    EXPECT_EQ(count(XTP_NM_REPORT_CHECKED), 2);
}

TEST_F(ReportWindowTest, ADropButtonNotifiesInPlaceOfAClick) {
    CXTPReportRecordItem* name = grid.GetRows()->GetAt(2)->GetRecord()->GetItem(0);
    name->SetDropButton();
    const CRect button = grid.GetDropButtonRect(grid.GetRows()->GetAt(2), grid.GetColumns()->GetAt(0));
    ASSERT_EQ(button.Width(), 16);
    // The button is 16 wide, so 8 in from its left is the middle.
    click(CPoint(button.left + 8, button.top + button.Height() / 2));
    EXPECT_EQ(count(XTP_NM_REPORT_INPLACEBUTTONDOWN), 1);
    EXPECT_EQ(count(NM_CLICK), 0);
    // The press on the button still moves the focus to its row, although no NM_CLICK is sent.
    EXPECT_EQ(grid.GetFocusedRow()->GetIndex(), 2);
    click(cellPoint(2, 0) - CPoint(30, 0));  // the cell, left of its button
    EXPECT_EQ(count(NM_CLICK), 1);
    EXPECT_EQ(count(XTP_NM_REPORT_INPLACEBUTTONDOWN), 1);
}

TEST_F(ReportWindowTest, ATooltipShowsAfterItsDelay) {
    grid.SetTooltipDelay(200);
    grid.GetRows()->GetAt(1)->GetRecord()->GetItem(1)->SetTooltip("Total Deposit $100.00");
    // This cell has no tooltip, so even a wait far beyond the delay shows nothing.
    send(WM_MOUSEMOVE, cellPoint(0, 1));
    ui.AdvanceTimers(1000);
    EXPECT_EQ(grid.GetShownTooltip(), "");
    send(WM_MOUSEMOVE, cellPoint(1, 1));
    // The delay runs from the move onto the cell: 150 ms is short of 200, and 60 more makes 210,
    // which is past it.
    ui.AdvanceTimers(150);
    EXPECT_EQ(grid.GetShownTooltip(), "");
    ui.AdvanceTimers(60);
    EXPECT_EQ(grid.GetShownTooltip(), "Total Deposit $100.00");
    // Leaving the cell hides the tooltip at once; no timer has to run.
    send(WM_MOUSEMOVE, cellPoint(2, 1));
    EXPECT_EQ(grid.GetShownTooltip(), "");
}

// A header too narrow for its caption shows the whole caption as the pointer's tooltip, and
// its right border is dragged to widen the column.
TEST_F(ReportWindowTest, ACutHeaderShowsItsCaptionAndItsBorderWidensTheColumn) {
    grid.SetTooltipDelay(100);
    CXTPReportColumn* done = grid.GetColumns()->GetAt(2);
    done->SetCaption("Settlement Completed");
    // Lays the columns out anew, so that the rectangles read below are current.
    grid.AdjustLayout();
    const CRect header = grid.GetHeaderRect();
    const CRect cell = grid.GetCellRect(grid.GetRows()->GetAt(0), done);
    const int y = header.top + header.Height() / 2;
    send(WM_MOUSEMOVE, CPoint(cell.left + 5, y));
    ui.AdvanceTimers(150);
    EXPECT_EQ(grid.GetShownTooltip(), "Settlement Completed");
    // The pointer moves to the header of the name column, whose short caption fits.
    send(WM_MOUSEMOVE, CPoint(cellPoint(0, 0).x, y));
    ui.AdvanceTimers(150);
    EXPECT_EQ(grid.GetShownTooltip(), "") << "a caption that fits needs none";

    const int before = cell.Width();
    // The press is on the column's right edge, which starts a resize and not a sort.
    send(WM_LBUTTONDOWN, CPoint(cell.right, y), MK_LBUTTON);
    send(WM_MOUSEMOVE, CPoint(cell.right + 90, y), MK_LBUTTON);
    send(WM_LBUTTONUP, CPoint(cell.right + 90, y));
    // Auto-sized columns share the width in proportion, so the drag is not taken exactly.
    EXPECT_GT(grid.GetCellRect(grid.GetRows()->GetAt(0), done).Width(), before + 45);
    send(WM_MOUSEMOVE, CPoint(cell.left + 5, y));
    ui.AdvanceTimers(150);
    EXPECT_EQ(grid.GetShownTooltip(), "") << "widened, the caption shows whole";
}

// A list dialog refills its grid from a click or double click (after a delete or an edit):
// the grid must not go on with the row and item it held before.
TEST_F(ReportWindowTest, AParentThatRefillsOnAClickLeavesTheGridSound) {
    // Replaces all records while the grid is still inside the notification that calls this, so the
    // row and item being clicked are deleted under it. The columns stay, hence three items again
    // for each record.
    auto refill = [this] {
        grid.ResetContent(FALSE);
        for (const char* name : {"one", "two"}) {
            auto* r = new CXTPReportRecord;
            r->AddItem(new CXTPReportRecordItemText(name));
            r->AddItem(new CXTPReportRecordItemNumber(1, "%.2f"));
            r->AddItem(new CXTPReportRecordItem)->HasCheckbox(TRUE);
            grid.AddRecord(r);
        }
        grid.Populate();
    };
    // With editing allowed and started by clicks too, the actions below would open an editor on
    // the old item if the grid went on with it.
    grid.AllowEdit(TRUE);
    grid.EditOnClick(TRUE);
    struct Case {
        UINT refillOn;
        std::function<void()> act;
    };
    const Case cases[] = {
        {NM_DBLCLK, [&] { send(WM_LBUTTONDBLCLK, cellPoint(0, 0), MK_LBUTTON); }},
        {NM_CLICK, [&] { click(cellPoint(0, 0)); click(cellPoint(0, 0)); }},
        {XTP_NM_REPORT_SELCHANGED, [&] { click(cellPoint(1, 0)); }},
        {XTP_NM_REPORT_BEGINEDIT, [&] { send(WM_LBUTTONDBLCLK, cellPoint(0, 0), MK_LBUTTON); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.refillOn);
        // Limits the refill to one per case, as an action may send its code more than once; the
        // NM_CLICK case clicks twice. It also proves that the awaited code came at all.
        bool refilled = false;
        parent.after = [&](UINT code) {
            if (code == c.refillOn && !refilled) {
                refilled = true;
                refill();
            }
        };
        c.act();
        EXPECT_TRUE(refilled);
        EXPECT_FALSE(grid.IsEditMode()) << "no editing of a deleted item";
        EXPECT_EQ(shownNames(grid), (std::vector<std::string>{"one", "two"}));
        // The callback holds references to locals of this pass, so it must be gone before they
        // are.
        parent.after = nullptr;
    }
}

TEST_F(ReportWindowTest, DoubleClickNotifiesAndEditsWhereAllowed) {
    send(WM_LBUTTONDBLCLK, cellPoint(0, 0), MK_LBUTTON);
    EXPECT_EQ(count(NM_DBLCLK), 1);
    EXPECT_FALSE(grid.IsEditMode());  // editing is off unless allowed

    grid.AllowEdit(TRUE);
    // A column that is not editable wins over the grid's AllowEdit(TRUE).
    grid.GetColumns()->GetAt(1)->SetEditable(FALSE);
    send(WM_LBUTTONDBLCLK, cellPoint(0, 1), MK_LBUTTON);
    EXPECT_FALSE(grid.IsEditMode());

    send(WM_LBUTTONDBLCLK, cellPoint(0, 0), MK_LBUTTON);
    ASSERT_TRUE(grid.IsEditMode());
    CEdit* edit = grid.GetInplaceEdit();
    CString text;
    edit->GetWindowText(text);
    EXPECT_EQ(text, "smith");
    edit->SetWindowText("Smythe");
    edit->SendMessage(WM_KEYDOWN, VK_RETURN, 0);
    // Ending the edit may be left to posted messages, so they are run before the result is read.
    ui.RunPostedMessages();
    EXPECT_FALSE(grid.IsEditMode());
    // The cast holds because fill() puts text items in column 0.
    auto* name = static_cast<CXTPReportRecordItemText*>(grid.GetRows()->GetAt(0)->GetRecord()->GetItem(0));
    EXPECT_EQ(name->GetValue(), "Smythe");
    EXPECT_EQ(count(XTP_NM_REPORT_VALUECHANGED), 1);

    // Escape drops the text.
    send(WM_LBUTTONDBLCLK, cellPoint(0, 0), MK_LBUTTON);
    ASSERT_TRUE(grid.IsEditMode());
    grid.GetInplaceEdit()->SetWindowText("other");
    grid.GetInplaceEdit()->SendMessage(WM_KEYDOWN, VK_ESCAPE, 0);
    ui.RunPostedMessages();
    // The record was not replaced, so the pointer taken earlier is still good. Escape sends no
    // VALUECHANGED either: the count stays at 1.
    EXPECT_EQ(name->GetValue(), "Smythe");
    EXPECT_EQ(count(XTP_NM_REPORT_VALUECHANGED), 1);
}

TEST_F(ReportWindowTest, WrappedColumnsMakeRowsGrowToFit) {
    CXTPReportColumn* name = grid.GetColumns()->GetAt(0);
    auto* text = static_cast<CXTPReportRecordItemText*>(grid.GetRows()->GetAt(1)->GetRecord()->GetItem(0));
    text->SetValue("a long name that cannot stand on one line of a column this narrow, "
                   "nor on two of them, so that the row has to take several lines of its own");
    // Measured with the long text already set but wrapping still off, so this is the height of a
    // single line.
    const int plain = grid.GetRowRect(grid.GetRows()->GetAt(1)).Height();
    name->SetAlignment(xtpColumnTextLeft | xtpColumnTextWordBreak);
    grid.Populate();
    EXPECT_GT(grid.GetRowRect(grid.GetRows()->GetAt(1)).Height(), 2 * plain);
    EXPECT_EQ(grid.GetRowRect(grid.GetRows()->GetAt(0)).Height(), plain);  // short text: one line
    // A fixed row height overrides wrapping, and a new layout is enough to apply it; the rows need
    // not be populated again.
    grid.GetPaintManager()->SetFixedRowHeight(TRUE);
    grid.AdjustLayout();
    EXPECT_EQ(grid.GetRowRect(grid.GetRows()->GetAt(1)).Height(), plain);
}

// Texts of every length up to several lines, at the column's edge among them (of one letter
// and of letters of every width, kerned pairs and ligatures), and texts with breaks, tabs,
// accents or nothing: each row is as high as laying out its text makes it, in a
// short list and in one of thousands of such rows (laid out on several threads).
TEST_F(ReportWindowTest, WrappedRowsAreAsHighAsTheirTextsLaidOut) {
    CXTPReportColumn* name = grid.GetColumns()->GetAt(0);
    name->SetAlignment(xtpColumnTextLeft | xtpColumnTextWordBreak);
    // The strings are Latin-1 bytes. The literal is split after \xe9 because the following "e" is
    // a hex digit and would be read as part of the escape.
    std::vector<CString> kinds = {"", " ", "a\nb", "tab\there", "Ren\xe9" "e M\xfcller", "x", "      end"};
    CString words;
    for (int i = 0; i < 60; ++i) {
        // A space at every seventh place gives words of six letters. Each step stores the text so
        // far, so all lengths from 1 to 60 occur.
        words += i % 7 ? "w" : " ";
        kinds.push_back(words);
    }
    // Letters of every width, pairs that kern and ligatures, at every length.
    const CString mixed = "AVATAR To Ty. WAVE 1/7 - fi fl ffi \"Ll\" (j) w,i;m:q? AV AV AV AV AV";
    for (int n = 1; n <= mixed.GetLength(); ++n) kinds.push_back(mixed.Left(n));
    // There are 7 + 60 + 67 = 134 texts, so the passes lay out 134 and then 13,400 rows.
    for (int copies : {1, 100}) {
        SCOPED_TRACE(copies);
        std::vector<CString> texts;
        for (int c = 0; c < copies; ++c) texts.insert(texts.end(), kinds.begin(), kinds.end());
        grid.ResetContent();
        for (const CString& text : texts) {
            auto* r = new CXTPReportRecord;
            r->AddItem(new CXTPReportRecordItemText(text));
            r->AddItem(new CXTPReportRecordItemNumber(1));
            r->AddItem(new CXTPReportRecordItem);
            grid.AddRecord(r);
        }
        grid.Populate();
        const QWidget* widget = mfc::ui::widgetOf(grid.GetSafeHwnd());
        ASSERT_NE(widget, nullptr);
        // Measuring with the widget's own font is what makes the expected heights comparable with
        // the grid's.
        const QFontMetrics fm(widget->font());
        // A single line takes the font height plus 4, but at least 17: a height of 12 gives 17,
        // one of 15 gives 19.
        const int plain = std::max(fm.height() + 4, 17);
        int grown = 0, wrong = 0;
        for (size_t i = 0; i < texts.size(); ++i) {
            const CRect cell = grid.GetCellRect(grid.GetRows()->GetAt(int(i)), name);
            const QString text = QString::fromLatin1(texts[i].GetString());
            // The text has the cell width less 6 to wrap in, kept at 1 or more so the rectangle is
            // not empty. The height of 100000 just leaves room for any number of lines.
            const int laid =
                fm.boundingRect(QRect(0, 0, std::max(cell.Width() - 6, 1), 100000), Qt::TextWordWrap, text).height();
            const int height = grid.GetRowRect(grid.GetRows()->GetAt(int(i))).Height();
            // The && raises wrong for mismatched rows alone. The first five are reported in detail
            // and the rest are only counted, which keeps a failure in the long list readable.
            if (height != std::max(plain, laid + 4) && wrong++ < 5)
                ADD_FAILURE() << "row " << i << " (" << texts[i].GetString() << "): " << height;
            grown += height > plain;
        }
        EXPECT_EQ(wrong, 0);
        // Guards against a hollow pass: if nearly all rows had one line, the comparison above
        // would say little about wrapping.
        EXPECT_GT(grown, 10 * copies) << "the texts reach past one line";
    }
}

TEST_F(ReportWindowTest, ColumnsChangedOnTheListAreShownAtOnce) {
    CXTPReportColumn* amount = grid.GetColumns()->GetAt(1);
    const CRect before = grid.GetCellRect(grid.GetRows()->GetAt(0), grid.GetColumns()->GetAt(2));
    // No Populate or AdjustLayout follows: the change alone must lay out the columns again, moving
    // the third one left.
    amount->SetVisible(FALSE);
    const CRect after = grid.GetCellRect(grid.GetRows()->GetAt(0), grid.GetColumns()->GetAt(2));
    EXPECT_LT(after.left, before.left);
    EXPECT_TRUE(grid.GetCellRect(grid.GetRows()->GetAt(0), amount).IsRectEmpty());
    grid.GetColumns()->Remove(grid.GetColumns()->GetAt(2));
    // The name column, sized to the window, is all that is left to hit.
    EXPECT_EQ(grid.HitTestHeader(CPoint(before.left + 5, grid.GetHeaderRect().top + 5)), grid.GetColumns()->GetAt(0));
    // Saving the picture makes the grid draw itself with the changed columns.
    ASSERT_TRUE(grid.SaveScreenshot((std::filesystem::temp_directory_path() / "xtp-columns.png").c_str()));
}

TEST_F(ReportWindowTest, ManyRowsScrollToTheFocusedRow) {
    grid.ResetContent();
    for (int i = 0; i < 1000; ++i) {
        auto* r = new CXTPReportRecord;
        CString s;
        s.Format("row %04d", i);
        r->AddItem(new CXTPReportRecordItemText(s));
        r->AddItem(new CXTPReportRecordItemNumber(i));
        r->AddItem(new CXTPReportRecordItem);
        grid.AddRecord(r);
    }
    grid.Populate();
    EXPECT_EQ(grid.GetTopRowIndex(), 0);
    // Focusing a row that is out of view scrolls until it shows in full.
    grid.SetFocusedRow(grid.GetRows()->GetAt(999));
    const CRect last = grid.GetRowRect(grid.GetRows()->GetAt(999));
    CRect client;
    grid.GetClientRect(&client);
    // Rows are at least 17 high, so a grid of 280 shows 16 at most, and the top index has to be
    // well past 900 for row 999 to be in view.
    EXPECT_GT(grid.GetTopRowIndex(), 900);
    EXPECT_LE(last.bottom, client.bottom);
    EXPECT_EQ(grid.HitTest(CPoint(20, last.top + 2)), grid.GetRows()->GetAt(999));
}

// A grid that takes drops, as the program's drop-target grids do.
class DropGrid : public CXTPReportControl {
public:
    std::vector<std::string> files;
    std::string named;
    int drops = 0;
    // Any effect other than none lets the drag in; the plain grid at the end of the test refuses
    // the same drag.
    DROPEFFECT OnDragOver(COleDataObject*, DWORD, CPoint) override { return DROPEFFECT_COPY; }
    BOOL OnDrop(COleDataObject* data, DROPEFFECT, CPoint) override {
        ++drops;
        files = data->GetFiles();
        // Registering a name again yields the same format id, so this finds the data stored under
        // that name by the source.
        const CLIPFORMAT group = static_cast<CLIPFORMAT>(RegisterClipboardFormat("FileGroupDescriptor"));
        if (data->IsDataAvailable(group)) data->GetData(group, named);
        return TRUE;
    }
};

TEST_F(ReportWindowTest, DropsReachTheGridAsDataObjects) {
    DropGrid target;
    // The different id keeps this grid's notifications out of the parent's log.
    ASSERT_TRUE(target.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 200, 100), &parent, kGridId + 1));
    QWidget* w = mfc::ui::widgetOf(target.GetSafeHwnd());
    ASSERT_NE(w, nullptr);
    // The events below hold only a pointer to this object, so it must outlive them.
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile("/tmp/a.pdf"), QUrl::fromLocalFile("/tmp/b.msg"), QUrl("https://example.org/x")});
    mime.setData("FileGroupDescriptor", QByteArray("descriptor", 10));
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &drop);
    EXPECT_EQ(target.drops, 1);
    EXPECT_EQ(target.files, (std::vector<std::string>{"/tmp/a.pdf", "/tmp/b.msg"}));  // local files only
    EXPECT_EQ(target.named, "descriptor");

    // The grid itself takes nothing.
    QDragEnterEvent plain(QPoint(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(mfc::ui::widgetOf(grid.GetSafeHwnd()), &plain);
    EXPECT_FALSE(plain.isAccepted());
    // Destroyed here while the object still exists; the parent window lives on until TearDown.
    target.DestroyWindow();
}

}  // namespace
