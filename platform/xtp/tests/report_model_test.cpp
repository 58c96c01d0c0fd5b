// The report grid without a window: rows from records, sorting by text and by number,
// selection and focus across re-sorting, and what cells and columns give back.
#include "platform/xtp/report_model.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Exercises a report model that has no window: it fills the model with records and compares what
// its rows, selection, columns and items give back. A shared fixture loads five records into a
// text and a number column and populates the rows, and the fixture's tests then work on that
// model. Where a test sets the sort order by hand it calls populate() before reading the rows,
// while sortByHeader(), addRecordEx() and removals are expected to show in the rows without that
// call. The last tests build items and a record on their own, without a model.
struct Person {
    const char* name;
    double amount;
};

// A grid of a text column and a number column; each record's first item carries its
// position as item data.
class ReportModelTest : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture for each test, so a test may change the model freely and the
    // next one still starts from these five records in this order.
    void SetUp() override {
        // The numbers 0 and 1 match the order in which each record's items are added below, so
        // that a column and its item line up.
        name = model.columns()->Add(new CXTPReportColumn(0, "Name", 120));
        amount = model.columns()->Add(new CXTPReportColumn(1, "Amount", 60));
        amount->SetAlignment(xtpColumnTextRight);
        // These values tell the orderings apart: "Adams" and "adams" tie only when case is
        // ignored, and 9.75 comes before 100 as a number but after it as text.
        const Person people[] = {{"smith", 12.5}, {"Adams", 100}, {"jones", -3}, {"Baker", 9.75}, {"adams", 2}};
        int i = 0;
        for (const Person& p : people) {
            auto* r = new CXTPReportRecord;
            // AddItem() returns the item it was given, so the item data can be set in the same
            // statement. It counts from 0 to 4 and later tells "Adams" (1) from "adams" (4).
            r->AddItem(new CXTPReportRecordItemText(p.name))->SetItemData(static_cast<DWORD_PTR>(i++));
            r->AddItem(new CXTPReportRecordItemNumber(p.amount, "%.2f"));
            model.records()->Add(r);
        }
        model.populate();
    }

    // Reads the captions through the rows, not through the record list, so the result is the order
    // shown. Each row's record needs an item 0: GetItem() gives null past the end, and the test
    // with an itemless record therefore compares records instead of names.
    std::vector<std::string> names() {
        std::vector<std::string> out;
        for (int i = 0; i < model.rows()->GetCount(); ++i) {
            out.push_back(model.rows()->GetAt(i)->GetRecord()->GetItem(0)->GetCaption(name).str());
        }
        return out;
    }

    xtp::ReportModel model;
    // Both pointers are borrowed from model.columns(). They stay usable after resetContent(),
    // which drops rows and records but keeps the columns.
    CXTPReportColumn* name = nullptr;
    CXTPReportColumn* amount = nullptr;
};

using Names = std::vector<std::string>;

// With no sort column set, populate() must leave the rows in the order of adding. GetIndex() must
// equal the position in rows(), which later tests rely on to name a row's place.
TEST_F(ReportModelTest, RowsKeepRecordOrderUntilSorted) {
    EXPECT_EQ(names(), (Names{"smith", "Adams", "jones", "Baker", "adams"}));
    for (int i = 0; i < model.rows()->GetCount(); ++i) EXPECT_EQ(model.rows()->GetAt(i)->GetIndex(), i);
}

// Decreasing order is not the increasing list read backwards. A plain reversal would put "adams"
// before "Adams", while the expected list keeps "Adams" first because it was added first.
TEST_F(ReportModelTest, SortsByTextAndByNumberBothWays) {
    struct Case { int column; bool increasing; Names order; };
    const Case cases[] = {
        // Text ignores case; equal names keep the order they were added in.
        {0, true, {"Adams", "adams", "Baker", "jones", "smith"}},
        {0, false, {"smith", "jones", "Baker", "Adams", "adams"}},
        // Numbers by value, not by caption ("100.00" would sort before "12.50" as text).
        {1, true, {"jones", "adams", "Baker", "smith", "Adams"}},
        {1, false, {"Adams", "smith", "Baker", "adams", "jones"}},
    };
    for (const Case& c : cases) {
        CXTPReportColumnOrder* order = model.columns()->GetSortOrder();
        // The cases share one model, so the column of the case before has to leave the sort order
        // first.
        order->Clear();
        order->Add(model.columns()->GetAt(c.column), c.increasing);
        model.populate();
        // The streamed values name the failing case: column 0 increasing prints as 01, column 1
        // decreasing as 10.
        EXPECT_EQ(names(), c.order) << c.column << c.increasing;
    }
}

