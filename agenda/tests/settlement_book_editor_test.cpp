// The booking editor through the window driver on the test office (14 May 2025, 10:30):
// its boxes, the payout and collect names, the date checks of OK, the question about a file
// still conditional, the reference change (found, not found, cleared), the names' proper
// case and the editing flag.
#include "agenda/ui/settlement_book_editor.h"
#include "agenda/ui/settlement_book_resources.h"
#include "agenda/tests/settlement_book_office.h"

namespace {

using agendatest::SettlementBookOffice;
using mfc::testing::Dialog;
namespace id = agenda::booking;

class BookingEditor : public SettlementBookOffice {
protected:
    void SetUp() override {
        SettlementBookOffice::SetUp();
        ASSERT_TRUE(o.AddFile("2025/0012", {{"CONVEY", "MARY"}, {"VENDOR", "Ann Seller"}, {"PURCHASER", "Bob Buyer"},
                                            {"C:FINNAME", "Bank West"}, {"C:SubFinance", "T"}, {"C:SubSale", "F"},
                                            {"C:SubSpecial", "T"}}));
        ASSERT_TRUE(o.AddFile("2025/0013", {{"CONVEY", "JOHN"}, {"VENDOR", "Cy Seller"}}));
        edit.m_date = "14/05/2025";
    }
    void TearDown() override { parties::SetRefNumChooser(nullptr); }

