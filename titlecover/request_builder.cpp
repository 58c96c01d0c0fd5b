// The title-insurance request tree built from the order: see insurance_order.h.
#include "titlecover/insurance_order.h"

#include "platform/win/clock.h"

#include <uuid/uuid.h>

#include <cstdio>
#include <cstring>

namespace titlecover {

using namespace frwn;

namespace {

// Turns an Order into the tree of SOAP objects that is sent to the insurer. BuildRequest makes the
// root and hangs three branches on it: the property with its title, the insurance asked for, and
// the parties. The nodes and strings are allocated on the soap context passed down through the
// helpers, so the context owns them and the tree is valid until that context frees its data. The
// insurance branch refers to a party by the text key that the parties branch hands out, so the two
// must agree. Texts for states and street types become enumeration codes through lookups that fall
// back to a fixed code.
constexpr int kStateOther = 8;
// StreetTypeCode tries codes 0 to 85. The lookup there gets a null context, so this count has to
// stay within the codes that have a name in the binding's enumeration.
constexpr int kStreetTypeCount = 86;
constexpr int kStreet = 76;
constexpr int kFreehold = 7;
constexpr int kTorrens = 3;
constexpr int kPOBox = 9;
constexpr int kOwner = 26;
constexpr int kVacantLand = 22;
constexpr int kNotRequired = 1;
constexpr int kCompanyTitle = 7;  // "Other": with the other title "ACN", a company

// Optional texts are pointers in the binding: null leaves the item out of the XML, while a pointer
// to an empty string writes it empty. A field passed through here is therefore sent even when the
// order left it blank.
std::string* Text(struct soap* soap, const std::string& value) {
    std::string* text = soap_new_std__string(soap);
    *text = value;
    return text;
}

ns1__Identifier* Identifier(struct soap* soap, const std::string& uniqueId) {
    ns1__Identifier* id = soap_new_ns1__Identifier(soap);
    id->UniqueID = Text(soap, uniqueId);
    return id;
}

// The name is an optional enumeration held by pointer, so it needs storage of its own on the
// context. An abbreviation that StateCode does not find is sent as code 8.
ns1__State* State(struct soap* soap, const std::string& abbreviation) {
    ns1__State* state = soap_new_ns1__State(soap);
    state->Name = soap_new_ns1__StateName(soap);
    *state->Name = static_cast<ns1__StateName>(StateCode(abbreviation));
    return state;
}

ns1__Country* Country(struct soap* soap, const std::string& name) {
    ns1__Country* country = soap_new_ns1__Country(soap);
    country->__item = name;
    return country;
}

// streetType is already a code here: the property's comes from StreetTypeCode, a party's is the
// number the order carries.
ns1__StreetAddress* StreetAddress(struct soap* soap, const std::string& unitNo, const std::string& streetNo,
                                  const std::string& streetName, int streetType) {
    ns1__StreetAddress* street = soap_new_ns1__StreetAddress(soap);
    street->UnitNo = Text(soap, unitNo);
    street->StreetNo = Text(soap, streetNo);
    street->Street = soap_new_ns1__Street(soap);
    street->Street->__item = streetName;
    street->Street->Type = soap_new_ns1__StreetType(soap);
    *street->Street->Type = static_cast<ns1__StreetType>(streetType);
    return street;
}

// The date and the time of day of "now", each read from the clock, as the C locale writes
// "%Y-%m-%d" and "%X" whatever locale the program runs in.
std::string Today() {
    SYSTEMTIME now{};
    GetLocalTime(&now);
    char text[80];
    // The zero padding keeps the widths fixed: month 3 and day 5 come out as "-03-05".
    std::snprintf(text, sizeof text, "%04u-%02u-%02u", now.wYear, now.wMonth, now.wDay);
    return text;
}

std::string TimeOfDay() {
    SYSTEMTIME now{};
    GetLocalTime(&now);
    char text[80];
    std::snprintf(text, sizeof text, "%02u:%02u:%02u", now.wHour, now.wMinute, now.wSecond);
    return text;
}

// Builds one value item from the inside out: title and address go into a location, the location
// into the real estate, and that into the asset. The item is the single entry of the array
// returned.
ns1__ArrayOfValueItem* FinancialSegment(struct soap* soap, const Order& order) {
    ns1__Title* title = soap_new_ns1__Title(soap);
    // Tenure and title type are constants, so they do not depend on anything in the order.
    title->TenureType = static_cast<ns1__TitleTenureType>(kFreehold);
    title->TitleType = static_cast<ns1__TitleTitleType>(kTorrens);
    title->TorrensVolume = Text(soap, order.titleVolume);
    title->TorrensFolio = Text(soap, order.titleFolio);
    title->TorrensLot = Text(soap, order.titleLot);
    title->TorrensPlan = Text(soap, order.titlePlan);
    // Search date and vendor stay null when empty and so are left out, unlike the title texts
    // around them, which are sent blank.
    if (!order.titleSearchDate.empty()) title->TitleSearchDate = Text(soap, order.titleSearchDate);
    if (!order.titleSearchVendor.empty()) title->TitleSearchVendor = Text(soap, order.titleSearchVendor);
    title->KnownRisk = Text(soap, order.knownRisk);
    title->LegalDescription = Text(soap, order.legalDescription);

    ns1__Address* address = soap_new_ns1__Address(soap);
    address->City = Text(soap, order.suburb);
    address->State = State(soap, order.propertyState);
    address->Postcode = Text(soap, order.postcode);
    address->Country = Country(soap, "AU");
    // A union in the binding is a tag plus a pointer, and the serializer picks the member by the
    // tag. Set both together: a tag for another member would make it read the pointer as the wrong
    // type.
    address->__union_Address = SOAP_UNION_frwn__ns1__union_Address_StreetAddress;
    address->union_Address.StreetAddress =
        StreetAddress(soap, order.unitNo, order.streetNo, order.streetName, StreetTypeCode(order.streetType));

    ns1__Location* location = soap_new_ns1__Location(soap);
    location->Title = title;
    location->__union_Location = SOAP_UNION_frwn__ns1__union_Location_Address;
    location->union_Location.Address = address;

    ns1__RealEstate* realEstate = soap_new_ns1__RealEstate(soap);
    realEstate->Location = location;
    // Vacant land (22) is the one property type passed on. For any other value the union keeps no
    // member and the request does not mention the type.
    if (order.propertyType == kVacantLand) {
        ns1__Residential* residential = soap_new_ns1__Residential(soap);
        residential->Type = soap_new_ns1__ResidentialType(soap);
        *residential->Type = static_cast<ns1__ResidentialType>(kVacantLand);
        realEstate->__union_RealEstate = SOAP_UNION_frwn__ns1__union_RealEstate_Residential;
        realEstate->union_RealEstate.Residential = residential;
    }

    ns1__ValueItem* item = soap_new_ns1__ValueItem(soap);
    item->Identifier.push_back(Identifier(soap, NewIdentifier()));
    item->Asset = soap_new_ns1__Asset(soap);
    item->Asset->RealEstate = realEstate;
    ns1__ArrayOfValueItem* segment = soap_new_ns1__ArrayOfValueItem(soap);
    segment->ValueItem.push_back(item);
    return segment;
}

ns1__TitleInsuranceSegment* InsuranceSegment(struct soap* soap, const Order& order) {
    ns1__RequestForInsurance* rfi = soap_new_ns1__RequestForInsurance(soap);
    rfi->TransactionServiceType = static_cast<ns1__RequestForInsuranceTransactionServiceType>(0);  // NewRFI
    // The order's own id goes here, so the insurer's request can be matched to the order. The
    // value item, the document, the application and the root get a fresh random id on each build.
    rfi->Identifier.push_back(Identifier(soap, order.orderId));
    rfi->SalesBundle = Text(soap, order.productName);
    rfi->InsuredAmount = soap_new_ns1__InsuredAmount(soap);
    rfi->InsuredAmount->Value = Text(soap, order.insuredAmount);

    ns1__RequestSupportingDoc* doc = soap_new_ns1__RequestSupportingDoc(soap);
    doc->DocType = static_cast<ns1__RequestSupportingDocDocType>(0);  // PolicyDoc
    // The flag turns round on its way into the enumeration: a required document is code 0, one not
    // required is code 1.
    doc->Required = static_cast<ns1__RequestSupportingDocRequired>(order.policyDocRequired ? 0 : kNotRequired);
    doc->Identifier = Identifier(soap, NewIdentifier());
    ns1__ReturnDeliveryMethod* delivery = soap_new_ns1__ReturnDeliveryMethod(soap);
    delivery->Method = static_cast<ns1__ReturnDeliveryMethodMethod>(0);  // LixiAttachment
    // Email and fax share one delivery entry, and either may be blank.
    delivery->EmailAddress = Text(soap, order.returnEmail);
    delivery->FaxNumber = Text(soap, order.returnFax);
    doc->ReturnDeliveryMethod.push_back(delivery);
    rfi->RequestSupportingDoc = doc;

    rfi->InsuredParty = soap_new_ns1__ArrayOfRelatedEntityRef(soap);
    ns1__RelatedEntityRef* insured = soap_new_ns1__RelatedEntityRef(soap);
    // Must equal the key that RelatedParties gives the party at index 0. Change the wording in
    // both places or the reference points at nothing.
    insured->RelatedID = Text(soap, "Borrower1");
    rfi->InsuredParty->RelatedEntityRef.push_back(insured);

    rfi->EstimatedSettlementDate = soap_new_ns1__EstimatedSettlementDate(soap);
    rfi->EstimatedSettlementDate->Date = soap_new_ns1__Date(soap);
    // The settlement date is passed on as the caller wrote it; nothing here parses or reformats
    // it.
    rfi->EstimatedSettlementDate->Date->Date = order.settlementDate;

    ns1__TitleInsuranceSegment* segment = soap_new_ns1__TitleInsuranceSegment(soap);
    segment->RequestForInsurance = rfi;
    return segment;
}

ns1__Email* Email(struct soap* soap, const std::string& address) {
    ns1__Email* email = soap_new_ns1__Email(soap);
    email->__item = address;
    return email;
}

// A company arrives in the fields of a person: firstName holds the business name and surname the
// ACN. Of its contact details only the email is sent; address and mobile are not.
ns1__Company* Company(struct soap* soap, const Party& party) {
    ns1__Company* company = soap_new_ns1__Company(soap);
    company->CompanyName = soap_new_ns1__CompanyName(soap);
    company->CompanyName->__item = "Company Name";
    company->CompanyName->BusinessName = Text(soap, party.firstName);
    company->CompanyNumber = soap_new_ns1__CompanyNumber(soap);
    // ABN and ABRN are filled with a single space, so they are present and not empty although the
    // order has no value for them.
    company->CompanyNumber->ABN = Text(soap, " ");
    company->CompanyNumber->ACN = Text(soap, party.surname);
    company->CompanyNumber->ABRN = Text(soap, " ");
    company->ContactDetails = soap_new_ns1__ContactDetails(soap);
    // The serializer walks as many entries as this size says, so it must equal the count allocated
    // on the next line.
    company->ContactDetails->__size_ContactDetails = 1;
    company->ContactDetails->__union_ContactDetails = soap_new___ns1__union_ContactDetails(soap, 1);
    company->ContactDetails->__union_ContactDetails[0].__union_ContactDetails =
        SOAP_UNION_frwn__ns1__union_ContactDetails_Email;
    company->ContactDetails->__union_ContactDetails[0].union_ContactDetails.Email = Email(soap, party.email);
    return company;
}

// Builds the name and three contact entries for a party that RelatedParties did not class as a
// company.
ns1__Person* Person(struct soap* soap, const Party& party) {
    ns1__PersonName* name = soap_new_ns1__PersonName(soap);
    name->NameTitle = soap_new_ns1__NameTitle(soap);
    name->NameTitle->Value = soap_new_ns1__NameTitleValue(soap);
    *name->NameTitle->Value = static_cast<ns1__NameTitleValue>(party.title);
    name->FirstName = Text(soap, party.firstName);
    // The free-text title goes along with code 7 alone. With 7 and "Reverend" both are sent; 7
    // with "ACN" does not reach this point, as RelatedParties sends it to Company.
    if (party.title == kCompanyTitle) name->OtherTitle = Text(soap, party.otherTitle);
    name->Surname = Text(soap, party.surname);

    ns1__Address* address = soap_new_ns1__Address(soap);
    address->City = Text(soap, party.suburb);
    address->State = State(soap, party.state);
    address->Postcode = Text(soap, party.postcode);
    address->Country = Country(soap, party.country);
    // The test is on the first two characters and is case-sensitive: "PO Box 12" is a box, "Po Box
    // 12" a street. An empty name is simply unequal, since position 0 is valid in any string. For
    // a box the whole text is kept as its value, and unit and street number are not sent.
    if (party.streetName.compare(0, 2, "PO") == 0) {
        ns1__POBoxAddress* box = soap_new_ns1__POBoxAddress(soap);
        box->POBox = soap_new_ns1__POBox(soap);
        box->POBox->__item = party.streetName;
        box->POBox->Type = soap_new_ns1__POBoxType(soap);
        *box->POBox->Type = static_cast<ns1__POBoxType>(kPOBox);
        address->__union_Address = SOAP_UNION_frwn__ns1__union_Address_POBoxAddress;
        address->union_Address.POBoxAddress = box;
    } else {
        address->__union_Address = SOAP_UNION_frwn__ns1__union_Address_StreetAddress;
        address->union_Address.StreetAddress =
            StreetAddress(soap, party.unitNo, party.streetNo, party.streetName, party.streetType);
    }
    ns1__AddressDetails* details = soap_new_ns1__AddressDetails(soap);
    details->__union_AddressDetails = SOAP_UNION_frwn__ns1__union_AddressDetails_Address;
    details->union_AddressDetails.Address = address;

    // The mobile number travels as the Mobile member of a phone, which in turn sits inside the
    // HomePhone entry.
    ns1__Phone* phone = soap_new_ns1__Phone(soap);
    phone->__union_Phone = SOAP_UNION_frwn__ns1__union_Phone_Mobile;
    phone->union_Phone.Mobile = Text(soap, party.mobile);
    ns1__HomePhone* home = soap_new_ns1__HomePhone(soap);
    home->Phone.push_back(phone);

    ns1__ContactDetails* contacts = soap_new_ns1__ContactDetails(soap);
    // Size, allocation and the entries filled below must all stay at three. An entry added without
    // its tag and pointer, or a size above the allocation, would break the writing of the list.
    contacts->__size_ContactDetails = 3;
    contacts->__union_ContactDetails = soap_new___ns1__union_ContactDetails(soap, 3);
    contacts->__union_ContactDetails[0].__union_ContactDetails =
        SOAP_UNION_frwn__ns1__union_ContactDetails_AddressDetails;
    contacts->__union_ContactDetails[0].union_ContactDetails.AddressDetails = details;
    contacts->__union_ContactDetails[1].__union_ContactDetails = SOAP_UNION_frwn__ns1__union_ContactDetails_Email;
    contacts->__union_ContactDetails[1].union_ContactDetails.Email = Email(soap, party.email);
    contacts->__union_ContactDetails[2].__union_ContactDetails = SOAP_UNION_frwn__ns1__union_ContactDetails_HomePhone;
    contacts->__union_ContactDetails[2].union_ContactDetails.HomePhone = home;

    ns1__Person* person = soap_new_ns1__Person(soap);
    person->PersonName = name;
    person->ContactDetails = contacts;
    return person;
}

// Keeps the parties in the order's sequence and gives each its key, the owner role and either a
// company or a person.
ns1__ArrayOfRelatedParty* RelatedParties(struct soap* soap, const Order& order) {
    ns1__ArrayOfRelatedParty* segment = soap_new_ns1__ArrayOfRelatedParty(soap);
    for (size_t i = 0; i < order.parties.size(); ++i) {
        const Party& party = order.parties[i];
        ns1__RelatedParty* related = soap_new_ns1__RelatedParty(soap);
        related->RelPartyType = static_cast<ns1__RelatedPartyRelPartyType>(kOwner);
        char key[256];
        // Keys count from one: index 0 gives "Borrower1", index 9 "Borrower10".
        std::snprintf(key, sizeof key, "Borrower%d", static_cast<int>(i + 1));
        related->Identifier.push_back(Identifier(soap, key));
        // Both conditions are needed: code 7 with any other text is still a person with an unusual
        // title.
        if (party.title == kCompanyTitle && party.otherTitle == "ACN") {
            related->__union_RelatedParty = SOAP_UNION_frwn__ns1__union_RelatedParty_Company;
            related->union_RelatedParty.Company = Company(soap, party);
        } else {
            related->__union_RelatedParty = SOAP_UNION_frwn__ns1__union_RelatedParty_Person;
            related->union_RelatedParty.Person = Person(soap, party);
        }
        segment->RelatedParty.push_back(related);
    }
    return segment;
}

}  // namespace

// Compares the text exactly with the names of codes 0 to 7. Anything that matches none of them
// gives 8.
int StateCode(const std::string& text) {
    for (int code = 0; code < kStateOther; ++code)
        if (text == soap_ns1__StateName2s(nullptr, static_cast<ns1__StateName>(code))) return code;
    return kStateOther;
}

// Works like StateCode over codes 0 to 85, but the fallback 76 lies inside that range. A caller
// cannot tell an unknown text from a real match on code 76.
int StreetTypeCode(const std::string& text) {
    for (int code = 0; code < kStreetTypeCount; ++code)
        if (text == soap_ns1__StreetType2s(nullptr, static_cast<ns1__StreetType>(code))) return code;
    return kStreet;
}

std::string NewIdentifier() {
    uuid_t id;
    uuid_generate_random(id);
    // 32 hexadecimal digits, four hyphens and the closing zero make 37. The library call is not
    // told the size, so the buffer must not be smaller.
    char text[37];
    uuid_unparse_lower(id, text);
    return text;
}

// The caller's request is touched in the last step alone, so an exception on the way leaves it as
// it was. The request then points into the context's memory and must not be used after that is
// freed.
void BuildRequest(struct soap* soap, const Order& order, _ns1__TitleInsuranceRequest& request) {
    ns1__TitleInsuranceRequest* root = soap_new_ns1__TitleInsuranceRequest(soap);  // ProductionData "Yes"
    root->Identifier = Identifier(soap, NewIdentifier());
    root->Date = soap_new_ns1__Date(soap);
    root->Date->Date = Today();
    root->Time = soap_new_ns1__Time(soap);
    root->Time->Time = TimeOfDay();
    root->Application = soap_new_ns1__Application(soap);
    root->Application->Identifier.push_back(Identifier(soap, NewIdentifier()));
    root->Application->FinancialSegment = FinancialSegment(soap, order);
    root->TitleInsuranceSegment = InsuranceSegment(soap, order);
    root->RelatedPartySegment = RelatedParties(soap, order);
    request.TitleInsuranceRequest = root;
}

}  // namespace titlecover
