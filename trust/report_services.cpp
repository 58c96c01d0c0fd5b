// The trust reports' seam: see report_services.h.
#include "trust/report_services.h"

namespace {
TrustReportServices& Installed() {
    static TrustReportServices services;
    return services;
}
}  // namespace

TrustReportServices SetTrustReportServices(const TrustReportServices& services) {
    TrustReportServices previous = Installed();
    Installed() = services;
    return previous;
}

const TrustReportServices& GetTrustReportServices() { return Installed(); }
