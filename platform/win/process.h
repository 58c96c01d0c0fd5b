// Starting programs and opening documents: CreateProcess, WinExec and ShellExecute over
// posix_spawn with argument vectors (never a shell command string), process handles, and
// the configurable commands that stand in for the desktop's file associations.
#pragma once

#include "platform/win/win_types.h"

#include <functional>
#include <string>
#include <vector>

#ifndef SW_HIDE
#define SW_HIDE 0
#define SW_SHOWNORMAL 1
#define SW_NORMAL 1
#define SW_SHOWMAXIMIZED 3
#define SW_MAXIMIZE 3
#define SW_SHOW 5
#endif

#define INFINITE 0xFFFFFFFFu
#define WAIT_OBJECT_0 0x00000000u
#define WAIT_TIMEOUT 0x00000102u
#define WAIT_FAILED 0xFFFFFFFFu
#define STILL_ACTIVE 259u
#define INVALID_HANDLE_VALUE ((HANDLE)(LONG_PTR)-1)

#define NORMAL_PRIORITY_CLASS 0x00000020
#define CREATE_NEW_CONSOLE 0x00000010
#define CREATE_NO_WINDOW 0x08000000
#define DETACHED_PROCESS 0x00000008

#define SE_ERR_FNF 2
#define SE_ERR_PNF 3
#define SE_ERR_ACCESSDENIED 5
#define SE_ERR_OOM 8
#define SE_ERR_NOASSOC 31

// Accepted and ignored: windows of started programs are the desktop's business.
struct STARTUPINFOA {
    DWORD cb;
    LPSTR lpReserved, lpDesktop, lpTitle;
    DWORD dwX, dwY, dwXSize, dwYSize, dwXCountChars, dwYCountChars, dwFillAttribute, dwFlags;
    WORD wShowWindow, cbReserved2;
    LPBYTE lpReserved2;
    HANDLE hStdInput, hStdOutput, hStdError;
};
typedef STARTUPINFOA STARTUPINFO;
typedef STARTUPINFOA* LPSTARTUPINFOA;

struct PROCESS_INFORMATION {
    HANDLE hProcess;
    HANDLE hThread;
    DWORD dwProcessId;
    DWORD dwThreadId;
};
typedef PROCESS_INFORMATION* LPPROCESS_INFORMATION;

// The program is `application` or else the first token of `commandLine` (quoted or up to a
// blank). It is looked up as a program path; a bare name in the program's folder, then on
// PATH, never in the current folder; a ".exe" ending that does not exist is dropped. The
// rest of the command line is split by the Windows rules into the argument vector.
// `environment` is a block of "name=value\0" entries ended by an extra zero, or null to
// inherit. Both handles in `info` must be closed with CloseHandle.
BOOL CreateProcessA(LPCSTR application, LPSTR commandLine, LPSECURITY_ATTRIBUTES processAttributes,
                    LPSECURITY_ATTRIBUTES threadAttributes, BOOL inheritHandles, DWORD flags,
                    LPVOID environment, LPCSTR currentDirectory, LPSTARTUPINFOA startup,
                    LPPROCESS_INFORMATION info);
// Above 31 on success, else a Windows error code.
UINT WinExec(LPCSTR commandLine, UINT show);
// Verb "open" (or null) of a program runs it with `parameters`; of a document, folder or
// URL it runs the command configured for the verb and the file's extension (default
// "xdg-open"). Returns a value above 32 on success, else SE_ERR_FNF, SE_ERR_PNF,
// SE_ERR_NOASSOC (no command for the verb, or the opener gave up) or SE_ERR_ACCESSDENIED.
// The started program is not waited for; the opener only for win::setOpenerWait.
HINSTANCE ShellExecuteA(HWND owner, LPCSTR verb, LPCSTR file, LPCSTR parameters, LPCSTR directory, INT show);

BOOL CloseHandle(HANDLE handle);
// For process handles: waits for the process to end. A finite wait counts time through the
// program's clock (win::clock), so tests with a fake clock never wait.
DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds);
// STILL_ACTIVE while running; the exit status, or 128 + the signal for a killed process.
BOOL GetExitCodeProcess(HANDLE process, LPDWORD exitCode);
BOOL TerminateProcess(HANDLE process, UINT exitCode);

