// The outside services' installation: see install.h.
#include "services/install.h"

#include "services/resources.h"
#include "services/title_insurance_command.h"
#include "shell/command_context.h"
#include "shell/command_ids.h"
#include "shell/command_table.h"

namespace services {

// Registers the resources, then ties ID_TITLE_INSURANCE to OnTitleInsurance in the shell's command
// table; the command has no handler from here until this has run.
void InstallServices() {
    RegisterResources();
    shell::RegisterCommandHandler(ID_TITLE_INSURANCE, [](shell::CommandContext& ctx) { OnTitleInsurance(ctx); });
}

}  // namespace services
