// The composition root: every folder's resources and services, installed in layer order
// (a folder added later adds its call to InstallFolders), and the commands no folder below
// the program owns.
#pragma once

namespace app {

void InstallFolders();

// Database maintenance: Reindex Database and Purge Databases, which run on the server only
// (core/maintenance.h). Part of InstallFolders.
void RegisterMaintenanceCommands();

}  // namespace app
