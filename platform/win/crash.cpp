// Crash reports from a signal handler. Everything the handler needs is prepared at install
// time in static buffers; the handler itself uses only async-signal-safe calls, apart from
// backtrace(), whose library is loaded at install so that it does not allocate later.
#include "platform/win/crash.h"

#include "platform/win/paths.h"
#include "platform/win/system.h"

#include <execinfo.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <mutex>

namespace win {
namespace {

// Prepares for a fatal signal and writes the report when one comes. installCrashReporter creates
// the folder, composes the fixed head of the report and copies both into static buffers before it
// registers onCrash, so the handler finds them without allocating or locking. onCrash builds a
// file name from UTC time and process id, writes the head, the signal details and the backtrace,
// then lets the signal's default action end the process. The order of kSignals is shared with
// g_previous, from which uninstallCrashReporter puts the earlier handlers back.
constexpr int kSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
constexpr size_t kTextMax = 4096;

char g_folder[PATH_MAX];
char g_header[kTextMax];
std::atomic<bool> g_installed{false};
// Set by the first crash and never cleared. A different fatal signal raised while the report is
// being written therefore goes straight to the default action instead of starting a second report.
std::atomic<bool> g_inHandler{false};
struct sigaction g_previous[sizeof kSignals / sizeof kSignals[0]];
// A handler cannot run on a stack that has overflowed, so it gets this one. It is static because
// the system may use it at any time after installation.
alignas(16) char g_altStack[64 * 1024];
std::mutex g_installMutex;
std::string g_error;

// --- async-signal-safe output --------------------------------------------------------------

struct Out {
    // A fixed buffer, because the handler must not allocate. What does not fit is dropped, and no
    // terminator is kept.
    char buf[512];
    size_t len = 0;
    void add(const char* s) {
        while (*s && len < sizeof buf) buf[len++] = *s++;
    }
    // Digits come out lowest first, so they are gathered in `tmp`, padded with zeros to `width`
    // and copied backwards: 7 with width 2 gives "07". The do-while makes sure that 0 prints one
    // digit.
    void addNum(unsigned long long v, unsigned width = 0, unsigned base = 10) {
        char tmp[32];
        unsigned n = 0;
        do {
            tmp[n++] = "0123456789abcdef"[v % base];
            v /= base;
        } while (v && n < sizeof tmp);
        while (n < width && n < sizeof tmp) tmp[n++] = '0';
        while (n && len < sizeof buf) buf[len++] = tmp[--n];
    }
    void flush(int fd) {
        size_t done = 0;
        while (done < len) {
            // write() may take only part of the data, so the loop goes on from where it stopped;
            // an error or a zero gives up on the rest.
            ssize_t w = write(fd, buf + done, len - done);
            if (w <= 0) break;
            done += static_cast<size_t>(w);
        }
        len = 0;
    }
};

// Civil date from days since 1970-01-01 (Howard Hinnant's algorithm).
void civil(long long days, int& y, unsigned& m, unsigned& d) {
    // Moves day 0 to 1 March of year 0, so that a leap day falls at the end of a counted year. An
    // era is 400 years, or 146097 days. Day 0 becomes 719468: era 4, year 369 of it, day 306,
    // which is month 10 counted from March, hence 1 January.
    days += 719468;
    long long era = (days >= 0 ? days : days - 146096) / 146097;
    unsigned doe = static_cast<unsigned>(days - era * 146097);
    unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    y = static_cast<int>(yoe + era * 400);
    unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    unsigned mp = (5 * doy + 2) / 153;
    d = doy - (153 * mp + 2) / 5 + 1;
    m = mp < 10 ? mp + 3 : mp - 9;
    // January and February close the March-based year, so the calendar year is one higher: 1969
    // becomes 1970 in the example above.
    if (m <= 2) ++y;
}

const char* signalName(int sig) {
    switch (sig) {
        case SIGSEGV: return "SIGSEGV";
        case SIGBUS: return "SIGBUS";
        case SIGFPE: return "SIGFPE";
        case SIGILL: return "SIGILL";
        case SIGABRT: return "SIGABRT";
        default: return "signal";
    }
}

void onCrash(int sig, siginfo_t* info, void*) {
    if (!g_inHandler.exchange(true)) {
        time_t now = time(nullptr);
        // UTC is worked out by hand because the C library's calendar functions are not
        // async-signal-safe.
        long long days = static_cast<long long>(now) / 86400, secs = static_cast<long long>(now) % 86400;
        int y;
        unsigned mo, d;
        civil(days, y, mo, d);
        unsigned h = static_cast<unsigned>(secs / 3600), mi = static_cast<unsigned>(secs / 60 % 60),
                 s = static_cast<unsigned>(secs % 60);

        Out name;
        name.add(g_folder);
        name.add("/");
        name.add(kCrashReportPrefix);
        name.addNum(static_cast<unsigned long long>(y), 4);
        name.addNum(mo, 2);
        name.addNum(d, 2);
        name.add("-");
        name.addNum(h, 2);
        name.addNum(mi, 2);
        name.addNum(s, 2);
        name.add("-");
        name.addNum(static_cast<unsigned long long>(getpid()));
        name.add(".txt");
        // open() needs a terminated string; with a full buffer the last character gives way to it.
        name.buf[name.len < sizeof name.buf ? name.len : sizeof name.buf - 1] = '\0';

        // O_EXCL never overwrites an existing file, and mode 0600 keeps the report to its owner.
        // When the file cannot be opened the report is skipped, but the process still ends by the
        // signal below.
        int fd = open(name.buf, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd >= 0) {
            size_t hl = strlen(g_header);
            for (size_t done = 0; done < hl;) {
                ssize_t w = write(fd, g_header + done, hl - done);
                if (w <= 0) break;
                done += static_cast<size_t>(w);
            }
            Out o;
            o.add("Time: ");
            o.addNum(static_cast<unsigned long long>(y), 4);
            o.add("-");
            o.addNum(mo, 2);
            o.add("-");
            o.addNum(d, 2);
            o.add(" ");
            o.addNum(h, 2);
            o.add(":");
            o.addNum(mi, 2);
            o.add(":");
            o.addNum(s, 2);
            o.add(" UTC\nSignal: ");
            o.addNum(static_cast<unsigned long long>(sig));
            o.add(" (");
            o.add(signalName(sig));
            o.add(")\nCode: ");
            // The code is negative for signals sent by a process, and the cast prints it as a
            // large number: -6 appears as 4294967290.
            o.addNum(static_cast<unsigned long long>(info ? static_cast<unsigned>(info->si_code) : 0u));
            o.add("\nAddress: 0x");
            o.addNum(reinterpret_cast<unsigned long long>(info ? info->si_addr : nullptr), 0, 16);
            o.add("\nProcess: ");
            o.addNum(static_cast<unsigned long long>(getpid()));
            o.add("\nBacktrace:\n");
            // Must come before the backtrace, which is written directly to the descriptor and
            // would otherwise land above its own heading.
            o.flush(fd);
            void* frames[64];
            int n = backtrace(frames, 64);
            // Unlike backtrace_symbols, this variant writes to the descriptor without calling
            // malloc.
            backtrace_symbols_fd(frames, n, fd);
            fsync(fd);
            close(fd);
        }
    }
    // Die of the same signal, as without the reporter.
    signal(sig, SIG_DFL);
    // The signal is blocked while its handler runs, so this one stays pending and takes effect
    // when the handler returns.
    raise(sig);
}

// Creates each leading part of the path in turn: "/a/b" gives an empty part, which is skipped,
// then "/a" and "/a/b". On failure `why` names the part and the system's reason.
bool makeFolders(const std::string& native, std::string& why) {
    std::string path;
    size_t i = 0;
    while (i <= native.size()) {
        size_t j = native.find('/', i);
        if (j == std::string::npos) j = native.size();
        path = native.substr(0, j);
        // A part that exists already is no error; new ones are open to the owner only.
        if (!path.empty() && mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) {
            why = path + ": " + std::strerror(errno);
            return false;
        }
        i = j + 1;
    }
    // mkdir reports EEXIST for a plain file too, so the final path is checked to be a folder.
    struct stat st;
    if (stat(native.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        why = native + ": not a folder";
        return false;
    }
    return true;
}

}  // namespace

bool installCrashReporter(const CrashReportSettings& settings) {
    std::lock_guard<std::mutex> lock(g_installMutex);
    g_error.clear();
    std::string folder = toNativePath(settings.reportFolder);
    std::string why;
    if (folder.empty()) {
        g_error = "The crash report folder " + settings.reportFolder + " is on an unmapped drive";
        return false;
    }
    if (!makeFolders(folder, why)) {
        g_error = "Unable to create the crash report folder " + why;
        return false;
    }
    // Also guarantees that the copy into g_folder below fits with its terminator.
    if (folder.size() >= sizeof g_folder - 64) {
        g_error = "The crash report folder name is too long";
        return false;
    }
    Version v = programVersion();
    std::string header = "NorvaPlus crash report\nApplication: " + settings.applicationName +
                         "\nVersion: " + settings.applicationVersion +
                         "\nBuild: " + std::to_string(v.major) + "." + std::to_string(v.minor) + "." +
                         std::to_string(v.build) + "." + std::to_string(v.revision) +
                         "\nSubject: " + settings.emailSubject + "\n";
    // Cuts a long header to leave room for the terminator that is copied with it.
    if (header.size() >= kTextMax) header.resize(kTextMax - 1);

    // Takes the old handlers out before the buffers change, so a crash cannot read a half-copied
    // folder or header. It also keeps onCrash from being saved in g_previous as its own
    // predecessor.
    uninstallCrashReporter();
    std::memcpy(g_folder, folder.c_str(), folder.size() + 1);
    std::memcpy(g_header, header.c_str(), header.size() + 1);

    void* warm[1];
    backtrace(warm, 1);  // loads the unwinder now, not inside the handler

    stack_t ss{};
    // An alternate stack is a per-thread setting, so this applies to the thread that installs the
    // reporter.
    ss.ss_sp = g_altStack;
    ss.ss_size = sizeof g_altStack;
    sigaltstack(&ss, nullptr);  // so a stack overflow can still be reported

    struct sigaction sa{};
    sa.sa_sigaction = onCrash;
    // SA_SIGINFO selects the three-argument handler that receives the fault address; SA_ONSTACK
    // makes it run on the stack set above.
    sa.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&sa.sa_mask);
    for (size_t i = 0; i < std::size(kSignals); ++i) sigaction(kSignals[i], &sa, &g_previous[i]);
    g_installed = true;
    return true;
}

void uninstallCrashReporter() {
    // Makes a second call do nothing; otherwise it would put old handlers over any set since. No
    // lock is taken here, because installCrashReporter calls this while holding g_installMutex.
    if (!g_installed.exchange(false)) return;
    for (size_t i = 0; i < std::size(kSignals); ++i) sigaction(kSignals[i], &g_previous[i], nullptr);
}

std::string crashReporterError() {
    std::lock_guard<std::mutex> lock(g_installMutex);
    return g_error;
}

}  // namespace win
