// The entry aids of the parties page through the window driver: the quick fill by code, the
// proper-casing and the built postal name and greeting, the suburb lookup, Use Property
// Address, Update Address Format for a client, and Edit Client Details with its lock and the
// spread to the client's open files.
#include "file/ui/sellers_buyers.h"

#include "core/settlement_doc.h"
#include "core/table_access.h"
#include "core/window_routes.h"
#include "file/tests/party_office.h"
#include "parties/ui/company_view_edit.h"
#include "platform/mfc/testing/ui_driver.h"
#include "shell/tests/recording_context.h"

namespace {

using namespace file::sellers;
using mfc::testing::Dialog;
using partiestest::kClientsTable;
using partytest::Values;
using Script = std::function<void(Dialog& page, CPropertiesViewPurchasers1&, CPropertiesPurchSheet&)>;

// A test fills the office's tables, then passes Run a script that works on one page while the
// sheet is open. Most of the entry aids act when a box loses the focus, so the scripts set a text
// and move the focus to another box before they read the result. Stored values are read from the
// tables after Run has returned.
class PartyEntry : public partytest::PartyTest {
protected:
    // The base class is built first, so its document exists when the context takes the address.
    // The routes are installed here and removed in the destructor, so that they do not stay behind
    // for the next test.
    PartyEntry() : ctx(file::kSellerBuyerCommand, &doc()) {
        InstallWindowRoutes();
        ctx.openTable = [this](int number) {
            // The pointer starts as null, so an open that fails without setting it gives the
            // caller null and not a stray value.
            DATA4* table = nullptr;
            OpenTable(doc(), &table, number, 0);
            return table;
        };
        // Both settings are written before a test can open the sheet, so the page finds them when
        // it loads.
        SetField(partytest::kSettmiscTable, 1, "RateRankAL", "1");
        SetField(partytest::kSettmiscTable, 1, "RateRankBL", "3");
    }
    ~PartyEntry() override { RemoveWindowRoutes(); }

    // The sheet on the sellers page (or the buyers page), then OK.
    void Run(Script script, bool buyers = false) {
        // The script is registered first and runs inside EditSellersBuyers below.
        ui.OnDialog<CPropertiesPurchSheet>([&, script, buyers](Dialog& d, CPropertiesPurchSheet& sheet) {
            // Messages the sheet posted to itself while opening are handled first, so that they
            // cannot change the page in the middle of a script.
            ui.RunPostedMessages();
            if (buyers) EXPECT_TRUE(sheet.SetActivePage(1));
            CPropertiesViewPurchasers1& page = buyers ? sheet.m_buyers : sheet.m_sellers;
            Dialog p(&page, ui);
            script(p, page, sheet);
            // The sheet is closed with OK and not Cancel, unless the script has closed it.
            if (d.IsOpen()) d.Ok();
        });
        file::EditSellersBuyers(ctx);
    }
    // The reference of the test's file is put in front of the given values, which ties the party
    // to that file. The result is the new record's number, for reading the record back.
    long AddParty(int table, const Values& values) {
        Values all = {{"REFNUM", partytest::kFile}};
        all.insert(all.end(), values.begin(), values.end());
        return office.Add(table, all);
    }

