// The title insurer's request and answer schema, declared for the SOAP code generator (the
// insurer publishes no service description): SOAP 1.1 document/literal, every element
// qualified with ns1, every attribute unqualified. The build generates the binding in the
// namespace `frwn` with the proxy `frwn::RequestForInsuranceSoapProxy` from this file, and
// replaces the generated enumeration readers by the schema's own rule (enum_text.h).
//
// Forms: an optional element is a pointer (null = absent), a repeated one a vector, an
// optional attribute a pointer, a required enumeration attribute a plain value (always
// written), a required text attribute a string with an empty default (written only when not
// empty), simple content the member __item, a choice a 1-based selector `__union_X` with its
// union. Elements come first in each class, then attributes, in the order they are written.
// The namespace URI, endpoint and action written here are placeholders: the library installs
// its namespace table from the settings (binding_namespaces.h).

//gsoap ns1 schema namespace: http://localhost/schemas
//gsoap ns1 schema elementForm: qualified
//gsoap ns1 schema attributeForm: unqualified

//gsoap ns2 schema namespace: http://localhost/schemas/RequestForInsuranceSoap
//gsoap ns2 service name: RequestForInsuranceSoap
//gsoap ns2 service type: RequestForInsuranceSoap
//gsoap ns2 service port: http://localhost/Ti/V01-02/RequestForInsurance.asmx
//gsoap ns2 service namespace: http://localhost/schemas/RequestForInsuranceSoap
//gsoap ns2 service transport: http://schemas.xmlsoap.org/soap/http

#import "stlvector.h"

// Text types the schema uses for attributes; carried as text, neither checked nor converted.
typedef std::string xsd__string;
typedef std::string xsd__date;
typedef std::string xsd__time;
// Being text, an amount keeps its digits exactly as given: "250000.00" is not shortened to
// "250000" and undergoes no floating-point rounding.
typedef std::string xsd__decimal;
typedef std::string xsd__ENTITY;

// ---- Enumerations: codes 0 to n-1 in list order; each holds one attribute's values, or
// (ns1__IsForSelfManagedSuperFund) one element's.

// attribute UserType of ns1__RevisionNumber
enum ns1__RevisionNumberUserType {
    // The attribute using this list is required and thus always written, so an object whose
    // UserType was not set goes out as Lender, code 0.
    ns1__RevisionNumberUserType__Lender, ns1__RevisionNumberUserType__TitleInsurer
};

// attribute Type of ns1__Identifier
enum ns1__IdentifierType {
    // The codes run from BrokerAssigned = 0 to ValuerAssigned = 8. Inserting a value in the middle
    // shifts the codes behind it and breaks code that casts from numbers, so new values belong at
    // the end.
    ns1__IdentifierType__BrokerAssigned, ns1__IdentifierType__LenderAssigned, ns1__IdentifierType__LIXIcode,
    ns1__IdentifierType__MIAssigned, ns1__IdentifierType__Sequential, ns1__IdentifierType__LawyerAssigned,
    ns1__IdentifierType__ServiceCentreAssigned, ns1__IdentifierType__TIAssigned, ns1__IdentifierType__ValuerAssigned
};

// attribute Value of ns1__NameTitle
enum ns1__NameTitleValue {
    // Mr is 0 and Other is 7. Since the attribute is an optional pointer, a missing title is a
    // null pointer and is not confused with Mr.
    ns1__NameTitleValue__Mr, ns1__NameTitleValue__Mrs, ns1__NameTitleValue__Miss, ns1__NameTitleValue__Ms,
    ns1__NameTitleValue__Dr, ns1__NameTitleValue__Prof, ns1__NameTitleValue__Rev, ns1__NameTitleValue__Other
};

// attribute Type of ns1__Email
enum ns1__EmailType {
    ns1__EmailType__Home, ns1__EmailType__Work
};

// attribute PreferredContactMethod of ns1__Email
enum ns1__EmailPreferredContactMethod {
    // Yes is code 0 and No is code 1, the reverse of a C++ bool, as in the other Yes/No lists
    // here. Testing the value as a condition would be true for No; compare with the enumerator
    // instead.
    ns1__EmailPreferredContactMethod__Yes, ns1__EmailPreferredContactMethod__No
};

// attribute PreferredContactMethod of ns1__WorkPhone
enum ns1__WorkPhonePreferredContactMethod {
    // The same two words are declared again for each attribute, as separate types. The enumerators
    // are unscoped, so the long prefix keeps the names from clashing; the XML holds just the part
    // after the double underscore.
    ns1__WorkPhonePreferredContactMethod__Yes, ns1__WorkPhonePreferredContactMethod__No
};

// attribute PreSettlement of ns1__HomePhone
enum ns1__HomePhonePreSettlement {
    ns1__HomePhonePreSettlement__Yes, ns1__HomePhonePreSettlement__No
};

// attribute PostSettlement of ns1__HomePhone
enum ns1__HomePhonePostSettlement {
    ns1__HomePhonePostSettlement__Yes, ns1__HomePhonePostSettlement__No
};

// attribute PreferredContactMethod of ns1__HomePhone
enum ns1__HomePhonePreferredContactMethod {
    ns1__HomePhonePreferredContactMethod__Yes, ns1__HomePhonePreferredContactMethod__No
};

// attribute Type of ns1__Street
enum ns1__StreetType {
    // The list is only roughly alphabetical (Bowl comes before Bend), so a code has to be found by
    // counting: Alley is 0, Street is 76 and Wynd is 85. Sorting the list would renumber it.
    ns1__StreetType__Alley, ns1__StreetType__Arcade, ns1__StreetType__Avenue, ns1__StreetType__Boulevard,
    ns1__StreetType__Bowl, ns1__StreetType__Bend, ns1__StreetType__Bypass, ns1__StreetType__Brace,
    ns1__StreetType__Circuit, ns1__StreetType__Chase, ns1__StreetType__Circle, ns1__StreetType__Close,
    ns1__StreetType__Concourse, ns1__StreetType__Corner, ns1__StreetType__Circus, ns1__StreetType__Crescent,
    ns1__StreetType__Crossing, ns1__StreetType__Corso, ns1__StreetType__Court, ns1__StreetType__Centre,
    ns1__StreetType__Cove, ns1__StreetType__Causeway, ns1__StreetType__Drive, ns1__StreetType__Driveway,
    ns1__StreetType__Entrance, ns1__StreetType__Esplanade, ns1__StreetType__Expressway, ns1__StreetType__Fairway,
    ns1__StreetType__Frontage, ns1__StreetType__Freeway, ns1__StreetType__Garden, ns1__StreetType__Gardens,
    ns1__StreetType__Glade, ns1__StreetType__Glen, ns1__StreetType__Grange, ns1__StreetType__Ground,
    ns1__StreetType__Green, ns1__StreetType__Gate, ns1__StreetType__Grove, ns1__StreetType__Heights,
    ns1__StreetType__Highway, ns1__StreetType__Junction, ns1__StreetType__Key, ns1__StreetType__Lane,
    ns1__StreetType__Link, ns1__StreetType__Loop, ns1__StreetType__Meander, ns1__StreetType__Mews,
    ns1__StreetType__Motorway, ns1__StreetType__Nook, ns1__StreetType__Outlook, ns1__StreetType__Parade,
    ns1__StreetType__Place, ns1__StreetType__Plaza, ns1__StreetType__Point, ns1__StreetType__Promenade,
    ns1__StreetType__Pass, ns1__StreetType__Port, ns1__StreetType__Path, ns1__StreetType__Parkway,
    ns1__StreetType__Quadrant, ns1__StreetType__Quadrangle, ns1__StreetType__Quay, ns1__StreetType__Road,
    ns1__StreetType__Ridge, ns1__StreetType__Roadway, ns1__StreetType__Reserve, ns1__StreetType__Rise,
    ns1__StreetType__Round, ns1__StreetType__Row, ns1__StreetType__Rest, ns1__StreetType__Retreat,
    ns1__StreetType__Route, ns1__StreetType__RightOfWay, ns1__StreetType__Siding, ns1__StreetType__Square,
    ns1__StreetType__Street, ns1__StreetType__Terrace, ns1__StreetType__Track, ns1__StreetType__Trail,
    ns1__StreetType__Tollway, ns1__StreetType__View, ns1__StreetType__Way, ns1__StreetType__Walk,
    ns1__StreetType__Walkway, ns1__StreetType__Wynd
};

