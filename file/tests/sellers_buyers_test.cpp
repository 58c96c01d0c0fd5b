// The Seller Buyer Details command and its sheet through the window driver: the command's
// steps, the company-mix letters at OK and Cancel, the pages' add paths by the side acted
// for, the edit-mode guards, the refusals under another user's hold and a save refused
// while editing.
#include "file/ui/sellers_buyers.h"

#include "core/settlement_doc.h"
#include "core/table_access.h"
#include "core/window_routes.h"
#include "file/tests/party_office.h"
#include "file/ui/install.h"
#include "parties/ui/company_view.h"
#include "platform/mfc/testing/ui_driver.h"
#include "shell/command_table.h"
#include "shell/tests/recording_context.h"

namespace {

using namespace file::sellers;
using mfc::testing::Dialog;
using partiestest::kClientsTable;
using partytest::Values;
using Log = std::vector<std::string>;
using Script = std::function<void(Dialog& sheet, CPropertiesPurchSheet&)>;

// Runs the command itself against test tables, with the window routes installed for the life of
// the object. ctx records the command's steps in ctx.log, and ui answers the sheet and the message
// boxes; a test passes Run a script that works on the open sheet, then checks the tables.
class SellersBuyers : public partytest::PartyTest {
protected:
    SellersBuyers() : ctx(file::kSellerBuyerCommand, &doc()) {
        InstallWindowRoutes();
        // The recording context opens tables in this document's session; the pointer stays null if
        // OpenTable does not set it.
        ctx.openTable = [this](int number) {
            DATA4* table = nullptr;
            OpenTable(doc(), &table, number, 0);
            return table;
        };
        // Both letters start with values the tests can tell from a newly stored one: N for
        // sellers, Y for buyers.
        SetField(kPropsTable, props, "VENDC", "N");
        SetField(kPropsTable, props, "PURCHC", "Y");
    }
    ~SellersBuyers() override { RemoveWindowRoutes(); }

    // Runs the command; the script ends with the sheet open to press OK, or closes it.
    void Run(Script script, bool ok = true) {
        // The handler must be in place before EditSellersBuyers shows the sheet. Posted messages
        // run before the script, so the script sees the sheet after its deferred work.
        ui.OnDialog<CPropertiesPurchSheet>([&, script](Dialog& d, CPropertiesPurchSheet& sheet) {
            ui.RunPostedMessages();
            ++showings;
            if (script) script(d, sheet);
            // A script may close the sheet itself, or try to and be refused, so the state is
            // checked before the last button is pressed.
            if (d.IsOpen()) ok ? d.Ok() : d.Cancel();
        });
        file::EditSellersBuyers(ctx);
    }
    static void Click(CPropertiesViewPurchasers1& page, int row) {
        // Builds the click notification the list would send to its page, so the page's own handler
        // runs without mouse input. The row must exist in the report.
        XTP_NM_REPORTRECORDITEM nm{};
        nm.hdr.hwndFrom = page.m_grid.GetSafeHwnd();
        nm.hdr.idFrom = kList;
        nm.hdr.code = NM_CLICK;
        nm.pRow = page.m_grid.GetRows()->GetAt(row);
        nm.pColumn = page.m_grid.GetColumns()->GetAt(1);
        page.SendMessage(WM_NOTIFY, kList, reinterpret_cast<LPARAM>(&nm));
    }
    long AddParty(int table, const Values& values) {
        Values all = {{"REFNUM", partytest::kFile}};
        all.insert(all.end(), values.begin(), values.end());
        return office.Add(table, all);
    }
    std::vector<CString> Boxes() const {
        std::vector<CString> texts;
        for (const auto& b : ui.MessageBoxes()) texts.push_back(b.text);
        return texts;
    }
    CString Props(const char* field) { return office.Read(kPropsTable, props, field); }

    shell::testing::RecordingContext ctx;
    mfc::testing::UiDriver ui;
    int showings = 0;
};

TEST_F(SellersBuyers, IsTheHandlerOfItsCommand) {
    file::InstallServices();
    const shell::CommandEntry* entry = shell::FindCommand(file::kSellerBuyerCommand);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->handler, &file::EditSellersBuyers);
}

