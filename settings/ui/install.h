// What this folder gives the session: the factory of the application's printer list, the
// company database dialog, the folder chooser for the shared network drive and the
// server-name prompt of the first connection, and the handlers of the Printer Setup, FTP
// Details, Edit User Data, Rates Library, Water Consumption, Fee Chart and Miscellaneous
// commands. The program installs them at start; a test installs them when it needs them.
#pragma once

namespace settings {

void InstallServices();

}  // namespace settings
