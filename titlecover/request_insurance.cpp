// The library's one export: see request_insurance.h.
#include "titlecover/request_insurance.h"

#include "platform/win/codepage.h"
#include "titlecover/insurance_order.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <exception>
#include <type_traits>

// Carries one order from a flat C argument list to SendOrder and the answer back into the caller's
// buffers. Texts become UTF-8 on the way in and Windows-1252 on the way out. The outputs get their
// starting values before anything that can throw, and exceptions end inside the function, so a
// failure leaves those values in place. The assertion ties the function to the pointer type that
// callers resolve it with: changing one parameter list without the other stops the build.
static_assert(std::is_same_v<decltype(&RequestInsuranceDLL), RequestInsuranceDLLFn>);

namespace {

// Both sizes include the closing zero. They are a promise by the caller that cannot be checked
// here, so raising one would write past buffers already in use.
constexpr size_t kPolicySize = 256, kPremiumSize = 64;

std::string Text(const char* text) { return text ? win::cp1252ToUtf8(text) : std::string(); }

// A null list gives empty text for each party, and Text deals with a null entry in a list that
// exists.
std::string Entry(const char* const* list, int i) { return list ? Text(list[i]) : std::string(); }

// Cuts the text to size - 1 bytes and always closes it: 300 bytes for a buffer of 256 become 255
// and a zero at index 255. size must be at least 1, or the subtraction would wrap round.
void CopyOut(char* buffer, size_t size, const std::string& text) {
    if (!buffer) return;
    size_t length = std::min(text.size(), size - 1);
    std::memcpy(buffer, text.data(), length);
    buffer[length] = '\0';
}

}  // namespace

extern "C" __attribute__((visibility("default"))) void RequestInsuranceDLL(
    const char* endpointUrl, const char* userId, const char* password, const char* proxyHost, int proxyPort,
    const char* productName, bool policyDocRequired, const char* propertyState, const char* titleSearchDate,
    const char* titleSearchVendor, const char* documentFolder, const char* unitNo, const char* streetNo,
    const char* streetName, const char* streetType, const char* suburb, const char* postcode,
    const char* settlementDate, const char* legalDescription, const char* knownRisk, const char* titleVolume,
    const char* titleFolio, const char* titleLot, const char* titlePlan, const char* insuredAmount, const char* orderId,
    int partyCount, const int* partyTitles, const char* const* partyFirstNames, const char* const* partySurnames,
    const char* returnEmail, const char* returnFax, const char* const* partyOtherTitles, char* policyOut,
    char* premiumOut, int* priceTypeOut, const char* const* partyUnitNos, const char* const* partyStreetNos,
    const char* const* partyStreetNames, const char* const* partySuburbs, const char* const* partyCountries,
    const char* const* partyPostcodes, const char* const* partyStates, const char* const* partyEmails,
    const char* const* partyMobiles, const int* partyStreetTypes, int propertyType) {
    // The starting results stand whatever happens below.
    CopyOut(policyOut, kPolicySize, "");
    CopyOut(premiumOut, kPremiumSize, "");
    if (priceTypeOut) *priceTypeOut = titlecover::kNoPriceType;
    try {
        // The zeroed arrays stand in for a null list, so each party then has title 0 and street
        // type 0.
        int titles[titlecover::kMaxParties] = {}, streetTypes[titlecover::kMaxParties] = {};
        if (partyTitles) std::copy(partyTitles, partyTitles + titlecover::kMaxParties, titles);
        if (partyStreetTypes) std::copy(partyStreetTypes, partyStreetTypes + titlecover::kMaxParties, streetTypes);

        // The folder is the one text passed on in the caller's own bytes, without conversion to
        // UTF-8.
        titlecover::Connection connection{Text(endpointUrl), Text(userId), Text(password),
                                          Text(proxyHost),   proxyPort,    documentFolder ? documentFolder : ""};
        titlecover::Order order;
        order.productName = Text(productName);
        order.policyDocRequired = policyDocRequired;
        order.propertyState = Text(propertyState);
        order.titleSearchDate = Text(titleSearchDate);
        order.titleSearchVendor = Text(titleSearchVendor);
        order.unitNo = Text(unitNo);
        order.streetNo = Text(streetNo);
        order.streetName = Text(streetName);
        order.streetType = Text(streetType);
        order.suburb = Text(suburb);
        order.postcode = Text(postcode);
        order.settlementDate = Text(settlementDate);
        order.legalDescription = Text(legalDescription);
        order.knownRisk = Text(knownRisk);
        order.titleVolume = Text(titleVolume);
        order.titleFolio = Text(titleFolio);
        order.titleLot = Text(titleLot);
        order.titlePlan = Text(titlePlan);
        order.insuredAmount = Text(insuredAmount);
        order.orderId = Text(orderId);
        order.returnEmail = Text(returnEmail);
        order.returnFax = Text(returnFax);
        order.propertyType = propertyType;
        // The lists are ten long: a count beyond them would read past their ends.
        int count = std::clamp(partyCount, 0, titlecover::kMaxParties);
        // Entry i of each list describes the same party. With a count of 12 the loop takes ten
        // parties, with -3 none.
        for (int i = 0; i < count; ++i) {
            titlecover::Party party;
            party.title = titles[i];
            party.firstName = Entry(partyFirstNames, i);
            party.surname = Entry(partySurnames, i);
            party.otherTitle = Entry(partyOtherTitles, i);
            party.unitNo = Entry(partyUnitNos, i);
            party.streetNo = Entry(partyStreetNos, i);
            party.streetName = Entry(partyStreetNames, i);
            party.suburb = Entry(partySuburbs, i);
            party.country = Entry(partyCountries, i);
            party.postcode = Entry(partyPostcodes, i);
            party.state = Entry(partyStates, i);
            party.email = Entry(partyEmails, i);
            party.mobile = Entry(partyMobiles, i);
            party.streetType = streetTypes[i];
            order.parties.push_back(std::move(party));
        }

        titlecover::Outcome outcome = titlecover::SendOrder(connection, order);
        // Both texts are converted before either is copied, so an exception here cannot leave a
        // policy number without its premium.
        std::string result = win::utf8ToCp1252(outcome.result), premium = win::utf8ToCp1252(outcome.premium);
        // Cutting after the conversion is what keeps characters whole: Windows-1252 has one byte
        // for each, while a cut in UTF-8 could split one.
        CopyOut(policyOut, kPolicySize, result);
        CopyOut(premiumOut, kPremiumSize, premium);
        if (priceTypeOut) *priceTypeOut = outcome.priceType;
    } catch (const std::exception& e) {
        // An exception must not travel through the C interface into the caller. It is reported and
        // dropped, and the starting results stand.
        std::fprintf(stderr, "Title insurance: %s\n", e.what());
    } catch (...) {
        std::fprintf(stderr, "Title insurance: the order failed\n");
    }
}
