// The agenda rules that look at a file's contract dates when its contract details are
// saved. They belong to agenda/, which comes after this folder, so agenda's install
// function sets them here; while nothing is installed (this folder's own tests) the call
// does nothing.
#pragma once

#include "file/contract_record.h"
#include "platform/mfc/cstring.h"

#include <array>

class CSettlementDoc;
struct DATA4;

struct FileAgendaServices {
    // Regenerates the current file's automatic agenda tasks whose dates changed. Called
    // after the user's OK on the Contract Details sheet and before anything is written:
    //   edited      the details as the sheet holds them now (dates "dd/mm/yyyy", "" unset;
    //               the ticks, the termite position, the ten conditions with their days);
    //   loadedDays  SUBDAYS1 to SUBDAYS10 as they were loaded;
    //   conds       positioned on the file's record, which still holds the stored values
    //               (and is locked by the caller);
    //   conveyancer the file's props CONVEY.
    // It reports its own failures to the user.
    void (*UpdateFileAgenda)(CSettlementDoc& doc, const ContractDetailsRecord& edited,
                             const std::array<int, 10>& loadedDays, DATA4* conds, const CString& conveyancer) = nullptr;
};

// Replaces the services; returns the previous ones.
FileAgendaServices SetFileAgendaServices(const FileAgendaServices& services);

// The installed agenda rules, or nothing.
void UpdateFileAgenda(CSettlementDoc& doc, const ContractDetailsRecord& edited, const std::array<int, 10>& loadedDays,
                      DATA4* conds, const CString& conveyancer);
