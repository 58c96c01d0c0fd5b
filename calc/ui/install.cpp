// What this folder gives the program: see install.h.
#include "calc/ui/install.h"

#include "calc/recalculate.h"
#include "calc/ui/adjust_frame.h"
#include "calc/ui/balance_sheet_window.h"
#include "calc/ui/calculators.h"
#include "calc/ui/settlement_instructions_window.h"
#include "calc/ui/statement_templates.h"
#include "calc/ui/view_balances.h"
#include "file/calc_services.h"
#include "shell/command_ids.h"
#include "shell/command_table.h"

namespace calc {

// Fills a local table with one callback for the settlement recalculation, hands it to
// SetSettlementCalcServices, registers the resources, and binds the command ids to their handlers,
// the adjustments through a registration call of their own. The callback captures nothing, so it
// doesn't depend on the local table and only forwards its arguments to the calculation in this
// namespace. No command runs and no window opens here.
void InstallServices() {
    SettlementCalcServices services;
    services.RecalculateSettlement = [](CSettlementDoc& doc, int level, DATA4* props, DATA4* conds, DATA4* rates,
                                        int keepTransferCode) {
        calc::RecalculateSettlement(doc, level, props, conds, rates, keepTransferCode);
    };
    SetSettlementCalcServices(services);
    RegisterResources();
    shell::RegisterCommandHandler(ID_VIEW_BALANCES, &RunViewBalancesCommand);
    shell::RegisterCommandHandler(ID_STATEMENT_CHEQUE_SPLITS, &RunStatementChqSplitsCommand);
    RegisterAdjustmentCommands();
    shell::RegisterCommandHandler(ID_CALCULATORS, &RunCalculatorsCommand);
    shell::RegisterCommandHandler(ID_BALANCE_SHEET, &RunBalanceSheetCommand);
    shell::RegisterCommandHandler(ID_SETTLEMENT_INSTRUCTIONS, &RunSettlementInstructionsCommand);
}

}  // namespace calc
