// NorvaSetup: the installer of a demo office (shell/startup/office_setup.h), whose settlement
// file is written as the New File sheet writes one and its figures worked out.
#include "calc/recalculate.h"
#include "file/calc_services.h"
#include "file/demo_file.h"
#include "shell/startup/office_setup.h"

int main(int argc, char** argv) {
    SettlementCalcServices services;
    services.RecalculateSettlement = [](CSettlementDoc& doc, int level, DATA4* props, DATA4* conds, DATA4* rates,
                                        int keepTransferCode) {
        calc::RecalculateSettlement(doc, level, props, conds, rates, keepTransferCode);
    };
    SetSettlementCalcServices(services);
    return shell::OfficeSetupMain(argc, argv, &WriteDemoFile);
}
