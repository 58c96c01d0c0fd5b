// The title-insurance client library libtitlecover.so: one plain export through which the
// title-insurance order places an order with the insurer's SOAP service and gets back the
// policy number (or the insurer's failure text), the premium and its price type. The caller
// loads the library by name for the order, resolves RequestInsuranceDLL with the type below,
// makes one call and frees the library; nothing is kept between calls.
//
// Texts are zero-terminated Windows-1252 strings; a null text counts as empty. Text lists
// hold at least partyCount entries (entry i is party i); partyTitles and partyStreetTypes
// hold ten integers, all of which are read. partyCount is 0 to 10 (a count outside is taken
// as the nearest of the two).
//
// The service: endpointUrl, else the installation's test endpoint (HKEY_LOCAL_MACHINE
// "SOFTWARE\Norva Plus\Installation" "InsurerTestEndpoint", else the build's default);
// Basic authentication with userId and password when both are set, refused (nothing is sent)
// over an endpoint that is not "https:"; through proxyHost when set, at proxyPort (8080 when
// 0). An https endpoint's certificate and host name are always verified: against the CA file
// that "InsurerCAFile" of the same key names (a native path) when it is set, else against
// the system's CA store.
//
// Results, always written: policyOut (256 bytes) gets at most 255 characters, premiumOut
// (64 bytes) at most 63, each with its zero. By the insurer's first status: "Succeeded" and
// "Pending" give the policy code, the first price's value and its price type; "Failed"
// gives the first annotation, "" and 7; any other status, a reply that lacks an item read,
// a SOAP fault or a failed connection give "", "" and 7 (failures are reported on standard
// error). A "Succeeded" reply's attachments are saved into documentFolder (empty: the user's
// temporary folder) under their bare file names, and a PDF among them is opened with the
// shell's "open"; an attachment that cannot be saved is reported on standard error and the
// results stand. Nothing is thrown and no message is shown.
#pragma once

extern "C" {

void RequestInsuranceDLL(const char* endpointUrl, const char* userId, const char* password, const char* proxyHost,
                         int proxyPort, const char* productName, bool policyDocRequired, const char* propertyState,
                         const char* titleSearchDate, const char* titleSearchVendor, const char* documentFolder,
                         const char* unitNo, const char* streetNo, const char* streetName, const char* streetType,
                         const char* suburb, const char* postcode, const char* settlementDate,
                         const char* legalDescription, const char* knownRisk, const char* titleVolume,
                         const char* titleFolio, const char* titleLot, const char* titlePlan, const char* insuredAmount,
                         const char* orderId, int partyCount, const int* partyTitles,
                         const char* const* partyFirstNames, const char* const* partySurnames, const char* returnEmail,
                         const char* returnFax, const char* const* partyOtherTitles, char* policyOut, char* premiumOut,
                         int* priceTypeOut, const char* const* partyUnitNos, const char* const* partyStreetNos,
                         const char* const* partyStreetNames, const char* const* partySuburbs,
                         const char* const* partyCountries, const char* const* partyPostcodes,
                         const char* const* partyStates, const char* const* partyEmails,
                         const char* const* partyMobiles, const int* partyStreetTypes, int propertyType);

}  // extern "C"

using RequestInsuranceDLLFn = void (*)(const char*, const char*, const char*, const char*, int, const char*, bool,
                                       const char*, const char*, const char*, const char*, const char*, const char*,
                                       const char*, const char*, const char*, const char*, const char*, const char*,
                                       const char*, const char*, const char*, const char*, const char*, const char*,
                                       const char*, int, const int*, const char* const*, const char* const*,
                                       const char*, const char*, const char* const*, char*, char*, int*,
                                       const char* const*, const char* const*, const char* const*, const char* const*,
                                       const char* const*, const char* const*, const char* const*, const char* const*,
                                       const char* const*, const int*, int);
