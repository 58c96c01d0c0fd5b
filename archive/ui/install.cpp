// The archive folder's services: see install.h.
#include "archive/ui/install.h"

#include "archive/ui/backup_dialogs.h"

#include "shell/command_context.h"
#include "shell/command_ids.h"
#include "shell/command_table.h"
#include "shell/handler_pattern.h"

#include <memory>

namespace archive {

namespace {

void ShowBackupFailed(const std::vector<CString>& failures) {
    CBackupFailed dialog;
    for (const CString& f : failures) dialog.m_names.Add(f);
    dialog.DoModal();
}

void RunBackupCommand(shell::CommandContext& ctx) {
    shell::RunListPattern(ctx, [&] { return std::make_unique<shell::DialogSteps<CBackupDialog>>(ctx.Session()); });
}

}  // namespace

void InstallServices() {
    RegisterArchiveResources();
    SetBackupFailedPresenter(&ShowBackupFailed);
    shell::RegisterCommandHandler(ID_BACKUP_DATABASE, &RunBackupCommand);
}

}  // namespace archive