// Records added in the sort order already, ties of case among them: the rows keep the order
// of adding, in either direction; one record out of place (first or last) sorts them all.
TEST_F(ReportModelTest, RecordsAddedInOrderKeepTheirOrderAndOneOutOfPlaceSortsThem) {
    struct Case { Names added; bool increasing; Names order; };
    // In the last case four ascending names are turned round: "zed" and "Baker" change places with
    // the rest, but "Adams" still comes before "adams", since a tie keeps the order of adding.
    const Case cases[] = {
        {{"Adams", "adams", "ADAMS", "Baker", "baker", "jones"}, true,
         {"Adams", "adams", "ADAMS", "Baker", "baker", "jones"}},
        {{"jones", "Baker", "baker", "adams", "Adams"}, false, {"jones", "Baker", "baker", "adams", "Adams"}},
        {{"Adams", "adams", "Baker", "jones", "Aaron"}, true, {"Aaron", "Adams", "adams", "Baker", "jones"}},
        {{"zed", "Adams", "adams", "Baker"}, true, {"Adams", "adams", "Baker", "zed"}},
        {{"Adams", "adams", "Baker", "zed"}, false, {"zed", "Baker", "Adams", "adams"}},
    };
    for (const Case& c : cases) {
        // Drops the records of the fixture or of the case before. The columns remain, so `name`
        // can be used as the sort column below.
        model.resetContent();
        for (const std::string& n : c.added) {
            auto* r = new CXTPReportRecord;
            r->AddItem(new CXTPReportRecordItemText(n.c_str()));
            model.records()->Add(r);
        }
        CXTPReportColumnOrder* order = model.columns()->GetSortOrder();
        order->Clear();
        order->Add(name, c.increasing);
        model.populate();
        EXPECT_EQ(names(), c.order) << c.added.front() << c.increasing;
        // Row numbers must run from 0 without gaps whether the rows were sorted or were in order
        // already.
        for (int i = 0; i < model.rows()->GetCount(); ++i) EXPECT_EQ(model.rows()->GetAt(i)->GetIndex(), i);
    }
}

// The first click on amount puts -3 (jones) on top and the second turns the direction, so 100
// (Adams) leads. The click on name then starts increasing; had it taken over the decreasing
// direction, smith would be first.
TEST_F(ReportModelTest, HeaderClickSortsThenTurnsTheDirection) {
    ASSERT_TRUE(model.sortByHeader(amount));
    EXPECT_EQ(names().front(), "jones");
    ASSERT_TRUE(model.sortByHeader(amount));
    EXPECT_EQ(names().front(), "Adams");
    ASSERT_TRUE(model.sortByHeader(name));  // another column starts increasing
    EXPECT_EQ(names().front(), "Adams");
    // The new column replaces the old one in the sort order; it does not become a second key
    // beside it.
    EXPECT_TRUE(name->IsSorted());
    EXPECT_FALSE(amount->IsSorted());
    name->SetSortable(FALSE);
    EXPECT_FALSE(model.sortByHeader(name));
}

