// The dialogs of later folders: see party_services.h.
#include "parties/party_services.h"

#include <utility>

namespace parties {

namespace {

PartyServices& Installed() {
    static PartyServices services;
    return services;
}

}  // namespace

PartyServices SetPartyServices(PartyServices services) {
    std::swap(Installed(), services);
    return services;
}

const PartyServices& GetPartyServices() { return Installed(); }

}  // namespace parties