TEST_F(SellersBuyers, WithoutACurrentFileOnlyTheConnectionIsGivenBack) {
    doc().m_currentRefNum.Empty();
    Run(nullptr);
    EXPECT_EQ(showings, 0);
    EXPECT_EQ(ctx.log, (Log{"release"}));
}

TEST_F(SellersBuyers, OkStoresTheLettersAndAnEmptyBuyersSideStoresNone) {
    // ACME is flagged as a company and is the sole seller, so VENDC goes from N to Y. With no
    // buyers that side's letter is empty and overwrites the Y in PURCHC.
    AddParty(kVendorTable, {{"NAME", "ACME PTY LTD"}, {"ORDERNUM", "1"}, {"COMPFLAG", "T"}});
    Run([&](Dialog& d, CPropertiesPurchSheet& sheet) {
        EXPECT_EQ(d.Caption(), "Seller's - Buyer's");
        EXPECT_FALSE(d.Exists(kIdApplyNow));
        EXPECT_EQ(sheet.m_sellers.GetCaption(), "View Sellers");
        EXPECT_EQ(sheet.m_sellers.m_companyMix, "Y");
        EXPECT_EQ(Dialog(&sheet.m_sellers, ui).Text(kMain), "Main Seller?");
        // A property page gets its window when it is first made active, so the buyers' letter and
        // label are read after this.
        ASSERT_TRUE(sheet.SetActivePage(1));
        EXPECT_EQ(sheet.m_buyers.m_companyMix, "");
        // The template's label stands on both pages.
        EXPECT_EQ(Dialog(&sheet.m_buyers, ui).Text(kMain), "Main Seller?");
    });
    EXPECT_EQ(Props("VENDC"), "Y");
    EXPECT_EQ(Props("PURCHC"), "");
    EXPECT_EQ(ctx.log, (Log{"lock", "denied? allowed", "clear", "title", "release"}))
        << "the sheet writes nothing the summary shows";
}

TEST_F(SellersBuyers, CancelKeepsThePartiesButNotTheLetters) {
    AddParty(kVendorTable, {{"NAME", "ACME PTY LTD"}, {"ORDERNUM", "1"}, {"COMPFLAG", "T"}});
    const long smith = AddParty(kVendorTable, {{"NAME", "SMITH, John"}, {"ORDERNUM", "2"}});
    Run(
        [&](Dialog&, CPropertiesPurchSheet& sheet) {
            Dialog page(&sheet.m_sellers, ui);
            Click(sheet.m_sellers, 1);
            ui.ExpectMessageBox("Are you sure you want to delete the Seller:\nSMITH, John", IDYES);
            page.Click(kDelete);
            EXPECT_EQ(sheet.m_sellers.m_grid.GetRows()->GetCount(), 1);
        },
        false);
    // The delete was written at once, so Cancel does not bring SMITH back; the letters wait for OK
    // and keep N and Y.
    EXPECT_TRUE(office.Deleted(kVendorTable, smith));
    EXPECT_EQ(Props("VENDC"), "N");
    EXPECT_EQ(Props("PURCHC"), "Y");
}

