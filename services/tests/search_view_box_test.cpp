// The view of a search as the user works it from the Search List: the buttons by state, Order,
// Received, Cancel and Recall Search, Edit through the request form, what a close stores, and
// the in-use retry of the close.
#include "services/ui/search_view_box.h"

#include "services/ui/resources.h"
#include "services/ui/search_form_ids.h"
#include "services/ui/search_request_box.h"
#include "services/search_requests.h"
#include "services/tests/search_forms_office.h"

#include <gtest/gtest.h>

#include <QtCore/qnamespace.h>

#include <tuple>

namespace {

using namespace services;
using mfc::testing::Dialog;
using servicestest::SearchFormsOffice;

// The tests add searches straight to the table, work the view through the list, and check the
// record once the list has closed. The driver answers the message boxes, and its in-use hook lets
// a test release a held record while the box is up.
class SearchViewBox : public ::testing::Test {
protected:
    // Views the list's row of "All Searches" (deleted ones shown).
    std::vector<long> View(std::function<void(Dialog&, CSearchView&)> view, int row = 0) {
        // The handler has to be in place before the list runs, because the view opens from the
        // click on View inside that run.
        ui.OnDialog<CSearchView>(view);
        return servicestest::RunSearchList(ui, o, [row](Dialog& d, CSearchListBox& box) {
            // All states and the deleted records are listed, so that a search still has a row
            // after it was ordered, received or cancelled.
            d.SelectString(kIdcSearchStates, "All Searches");
            d.Check(kIdcSearchShowDeleted).Click(kIdcSearchFind);
            servicestest::FocusRow(box, row);
            d.Click(kIdcSearchView);
        });
    }
    CString Field(long record, const char* name) { return o.Read(kSearchTable, record, name); }
    SearchFormsOffice o;
    servicestest::InUseDriver ui;
};

TEST_F(SearchViewBox, TheButtonsFollowTheState) {
    struct Case {
        const char* requested;
        const char* ordered;
        const char* received;
        bool order, receivedShown;
    };
    // A search that is only requested can be ordered, an ordered one received, and a received one
    // offers neither button. The last case has no dates at all, not even a request date, and there
    // both buttons show.
    const Case cases[] = {
        {"20250401", "", "", true, false},
        {"20250401", "20250402", "", false, true},
        {"20250401", "20250402", "20250403", false, false},
        {"", "", "", true, true},
    };
    // The records of earlier passes stay in the table, so the row moves on with each case: 0 for
    // the first record, 3 for the fourth.
    int row = 0;
    for (const Case& c : cases) {
        const long record = o.Search({{"CODE", "DEMO"}, {"MODE", "C"}, {"DATE_REQ", c.requested}, {"TIME_REQ", "09:00:00"},
                                      {"DATE_ORD", c.ordered}, {"TIME_ORD", "10:00:00"}, {"DATE_REC", c.received},
                                      {"TIME_REC", "11:00:00"}});
        View([&](Dialog& d, CSearchView&) {
            EXPECT_EQ(d.Visible(kIdcOrder), c.order) << record;
            EXPECT_EQ(d.Visible(kIdcReceived), c.receivedShown) << record;
            d.Cancel();
        }, row++);
    }
    // No button was pressed in any pass, so no close had a reason to write or ask.
    EXPECT_TRUE(ui.MessageBoxes().empty());
}

TEST_F(SearchViewBox, ShowsTheRequestWithItsDatesReadOnly) {
    // Several fields are shown in another form than they are stored: MODE "C" as Caveat, which
    // also sets the number's label, CODE as the company's name, and NUMBERFLAG "T" as the ticked
    // information box.
    o.Search({{"CODE", "ACME"}, {"MODE", "C"}, {"NUMBER", "K12345"}, {"OWNER", "SMITH"}, {"ADDRESS", "1 Hay St"},
              {"LINE1", "first"}, {"LINE2", "second"}, {"ORDERED_BY", "CLERK      2025/01"}, {"NUMBERFLAG", "T"},
              {"DATE_REQ", "20250401"}, {"TIME_REQ", "09:00:00"}, {"DATE_ORD", "20250402"}, {"TIME_ORD", "10:15:00"}});
    View([](Dialog& d, CSearchView&) {
        EXPECT_EQ(d.Caption(), "Search View");
        EXPECT_FALSE(d.Enabled(kIdcSearchType));
        EXPECT_EQ(d.Text(kIdcSearchType), "Caveat");
        EXPECT_EQ(d.Text(kIdcNumberLabel), "Caveat #");
        EXPECT_EQ(d.Text(kIdcNumber), "K12345");
        EXPECT_TRUE(d.Checked(kIdcInformationSupplied));
        EXPECT_EQ(d.Text(kIdcCompanyName), "Acme Conveyancing");
        EXPECT_EQ(d.Text(kIdcNotes2), "second");
        // Date and time share one control, with two blanks between them; 20250401 is shown as
        // 01/04/2025.
        EXPECT_EQ(d.Text(kIdcDateRequested), "01/04/2025  09:00:00");
        EXPECT_EQ(d.Text(kIdcDateOrdered), "02/04/2025  10:15:00");
        EXPECT_EQ(d.Text(kIdcDateReceived), "");
        EXPECT_EQ(d.Text(kIdcSearchStatus), "");
        EXPECT_EQ(d.Text(kIdcCancelSearch), "Cancel Search");
        // The control is absent from this form, not just hidden.
        EXPECT_FALSE(d.Exists(kIdcWantFax));
        // Read-only: typing changes nothing.
        d.Focus(kIdcOwnerName).PressKeys("X");
        EXPECT_EQ(d.Text(kIdcOwnerName), "SMITH");
        d.PressKey(Qt::Key_Escape);
    });
}

TEST_F(SearchViewBox, OrderThenReceivedAreStoredAndTheRequestDateStays) {
    // DATE_REORD is filled beforehand to show that ordering leaves it alone.
    const long record = o.Search({{"CODE", "DEMO"}, {"MODE", "L"}, {"DATE_REQ", "20250401"}, {"TIME_REQ", "09:00:00"},
                                  {"DATE_REORD", "20250601"}});
    View([](Dialog& d, CSearchView&) {
        d.Click(kIdcOrder);
        // The press stamps the office clock's time into the form at once and swaps the buttons,
        // before anything is stored.
        EXPECT_EQ(d.Text(kIdcDateOrdered), "14/05/2025  10:30:00");
        EXPECT_FALSE(d.Visible(kIdcOrder));
        EXPECT_TRUE(d.Visible(kIdcReceived));
        // Cancel closes the view but does not drop the press: the order date is written on this
        // way out.
        d.Cancel();
    });
    EXPECT_EQ(Field(record, "DATE_ORD"), "20250514");
    EXPECT_EQ(Field(record, "TIME_ORD"), "10:30:00");
    EXPECT_EQ(Field(record, "DATE_REQ"), "20250401");
    EXPECT_EQ(Field(record, "TIME_REQ"), "09:00:00");
    EXPECT_EQ(Field(record, "DATE_REORD"), "20250601");
    EXPECT_EQ(Field(record, "DATE_REC"), "");

    // The clock moves on so that the receipt's stamp can be told apart from the order's.
    o.office.clock.setLocal(2025, 5, 20, 8, 5, 0);
    View([](Dialog& d, CSearchView&) {
        EXPECT_FALSE(d.Visible(kIdcOrder));
        // The button is pressed by keyboard here, and the form is left through Close, so the other
        // way in and out is covered too.
        d.Focus(kIdcReceived).PressKey(Qt::Key_Space);
        EXPECT_EQ(d.Text(kIdcDateReceived), "20/05/2025  08:05:00");
        EXPECT_FALSE(d.Visible(kIdcReceived));
        d.Close();
    });
    EXPECT_EQ(Field(record, "DATE_REC"), "20250520");
    EXPECT_EQ(Field(record, "TIME_REC"), "08:05:00");
    // The second visit writes the receipt and must keep the order date that the first one stored.
    EXPECT_EQ(Field(record, "DATE_ORD"), "20250514");
    EXPECT_EQ(Field(record, "DATE_REQ"), "20250401");
}

TEST_F(SearchViewBox, ClosingWithoutPressingAnythingStoresNothing) {
    const long record = o.Search({{"CODE", "DEMO"}, {"MODE", "L"}, {"DATE_REQ", "20250401"}});
    // Even with the record held, nothing is tried and nothing is asked.
    o.HoldRecord(record);
    View([](Dialog& d, CSearchView&) { d.Cancel(); });
    // The absence of a box is the proof: a write would have met the held record and raised the
    // in-use question, as it does in the tests below.
    EXPECT_TRUE(ui.MessageBoxes().empty());
    EXPECT_EQ(Field(record, "DATE_ORD"), "");
}

TEST_F(SearchViewBox, CancelSearchTwiceStillStoresAndRecallLiftsTheMark) {
    const long record = o.Search({{"CODE", "DEMO"}, {"MODE", "L"}, {"DATE_REQ", "20250401"}});
    // Toggled twice the search is live again, but the close still stores: held, it asks.
    o.HoldRecord(record);
    ui.ExpectMessageBox(kSearchInUseMessage, IDRETRY);
    // The hook lets go of the record while the box is shown, so the retry that follows finds it
    // free and the message appears just once.
    ui.onInUse = [&] { o.Release(); };
    View([](Dialog& d, CSearchView&) {
        d.Click(kIdcCancelSearch);
        EXPECT_EQ(d.Text(kIdcSearchStatus), "** Search Cancelled **");
        EXPECT_EQ(d.Text(kIdcCancelSearch), "Recall Search");
        d.Click(kIdcCancelSearch);
        EXPECT_EQ(d.Text(kIdcSearchStatus), "");
        EXPECT_EQ(d.Text(kIdcCancelSearch), "Cancel Search");
        d.Cancel();
    });
    EXPECT_EQ(ui.inUseShown, 1);
    // Two presses cancel each other out, so the stored record ends up unmarked although it was
    // written.
    EXPECT_FALSE(o.Deleted(record));

    // A single press marks the record as deleted on close. The next view reads that mark back,
    // shows the cancelled status and offers the recall.
    View([](Dialog& d, CSearchView&) { d.Click(kIdcCancelSearch).Cancel(); });
    EXPECT_TRUE(o.Deleted(record));
    View([](Dialog& d, CSearchView&) {
        EXPECT_EQ(d.Text(kIdcSearchStatus), "** Search Cancelled **");
        EXPECT_EQ(d.Text(kIdcCancelSearch), "Recall Search");
        d.Click(kIdcCancelSearch).Cancel();
    });
    EXPECT_FALSE(o.Deleted(record));
}

TEST_F(SearchViewBox, EditChangesTheFieldsButNeverTheType) {
    const long record = o.Search({{"CODE", "DEMO"}, {"MODE", "M"}, {"OWNER", "before"}, {"DATE_REQ", "20250401"},
                                  {"DATE_ORD", "20250402"}});
    // Handlers are matched by dialog class, so the request form's can be registered before the
    // view that opens it.
    ui.OnDialog<CSearchInformation>([](Dialog& d, CSearchInformation&) {
        EXPECT_FALSE(d.Enabled(kIdcSearchType));
        EXPECT_EQ(d.Text(kIdcNumberLabel), "Mortgage #");
        EXPECT_EQ(d.Text(kIdcOwnerName), "before");
        d.Type(kIdcOwnerName, "after").Type(kIdcCompanyCode, "ACME").Type(kIdcNumber, "M1").Ok();
    });
    View([](Dialog& d, CSearchView&) {
        // The click returns after the request form has closed, so the view's texts can be checked
        // right away, before the view itself is closed.
        d.Click(kIdcViewEdit);
        EXPECT_EQ(d.Text(kIdcOwnerName), "after");
        // The name is looked up again from the new code ACME, not kept from DEMO.
        EXPECT_EQ(d.Text(kIdcCompanyName), "Acme Conveyancing");
        EXPECT_EQ(d.Text(kIdcSearchType), "Mortgage");
        d.Cancel();
    });
    EXPECT_EQ(Field(record, "OWNER"), "after");
    EXPECT_EQ(Field(record, "CODE"), "ACME");
    EXPECT_EQ(Field(record, "NUMBER"), "M1");
    EXPECT_EQ(Field(record, "MODE"), "M");
    EXPECT_EQ(Field(record, "DATE_ORD"), "20250402");
    // Both index files follow the new code and number.
    DATA4* t = d4open(o.Builder(), o.TablePath(kSearchTable));
    ASSERT_NE(t, nullptr);
    for (const auto& [file, tag, key] : {std::tuple{"\\searchcomp.mdx", "CODE_TAG", "ACME"},
                                         std::tuple{"\\searchnum.mdx", "NUM_TAG", "M1"}}) {
        i4open(t, o.office.dataDir + file);
        d4tagSelect(t, d4tag(t, tag));
        // Finding the key is not enough; the record number below shows that the new key leads to
        // the edited record and not to another one.
        EXPECT_EQ(d4seek(t, key), r4success) << tag;
        EXPECT_EQ(d4recNo(t), record) << tag;
    }
    d4close(t);
}

TEST_F(SearchViewBox, ClosingWithChangesOnAHeldRecordOffersRetryAndCancel) {
    const long record = o.Search({{"CODE", "DEMO"}, {"MODE", "L"}, {"DATE_REQ", "20250401"}});
    o.HoldRecord(record);
    // Cancel at this box gives up the change: the view closes and the order date is lost.
    ui.ExpectMessageBox(kSearchInUseMessage, IDCANCEL);
    View([](Dialog& d, CSearchView&) { d.Click(kIdcOrder).Cancel(); });
    EXPECT_EQ(Field(record, "DATE_ORD"), "") << "cancelled knowingly";

    ui.ExpectMessageBox(kSearchInUseMessage, IDRETRY);
    ui.ExpectMessageBox(kSearchInUseMessage, IDRETRY);
    // The count runs on from the first half, where the box was shown once. Box 2 is answered with
    // Retry while the record is still held, which brings up box 3; there the hook releases it and
    // the second Retry writes.
    ui.onInUse = [&] {
        if (ui.inUseShown == 3) o.Release();
    };
    // Order has to be pressed again, as the first press was never stored.
    const std::vector<long> shown = View([](Dialog& d, CSearchView&) { d.Click(kIdcOrder).Cancel(); });
    EXPECT_EQ(ui.inUseShown, 3);
    EXPECT_EQ(Field(record, "DATE_ORD"), "20250514");
    EXPECT_EQ(shown, std::vector<long>{record});
}

}  // namespace