// attribute Type of ns1__POBox
enum ns1__POBoxType {
    // The spelling after the prefix is the text that gets written, including uneven capitals such
    // as Lockedbag, RoadSideDelivery and RoadsideMailBag. Tidying a name here changes the message.
    ns1__POBoxType__CareOfPostOffice, ns1__POBoxType__CommunityMailAgent, ns1__POBoxType__CommunityMailBag,
    ns1__POBoxType__CommunityPostalAgent, ns1__POBoxType__Freepost, ns1__POBoxType__GPOBox, ns1__POBoxType__Lockedbag,
    ns1__POBoxType__MailBag, ns1__POBoxType__MailService, ns1__POBoxType__POBox, ns1__POBoxType__PostalMailBag,
    ns1__POBoxType__PosteRestante, ns1__POBoxType__PrivateBag, ns1__POBoxType__RoadSideDelivery,
    ns1__POBoxType__RoadSideMailService, ns1__POBoxType__RoadsideMailBag, ns1__POBoxType__RoadsideMailBox,
    ns1__POBoxType__RuralMailBag
};

// attribute Name of ns1__State
enum ns1__StateName {
    // Other, code 8, has a companion: ns1__State also carries OtherDescription for text that fits
    // none of the listed names. Nothing in the declaration ties the two together.
    ns1__StateName__ACT, ns1__StateName__NSW, ns1__StateName__NT, ns1__StateName__QLD, ns1__StateName__SA,
    ns1__StateName__TAS, ns1__StateName__VIC, ns1__StateName__WA, ns1__StateName__Other
};

// attribute Mailing of ns1__AddressDetails
enum ns1__AddressDetailsMailing {
    // Each of the five address flags below has its own type and its own pointer, so a flag can be
    // Yes, No or absent independently of the others.
    ns1__AddressDetailsMailing__Yes, ns1__AddressDetailsMailing__No
};

// attribute Residential of ns1__AddressDetails
enum ns1__AddressDetailsResidential {
    ns1__AddressDetailsResidential__Yes, ns1__AddressDetailsResidential__No
};

// attribute PreferredContactMethod of ns1__AddressDetails
enum ns1__AddressDetailsPreferredContactMethod {
    ns1__AddressDetailsPreferredContactMethod__Yes, ns1__AddressDetailsPreferredContactMethod__No
};

// attribute PreSettlement of ns1__AddressDetails
enum ns1__AddressDetailsPreSettlement {
    ns1__AddressDetailsPreSettlement__Yes, ns1__AddressDetailsPreSettlement__No
};

// attribute PostSettlement of ns1__AddressDetails
enum ns1__AddressDetailsPostSettlement {
    ns1__AddressDetailsPostSettlement__Yes, ns1__AddressDetailsPostSettlement__No
};

// attribute Type of ns1__Party
enum ns1__PartyType {
    // Type is required on a party, so one left unset is written as Applicant; a guarantor has to
    // be set explicitly.
    ns1__PartyType__Applicant, ns1__PartyType__Guarantor
};

// attribute Type of ns1__Industrial
enum ns1__IndustrialType {
    ns1__IndustrialType__NonSpecialisedIndustrial, ns1__IndustrialType__LightIndustrial, ns1__IndustrialType__Other
};

// attribute Type of ns1__Residential
enum ns1__ResidentialType {
    // Names shared with other lists do not share codes: VacantLand is 22 here but 4 in
    // ns1__CommercialType. Convert between such lists by name, not by casting the number.
    ns1__ResidentialType__AptUnitFlat, ns1__ResidentialType__SemiDetachedHouse,
    ns1__ResidentialType__FullyDetachedHouse, ns1__ResidentialType__NewStrataTitleUnit,
    ns1__ResidentialType__StrataTitleUnit, ns1__ResidentialType__CompanyTitleUnit,
    ns1__ResidentialType__ConvertedCommercialProperty, ns1__ResidentialType__ConvertedMotelUnits,
    ns1__ResidentialType__ConvertedIndustrialProperty, ns1__ResidentialType__HolidayHome,
    ns1__ResidentialType__HolidayRental, ns1__ResidentialType__Terrace, ns1__ResidentialType__Townhouse,
    ns1__ResidentialType__Duplex, ns1__ResidentialType__Timeshare, ns1__ResidentialType__RentalGuarantee,
    ns1__ResidentialType__GovtRentalGuarantee, ns1__ResidentialType__OwnerBuilderHouseConstruction,
    ns1__ResidentialType__LicencedBuilderHouseConstruction, ns1__ResidentialType__ResortUnit,
    ns1__ResidentialType__ServicedApt, ns1__ResidentialType__Villa, ns1__ResidentialType__VacantLand,
    ns1__ResidentialType__PropertyDevelopment, ns1__ResidentialType__StudioWarehouseApt,
    ns1__ResidentialType__BedsitterBachelor, ns1__ResidentialType__SingleBedroomLess50m2,
    ns1__ResidentialType__LuxuryHouse, ns1__ResidentialType__LuxuryOther, ns1__ResidentialType__UnitStudentAccom
};

// attribute Type of ns1__Rural
enum ns1__RuralType {
    ns1__RuralType__Above50Acres, ns1__RuralType__Below50Acres
};

// attribute Type of ns1__Commercial
enum ns1__CommercialType {
    ns1__CommercialType__ProfChambers, ns1__CommercialType__Offices, ns1__CommercialType__Factory,
    ns1__CommercialType__Warehouse, ns1__CommercialType__VacantLand, ns1__CommercialType__RetirementVillage,
    ns1__CommercialType__NonSpecialisedCommercial, ns1__CommercialType__ResidentialCommercial,
    ns1__CommercialType__Other
};

// attribute Type of ns1__PermittedUse
enum ns1__PermittedUseType {
    // NA is code 0 and therefore what an untouched ns1__PermittedUse writes. Other is code 4 and
    // has a text attribute of the same name beside it.
    ns1__PermittedUseType__NA, ns1__PermittedUseType__Commercial, ns1__PermittedUseType__Domestic,
    ns1__PermittedUseType__Office, ns1__PermittedUseType__Other
};

// attribute TenureType of ns1__Title
enum ns1__TitleTenureType {
    // None is an ordinary value with code 12, not the default: an unset tenure is written as
    // CommunityTitle, code 0.
    ns1__TitleTenureType__CommunityTitle, ns1__TitleTenureType__UnitTitle, ns1__TitleTenureType__StrataTitle,
    ns1__TitleTenureType__StratumTitle, ns1__TitleTenureType__CompanyTitle, ns1__TitleTenureType__CrownLand,
    ns1__TitleTenureType__CrownLease, ns1__TitleTenureType__Freehold, ns1__TitleTenureType__GroupTitlesPlan,
    ns1__TitleTenureType__Leasehold, ns1__TitleTenureType__MoietyTitle, ns1__TitleTenureType__PurpleTitle,
    ns1__TitleTenureType__None, ns1__TitleTenureType__OtherTitle, ns1__TitleTenureType__FeeSimple,
    ns1__TitleTenureType__StratumLeasehold, ns1__TitleTenureType__StratumFreehold
};

// attribute TitleType of ns1__Title
enum ns1__TitleTitleType {
    // Company is code 0 and Torrens is code 3. An unset title type is written as Company, even
    // when only Torrens attributes are filled in.
    ns1__TitleTitleType__Company, ns1__TitleTitleType__OldLaw, ns1__TitleTitleType__Qualified,
    ns1__TitleTitleType__Torrens, ns1__TitleTitleType__Unregistered
};

// attribute TorrensExtent of ns1__Title
enum ns1__TitleTorrensExtent {
    ns1__TitleTorrensExtent__Whole, ns1__TitleTorrensExtent__Part
};

// attribute TorrensStrata of ns1__Title
enum ns1__TitleTorrensStrata {
    ns1__TitleTorrensStrata__Yes, ns1__TitleTorrensStrata__No
};

// attribute UnregisteredLand of ns1__Title
enum ns1__TitleUnregisteredLand {
    ns1__TitleUnregisteredLand__Yes, ns1__TitleUnregisteredLand__No
};

// attribute UnregisteredPlan of ns1__Title
enum ns1__TitleUnregisteredPlan {
    ns1__TitleUnregisteredPlan__Yes, ns1__TitleUnregisteredPlan__No
};

// attribute Priority of ns1__ExistMortgage
enum ns1__ExistMortgagePriority {
    // This list has SecondAfterOther at code 3, which the list for new mortgages lacks, so the two
    // part ways there: Third is 4 here and 3 in ns1__NewMortgagePriority. A cast from one to the
    // other would change the ranking.
    ns1__ExistMortgagePriority__First, ns1__ExistMortgagePriority__Second, ns1__ExistMortgagePriority__SecondAfterDSH,
    ns1__ExistMortgagePriority__SecondAfterOther, ns1__ExistMortgagePriority__Third,
    ns1__ExistMortgagePriority__Fourth, ns1__ExistMortgagePriority__Guarantee,
    ns1__ExistMortgagePriority__UnregisteredMortgage, ns1__ExistMortgagePriority__RegisteredGuaranteeMortgage
};