TEST_F(SellersBuyers, OnABuyersFileSellersAreTypedInAndBuyersComeFromTheClientList) {
    doc().SetActingCode("P");
    AddParty(kVendorTable, {{"NAME", "SMITH, John & SMITH, Mary"}, {"FLAG", "T"}, {"SENDNAME", "Mr & Mrs Smith"},
                            {"B_ADD1", "1 Hay Street"}});
    AddParty(kVendorTable, {{"NAME", "SMITH, John"}, {"ORDERNUM", "1"}});
    AddParty(kVendorTable, {{"NAME", "SMITH, Mary"}, {"ORDERNUM", "2"}});
    office.Add(kClientsTable, {{"CODE", "JON001"}, {"NAME", "JONES, Ann"}, {"INDIVIFLAG", "T"}});
    int lists = 0;
    ui.OnDialog<COtherCompanyView>([&](Dialog&, COtherCompanyView& list) {
        ++lists;
        EXPECT_EQ(list.mode, "C");
        EXPECT_TRUE(list.SelectionMode);
        EXPECT_FALSE(list.AskForId);
        list.SelectedCode = "JON001";
        list.EndDialog(IDOK);
    });
    Run([&](Dialog&, CPropertiesPurchSheet& sheet) {
        Dialog sellers(&sheet.m_sellers, ui);
        EXPECT_EQ(sheet.m_sellers.m_grid.GetRows()->GetAt(0)->GetRecord()->GetItem(1)->GetBackgroundColor(),
                  kMainRowColour);
        // On this side the button starts typing: it opens edit mode with the main seller's name
        // and postal name filled in and takes the caption Save, but leaves Main unchecked.
        sellers.Click(kAddSearch);
        EXPECT_EQ(lists, 0);
        EXPECT_TRUE(sheet.m_sellers.m_editMode);
        EXPECT_EQ(sellers.Text(kName), "SMITH, John & SMITH, Mary");
        EXPECT_EQ(sellers.Text(kPostalName), "Mr & Mrs Smith");
        EXPECT_EQ(sellers.Text(kAddSearch), "Save");
        EXPECT_FALSE(sellers.Checked(kMain));
        ui.ExpectMessageBox(file::kCreateMainQuestion, IDNO);
        // The same button now saves. The question about a main record is answered No, so the list
        // grows by BROWN alone, from three rows to four.
        sellers.SetText(kName, "BROWN, Bob").SetText(kOrder, "3").Click(kAddSearch);
        EXPECT_FALSE(sheet.m_sellers.m_editMode);
        EXPECT_EQ(sellers.Text(kAddSearch), "Add");
        EXPECT_EQ(sheet.m_sellers.m_grid.GetRows()->GetCount(), 4);

        ASSERT_TRUE(sheet.SetActivePage(1));
        Dialog buyers(&sheet.m_buyers, ui);
        // For buyers the button opens the client list, which the handler above closes with JON001
        // chosen; the buyer is stored with that client code.
        buyers.Click(kAddSearch);
        EXPECT_EQ(lists, 1);
        ASSERT_EQ(sheet.m_buyers.m_grid.GetRows()->GetCount(), 1);
        EXPECT_EQ(buyers.Text(kName), "JONES, Ann");
    });
    EXPECT_EQ(office.Find(kVendorTable, "NAME", "BROWN, Bob").size(), 1u);
    EXPECT_EQ(office.Find(kPurchTable, "CLIENTCODE", "JON001").size(), 1u);
    // JONES is an individual and the one buyer, so the letter turns from Y to N.
    EXPECT_EQ(Props("PURCHC"), "N");
}

TEST_F(SellersBuyers, EditModeKeepsItsRowAndItsPage) {
    AddParty(kPurchTable, {{"NAME", "SMITH, John"}, {"ORDERNUM", "1"}});
    AddParty(kPurchTable, {{"NAME", "JONES, Ann"}, {"ORDERNUM", "2"}});
    Run(
        [&](Dialog& d, CPropertiesPurchSheet& sheet) {
            ASSERT_TRUE(sheet.SetActivePage(1));
            CPropertiesViewPurchasers1& page = sheet.m_buyers;
            Dialog buyers(&page, ui);
            buyers.Click(kEdit);
            EXPECT_EQ(buyers.Text(kEdit), "Cancel");
            EXPECT_FALSE(buyers.Visible(kDelete));
            EXPECT_TRUE(buyers.Visible(kUseProperty));
            // While editing, a click on another row raises the message, and focus and fields stay
            // on row 0; otherwise the fields on screen and the focused row could belong to
            // different records.
            ui.ExpectMessageBox(kEditModeClick);
            Click(page, 1);
            EXPECT_EQ(page.m_grid.GetFocusedRow()->GetIndex(), 0);
            EXPECT_EQ(buyers.Text(kName), "SMITH, John");
            ui.ExpectMessageBox(kEditModeLeave);
            // Both ways out are blocked while editing: changing the page returns false and Cancel
            // leaves the sheet open.
            EXPECT_FALSE(sheet.SetActivePage(0));
            ui.ExpectMessageBox(kEditModeLeave);
            d.Cancel();
            EXPECT_TRUE(d.IsOpen());
            // The Edit button reads Cancel here; it brings back the stored name and ends edit
            // mode, so the next click can move to row 1.
            buyers.SetText(kName, "typed").Click(kEdit);
            EXPECT_EQ(buyers.Text(kName), "SMITH, John") << "Cancel drops what was typed";
            Click(page, 1);
            EXPECT_EQ(buyers.Text(kName), "JONES, Ann");
        },
        false);
    EXPECT_EQ(showings, 1);
}

