// A test's own CUPS scheduler: see cups_scheduler.h.
#include "platform/print/testing/cups_scheduler.h"

#include <cups/cups.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <pwd.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

// Runs a private cupsd on a loopback port, with its configuration, spool and output in a temporary
// folder, and points libcups at it through CUPS_SERVER. The constructor saves the caller's
// CUPS_SERVER, writes the configuration, spawns the daemon and waits until it accepts connections;
// if that fails, the reason stays in m_whyNot. The queues cover printing to a file, an address
// that refuses connections, a hold and a stopped printer. ResumeQueue and the job counters talk to
// whatever server libcups currently uses, so they need a started scheduler. The destructor stops
// the daemon before it restores the environment and deletes the folder.
extern char** environ;

namespace print::testing {
namespace {

const char* findCupsd() {
    for (const char* p : {"/usr/sbin/cupsd", "/usr/local/sbin/cupsd"})
        if (access(p, X_OK) == 0) return p;
    return nullptr;
}

bool write(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::trunc);
    out << text;
    return bool(out);
}

// A loopback port nothing listens on; `keep` holds it bound so nobody else takes it.
int loopbackPort(int& keep, bool listenLater) {
    // Close-on-exec keeps a held socket from being inherited by the spawned cupsd.
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // The zeroed address leaves sin_port at 0, so bind lets the kernel pick a free port and
    // getsockname reads back which one it was. A return of 0 therefore means failure.
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof a;
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &size) != 0) {
        if (fd >= 0) ::close(fd);
        return 0;
    }
    // A socket that is bound but never listens refuses connections while its port stays taken.
    // That is what the Unreachable queue needs for as long as the scheduler lives.
    if (listenLater) ::close(fd);  // cupsd binds it in a moment
    else keep = fd;
    return ntohs(a.sin_port);
}

// Only tests that a TCP connection is accepted; no HTTP or IPP is exchanged.
bool answers(int port) {
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(static_cast<uint16_t>(port));
    const bool ok = fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    if (fd >= 0) ::close(fd);
    return ok;
}

}  // namespace

CupsScheduler::CupsScheduler() {
    // Copied before start() can replace the variable, since setenv may invalidate the pointer
    // getenv returned.
    if (const char* s = getenv("CUPS_SERVER")) {
        m_hadServer = true;
        m_savedServer = s;
    }
    if (!start()) {
        std::fprintf(stderr, "*** NO CUPS SCHEDULER: %s\n", m_whyNot.c_str());
        // Reached when cupsd was spawned but never answered. Setting m_pid to -1 after reaping
        // keeps the destructor from signalling a process number that may since belong to another
        // process.
        if (m_pid > 0) {
            ::kill(m_pid, SIGTERM);
            ::waitpid(m_pid, nullptr, 0);
            m_pid = -1;
        }
    }
}

