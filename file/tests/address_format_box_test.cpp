// The Update Address Format dialog through the window driver: what it reads from the old
// lines at opening, the PO box switch, the unit number check, the suburb lookup, the display
// address and the parts it hands back, also as the client editor's installed splitter.
#include "file/ui/address_format_box.h"

#include "core/window_routes.h"
#include "file/tests/party_office.h"
#include "platform/mfc/testing/ui_driver.h"

namespace {

using namespace file::addressbox;
using mfc::testing::Dialog;

// Opens the address format box under a scripted driver and checks what it shows and the parts it
// returns. The fixture installs the window routes and adds the street types and suburbs the box
// looks up, then removes the routes afterwards. Run passes three lines to a box, lets the test's
// script act while it is open and collects result and parts. The last test reaches the same box
// through the party services.
class AddressBox : public partytest::PartyTest {
protected:
    AddressBox() {
        InstallWindowRoutes();
        office.Add(111, {{"STREET", "Street"}});
        office.Add(111, {{"STREET", "Road"}});
        // One suburb name contains the other and the postcodes differ, so a lookup that confused
        // the two would show up as 6000 in place of 6006.
        office.Add(112, {{"SUBURB", "NORTH PERTH"}, {"STATE", "WA"}, {"POSTCODE", "6006"}});
        office.Add(112, {{"SUBURB", "PERTH"}, {"STATE", "WA"}, {"POSTCODE", "6000"}});
    }
    ~AddressBox() override { RemoveWindowRoutes(); }

    // Runs the box on the lines; the script may press a button, else OK.
    bool Run(const char* l1, const char* l2, const char* l3, std::function<void(Dialog&)> script,
             parties::AddressParts& parts) {
        // The handler must be registered before DoModal, which returns only when the box has
        // closed. A script that cancels has already closed it, and the IsOpen test then keeps OK
        // from being pressed.
        ui.OnDialog<CUpdateAddressFormatBox>([&](Dialog& d, CUpdateAddressFormatBox&) {
            EXPECT_EQ(d.Caption(), "Update Address Format");
            if (script) script(d);
            if (d.IsOpen()) d.Ok();
        });
        CUpdateAddressFormatBox box;
        box.m_lines[0] = l1, box.m_lines[1] = l2, box.m_lines[2] = l3;
        const bool ok = box.DoModal() == IDOK;
        // Copied whatever the button, so the return value has to tell an accepted address from a
        // cancelled one.
        parts = box.parts;
        return ok;
    }
    mfc::testing::UiDriver ui;
};

TEST_F(AddressBox, APoBoxWithItsSuburbLine) {
    parties::AddressParts p;
    ASSERT_TRUE(Run("Po Box 123", "", "PERTH WA 6000",
                    [](Dialog& d) {
                        // These checks run before any input, so they show what the opening alone
                        // made of the lines: mixed case becomes capitals and the street fields are
                        // hidden.
                        EXPECT_TRUE(d.Checked(kPoBox));
                        EXPECT_TRUE(d.Visible(kPoBoxLine));
                        EXPECT_FALSE(d.Visible(kStreetName));
                        EXPECT_EQ(d.Text(kPoBoxLine), "PO BOX 123");
                        EXPECT_EQ(d.Text(kDisplay), "PO BOX 123");
                        EXPECT_EQ(d.Text(kLines[2]), "PERTH WA 6000");
                    },
                    p));
    EXPECT_TRUE(p.poBox);
    EXPECT_EQ(p.poBoxLine, "PO BOX 123");
    EXPECT_EQ(p.postcode, "6000");
    EXPECT_EQ(p.state, "WA");
    EXPECT_EQ(p.suburb, "PERTH");
    // None of the three lines names a country, so this value comes from the box itself.
    EXPECT_EQ(p.country, "AUSTRALIA");
}

TEST_F(AddressBox, LineTwoGivesTheSuburbAndALoneStreetLineItsType) {
    parties::AddressParts p;
    ASSERT_TRUE(Run("12 SMITH ST", "MELBOURNE VIC 3000", "", nullptr, p));
    EXPECT_EQ(p.postcode, "3000");
    EXPECT_EQ(p.state, "VIC");
    EXPECT_EQ(p.suburb, "MELBOURNE");
    EXPECT_FALSE(p.poBox);
    // With only a street line present, ROAD matches the listed type Road despite the case and is
    // returned in the line's own capitals.
    ASSERT_TRUE(Run("", "12 SMITH ROAD", "", nullptr, p));
    EXPECT_EQ(p.streetType, "ROAD");
    EXPECT_EQ(p.state, "WA") << "the opening's default";
    ASSERT_TRUE(Run("", "", "NOWA NOWA 3887", nullptr, p));
    EXPECT_EQ(p.postcode, "3887");
    EXPECT_EQ(p.state, "WA") << "no state read: the default stays";
    // The postcode is read, but without a state the words before it are not taken as the suburb.
    EXPECT_EQ(p.suburb, "");
}

TEST_F(AddressBox, TheDisplayFollowsThePartsAndTheUnitNeedsANumber) {
    parties::AddressParts p;
    ASSERT_TRUE(Run("", "", "",
                    [](Dialog& d) {
                        // Focus moves drive this script, since leaving a control sets off its
                        // check. The first attempt to leave the empty unit number is sent back;
                        // after 3 is typed the same move goes through.
                        d.SelectString(kUnitType, "Unit").Focus(kUnitNumber).Focus(kStreetNumber);
                        EXPECT_TRUE(d.Focused(kUnitNumber)) << "a unit type without a number";
                        d.Type(kUnitNumber, "3").Focus(kStreetNumber);
                        d.Type(kStreetNumber, "12").Type(kStreetName, "SMITH").Focus(kStreetType);
                        d.SelectString(kStreetType, "Street").Focus(kSuburb);
                        d.SetText(kSuburb, "NORTH PERTH").Focus(kPostcode);
                        EXPECT_EQ(d.Text(kPostcode), "6006");
                        // The display shows SMITH as Smith, while the part returned below keeps
                        // the capitals as typed. Postcode 6006 was filled in from the suburb
                        // alone.
                        EXPECT_EQ(d.Text(kDisplay), "Unit 3, 12 Smith Street NORTH PERTH WA 6006");
                    },
                    p));
    EXPECT_EQ(p.unitType, "Unit");
    EXPECT_EQ(p.unitNumber, "3");
    EXPECT_EQ(p.streetName, "SMITH");
    EXPECT_EQ(p.suburb, "NORTH PERTH");
    EXPECT_EQ(p.postcode, "6006");
    EXPECT_FALSE(Run("", "", "", [](Dialog& d) { d.Cancel(); }, p));
}

TEST_F(AddressBox, IsTheClientEditorsSplitter) {
    file::InstallAddressSplitter();
    ui.OnDialog<CUpdateAddressFormatBox>([](Dialog& d, CUpdateAddressFormatBox&) { d.Ok(); });
    const CString lines[3] = {"1 Hay Street", "PERTH WA 6000", ""};
    parties::AddressParts p;
    ASSERT_TRUE(parties::GetPartyServices().splitAddress(nullptr, lines, "", p));
    EXPECT_EQ(p.suburb, "PERTH");
    // The services outlive this test, so the splitter is taken out again. Working on a copy leaves
    // the other services as they were.
    parties::PartyServices none = parties::GetPartyServices();
    none.splitAddress = nullptr;
    parties::SetPartyServices(none);
}

}  // namespace
