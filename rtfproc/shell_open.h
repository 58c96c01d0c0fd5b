// Handing the finished document to the desktop ("open" through the shell). The opener is a
// replaceable function so that tests record the call instead of starting a program.
#pragma once

#include <string>

namespace rtfproc {

// Receives the document's program path. The result of the shell is not examined.
using ShellOpener = void (*)(const char* path);

// Opens the document with the program the desktop associates with it.
void OpenWithShell(const std::string& path);

// Replaces the opener; null restores the desktop's.
void SetShellOpener(ShellOpener opener);

}  // namespace rtfproc
