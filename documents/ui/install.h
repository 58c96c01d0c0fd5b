// What this folder's dialogs give the folders before it: the clearance editor of trust/
// takes its one-entry dialog from here.
#pragma once

namespace documents {

void InstallDialogServices();

}  // namespace documents