    // Runs the editor with the script; cancels it when the script left it open.
    INT_PTR Run(const std::function<void(Dialog&)>& script) {
        ui.OnDialog<CSettlementDateEdit>([&](Dialog& d, CSettlementDateEdit&) {
            ui.RunPostedMessages();
            script(d);
            if (d.IsOpen()) d.Cancel();
        });
        return edit.DoModal();
    }
    CSettlementDateEdit edit;
};

TEST_F(BookingEditor, OpensWithItsValuesInTheBoxes) {
    edit.m_reference = "2025/0013";
    edit.m_conveyancer = "JOHN";
    edit.m_seller = "Cy Seller";
    edit.m_start = "09:00";
    edit.m_end = "10:00";
    edit.m_location = "Bank West";
    edit.m_note1 = "Keys";
    edit.m_sellerConfirmed = TRUE;
    EXPECT_EQ(Run([&](Dialog& d) {
                  EXPECT_EQ(d.Caption(), "Settlement Details");
                  EXPECT_EQ(d.Text(id::kReference), "2025/0013");
                  EXPECT_EQ(d.Text(id::kConveyancer), "JOHN");
                  EXPECT_EQ(d.CurSel(id::kMode), 0);
                  EXPECT_EQ(d.ItemCount(id::kMode), 3);
                  EXPECT_EQ(d.Text(id::kStart), "09:00");
                  EXPECT_EQ(d.Text(id::kEnd), "10:00");
                  EXPECT_EQ(d.Text(id::kDate), "14/05/2025");
                  EXPECT_TRUE(d.Checked(id::kSellerConfirmed));
                  EXPECT_FALSE(d.Checked(id::kBuyerConfirmed));
                  EXPECT_EQ(edit.m_locationBox.listMode, 3);
                  EXPECT_EQ(edit.m_startBox.GetMask(), "##:##");
                  EXPECT_TRUE(d.Exists(9191)) << "the calendar button";
                  d.Ok();
              }),
              IDOK);
    // Today passes without a question; a file without conds asks nothing.
    EXPECT_TRUE(ui.MessageBoxes().empty());
    EXPECT_EQ(edit.m_start, "09:00");
    EXPECT_EQ(edit.m_location, "Bank West");
}

TEST_F(BookingEditor, PayoutAndCollectShowTheirMarksAsTheNames) {
    edit.m_modeIndex = 1;
    edit.m_buyer = "Bob Buyer";
    EXPECT_EQ(Run([&](Dialog& d) {
                  EXPECT_EQ(d.Text(id::kBuyer), "** Payout **");
                  d.Ok();
              }),
              IDOK);
    EXPECT_EQ(edit.m_buyer, "** Payout **");
    edit.m_modeIndex = 2;
    Run([&](Dialog& d) {
        EXPECT_EQ(d.Text(id::kSeller), "** Collect **");
        EXPECT_EQ(d.Text(id::kBuyer), "** Payout **");
        d.SetText(id::kSeller, "Someone");
        d.Ok();
    });
    EXPECT_EQ(edit.m_seller, "Someone");
}

TEST_F(BookingEditor, OkChecksTheDate) {
    // Yesterday asks, with the warning icon; No keeps the dialog open on the date.
    ui.ExpectMessageBox("You have entered a date earlier than today!\nDo you wish to continue?", IDNO);
    ui.ExpectMessageBox("You have entered a date earlier than today!\nDo you wish to continue?", IDYES);
    EXPECT_EQ(Run([&](Dialog& d) {
                  d.SetText(id::kDate, "13/05/2025");
                  ui.RunPostedMessages();
                  d.Ok();
                  ASSERT_TRUE(d.IsOpen());
                  EXPECT_TRUE(d.Focused(id::kDate));
                  d.Ok();
              }),
              IDOK);
    ASSERT_EQ(ui.MessageBoxes().size(), 2u);
    EXPECT_EQ(ui.MessageBoxes()[0].icon(), (UINT)MB_ICONWARNING);
    EXPECT_EQ(ui.MessageBoxes()[0].buttonSet(), (UINT)MB_YESNO);
    EXPECT_EQ(edit.m_date, "13/05/2025");

    // A day and month only is completed and normalised before the checks.
    ui.ClearRecords();
    EXPECT_EQ(Run([&](Dialog& d) { d.Type(id::kDate, "5/6").Ok(); }), IDOK);
    EXPECT_EQ(edit.m_date, "05/06/2025");
    EXPECT_TRUE(ui.MessageBoxes().empty());

    // A day that does not exist: both messages, today back in the box, the box focused.
    ui.ExpectMessageBox("Not a valid Date. Defaulting to Todays Date", IDOK);
    ui.ExpectMessageBox("Invalid date", IDOK);
    Run([&](Dialog& d) {
        d.Type(id::kDate, "31/02/2025").Ok();
        ASSERT_TRUE(d.IsOpen());
        EXPECT_EQ(d.Text(id::kDate), "14/05/2025");
        EXPECT_TRUE(d.Focused(id::kDate));
    });
}

TEST_F(BookingEditor, AFileStillConditionalIsAskedAbout) {
    edit.m_reference = "2025/0012";
    const char* question = "File is Still Conditional upon Finance, Special Conds\nRecord Settlement Booking for File 2025/0012";
    ui.ExpectMessageBox(question, IDNO);
    ui.ExpectMessageBox(question, IDYES);
    EXPECT_EQ(Run([&](Dialog& d) {
                  d.Ok();
                  ASSERT_TRUE(d.IsOpen());
                  d.Ok();
              }),
              IDOK);
    EXPECT_EQ(ui.MessageBoxes()[0].buttonSet(), (UINT)MB_YESNO);
}

TEST_F(BookingEditor, TheReferenceBringsTheFilesValues) {
    edit.m_conveyancer = "KEPT";
    edit.m_note1 = "Note";
    edit.m_modeIndex = 2;
    Run([&](Dialog& d) {
        // Not a file: times now, names, place and notes cleared, the conveyancer kept.
        d.Type(id::kReference, "2025/0999");
        EXPECT_EQ(edit.m_reference, "2025/0999");
        EXPECT_EQ(d.Text(id::kStart), "10:30");
        EXPECT_EQ(d.Text(id::kEnd), "10:30");
        EXPECT_EQ(d.Text(id::kConveyancer), "KEPT");
        EXPECT_EQ(d.Text(id::kSeller), "");
        EXPECT_EQ(d.Text(id::kNote1), "");
        EXPECT_EQ(d.CurSel(id::kMode), 0);

        // Letters are taken in capitals.
        d.Type(id::kReference, "2025/001m");
        EXPECT_EQ(d.Text(id::kReference), "2025/001M");

        // A file: its conveyancer, names and lender's name; mode and notes stay.
        d.Select(id::kMode, 1).SetText(id::kNote1, "Typed");
        d.Type(id::kReference, "2025/0012");
        EXPECT_EQ(d.Text(id::kReference), "2025/0012");
        EXPECT_EQ(d.Text(id::kConveyancer), "MARY");
        EXPECT_EQ(d.Text(id::kSeller), "Ann Seller");
        EXPECT_EQ(d.Text(id::kBuyer), "Bob Buyer");
        EXPECT_EQ(d.Text(id::kLocation), "Bank West");
        // What was typed since the values were last taken gives way to the held values.
        EXPECT_EQ(d.Text(id::kNote1), "");
        EXPECT_EQ(d.CurSel(id::kMode), 0);

        // Cleared: every text empty but the date, which returns to its held value.
        d.Type(id::kDate, "20/05/2025");
        d.SetText(id::kReference, "");
        ui.RunPostedMessages();
        for (int box : {id::kConveyancer, id::kSeller, id::kBuyer, id::kLocation, id::kNote1, id::kNote2})
            EXPECT_EQ(d.Text(box), "") << box;
        EXPECT_TRUE(edit.m_startBox.IsInputEmpty());
        EXPECT_TRUE(edit.m_endBox.IsInputEmpty());
        EXPECT_EQ(d.Text(id::kDate), "14/05/2025");
        EXPECT_EQ(d.CurSel(id::kMode), 0);
        EXPECT_EQ(edit.m_reference, "");
    });
}

TEST_F(BookingEditor, NamesTakeProperCaseWhenTheyLoseTheFocus) {
    Run([&](Dialog& d) {
        d.Type(id::kSeller, "SMITH JOHN").Focus(id::kBuyer);
        EXPECT_EQ(d.Text(id::kSeller), "Smith John");
        d.Type(id::kConveyancer, "mary jones").Focus(id::kNote1);
        EXPECT_EQ(d.Text(id::kConveyancer), "Mary Jones");
    });
    o.doc->UserRights.UserConfiguration |= 0x20;
    Run([&](Dialog& d) {
        d.Type(id::kBuyer, "SMITH JOHN").Focus(id::kSeller);
        EXPECT_EQ(d.Text(id::kBuyer), "SMITH JOHN");
    });
}

TEST_F(BookingEditor, EditingKeepsTheReference) {
    int chooserRuns = 0;
    parties::SetRefNumChooser([&](const parties::RefNumChooserRequest&, CString& chosen) {
        ++chooserRuns;
        chosen = "2025/0013";
        return true;
    });
    edit.m_reference = "2025/0012";
    edit.m_editing = TRUE;
    ui.ExpectMessageBoxContaining("File is Still Conditional", IDYES);
    Run([&](Dialog& d) {
        EXPECT_TRUE(d.Focused(id::kConveyancer));
        EXPECT_TRUE(edit.m_referenceBox.GetStyle() & ES_READONLY);
        d.Key(id::kReference, VK_F1);
        d.TypeMore(id::kReference, "9");
        EXPECT_EQ(d.Text(id::kReference), "2025/0012");
        d.Ok();
    });
    EXPECT_EQ(chooserRuns, 0);
    EXPECT_EQ(edit.m_reference, "2025/0012");

    // Without the flag F1 picks a file and the box's values follow it.
    edit.m_editing = FALSE;
    Run([&](Dialog& d) {
        d.Key(id::kReference, VK_F1);
        EXPECT_EQ(d.Text(id::kReference), "2025/0013");
        EXPECT_EQ(d.Text(id::kConveyancer), "JOHN");
        EXPECT_EQ(d.Text(id::kSeller), "Cy Seller");
    });
    EXPECT_EQ(chooserRuns, 1);
}

}  // namespace