// attribute TODischarge of ns1__ExistMortgage
enum ns1__ExistMortgageTODischarge {
    ns1__ExistMortgageTODischarge__Yes, ns1__ExistMortgageTODischarge__No
};

// attribute Type of ns1__SecurityFinancePurpose
enum ns1__SecurityFinancePurposeType {
    // Required where it is used, so an unset purpose is written as ClearTitle; Purchase is code 3.
    ns1__SecurityFinancePurposeType__ClearTitle, ns1__SecurityFinancePurposeType__FurtherAdvance,
    ns1__SecurityFinancePurposeType__LinkedTI, ns1__SecurityFinancePurposeType__Purchase,
    ns1__SecurityFinancePurposeType__RefinanceAttended, ns1__SecurityFinancePurposeType__RefinanceUnattended,
    ns1__SecurityFinancePurposeType__SecurityAlreadyHeld
};

// attribute Priority of ns1__NewMortgage
enum ns1__NewMortgagePriority {
    // Required on a new mortgage, unlike the priority of an existing one: an unset value goes out
    // as First.
    ns1__NewMortgagePriority__First, ns1__NewMortgagePriority__Second, ns1__NewMortgagePriority__SecondAfterDSH,
    ns1__NewMortgagePriority__Third, ns1__NewMortgagePriority__Fourth, ns1__NewMortgagePriority__Guarantee,
    ns1__NewMortgagePriority__UnregisteredMortgage
};

// attribute PrimarySecurity of ns1__RealEstate
enum ns1__RealEstatePrimarySecurity {
    ns1__RealEstatePrimarySecurity__Yes, ns1__RealEstatePrimarySecurity__No
};

// attribute CrossLeaseTitle of ns1__RealEstate
enum ns1__RealEstateCrossLeaseTitle {
    ns1__RealEstateCrossLeaseTitle__Yes, ns1__RealEstateCrossLeaseTitle__No
};

// attribute Class of ns1__Asset
enum ns1__AssetClass {
    ns1__AssetClass__CurrentAsset, ns1__AssetClass__FutureSecurity, ns1__AssetClass__CurrentSecurity
};

// attribute Type of ns1__Settlement
enum ns1__SettlementType {
    // An unset settlement type is written as Estimated, code 0; Actual is code 3.
    ns1__SettlementType__Estimated, ns1__SettlementType__Proposed, ns1__SettlementType__Scheduled,
    ns1__SettlementType__Actual
};

// attribute Type of ns1__LoanTerm
enum ns1__LoanTermType {
    // The attribute is optional, so a term without a type is a null pointer, while FixedRate is a
    // real value with code 0.
    ns1__LoanTermType__FixedRate, ns1__LoanTermType__Variable, ns1__LoanTermType__TotalTerm,
    ns1__LoanTermType__AmortTerm
};

// attribute Units of ns1__LoanTerm
enum ns1__LoanTermUnits {
    ns1__LoanTermUnits__Weeks, ns1__LoanTermUnits__Months, ns1__LoanTermUnits__Years
};

// attribute Method of ns1__ReturnDeliveryMethod
enum ns1__ReturnDeliveryMethodMethod {
    ns1__ReturnDeliveryMethodMethod__LixiAttachment, ns1__ReturnDeliveryMethodMethod__Email,
    ns1__ReturnDeliveryMethodMethod__Fax
};

// attribute DocType of ns1__RequestSupportingDoc
enum ns1__RequestSupportingDocDocType {
    // With a single value and a required attribute, DocType="PolicyDoc" is written on every
    // ns1__RequestSupportingDoc without being set.
    ns1__RequestSupportingDocDocType__PolicyDoc
};

// attribute Required of ns1__RequestSupportingDoc
enum ns1__RequestSupportingDocRequired {
    // Yes is code 0, so a supporting-document request that leaves Required alone is written with
    // Required="Yes".
    ns1__RequestSupportingDocRequired__Yes, ns1__RequestSupportingDocRequired__No
};

// element ns1:IsForSelfManagedSuperFund of ns1__RequestForInsurance
enum ns1__IsForSelfManagedSuperFund {
    // These values appear as the text of an element instead of an attribute; the member that uses
    // the list has no @ in front of it.
    ns1__IsForSelfManagedSuperFund__Yes, ns1__IsForSelfManagedSuperFund__No
};

// attribute TransactionServiceType of ns1__RequestForInsurance
enum ns1__RequestForInsuranceTransactionServiceType {
    // The codes run from NewRFI = 0 to VariationSubstitution = 5. Leaving the attribute unset
    // makes the request a NewRFI, so a change or an endorsement must be marked as such.
    ns1__RequestForInsuranceTransactionServiceType__NewRFI, ns1__RequestForInsuranceTransactionServiceType__ChangeRFI,
    ns1__RequestForInsuranceTransactionServiceType__Endorsement,
    ns1__RequestForInsuranceTransactionServiceType__PreApprovalRequest,
    ns1__RequestForInsuranceTransactionServiceType__VariationAdditionalFunds,
    ns1__RequestForInsuranceTransactionServiceType__VariationSubstitution
};

// attribute TransactionServiceType of ns1__StatusUpdate
enum ns1__StatusUpdateTransactionServiceType {
    // Cancellation is code 0, and the attribute is required: a status update whose type is not set
    // is written as a cancellation. Set TransactionServiceType whenever a ns1__StatusUpdate is
    // created.
    ns1__StatusUpdateTransactionServiceType__Cancellation, ns1__StatusUpdateTransactionServiceType__Discharge,
    ns1__StatusUpdateTransactionServiceType__DocsLodgement, ns1__StatusUpdateTransactionServiceType__DocsRegistration,
    ns1__StatusUpdateTransactionServiceType__ReceivedTitleDetails,
    ns1__StatusUpdateTransactionServiceType__Resurrection, ns1__StatusUpdateTransactionServiceType__Settlement,
    ns1__StatusUpdateTransactionServiceType__Reversal,
    // Code 8. A single underscore in a name stands for a hyphen in the XML, so this one is written
    // AdvisedCustomerNon-Completion, as the test of the written segment expects.
    ns1__StatusUpdateTransactionServiceType__AdvisedCustomerNon_Completion,
    ns1__StatusUpdateTransactionServiceType__BorrowerDocumentsReturned,
    ns1__StatusUpdateTransactionServiceType__CancelledSettlement,
    ns1__StatusUpdateTransactionServiceType__CertifiedForSettlement,
    ns1__StatusUpdateTransactionServiceType__ConfirmedOutgoingLoanRepaid,
    // The same rule gives CustomerAdviceReceivedRe-NonCompletion. Dropping the underscore to make
    // the C++ name neater would change the value sent.
    ns1__StatusUpdateTransactionServiceType__CustomerAdviceReceivedRe_NonCompletion,
    ns1__StatusUpdateTransactionServiceType__CustomerInstructionsComplete,
    ns1__StatusUpdateTransactionServiceType__CustomerInstructionsReceived,
    ns1__StatusUpdateTransactionServiceType__DocumentsLodgedforRegistration,
    ns1__StatusUpdateTransactionServiceType__DocumentsReturned,
    ns1__StatusUpdateTransactionServiceType__DocumentsReturnedIncomplete,
    ns1__StatusUpdateTransactionServiceType__DocumentsSent, ns1__StatusUpdateTransactionServiceType__FileClosed,
    ns1__StatusUpdateTransactionServiceType__FileReferredToVellamy,
    ns1__StatusUpdateTransactionServiceType__FileReturnedProcessingOffice,
    ns1__StatusUpdateTransactionServiceType__FinalPayoutFigureAdvised,
    ns1__StatusUpdateTransactionServiceType__FinalPayoutFigureReceived,
    ns1__StatusUpdateTransactionServiceType__FundsDisbursementDetailsReceived,
    ns1__StatusUpdateTransactionServiceType__FundsReturnedToLender,
    ns1__StatusUpdateTransactionServiceType__GuarantorDocumentsReturned,
    ns1__StatusUpdateTransactionServiceType__InstructionsFlaggedIncomplete,
    ns1__StatusUpdateTransactionServiceType__LenderAcknowledged,
    ns1__StatusUpdateTransactionServiceType__LenderSpecialConditionsMet,
    ns1__StatusUpdateTransactionServiceType__LoanRepaid,
    ns1__StatusUpdateTransactionServiceType__MortgageStampDutyPaid,
    ns1__StatusUpdateTransactionServiceType__OriginatorDocumentsReceived,
    ns1__StatusUpdateTransactionServiceType__ReceiptOfSecurityDocumentsAcknowledged,
    ns1__StatusUpdateTransactionServiceType__RemainingSecurityDocumentsReturned,
    ns1__StatusUpdateTransactionServiceType__RequisitionReceivedFromTitlesOffice,
    ns1__StatusUpdateTransactionServiceType__SecurityDocumentReceivedFromSettlementAgent,
    ns1__StatusUpdateTransactionServiceType__SecurityDocumentsReturned,
    ns1__StatusUpdateTransactionServiceType__SettlementAgentAssigned,
    ns1__StatusUpdateTransactionServiceType__SettlementBooked,
    ns1__StatusUpdateTransactionServiceType__SettlementFundsRequested,
    ns1__StatusUpdateTransactionServiceType__SettlementInstructionsSent,
    ns1__StatusUpdateTransactionServiceType__ShortfallAdvised,
    ns1__StatusUpdateTransactionServiceType__ShortfallRectified,
    ns1__StatusUpdateTransactionServiceType__StopNoticeRemoved,
    ns1__StatusUpdateTransactionServiceType__StopNoticeRequestReceived,
    ns1__StatusUpdateTransactionServiceType__SubsidyChequeSent,
    ns1__StatusUpdateTransactionServiceType__TransactionChangedFromFAST,
    ns1__StatusUpdateTransactionServiceType__TransactionChangedToFAST,
    ns1__StatusUpdateTransactionServiceType__UnCancel, ns1__StatusUpdateTransactionServiceType__UnError,
    ns1__StatusUpdateTransactionServiceType__ExpireOrder, ns1__StatusUpdateTransactionServiceType__ErrorOrder,
    // The last code, 54. The reading test relies on that number when it passes the digits "54", so
    // a new value should follow this one.
    ns1__StatusUpdateTransactionServiceType__Removal
};

