// What this folder gives the program: see install.h.
#include "parties/ui/install.h"

#include "parties/ui/company_view.h"
#include "parties/ui/lookup_lists.h"
#include "parties/ui/referrer_lists.h"
#include "parties/ui/resources.h"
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

// Third Parties (32840), Local Authority (32844) and Clients (32839).
void RunCompanyView(shell::CommandContext& ctx) {
    COtherCompanyView dlg;
    dlg.mode = ctx.CommandId() == 32844 ? "A" : ctx.CommandId() == 32839 ? "C" : "";
    dlg.DoModal();
    ctx.ReleaseConnection();
}

// Referred By (32845) and Sales Reps (32846).
void RunReferrerList(shell::CommandContext& ctx) {
    if (ctx.CommandId() == 32846) {
        COtherRepsView dlg;
        dlg.DoModal();
    } else {
        COtherReferedByView dlg;
        dlg.DoModal();
    }
    ctx.ReleaseConnection();
}

}  // namespace

void InstallServices() {
    RegisterResources();
    // The Lookups menu's list items are the entries that carry a list number.
    for (const shell::CommandEntry& entry : shell::AllCommands())
        if (entry.listNumber >= 0) shell::RegisterCommandHandler(entry.id, &RunLookupLists);
    for (unsigned id : {32839u, 32840u, 32844u}) shell::RegisterCommandHandler(id, &RunCompanyView);
    for (unsigned id : {32845u, 32846u}) shell::RegisterCommandHandler(id, &RunReferrerList);
}

}  // namespace parties
