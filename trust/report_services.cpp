// The installed trust reports: see report_services.h.
#include "trust/report_services.h"

#include <utility>

namespace trust {

namespace {
TrustReportServices& installed() {
    static TrustReportServices services;
    return services;
}
}  // namespace

TrustReportServices SetTrustReportServices(TrustReportServices services) {
    TrustReportServices previous = std::move(installed());
    installed() = std::move(services);
    return previous;
}

const TrustReportServices& GetTrustReportServices() { return installed(); }

bool PrintLedgerDetail(CSettlementDoc& doc, const LedgerCardRequest& request) {
    const auto& print = installed().printLedgerDetail;
    return print ? print(doc, request) : false;
}

}  // namespace trust
