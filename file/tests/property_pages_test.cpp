// The pages of the Property Details sheet through the window driver: the volume/folio check,
// the address line and the suburb's postcode, the conveyancer list, the "~" quick fill, the
// old address form, the representatives' lookups and the additional contacts.
#include "file/tests/sheet_test_support.h"
#include "file/ui/file_resources.h"

namespace {

using filetest::SheetTest;
using mfc::testing::Dialog;
namespace id = file::details;

using DetailsPage = SheetTest;

// The check runs when the focus leaves the box, so each value is typed and then the focus is moved
// to the Lot box. An accepted value stays; a refused one is wiped and the focus comes back.
TEST_F(DetailsPage, VolumeFolioItemsNeedASlashAndNoInnerCapitals) {
    // One expectation for each of the two refused values below; the accepted first value must use
    // up neither.
    ui.ExpectMessageBox("Incorrectly formated Volume/Folio number", IDOK);
    ui.ExpectMessageBox("Incorrectly formated Volume/Folio number", IDOK);
    Run([&](Dialog&, Dialog& details, CAddNewPropSheet&) {
        // Two items parted by a comma, each with its own slash. A letter after the last digit is
        // allowed and is put in upper case, so 67b becomes 67B.
        details.Type(id::kVolumeFolio, "1234/567, 2345/67b").Focus(id::kLot);
        EXPECT_EQ(details.Text(id::kVolumeFolio), "1234/567, 2345/67B");
        // Here the capital stands between digits, before the slash, which makes the item malformed
        // even though it has a slash.
        details.Type(id::kVolumeFolio, "12B4/567").Focus(id::kLot);
        EXPECT_EQ(details.Text(id::kVolumeFolio), "");
        EXPECT_TRUE(details.Focused(id::kVolumeFolio));
        details.Type(id::kVolumeFolio, "1234").Focus(id::kLot);
        EXPECT_EQ(details.Text(id::kVolumeFolio), "");
    });
    EXPECT_EQ(ui.MessageBoxes().size(), 2u);
}

TEST_F(DetailsPage, AddressLineFromItsPartsWithTheSuburbsPostcode) {
    // PERTH exists in two states, and the NSW row goes in first. A lookup by name alone that took
    // the first match would give 2999 in place of 6000, and the suburb list would hold two
    // entries.
    ASSERT_NE(o.Add(112, {{"SUBURB", "PERTH"}, {"STATE", "NSW"}, {"POSTCODE", "2999"}}), 0);
    ASSERT_NE(o.Add(112, {{"SUBURB", "PERTH"}, {"STATE", "WA"}, {"POSTCODE", "6000"}}), 0);
    ASSERT_NE(o.Add(111, {{"STREET", "Street"}}), 0);
    Run([&](Dialog&, Dialog& details, CAddNewPropSheet&) {
        EXPECT_EQ(details.ItemCount(id::kSuburb), 1) << "WA suburbs only";
        EXPECT_EQ(details.ItemCount(id::kUnitType), 20);
        details.SetText(id::kUnitType, "Unit").SetText(id::kUnitNumber, "5").SetText(id::kStreetNumber, "12");
        // The street name is given in lower case on purpose: building the line must capitalise it,
        // both in the address and in the street box itself.
        details.SetText(id::kStreet, "smith").SetText(id::kStreetType, "Street").SetText(id::kSuburb, "PERTH");
        details.Click(id::kBuildAddress);
        EXPECT_EQ(details.Text(id::kAddress), "Unit 5, 12 Smith Street, PERTH");
        EXPECT_EQ(details.Text(id::kStreet), "Smith");
        // The suburb's postcode lands in two boxes, the one among the address parts and the older
        // one, and the two must agree.
        EXPECT_EQ(details.Text(id::kNewPostcode), "6000");
        EXPECT_EQ(details.Text(id::kPostcode), "6000");
        // A unit type without its number builds nothing and asks for the number.
        details.SetText(id::kUnitNumber, "").SetText(id::kAddress, "");
        details.Click(id::kBuildAddress);
        EXPECT_EQ(details.Text(id::kAddress), "");
        EXPECT_TRUE(details.Focused(id::kUnitNumber));
        // With the unit number already blank, only the suburb is left. Its comma is still written,
        // but without the space that a full line has: ",PERTH" against "Smith Street, PERTH".
        for (int part : {id::kUnitType, id::kStreetNumber, id::kStreet, id::kStreetType}) details.SetText(part, "");
        details.Click(id::kBuildAddress);
        EXPECT_EQ(details.Text(id::kAddress), ",PERTH");
    });
    EXPECT_TRUE(ui.MessageBoxes().empty());
}

TEST_F(DetailsPage, InactiveConveyancerIsMarkedAndCannotBePicked) {
    // The file holds two stale values: a conveyancer who is not among the office's users and a
    // development that has no record. Opening the sheet must cope with both.
    ASSERT_TRUE(o.AddFile("2014/0457", {{"VENDOR", "S"}, {"PURCHASER", "B"}, {"PROPADD", "1 Road"},
                                         {"CONVEY", "OLDIE"}, {"DEVELOPNAM", "Gone Estate"}}));
    ASSERT_TRUE(o.AddUser("LEFT", "Left Us", "", true));
    o.doc->m_currentRefNum = "2014/0457";
    ui.ExpectMessageBox("Cannot find the Development called Gone Estate.\n\nThe Development Name has been set to blank.",
                        IDOK);
    ui.ExpectMessageBox("This conveyancer is InActive and cannot be selected.", IDOK);
    // The closing true opens the sheet on the file named by m_currentRefNum instead of proposing a
    // new one, so the reference has to be set before this call.
    Run(
        [&](Dialog& sheet, Dialog& details, CAddNewPropSheet&) {
            EXPECT_EQ(details.Text(id::kConveyancer), "OLDIE (InActive)");
            EXPECT_EQ(details.ItemCount(id::kConveyancer), 3) << "MARY, JOHN and the mark; not LEFT";
            details.SelectString(id::kConveyancer, "MARY");
            EXPECT_EQ(details.Text(id::kConveyancer), "MARY");
            // MARY is picked first so that there is something to go back from. Choosing the marked
            // entry raises the message, yet the box ends on that entry, because it is what the
            // file already holds.
            details.SelectString(id::kConveyancer, "OLDIE (InActive)");
            EXPECT_EQ(details.Text(id::kConveyancer), "OLDIE (InActive)") << "back to the file's own";
            EXPECT_EQ(details.Text(id::kDevelopment), "");
            sheet.Ok();
            EXPECT_FALSE(sheet.IsOpen());
        },
        true);
    const long rec = o.Find(kPropsTable, "REFNUM", "2014/0457").at(0);
    // The mark is for display only: " (InActive)" must not reach the stored code, which is the
    // same after OK as before it.
    EXPECT_EQ(o.Read(kPropsTable, rec, "CONVEY"), "OLDIE");
    EXPECT_EQ(o.Read(kPropsTable, rec, "DEVELOPNAM"), "");
}

TEST_F(DetailsPage, TildeFillsTheClientsNameAndAnUnknownCodeEmptiesTheBox) {
    // The two codes differ in case. SMI001 is found from "~smi001", while s012 is stored in lower
    // case and must be found too, so merely raising the typed code to capitals would miss the
    // second.
    ASSERT_NE(o.Add(104, {{"CODE", "SMI001"}, {"NAME", "john smith"}}), 0);
    ASSERT_NE(o.Add(104, {{"CODE", "s012"}, {"NAME", "Lower Case Code"}}), 0);
    Run([&](Dialog&, Dialog& details, CAddNewPropSheet&) {
        // SetText changes the text without moving the focus. The box is entered first and left
        // afterwards because the fill happens on leaving.
        details.Focus(id::kSeller).SetText(id::kSeller, "~smi001").Focus(id::kBuyer);
        EXPECT_EQ(details.Text(id::kSeller), "John Smith");
        details.SetText(id::kBuyer, "~s012").Focus(id::kSeller);
        EXPECT_EQ(details.Text(id::kBuyer), "Lower Case Code");
        details.SetText(id::kSeller, "~NOPE").Focus(id::kAddress);
        EXPECT_EQ(details.Text(id::kSeller), "");
        // The box was empty when the focus came in, so its text is proper-cased on leaving.
        details.Focus(id::kAddress).SetText(id::kAddress, "12 hay street").Focus(id::kLot);
        EXPECT_EQ(details.Text(id::kAddress), "12 Hay Street");
        // Now the box already holds "12 Hay Street" when it is entered, so the new text stays in
        // lower case. What counts is the content on entry, not the content on leaving.
        details.Focus(id::kAddress).SetText(id::kAddress, "was typed before").Focus(id::kLot);
        EXPECT_EQ(details.Text(id::kAddress), "was typed before") << "only an empty box is proper-cased";
    });
}

TEST_F(DetailsPage, OldAddressIsOfferedTheNewForm) {
    // The address is one free line with an old postcode and no separate street or suburb, which is
    // what makes the sheet offer the conversion.
    ASSERT_TRUE(o.AddFile("2014/0457", {{"VENDOR", "S"}, {"PURCHASER", "B"}, {"PROPADD", "Lot 5 Old Road"},
                                         {"CONVEY", "MARY"}, {"POSTCODE", "6000"}}));
    o.doc->m_currentRefNum = "2014/0457";
    Run(
        [&](Dialog&, Dialog& details, CAddNewPropSheet&) {
            EXPECT_TRUE(details.Visible(id::kConvertAddress));
            EXPECT_FALSE(details.Visible(id::kBuildAddress));
            EXPECT_FALSE(details.Enabled(id::kStreet));
            EXPECT_TRUE(details.Enabled(id::kPostcode));
            // Converting swaps the two forms: the parts open up, the old postcode box closes
            // because it is now filled from the parts, and the focus goes to the first thing to
            // type.
            details.Click(id::kConvertAddress);
            EXPECT_FALSE(details.Visible(id::kConvertAddress));
            EXPECT_TRUE(details.Enabled(id::kStreet));
            EXPECT_FALSE(details.Enabled(id::kPostcode));
            EXPECT_TRUE(details.Focused(id::kStreetNumber));
        },
        true);
}

using RepsPage = SheetTest;

TEST_F(RepsPage, LookupsFillTheDetailsAndAnUnknownReferrerIsErased) {
    namespace r = file::reps;
    ASSERT_NE(o.Add(36, {{"NAMECODE", "REF01"}, {"Name", "Referrer One"}, {"ADD1", "1 Ref St"}, {"EMAIL", "r@x"}}), 0);
    // The name is stored surname first, and the rep points to a company by code. Typing "J"
    // therefore needs two lookups: the rep's row, then the ACME row for the company's name and
    // address.
    ASSERT_NE(o.Add(35, {{"NAMECODE", "J"}, {"NAME", "smith, jane"}, {"COMPCODE", "ACME"}}), 0);
    ASSERT_NE(o.Add(kCompanyTable, {{"CODE", "ACME"}, {"CLASS", "R"}, {"NAME", "Acme Realty"}, {"ADD1", "2 Main St"}}), 0);
    Run([&](Dialog& sheet, Dialog&, CAddNewPropSheet& self) {
        Dialog reps = Page(sheet, self, 1);
        reps.Type(r::kReferrer1, "REF01").Focus(r::kComments);
        EXPECT_EQ(reps.Text(r::kReferrer1Name), "Referrer One");
        EXPECT_EQ(reps.Text(r::kReferrer1Boxes[0]), "1 Ref St");
        EXPECT_EQ(reps.Text(r::kReferrer1Boxes[5]), "r@x");
        reps.Type(r::kReferrer2, "ZZZ").Focus(r::kComments);
        EXPECT_EQ(reps.Text(r::kReferrer2), "") << "an unknown referrer code disappears";
        reps.Type(r::kCode, "J").Focus(r::kComments);
        EXPECT_EQ(reps.Text(r::kCompany), "ACME");
        EXPECT_EQ(reps.Text(r::kCompanyName), "Acme Realty");
        EXPECT_EQ(reps.Text(r::kCompanyAddress1), "2 Main St");
        // "smith, jane" is turned round at its comma and capitalised.
        EXPECT_EQ(reps.Text(r::kName), "Jane Smith");
        reps.Type(r::kCode, "QQ").Focus(r::kComments);
        EXPECT_EQ(reps.Text(r::kName), "Jane Smith") << "an unknown rep keeps what was shown";
        reps.Focus(r::kCode).SetText(r::kCode, "").Focus(r::kComments);
        // Unknown codes end in three ways on this page: a referrer code is erased, a rep code
        // leaves the earlier details standing, and a company code stays while its name goes blank.
        reps.Type(r::kCompany, "NONE").Focus(r::kComments);
        EXPECT_EQ(reps.Text(r::kCompany), "NONE");
        EXPECT_EQ(reps.Text(r::kCompanyName), "");
    });
}

using BusinessPage = SheetTest;

TEST_F(BusinessPage, ContactsAreAddedEditedDeletedAndStored) {
    namespace b = file::business;
    ASSERT_TRUE(o.AddFile("2014/0457", {{"VENDOR", "S"}, {"PURCHASER", "B"}, {"PROPADD", "1 Road"}, {"CONVEY", "MARY"},
                                         {"BUS_MAGENT", "ACME"}, {"ADDRESS4", "Kept"}}));
    ASSERT_NE(o.Add(kCompanyTable, {{"CODE", "ACME"}, {"CLASS", "R"}, {"NAME", "Acme Realty"}, {"ADD1", "2 Main St"}}), 0);
    o.doc->m_currentRefNum = "2014/0457";
    std::vector<CString> recipients = {"Only A Name", "Middle", "Last"};
    // The counter lives outside the handler because one handler serves all three openings of the
    // contact dialog; each opening takes the next recipient.
    size_t next = 0;
    ui.OnDialog<CAdditionalAddresses>([&](Dialog& d, CAdditionalAddresses&) {
        d.SetText(file::contact::kRecipient, recipients[next++]).Ok();
    });
    ui.ExpectMessageBox("Are you sure you want to delete this entry?", IDYES);
    Run(
        [&](Dialog& sheet, Dialog&, CAddNewPropSheet& self) {
            Dialog page = Page(sheet, self, 2);
            EXPECT_EQ(page.Text(b::kManagerName), "Acme Realty");
            for (int i = 0; i < 3; ++i) page.Click(b::kAdd);
            CAddNewPropBusiness& business = self.m_business;
            // The contacts lie in one flat list, three strings to a contact, so three contacts
            // make 9. A part left empty is held as a single space, not as an empty string.
            ASSERT_EQ(business.m_Contacts.size(), 9u);
            EXPECT_EQ(business.m_Contacts[1], " ");
            CXTPReportRows* rows = business.m_ContactGrid.GetRows();
            ASSERT_EQ(rows->GetCount(), 3);
            // Delete acts on the focused row. Row 1 is "Middle", which owns strings 3 to 5, and
            // all three must go together or the later contacts would shift out of step.
            business.m_ContactGrid.SetFocusedRow(rows->GetAt(1));
            page.Click(b::kDelete);
            EXPECT_EQ(business.m_Contacts,
                      (std::vector<CString>{"Only A Name", " ", " ", "Last", " ", " "}));
            EXPECT_EQ(rows->GetCount(), 2);
            // An unknown manager code empties the name and all four lines.
            page.Type(b::kManager, "NOPE").Focus(b::kRegNo);
            EXPECT_EQ(page.Text(b::kManagerName), "");
            EXPECT_EQ(page.Text(b::kManagerAddress1 + 3), "");
            // The known code is put back before OK, since the reload at the end expects ACME to
            // have been stored.
            page.Type(b::kManager, "ACME").Focus(b::kRegNo);
            EXPECT_EQ(page.Text(b::kManagerAddress1), "2 Main St");
            sheet.Ok();
            EXPECT_FALSE(sheet.IsOpen());
        },
        true);
    const long rec = o.Find(kPropsTable, "REFNUM", "2014/0457").at(0);
    // In the stored field \xF4 ends each part and \x83 ends each contact: "Last" with two blank
    // parts becomes Last\xF4 \xF4 \xF4\x83.
    EXPECT_EQ(o.Read(kPropsTable, rec, "ADDCONTACT"), "Only A Name\xF4 \xF4 \xF4\x83Last\xF4 \xF4 \xF4\x83");
    PropertyDetailsMembers d;
    PropertyRepsMembers r;
    PropertyBusinessMembers reloaded;
    ASSERT_EQ(LoadPropertyDetails(*o.doc, {d, r, reloaded}), 0);
    // Two contacts of three parts give 6, so the final \x83 must not be read as the start of
    // another, empty contact.
    EXPECT_EQ(reloaded.m_Contacts.size(), 6u);
    EXPECT_EQ(reloaded.m_ManagerCode, "ACME");
}

}  // namespace
