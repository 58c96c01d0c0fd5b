// The installed agenda rules: see agenda_services.h.
#include "file/agenda_services.h"

namespace {
// A function-local static is built on the first call, so services can be set even while other
// units' statics are still being initialised.
FileAgendaServices& installed() {
    static FileAgendaServices services;
    return services;
}
}  // namespace

FileAgendaServices SetFileAgendaServices(const FileAgendaServices& services) {
    // Copied before the overwrite, so a caller can put the earlier rules back.
    FileAgendaServices previous = installed();
    installed() = services;
    return previous;
}

void UpdateFileAgenda(CSettlementDoc& doc, const ContractDetailsRecord& edited, const std::array<int, 10>& loadedDays,
                      DATA4* conds, const CString& conveyancer) {
    if (auto fn = installed().UpdateFileAgenda) fn(doc, edited, loadedDays, conds, conveyancer);
}
