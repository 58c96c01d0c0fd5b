// The desktop's opener for the finished document. The program is started detached (its
// parent exits at once and is reaped here), so the caller neither waits for the word
// processor nor leaves a zombie behind, and nothing of it outlives this library's code.
#include "rtfproc/shell_open.h"

#include "platform/win/paths.h"

#include <cerrno>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

namespace rtfproc {

namespace {

void DesktopOpen(const char* path) {
    const std::string native = win::toNativePath(path);
    if (native.empty()) return;
    char program[] = "xdg-open";
    char* argv[] = {program, const_cast<char*>(native.c_str()), nullptr};
    pid_t child = fork();
    if (child < 0) return;
    if (child == 0) {
        if (fork() == 0) {
            execvp(program, argv);
            _exit(127);
        }
        _exit(0);
    }
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
}

ShellOpener g_opener = nullptr;

}  // namespace

void OpenWithShell(const std::string& path) {
    (g_opener ? g_opener : &DesktopOpen)(path.c_str());
}

void SetShellOpener(ShellOpener opener) { g_opener = opener; }

}  // namespace rtfproc
