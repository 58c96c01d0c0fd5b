// What this folder gives the session: the grid report's PDF optimiser and document viewer.
#pragma once

namespace documents {

void InstallServices();

}  // namespace documents
