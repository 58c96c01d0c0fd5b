// The archive folder's services for the program: the dialogs' resources, the Backup Failed
// dialog behind the backup run, and the handlers of the backup, restore, e-mail, archive
// report, archive search and system-ledger archive commands.
#pragma once

namespace archive {
void InstallServices();
}  // namespace archive
