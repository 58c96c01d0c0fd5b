// The 54 enumerations: codes in list order both ways, the list lengths and the values the
// library tests by code, and the reading rule (an exact value string, else a whole decimal
// number taken as the code, an empty text 0, anything else the data-type error) in
// attributes and in the one enumeration element.
#include "titlecover/tests/binding_support.h"

#include <functional>

namespace {

using tctest::Context;

// Codes pass through long in both functions, so that rows for different enumeration types fit in
// one vector and one loop can test them.
struct EnumRow {
    const char* name;
    // Length of the list. Codes run from 0 to count - 1, so count itself is the first code without
    // a value.
    long count;
    const char* first;
    const char* last;
    std::function<std::string(struct soap*, long)> toText;
    // Returns the library's result code and stores the code read through the last argument, also
    // when the read fails.
    std::function<int(struct soap*, const char*, long*)> fromText;
};

// Builds a row from the type name: #type gives the text that Row looks up, and pasting gives the
// two conversion functions, for example soap_ns1__EmailType2s and soap_s2ns1__EmailType. The value
// starts at -99, which no test expects, so a reader that reports success without storing anything
// is caught.
#define ENUM_ROW(type, n, firstValue, lastValue)                                                         \
    EnumRow {                                                                                            \
        #type, n, firstValue, lastValue,                                                                 \
            [](struct soap* s, long code) { return std::string(frwn::soap_##type##2s(s, static_cast<frwn::type>(code))); }, \
            [](struct soap* s, const char* text, long* code) {                                           \
                frwn::type value = static_cast<frwn::type>(-99);                                         \
                int rc = frwn::soap_s2##type(s, text, &value);                                           \
                *code = value;                                                                           \
                return rc;                                                                               \
            }                                                                                            \
    }

// Finds a row by its type name. The result refers into the vector, which must outlive it and stay
// unchanged while it is used.
const EnumRow& Row(const std::vector<EnumRow>& rows, const std::string& name) {
    for (const EnumRow& row : rows)
        if (row.name == name) return row;
    // A name that is not in the table ends the test with an exception carrying that name, rather
    // than testing some other row.
    throw std::runtime_error(name);
}

// The lengths and end values are written by hand and checked against the library. A new
// enumeration needs a row here and a higher row count in the first test; a longer list needs a new
// length and, if its end moved, a new last value.
std::vector<EnumRow> Enumerations() {
    // A list of one value, such as ns1__StatusQueryTransactionServiceType, has the same text as
    // first and last, since code 0 is both ends.
    return {
        ENUM_ROW(ns1__RevisionNumberUserType, 2, "Lender", "TitleInsurer"),
        ENUM_ROW(ns1__IdentifierType, 9, "BrokerAssigned", "ValuerAssigned"),
        ENUM_ROW(ns1__NameTitleValue, 8, "Mr", "Other"),
        ENUM_ROW(ns1__EmailType, 2, "Home", "Work"),
        ENUM_ROW(ns1__EmailPreferredContactMethod, 2, "Yes", "No"),
        ENUM_ROW(ns1__WorkPhonePreferredContactMethod, 2, "Yes", "No"),
        ENUM_ROW(ns1__HomePhonePreSettlement, 2, "Yes", "No"),
        ENUM_ROW(ns1__HomePhonePostSettlement, 2, "Yes", "No"),
        ENUM_ROW(ns1__HomePhonePreferredContactMethod, 2, "Yes", "No"),
        ENUM_ROW(ns1__StreetType, 86, "Alley", "Wynd"),
        ENUM_ROW(ns1__POBoxType, 18, "CareOfPostOffice", "RuralMailBag"),
        ENUM_ROW(ns1__StateName, 9, "ACT", "Other"),
        ENUM_ROW(ns1__AddressDetailsMailing, 2, "Yes", "No"),
        ENUM_ROW(ns1__AddressDetailsResidential, 2, "Yes", "No"),
        ENUM_ROW(ns1__AddressDetailsPreferredContactMethod, 2, "Yes", "No"),
        ENUM_ROW(ns1__AddressDetailsPreSettlement, 2, "Yes", "No"),
        ENUM_ROW(ns1__AddressDetailsPostSettlement, 2, "Yes", "No"),
        ENUM_ROW(ns1__PartyType, 2, "Applicant", "Guarantor"),
        ENUM_ROW(ns1__IndustrialType, 3, "NonSpecialisedIndustrial", "Other"),
        ENUM_ROW(ns1__ResidentialType, 30, "AptUnitFlat", "UnitStudentAccom"),
        ENUM_ROW(ns1__RuralType, 2, "Above50Acres", "Below50Acres"),
        ENUM_ROW(ns1__CommercialType, 9, "ProfChambers", "Other"),
        ENUM_ROW(ns1__PermittedUseType, 5, "NA", "Other"),
        ENUM_ROW(ns1__TitleTenureType, 17, "CommunityTitle", "StratumFreehold"),
        ENUM_ROW(ns1__TitleTitleType, 5, "Company", "Unregistered"),
        ENUM_ROW(ns1__TitleTorrensExtent, 2, "Whole", "Part"),
        ENUM_ROW(ns1__TitleTorrensStrata, 2, "Yes", "No"),
        ENUM_ROW(ns1__TitleUnregisteredLand, 2, "Yes", "No"),
        ENUM_ROW(ns1__TitleUnregisteredPlan, 2, "Yes", "No"),
        ENUM_ROW(ns1__ExistMortgagePriority, 9, "First", "RegisteredGuaranteeMortgage"),
        ENUM_ROW(ns1__ExistMortgageTODischarge, 2, "Yes", "No"),
        ENUM_ROW(ns1__SecurityFinancePurposeType, 7, "ClearTitle", "SecurityAlreadyHeld"),
        ENUM_ROW(ns1__NewMortgagePriority, 7, "First", "UnregisteredMortgage"),
        ENUM_ROW(ns1__RealEstatePrimarySecurity, 2, "Yes", "No"),
        ENUM_ROW(ns1__RealEstateCrossLeaseTitle, 2, "Yes", "No"),
        ENUM_ROW(ns1__AssetClass, 3, "CurrentAsset", "CurrentSecurity"),
        ENUM_ROW(ns1__SettlementType, 4, "Estimated", "Actual"),
        ENUM_ROW(ns1__LoanTermType, 4, "FixedRate", "AmortTerm"),
        ENUM_ROW(ns1__LoanTermUnits, 3, "Weeks", "Years"),
        ENUM_ROW(ns1__ReturnDeliveryMethodMethod, 3, "LixiAttachment", "Fax"),
        ENUM_ROW(ns1__RequestSupportingDocDocType, 1, "PolicyDoc", "PolicyDoc"),
        ENUM_ROW(ns1__RequestSupportingDocRequired, 2, "Yes", "No"),
        ENUM_ROW(ns1__IsForSelfManagedSuperFund, 2, "Yes", "No"),
        ENUM_ROW(ns1__RequestForInsuranceTransactionServiceType, 6, "NewRFI", "VariationSubstitution"),
        ENUM_ROW(ns1__StatusUpdateTransactionServiceType, 55, "Cancellation", "Removal"),
        ENUM_ROW(ns1__StatusQueryTransactionServiceType, 1, "StatusRequest", "StatusRequest"),
        ENUM_ROW(ns1__RelatedPartyRelPartyType, 32, "Accountant", "Branch"),
        ENUM_ROW(ns1__TitleInsuranceRequestProductionData, 2, "Yes", "No"),
        ENUM_ROW(ns1__MessageAnnotationType, 4, "Code", "Technical"),
        ENUM_ROW(ns1__StatusName, 13, "Approved", "Varied"),
        ENUM_ROW(ns1__MessageBodyType, 3, "Information", "SystemError"),
        ENUM_ROW(ns1__MessageBodyErrorSource, 6, "Parser", "Proprietary"),
        ENUM_ROW(ns1__PricePriceType, 4, "Premium", "Fees"),
        ENUM_ROW(ns1__TitleInsuranceResponseProductionData, 2, "Yes", "No"),
    };
}

// Checks both ends of every list and the code just past it. For ns1__StreetType, 0 gives "Alley",
// 85 gives "Wynd" and 86 gives "86". A value missing from or added to the middle moves the last
// code and fails.
TEST(TitleInsuranceEnumerations, ValuesAndCodesBothWays) {
    Context context;
    struct soap* s = context.get();
    std::vector<EnumRow> rows = Enumerations();
    // Catches a row dropped from the table, which the loop would otherwise pass over in silence.
    EXPECT_EQ(rows.size(), 54u);
    for (const EnumRow& row : rows) {
        // This start value never reaches a check, because fromText overwrites it on each call,
        // with -99 if the library stored nothing. The 0 from the first read therefore cannot leak
        // into the second.
        long code = -5;
        EXPECT_EQ(row.toText(s, 0), row.first) << row.name;
        EXPECT_EQ(row.toText(s, row.count - 1), row.last) << row.name;
        // A code outside the list is written as its decimal number. An extra value at the end of
        // the list would show its name here instead.
        EXPECT_EQ(row.toText(s, row.count), std::to_string(row.count)) << row.name << ": no value past the list";
        EXPECT_EQ(row.fromText(s, row.first, &code), SOAP_OK) << row.name;
        EXPECT_EQ(code, 0) << row.name;
        EXPECT_EQ(row.fromText(s, row.last, &code), SOAP_OK) << row.name;
        EXPECT_EQ(code, row.count - 1) << row.name;
    }
    // The loop above sees just the ends of each list, so two inner values could change places
    // unnoticed. These rows fix single codes inside the lists, with their exact spelling, such as
    // the small b in "Lockedbag".
    struct Code {
        const char* enumeration;
        long code;
        const char* text;
    } codes[] = {
        {"ns1__StreetType", 76, "Street"},
        {"ns1__ResidentialType", 22, "VacantLand"},
        {"ns1__ResidentialType", 0, "AptUnitFlat"},
        {"ns1__ResidentialType", 18, "LicencedBuilderHouseConstruction"},
        {"ns1__StatusUpdateTransactionServiceType", 8, "AdvisedCustomerNon-Completion"},
        {"ns1__StatusUpdateTransactionServiceType", 13, "CustomerAdviceReceivedRe-NonCompletion"},
        {"ns1__StatusUpdateTransactionServiceType", 16, "DocumentsLodgedforRegistration"},
        {"ns1__POBoxType", 6, "Lockedbag"},
        {"ns1__StatusName", 6, "Failed"},
        {"ns1__StatusName", 7, "Pending"},
        {"ns1__StatusName", 11, "Succeeded"},
        {"ns1__PricePriceType", 3, "Fees"},
        {"ns1__NameTitleValue", 7, "Other"},
        {"ns1__RelatedPartyRelPartyType", 26, "Owner"},
    };
    // Each pair is checked in both directions, so a value that is written correctly but read as
    // another code also fails.
    for (const Code& c : codes) {
        const EnumRow& row = Row(rows, c.enumeration);
        long code = -5;
        EXPECT_EQ(row.toText(s, c.code), c.text) << c.enumeration;
        EXPECT_EQ(row.fromText(s, c.text, &code), SOAP_OK) << c.text;
        EXPECT_EQ(code, c.code) << c.text;
    }
    EXPECT_EQ(Row(rows, "ns1__StreetType").count, 86);
    EXPECT_EQ(Row(rows, "ns1__StatusUpdateTransactionServiceType").count, 55);
}

// The reading rule, through an optional attribute (a Yes/No list of two values).
TEST(TitleInsuranceEnumerations, AttributeTextsByTheRule) {
    // Matching is exact in case and spacing: "yes" and "Yes " are refused. For numbers a leading
    // space or plus sign is accepted, but a trailing space or a decimal point is not. 99999999999
    // is a whole number, yet beyond the 32-bit range, and is refused.
    struct Case {
        const char* text;
        int error;     // SOAP_OK or the data-type error
        long code;     // read
        // Text expected when the object is written again. It can differ from what was read: " 1"
        // comes back as "No" and an empty text as "Yes", while "7" has no name and stays "7". It
        // is null in the rows that fail.
        const char* written;
    } cases[] = {
        {"Yes", SOAP_OK, 0, "Yes"},
        {"No", SOAP_OK, 1, "No"},
        {"yes", SOAP_TYPE, 0, nullptr},
        {"YES", SOAP_TYPE, 0, nullptr},
        {"Yes ", SOAP_TYPE, 0, nullptr},
        {"1 ", SOAP_TYPE, 0, nullptr},
        {"1.0", SOAP_TYPE, 0, nullptr},
        {" ", SOAP_TYPE, 0, nullptr},
        {"99999999999", SOAP_TYPE, 0, nullptr},
        {"1", SOAP_OK, 1, "No"},
        {" 1", SOAP_OK, 1, "No"},
        {"+1", SOAP_OK, 1, "No"},
        {"7", SOAP_OK, 7, "7"},
        {"-1", SOAP_OK, -1, "-1"},
        {"", SOAP_OK, 0, "Yes"},
    };
    for (const Case& c : cases) {
        // A failed read leaves its error in the context, so each text gets a new one.
        Context context;
        auto* email = READ(context, ns1__Email,
                           std::string("<ns1:Email PreferredContactMethod=\"") + c.text + "\">a@b</ns1:Email>", "ns1:Email");
        EXPECT_EQ(context.error(), c.error) << '"' << c.text << '"';
        if (c.error != SOAP_OK) {
            // One bad attribute makes the whole element fail; no e-mail object with the attribute
            // left out is returned.
            EXPECT_EQ(email, nullptr) << c.text;
            // Must come before the checks below, which use the object and build a string from the
            // null written text.
            continue;
        }
        // Stops the whole test, not just this case, since the lines below dereference the object.
        ASSERT_NE(email, nullptr) << c.text;
        ASSERT_NE(email->PreferredContactMethod, nullptr) << c.text;  // present, also when empty
        // The code is kept even when the list has no such value: 7 and -1 are stored as they are,
        // so code that switches on the value must expect numbers outside the list.
        EXPECT_EQ(*email->PreferredContactMethod, c.code) << c.text;
        EXPECT_EQ(email->__item, "a@b");
        EXPECT_EQ(context.Write(*email, "ns1:Email"),
                  std::string("<ns1:Email PreferredContactMethod=\"") + c.written + "\">a@b</ns1:Email>")
            << c.text;
    }
}

// A required attribute, absent or present, and the one enumeration element.
TEST(TitleInsuranceEnumerations, RequiredAttributesAndTheElement) {
    // Name is held by value, not by pointer, so a Status without the attribute looks the same as
    // one that says "Approved": both are code 0.
    struct StatusCase {
        const char* xml;
        int error;
        // Expected code. The text "12" is taken as a number and is the last of the 13 values, the
        // same as "Varied".
        long name;
    } statuses[] = {
        {"<ns1:Status/>", SOAP_OK, 0},  // no Name: "Approved", no error
        {"<ns1:Status Name=\"Failed\"/>", SOAP_OK, 6},
        {"<ns1:Status Name=\"Pending\"/>", SOAP_OK, 7},
        {"<ns1:Status Name=\"Succeeded\"/>", SOAP_OK, 11},
        {"<ns1:Status Name=\"succeeded\"/>", SOAP_TYPE, 0},
        {"<ns1:Status Name=\"12\"/>", SOAP_OK, 12},
    };
    for (const StatusCase& c : statuses) {
        Context context;
        auto* status = READ(context, ns1__Status, c.xml, "ns1:Status");
        EXPECT_EQ(context.error(), c.error) << c.xml;
        // Failing rows are judged by the error alone; their name is a filler that is not compared.
        if (c.error == SOAP_OK) {
            ASSERT_NE(status, nullptr) << c.xml;
            EXPECT_EQ(status->Name, c.name) << c.xml;
        }
    }
    // Unlike an attribute, element text may have spaces around the value: " No " reads as 1 here,
    // while "Yes " was refused above. Empty text is again code 0, and 5 is kept although the list
    // has two values.
    struct ElementCase {
        const char* content;
        int error;
        long code;
    } elements[] = {
        {"<ns1:IsForSelfManagedSuperFund> No </ns1:IsForSelfManagedSuperFund>", SOAP_OK, 1},
        {"<ns1:IsForSelfManagedSuperFund>Yes</ns1:IsForSelfManagedSuperFund>", SOAP_OK, 0},
        {"<ns1:IsForSelfManagedSuperFund></ns1:IsForSelfManagedSuperFund>", SOAP_OK, 0},
        {"<ns1:IsForSelfManagedSuperFund/>", SOAP_OK, 0},
        {"<ns1:IsForSelfManagedSuperFund>5</ns1:IsForSelfManagedSuperFund>", SOAP_OK, 5},
        {"<ns1:IsForSelfManagedSuperFund>Maybe</ns1:IsForSelfManagedSuperFund>", SOAP_TYPE, 0},
    };
    for (const ElementCase& c : elements) {
        Context context;
        // The enumeration has no soap_in of its own for Read to call, so the element is read
        // through the class that contains it.
        auto* request = READ(context, ns1__RequestForInsurance,
                             std::string("<ns1:RequestForInsurance>") + c.content + "</ns1:RequestForInsurance>",
                             "ns1:RequestForInsurance");
        EXPECT_EQ(context.error(), c.error) << c.content;
        if (c.error != SOAP_OK) continue;
        ASSERT_NE(request, nullptr) << c.content;
        // An empty element still counts as present: the pointer is set and the code is 0, the same
        // as for "Yes".
        ASSERT_NE(request->IsForSelfManagedSuperFund, nullptr) << c.content;
        EXPECT_EQ(*request->IsForSelfManagedSuperFund, c.code) << c.content;
    }
    // One-value lists read and write their one value; another word is refused.
    Context context;
    // With one value in the list, the attribute must read as code 0 and be written back by name.
    auto* query = READ(context, ns1__StatusQuery, "<ns1:StatusQuery TransactionServiceType=\"StatusRequest\"/>",
                       "ns1:StatusQuery");
    ASSERT_NE(query, nullptr);
    EXPECT_EQ(context.Write(*query, "ns1:StatusQuery"),
              "<ns1:StatusQuery TransactionServiceType=\"StatusRequest\"></ns1:StatusQuery>");
    // The refused word gets its own context, so the error checked at the end can come from that
    // read alone.
    Context other;
    // "Status" is the beginning of "StatusRequest", so this also shows that a partial match is not
    // enough.
    EXPECT_EQ(READ(other, ns1__StatusQuery, "<ns1:StatusQuery TransactionServiceType=\"Status\"/>", "ns1:StatusQuery"),
              nullptr);
    // Read returns just null on failure; the context tells that the cause was the value and not,
    // for example, the form of the XML.
    EXPECT_EQ(other.error(), SOAP_TYPE);
}

}  // namespace
