// What the shell gives the program: the main window's resources (strings, menus, shortcuts,
// the current-file pane's template, the wallpaper, the icons) and the ways core reaches the
// user and the main window (message boxes, the close request, progress windows).
#pragma once

namespace shell {

// Registers the main window's resources; later calls do nothing.
void RegisterResources();

// Routes core's messages, close requests and progress windows to the window layer.
void InstallServices();
// Takes the routes back, before the windows are gone.
void RemoveServices();

}  // namespace shell