TEST_F(SellersBuyers, AnotherUsersHoldRefusesAddDeleteAndSave) {
    const long smith = AddParty(kPurchTable, {{"NAME", "SMITH, John"}, {"ORDERNUM", "1"}});
    Run([&](Dialog&, CPropertiesPurchSheet& sheet) {
        ASSERT_TRUE(sheet.SetActivePage(1));
        Dialog buyers(&sheet.m_buyers, ui);
        buyers.Click(kEdit);
        buyers.SetText(kName, "SMITH, Jack");
        // The hold is set after editing began, so the save itself has to look for it. The typed
        // text stays in the field and the record is unchanged.
        doc().SetFileLockHolder("MARY");
        ui.ExpectMessageBox("Cannot save Buyer details as 2014/0012 is locked by MARY");
        buyers.Click(kAddSearch);
        EXPECT_TRUE(sheet.m_buyers.m_editMode) << "still editing";
        EXPECT_EQ(buyers.Text(kName), "SMITH, Jack");
        // Leaves edit mode first, because while editing the next button would save and not add.
        buyers.Click(kEdit);
        ui.ExpectMessageBox("Cannot add new Buyer details as 2014/0012 is locked by MARY");
        buyers.Click(kAddSearch);
        ui.ExpectMessageBox("Cannot delete Buyer details as 2014/0012 is locked by MARY");
        // No delete question is expected: the refusal comes in its place.
        buyers.Click(kDelete);
        EXPECT_FALSE(sheet.m_buyers.m_editMode);
        doc().SetFileLockHolder("");
    });
    EXPECT_EQ(office.Read(kPurchTable, smith, "NAME"), "SMITH, John");
    EXPECT_FALSE(office.Deleted(kPurchTable, smith));
}

TEST_F(SellersBuyers, ASaveRefusedByALockIsSaidAndTheEditStays) {
    const long smith = AddParty(kPurchTable, {{"NAME", "SMITH, John"}, {"ORDERNUM", "1"}});
    Run([&](Dialog&, CPropertiesPurchSheet& sheet) {
        ASSERT_TRUE(sheet.SetActivePage(1));
        Dialog buyers(&sheet.m_buyers, ui);
        buyers.Click(kEdit).SetText(kName, "SMITH, Jack");
        {
            OtherLock lock;
            // Here the file has no named holder; the whole buyers table is locked instead, so the
            // message speaks of another user without a name.
            LockWhole(kPurchTable, lock);
            ui.ExpectMessageBox(
                "The Buyer details are in use by another user and have not been saved.\nPlease try again in a moment.");
            buyers.Click(kAddSearch);
            EXPECT_TRUE(sheet.m_buyers.m_editMode);
        }
        // The other lock ended with the block and the edit was kept, so the second click stores
        // SMITH, Jack without retyping.
        buyers.Click(kAddSearch);
        EXPECT_FALSE(sheet.m_buyers.m_editMode);
    });
    EXPECT_EQ(office.Read(kPurchTable, smith, "NAME"), "SMITH, Jack");
}

}  // namespace
