// The composition root: see composition_root.h.
#include "app/composition_root.h"

#include "agenda/ui/daily_agenda.h"
#include "agenda/ui/file_agenda.h"
#include "agenda/install.h"
#include "agenda/ui/settlement_book_install.h"
#include "agenda/ui/diary_install.h"
#include "archive/ui/install.h"
#include "calc/ui/install.h"
#include "controls/grid_report/resources.h"
#include "controls/resources.h"
#include "core/maintenance.h"
#include "core/printer_dc.h"
#include "documents/document_viewer.h"
#include "documents/install.h"
#include "documents/ui/install.h"
#include "file/ui/contract_command.h"
#include "file/ui/install.h"
#include "parties/ui/install.h"
#include "quotes/ui/install.h"
#include "reports/ui/install.h"
#include "services/ui/install.h"
#include "settings/ui/install.h"
#include "shell/command_context.h"
#include "shell/command_ids.h"
#include "shell/command_table.h"
#include "shell/install.h"
#include "shell/startup/install.h"
#include "trust/printing/ui/print_server.h"
#include "trust/reports/ui/install.h"
#include "trust/ui/install.h"

namespace app {

// Connects the program's parts before a window exists. The two maintenance commands registered
// here run on the session of the context they are given and then refresh the file summary,
// whatever the maintenance did, because its result is not looked at. InstallFolders calls this
// function midway through its sequence, after the shell's services are in place, so it needs no
// call of its own.
void RegisterMaintenanceCommands() {
    // The rights are the command table's; the server check is the maintenance's own.
    shell::RegisterCommandHandler(ID_REINDEX_DATABASE, [](shell::CommandContext& ctx) {
        OnReindexDatabase(ctx.Session());
        ctx.RefreshFileSummary();
    });
    shell::RegisterCommandHandler(ID_PURGE_DATABASES, [](shell::CommandContext& ctx) {
        OnPurgeDatabases(ctx.Session());
        ctx.RefreshFileSummary();
    });
}

// Must finish before the application creates its frame and view. Where a folder has separate
// resources, as the shell and trust do, they are registered ahead of its services. The order of
// the calls is kept by hand; nothing here checks it.
void InstallFolders() {
    InstallPrinterDevices();
    controls::RegisterResources();
    grid_report::RegisterResources();
    shell::RegisterResources();
    shell::InstallServices();
    shell::startup::InstallServices();
    RegisterMaintenanceCommands();
    parties::InstallServices();
    file::InstallServices();
    contract::InstallServices();
    settings::InstallServices();
    calc::InstallServices();
    trust::RegisterResources();
    trust::InstallServices();
    trust::InstallPrintServices();
    trust::InstallReportServices();
    documents::InstallServices();
    documents::InstallDialogServices();
    agenda::InstallServices();
    agenda::InstallSettlementBook();
    agenda::InstallFileAgenda();
    agenda::InstallDailyAgenda();
    agenda::InstallDiary();
    quotes::InstallServices();
    // The viewer is handed over as an address, so this call does not run it.
    reports::InstallServices(&DocumentViewer);
    services::InstallServices();
    archive::InstallServices();
}

}  // namespace app