// Selection and focus have to follow the records and not the row positions. The item data shows
// which records are selected once the rows have moved.
TEST_F(ReportModelTest, SelectionFocusAndItemDataSurviveASort) {
    CXTPReportRows* rows = model.rows();
    // The two flags of clickRow() are Ctrl and Shift, in that order.
    ASSERT_TRUE(model.clickRow(rows->GetAt(0), false, false));  // smith
    // Ctrl adds jones without dropping smith and moves the focus to it, so jones is expected to be
    // the focused row after the sort.
    ASSERT_TRUE(model.clickRow(rows->GetAt(2), true, false));   // jones, with Ctrl
    model.sortByHeader(name);
    CXTPReportSelectedRows* sel = model.selectedRows();
    ASSERT_EQ(sel->GetCount(), 2);
    // In row order after the sort: jones (position 3), smith (position 4).
    EXPECT_EQ(sel->GetAt(0)->GetIndex(), 3);
    // Item data 2 is jones, added third, and 0 is smith, added first. The list goes by row, not by
    // the order of the clicks, in which smith came first.
    EXPECT_EQ(sel->GetAt(0)->GetRecord()->GetItem(0)->GetItemData(), 2u);
    EXPECT_EQ(sel->GetAt(1)->GetRecord()->GetItem(0)->GetItemData(), 0u);
    ASSERT_NE(model.focusedRow(), nullptr);
    EXPECT_EQ(model.focusedRow()->GetRecord()->GetItem(0)->GetItemData(), 2u);

    std::vector<DWORD_PTR> walked;
    // Walking by POSITION must give the same rows as GetAt(). GetNextSelectedRow() returns the
    // current row and moves `pos` on, and a null `pos` ends the loop.
    POSITION pos = sel->GetFirstSelectedRowPosition();
    while (pos) walked.push_back(sel->GetNextSelectedRow(pos)->GetRecord()->GetItem(0)->GetItemData());
    EXPECT_EQ(walked, (std::vector<DWORD_PTR>{2, 0}));
}

TEST_F(ReportModelTest, ClicksFollowSingleAndMultipleSelection) {
    CXTPReportRows* rows = model.rows();
    // A plain click selects row 1 alone and makes it the anchor. The Shift click on row 3 then
    // selects rows 1, 2 and 3, and taking out row 2 leaves rows 1 and 3.
    model.clickRow(rows->GetAt(1), false, false);
    model.clickRow(rows->GetAt(3), false, true);  // Shift: the range from the anchor
    EXPECT_EQ(model.selectedRows()->GetCount(), 3);
    model.clickRow(rows->GetAt(2), true, false);  // Ctrl takes one out
    EXPECT_EQ(model.selectedRows()->GetCount(), 2);
    EXPECT_FALSE(rows->GetAt(2)->IsSelected());

    model.setMultipleSelection(false);  // keeps one
    EXPECT_EQ(model.selectedRows()->GetCount(), 1);
    // In single selection Ctrl no longer adds a row, and neither does a direct Add(): row 0 takes
    // the place of row 4 and the count stays 1.
    model.clickRow(rows->GetAt(4), true, false);
    model.selectedRows()->Add(rows->GetAt(0));
    EXPECT_EQ(model.selectedRows()->GetCount(), 1);
    EXPECT_TRUE(rows->GetAt(0)->IsSelected());
}

