// Inside the title-insurance export: the order as the call holds it (texts already UTF-8,
// as the SOAP context writes them), the request built from it, and the exchange with the
// insurer. Everything here lives for one call of RequestInsuranceDLL.
#pragma once

#include "frwnH.h"

#include <string>
#include <vector>

namespace titlecover {

// The context's mode both ways. Texts travel as UTF-8 (the export converts them from and to
// the caller's code page). The messages are document/literal: no id or href is written or
// followed, and a reply that breaks the schema is refused whole.
inline constexpr soap_mode kContextMode = SOAP_C_UTFSTRING | SOAP_XML_TREE | SOAP_XML_STRICT;

// The price type when the reply gives no price; outside the four price types.
inline constexpr int kNoPriceType = 7;
inline constexpr int kMaxParties = 10;

struct Party {
    int title = 0;  // ns1__NameTitleValue code
    std::string firstName, surname, otherTitle;
    std::string unitNo, streetNo, streetName, suburb, country, postcode, state, email, mobile;
    int streetType = 0;  // ns1__StreetType code
};

struct Order {
    std::string productName;
    bool policyDocRequired = false;
    std::string propertyState, titleSearchDate, titleSearchVendor;
    std::string unitNo, streetNo, streetName, streetType, suburb, postcode;
    std::string settlementDate, legalDescription, knownRisk;
    std::string titleVolume, titleFolio, titleLot, titlePlan, insuredAmount, orderId;
    std::string returnEmail, returnFax;
    int propertyType = 0;
    std::vector<Party> parties;
};

struct Connection {
    std::string endpointUrl, userId, password, proxyHost;
    int proxyPort = 0;
    std::string documentFolder;  // program form, Windows-1252
};

// Texts in UTF-8; the export narrows them for its caller.
struct Outcome {
    std::string result, premium;
    int priceType = kNoPriceType;
};

// The state code of an abbreviation: exactly "ACT" to "WA" give 0 to 7, anything else 8
// ("Other").
int StateCode(const std::string& text);
// The street-type code whose name is exactly `text`; 76 ("Street") when none is.
int StreetTypeCode(const std::string& text);
// A fresh random UUID, 36 lower-case characters.
std::string NewIdentifier();

// Fills `request` with objects made in `soap` (freed with its objects).
void BuildRequest(struct soap* soap, const Order& order, frwn::_ns1__TitleInsuranceRequest& request);

// HKEY_LOCAL_MACHINE "SOFTWARE\Norva Plus\Installation" "InsurerTestEndpoint" and
// "InsurerCAFile"; missing or empty, the build's defaults.
std::string DefaultEndpoint();
std::string CaFile();

// The outcome's text when the insurer's answer was refused for its length: shown to the user
// in place of a policy number.
inline constexpr const char* kReplyNotUnderstood =
    "The title insurer's answer was not understood: it was longer than 8 MB, or announced a length "
    "that is negative or too large. No policy was created.";

// Sends the order and reads the reply, saving and opening a successful order's documents.
// Failures are written to standard error; the outcome then keeps its starting values.
Outcome SendOrder(const Connection& connection, const Order& order);

// Reads the outcome of a reply (the starting values for anything missing); `succeeded`
// tells whether its attachments are to be saved.
Outcome ReadReply(const frwn::_ns1__TitleInsuranceResponse& reply, bool& succeeded);

// Saves one attachment into the folder (program form; empty: the temporary folder) under
// its bare file name and opens a PDF; false when it cannot be saved.
bool SaveAttachment(const std::string& documentFolder, const frwn::ns1__Attachment* attachment);

}  // namespace titlecover
