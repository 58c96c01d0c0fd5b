// What this folder gives the program: see install.h.
#include "parties/install.h"

#include "parties/lookup_lists.h"
#include "parties/resources.h"
#include "shell/command_context.h"
#include "shell/command_table.h"

namespace parties {

namespace {

void RunLookupLists(shell::CommandContext& ctx) {
    const shell::CommandEntry* entry = shell::FindCommand(ctx.CommandId());
    if (!entry || entry->listNumber < 0) return;
    CLookupLists dlg;
    dlg.listType = entry->listNumber;
    dlg.DoModal();
    ctx.ReleaseConnection();
}

}  // namespace

void InstallServices() {
    RegisterResources();
    // The Lookups menu's list items are the entries that carry a list number.
    for (const shell::CommandEntry& entry : shell::AllCommands())
        if (entry.listNumber >= 0) shell::RegisterCommandHandler(entry.id, &RunLookupLists);
}

}  // namespace parties
