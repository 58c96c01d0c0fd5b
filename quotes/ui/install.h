// The quotes folder's services for the program: the dialogs' resources and the View Quotes
// command's handler.
#pragma once

namespace quotes {
void InstallServices();
}  // namespace quotes