TEST_F(ReportModelTest, CellsAndColumnsGiveBackWhatWasSet) {
    // Record 1 is "Adams" and its item 1 is the number 100, shown as "100.00" through the "%.2f"
    // given in SetUp().
    CXTPReportRecordItem* cell = model.records()->GetAt(1)->GetItem(1);
    EXPECT_EQ(cell->GetBackgroundColor(), XTP_REPORT_COLOR_DEFAULT);
    EXPECT_EQ(cell->GetAlignment(), -1);  // the column's
    cell->SetBackgroundColor(RGB(192, 192, 192));
    cell->SetTextColor(RGB(255, 0, 0));
    cell->SetAlignment(xtpColumnTextCenter);
    cell->SetBold();
    EXPECT_EQ(cell->GetBackgroundColor(), RGB(192, 192, 192));
    EXPECT_EQ(cell->GetTextColor(), RGB(255, 0, 0));
    EXPECT_EQ(cell->GetAlignment(), xtpColumnTextCenter);
    EXPECT_TRUE(cell->IsBold());
    EXPECT_EQ(cell->GetCaption(amount), "100.00");
    EXPECT_EQ(cell->GetIndex(), 1);
    EXPECT_EQ(cell->GetRecord(), model.records()->GetAt(1));

    // A column's header and its cells are aligned separately: `name` never had its header set and
    // still answers left.
    amount->SetHeaderAlignment(xtpColumnTextRight);
    EXPECT_EQ(amount->GetAlignment(), xtpColumnTextRight);
    EXPECT_EQ(amount->GetHeaderAlignment(), xtpColumnTextRight);
    EXPECT_EQ(name->GetHeaderAlignment(), xtpColumnTextLeft);
    EXPECT_EQ(amount->GetWidth(), 60);
    EXPECT_EQ(amount->GetIndex(), 1);
    EXPECT_EQ(model.columns()->Find(1), amount);
    // The column was added as "Name", so looking it up by caption ignores case.
    EXPECT_EQ(model.columns()->Find("name"), name);

    // The downcast holds because SetUp() puts a text item first in each record.
    auto* text = static_cast<CXTPReportRecordItemText*>(model.records()->GetAt(0)->GetItem(0));
    // A caption covers the value where the item is shown, but the value itself stays as it was.
    text->SetCaption("shown");
    EXPECT_EQ(text->GetCaption(name), "shown");
    EXPECT_EQ(text->GetValue(), "smith");
}

TEST_F(ReportModelTest, AddedRecordsTakeTheirSortedPlace) {
    // Now the rows run -3, 2, 9.75, 12.5, 100, from which the places expected below can be
    // counted.
    model.sortByHeader(amount);
    auto add = [&](const char* n, double v) {
        auto* r = new CXTPReportRecord;
        r->AddItem(new CXTPReportRecordItemText(n));
        r->AddItem(new CXTPReportRecordItemNumber(v));
        return model.addRecordEx(r);
    };
    EXPECT_EQ(add("first", -10)->GetIndex(), 0);
    // The rows begin -10, -3, 2 at this point, so the second 2 goes in at index 3 and Baker's 9.75
    // moves to 4.
    EXPECT_EQ(add("tie", 2)->GetIndex(), 3);  // after the earlier 2
    EXPECT_EQ(add("last", 1000)->GetIndex(), 7);
    EXPECT_EQ(names(), (Names{"first", "jones", "adams", "tie", "Baker", "smith", "Adams", "last"}));

    CXTPReportRecord* tie = model.rows()->GetAt(3)->GetRecord();
    // The click makes this row both selected and focused. Removing its record must clear both, and
    // Baker must move up to index 3 and be renumbered.
    model.clickRow(model.rows()->GetAt(3), false, false);
    ASSERT_TRUE(model.removeRecordEx(tie));
    EXPECT_EQ(model.rows()->GetCount(), 7);
    EXPECT_EQ(model.records()->GetCount(), 7);
    EXPECT_EQ(model.rows()->GetAt(3)->GetIndex(), 3);
    EXPECT_EQ(model.focusedRow(), nullptr);
    EXPECT_EQ(model.selectedRows()->GetCount(), 0);
}

TEST_F(ReportModelTest, RowsNeverShowDeletedRecords) {
    // Callers delete records through the list and populate later; the rows follow at once.
    model.clickRow(model.rows()->GetAt(2), false, false);
    // The record of jones goes while its row is selected and focused. The focus becomes null
    // instead of passing to a neighbour, and Baker moves from index 3 to 2.
    model.records()->RemoveAt(2);
    EXPECT_EQ(model.rows()->GetCount(), 4);
    EXPECT_EQ(model.focusedRow(), nullptr);
    EXPECT_EQ(names(), (Names{"smith", "Adams", "Baker", "adams"}));
    EXPECT_EQ(model.rows()->GetAt(2)->GetIndex(), 2);
    model.records()->RemoveAll();
    EXPECT_EQ(model.rows()->GetCount(), 0);
    EXPECT_EQ(model.selectedRows()->GetCount(), 0);
}