bool CupsScheduler::start() {
    const char* cupsd = findCupsd();
    if (!cupsd) {
        m_whyNot = "cupsd is not installed (the package cups-daemon)";
        return false;
    }
    char pattern[] = "/tmp/norva-cups-XXXXXX";
    if (!mkdtemp(pattern)) {
        m_whyNot = "no temporary folder";
        return false;
    }
    m_root = pattern;
    const bool root = geteuid() == 0;
    // As root the jobs' programs run as "lp": it walks down to the spool and the output.
    ::chmod(m_root.c_str(), 0755);
    // mkdir's mode is cut by the umask, so "out" gets its 01777 from a separate chmod: the jobs'
    // programs may run as another user and must be able to create files there.
    for (const char* d : {"conf", "spool", "cache", "state", "log", "tmp", "out"})
        ::mkdir((m_root + "/" + d).c_str(), 0755);
    ::chmod((m_root + "/out").c_str(), 01777);
    m_port = loopbackPort(m_deadSocket, true);
    int dead = 0;
    const int deadPort = loopbackPort(dead, false);
    m_deadSocket = dead;
    if (!m_port || !deadPort) {
        m_whyNot = "no free loopback port";
        return false;
    }
    const std::string port = std::to_string(m_port);
    // FileDevice Yes is needed for FileQueue, because cupsd otherwise refuses file: device
    // addresses.
    std::string files = "ServerRoot " + m_root + "/conf\nRequestRoot " + m_root + "/spool\nCacheDir " + m_root +
                        "/cache\nStateDir " + m_root + "/state\nTempDir " + m_root + "/tmp\nErrorLog " + m_root +
                        "/log/error_log\nAccessLog " + m_root + "/log/access_log\nPageLog " + m_root +
                        "/log/page_log\nFileDevice Yes\nDataDir /usr/share/cups\nServerBin /usr/lib/cups\n";
    // As root cupsd drops to an unprivileged user for the jobs; any other user runs them itself.
    if (root) files += getpwnam("lp") ? "User lp\nGroup lp\n" : "User nobody\nGroup nogroup\n";
    // The policy asks for no login, so a test can send administrative requests such as the one in
    // ResumeQueue. With stop-printer, a job that fails stops its queue and stays in it.
    const std::string daemon =
        "Listen 127.0.0.1:" + port +
        "\nLogLevel debug\nErrorPolicy stop-printer\nBrowsing No\nWebInterface No\n"
        "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
        "<Policy default>\n  <Limit All>\n    Order deny,allow\n  </Limit>\n</Policy>\n";
    // An extra containing "Stopped" completes the State line itself: for Paused the text becomes
    // "State Stopped", while the other queues get "State Idle" followed by their extra lines.
    auto queue = [](const std::string& name, const std::string& uri, const std::string& extra) {
        return "<Printer " + name + ">\nDeviceURI " + uri + "\nState " +
               (extra.find("Stopped") != std::string::npos ? "" : "Idle\n") + extra + "Accepting Yes\nShared No\n</Printer>\n";
    };
    // Relay, Held and Paused forward over IPP to FileQueue on this same scheduler, so a job
    // printed there shows up as a second job on FileQueue.
    const std::string relay = "ipp://127.0.0.1:" + port + "/printers/FileQueue";
    const std::string printers =
        queue("FileQueue", "file://" + fileDevicePath(), "") +
        queue("Unreachable", "ipp://127.0.0.1:" + std::to_string(deadPort) + "/ipp/print", "") +
        queue("Relay", relay, "") + queue("Held", relay, "Option job-hold-until indefinite\n") +
        queue("Paused", relay, "Stopped\n");
    if (!write(m_root + "/conf/cups-files.conf", files) || !write(m_root + "/conf/cupsd.conf", daemon) ||
        !write(m_root + "/conf/printers.conf", printers)) {
        m_whyNot = "the configuration could not be written";
        return false;
    }
    const std::string conf = m_root + "/conf/cupsd.conf", filesConf = m_root + "/conf/cups-files.conf";
    const std::string log = m_root + "/log/stdout";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // Must follow the open of standard output, so that both streams end in the log that is read
    // when cupsd exits early.
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    // -f keeps cupsd in the foreground; otherwise it would detach, and m_pid would no longer be
    // the process to watch and stop.
    const char* argv[] = {cupsd, "-f", "-c", conf.c_str(), "-s", filesConf.c_str(), nullptr};
    const int rc = posix_spawn(&m_pid, cupsd, &actions, nullptr, const_cast<char**>(argv), environ);
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawn returns the error number itself, hence strerror(rc) and not errno.
    if (rc != 0) {
        m_pid = -1;
        m_whyNot = std::string("cupsd could not be started: ") + strerror(rc);
        return false;
    }
    // Ready once it answers; a scheduler that ends says why in its log.
    for (int i = 0; i < 600; ++i) {
        int status = 0;
        if (::waitpid(m_pid, &status, WNOHANG) == m_pid) {
            m_pid = -1;
            std::ifstream in(log);
            m_whyNot = "cupsd ended at once: " + std::string(std::istreambuf_iterator<char>(in), {});
            return false;
        }
        if (answers(m_port)) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    if (!answers(m_port)) {
        m_whyNot = "cupsd did not answer on port " + port;
        return false;
    }
    // Set only once cupsd answers, so a failed start leaves the caller's server in place.
    setenv("CUPS_SERVER", server().c_str(), 1);
    cupsSetServer(nullptr);  // this thread's libcups reads the variable again
    return true;
}

CupsScheduler::~CupsScheduler() {
    if (m_pid > 0) {
        ::kill(m_pid, SIGTERM);
        ::waitpid(m_pid, nullptr, 0);
    }
    if (m_deadSocket >= 0) ::close(m_deadSocket);
    if (m_hadServer) setenv("CUPS_SERVER", m_savedServer.c_str(), 1);
    else unsetenv("CUPS_SERVER");
    // Makes this thread's libcups drop the stopped scheduler's address and read the restored
    // variable.
    cupsSetServer(nullptr);
    // m_root is empty when start() ended before making the folder; the prefix check confines the
    // recursive delete to folders made from start()'s pattern.
    if (!m_root.empty() && m_root.rfind("/tmp/norva-cups-", 0) == 0) {
        std::error_code ignored;
        std::filesystem::remove_all(m_root, ignored);
    }
}

std::string CupsScheduler::server() const { return "127.0.0.1:" + std::to_string(m_port); }
std::string CupsScheduler::fileDevicePath() const { return m_root + "/out/cheques.pdf"; }
std::string CupsScheduler::errorLog() const {
    std::ifstream in(m_root + "/log/error_log");
    return std::string(std::istreambuf_iterator<char>(in), {});
}

namespace {
// The queue's jobs CUPS lists for `which`, in `state` (any with 0).
int JobsOn(const std::string& queue, int which, int state = 0) {
    cups_job_t* jobs = nullptr;
    // The 0 asks for the jobs of all users. On failure the count is -1, the loop does not run and
    // the result is 0, the same as for an empty queue.
    const int count = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, queue.c_str(), 0, which);
    int in = 0;
    for (int i = 0; i < count; ++i)
        if (state == 0 || jobs[i].state == state) ++in;
    cupsFreeJobs(count, jobs);
    return in;
}
}  // namespace

bool ResumeQueue(const std::string& queue) {
    ipp_t* request = ippNewRequest(IPP_OP_RESUME_PRINTER);
    char uri[HTTP_MAX_URI];
    // "localhost" only fills the host part of the address; the request travels over libcups'
    // default connection. The call also escapes special characters in the queue name.
    httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", 0, "/printers/%s",
                     queue.c_str());
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
    // cupsDoRequest frees the request, so only its response is deleted here.
    ippDelete(cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/admin/"));
    // The successful IPP status codes are 0 to 2, ending with OK_CONFLICTING; errors are higher.
    return cupsLastError() <= IPP_STATUS_OK_CONFLICTING;
}

// CUPS also lists cancelled and aborted jobs as completed, so the state filter is what leaves only
// jobs that really finished.
int CompletedJobs(const std::string& queue) { return JobsOn(queue, CUPS_WHICHJOBS_COMPLETED, IPP_JSTATE_COMPLETED); }
// Active covers pending, held and processing jobs, so a job on Held or Paused counts here.
int ActiveJobs(const std::string& queue) { return JobsOn(queue, CUPS_WHICHJOBS_ACTIVE); }

}  // namespace print::testing
