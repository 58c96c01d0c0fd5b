// What the outside services give the program: their templates and pictures, and the handler
// of the title-insurance command (32797), which runs the order and then gives the connection
// back. The program installs them at start; a test installs them when it needs them.
#pragma once

namespace services {

void InstallServices();

}  // namespace services
