// The request root, the application and the parties: the two nested request elements, the
// parties' choices in their own orders, and a person's name in its order.
#include "titlecover/tests/binding_support.h"

#include <functional>

namespace {

using tctest::Context;
using namespace frwn;

// Each case builds its objects in a closure and compares the whole serialized text, so element
// order, default attributes and left-out optional parts are all checked at once. The closures
// capture by reference and run in the loop at the end, while the shared context, s and text are
// still alive.
TEST(TitleInsuranceRequest, Writing) {
    Context context;
    struct soap* s = context.get();
    // Optional strings are pointers in the binding, and a null one is left out of the XML. The
    // string is allocated in the soap context, so it outlives this call and the case must not
    // delete it.
    auto text = [s](const char* value) {
        std::string* t = soap_new_std__string(s);
        *t = value;
        return t;
    };
    struct Case {
        const char* what;
        std::function<std::string()> write;
        std::string expected;
    } cases[] = {
        {"an empty request: the inner element carries ProductionData",
         [&] {
             // The underscored type is the outer element and holds the inner one by pointer.
             // ProductionData is never assigned, so the Yes in the expected text is the default
             // being written out.
             _ns1__TitleInsuranceRequest request;
             request.TitleInsuranceRequest = soap_new_ns1__TitleInsuranceRequest(s);
             return context.Write(request, "ns1:TitleInsuranceRequest");
         },
         "<ns1:TitleInsuranceRequest><ns1:TitleInsuranceRequest ProductionData=\"Yes\"></ns1:TitleInsuranceRequest>"
         "</ns1:TitleInsuranceRequest>"},
        {"a party with nothing set", [&] { return context.Write(ns1__Party(), "ns1:Party"); },
         "<ns1:Party Type=\"Applicant\"></ns1:Party>"},
        {"a person's name with two other names",
         [&] {
             // The fields are set out of order on purpose: the output follows the order of the
             // type, with NameTitle first and Surname last, whatever the order of assignment.
             ns1__PersonName name;
             name.Surname = text("Smith");
             name.OtherName = {"Ann", "Lee"};
             name.OtherTitle = text("Hon");
             name.FirstName = text("Jo");
             name.NameTitle = soap_new_ns1__NameTitle(s);
             name.NameTitle->Value = soap_new_ns1__NameTitleValue(s);
             *name.NameTitle->Value = static_cast<ns1__NameTitleValue>(7);
             return context.Write(name, "ns1:PersonName");
         },
         "<ns1:PersonName><ns1:NameTitle Value=\"Other\"></ns1:NameTitle><ns1:FirstName>Jo</ns1:FirstName>"
         "<ns1:OtherName>Ann</ns1:OtherName><ns1:OtherName>Lee</ns1:OtherName><ns1:OtherTitle>Hon</ns1:OtherTitle>"
         "<ns1:Surname>Smith</ns1:Surname></ns1:PersonName>"},
        {"two borrowers, a company and a person",
         [&] {
             ns1__ArrayOfRelatedParty parties;
             for (int i = 1; i <= 2; ++i) {
                 auto* party = soap_new_ns1__RelatedParty(s);
                 party->RelPartyType = static_cast<ns1__RelatedPartyRelPartyType>(26);
                 // Identifier is a vector of pointers and starts empty, so the push has to come
                 // before the access to element 0.
                 party->Identifier.push_back(soap_new_ns1__Identifier(s));
                 party->Identifier[0]->UniqueID = text(i == 1 ? "Borrower1" : "Borrower2");
                 if (i == 1) {
                     // The discriminator tells the serializer which union member to follow, so it
                     // must be set together with the matching pointer. The first party (i = 1)
                     // takes Company, the second takes Person.
                     party->__union_RelatedParty = SOAP_UNION_frwn__ns1__union_RelatedParty_Company;
                     party->union_RelatedParty.Company = soap_new_ns1__Company(s);
                 } else {
                     party->__union_RelatedParty = SOAP_UNION_frwn__ns1__union_RelatedParty_Person;
                     party->union_RelatedParty.Person = soap_new_ns1__Person(s);
                 }
                 parties.RelatedParty.push_back(party);
             }
             return context.Write(parties, "ns1:RelatedPartySegment");
         },
         "<ns1:RelatedPartySegment><ns1:RelatedParty RelPartyType=\"Owner\"><ns1:Identifier UniqueID=\"Borrower1\">"
         "</ns1:Identifier><ns1:Company></ns1:Company></ns1:RelatedParty><ns1:RelatedParty RelPartyType=\"Owner\">"
         "<ns1:Identifier UniqueID=\"Borrower2\"></ns1:Identifier><ns1:Person></ns1:Person></ns1:RelatedParty>"
         "</ns1:RelatedPartySegment>"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.write(), c.expected) << c.what;
}

TEST(TitleInsuranceRequest, Reading) {
    struct Case {
        const char* what;
        // The closure returns void because the ASSERT macros leave the function with a plain
        // return. Each check does its own parsing, since the root type differs from case to case.
        std::function<void(Context&)> check;
    } cases[] = {
        {"a party with Company then Person is the company",
         [](Context& c) {
             auto* p = READ(c, ns1__Party,
                            "<ns1:Party Type=\"Guarantor\"><ns1:Company/><ns1:Person/><ns1:Identifier/></ns1:Party>",
                            "ns1:Party");
             ASSERT_NE(p, nullptr);
             // The first alternative met is kept, and the second neither replaces it nor fails the
             // read; the Identifier after it is still collected. Number 2 is Company here.
             EXPECT_EQ(p->__union_Party, 2);
             EXPECT_EQ(p->Type, 1);
             EXPECT_EQ(p->Identifier.size(), 1u);
         }},
        {"a related party with Person then Company is the person",
         [](Context& c) {
             auto* p = READ(c, ns1__RelatedParty, "<ns1:RelatedParty><ns1:Person/><ns1:Company/></ns1:RelatedParty>",
                            "ns1:RelatedParty");
             ASSERT_NE(p, nullptr);
             // Here 2 is Person, because the choice numbers follow each type's own order. Code
             // must not carry a number over from ns1__Party.
             EXPECT_EQ(p->__union_RelatedParty, 2);
             // The attribute is absent from the input, so the field holds its default, 0.
             EXPECT_EQ(p->RelPartyType, 0);
         }},
        {"the nested request elements",
         [](Context& c) {
             auto* r = READ(c, _ns1__TitleInsuranceRequest,
                            "<ns1:TitleInsuranceRequest><ns1:TitleInsuranceRequest ProductionData=\"No\">"
                            "<ns1:Comment>c</ns1:Comment><ns1:Application><ns1:PartySegment><ns1:Party/><ns1:Party/>"
                            "</ns1:PartySegment></ns1:Application></ns1:TitleInsuranceRequest></ns1:TitleInsuranceRequest>",
                            "ns1:TitleInsuranceRequest");
             ASSERT_TRUE(r && r->TitleInsuranceRequest);
             EXPECT_EQ(r->TitleInsuranceRequest->ProductionData, 1);
             EXPECT_EQ(*r->TitleInsuranceRequest->Comment, "c");
             // The operands are tested left to right, so PartySegment is looked at only once
             // Application is known to be non-null.
             ASSERT_TRUE(r->TitleInsuranceRequest->Application && r->TitleInsuranceRequest->Application->PartySegment);
             EXPECT_EQ(r->TitleInsuranceRequest->Application->PartySegment->Party.size(), 2u);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new context for each case keeps an error or parsed objects from one case out of the
        // next.
        Context context;
        c.check(context);
        // A failed ASSERT inside the check returns only from the closure, so this line still runs
        // and reports the parser's error code.
        EXPECT_EQ(context.error(), SOAP_OK);
    }
}

}  // namespace
