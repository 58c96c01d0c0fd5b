// Process start, process handles and shell execution. Every start goes through spawnArgv,
// one posix_spawn of an argument vector with default signal handling in the child.
#include "platform/win/process.h"

#include "platform/win/clock.h"
#include "platform/win/codepage.h"
#include "platform/win/module.h"
#include "platform/win/paths.h"
#include "platform/win/win_error.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <set>
#include <thread>

// spawnArgv passes this to the child when the caller supplies no environment of its own.
extern char** environ;

namespace win {
namespace {

// --- command lines ---------------------------------------------------------------------

bool isBlank(char c) { return c == ' ' || c == '\t'; }

// POSIX-style splitting for the trusted command templates of the shell settings.
std::vector<std::string> splitTemplate(const std::string& s) {
    // `any` records that a word has begun even if it is still empty, so "" in quotes yields an
    // empty argument while a run of blanks yields none. Backslashes are ordinary characters here,
    // unlike in splitCommandLine.
    std::vector<std::string> out;
    std::string cur;
    bool inQuotes = false, any = false;
    for (char c : s) {
        if (c == '"') {
            inQuotes = !inQuotes;
            any = true;
        } else if (isBlank(c) && !inQuotes) {
            if (any) out.push_back(cur);
            cur.clear();
            any = false;
        } else {
            cur += c;
            any = true;
        }
    }
    if (any) out.push_back(cur);
    return out;
}

// --- shell settings --------------------------------------------------------------------

struct ShellSettings {
    // Guards the two fields below; the settings are read on first use, not at program start.
    std::mutex mutex;
    bool loaded = false;
    std::map<std::string, std::string> commands;  // "verb" or "verb.ext", lower case
};

ShellSettings& shellSettings() {
    static ShellSettings s;
    return s;
}

std::string lower(std::string s) {
    for (char& c : s) c = static_cast<char>(cp1252Lower(static_cast<unsigned char>(c)));
    return s;
}

// The carriage return is in the set so that a settings file with Windows line ends gives the same
// keys and commands.
std::string trim(const std::string& s) {
    size_t b = s.find_first_not_of(" \t\r");
    if (b == std::string::npos) return {};
    size_t e = s.find_last_not_of(" \t\r");
    return s.substr(b, e - b + 1);
}

std::string shellSettingsFile() {
    if (const char* f = std::getenv("NORVA_SHELL_SETTINGS"); f && *f) return f;
    std::string config;
    if (const char* x = std::getenv("XDG_CONFIG_HOME"); x && *x) config = x;
    else config = std::string(std::getenv("HOME") ? std::getenv("HOME") : "") + "/.config";
    return config + "/NorvaPlus/shell.conf";
}

// The caller must hold s.mutex. Unlike the path settings, a key with an empty command removes an
// entry, so the line "runas =" takes away the default for that verb.
void loadShellLocked(ShellSettings& s) {
    s.commands = {{"open", "xdg-open"}, {"new", "xdg-open"}, {"runas", "pkexec"}};
    std::ifstream in(shellSettingsFile());
    std::string line;
    while (std::getline(in, line)) {
        if (auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
        auto eq = line.find('=');
        if (eq == std::string::npos) continue;
        // Only the key is lower-cased; the command keeps its case because it holds native file
        // names. The first '=' divides the line, so a command may contain more of them.
        std::string key = lower(trim(line.substr(0, eq))), command = trim(line.substr(eq + 1));
        if (key.empty()) continue;
        if (command.empty()) s.commands.erase(key);
        else s.commands[key] = command;
    }
    s.loaded = true;
}

// The entry for verb and extension goes before the plain verb: "open" with "pdf" tries "open.pdf",
// then "open", and gives "" when neither exists. Both arguments must already be lower case, as the
// keys are.
std::string shellCommandFor(const std::string& verb, const std::string& extension) {
    ShellSettings& s = shellSettings();
    std::lock_guard<std::mutex> lock(s.mutex);
    if (!s.loaded) loadShellLocked(s);
    if (!extension.empty())
        if (auto it = s.commands.find(verb + "." + extension); it != s.commands.end()) return it->second;
    auto it = s.commands.find(verb);
    return it == s.commands.end() ? std::string() : it->second;
}

// --- starting --------------------------------------------------------------------------

std::mutex g_recorderMutex;
// While this is set, spawnArgv hands each start to it and starts nothing.
std::function<bool(const LaunchRequest&)> g_recorder;

// The check for a regular file is needed because a directory with search permission also passes
// access with X_OK. stat follows links, so a link to a program counts.
bool isExecutableFile(const std::string& native) {
    struct stat st;
    return stat(native.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(native.c_str(), X_OK) == 0;
}

// The length is compared first; without that, the subtraction would wrap around for a text shorter
// than the tail.
bool endsWithNoCase(const std::string& s, std::string_view tail) {
    return s.size() >= tail.size() && equalsNoCase(std::string_view(s).substr(s.size() - tail.size()), tail);
}

// The native program a command token names, "" when there is none.
std::string resolveProgram(const std::string& token) {
    // The name as given goes first, then the one without its suffix, so "tool.exe" can find a
    // native program called "tool".
    auto candidates = [](const std::string& native) {
        std::vector<std::string> c{native};
        if (endsWithNoCase(native, ".exe")) c.push_back(native.substr(0, native.size() - 4));
        return c;
    };
    // A token with a separator or a drive letter is a path: it is looked up in that one place and
    // PATH is not consulted.
    if (token.find_first_of("\\/") != std::string::npos || (token.size() >= 2 && token[1] == ':')) {
        std::string native = toNativePath(token);
        if (native.empty()) return {};
        if (endsWithNoCase(token, ".exe")) {
            // Resolve the shorter name too, so "X.EXE" finds "x" whatever its case.
            std::string bare = toNativePath(token.substr(0, token.size() - 4));
            for (const auto& c : {native, bare})
                if (isExecutableFile(c)) return c;
            return {};
        }
        return isExecutableFile(native) ? native : std::string();
    }
    std::string name = cp1252ToUtf8(token);
    // The program's own folder is searched before the folders of PATH. Names are compared exactly
    // here; there is no case-insensitive scan as in toNativePath.
    std::vector<std::string> folders{programFolder()};
    if (const char* path = std::getenv("PATH")) {
        std::string p(path);
        size_t i = 0;
        // The comparison includes p.size() so the loop ends only after the last entry, whose end
        // is set to the string's length. Empty entries fail the j > i test.
        while (i <= p.size()) {
            size_t j = p.find(':', i);
            if (j == std::string::npos) j = p.size();
            if (j > i && p[i] == '/') folders.push_back(p.substr(i, j - i));  // relative entries skipped
            i = j + 1;
        }
    }
    for (const auto& f : folders)
        for (const auto& c : candidates(f + "/" + name))
            if (isExecutableFile(c)) return c;
    return {};
}

// One child has two of these, one for the process and one for its thread. `done` means the exit
// status has been collected or is lost; from then on the pid must not be waited for or signalled,
// since the system may give it to another process.
struct ProcessHandle {
    pid_t pid;
    bool done = false;
    DWORD exitCode = STILL_ACTIVE;
    bool isThread = false;
    // Not owned. CloseHandle clears it when the process handle goes first, so it does not dangle.
    ProcessHandle* process = nullptr;  // for the thread handle: its process
};

std::mutex g_handleMutex;
// Holds the handles that are open. A value from a caller is looked up here by address before it is
// dereferenced, so a closed or foreign handle is turned away without touching its memory.
std::set<ProcessHandle*> g_handles;

// The caller must hold g_handleMutex. A thread handle gives null as well, so waiting on one fails
// with ERROR_INVALID_HANDLE.
ProcessHandle* processOf(HANDLE h) {
    auto* p = static_cast<ProcessHandle*>(h);
    if (!g_handles.count(p)) return nullptr;
    return p->isThread ? nullptr : p;
}

DWORD statusToExitCode(int status) {
    if (WIFEXITED(status)) return static_cast<DWORD>(WEXITSTATUS(status));
    // Follows the shell convention: a child ended by SIGKILL, signal 9, yields 137.
    if (WIFSIGNALED(status)) return 128u + static_cast<DWORD>(WTERMSIG(status));
    return 1;
}

// Starts argv[0] with the rest as arguments; `secretFd`, when not -1, becomes the child's
// kSecretDescriptor. Returns a Win32 error code.
DWORD spawnArgv(const std::vector<std::string>& argv, const std::vector<std::string>* env, const std::string& directory,
                pid_t& pid, int secretFd = -1) {
    {
        // The lock stays held while the recorder runs, so a recorder must not start a process
        // itself or create or destroy a ScopedLaunchRecorder; either would block on this mutex.
        std::lock_guard<std::mutex> lock(g_recorderMutex);
        if (g_recorder) {
            // A pid of 0 tells the callers that nothing was started; reapLater and openerGaveUp
            // return at once for it.
            pid = 0;
            LaunchRequest request{argv, directory, {}};
            // readSecret closes the descriptor it is given, and the caller closes its own
            // afterwards, so a duplicate is passed.
            if (secretFd >= 0) request.secret = readSecret(fcntl(secretFd, F_DUPFD_CLOEXEC, 0));
            return g_recorder(request) ? ERROR_SUCCESS : ERROR_FILE_NOT_FOUND;
        }
    }
    // These pointers borrow the strings' storage; argv and env must stay unchanged until
    // posix_spawn returns.
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    std::vector<char*> envp;
    if (env) {
        for (const auto& e : *env) envp.push_back(const_cast<char*>(e.c_str()));
        envp.push_back(nullptr);
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (!directory.empty()) posix_spawn_file_actions_addchdir_np(&actions, directory.c_str());
    // dup2 onto the fixed number clears close-on-exec there only; every other descriptor of
    // the program stays closed on exec.
    if (secretFd >= 0) posix_spawn_file_actions_adddup2(&actions, secretFd, kSecretDescriptor);
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    // Blocked and ignored signals survive exec, so without this the child would inherit whatever
    // the program had blocked or ignored.
    sigset_t none, all;
    sigemptyset(&none);
    sigfillset(&all);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setsigdefault(&attr, &all);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    // posix_spawn does not search PATH, so argv[0] must already be a path to the program. It
    // returns the error number instead of setting errno.
    int rc = posix_spawn(&pid, args[0], &actions, &attr, args.data(), env ? envp.data() : environ);
    posix_spawnattr_destroy(&attr);
    posix_spawn_file_actions_destroy(&actions);
    // ENOENT can mean a missing program or a missing start folder; looking at the folder tells the
    // two apart.
    if (rc == ENOENT && !directory.empty()) {
        struct stat st;
        if (stat(directory.c_str(), &st) != 0) return ERROR_DIRECTORY;
    }
    return rc == 0 ? ERROR_SUCCESS : errorFromErrno(rc);
}

// A child nobody will wait for is reaped in the background, so it never lingers as a zombie.
void reapLater(pid_t pid) {
    // waitpid with 0 would wait for any child in the same process group and could take a status
    // that belongs to someone else.
    if (pid <= 0) return;
    std::thread([pid] {
        int status;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
}

std::mutex g_reporterMutex;
ShellFailureReporter g_reporter;
// Atomic because openerGaveUp reads it without a lock while setOpenerWait may change it from
// another thread.
std::atomic<int> g_openerWaitMs{2000};

void reportNotOpened(HWND owner, const std::string& nativePath) {
    const std::string message = documentNotOpenedMessage(nativePath);
    // The reporter is copied under the lock and called after it is released, so it may take its
    // time or even install another reporter without a deadlock.
    ShellFailureReporter reporter;
    {
        std::lock_guard<std::mutex> lock(g_reporterMutex);
        reporter = g_reporter;
    }
    if (reporter) reporter(owner, message);
    else std::fprintf(stderr, "%s\n", cp1252ToUtf8(message).c_str());
}

// True when the opener ended with a failure inside the wait; one still running is left to
// the background reaper.
bool openerGaveUp(pid_t pid) {
    if (pid <= 0) return false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(g_openerWaitMs.load());
    for (;;) {
        int status = 0;
        const pid_t r = waitpid(pid, &status, WNOHANG);
        if (r == pid) return statusToExitCode(status) != 0;
        // With the status out of reach the outcome is unknown, and that is not treated as a
        // failure to open.
        if (r < 0 && errno != EINTR) return false;
        // The deadline is tested after the poll, so even a wait of 0 looks at the child once.
        if (std::chrono::steady_clock::now() >= deadline) {
            reapLater(pid);
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

std::string extensionOf(const std::string& file) {
    auto sep = file.find_last_of("\\/");
    auto dot = file.find_last_of('.');
    // A dot before the last separator belongs to a folder: "/a.b/file" has no extension, while
    // "x.tar.GZ" gives "gz".
    if (dot == std::string::npos || (sep != std::string::npos && dot < sep)) return {};
    return lower(file.substr(dot + 1));
}

// At least two letters, digits, '+', '-' or '.' must stand before the first colon. "mailto:a"
// passes; "\\server\a:b" fails on its backslashes.
bool isUrl(const std::string& s) {
    auto colon = s.find(':');
    if (colon == std::string::npos || colon < 2) return false;  // "C:" is a drive
    for (size_t i = 0; i < colon; ++i)
        if (!std::isalnum(static_cast<unsigned char>(s[i])) && s[i] != '+' && s[i] != '-' && s[i] != '.') return false;
    return true;
}

}  // namespace

// Follows the Microsoft C runtime's quoting rules, where the program name is read differently from
// the arguments. A blank line gives an empty list.
std::vector<std::string> splitCommandLine(const std::string& line) {
    std::vector<std::string> out;
    size_t i = 0, n = line.size();
    while (i < n && isBlank(line[i])) ++i;
    if (i >= n) return out;
    // The program name: no escapes, quotes only group.
    std::string first;
    // Backslashes are copied as they are, so a quoted "C:\Program Files\a.exe" comes through
    // whole. A missing closing quote takes the rest of the line.
    if (line[i] == '"') {
        ++i;
        while (i < n && line[i] != '"') first += line[i++];
        if (i < n) ++i;
    } else {
        while (i < n && !isBlank(line[i])) first += line[i++];
    }
    out.push_back(first);
    for (;;) {
        while (i < n && isBlank(line[i])) ++i;
        if (i >= n) break;
        std::string arg;
        bool inQuotes = false;
        while (i < n && (inQuotes || !isBlank(line[i]))) {
            // Backslashes are special only in front of a quote. Two and a quote give one
            // backslash, and the quote then opens or closes a group; three and a quote give one
            // backslash and a literal quote; in a\\b both stay.
            if (line[i] == '\\') {
                size_t slashes = 0;
                while (i < n && line[i] == '\\') ++slashes, ++i;
                if (i < n && line[i] == '"') {
                    arg.append(slashes / 2, '\\');
                    if (slashes % 2) {
                        arg += '"';
                        ++i;
                    }
                } else {
                    arg.append(slashes, '\\');
                }
            } else if (line[i] == '"') {
                // Inside quotes a doubled quote stands for one literal quote, and the group stays
                // open.
                if (inQuotes && i + 1 < n && line[i + 1] == '"') {
                    arg += '"';
                    i += 2;
                } else {
                    inQuotes = !inQuotes;
                    ++i;
                }
            } else {
                arg += line[i++];
            }
        }
        // Pushed even when empty, so a pair of quotes on its own passes an empty argument.
        out.push_back(arg);
    }
    return out;
}

void reloadShellSettings() {
    ShellSettings& s = shellSettings();
    std::lock_guard<std::mutex> lock(s.mutex);
    loadShellLocked(s);
}

void setShellCommand(const std::string& verb, const std::string& extension, const std::string& command) {
    ShellSettings& s = shellSettings();
    std::lock_guard<std::mutex> lock(s.mutex);
    // Loading first keeps a later first use from reading the file over the command set here.
    if (!s.loaded) loadShellLocked(s);
    std::string key = lower(verb) + (extension.empty() ? "" : "." + lower(extension));
    if (command.empty()) s.commands.erase(key);
    else s.commands[key] = command;
}

// Gives the words of the verb's plain command, with any "%1" still in place, and an empty list
// when the verb has no command. Commands tied to an extension are not considered.
std::vector<std::string> shellCommandArguments(const std::string& verb) {
    return splitTemplate(shellCommandFor(lower(verb), {}));
}

// The arguments are native UTF-8 text and go to the child unchanged. A bare name is converted for
// resolveProgram, which expects Windows-1252; a name with a slash is used as it stands and must be
// an executable file.
BOOL startArguments(const std::vector<std::string>& argv) {
    if (argv.empty() || argv[0].empty()) return failWith(ERROR_INVALID_PARAMETER);
    std::vector<std::string> args = argv;
    if (args[0].find('/') == std::string::npos) args[0] = resolveProgram(utf8ToCp1252(args[0]));
    else if (!isExecutableFile(args[0])) args[0].clear();
    if (args[0].empty()) return failWith(ERROR_FILE_NOT_FOUND);
    pid_t pid = 0;
    const DWORD rc = spawnArgv(args, nullptr, {}, pid);
    if (rc != ERROR_SUCCESS) return failWith(rc);
    reapLater(pid);
    return TRUE;
}

void setShellFailureReporter(ShellFailureReporter reporter) {
    std::lock_guard<std::mutex> lock(g_reporterMutex);
    g_reporter = std::move(reporter);
}

std::string documentNotOpenedMessage(const std::string& nativePath) {
    return "No program could open the document\n" + utf8ToCp1252(nativePath) + "\nThe document has been kept.";
}

// Returns the former wait so a caller can put it back; a negative value counts as 0.
int setOpenerWait(int milliseconds) { return g_openerWaitMs.exchange(milliseconds < 0 ? 0 : milliseconds); }

ScopedLaunchRecorder::ScopedLaunchRecorder(std::function<bool(const LaunchRequest&)> recorder) {
    std::lock_guard<std::mutex> lock(g_recorderMutex);
    g_recorder = std::move(recorder);
}

// Recorders do not nest: ending one leaves none set, even if another was in place before it.
ScopedLaunchRecorder::~ScopedLaunchRecorder() {
    std::lock_guard<std::mutex> lock(g_recorderMutex);
    g_recorder = nullptr;
}

}  // namespace win

using namespace win;

namespace {

BOOL startProcess(LPCSTR application, LPSTR commandLine, LPVOID environment, LPCSTR currentDirectory,
                  LPPROCESS_INFORMATION info, int secretFd) {
    if (!info || (!application && (!commandLine || !*commandLine))) return failWith(ERROR_INVALID_PARAMETER);
    std::vector<std::string> args = splitCommandLine(commandLine ? commandLine : "");
    // `application` decides which program runs when it is given; the first word of the command
    // line is then only a placeholder.
    std::string program = application ? std::string(application) : args.empty() ? std::string() : args[0];
    std::string native = resolveProgram(program);
    if (native.empty()) return failWith(ERROR_FILE_NOT_FOUND);
    std::vector<std::string> argv{native};
    // Counting from 1 skips the program word in either case, because argv[0] is already the
    // resolved native path.
    for (size_t i = 1; i < args.size(); ++i) argv.push_back(cp1252ToUtf8(args[i]));

    std::vector<std::string> env;
    if (environment) {
        // The block is a row of zero-terminated strings ended by an empty one: "A=1", "B=2", ""
        // yields two entries.
        for (const char* p = static_cast<const char*>(environment); *p; p += std::strlen(p) + 1)
            env.push_back(cp1252ToUtf8(p));
    }
    std::string dir;
    if (currentDirectory) {
        dir = toNativePath(currentDirectory);
        // Only a folder with no mapping is caught here; one that does not exist is found by
        // spawnArgv, with the same error code.
        if (dir.empty()) return failWith(ERROR_DIRECTORY);
    }
    pid_t pid = 0;
    DWORD rc = spawnArgv(argv, environment ? &env : nullptr, dir, pid, secretFd);
    if (rc != ERROR_SUCCESS) return failWith(rc);

    auto* proc = new ProcessHandle{pid};
    // Marking the process as ended with code 0 makes waits on a recorded start return at once and
    // keeps pid 0 away from waitpid and kill.
    if (pid == 0) {  // recorded, not started
        proc->done = true;
        proc->exitCode = 0;
    }
    auto* thread = new ProcessHandle{pid, false, STILL_ACTIVE, true, proc};
    {
        std::lock_guard<std::mutex> lock(g_handleMutex);
        g_handles.insert(proc);
        g_handles.insert(thread);
    }
    info->hProcess = proc;
    info->hThread = thread;
    info->dwProcessId = static_cast<DWORD>(pid);
    // There is no separate thread id to report, so the process id serves for both.
    info->dwThreadId = static_cast<DWORD>(pid);
    return TRUE;
}

}  // namespace

// The unnamed parameters have no effect: security attributes, handle inheritance, creation flags
// and startup information are ignored.
BOOL CreateProcessA(LPCSTR application, LPSTR commandLine, LPSECURITY_ATTRIBUTES, LPSECURITY_ATTRIBUTES, BOOL, DWORD,
                    LPVOID environment, LPCSTR currentDirectory, LPSTARTUPINFOA, LPPROCESS_INFORMATION info) {
    return startProcess(application, commandLine, environment, currentDirectory, info, -1);
}

namespace win {

BOOL startWithSecret(const std::string& commandLine, const std::string& secret) {
    // The whole secret goes into the pipe before the start, so nobody waits on the other.
    if (secret.size() > kMaxSecretBytes) return failWith(ERROR_INVALID_PARAMETER);
    int fds[2];
    // Close-on-exec from the outset keeps both ends out of a child that another thread may start
    // in the meantime.
    if (pipe2(fds, O_CLOEXEC) != 0) return failWith(errorFromErrno(errno));
    size_t written = 0;
    // A write may take only part of the data, so it repeats from where the last one stopped.
    while (written < secret.size()) {
        const ssize_t n = write(fds[1], secret.data() + written, secret.size() - written);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        written += static_cast<size_t>(n);
    }
    // Closed before the start so the child sees end of file after the secret; readSecret reads
    // until then.
    close(fds[1]);
    if (written < secret.size()) {
        close(fds[0]);
        return failWith(ERROR_BROKEN_PIPE);
    }
    // A read end on the child's own number would keep its close-on-exec through dup2.
    int readEnd = fds[0];
    if (readEnd == kSecretDescriptor) {
        // F_DUPFD_CLOEXEC picks the lowest free number from kSecretDescriptor + 1 upwards, so the
        // copy cannot land on the reserved one.
        readEnd = fcntl(fds[0], F_DUPFD_CLOEXEC, kSecretDescriptor + 1);
        close(fds[0]);
        if (readEnd < 0) return failWith(errorFromErrno(errno));
    }
    std::string line = commandLine;
    PROCESS_INFORMATION info{};
    const BOOL ok = startProcess(nullptr, line.data(), nullptr, nullptr, &info, readEnd);
    // Closed whether or not the start worked; a started child has its own copy.
    close(readEnd);
    if (!ok) return FALSE;
    // Closing the handles does not end the child; CloseHandle passes it to the background reaper.
    CloseHandle(info.hThread);
    CloseHandle(info.hProcess);
    return TRUE;
}

// Takes over the descriptor and closes it. Reads to end of file; a read error also ends the loop
// and returns what has arrived so far.
std::string readSecret(int descriptor) {
    std::string secret;
    if (descriptor < 0) return secret;
    char buffer[512];
    for (;;) {
        const ssize_t n = read(descriptor, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        secret.append(buffer, static_cast<size_t>(n));
        // Too long a secret gives "" and not a shortened one that could pass for the real value.
        if (secret.size() > kMaxSecretBytes) {
            secret.clear();
            break;
        }
    }
    std::fill(std::begin(buffer), std::end(buffer), '\0');
    close(descriptor);
    return secret;
}

}  // namespace win

UINT WinExec(LPCSTR commandLine, UINT) {
    if (!commandLine) return ERROR_INVALID_PARAMETER;
    std::string line(commandLine);
    PROCESS_INFORMATION pi{};
    if (!CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, nullptr, &pi)) {
        DWORD e = GetLastError();
        // WinExec reports success by a value above 31, so errors are folded into its small codes,
        // with 11 for anything but a missing file or path.
        return e == ERROR_FILE_NOT_FOUND ? 2u : e == ERROR_PATH_NOT_FOUND ? 3u : 11u;
    }
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    return 33;
}

HINSTANCE ShellExecuteA(HWND owner, LPCSTR verb, LPCSTR file, LPCSTR parameters, LPCSTR directory, INT) {
    // Wraps any code as the returned handle, success included: ShellExecute callers treat values
    // above 32 as success, hence the 42 below.
    auto fail = [](INT code) { return reinterpret_cast<HINSTANCE>(static_cast<INT_PTR>(code)); };
    if (!file || !*file) return fail(SE_ERR_FNF);
    std::string v = lower(verb && *verb ? verb : "open");
    std::string target(file);
    std::string dir;
    if (directory && *directory) {
        dir = toNativePath(directory);
        struct stat st;
        if (dir.empty() || stat(dir.c_str(), &st) != 0) return fail(SE_ERR_PNF);
    }
    std::vector<std::string> params;
    if (parameters && *parameters) {
        // The "x" stands in for a program name, so the first real parameter is read by the
        // argument rules with their backslash handling; the loop then skips it.
        auto split = splitCommandLine(std::string("x ") + parameters);
        for (size_t i = 1; i < split.size(); ++i) params.push_back(cp1252ToUtf8(split[i]));
    }

    std::string nativeTarget;
    if (isUrl(target)) {
        nativeTarget = cp1252ToUtf8(target);
    } else {
        nativeTarget = toNativePath(target);
        struct stat st;
        // An .exe target that is not on disk gets a second chance: resolveProgram drops the suffix
        // and, for a bare name, also searches the program folder and PATH.
        if (endsWithNoCase(target, ".exe") && (nativeTarget.empty() || stat(nativeTarget.c_str(), &st) != 0)) {
            std::string program = resolveProgram(target);
            if (!program.empty()) nativeTarget = program;
        }
        if (nativeTarget.empty() || stat(nativeTarget.c_str(), &st) != 0) {
            struct stat parent;
            // "/home/a/x.txt" gives "/home/a/". Without a slash, npos + 1 wraps to 0 and the
            // folder is empty, meaning the current directory, which counts as present.
            std::string folder = nativeTarget.substr(0, nativeTarget.find_last_of('/') + 1);
            bool folderThere = !nativeTarget.empty() && (folder.empty() || stat(folder.c_str(), &parent) == 0);
            return fail(folderThere ? SE_ERR_FNF : SE_ERR_PNF);
        }
        std::string ext = extensionOf(nativeTarget);
        bool programLike = ext.empty() || ext == "exe" || ext == "com" || ext == "bat";
        // Only "open" runs a program directly. Another verb, such as "runas", goes on to its
        // command even when the target is executable.
        if (v == "open" && programLike && isExecutableFile(nativeTarget)) {
            std::vector<std::string> argv{nativeTarget};
            argv.insert(argv.end(), params.begin(), params.end());
            pid_t pid = 0;
            DWORD rc = spawnArgv(argv, nullptr, dir, pid);
            if (rc != ERROR_SUCCESS) return fail(rc == ERROR_ACCESS_DENIED ? SE_ERR_ACCESSDENIED : SE_ERR_FNF);
            reapLater(pid);
            return fail(42);
        }
    }

    // As the desktop's shell does, a document nothing opens is reported here, once for
    // every caller; the caller still gets the failure.
    const bool document = !isUrl(target) && (v == "open" || v == "new");
    // URLs and verbs other than "open" and "new" fail without a message; only the returned code
    // tells the caller.
    auto noProgram = [&] {
        if (document) reportNotOpened(owner, nativeTarget);
        return fail(SE_ERR_NOASSOC);
    };
    std::string command = shellCommandFor(v, isUrl(target) ? std::string() : extensionOf(target));
    if (command.empty()) return noProgram();
    std::vector<std::string> argv;
    bool placed = false;
    for (auto& part : splitTemplate(command)) {
        // The placeholder must be a word of its own; "--file=%1" is passed on literally and the
        // target is then added at the end. The caller's parameters follow in both cases.
        if (part == "%1") {
            argv.push_back(nativeTarget);
            placed = true;
        } else {
            argv.push_back(part);
        }
    }
    if (!placed) argv.push_back(nativeTarget);
    argv.insert(argv.end(), params.begin(), params.end());
    std::string program = argv[0].find('/') == std::string::npos ? resolveProgram(argv[0]) : argv[0];
    if (program.empty()) return noProgram();
    argv[0] = program;
    pid_t pid = 0;
    DWORD rc = spawnArgv(argv, nullptr, dir, pid);
    if (rc == ERROR_ACCESS_DENIED) return fail(SE_ERR_ACCESSDENIED);
    // An opener that starts but soon exits with a failure counts as no program at all. One still
    // running when the wait is over counts as success.
    if (rc != ERROR_SUCCESS || openerGaveUp(pid)) return noProgram();
    return fail(42);
}

BOOL CloseHandle(HANDLE handle) {
    std::lock_guard<std::mutex> lock(g_handleMutex);
    auto* h = static_cast<ProcessHandle*>(handle);
    // Removing the handle from the set comes first and doubles as the check, so closing twice
    // fails here and does not delete twice.
    if (!g_handles.erase(h)) return failWith(ERROR_INVALID_HANDLE);
    // A process still running is left alone; its exit status just has to be collected by someone
    // once this handle is gone.
    if (!h->isThread && !h->done) reapLater(h->pid);
    if (!h->isThread)
        for (ProcessHandle* other : g_handles)
            if (other->process == h) other->process = nullptr;
    delete h;
    return TRUE;
}

namespace {
// Collects the exit status when the process has ended; `block` waits for it.
bool pollProcess(ProcessHandle* p, bool block) {
    // The caller must hold g_handleMutex. Once the child has been reaped its pid may belong to
    // another process, so waitpid must not be called again.
    if (p->done) return true;
    int status = 0;
    pid_t r;
    do {
        r = waitpid(p->pid, &status, block ? 0 : WNOHANG);
    } while (r < 0 && errno == EINTR);
    // With WNOHANG a running child makes waitpid return 0; neither branch applies then and `done`
    // stays false.
    if (r == p->pid) {
        p->done = true;
        p->exitCode = statusToExitCode(status);
    } else if (r < 0) {
        p->done = true;  // reaped elsewhere: the code is unknown
        p->exitCode = 0;
    }
    return p->done;
}
}  // namespace

DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds) {
    ProcessHandle* p;
    {
        std::lock_guard<std::mutex> lock(g_handleMutex);
        p = processOf(handle);
        if (!p) {
            SetLastError(ERROR_INVALID_HANDLE);
            return WAIT_FAILED;
        }
        if (p->done) return WAIT_OBJECT_0;
    }
    if (milliseconds == INFINITE) {
        // Wait without holding the lock, so other handles stay usable meanwhile.
        pid_t pid = p->pid;
        int status = 0;
        pid_t r;
        do {
            r = waitpid(pid, &status, 0);
        } while (r < 0 && errno == EINTR);
        std::lock_guard<std::mutex> lock(g_handleMutex);
        // The handle may have been closed, or the status recorded by another call, while the lock
        // was free, so it is looked up afresh before anything is written.
        if ((p = processOf(handle)) && !p->done) {
            p->done = true;
            p->exitCode = r == pid ? statusToExitCode(status) : 0;
        }
        return WAIT_OBJECT_0;
    }
    uint64_t start = win::clock().tickMillis();
    for (;;) {
        {
            std::lock_guard<std::mutex> lock(g_handleMutex);
            if (pollProcess(p, false)) return WAIT_OBJECT_0;
        }
        // Tested after the poll, so a timeout of 0 checks the process once and returns without
        // sleeping.
        if (win::clock().tickMillis() - start >= milliseconds) return WAIT_TIMEOUT;
        Sleep(10);
    }
}

BOOL GetExitCodeProcess(HANDLE process, LPDWORD exitCode) {
    if (!exitCode) return failWith(ERROR_INVALID_PARAMETER);
    std::lock_guard<std::mutex> lock(g_handleMutex);
    ProcessHandle* p = processOf(process);
    if (!p) return failWith(ERROR_INVALID_HANDLE);
    // Polls without waiting so the code is up to date; a process still running reports
    // STILL_ACTIVE.
    pollProcess(p, false);
    *exitCode = p->exitCode;
    return TRUE;
}

BOOL TerminateProcess(HANDLE process, UINT exitCode) {
    std::lock_guard<std::mutex> lock(g_handleMutex);
    ProcessHandle* p = processOf(process);
    if (!p) return failWith(ERROR_INVALID_HANDLE);
    // A process that has ended must not be signalled, as its pid may be in use again.
    if (p->done) return failWith(ERROR_ACCESS_DENIED);
    if (kill(p->pid, SIGKILL) != 0) return failWithErrno(errno);
    // SIGKILL cannot be caught or ignored, so this waits for the end and reaps the child. The
    // caller's code is stored afterwards because the poll has just written 137 for the signal.
    pollProcess(p, true);
    p->exitCode = exitCode;
    return TRUE;
}
