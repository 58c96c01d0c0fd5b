// What the stand-in of the insurer's library records of a call, and the answer a test sets.
// The stand-in exports RequestInsuranceDLL with the library's signature and the two
// functions below; a test resolves them by name from the same loaded module.
#pragma once

#include <string>
#include <vector>

namespace servicestest {

struct RecordedOrder {
    int calls = 0;
    std::string endpoint, userId, password, proxyHost;
    int proxyPort = -1;
    std::string productName;
    bool policyDocRequired = true;
    std::string propertyState, titleSearchDate, titleSearchVendor, documentFolder;
    std::string unitNo, streetNo, streetName, streetType, suburb, postcode, settlementDate;
    std::string legalDescription, knownRisk, titleVolume, titleFolio, titleLot, titlePlan, insuredAmount, orderId;
    int partyCount = -1;
    std::vector<int> titles;  // all ten
    std::vector<std::string> firstNames, surnames;  // partyCount entries
    std::string returnEmail, returnFax;
    std::vector<std::string> otherTitles, unitNos, streetNos, streetNames, suburbs, countries, postcodes, states,
        emails, mobiles;
    std::vector<int> streetTypes;  // all ten
    int propertyType = -1;
};

// StandInAnswer(policy, premium, priceType): what the next calls give back.
using StandInAnswerFn = void (*)(const char*, const char*, int);
// StandInLastOrder(): the last call's arguments (calls counts every call).
using StandInLastOrderFn = const RecordedOrder* (*)();

}  // namespace servicestest
