// The archive folder's services: see install.h.
#include "archive/ui/install.h"

#include "archive/ui/archive_list.h"
#include "archive/ui/archive_report.h"
#include "archive/ui/backup_dialogs.h"
#include "archive/ui/restore_files.h"
#include "archive/ui/system_ledgers.h"

#include "shell/command_context.h"
#include "shell/command_ids.h"
#include "shell/command_table.h"
#include "shell/handler_pattern.h"

#include <memory>

namespace archive {

namespace {

// Fills m_names before DoModal, because the dialog copies them to its list while it opens. It
// returns only when the user has closed the dialog.
void ShowBackupFailed(const std::vector<CString>& failures) {
    CBackupFailed dialog;
    for (const CString& f : failures) dialog.m_names.Add(f);
    dialog.DoModal();
}

void RunBackupCommand(shell::CommandContext& ctx) {
    shell::RunListPattern(ctx, [&] { return std::make_unique<shell::DialogSteps<CBackupDialog>>(ctx.Session()); });
}

// Serves both the restore and the e-mail command. The mode and the folder must be set before the
// dialog opens, since its OnInitDialog picks the captions and fills the list from them. The
// function object holds references to this call's arguments and must not outlive it.
void RunRestoreFiles(shell::CommandContext& ctx, bool email) {
    shell::RunRestoreCommand(ctx, email, [&](const CString& folder) {
        auto steps = std::make_unique<shell::DialogSteps<CRestoreFiles>>(ctx.Session());
        steps->dialog.m_emailMode = email;
        steps->dialog.m_currentDirectory = folder;
        return steps;
    });
}

// Registered handlers take only the context, so these two wrappers supply the mode.
void RunRestoreCommandHandler(shell::CommandContext& ctx) { RunRestoreFiles(ctx, false); }
void RunEmailCommandHandler(shell::CommandContext& ctx) { RunRestoreFiles(ctx, true); }

}  // namespace

// Connects the dialogs to the program: the presenter lets the backup run show its failures without
// knowing the dialog class, and each command ID gets its handler. Call it before any of these
// commands can be issued.
void InstallServices() {
    RegisterArchiveResources();
    SetBackupFailedPresenter(&ShowBackupFailed);
    shell::RegisterCommandHandler(ID_BACKUP_DATABASE, &RunBackupCommand);
    shell::RegisterCommandHandler(ID_RESTORE_DATABASE, &RunRestoreCommandHandler);
    shell::RegisterCommandHandler(ID_EMAIL_DATABASE, &RunEmailCommandHandler);
    shell::RegisterCommandHandler(ID_ARCHIVE_REPORT, &RunArchiveReportCommand);
    shell::RegisterCommandHandler(ID_ARCHIVE_SEARCH, &RunArchiveSearchCommand);
    shell::RegisterCommandHandler(ID_ARCHIVE_SYSTEM_LEDGER, &RunArchiveSystemLedgerCommand);
}

}  // namespace archive
