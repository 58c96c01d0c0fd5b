// A stand-in of the insurer's library: RequestInsuranceDLL records its 47 arguments and
// answers what the test set through StandInAnswer.
#include "services/tests/standins/titlecover_standin.h"
#include "titlecover/request_insurance.h"

#include <cstring>

namespace {

// The last call and the answer for the next ones are kept here between calls, and both are reached
// through the exported functions below.
servicestest::RecordedOrder g_order;
std::string g_policy, g_premium;
int g_priceType = 7;

// A null pointer is recorded as an empty string, because a std::string must not be built from
// null. A test therefore cannot tell the two apart.
std::string Text(const char* s) { return s ? s : ""; }

// A null array gives an empty list, and a null entry an empty text: {"A", null} with count 2
// becomes {"A", ""}. The array must hold at least count entries.
std::vector<std::string> List(const char* const* texts, int count) {
    std::vector<std::string> out;
    for (int i = 0; texts && i < count; ++i) out.push_back(Text(texts[i]));
    return out;
}

void Copy(char* out, size_t size, const std::string& text) {
    // strncpy leaves the text unterminated when it fills the space, hence the explicit last byte:
    // a size of 64 keeps at most 63 characters. It also fills the rest with zeros, so the buffer
    // must have its full size even for a short text.
    std::strncpy(out, text.c_str(), size - 1);
    out[size - 1] = '\0';
}

}  // namespace

// C linkage keeps the name unmangled and default visibility exports it, so that GetProcAddress
// finds it. The answer stays in force until the next StandInAnswer.
extern "C" __attribute__((visibility("default"))) void StandInAnswer(const char* policy, const char* premium,
                                                                     int priceType) {
    g_policy = Text(policy);
    g_premium = Text(premium);
    g_priceType = priceType;
}

// The pointer leads to the live record, so a reference a test keeps shows the newest call and not
// the one it was taken after.
extern "C" __attribute__((visibility("default"))) const servicestest::RecordedOrder* StandInLastOrder() {
    return &g_order;
}

extern "C" __attribute__((visibility("default"))) void RequestInsuranceDLL(
    const char* endpointUrl, const char* userId, const char* password, const char* proxyHost, int proxyPort,
    const char* productName, bool policyDocRequired, const char* propertyState, const char* titleSearchDate,
    const char* titleSearchVendor, const char* documentFolder, const char* unitNo, const char* streetNo,
    const char* streetName, const char* streetType, const char* suburb, const char* postcode,
    const char* settlementDate, const char* legalDescription, const char* knownRisk, const char* titleVolume,
    const char* titleFolio, const char* titleLot, const char* titlePlan, const char* insuredAmount,
    const char* orderId, int partyCount, const int* partyTitles, const char* const* partyFirstNames,
    const char* const* partySurnames, const char* returnEmail, const char* returnFax,
    const char* const* partyOtherTitles, char* policyOut, char* premiumOut, int* priceTypeOut,
    const char* const* partyUnitNos, const char* const* partyStreetNos, const char* const* partyStreetNames,
    const char* const* partySuburbs, const char* const* partyCountries, const char* const* partyPostcodes,
    const char* const* partyStates, const char* const* partyEmails, const char* const* partyMobiles,
    const int* partyStreetTypes, int propertyType) {
    // Filled as a fresh local and then assigned as a whole, so nothing of an earlier call is left
    // over. The count alone is carried on, which is why it is read before g_order is replaced.
    servicestest::RecordedOrder o;
    o.calls = g_order.calls + 1;
    o.endpoint = Text(endpointUrl);
    o.userId = Text(userId);
    o.password = Text(password);
    o.proxyHost = Text(proxyHost);
    o.proxyPort = proxyPort;
    o.productName = Text(productName);
    o.policyDocRequired = policyDocRequired;
    o.propertyState = Text(propertyState);
    o.titleSearchDate = Text(titleSearchDate);
    o.titleSearchVendor = Text(titleSearchVendor);
    o.documentFolder = Text(documentFolder);
    o.unitNo = Text(unitNo);
    o.streetNo = Text(streetNo);
    o.streetName = Text(streetName);
    o.streetType = Text(streetType);
    o.suburb = Text(suburb);
    o.postcode = Text(postcode);
    o.settlementDate = Text(settlementDate);
    o.legalDescription = Text(legalDescription);
    o.knownRisk = Text(knownRisk);
    o.titleVolume = Text(titleVolume);
    o.titleFolio = Text(titleFolio);
    o.titleLot = Text(titleLot);
    o.titlePlan = Text(titlePlan);
    o.insuredAmount = Text(insuredAmount);
    o.orderId = Text(orderId);
    o.partyCount = partyCount;
    // Ten entries are read whatever partyCount says, so the caller must pass full arrays of ten,
    // here and for the street types. The text lists stop at partyCount.
    o.titles.assign(partyTitles, partyTitles + 10);
    o.firstNames = List(partyFirstNames, partyCount);
    o.surnames = List(partySurnames, partyCount);
    o.returnEmail = Text(returnEmail);
    o.returnFax = Text(returnFax);
    o.otherTitles = List(partyOtherTitles, partyCount);
    o.unitNos = List(partyUnitNos, partyCount);
    o.streetNos = List(partyStreetNos, partyCount);
    o.streetNames = List(partyStreetNames, partyCount);
    o.suburbs = List(partySuburbs, partyCount);
    o.countries = List(partyCountries, partyCount);
    o.postcodes = List(partyPostcodes, partyCount);
    o.states = List(partyStates, partyCount);
    o.emails = List(partyEmails, partyCount);
    o.mobiles = List(partyMobiles, partyCount);
    o.streetTypes.assign(partyStreetTypes, partyStreetTypes + 10);
    o.propertyType = propertyType;
    g_order = o;
    // The sizes are fixed by this side and not passed in: the caller has to provide 256 bytes for
    // the policy and 64 for the premium.
    Copy(policyOut, 256, g_policy);
    Copy(premiumOut, 64, g_premium);
    *priceTypeOut = g_priceType;
}