inline BOOL CreateProcess(LPCSTR a, LPSTR c, LPSECURITY_ATTRIBUTES p, LPSECURITY_ATTRIBUTES t, BOOL i, DWORD f,
                          LPVOID e, LPCSTR d, LPSTARTUPINFOA s, LPPROCESS_INFORMATION pi) {
    return CreateProcessA(a, c, p, t, i, f, e, d, s, pi);
}
inline HINSTANCE ShellExecute(HWND o, LPCSTR v, LPCSTR f, LPCSTR p, LPCSTR d, INT s) {
    return ShellExecuteA(o, v, f, p, d, s);
}

namespace win {

// Splits a command line by the Windows rules: the first token is quoted or runs to a
// blank; later ones honour quotes, "" inside quotes, and backslashes before quotes.
std::vector<std::string> splitCommandLine(const std::string& commandLine);

// Shell commands, read on first use from $NORVA_SHELL_SETTINGS, else
// "$XDG_CONFIG_HOME/NorvaPlus/shell.conf". One a line, '#' starts a comment:
//   open = xdg-open            the verb for every file
//   open.docx = lowriter       the verb for one extension (wins over the verb alone)
//   runas = pkexec
// A command is split at blanks (double quotes group); "%1" stands for the file, else the
// file is added at the end. Built in: open and new = xdg-open, runas = pkexec.
void reloadShellSettings();
// Sets a command in code (an empty command removes it); until the next reload.
void setShellCommand(const std::string& verb, const std::string& extension, const std::string& command);

// The command configured for `verb` alone (no extension), split at blanks with double quotes
// grouping; empty when the verb has none. For callers that add arguments of their own.
std::vector<std::string> shellCommandArguments(const std::string& verb);

// Starts a program from an argument vector (native, UTF-8) without a shell and without
// waiting: a bare argv[0] is looked up in the program's folder, then on PATH. The child is
// reaped in the background. FALSE (GetLastError) when it was not started.
BOOL startArguments(const std::vector<std::string>& argv);

// Starts `commandLine` as CreateProcessA does, without waiting, and hands the program
// `secret` on its descriptor kSecretDescriptor: the read end of a pipe that holds the secret
// and then ends. So a password is never in the program's arguments, environment or a file,
// where other users of the machine could read it. FALSE (GetLastError) when not started.
inline constexpr int kSecretDescriptor = 3;
inline constexpr size_t kMaxSecretBytes = 4096;
BOOL startWithSecret(const std::string& commandLine, const std::string& secret);
// The started program's side: everything on `descriptor` up to its end ("" past
// kMaxSecretBytes or for -1); the descriptor is closed.
std::string readSecret(int descriptor);

// When "open" or "new" of a document finds no program, or the opener gives up within
// openerWait, the shell says so: the reporter gets the owner and the message, which names
// the document's native path. The document itself is left alone. Without a reporter the
// message goes to standard error. The window layer installs one that shows a message box.
using ShellFailureReporter = std::function<void(HWND owner, const std::string& message)>;
void setShellFailureReporter(ShellFailureReporter reporter);
// The message for a document no program opened (Windows-1252, the path native).
std::string documentNotOpenedMessage(const std::string& nativePath);
// How long an opener is watched for giving up before the document counts as handed over
// (default 2000 ms); returns the previous value. A desktop opener passes the document on and
// ends, with a non-zero status when nothing opens it; one still running has started a program.
int setOpenerWait(int milliseconds);

// For tests: while installed, programs are not started; the argument vector (native, UTF-8)
// and folder of each start go to the recorder, whose result decides success.
struct LaunchRequest {
    std::vector<std::string> argv;
    std::string directory;
    std::string secret;  // what startWithSecret handed over
};
class ScopedLaunchRecorder {
public:
    explicit ScopedLaunchRecorder(std::function<bool(const LaunchRequest&)> recorder);
    ~ScopedLaunchRecorder();
    ScopedLaunchRecorder(const ScopedLaunchRecorder&) = delete;
    ScopedLaunchRecorder& operator=(const ScopedLaunchRecorder&) = delete;
};

}  // namespace win
