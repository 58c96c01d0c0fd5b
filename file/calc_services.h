// The settlement calculation that this folder's writers start after they change a file. It
// belongs to calc/, which comes after this folder, so calc's install function sets it here;
// while nothing is installed (this folder's own tests) the call does nothing.
#pragma once

class CSettlementDoc;
struct DATA4;

struct SettlementCalcServices {
    // Recalculates the current file and writes the results to its rates record and the
    // funds fields of its conds record: level 0 what is stale, 1 also the balances, 2 also
    // the fees and duties. A table given is positioned on the file's record; a null one is
    // opened by the calculation. keepTransferCode goes to the transfer-fee step (callers
    // pass 0).
    void (*RecalculateSettlement)(CSettlementDoc& doc, int level, DATA4* props, DATA4* conds, DATA4* rates,
                                  int keepTransferCode) = nullptr;
};

// Replaces the services; returns the previous ones.
SettlementCalcServices SetSettlementCalcServices(const SettlementCalcServices& services);
const SettlementCalcServices& GetSettlementCalcServices();

// The installed recalculation, or nothing.
void RecalculateSettlement(CSettlementDoc& doc, int level, DATA4* props, DATA4* conds, DATA4* rates, int keepTransferCode);
