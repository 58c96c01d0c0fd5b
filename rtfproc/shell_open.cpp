// The desktop's opener for the finished document: the shell's "open" verb, which runs the
// command configured for RTF files (by default the desktop's opener) without waiting.
#include "rtfproc/shell_open.h"

#include "platform/win/process.h"

namespace rtfproc {

namespace {

void DesktopOpen(const char* path) {
    // No window owns the document here (the desktop's own window stands for "none"). An RTF
    // file without a program is not a failed letter: the shell tells the user so itself.
    (void)ShellExecute(nullptr, "open", path, nullptr, nullptr, SW_SHOWNORMAL);
}

ShellOpener g_opener = nullptr;

}  // namespace

void OpenWithShell(const std::string& path) {
    (g_opener ? g_opener : &DesktopOpen)(path.c_str());
}

void SetShellOpener(ShellOpener opener) { g_opener = opener; }

}  // namespace rtfproc