    shell::testing::RecordingContext ctx;
    mfc::testing::UiDriver ui;
};

// A tilde followed by a client code in the name box is replaced by that client's details when the
// box loses the focus. A code that finds nothing leaves the typed text alone.
TEST_F(PartyEntry, TheQuickFillTakesAClientByItsCode) {
    office.Add(kClientsTable, {{"CODE", "a007"}, {"NAME", "JONES, Ann"}, {"INDIVIFLAG", "T"}, {"TEL", "9300 1"},
                               {"TELBUSI", "9300 2"}, {"TELMOBI", "0400 3"}, {"ADD1", "1 Hay Street"},
                               {"ADD2", "PERTH WA 6000"}, {"O_ADD1", "PO Box 9"}, {"GREETING", "Ann"},
                               {"SENDNAME", "Ms A Jones"}, {"ABN", "11 222"}, {"ACN", "333"}, {"COMPTYPE", "2"},
                               {"EMAIL", "ann@example.com"}});
    office.Add(kClientsTable, {{"CODE", "SMITH1"}, {"NAME", "SMITH PTY LTD"}, {"INDIVIFLAG", "F"}});
    Run([&](Dialog& p, CPropertiesViewPurchasers1& page, CPropertiesPurchSheet&) {
        p.Click(kAddSearch);
        ASSERT_TRUE(page.m_editMode);
        // The code has to match in full: a7 is not filled up with zeros to a007.
        p.Focus(kName).SetText(kName, "~a7").Focus(kGreeting);
        EXPECT_EQ(p.Text(kName), "~a7") << "A7 is no client";
        p.Focus(kName).SetText(kName, "~a007").Focus(kGreeting);
        EXPECT_EQ(p.Text(kName), "JONES, Ann");
        EXPECT_EQ(p.Text(kPrior.telHome), "9300 1");
        EXPECT_EQ(p.Text(kTelBusiness), "9300 2");
        EXPECT_EQ(p.Text(kMobile), "0400 3");
        // The client's O_ADD1 goes to the first line of the second address block.
        EXPECT_EQ(p.Text(kAfter.lines[0]), "PO Box 9");
        EXPECT_EQ(p.Text(kGreeting), "Ann");
        EXPECT_EQ(p.Text(kPostalName), "Ms A Jones");
        EXPECT_EQ(p.Text(kAbn), "11 222");
        EXPECT_EQ(p.Text(kAcn), "333");
        EXPECT_EQ(p.CurSel(kCompanyType), 2);
        EXPECT_EQ(p.Text(kEmail), "ann@example.com");
        // INDIVIFLAG decides the company box the other way round: T for an individual clears it,
        // and F for the next client sets it.
        EXPECT_FALSE(p.Checked(kIsCompany));
        // The page keeps the code with blanks up to six characters, so a comparison with the bare
        // code would fail.
        EXPECT_EQ(page.m_clientCode, "a007  ");
        // The stored code is SMITH1, so the search does not depend on upper or lower case.
        p.Focus(kName).SetText(kName, "~smith1").Focus(kGreeting);
        EXPECT_EQ(p.Text(kName), "SMITH PTY LTD");
        EXPECT_TRUE(p.Checked(kIsCompany));
        p.Click(kEdit);
    });
}

TEST_F(PartyEntry, NamesAreProperCasedAndThePostalNameAndGreetingBuilt) {
    Run([&](Dialog& p, CPropertiesViewPurchasers1& page, CPropertiesPurchSheet&) {
        p.Click(kAddSearch);
        // The name is emptied before it gets the focus. The proper-casing applies to a name
        // entered into an empty box, as the later change to "smith, jack" shows.
        p.SetText(kName, "").SetText(kPostalName, "").SetText(kGreeting, "");
        p.Focus(kName).SetText(kName, "smith, john").Focus(kOrder);
        EXPECT_EQ(p.Text(kName), "SMITH, John");
        // Leaving the name box fills the two other boxes too: the postal name from the surname,
        // and the greeting with its general form.
        EXPECT_EQ(p.Text(kPostalName), "Mr & Mrs Smith");
        EXPECT_EQ(p.Text(kGreeting), "Sir/Madam");
        p.Focus(kName).Focus(kOrder);
        EXPECT_EQ(p.Text(kPostalName), "Mr & Mrs Smith") << "built from the name alone";
        p.Focus(kGreeting).Focus(kOrder);
        EXPECT_EQ(p.Text(kGreeting), "Sir/Madam");
        // With style 0 no postal name is built; leaving the name box even empties the one built
        // before.
        page.m_postalStyle = 0;
        p.Focus(kName).SetText(kName, "smith, jack").Focus(kOrder);
        EXPECT_EQ(p.Text(kName), "smith, jack") << "a name already there stays as typed";
        EXPECT_EQ(p.Text(kPostalName), "");
        // The postal name is emptied before the focus arrives, so that the typed text counts as a
        // new entry and is proper-cased.
        p.SetText(kPostalName, "").Focus(kPostalName).SetText(kPostalName, "mr j smith").Focus(kOrder);
        EXPECT_EQ(p.Text(kPostalName), "Mr J Smith");
        p.Click(kEdit);
    });
}

TEST_F(PartyEntry, TheSuburbTakesItsPostcodeAndState) {
    // Two records share the suburb name. The WA one is expected although the VIC one was added
    // first, so the lookup cannot simply take the first match.
    office.Add(112, {{"SUBURB", "KENSINGTON"}, {"STATE", "VIC"}, {"POSTCODE", "3031"}});
    office.Add(112, {{"SUBURB", "KENSINGTON"}, {"STATE", "WA"}, {"POSTCODE", "6151"}});
    office.Add(112, {{"SUBURB", "RICHMOND"}, {"STATE", "VIC"}, {"POSTCODE", "3121"}});
    Run([&](Dialog& p, CPropertiesViewPurchasers1&, CPropertiesPurchSheet&) {
        p.Click(kAddSearch);
        p.SetText(kPrior.suburb, "KENSINGTON").Focus(kPrior.suburb).Focus(kOrder);
        EXPECT_EQ(p.Text(kPrior.postcode), "6151");
        EXPECT_EQ(p.Text(kPrior.state), "WA");
        EXPECT_EQ(p.Text(kPrior.country), "AUSTRALIA");
        // A filled postcode stops the lookup, so a value typed by hand is not overwritten when the
        // focus passes through the suburb box again.
        p.SetText(kPrior.postcode, "9999").Focus(kPrior.suburb).Focus(kOrder);
        EXPECT_EQ(p.Text(kPrior.postcode), "9999") << "unchanged while the postcode is filled";
        // Lower case finds the record too, and with a single match the state is VIC.
        p.SetText(kAfter.suburb, "richmond").Focus(kAfter.suburb).Focus(kOrder);
        EXPECT_EQ(p.Text(kAfter.postcode), "3121");
        EXPECT_EQ(p.Text(kAfter.state), "VIC");
        EXPECT_EQ(p.Text(kAfter.country), "AUSTRALIA");
        p.Click(kEdit);
    });
}

TEST_F(PartyEntry, UsePropertyAddressNeedsTheNewFormat) {
    AddParty(kPurchTable, {{"NAME", "SMITH, John"}, {"ORDERNUM", "1"}});
    Run(
        [&](Dialog& p, CPropertiesViewPurchasers1&, CPropertiesPurchSheet&) {
            p.Click(kEdit);
            // The property has no separate address parts yet, so the first click gives the
            // message.
            ui.ExpectMessageBox("Can only use properties that have new address format");
            p.Click(kUseProperty);
            // The parts are written while the sheet is open. The second click finds them, so the
            // property record is read at the click and not when the page opens.
            SetField(kPropsTable, props, "STREETNUM", "12");
            SetField(kPropsTable, props, "STREETNAME", "Smith");
            SetField(kPropsTable, props, "SUBURB", "PERTH");
            SetField(kPropsTable, props, "NEWPOST", "6000");
            p.Click(kUseProperty);
            EXPECT_EQ(p.Text(kAfter.streetName), "Smith");
            // No state was written above, so WA does not come from these four fields.
            EXPECT_EQ(p.Text(kAfter.state), "WA");
            EXPECT_EQ(p.Text(kAfter.country), "AUSTRALIA");
            EXPECT_TRUE(p.Visible(kAfter.streetName));
            p.Click(kAddSearch);
        },
        true);
    // Besides its parts the address is stored as a single line: suburb, state and postcode joined
    // by blanks.
    EXPECT_EQ(office.Read(kPurchTable, 1, "A_ADD2"), "PERTH WA 6000");
}

// A client and a buyer linked to it by CLIENTCODE. Both have their address as plain lines without
// separate parts, which is the state Update Address Format starts from. The party is in the
// purchasers' table, so these tests run on the buyers page.
class ClientParty : public PartyEntry {
protected:
    ClientParty() {
        doc().SetActingCode("P");
        client = office.Add(kClientsTable, {{"CODE", "SMI001"}, {"NAME", "SMITH, John"}, {"INDIVIFLAG", "T"},
                                            {"ADD1", "1 Hay Street"}, {"ADD2", "PERTH WA 6000"}, {"TEL", "9300 1"}});
        party = AddParty(kPurchTable, {{"NAME", "SMITH, John"}, {"ORDERNUM", "1"}, {"CLIENTCODE", "SMI001"},
                                       {"B_ADD1", "1 Hay Street"}, {"B_ADD2", "PERTH WA 6000"}});
    }
    long client = 0;
    long party = 0;
};

TEST_F(ClientParty, UpdateAddressFormatNeedsTheClientsParts) {
    Run(
        [&](Dialog& p, CPropertiesViewPurchasers1&, CPropertiesPurchSheet&) {
            p.Click(kEdit);
            EXPECT_TRUE(p.Visible(kEditClient));
            ASSERT_TRUE(p.Visible(kPrior.updateFormat));
            ui.ExpectMessageBox("This Client hasn't had their Address updated to the new format.\n"
                                "Please click the Edit Client Details to update the clients address format");
            p.Click(kPrior.updateFormat);
            // The parts go into the client's record, not the party's: the button takes the address
            // from the client, and reads it again at each click.
            SetField(kClientsTable, client, "STREETNUM", "1");
            SetField(kClientsTable, client, "STREETNAME", "Hay");
            SetField(kClientsTable, client, "SUBURB", "PERTH");
            p.Click(kPrior.updateFormat);
            EXPECT_EQ(p.Text(kPrior.streetName), "Hay");
            EXPECT_TRUE(p.Visible(kPrior.streetName));
            // With the parts filled in, the street box takes the place of the button, as there is
            // nothing left to convert.
            EXPECT_FALSE(p.Visible(kPrior.updateFormat));
            p.Click(kEdit);
        },
        true);
}

TEST_F(ClientParty, EditClientDetailsLocksTheClientAndSpreadsItsDetails) {
    // The script for the client's window is registered before both runs. In the first one the lock
    // keeps that window from opening, so it is used in the second.
    ui.OnDialog<COtherCompanyViewEdit>([](Dialog& d, COtherCompanyViewEdit&) {
        d.SetText(COtherCompanyViewEdit::IDC_TEL, "9400 4444");
        d.Ok();
    });
    {
        // The lock is held inside this block, so the client is free again for the second run. It
        // is taken through a separate handle on the client's record, as another user would do it.
        OtherLock lock;
        lock.table = d4open(office.office.Builder(), office.TablePath(kClientsTable));
        ASSERT_NE(lock.table, nullptr);
        ASSERT_EQ(d4lock(lock.table, client), 0);
        Run(
            [&](Dialog& p, CPropertiesViewPurchasers1&, CPropertiesPurchSheet&) {
                p.Click(kEdit);
                ui.ExpectMessageBox("Error Locking Company File");
                p.Click(kEditClient);
                p.Click(kEdit);
            },
            true);
    }
    // The telephone number is the old one, so the refused lock stopped the edit before anything
    // was written.
    EXPECT_EQ(office.Read(kClientsTable, client, "TEL"), "9300 1");
    Run(
        [&](Dialog& p, CPropertiesViewPurchasers1&, CPropertiesPurchSheet&) {
            p.Click(kEdit);
            p.Click(kEditClient);
            // The new number appears while the sheet is still open, without the party being
            // selected again.
            EXPECT_EQ(p.Text(kPrior.telHome), "9400 4444") << "the party shown again";
            p.Click(kEdit);
        },
        true);
    EXPECT_EQ(office.Read(kClientsTable, client, "TEL"), "9400 4444");
    // The party had no home number before; it was copied from the client's TEL when the client was
    // saved.
    EXPECT_EQ(office.Read(kPurchTable, party, "B_TELHOME"), "9400 4444");
}

}  // namespace
