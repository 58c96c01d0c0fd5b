// Real estate, assets and companies: blank attributes kept, the kind of property as a
// choice that takes its first alternative, simple content beside an attribute.
#include "titlecover/tests/binding_support.h"

#include <functional>

namespace {

using tctest::Context;
using namespace frwn;

// The cases compare the written XML as exact text, so the order of attributes and elements is
// pinned along with their values. Objects made with the soap_new_ functions belong to the
// context's soap struct and are freed with it, so no case deletes anything.
TEST(TitleInsuranceRealEstate, Writing) {
    Context context;
    struct soap* s = context.get();
    // Optional attributes are pointers: null leaves the attribute out, while a pointer to " "
    // writes it with the blank. The string has to come from the soap context so that it outlives
    // the lambda that makes it.
    auto text = [s](const char* value) {
        std::string* t = soap_new_std__string(s);
        *t = value;
        return t;
    };
    struct Case {
        const char* what;
        // The lambdas capture context, s and text by reference and run in the loop at the end of
        // the test, so those three must stay in scope until then.
        std::function<std::string()> write;
        std::string expected;
    } cases[] = {
        {"company numbers with blank ABN and ABRN",
         [&] {
             ns1__CompanyNumber number;
             number.ABN = text(" ");
             number.ACN = text("123 456 789");
             number.ABRN = text(" ");
             return context.Write(number, "ns1:CompanyNumber");
         },
         "<ns1:CompanyNumber ABN=\" \" ACN=\"123 456 789\" ABRN=\" \"></ns1:CompanyNumber>"},
        {"company numbers not set", [&] { return context.Write(ns1__CompanyNumber(), "ns1:CompanyNumber"); },
         "<ns1:CompanyNumber></ns1:CompanyNumber>"},
        {"a company's name",
         [&] {
             ns1__Company company;
             company.CompanyName = soap_new_ns1__CompanyName(s);
             // __item becomes the element's own text and BusinessName an attribute of the same
             // element. The ampersand must come out as &amp;, or the result would not be
             // well-formed XML.
             company.CompanyName->__item = "Company Name";
             company.CompanyName->BusinessName = text("Acme & Sons");
             return context.Write(company, "ns1:Company");
         },
         "<ns1:Company><ns1:CompanyName BusinessName=\"Acme &amp; Sons\">Company Name</ns1:CompanyName></ns1:Company>"},
        {"real estate without a kind",
         [&] {
             // With the union's tag left at zero the choice writes nothing at all, yet the
             // elements outside the choice, here EstimatedValue, still appear.
             ns1__RealEstate estate;
             estate.EstimatedValue = soap_new_ns1__EstimatedValue(s);
             return context.Write(estate, "ns1:RealEstate");
         },
         "<ns1:RealEstate><ns1:EstimatedValue></ns1:EstimatedValue></ns1:RealEstate>"},
        {"vacant land",
         [&] {
             ns1__RealEstate estate;
             // The tag tells the writer which union member to follow, so it has to be set together
             // with the matching pointer.
             estate.__union_RealEstate = SOAP_UNION_frwn__ns1__union_RealEstate_Residential;
             estate.union_RealEstate.Residential = soap_new_ns1__Residential(s);
             // Type is an optional attribute too, so its storage is allocated before the value
             // goes in. Value 22 is written as "VacantLand".
             estate.union_RealEstate.Residential->Type = soap_new_ns1__ResidentialType(s);
             *estate.union_RealEstate.Residential->Type = static_cast<ns1__ResidentialType>(22);
             return context.Write(estate, "ns1:RealEstate");
         },
         "<ns1:RealEstate><ns1:Residential Type=\"VacantLand\"></ns1:Residential></ns1:RealEstate>"},
        {"a value item with two identifiers and no asset",
         [&] {
             ns1__ValueItem item;
             // An identifier without attributes still gives an empty element, so the list keeps
             // its length and order: first the bare one, then "u2".
             item.Identifier = {soap_new_ns1__Identifier(s), soap_new_ns1__Identifier(s)};
             item.Identifier[1]->UniqueID = text("u2");
             return context.Write(item, "ns1:ValueItem");
         },
         "<ns1:ValueItem><ns1:Identifier></ns1:Identifier><ns1:Identifier UniqueID=\"u2\"></ns1:Identifier>"
         "</ns1:ValueItem>"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.write(), c.expected) << c.what;
}

TEST(TitleInsuranceRealEstate, Reading) {
    struct Case {
        const char* what;
        std::function<void(Context&)> check;
    } cases[] = {
        {"real estate with Rural then Commercial is rural",
         [](Context& c) {
             // Both alternatives are present in the input. The first sets the tag to 3 (Rural),
             // and the Commercial element after it neither replaces it nor raises an error.
             auto* e = READ(c, ns1__RealEstate,
                            "<ns1:RealEstate PrimarySecurity=\"No\"><ns1:Rural Type=\"Below50Acres\"/>"
                            "<ns1:Commercial Type=\"Offices\"/><ns1:ExistMortgage/><ns1:ExistMortgage/></ns1:RealEstate>",
                            "ns1:RealEstate");
             ASSERT_NE(e, nullptr);
             EXPECT_EQ(e->__union_RealEstate, 3);
             EXPECT_EQ(*e->union_RealEstate.Rural->Type, 1);
             EXPECT_EQ(e->ExistMortgage.size(), 2u);
             EXPECT_EQ(*e->PrimarySecurity, 1);
         }},
        {"real estate without a kind",
         [](Context& c) {
             auto* e = READ(c, ns1__RealEstate, "<ns1:RealEstate><ns1:Location/></ns1:RealEstate>", "ns1:RealEstate");
             ASSERT_NE(e, nullptr);
             // Zero is the tag for no alternative chosen; no union member may be followed then.
             EXPECT_EQ(e->__union_RealEstate, 0);
             EXPECT_NE(e->Location, nullptr);
         }},
        {"a company name keeps its attribute and its text; blank numbers stay blank",
         [](Context& c) {
             auto* co = READ(c, ns1__Company,
                             "<ns1:Company><ns1:CompanyNumber ABN=\" \" ACN=\"1\"/>"
                             "<ns1:CompanyName BusinessName=\"Acme\">Company Name</ns1:CompanyName></ns1:Company>",
                             "ns1:Company");
             // The pointers are checked together because the lines below follow them without
             // another test.
             ASSERT_TRUE(co && co->CompanyName && co->CompanyNumber);
             EXPECT_EQ(co->CompanyName->__item, "Company Name");
             EXPECT_EQ(*co->CompanyName->BusinessName, "Acme");
             // A blank attribute comes back as " " without trimming, and an absent one stays null,
             // so the two can be told apart.
             EXPECT_EQ(*co->CompanyNumber->ABN, " ");
             EXPECT_EQ(co->CompanyNumber->ABRN, nullptr);
         }},
        {"the financial segment's value items and asset",
         [](Context& c) {
             // The type is named after the array but is read from an element called
             // FinancialSegment: the last argument decides which tag is expected.
             auto* a = READ(c, ns1__ArrayOfValueItem,
                            "<ns1:FinancialSegment><ns1:ValueItem Value=\"500000\"><ns1:Asset Class=\"CurrentAsset\">"
                            "<ns1:RealEstate/><ns1:RelatedEntityRef/></ns1:Asset><ns1:PercentOwned/>"
                            "</ns1:ValueItem></ns1:FinancialSegment>",
                            "ns1:FinancialSegment");
             ASSERT_NE(a, nullptr);
             ASSERT_EQ(a->ValueItem.size(), 1u);
             ns1__ValueItem* item = a->ValueItem[0];
             EXPECT_EQ(*item->Value, "500000");
             ASSERT_NE(item->Asset, nullptr);
             EXPECT_NE(item->Asset->RealEstate, nullptr);
             EXPECT_EQ(item->Asset->RelatedEntityRef.size(), 1u);
             EXPECT_EQ(item->PercentOwned.size(), 1u);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Context context;
        c.check(context);
        // An ASSERT that fails inside a check returns from that lambda alone, so the reader's
        // error state is still reported for the case.
        EXPECT_EQ(context.error(), SOAP_OK);
    }
}

}  // namespace
