// The insurance segment, loans and titles: required attributes with nothing set, simple
// content with its attributes, empty optional texts, the location's choice and the order of
// the four transactions.
#include "titlecover/tests/binding_support.h"

#include <functional>

namespace {

using tctest::Context;
using namespace frwn;

TEST(TitleInsuranceSegment, Writing) {
    // The table's lambdas capture this context and `s` by reference and run only at the loop
    // below, so both must stay alive until then. Objects made with soap_new_ belong to this gSOAP
    // context, which is why no case deletes anything.
    Context context;
    struct soap* s = context.get();
    struct Case {
        const char* what;
        std::function<std::string()> write;
        std::string expected;
    } cases[] = {
        {"a title with nothing set", [&] { return context.Write(ns1__Title(), "ns1:Title"); },
         "<ns1:Title TenureType=\"CommunityTitle\" TitleType=\"Company\"></ns1:Title>"},
        {"a loan term of 30 total years",
         [&] {
             ns1__LoanTerm term;
             term.__item = "30";
             // An optional attribute is a pointer, so it needs storage before a value can go in.
             // Codes count from 0 in list order: 2 is TotalTerm among the types, and the 2 given
             // to Units below is Years.
             term.Type = soap_new_ns1__LoanTermType(s);
             *term.Type = static_cast<ns1__LoanTermType>(2);
             term.Units = soap_new_ns1__LoanTermUnits(s);
             *term.Units = static_cast<ns1__LoanTermUnits>(2);
             return context.Write(term, "ns1:LoanTerm");
         },
         "<ns1:LoanTerm Type=\"TotalTerm\" Units=\"Years\">30</ns1:LoanTerm>"},
        {"an amount requested left empty", [&] { return context.Write(ns1__AmountRequested(), "ns1:AmountRequested"); },
         "<ns1:AmountRequested></ns1:AmountRequested>"},
        {"an amount requested",
         [&] {
             // Amount is a plain string, so its emptiness decides whether the attribute is
             // written. The case above leaves it empty and gets a bare element; "250000" here
             // makes the attribute appear.
             ns1__AmountRequested amount;
             amount.Amount = "250000";
             return context.Write(amount, "ns1:AmountRequested");
         },
         "<ns1:AmountRequested Amount=\"250000\"></ns1:AmountRequested>"},
        {"an optional text attribute set to an empty text",
         [&] {
             ns1__ReturnDeliveryMethod method;
             // The new string is empty but the pointer is not null, and for an optional attribute
             // the pointer decides: EmailAddress="" is written. Method was not set and still
             // appears as LixiAttachment, its code 0.
             method.EmailAddress = soap_new_std__string(s);
             return context.Write(method, "ns1:ReturnDeliveryMethod");
         },
         "<ns1:ReturnDeliveryMethod Method=\"LixiAttachment\" EmailAddress=\"\"></ns1:ReturnDeliveryMethod>"},
        {"a location with a title and no choice",
         [&] {
             // The selector stays 0, meaning no alternative was chosen, so nothing follows the
             // title inside ns1:Location.
             ns1__Location location;
             location.Title = soap_new_ns1__Title(s);
             // TorrensVolume is declared as an attribute and LegalDescription as an element, so
             // the first lands in the start tag and the second in the body, whatever the order of
             // assignment.
             location.Title->TorrensVolume = soap_new_std__string(s);
             *location.Title->TorrensVolume = "1234";
             location.Title->LegalDescription = soap_new_std__string(s);
             *location.Title->LegalDescription = "Lot 5";
             return context.Write(location, "ns1:Location");
         },
         "<ns1:Location><ns1:Title TenureType=\"CommunityTitle\" TitleType=\"Company\" TorrensVolume=\"1234\">"
         "<ns1:LegalDescription>Lot 5</ns1:LegalDescription></ns1:Title></ns1:Location>"},
        {"all four transactions, in their order; a null identifier writes nothing",
         [&] {
             // The members are filled from last to first on purpose: the expected text has them in
             // declaration order, which shows that assignment order has no influence.
             ns1__TitleInsuranceSegment segment;
             segment.StatusQuery = soap_new_ns1__StatusQuery(s);
             segment.RequestPolicyDocument = soap_new_ns1__RequestPolicyDocument(s);
             segment.StatusUpdate = soap_new_ns1__StatusUpdate(s);
             // Counting from Cancellation = 0, code 8 is AdvisedCustomerNon_Completion; the single
             // underscore in the C++ name becomes a hyphen in the XML.
             segment.StatusUpdate->TransactionServiceType = static_cast<ns1__StatusUpdateTransactionServiceType>(8);
             segment.RequestForInsurance = soap_new_ns1__RequestForInsurance(s);
             // Three entries with a null in the middle give two ns1:Identifier elements; the null
             // is skipped without leaving an empty element behind.
             segment.RequestForInsurance->Identifier = {soap_new_ns1__Identifier(s), nullptr,
                                                        soap_new_ns1__Identifier(s)};
             segment.RequestForInsurance->ProductCode = soap_new_std__string(s);
             *segment.RequestForInsurance->ProductCode = "TI";
             return context.Write(segment, "ns1:TitleInsuranceSegment");
         },
         "<ns1:TitleInsuranceSegment><ns1:RequestForInsurance TransactionServiceType=\"NewRFI\">"
         "<ns1:Identifier></ns1:Identifier><ns1:Identifier></ns1:Identifier><ns1:ProductCode>TI</ns1:ProductCode>"
         "</ns1:RequestForInsurance><ns1:StatusUpdate TransactionServiceType=\"AdvisedCustomerNon-Completion\">"
         "</ns1:StatusUpdate><ns1:RequestPolicyDocument></ns1:RequestPolicyDocument>"
         "<ns1:StatusQuery TransactionServiceType=\"StatusRequest\"></ns1:StatusQuery></ns1:TitleInsuranceSegment>"},
        {"insured parties: items named after their type",
         [&] {
             // The outer element takes the name passed to Write, here ns1:InsuredParty, while the
             // items take the vector member's name, ns1:RelatedEntityRef.
             ns1__ArrayOfRelatedEntityRef parties;
             parties.RelatedEntityRef.push_back(soap_new_ns1__RelatedEntityRef(s));
             parties.RelatedEntityRef[0]->RelatedID = soap_new_std__string(s);
             *parties.RelatedEntityRef[0]->RelatedID = "Borrower1";
             return context.Write(parties, "ns1:InsuredParty");
         },
         "<ns1:InsuredParty><ns1:RelatedEntityRef RelatedID=\"Borrower1\"></ns1:RelatedEntityRef></ns1:InsuredParty>"},
    };
    // EXPECT_EQ lets the loop carry on after a mismatch, so one run reports every failing case,
    // labelled by its description.
    for (const Case& c : cases) EXPECT_EQ(c.write(), c.expected) << c.what;
}

TEST(TitleInsuranceSegment, Reading) {
    struct Case {
        const char* what;
        // The lambdas return void because gtest's ASSERT_ macros need that. A failed ASSERT_
        // leaves only its own lambda, and the loop goes on to the next case.
        std::function<void(Context&)> check;
    } cases[] = {
        {"an optional text attribute present and empty is set",
         [](Context& c) {
             // Method is missing although it is a required attribute; the loop still expects
             // SOAP_OK, so its absence is not a read error.
             auto* m = READ(c, ns1__ReturnDeliveryMethod, "<ns1:ReturnDeliveryMethod EmailAddress=\"\"/>",
                            "ns1:ReturnDeliveryMethod");
             ASSERT_NE(m, nullptr);
             ASSERT_NE(m->EmailAddress, nullptr);
             EXPECT_EQ(*m->EmailAddress, "");
             EXPECT_EQ(m->FaxNumber, nullptr);
         }},
        {"an amount requested without its attribute reads empty",
         [](Context& c) {
             auto* a = READ(c, ns1__AmountRequested, "<ns1:AmountRequested/>", "ns1:AmountRequested");
             ASSERT_NE(a, nullptr);
             EXPECT_EQ(a->Amount, "");
         }},
        {"a loan term with attributes and no text",
         [](Context& c) {
             auto* t = READ(c, ns1__LoanTerm, "<ns1:LoanTerm Type=\"FixedRate\" Units=\"Months\"/>", "ns1:LoanTerm");
             // Checks all three pointers before the lines below dereference them.
             ASSERT_TRUE(t && t->Type && t->Units);
             EXPECT_EQ(t->__item, "");
             // FixedRate is the first type, code 0, and Months the second unit, code 1.
             EXPECT_EQ(*t->Type, 0);
             EXPECT_EQ(*t->Units, 1);
         }},
        {"a location with an address and then a reference takes the address",
         [](Context& c) {
             // The input offers both alternatives of the choice. The first one met wins: Address
             // is alternative 2, the later reference is passed over, and the title behind it is
             // still read.
             auto* l = READ(c, ns1__Location,
                            "<ns1:Location><ns1:Address><ns1:City>Perth</ns1:City></ns1:Address>"
                            "<ns1:RelatedEntityRef RelatedID=\"x\"/><ns1:Title TitleType=\"Torrens\"/></ns1:Location>",
                            "ns1:Location");
             ASSERT_NE(l, nullptr);
             EXPECT_EQ(l->__union_Location, 2);
             EXPECT_EQ(*l->union_Location.Address->City, "Perth");
             ASSERT_NE(l->Title, nullptr);
             // Torrens is code 3. TenureType is absent from the input, so it keeps code 0,
             // CommunityTitle.
             EXPECT_EQ(l->Title->TitleType, 3);
             EXPECT_EQ(l->Title->TenureType, 0);
         }},
        {"a segment with its transactions in reverse order, a second status query skipped",
         [](Context& c) {
             auto* g = READ(c, ns1__TitleInsuranceSegment,
                            "<ns1:TitleInsuranceSegment><ns1:StatusQuery><ns1:Identifier UniqueID=\"q1\"/></ns1:StatusQuery>"
                            "<ns1:RequestPolicyDocument/><ns1:StatusUpdate TransactionServiceType=\"54\"/>"
                            "<ns1:RequestForInsurance/><ns1:StatusQuery><ns1:Identifier UniqueID=\"q2\"/></ns1:StatusQuery>"
                            "</ns1:TitleInsuranceSegment>",
                            "ns1:TitleInsuranceSegment");
             ASSERT_NE(g, nullptr);
             EXPECT_TRUE(g->RequestForInsurance && g->StatusUpdate && g->RequestPolicyDocument && g->StatusQuery);
             // The input gives the digits "54" instead of a name; they are taken as the code
             // itself, which is Removal, the last in the list.
             EXPECT_EQ(g->StatusUpdate->TransactionServiceType, 54);
             // One identifier with "q1" proves two things: the second query did not replace the
             // first, and its identifier was not added to the first one's vector.
             ASSERT_EQ(g->StatusQuery->Identifier.size(), 1u);
             EXPECT_EQ(*g->StatusQuery->Identifier[0]->UniqueID, "q1");
         }},
        {"loans: items named after their type",
         [](Context& c) {
             // The two loan terms are separated by an identifier, yet both land in the same vector
             // in document order. The empty second ns1:LoanDetails still counts as an item.
             auto* l = READ(c, ns1__ArrayOfLoanDetails,
                            "<ns1:LoanDetailSegment><ns1:LoanDetails><ns1:LoanTerm>1</ns1:LoanTerm><ns1:Identifier/>"
                            "<ns1:LoanTerm>2</ns1:LoanTerm></ns1:LoanDetails><ns1:LoanDetails/></ns1:LoanDetailSegment>",
                            "ns1:LoanDetailSegment");
             ASSERT_NE(l, nullptr);
             ASSERT_EQ(l->LoanDetails.size(), 2u);
             ASSERT_EQ(l->LoanDetails[0]->LoanTerm.size(), 2u);
             EXPECT_EQ(l->LoanDetails[0]->LoanTerm[1]->__item, "2");
             EXPECT_EQ(l->LoanDetails[0]->Identifier.size(), 1u);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh context for each case keeps an error or data from one reading out of the next.
        Context context;
        c.check(context);
        // Checked after the lambda so that skipped elements and missing attributes are also shown
        // to leave no error behind.
        EXPECT_EQ(context.error(), SOAP_OK);
    }
}

}  // namespace