// attribute TransactionServiceType of ns1__StatusQuery
enum ns1__StatusQueryTransactionServiceType {
    // The single value is always written, so a status query names its type without any help from
    // the caller.
    ns1__StatusQueryTransactionServiceType__StatusRequest
};

// attribute RelPartyType of ns1__RelatedParty
enum ns1__RelatedPartyRelPartyType {
    // The order is not alphabetical, so work with names instead of counted positions. RelPartyType
    // is required, and an unset one is written as Accountant, code 0.
    ns1__RelatedPartyRelPartyType__Accountant, ns1__RelatedPartyRelPartyType__AgentVendor,
    ns1__RelatedPartyRelPartyType__Broker, ns1__RelatedPartyRelPartyType__BrokerGroup,
    ns1__RelatedPartyRelPartyType__BrokerFranchisee, ns1__RelatedPartyRelPartyType__Builder,
    ns1__RelatedPartyRelPartyType__Conveyancer, ns1__RelatedPartyRelPartyType__CoOwner,
    ns1__RelatedPartyRelPartyType__Creditor, ns1__RelatedPartyRelPartyType__Director,
    ns1__RelatedPartyRelPartyType__Employer, ns1__RelatedPartyRelPartyType__Mortgagee,
    ns1__RelatedPartyRelPartyType__Instructor, ns1__RelatedPartyRelPartyType__Insurer,
    ns1__RelatedPartyRelPartyType__Lawyer, ns1__RelatedPartyRelPartyType__Lender,
    ns1__RelatedPartyRelPartyType__MortgageManager, ns1__RelatedPartyRelPartyType__NextOfKin,
    ns1__RelatedPartyRelPartyType__Referee, ns1__RelatedPartyRelPartyType__SettlementAgent,
    ns1__RelatedPartyRelPartyType__SettlementAgentsAgent, ns1__RelatedPartyRelPartyType__Spouse,
    ns1__RelatedPartyRelPartyType__ThirdParty, ns1__RelatedPartyRelPartyType__Valuer,
    ns1__RelatedPartyRelPartyType__Vendor, ns1__RelatedPartyRelPartyType__Other, ns1__RelatedPartyRelPartyType__Owner,
    ns1__RelatedPartyRelPartyType__VendorSolicitor, ns1__RelatedPartyRelPartyType__VendorConveyancer,
    ns1__RelatedPartyRelPartyType__SelfActing, ns1__RelatedPartyRelPartyType__PurchaserOwner,
    ns1__RelatedPartyRelPartyType__Branch
};

// attribute ProductionData of ns1__TitleInsuranceRequest
enum ns1__TitleInsuranceRequestProductionData {
    // Yes is code 0 and the attribute is required, so a request goes out with ProductionData="Yes"
    // unless No is set.
    ns1__TitleInsuranceRequestProductionData__Yes, ns1__TitleInsuranceRequestProductionData__No
};

// attribute Type of ns1__MessageAnnotation
enum ns1__MessageAnnotationType {
    // Optional on an annotation: a null pointer means that the sender gave no type, while Code is
    // a real value with code 0.
    ns1__MessageAnnotationType__Code, ns1__MessageAnnotationType__Message, ns1__MessageAnnotationType__EndUserMessage,
    ns1__MessageAnnotationType__Technical
};

// attribute Name of ns1__Status
enum ns1__StatusName {
    // Approved is code 0, which is also the value a required enumeration holds when its attribute
    // was missing from the input. Declined is 2, Failed 6, Pending 7 and Succeeded 11.
    ns1__StatusName__Approved, ns1__StatusName__Cancelled, ns1__StatusName__Declined, ns1__StatusName__Discharged,
    ns1__StatusName__DocsLodged, ns1__StatusName__DocsRegistered, ns1__StatusName__Failed, ns1__StatusName__Pending,
    ns1__StatusName__ReceivedTitleDeeds, ns1__StatusName__Resurrected, ns1__StatusName__Settled,
    ns1__StatusName__Succeeded, ns1__StatusName__Varied
};

// attribute Type of ns1__MessageBody
enum ns1__MessageBodyType {
    // Information is code 0, DataError 1 and SystemError 2, so a body read without its Type
    // attribute looks like Information.
    ns1__MessageBodyType__Information, ns1__MessageBodyType__DataError, ns1__MessageBodyType__SystemError
};

// attribute ErrorSource of ns1__MessageBody
enum ns1__MessageBodyErrorSource {
    ns1__MessageBodyErrorSource__Parser, ns1__MessageBodyErrorSource__DTD, ns1__MessageBodyErrorSource__XSD,
    ns1__MessageBodyErrorSource__XSLT, ns1__MessageBodyErrorSource__Schematron,
    ns1__MessageBodyErrorSource__Proprietary
};

// attribute PriceType of ns1__Price
enum ns1__PricePriceType {
    // Separates the parts of the cost: Premium 0, StampDuty 1, GSTOnPremium 2 and Fees 3. An unset
    // type counts as Premium.
    ns1__PricePriceType__Premium, ns1__PricePriceType__StampDuty, ns1__PricePriceType__GSTOnPremium,
    ns1__PricePriceType__Fees
};

// attribute ProductionData of ns1__TitleInsuranceResponse
enum ns1__TitleInsuranceResponseProductionData {
    ns1__TitleInsuranceResponseProductionData__Yes, ns1__TitleInsuranceResponseProductionData__No
};

// ---- Classes, in declaration order.

