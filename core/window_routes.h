// Connects the routes of core/user_message.h to the window layer: message boxes become
// AfxMessageBox (or an owner-less MessageBox where a caption is given), and a close request
// becomes a WM_CLOSE posted to the application's main window. The shell installs them at
// start; tests of core keep their recorders instead.
#pragma once

void InstallWindowRoutes();
void RemoveWindowRoutes();
