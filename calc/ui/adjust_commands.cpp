// The adjustment commands the program has: see adjust_frame.h. Each adjustment adds its line.
#include "calc/ui/adjust_extra_charges_sheet.h"
#include "calc/ui/adjust_extra_rates.h"
#include "calc/ui/adjust_fees_sheet.h"
#include "calc/ui/adjust_frame.h"
#include "calc/ui/adjust_held_sheet.h"
#include "calc/ui/adjust_land_tax.h"
#include "calc/ui/adjust_shire_rates.h"
#include "calc/ui/adjust_strata_levies.h"
#include "calc/ui/adjust_water_board.h"
#include "calc/ui/adjust_water_consumption.h"
#include "calc/ui/adjust_water_rates.h"

#include "shell/command_ids.h"
#include "shell/command_table.h"

namespace calc {

// Connects ten command ids to their handlers in the shell's command table, so that choosing a
// command reaches the right adjustment. Only function addresses are passed, so no sheet opens and
// no record is read here. It has to run before the shell looks these ids up. Ordinary and regional
// water rates have separate ids and separate handlers, so a new variant needs its own line as well
// as its own function.
void RegisterAdjustmentCommands() {
    shell::RegisterCommandHandler(ID_FEES_AND_DUTIES, &RunFeesAndDutiesCommand);
    shell::RegisterCommandHandler(ID_LAND_TAX, &RunLandTaxCommand);
    shell::RegisterCommandHandler(ID_SHIRE_RATES, &RunShireRatesCommand);
    shell::RegisterCommandHandler(ID_EXTRA_CHARGES, &RunExtraChargesCommand);
    shell::RegisterCommandHandler(ID_HELD_IN_TRUST, &RunHeldInTrustCommand);
    shell::RegisterCommandHandler(ID_WATER_CONSUMPTION, &RunWaterConsumptionCommand);
    shell::RegisterCommandHandler(ID_WATER_RATES, &RunWaterRatesCommand);
    shell::RegisterCommandHandler(ID_WATER_RATES_REGIONAL, &RunRegionalWaterRatesCommand);
    shell::RegisterCommandHandler(ID_STRATA_LEVIES, &RunStrataLeviesCommand);
    shell::RegisterCommandHandler(ID_EXTRA_RATES, &RunExtraRatesCommand);
}

}  // namespace calc