class ns1__RelatedEntityRef;
// These forward declarations let a class hold pointers to classes defined further down, as the
// contact details do with ns1__Email. A new class used by pointer before its definition needs a
// line here too.
class ns1__Email;
class ns1__WorkPhone;
class ns1__HomePhone;
class ns1__Phone;
class ns1__FixedPhone;
class ns1__Fax;
class ns1__AddressDetails;
class ns1__Address;
class ns1__StreetAddress;
class ns1__Street;
class ns1__DXBoxAddress;
class ns1__DXBox;
class ns1__POBoxAddress;
class ns1__POBox;
class ns1__State;
class ns1__Country;
class ns1__Title;
class ns1__PermittedUse;
class ns1__SecurityFinancePurpose;
class ns1__LoanDetails;
class ns1__Settlement;
class ns1__LoanTerm;
class ns1__AmountRequested;
class ns1__RequestForInsurance;
class ns1__InsuredAmount;
class ns1__RequestSupportingDoc;
class ns1__ReturnDeliveryMethod;
class ns1__ArrayOfRelatedEntityRef;
class ns1__Policy;
class ns1__EstimatedSettlementDate;
class ns1__StatusUpdate;
class ns1__RequestPolicyDocument;
class ns1__StatusQuery;
class ns1__CompanyName;
class ns1__CompanyNumber;
class ns1__ValueItem;
class ns1__PercentOwned;
class ns1__Asset;
class ns1__RealEstate;
class ns1__EstimatedValue;
class ns1__Location;
class ns1__ExistMortgage;
class ns1__NewMortgage;
class ns1__Industrial;
class ns1__Residential;
class ns1__Rural;
class ns1__Commercial;
class ns1__ContactDetails;
class ns1__Company;
class ns1__TitleInsuranceRequest;
class ns1__Application;
class ns1__ArrayOfParty;
class ns1__Party;
class ns1__Trust;
class ns1__Person;
class ns1__PersonName;
class ns1__NameTitle;
class ns1__ArrayOfRelatedParty;
class ns1__RelatedParty;
class ns1__ArrayOfValueItem;
class ns1__ArrayOfLoanDetails;
class ns1__TitleInsuranceSegment;
class ns1__RevisionNumber;
class ns1__Identifier;
class ns1__Date;
class ns1__Time;
class ns1__TitleInsuranceResponse;
class ns1__Message;
class ns1__ArrayOfIdentifier;
class ns1__MessageBody;
class ns1__MessageAnnotation;
class ns1__ErrorLocation;
class ns1__Status;
class ns1__TitleInsuranceResponseSegment;
class ns1__Insurer;
class ns1__Price;
class ns1__ArrayOfAttachment;
class ns1__Attachment;
class xsd__base64Binary;

// ---- Message header values, contact details and addresses

class ns1__RevisionNumber {
 public:
  // The @ makes the member an XML attribute, and the 0 after the name is its minimum number of
  // occurrences. The pointer separates a missing attribute (null) from one present but empty (a
  // pointer to an empty string).
  @std::string* LIXIVersion 0;
  @std::string* LenderVersion 0;
  @std::string* UserVersion 0;
  // The 1 marks the attribute as required. There is no pointer, so no "not set" state exists: the
  // member always holds some code and that code is written.
  @enum ns1__RevisionNumberUserType UserType 1;
  // Set by the gSOAP runtime to the context that manages the object; it is not part of the
  // message. Objects reached through the pointers must live at least as long as the object is in
  // use.
  struct soap* soap;
};

class ns1__Identifier {
 public:
  // Optional, so code reading an answer must check for null before dereferencing; an
  // ns1:Identifier without attributes is accepted, as the loans test shows.
  @std::string* UniqueID 0;
  @enum ns1__IdentifierType* Type 0;
  struct soap* soap;
};

class ns1__Date {
 public:
  // Element and attribute share one name, so a filled date reads as an ns1:Date element with a
  // Date attribute. The text is sent as given; its format is up to the caller.
  @std::string Date 0 = "";  // required; left out while empty
  struct soap* soap;
};

class ns1__Time {
 public:
  @std::string Time 0 = "";  // required; left out while empty
  struct soap* soap;
};

class ns1__RelatedEntityRef {
 public:
  // Refers to another entity by its identifier text, such as "Borrower1" in the tests. The binding
  // only carries the text: whether an entity with that identifier exists is not looked up here.
  @std::string* RelatedID 0;
  struct soap* soap;
};

// One item of the contact details: exactly one of five elements, no element of its own.
class __ns1__union_ContactDetails {
 public:
  // The $ marks a member that steers the serialiser and is not itself written. Its value is the
  // 1-based position in the union below: 1 Email, 2 RelatedEntityRef, 3 WorkPhone, 4 HomePhone, 5
  // AddressDetails.
  $int __union_ContactDetails;
  // The pointers share storage, so only the one named by the selector may be read. Set both
  // together: a selector of 5 with the Email pointer stored would make the serialiser treat an
  // e-mail as address details.
  union _ns1__union_ContactDetails {
    ns1__Email* Email;
    ns1__RelatedEntityRef* RelatedEntityRef;
    ns1__WorkPhone* WorkPhone;
    ns1__HomePhone* HomePhone;
    ns1__AddressDetails* AddressDetails;
  } union_ContactDetails;
};

// Any number of items, in any order, held as a counted array.
class ns1__ContactDetails {
 public:
  // Must equal the number of entries behind the pointer below. For an e-mail followed by an
  // address it is 2, with the entries' selectors at 1 and 5; a larger count would read past the
  // array.
  $int __size_ContactDetails 0;
  __ns1__union_ContactDetails* __union_ContactDetails;
  struct soap* soap;
};

class ns1__Email {
 public:
  // The element's own text, without a child element: the address stands between the tags, and the
  // two members below go in the start tag.
  std::string __item;
  @enum ns1__EmailType* Type 0;
  @enum ns1__EmailPreferredContactMethod* PreferredContactMethod 0;
  struct soap* soap;
};

class ns1__WorkPhone {
 public:
  // Holds any number of phones, each choosing its own kind, so a fixed line and a fax can stand
  // side by side under one ns1:WorkPhone. An empty vector writes no ns1:Phone.
  std::vector<ns1__Phone*> Phone 0;
  @enum ns1__WorkPhonePreferredContactMethod* PreferredContactMethod 0;
  struct soap* soap;
};

class ns1__Phone {
 public:
  // 1 is FixedPhone, 2 Mobile and 3 Fax. Mobile points to a bare string, as it has no attributes;
  // the other two point to classes that add country and area codes.
  $int __union_Phone;
  union _ns1__union_Phone {
    ns1__FixedPhone* FixedPhone;
    std::string* Mobile;
    ns1__Fax* Fax;
  } union_Phone;
  struct soap* soap;
};

class ns1__FixedPhone {
 public:
  std::string __item;
  // The codes are text, so a leading zero as in "08" survives.
  @std::string* CountryCode 0;
  @std::string* AreaCode 0;
  struct soap* soap;
};

class ns1__Fax {
 public:
  // Has the same members as ns1__FixedPhone but is a class of its own, so a change to one does not
  // reach the other.
  std::string __item;
  @std::string* CountryCode 0;
  @std::string* AreaCode 0;
  struct soap* soap;
};

class ns1__HomePhone {
 public:
  std::vector<ns1__Phone*> Phone 0;
  // Says whether the number applies before settlement, and the next flag whether it applies after.
  // They are independent: both may be Yes, and null means that nothing was stated.
  @enum ns1__HomePhonePreSettlement* PreSettlement 0;
  @enum ns1__HomePhonePostSettlement* PostSettlement 0;
  @enum ns1__HomePhonePreferredContactMethod* PreferredContactMethod 0;
  struct soap* soap;
};

class ns1__AddressDetails {
 public:
  // 1 is Address and 2 is RelatedEntityRef. ns1__Location offers the same two in the opposite
  // order, so a selector must not be copied from one class to the other.
  $int __union_AddressDetails;
  union _ns1__union_AddressDetails {
    ns1__Address* Address;
    ns1__RelatedEntityRef* RelatedEntityRef;
  } union_AddressDetails;
  @enum ns1__AddressDetailsMailing* Mailing 0;
  @enum ns1__AddressDetailsResidential* Residential 0;
  @enum ns1__AddressDetailsPreferredContactMethod* PreferredContactMethod 0;
  @enum ns1__AddressDetailsPreSettlement* PreSettlement 0;
  @enum ns1__AddressDetailsPostSettlement* PostSettlement 0;
  @std::string* OtherDescription 0;
  struct soap* soap;
};

class ns1__Address {
 public:
  std::string* City 0;
  ns1__State* State 0;
  std::string* Postcode 0;
  std::string* DeliveryPointIdentifier 0;
  ns1__Country* Country 0;
  // Picks the form of the address line: 1 StreetAddress, 2 NonStdAddress, 3 DXBoxAddress, 4
  // POBoxAddress. The members above are shared by all four forms, and with 0 they are written
  // alone.
  $int __union_Address;
  union _ns1__union_Address {
    ns1__StreetAddress* StreetAddress;
    // The free-text form: a plain string in place of a structured class.
    std::string* NonStdAddress;
    ns1__DXBoxAddress* DXBoxAddress;
    ns1__POBoxAddress* POBoxAddress;
  } union_Address;
  struct soap* soap;
};

class ns1__StreetAddress {
 public:
  std::string* BuildingName 0;
  std::string* FloorNo 0;
  std::string* UnitNo 0;
  // Text instead of a number, so values such as "12A" or "3-5" fit.
  std::string* StreetNo 0;
  ns1__Street* Street 0;
  struct soap* soap;
};

class ns1__Street {
 public:
  // Holds the street's name without its kind, which goes in the Type attribute: "George" with type
  // Street gives <ns1:Street Type="Street">George</ns1:Street>.
  std::string __item;
  @enum ns1__StreetType* Type 0;
  struct soap* soap;
};

