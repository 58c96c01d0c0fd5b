// Message header values, contact details and addresses: what each writes when little is
// set, and how the choices and the counted contact-detail items read.
#include "titlecover/tests/binding_support.h"

#include <functional>

namespace {

using tctest::Context;
using namespace frwn;

// Each case builds its object inside a lambda and compares the written text exactly, so attribute
// order, element order and the start-and-end tag form of empty elements are all fixed here. The
// cases share one context.
TEST(TitleInsuranceContacts, Writing) {
    Context context;
    // Pieces made with the soap_new_ functions belong to this context and are released by its
    // destructor, so the cases delete nothing. The outer objects are locals of the lambdas.
    struct soap* s = context.get();
    struct Case {
        const char* what;
        // Runs in the loop at the end, not while the table is built. It captures by reference, so
        // the context and s must outlive the table.
        std::function<std::string()> write;
        // The first two rows show two kinds of unset attribute: an enumeration held by value is
        // written as its code 0, here "Lender", while an empty string attribute is left out.
        std::string expected;
    } cases[] = {
        {"revision number, nothing set", [&] { return context.Write(ns1__RevisionNumber(), "ns1:RevisionNumber"); },
         "<ns1:RevisionNumber UserType=\"Lender\"></ns1:RevisionNumber>"},
        {"date with empty text", [&] { return context.Write(ns1__Date(), "ns1:Date"); }, "<ns1:Date></ns1:Date>"},
        {"date",
         [&] {
             ns1__Date date;
             date.Date = "2024-06-14";
             return context.Write(date, "ns1:Date");
         },
         "<ns1:Date Date=\"2024-06-14\"></ns1:Date>"},
        {"time with empty text", [&] { return context.Write(ns1__Time(), "ns1:Time"); }, "<ns1:Time></ns1:Time>"},
        {"state WA",
         [&] {
             // Name is a pointer, so it needs an object to point to before a value can be stored.
             ns1__State state;
             state.Name = soap_new_ns1__StateName(s);
             *state.Name = ns1__StateName__WA;
             return context.Write(state, "ns1:State");
         },
         "<ns1:State Name=\"WA\"></ns1:State>"},
        {"phone without a choice", [&] { return context.Write(ns1__Phone(), "ns1:Phone"); }, "<ns1:Phone></ns1:Phone>"},
        {"contact details without items", [&] { return context.Write(ns1__ContactDetails(), "ns1:ContactDetails"); },
         "<ns1:ContactDetails></ns1:ContactDetails>"},
        {"a person's contact details: address, e-mail, home phone with a mobile; an unset item writes nothing",
         [&] {
             ns1__ContactDetails details;
             // The count and the array length below must agree, because the count says how many
             // items the array holds. Change both fours together.
             details.__size_ContactDetails = 4;
             details.__union_ContactDetails = soap_new___ns1__union_ContactDetails(s, 4);
             __ns1__union_ContactDetails* item = details.__union_ContactDetails;
             auto* address = soap_new_ns1__AddressDetails(s);
             // The selector and the union member go together: the selector names the member that
             // is in use, so setting one without the other would describe the wrong member.
             address->__union_AddressDetails = SOAP_UNION_frwn__ns1__union_AddressDetails_Address;
             address->union_AddressDetails.Address = soap_new_ns1__Address(s);
             address->union_AddressDetails.Address->City = soap_new_std__string(s);
             *address->union_AddressDetails.Address->City = "Perth";
             item[0].__union_ContactDetails = SOAP_UNION_frwn__ns1__union_ContactDetails_AddressDetails;
             item[0].union_ContactDetails.AddressDetails = address;
             item[1].__union_ContactDetails = SOAP_UNION_frwn__ns1__union_ContactDetails_Email;
             item[1].union_ContactDetails.Email = soap_new_ns1__Email(s);
             item[1].union_ContactDetails.Email->__item = "a@b.au";
             // The number matches no alternative, so the item is passed over without an error:
             // four items give three elements in the expected text, and the home phone after it is
             // still written.
             item[2].__union_ContactDetails = 9;  // outside 1 to 5
             auto* home = soap_new_ns1__HomePhone(s);
             auto* phone = soap_new_ns1__Phone(s);
             phone->__union_Phone = SOAP_UNION_frwn__ns1__union_Phone_Mobile;
             phone->union_Phone.Mobile = soap_new_std__string(s);
             *phone->union_Phone.Mobile = "0412345678";
             // The vector holds pointers, and the context keeps ownership of the phone.
             home->Phone.push_back(phone);
             item[3].__union_ContactDetails = SOAP_UNION_frwn__ns1__union_ContactDetails_HomePhone;
             item[3].union_ContactDetails.HomePhone = home;
             return context.Write(details, "ns1:ContactDetails");
         },
         "<ns1:ContactDetails><ns1:AddressDetails><ns1:Address><ns1:City>Perth</ns1:City></ns1:Address>"
         "</ns1:AddressDetails><ns1:Email>a@b.au</ns1:Email><ns1:HomePhone><ns1:Phone><ns1:Mobile>0412345678"
         "</ns1:Mobile></ns1:Phone></ns1:HomePhone></ns1:ContactDetails>"},
        {"a street address with the street type",
         [&] {
             // Country is an ordinary member and the street address is a choice; the expected text
             // has Country first, although nothing here depends on the order of assignment.
             ns1__Address address;
             address.Country = soap_new_ns1__Country(s);
             address.Country->__item = "AU";
             address.__union_Address = SOAP_UNION_frwn__ns1__union_Address_StreetAddress;
             address.union_Address.StreetAddress = soap_new_ns1__StreetAddress(s);
             address.union_Address.StreetAddress->Street = soap_new_ns1__Street(s);
             address.union_Address.StreetAddress->Street->__item = "Hay";
             // Code 76 is "Street" in the ns1__StreetType list, a pair that the enumeration tests
             // check by itself. A value inserted earlier in that list would change the text
             // written here.
             address.union_Address.StreetAddress->Street->Type = soap_new_ns1__StreetType(s);
             *address.union_Address.StreetAddress->Street->Type = static_cast<ns1__StreetType>(76);
             return context.Write(address, "ns1:Address");
         },
         "<ns1:Address><ns1:Country>AU</ns1:Country><ns1:StreetAddress><ns1:Street Type=\"Street\">Hay</ns1:Street>"
         "</ns1:StreetAddress></ns1:Address>"},
    };
    // EXPECT_EQ lets the remaining cases run after a mismatch, and the label tells which one
    // failed.
    for (const Case& c : cases) EXPECT_EQ(c.write(), c.expected) << c.what;
}

TEST(TitleInsuranceContacts, Reading) {
    struct Case {
        const char* what;
        // A failed ASSERT inside the lambda returns from the lambda alone, so the loop goes on to
        // the error check and the next case. GoogleTest needs a void return type for this.
        std::function<void(Context&)> check;
    } cases[] = {
        {"contact details HomePhone, unknown, Email, HomePhone",
         [](Context& c) {
             auto* d = READ(c, ns1__ContactDetails,
                            "<ns1:ContactDetails><ns1:HomePhone/><ns1:Pager>1</ns1:Pager><ns1:Email>e</ns1:Email>"
                            "<ns1:HomePhone PreSettlement=\"No\"/></ns1:ContactDetails>",
                            "ns1:ContactDetails");
             ASSERT_NE(d, nullptr);
             // Four child elements give three items, since the unknown Pager is skipped and takes
             // no slot. This is an ASSERT because the lines below index up to item 2.
             ASSERT_EQ(d->__size_ContactDetails, 3);
             // The plain numbers fix the numbering of the alternatives, Email 1 and HomePhone 4.
             // Items keep document order, and a repeated HomePhone gets its own item.
             EXPECT_EQ(d->__union_ContactDetails[0].__union_ContactDetails, 4);
             EXPECT_EQ(d->__union_ContactDetails[1].__union_ContactDetails, 1);
             EXPECT_EQ(d->__union_ContactDetails[1].union_ContactDetails.Email->__item, "e");
             EXPECT_EQ(d->__union_ContactDetails[2].__union_ContactDetails, 4);
             ASSERT_NE(d->__union_ContactDetails[2].union_ContactDetails.HomePhone->PreSettlement, nullptr);
             // Codes follow list order, Yes 0 and No 1, so "No" is read as 1.
             EXPECT_EQ(*d->__union_ContactDetails[2].union_ContactDetails.HomePhone->PreSettlement, 1);
         }},
        {"contact details without items",
         [](Context& c) {
             auto* d = READ(c, ns1__ContactDetails, "<ns1:ContactDetails></ns1:ContactDetails>", "ns1:ContactDetails");
             ASSERT_NE(d, nullptr);
             EXPECT_EQ(d->__size_ContactDetails, 0);
             // With no items the array stays null, so code that walks it must go by the count.
             EXPECT_EQ(d->__union_ContactDetails, nullptr);
         }},
        {"a phone with a fax and then a mobile is the fax",
         [](Context& c) {
             auto* p = READ(c, ns1__Phone,
                            "<ns1:Phone><ns1:Fax AreaCode=\"08\">9123 4567</ns1:Fax><ns1:Mobile>0400</ns1:Mobile></ns1:Phone>",
                            "ns1:Phone");
             ASSERT_NE(p, nullptr);
             // Fax is alternative 3. The first choice found wins, and the Mobile after it neither
             // replaces it nor raises an error.
             EXPECT_EQ(p->__union_Phone, 3);
             EXPECT_EQ(p->union_Phone.Fax->__item, "9123 4567");
             EXPECT_EQ(*p->union_Phone.Fax->AreaCode, "08");
         }},
        {"a phone without a choice",
         [](Context& c) {
             // Read puts the declarations before the first space, slash or bracket. In this text
             // that is the slash at index 10, so the self-closed tag stays well formed.
             auto* p = READ(c, ns1__Phone, "<ns1:Phone/>", "ns1:Phone");
             ASSERT_NE(p, nullptr);
             // Selector 0 means that no alternative was read, which is accepted.
             EXPECT_EQ(p->__union_Phone, 0);
         }},
        {"an address of Country, City, StreetAddress",
         [](Context& c) {
             auto* a = READ(c, ns1__Address,
                            "<ns1:Address><ns1:Country ISO3166=\"AU\">Australia</ns1:Country><ns1:City>Perth</ns1:City>"
                            "<ns1:StreetAddress><ns1:StreetNo>1</ns1:StreetNo></ns1:StreetAddress>"
                            "<ns1:NonStdAddress>skipped</ns1:NonStdAddress></ns1:Address>",
                            "ns1:Address");
             ASSERT_NE(a, nullptr);
             ASSERT_TRUE(a->Country && a->City);
             EXPECT_EQ(a->Country->__item, "Australia");
             EXPECT_EQ(*a->Country->ISO3166, "AU");
             EXPECT_EQ(*a->City, "Perth");
             // StreetAddress is alternative 1 and comes first, so the NonStdAddress that follows
             // it is skipped.
             EXPECT_EQ(a->__union_Address, 1);
             EXPECT_EQ(*a->union_Address.StreetAddress->StreetNo, "1");
         }},
        {"an address as plain text",
         [](Context& c) {
             auto* a = READ(c, ns1__Address, "<ns1:Address><ns1:NonStdAddress>Lot 5</ns1:NonStdAddress></ns1:Address>",
                            "ns1:Address");
             ASSERT_NE(a, nullptr);
             EXPECT_EQ(a->__union_Address, 2);
             EXPECT_EQ(*a->union_Address.NonStdAddress, "Lot 5");
         }},
        {"address details holding a reference",
         [](Context& c) {
             auto* d = READ(c, ns1__AddressDetails,
                            "<ns1:AddressDetails Mailing=\"Yes\"><ns1:RelatedEntityRef RelatedID=\"Borrower1\"/>"
                            "</ns1:AddressDetails>",
                            "ns1:AddressDetails");
             ASSERT_NE(d, nullptr);
             EXPECT_EQ(d->__union_AddressDetails, 2);
             EXPECT_EQ(*d->union_AddressDetails.RelatedEntityRef->RelatedID, "Borrower1");
             // "Yes" is code 0 while an absent attribute is a null pointer, as Residential shows
             // below. Test the pointer before the value, or the two are confused.
             EXPECT_EQ(*d->Mailing, 0);
             EXPECT_EQ(d->Residential, nullptr);
         }},
        {"a street without text or type; a date without its attribute",
         [](Context& c) {
             auto* a = READ(c, ns1__StreetAddress, "<ns1:StreetAddress><ns1:Street/></ns1:StreetAddress>",
                            "ns1:StreetAddress");
             ASSERT_TRUE(a && a->Street);
             EXPECT_EQ(a->Street->__item, "");
             EXPECT_EQ(a->Street->Type, nullptr);
             auto* d = READ(c, ns1__Date, "<ns1:Date/>", "ns1:Date");
             ASSERT_NE(d, nullptr);
             // A missing Date attribute reads as empty text, and empty text is written as no
             // attribute, so absent and empty cannot be told apart in the object.
             EXPECT_EQ(d->Date, "");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new context for each case keeps an error from one read out of the next, and frees that
        // case's objects at the end of the pass.
        Context context;
        c.check(context);
        // Skipped elements and missing choices must leave no error behind, which the checks on the
        // objects alone would not show.
        EXPECT_EQ(context.error(), SOAP_OK);
    }
}

}  // namespace
