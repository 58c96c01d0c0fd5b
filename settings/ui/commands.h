// The main window's commands of this folder, as handlers of the shell's command table
// (installed by settings::InstallServices): Printer Setup, FTP Details and Edit User Data.
#pragma once

namespace shell {
class CommandContext;
}

namespace settings {

// The printer set-up dialog, then the connection is given back.
void OnPrinterDefaults(shell::CommandContext& ctx);
// The FTP details; after a saved OK the server program is told to reset its upload time.
void OnFtpDetails(shell::CommandContext& ctx);
// The logged-on user's own record in the users dialog, saved on OK under the record's
// lock; the connection is given back in every case.
void OnEditUser(shell::CommandContext& ctx);

}  // namespace settings