class ns1__DXBoxAddress {
 public:
  // The box and its exchange are two sibling elements, either of which may be absent.
  // ns1__POBoxAddress is built the same way.
  ns1__DXBox* DXBox 0;
  std::string* DXExchange 0;
  struct soap* soap;
};

class ns1__DXBox {
 public:
  std::string __item;
  @std::string* Provider 0;
  struct soap* soap;
};

class ns1__POBoxAddress {
 public:
  ns1__POBox* POBox 0;
  std::string* POExchange 0;
  struct soap* soap;
};

class ns1__POBox {
 public:
  std::string __item;
  // The kind of box is stated apart from its number, which is the element's text; null leaves the
  // kind open.
  @enum ns1__POBoxType* Type 0;
  struct soap* soap;
};

class ns1__State {
 public:
  @enum ns1__StateName* Name 0;
  // Meant to go with Name = Other. The binding enforces no link: it writes this text beside any
  // name, or without one.
  @std::string* OtherDescription 0;
  struct soap* soap;
};

class ns1__Country {
 public:
  std::string __item;
  // An optional code next to the country's name, which is the element's text. Neither is derived
  // from the other.
  @std::string* ISO3166 0;
  struct soap* soap;
};

// Bytes with their count; id, type and options name an attachment (null for inline data).
class xsd__base64Binary {
 public:
  // Points to the raw bytes, not to base64 text; the serialiser does the encoding and decoding.
  // The data may contain zero bytes, so its length comes from __size and not from a terminator.
  unsigned char* __ptr;
  int __size;
  char* id;
  char* type;
  char* options;
  struct soap* soap;
};

// ---- Insurance segment, loans and titles

class ns1__EstimatedValue {
 public:
  // The figure is an attribute held as text, so an estimate is written as <ns1:EstimatedValue
  // Value="..."/> and has to be parsed before any arithmetic.
  @std::string* Value 0;
  struct soap* soap;
};

class ns1__Location {
 public:
  // Written ahead of the choice whenever it is set. On reading, its position does not matter: the
  // test finds it behind the address.
  ns1__Title* Title 0;
  // 1 is RelatedEntityRef and 2 is Address; 0 writes neither. If the input has both, the first one
  // met is kept: an address followed by a reference gives 2.
  $int __union_Location;
  union _ns1__union_Location {
    ns1__RelatedEntityRef* RelatedEntityRef;
    ns1__Address* Address;
  } union_Location;
  struct soap* soap;
};

class ns1__Title {
 public:
  // The five members from here to Mortgage are child elements; those after them are attributes.
  // Moving a member across that border or adding an @ changes the form of the message.
  std::string* KnownRisk 0;
  std::string* LegalDescription 0;
  std::string* LegalExclusion 0;
  ns1__PermittedUse* PermittedUse 0;
  std::string* Mortgage 0;
  @std::string* OldBook 0;
  @std::string* OldBookNumber 0;
  @std::string* ConveyRegNumber 0;
  // This and TitleType are the two members of a title that are always written, so even an empty
  // object gives <ns1:Title TenureType="CommunityTitle" TitleType="Company">.
  @enum ns1__TitleTenureType TenureType 1;
  @enum ns1__TitleTitleType TitleType 1;
  @std::string* TorrensTitleRef 0;
  @std::string* TorrensAutoConsol 0;
  @std::string* TorrensBlock 0;
  @std::string* TorrensBuildUnitPlan 0;
  @std::string* TorrensCounty 0;
  @std::string* TorrensDistrict 0;
  @std::string* TorrensDivision 0;
  @std::string* TorrensEdition 0;
  @std::string* TorrensFolio 0;
  // An enumeration in the middle of text attributes: its pointer targets an enumeration value and
  // not a string, so it needs its own kind of allocation.
  @enum ns1__TitleTorrensExtent* TorrensExtent 0;
  @std::string* TorrensFolioID 0;
  @std::string* TorrensInstrument 0;
  @std::string* TorrensLocation 0;
  @std::string* TorrensLot 0;
  @std::string* TorrensParcel 0;
  @std::string* TorrensPlan 0;
  @std::string* TorrensPlanType 0;
  @std::string* TorrensParish 0;
  @std::string* TorrensSection 0;
  @enum ns1__TitleTorrensStrata* TorrensStrata 0;
  @std::string* TorrensTitle 0;
  @std::string* TorrensRegisterBook 0;
  @std::string* TorrensUnit 0;
  // Volume, folio and the combined TorrensVolumeFolio are separate attributes. Filling one does
  // not fill the others.
  @std::string* TorrensVolume 0;
  @std::string* TorrensVolumeFolio 0;
  // Share counts are carried as text, and nothing here checks that the range from
  // CompanySharesFrom to CompanySharesTo fits the total.
  @std::string* CompanySharesTotal 0;
  @std::string* CompanySharesFrom 0;
  @std::string* CompanySharesTo 0;
  @std::string* CompanyShareCertNumb 0;
  @std::string* CompanyName 0;
  @std::string* CompanyACN 0;
  @std::string* OldConveyRegNumb 0;
  @enum ns1__TitleUnregisteredLand* UnregisteredLand 0;
  @enum ns1__TitleUnregisteredPlan* UnregisteredPlan 0;
  @std::string* OtherDetails 0;
  // A date as a plain attribute, not an ns1__Date child as in ns1__Settlement.
  @std::string* TitleSearchDate 0;
  @std::string* TitleSearchVendor 0;
  struct soap* soap;
};

class ns1__PermittedUse {
 public:
  @enum ns1__PermittedUseType Type 1;
  // Free text for a use outside the list; it is written when the pointer is set, whatever Type
  // says.
  @std::string* Other 0;
  struct soap* soap;
};

class ns1__ExistMortgage {
 public:
  // A vector of references, so one existing mortgage can name several entities. Null entries in a
  // vector of pointers are skipped on writing.
  std::vector<ns1__RelatedEntityRef*> RelatedEntityRef 0;
  @enum ns1__ExistMortgagePriority* Priority 0;
  @enum ns1__ExistMortgageTODischarge* TODischarge 0;
  struct soap* soap;
};

class ns1__NewMortgage {
 public:
  ns1__SecurityFinancePurpose* SecurityFinancePurpose 0;
  // Always written, while the priority of an existing mortgage is optional, and the type is a
  // different one whose codes differ from 3 upward.
  @enum ns1__NewMortgagePriority Priority 1;
  struct soap* soap;
};

class ns1__SecurityFinancePurpose {
 public:
  @enum ns1__SecurityFinancePurposeType Type 1;
  struct soap* soap;
};

class ns1__ArrayOfLoanDetails {
 public:
  // The wrapper is written under the name of the member that holds it, here ns1:LoanDetailSegment
  // in the application, and each item as ns1:LoanDetails. Renaming this member would rename the
  // items.
  std::vector<ns1__LoanDetails*> LoanDetails 0;
  struct soap* soap;
};

class ns1__LoanDetails {
 public:
  std::vector<ns1__Identifier*> Identifier 0;
  ns1__Settlement* Settlement 0;
  // Several terms can describe one loan, for instance a fixed-rate term of 3 years within a total
  // term of 30. Reading gathers them in document order even when other elements stand between
  // them.
  std::vector<ns1__LoanTerm*> LoanTerm 0;
  ns1__AmountRequested* AmountRequested 0;
  struct soap* soap;
};

class ns1__Settlement {
 public:
  // The date sits one level down: the text is Date->Date, after a null check on the pointer.
  ns1__Date* Date 0;
  @enum ns1__SettlementType Type 1;
  struct soap* soap;
};

class ns1__LoanTerm {
 public:
  // The length as text, "30" for example; it has no meaning without Units, which may be null.
  std::string __item;
  @enum ns1__LoanTermType* Type 0;
  @enum ns1__LoanTermUnits* Units 0;
  struct soap* soap;
};

class ns1__AmountRequested {
 public:
  // A plain string has no null state, so a missing Amount and an empty one read the same. Contrast
  // the optional attributes, where an empty text is kept apart from none.
  @std::string Amount 0 = "";  // required; left out while empty
  struct soap* soap;
};

class ns1__TitleInsuranceSegment {
 public:
  // The four pointers are independent, and this is no choice: a segment may carry all four. They
  // are written in the order declared here, but read in any order, with the first of a repeated
  // element kept.
  ns1__RequestForInsurance* RequestForInsurance 0;
  ns1__StatusUpdate* StatusUpdate 0;
  ns1__RequestPolicyDocument* RequestPolicyDocument 0;
  ns1__StatusQuery* StatusQuery 0;
  struct soap* soap;
};

