// The installed settlement calculation: see calc_services.h.
#include "file/calc_services.h"

namespace {
// A function-local static is built on first use, so an install made during another source's static
// initialization still finds it constructed.
SettlementCalcServices& installed() {
    static SettlementCalcServices services;
    return services;
}
}  // namespace

SettlementCalcServices SetSettlementCalcServices(const SettlementCalcServices& services) {
    // Copied before the assignment, so the caller can hand it back later to restore the earlier
    // set.
    SettlementCalcServices previous = installed();
    installed() = services;
    return previous;
}

const SettlementCalcServices& GetSettlementCalcServices() { return installed(); }

void RecalculateSettlement(CSettlementDoc& doc, int level, DATA4* props, DATA4* conds, DATA4* rates, int keepTransferCode) {
    if (auto fn = installed().RecalculateSettlement) fn(doc, level, props, conds, rates, keepTransferCode);
}
