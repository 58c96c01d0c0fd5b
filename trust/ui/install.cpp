// The trust folder's resources and command handlers: see install.h.
#include "trust/ui/install.h"

#include "shell/command_context.h"
#include "shell/command_ids.h"
#include "shell/command_table.h"
#include "shell/handler_pattern.h"
#include "trust/ui/iba_dialogs.h"
#include "trust/ui/iba_resources.h"
#include "trust/ui/resources.h"
#include "trust/ui/trust_dialogs.h"

#include <memory>

namespace trust {

void RegisterResources() { ui::RegisterResources(); }

void InstallServices() {
    shell::RegisterCommandHandler(ID_TRUST_STATUS, [](shell::CommandContext& ctx) {
        shell::RunListPattern(ctx, [&ctx] { return std::make_unique<shell::DialogSteps<CTrustStatus>>(ctx.Session()); });
    });
    shell::RegisterCommandHandler(ID_TRANSACTION_NUMBERS, [](shell::CommandContext& ctx) {
        shell::RunListPattern(ctx, [&ctx] {
            return std::make_unique<shell::DialogSteps<CTrustSetTransactionNumbers>>(ctx.Session());
        });
    });
    shell::RegisterCommandHandler(ID_IBA_CREATE, [](shell::CommandContext& ctx) {
        shell::RunListPattern(ctx, [&ctx] { return std::make_unique<shell::DialogSteps<CIBA_Create>>(ctx.Session()); });
    });
    shell::RegisterCommandHandler(ID_INTEREST_BEARING_STARTUP, [](shell::CommandContext& ctx) {
        shell::RunListPattern(ctx, [&ctx] {
            return std::make_unique<shell::DialogSteps<CTrustIntBearEnter>>(ctx.Session());
        });
    });
    shell::RegisterCommandHandler(ID_IBA_TRIAL_BALANCE, [](shell::CommandContext& ctx) {
        PrintIbaTrialBalance(ctx.Session());
        ctx.ReleaseConnection();
    });
}

}  // namespace trust