class ns1__RequestForInsurance {
 public:
  // Unlike the transactions that hold it, an identifier may repeat, so callers must not assume
  // exactly one entry.
  std::vector<ns1__Identifier*> Identifier 0;
  std::string* ProductCode 0;
  std::string* SalesBundle 0;
  ns1__InsuredAmount* InsuredAmount 0;
  ns1__RequestSupportingDoc* RequestSupportingDoc 0;
  // This member and the next share a class but are written under their own names; inside both, the
  // items are ns1:RelatedEntityRef.
  ns1__ArrayOfRelatedEntityRef* InsuredParty 0;
  ns1__ArrayOfRelatedEntityRef* CustomerOfInsurer 0;
  ns1__Policy* Policy 0;
  ns1__EstimatedSettlementDate* EstimatedSettlementDate 0;
  std::string* InsuredLender 0;
  std::string* Endorsement 0;
  // An enumeration without an @, hence a child element with the text Yes or No. The pointer
  // matters: null leaves the element out, while an allocated value of 0 writes Yes.
  enum ns1__IsForSelfManagedSuperFund* IsForSelfManagedSuperFund 0;
  @enum ns1__RequestForInsuranceTransactionServiceType TransactionServiceType 1;
  struct soap* soap;
};

class ns1__InsuredAmount {
 public:
  // Optional, unlike the Amount of ns1__AmountRequested: null leaves the attribute out, whereas a
  // pointer to an empty text writes Value="".
  @xsd__decimal* Value 0;
  struct soap* soap;
};

class ns1__RequestSupportingDoc {
 public:
  ns1__Identifier* Identifier 0;
  // Several delivery methods may be listed for one document; each says in its Method which way it
  // stands for.
  std::vector<ns1__ReturnDeliveryMethod*> ReturnDeliveryMethod 0;
  std::string* Comment 0;
  @enum ns1__RequestSupportingDocDocType DocType 1;
  @enum ns1__RequestSupportingDocRequired Required 1;
  struct soap* soap;
};

class ns1__ReturnDeliveryMethod {
 public:
  // LixiAttachment is code 0 and the default. Choosing Email or Fax does not require the matching
  // address or number below, so the caller has to supply it.
  @enum ns1__ReturnDeliveryMethodMethod Method 1;
  @std::string* EmailAddress 0;
  @std::string* FaxNumber 0;
  struct soap* soap;
};

class ns1__ArrayOfRelatedEntityRef {
 public:
  std::vector<ns1__RelatedEntityRef*> RelatedEntityRef 0;
  struct soap* soap;
};

class ns1__Policy {
 public:
  // The same small class serves the four transactions and the insurer's response segment, so a
  // member added here shows up in all five places.
  std::string* PolicyCode 0;
  std::string* EndorsementRef 0;
  struct soap* soap;
};

class ns1__EstimatedSettlementDate {
 public:
  // An element that exists to wrap another: the text is reached as
  // EstimatedSettlementDate->Date->Date, with two pointers to check on the way.
  ns1__Date* Date 0;
  struct soap* soap;
};

class ns1__StatusUpdate {
 public:
  std::vector<ns1__Identifier*> Identifier 0;
  ns1__Policy* Policy 0;
  @enum ns1__StatusUpdateTransactionServiceType TransactionServiceType 1;
  // Here the date is a text attribute of the update itself, with no ns1:Date element in between.
  @std::string* StatusDate 0;
  @std::string* Reason 0;
  @std::string* Amount 0;
  struct soap* soap;
};

class ns1__RequestPolicyDocument {
 public:
  // This is the one transaction without a TransactionServiceType, so an untouched object writes a
  // bare <ns1:RequestPolicyDocument>.
  std::vector<ns1__Identifier*> Identifier 0;
  ns1__RequestSupportingDoc* RequestSupportingDoc 0;
  ns1__Policy* Policy 0;
  struct soap* soap;
};

class ns1__StatusQuery {
 public:
  std::vector<ns1__Identifier*> Identifier 0;
  ns1__Policy* Policy 0;
  // Required with one possible value, so a query needs just an identifier or a policy to say what
  // it is about.
  @enum ns1__StatusQueryTransactionServiceType TransactionServiceType 1;
  struct soap* soap;
};

// ---- Real estate, assets and companies

class ns1__Company {
 public:
  ns1__CompanyName* CompanyName 0;
  ns1__CompanyNumber* CompanyNumber 0;
  // A company has contact details of its own, apart from those of a person who refers to it.
  ns1__ContactDetails* ContactDetails 0;
  struct soap* soap;
};

class ns1__CompanyName {
 public:
  std::string __item;
  // The element's text is the company name; this attribute adds a business name beside it without
  // replacing it.
  @std::string* BusinessName 0;
  struct soap* soap;
};

class ns1__CompanyNumber {
 public:
  // The three numbers are independent attributes held as text, so spaces and leading zeros survive
  // as given.
  @std::string* ABN 0;
  @std::string* ACN 0;
  @std::string* ABRN 0;
  struct soap* soap;
};

class ns1__ArrayOfValueItem {
 public:
  std::vector<ns1__ValueItem*> ValueItem 0;
  struct soap* soap;
};

class ns1__ValueItem {
 public:
  std::vector<ns1__Identifier*> Identifier 0;
  std::vector<ns1__PercentOwned*> PercentOwned 0;
  // At most one asset per value item, whereas identifiers and owners may repeat. Value below is
  // the item's own figure and is not computed from the asset's estimate.
  ns1__Asset* Asset 0;
  @std::string* Value 0;
  struct soap* soap;
};

class ns1__PercentOwned {
 public:
  ns1__RelatedEntityRef* RelatedEntityRef 0;
  struct soap* soap;
};

class ns1__Asset {
 public:
  std::vector<ns1__RelatedEntityRef*> RelatedEntityRef 0;
  ns1__RealEstate* RealEstate 0;
  // Optional, so null means that the class of asset was not stated; CurrentAsset is the real value
  // with code 0.
  @enum ns1__AssetClass* Class 0;
  struct soap* soap;
};

class ns1__RealEstate {
 public:
  ns1__EstimatedValue* EstimatedValue 0;
  ns1__Location* Location 0;
  std::vector<ns1__ExistMortgage*> ExistMortgage 0;
  std::vector<ns1__NewMortgage*> NewMortgage 0;
  // 1 is Industrial, 2 Residential, 3 Rural and 4 Commercial. The finer type lives in the chosen
  // class: a villa is selector 2 with Residential->Type pointing to Villa, code 21.
  $int __union_RealEstate;
  union _ns1__union_RealEstate {
    ns1__Industrial* Industrial;
    ns1__Residential* Residential;
    ns1__Rural* Rural;
    ns1__Commercial* Commercial;
  } union_RealEstate;
  // Independent of the kind of property chosen above, and optional, so null is not the same as No.
  @enum ns1__RealEstatePrimarySecurity* PrimarySecurity 0;
  @enum ns1__RealEstateCrossLeaseTitle* CrossLeaseTitle 0;
  struct soap* soap;
};

class ns1__Industrial {
 public:
  @enum ns1__IndustrialType* Type 0;
  struct soap* soap;
};

class ns1__Residential {
 public:
  // Optional: the element may be present with no type, which says that the property is residential
  // and nothing more.
  @enum ns1__ResidentialType* Type 0;
  struct soap* soap;
};

class ns1__Rural {
 public:
  @enum ns1__RuralType* Type 0;
  struct soap* soap;
};

class ns1__Commercial {
 public:
  @enum ns1__CommercialType* Type 0;
  struct soap* soap;
};

// ---- Request root, application and parties

// The request element: its one child of the same name carries the request.
class _ns1__TitleInsuranceRequest {
 public:
  // The XML shows two nested elements named ns1:TitleInsuranceRequest, the outer from the class
  // with the leading underscore and the inner from this member. Leaving this pointer null sends an
  // outer element with nothing in it.
  ns1__TitleInsuranceRequest* TitleInsuranceRequest 0;
  struct soap* soap;
};

class ns1__TitleInsuranceRequest {
 public:
  ns1__RevisionNumber* RevisionNumber 0;
  ns1__Identifier* Identifier 0;
  ns1__Date* Date 0;
  ns1__Time* Time 0;
  // The application holds the parties, their assets and the loans, while the segment after it
  // holds the transaction asked for. The two are joined by identifier text, not by pointers.
  ns1__Application* Application 0;
  ns1__TitleInsuranceSegment* TitleInsuranceSegment 0;
  ns1__ArrayOfRelatedParty* RelatedPartySegment 0;
  std::string* Comment 0;
  // The only member of a request that is written without being set, and what it then writes is
  // Yes. Set No for a request that is not production data.
  @enum ns1__TitleInsuranceRequestProductionData ProductionData 1;
  struct soap* soap;
};

