// What the start-up gives the session: the steps that refresh the file summary and build the
// status bar's text, for the frame and the panes that cannot call the start-up directly.
#pragma once

namespace shell::startup {

void InstallServices();

}  // namespace shell::startup
