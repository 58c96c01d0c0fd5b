// The title-insurance order without its windows: what the order form shows when it opens
// (read from the current file's contract, property and purchaser records and the session),
// the insurer's codes (titles, street types, products, property types), the borrowers
// built from the client records, the 47 arguments of the library call, and the policy
// recorded on the file's rates record. The order form (vellamy_box.h) calls these in the
// order of a submission; tests call them directly.
#pragma once

#include "core/settlement_doc.h"
#include "titlecover/request_insurance.h"

#include <memory>
#include <vector>

namespace services {

inline constexpr int kMaxBorrowers = 10;      // the library's lists hold ten entries
inline constexpr int kSalutationRows = 5;     // the salutations dialog's rows
inline constexpr int kStreetTypeStreet = 76;  // "Street", for a type that matches none
inline constexpr int kCompanyTitle = 7;       // "Other"
inline constexpr int kVacantLand = 22;
inline constexpr int kPolicyLength = 14;
inline constexpr int kStreetTypeCount = 86;

// The insurer's name titles, 0 "Mr" to 7 "Other", and its street types, 0 "Alley" to 85 "Wynd".
extern const char* const kOrderTitles[8];
extern const char* const kOrderStreetTypes[kStreetTypeCount];

// The position of a title without regard to case or a trailing full stop ("MRS", "Mrs."
// are 1); -1 when it matches none (an empty title included).
int OrderTitleNumber(const CString& title);
// The position of a street type, matched exactly; 76 ("Street") when none matches.
int OrderStreetTypeNumber(const CString& type);
// "S" "Strata Plan", "P" "Plan", "D" "Diagram", "E" "Deposited Plan", "Y" "Survey-Strata Plan",
// anything else "***".
CString PlanTypeText(const CString& mode);
// VOLFOLNUM cut at its first "/"; without one the volume is the whole text.
void SplitVolumeFolio(const CString& volFol, CString& volume, CString& folio);
// "LOT %s ON %s %s", with "\r\nVolume/Folio Number: %s/%s" when the volume is not empty.
CString LegalDescription(const CString& lot, const CString& planType, const CString& planNumber,
                         const CString& volume, const CString& folio);
// "%s_%s" of the firm code and the file's 9-character key, unsafe file-name characters "_".
CString OrderReference(const CString& firmCode, const CString& refKey);
// The contact number without blanks and "-".
CString ContactDigits(const CString& text);

struct ProductChoice {
    bool refused = false;  // a commercial property with known risks
    CString name;
    int propertyType = 0;
};
// By the property usage code (trimmed, capitals), the plan mode and the "Yes" box.
ProductChoice ChooseProduct(const CString& usage, const CString& mode, bool knownRisk);

// One purchaser record of the current file, texts without trailing blanks.
class CVellamyObject {
public:
    virtual ~CVellamyObject() = default;
    bool m_main = false;
    CString m_name;
    CString m_address1, m_address2, m_address3;
    CString m_postAddress1, m_postAddress2, m_postAddress3;
    CString m_email, m_homePhone, m_mobile;
    CString m_companyNumber, m_capacity, m_clientCode;
    bool IsCompany() const { return !m_companyNumber.IsEmpty(); }
};

// Its line in the purchaser names: "%s (ACN:%s) %s" for a company, else "%s %s".
CString PurchaserNameLine(const CVellamyObject& purchaser);

// Everything the form fills in when it opens.
struct OrderDetails {
    // The representative.
    CString firmName, firmAddress, userEmail, firmPhone;
    // The contract: the price as "%.2f", the settlement date as dd/mm/yyyy, the usage code.
    CString price, settlementDate, usage;
    // The property.
    bool propertyFound = false;
    bool addressIncomplete = false;  // postcode, suburb, street type or street name empty
    CString propertyAddress, unit, streetNumber, streetName, streetType, suburb, postcode;
    CString lot, mode, planNumber, planType, volume, folio, legalDescription;
    // The purchasers in index order and the details purchaser's fields.
    std::vector<std::unique_ptr<CVellamyObject>> purchasers;
    bool hasMain = false;
    CString purchaserNames, address, postAddress, email, contact;
};
// Reads the current file's records on the session; what cannot be read stays empty.
void LoadOrderDetails(CSettlementDoc& doc, OrderDetails& out);

// One borrower of the order, entry n of every list of the call.
struct Borrower {
    bool person = false;
    CString title;  // as the client record holds it (person), "Other" (company)
    CString givenNames, surname, identifierType;
    CString unit, streetNumber, streetName, streetType, suburb, state, country, postcode;
    CString contact, email;
    // The client's own names, shown by the e-mail choice and the salutations.
    CString clientSurname, clientGivenNames;
    int TitleNumber() const { return OrderTitleNumber(title); }
};

// The purchasers that become borrowers: each that is not a Main entry, or the only one.
std::vector<const CVellamyObject*> BorrowingPurchasers(const OrderDetails& details);
// Builds the borrowers of those purchasers from the client table: a company from the
// purchaser, a person from its client record with the form's contact number and e-mail.
// Returns "" or the message that refuses the order (a person purchaser whose client record
// cannot be read, more than ten borrowers); `out` is then empty.
CString CollectBorrowers(CSettlementDoc& doc, const OrderDetails& details, const CString& formEmail,
                         const CString& formContact, std::vector<Borrower>& out);
// True when the e-mail holds a blank or ";" after its first character: the choice opens.
bool EmailNeedsChoice(const CString& email);
// The addresses of such a text, in order: blanks as ";", split at ";", empty pieces left out.
std::vector<CString> EmailChoices(const CString& email);
// The positions of the person borrowers whose title matches none of the insurer's titles.
std::vector<int> BorrowersWithoutTitle(const std::vector<Borrower>& borrowers);

// The order's own texts (the borrowers' come from the list).
struct OrderRequest {
    CString endpoint, logonName, password, product;
    CString unit, streetNumber, streetName, streetType, suburb, postcode;
    CString settlementDate, legalDescription, knownRisk, volume, folio, lot, planType, price, reference;
    CString representativeEmail;
    int propertyType = 0;
    std::vector<Borrower> borrowers;
};

// The fixed texts of the call.
inline constexpr const char* kPropertyState = "WA";
inline constexpr const char* kDocumentFolder = "c:\\temp\\";

struct OrderResult {
    CString policy;  // the policy number or the insurer's text
    CString premium;
    int priceType = -1;
};

// Calls the export with the 47 arguments: the lists of ten prepared (texts empty, titles 0,
// street types 76) and the borrowers placed at their entries.
OrderResult CallRequestInsurance(RequestInsuranceDLLFn call, const OrderRequest& request);

// A policy number: exactly 14 characters with a price type of 0 to 3 (a failure gives 7).
bool IsPolicyNumber(const OrderResult& result);
// Writes TITLEFLAG 1, POLICY, PREMIUM and PRICETYPE on the current file's rates record
// under its record lock; false when the table, the record or the lock was not to be had.
bool RecordPolicy(CSettlementDoc& doc, const OrderResult& result);
// "Vellamy Insurance Policy %s created", or the text that says it was not recorded.
CString PolicyMessage(const CString& policy, bool recorded);

// HKEY_LOCAL_MACHINE "SOFTWARE\Norva Plus\Installation": "InsurerEndpoint" (else the build's
// default, empty unless configured) and "InsurerRegistrationPage" (else the build's default).
CString OrderingServiceEndpoint();
CString RegistrationPage();
// The registration page with the program maker's code, "<page>?CC=KRV".
CString RegistrationAddress();

// The messages of the order.
extern const char* const kAddressIncompleteMessage;
extern const char* const kRiskNotEnteredMessage;
extern const char* const kRiskConfirmMessage;
extern const char* const kNoRiskConfirmMessage;
extern const char* const kInvalidDateMessage;
extern const char* const kCommercialRiskMessage;
extern const char* const kNoEndpointMessage;
extern const char* const kTooManyUntitledMessage;
extern const char* const kUnableToLoadMessage;
extern const char* const kNoAnswerMessage;

}  // namespace services