TEST_F(ReportModelTest, HiddenRecordsAndMissingItemsAreHandled) {
    // The hidden record stays in the record list but gets no row: six records give five rows, and
    // Find() answers null for it.
    model.records()->GetAt(0)->SetVisible(FALSE);
    auto* shortRecord = new CXTPReportRecord;  // no items at all
    model.records()->Add(shortRecord);
    model.sortByHeader(amount);
    EXPECT_EQ(model.rows()->GetCount(), 5);
    EXPECT_EQ(model.rows()->GetAt(0)->GetRecord(), shortRecord);  // missing items sort first
    EXPECT_EQ(model.rows()->Find(model.records()->GetAt(0)), nullptr);

    model.resetContent();
    EXPECT_EQ(model.rows()->GetCount(), 0);
    EXPECT_EQ(model.records()->GetCount(), 0);
    EXPECT_EQ(model.columns()->GetCount(), 2);
}

// Texts are held in 16 bytes up to 15 characters and on the heap beyond; every change
// between the two must keep the text whole.
TEST(ReportItems, TextsOfEveryLengthSurviveEveryChange) {
    // The lengths lie on both sides of the limit of 15, and the two loops go through all 25 pairs,
    // so each text is replaced by a shorter, an equal and a longer one where such a length exists.
    const std::string lengths[] = {"", "x", std::string(15, 'a'), std::string(16, 'b'), std::string(200, 'c')};
    for (const std::string& first : lengths) {
        for (const std::string& then : lengths) {
            CXTPReportRecordItemText item(first.c_str());
            EXPECT_EQ(item.GetValue().str(), first);
            item.SetValue(then.c_str());
            EXPECT_EQ(item.GetValue().str(), then) << first.size() << " then " << then.size();
            EXPECT_EQ(item.GetCaption(nullptr).str(), then);
        }
    }
    // A null text is taken as an empty one.
    CXTPReportRecordItemText item(nullptr);
    EXPECT_EQ(item.GetValue(), "");
    // The length is passed to std::string because the literal alone would end at its NUL, after
    // one character.
    item.SetValue(CString(std::string("a\0b", 3)));  // a moved-in text keeps what follows a NUL
    EXPECT_EQ(item.GetValue().GetLength(), 3);

    // A text given a part of itself, inside and on the heap.
    const std::string whole = std::string(40, 'q') + "tail";
    // The whole text has 44 characters. Its last 3 fit inside the item text, while its last 20,
    // sixteen q's and "tail", need the heap.
    for (size_t keep : {size_t(3), size_t(20)}) {
        xtp::ItemText text;
        text.assign(whole);
        // The view points into the text's own storage, so assign() must not free or overwrite
        // those characters before it has taken them.
        text.assign(text.view().substr(whole.size() - keep));
        EXPECT_EQ(text.view(), whole.substr(whole.size() - keep)) << keep;
    }
}