class ns1__Application {
 public:
  std::vector<ns1__Identifier*> Identifier 0;
  // The three segment members take their element names from here and not from their ArrayOf
  // classes, so the XML shows ns1:PartySegment with ns1:Party items inside.
  ns1__ArrayOfParty* PartySegment 0;
  ns1__ArrayOfValueItem* FinancialSegment 0;
  ns1__ArrayOfLoanDetails* LoanDetailSegment 0;
  struct soap* soap;
};

class ns1__ArrayOfParty {
 public:
  std::vector<ns1__Party*> Party 0;
  struct soap* soap;
};

class ns1__Party {
 public:
  std::vector<ns1__Identifier*> Identifier 0;
  ns1__Trust* Trust 0;
  // 1 is Person and 2 is Company. Test this before touching the union, because both pointers
  // occupy the same storage.
  $int __union_Party;
  union _ns1__union_Party {
    ns1__Person* Person;
    ns1__Company* Company;
  } union_Party;
  @enum ns1__PartyType Type 1;
  struct soap* soap;
};

class ns1__Trust {
 public:
  @std::string* TrustName 0;
  @std::string* TrustType 0;
  // A date carried as a plain text attribute, with no format checked.
  @std::string* TrustDate 0;
  struct soap* soap;
};

class ns1__Person {
 public:
  ns1__RelatedEntityRef* RelatedEntityRef 0;
  ns1__PersonName* PersonName 0;
  ns1__ContactDetails* ContactDetails 0;
  // A person may point to a company, which has its own contact details, so one party can carry two
  // sets of them. Keep this graph free of cycles, as the XML is a nested tree.
  ns1__Company* Company 0;
  struct soap* soap;
};

class ns1__PersonName {
 public:
  ns1__NameTitle* NameTitle 0;
  std::string* FirstName 0;
  // Strings held by value, unlike the pointer vectors elsewhere: an entry cannot be null, so one
  // to be left out must not be added.
  std::vector<std::string> OtherName 0;
  std::string* OtherTitle 0;
  std::string* Surname 0;
  struct soap* soap;
};

class ns1__NameTitle {
 public:
  // Other, code 7, can be explained by the Description beside it; the two are written
  // independently.
  @enum ns1__NameTitleValue* Value 0;
  @std::string* Description 0;
  struct soap* soap;
};

class ns1__ArrayOfRelatedParty {
 public:
  std::vector<ns1__RelatedParty*> RelatedParty 0;
  struct soap* soap;
};

// The company comes first here, the person first in ns1__Party.
class ns1__RelatedParty {
 public:
  std::vector<ns1__Identifier*> Identifier 0;
  // 1 is Company and 2 is Person, so the same number means the opposite in ns1__Party. Code that
  // handles both classes must not share the selector value.
  $int __union_RelatedParty;
  union _ns1__union_RelatedParty {
    ns1__Company* Company;
    ns1__Person* Person;
  } union_RelatedParty;
  // The related party's role, always written. It is separate from the choice above: a lender may
  // be a company or a person.
  @enum ns1__RelatedPartyRelPartyType RelPartyType 1;
  struct soap* soap;
};

// ---- Title-insurance response

// The response element: its one child, ns1:Message, carries the answer.
class _ns1__TitleInsuranceResponse {
 public:
  // The name Message appears on two levels: this one is the envelope of the answer, and the
  // messages proper are the vector inside it, so the first is Message->Message[0].
  ns1__TitleInsuranceResponse* Message 0;
  struct soap* soap;
};

class ns1__TitleInsuranceResponse {
 public:
  ns1__RevisionNumber* RevisionNumber 0;
  ns1__Identifier* Identifier 0;
  ns1__Date* Date 0;
  ns1__Time* Time 0;
  std::string* Comment 0;
  // May be empty or hold several messages, so a reader should go through the whole vector instead
  // of taking the first entry.
  std::vector<ns1__Message*> Message 0;
  // Documents come back at the level of the answer and not inside a message; null means that none
  // was attached.
  ns1__ArrayOfAttachment* AttachmentSegment 0;
  @enum ns1__TitleInsuranceResponseProductionData ProductionData 1;
  struct soap* soap;
};

class ns1__Message {
 public:
  ns1__Identifier* Identifier 0;
  // Lists the identifiers this message responds to. It may be null, so matching an answer to its
  // request has to allow for a message that names none.
  ns1__ArrayOfIdentifier* MessageRelatesTo 0;
  // Errors and other information arrive here, while policy and price data arrive in the response
  // segment below. Either part may be missing from a message.
  std::vector<ns1__MessageBody*> MessageBody 0;
  ns1__TitleInsuranceResponseSegment* TitleInsuranceResponseSegment 0;
  struct soap* soap;
};

class ns1__ArrayOfIdentifier {
 public:
  std::vector<ns1__Identifier*> Identifier 0;
  struct soap* soap;
};

class ns1__MessageBody {
 public:
  std::vector<ns1__MessageAnnotation*> MessageAnnotation 0;
  std::vector<ns1__ErrorLocation*> ErrorLocation 0;
  // A body may carry several statuses, each with its own optional date and time, so none of them
  // can be taken as the sole one without looking at the vector's size.
  std::vector<ns1__Status*> Status 0;
  @enum ns1__MessageBodyType Type 1;
  // Null when no source is given; Parser is a real source with code 0.
  @enum ns1__MessageBodyErrorSource* ErrorSource 0;
  @std::string* ErrorSourceVersion 0;
  @std::string* Order 0;
  struct soap* soap;
};

class ns1__MessageAnnotation {
 public:
  std::string __item;
  @enum ns1__MessageAnnotationType* Type 0;
  struct soap* soap;
};

class ns1__ErrorLocation {
 public:
  std::string __item;
  @std::string* ErrorNumber 0;
  // Positions are text attributes and optional; check for null and convert before using them as
  // numbers.
  @std::string* ColNumber 0;
  @std::string* LineNumber 0;
  @std::string* FilePosition 0;
  struct soap* soap;
};

class ns1__Status {
 public:
  ns1__Date* Date 0;
  ns1__Time* Time 0;
  // Read as Approved when the attribute is missing, since that is code 0.
  @enum ns1__StatusName Name 1;
  struct soap* soap;
};

class ns1__TitleInsuranceResponseSegment {
 public:
  std::vector<ns1__Identifier*> Identifier 0;
  ns1__Insurer* Insurer 0;
  ns1__Policy* Policy 0;
  // One entry for each amount, told apart by PriceType: a premium and its stamp duty are two
  // elements. No total is declared here.
  std::vector<ns1__Price*> Price 0;
  ns1__Date* Date 0;
  struct soap* soap;
};

class ns1__Insurer {
 public:
  @std::string* BusinessName 0;
  struct soap* soap;
};

class ns1__Price {
 public:
  @enum ns1__PricePriceType PriceType 1;
  // Optional text, so a price can arrive with a type and no figure. Check the pointer before
  // parsing.
  @std::string* Value 0;
  struct soap* soap;
};

class ns1__ArrayOfAttachment {
 public:
  // One ns1:Attachment for each file; the element around them is named ns1:AttachmentSegment after
  // the member in the response.
  std::vector<ns1__Attachment*> Attachment 0;
  struct soap* soap;
};

class ns1__Attachment {
 public:
  // The file's bytes, decoded when read and held in memory. The pointer is null if the element is
  // absent, and an empty element can leave a size of 0, so check both before saving.
  xsd__base64Binary* InlineAttachment 0;
  // The name as the sender wrote it, independent of the bytes, and null if none was given.
  @std::string* Filename 0;
  struct soap* soap;
};

// ---- The service: one document/literal operation whose wrapper writes no element, so the
// body holds ns1:TitleInsuranceRequest directly.

//gsoap ns2 service method-protocol: DoRequestForInsurance SOAP
//gsoap ns2 service method-style: DoRequestForInsurance document
//gsoap ns2 service method-encoding: DoRequestForInsurance literal
//gsoap ns2 service method-action: DoRequestForInsurance http://localhost/schemas/submitAlbum
// (A parameter is named after its element; the trailing "_" keeps it apart from the class of
// the same name and is dropped in XML.)
int __ns2__DoRequestForInsurance(_ns1__TitleInsuranceRequest* ns1__TitleInsuranceRequest_,
                                 _ns1__TitleInsuranceResponse* ns1__TitleInsuranceResponse_);