// What an item gives before anything is set, and after settings go back to their defaults.
TEST(ReportItems, SettingsStartAtTheirDefaultsAndReturnToThem) {
    CXTPReportRecordItemText text("abc");
    CXTPReportRecordItemNumber number(12);
    CXTPReportRecordItemNumber money(2.5, "%.2f");
    EXPECT_EQ(text.GetFormatString(), "%s");
    EXPECT_EQ(number.GetFormatString(), "%0.f");
    EXPECT_EQ(number.GetCaption(nullptr), "12");
    EXPECT_EQ(money.GetFormatString(), "%.2f");
    EXPECT_EQ(money.GetCaption(nullptr), "2.50");
    // The casts give both pointers one base type, without which the list's element type could not
    // be deduced.
    for (CXTPReportRecordItem* item : {static_cast<CXTPReportRecordItem*>(&text), static_cast<CXTPReportRecordItem*>(&number)}) {
        // The second pass meets an item whose settings were all changed and put back, so the same
        // checks cover the first defaults and the return to them.
        for (int pass = 0; pass < 2; ++pass) {
            EXPECT_EQ(item->GetAlignment(), -1);
            EXPECT_EQ(item->GetBackgroundColor(), XTP_REPORT_COLOR_DEFAULT);
            EXPECT_EQ(item->GetTextColor(), XTP_REPORT_COLOR_DEFAULT);
            EXPECT_FALSE(item->IsBold());
            EXPECT_EQ(item->GetItemData(), 0u);
            EXPECT_TRUE(item->IsEditable());
            EXPECT_FALSE(item->GetHasCheckbox());
            EXPECT_FALSE(item->IsChecked());
            EXPECT_FALSE(item->HasDropButton());
            EXPECT_EQ(item->GetTooltip(), "");
            EXPECT_FALSE(item->HasCaption());
            // Set everything, then back.
            item->SetAlignment(xtpColumnTextRight);
            item->SetBackgroundColor(RGB(1, 2, 3));
            item->SetTextColor(RGB(4, 5, 6));
            item->SetBold();
            item->SetItemData(7);
            item->SetEditable(FALSE);
            // HasCheckbox() is the setter; GetHasCheckbox() reads the setting.
            item->HasCheckbox(TRUE);
            item->SetChecked(TRUE);
            item->SetDropButton();
            item->SetTooltip("tip");
            item->SetCaption("shown");
            EXPECT_EQ(item->GetTooltip(), "tip");
            EXPECT_EQ(item->GetCaption(nullptr), "shown");
            EXPECT_EQ(item->GetItemData(), 7u);
            EXPECT_FALSE(item->IsEditable());
            item->SetAlignment(-1);
            item->SetBackgroundColor(XTP_REPORT_COLOR_DEFAULT);
            item->SetTextColor(XTP_REPORT_COLOR_DEFAULT);
            item->SetBold(FALSE);
            item->SetItemData(0);
            item->SetEditable();
            item->HasCheckbox(FALSE);
            item->SetChecked(FALSE);
            item->SetDropButton(FALSE);
            item->SetTooltip("");
            item->ClearCaption();
        }
    }
    EXPECT_EQ(text.GetCaption(nullptr), "abc");
    EXPECT_EQ(number.GetCaption(nullptr), "12");

    text.SetFormatString("(%s)");
    EXPECT_EQ(text.GetCaption(nullptr), "(abc)");
    text.SetCaption("own");
    // While "own" is set it hides both value and format. Once the edit removes it, "(%s)" applies
    // to the new value and gives "(typed)".
    text.OnEditChanged(nullptr, "typed");  // the edit's text is the value; the caption goes
    EXPECT_FALSE(text.HasCaption());
    EXPECT_EQ(text.GetCaption(nullptr), "(typed)");
    number.SetFormatString("%.1f");
    EXPECT_EQ(number.GetCaption(nullptr), "12.0");
}

// A record's items keep their places as it grows, and come out again when removed.
TEST(ReportRecords, ItemsKeepTheirPlacesAsTheRecordGrows) {
    CXTPReportRecord record;
    std::vector<CXTPReportRecordItem*> items;
    for (int round = 0; round < 2; ++round) {
        // These pointers belong to items that RemoveAllItems() took out in the round before, so
        // they must not be compared again.
        items.clear();
        for (int i = 0; i < 20; ++i) items.push_back(record.AddItem(new CXTPReportRecordItemText(std::to_string(i).c_str())));
        ASSERT_EQ(record.GetItemCount(), 20);
        for (int i = 0; i < 20; ++i) {
            EXPECT_EQ(record.GetItem(i), items[size_t(i)]);
            EXPECT_EQ(items[size_t(i)]->GetIndex(), i);
            EXPECT_EQ(items[size_t(i)]->GetRecord(), &record);
        }
        // An index past the end or below zero gives null, which callers can test for.
        EXPECT_EQ(record.GetItem(20), nullptr);
        EXPECT_EQ(record.GetItem(-1), nullptr);
        record.RemoveAllItems();
        EXPECT_EQ(record.GetItemCount(), 0);
        EXPECT_EQ(record.GetItem(0), nullptr);
        // With 3 places reserved and 20 items added in the second round, the record has to grow
        // beyond what was reserved.
        record.ReserveItems(round == 0 ? 3 : 30);
    }
}

}  // namespace
