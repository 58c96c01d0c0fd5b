// The print command server on POSIX sockets: see print_server.h.
#include "trust/printing/print_server.h"

#include "core/db_connection.h"
#include "core/file_helpers.h"
#include "core/settings.h"
#include "platform/mfc/file_find.h"
#include "platform/win/registry.h"
#include "platform/win/win_error.h"
#include "shell/command_context.h"
#include "shell/command_ids.h"
#include "shell/command_table.h"
#include "shell/handler_pattern.h"
#include "trust/printing/print_request.h"
#include "trust/printing/print_runs.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <list>
#include <string>
#include <thread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace trust {

namespace {

// How long a handler or the accept loop waits before it looks at the shut-down flag again.
constexpr int kWaitSliceMillis = 20;

// A send may take only part of the data, so the loop moves on by what was accepted: if 200 of 296
// bytes go, 96 are left for the next turn. MSG_NOSIGNAL turns a vanished peer into a false result
// instead of a SIGPIPE, which by default would end the process.
bool SendAll(int fd, const char* data, size_t len) {
    while (len > 0) {
        ssize_t n = ::send(fd, data, len, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data += n;
        len -= static_cast<size_t>(n);
    }
    return true;
}

// Half-closes after the reply and reads what the peer still sends for a moment: closing with
// unread bytes would reset the connection and could lose the reply on the peer's side.
void CloseAfterReply(int fd) {
    ::shutdown(fd, SHUT_WR);
    char sink[512];
    // At most ten slices of 20 ms, so a peer that keeps sending holds the handler for about 200 ms
    // at the longest.
    for (int slices = 0; slices < 10; ++slices) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, kWaitSliceMillis) <= 0) break;
        ssize_t n = ::recv(fd, sink, sizeof sink, 0);
        if (n == 0 || (n < 0 && errno != EINTR)) break;
    }
    ::close(fd);
}

}  // namespace

// Shared by the server object, the accept loop and the handler threads through a shared_ptr, so it
// outlives whichever of them ends first. The document is only a raw pointer and must outlive the
// handlers.
struct PrintServerState {
    PrintServerRuns runs;
    CSettlementDoc* doc = nullptr;
    std::atomic<bool> shutdown{false};
    std::atomic<int> live{0};
    int listenFd = -1;
    int port = 0;
    // Held for the whole of a run, so that commands from several connections use the one document
    // in turn.
    std::mutex runMutex;

    struct Handler {
        std::thread thread;
        std::atomic<bool> done{false};
    };
    std::mutex handlersMutex;
    std::list<Handler> handlers;

    // Joins the handlers that have finished, or with `all` also waits for those still running.
    // Splicing moves list nodes without copying them, so the reference each thread holds to its
    // own Handler stays valid.
    void Reap(bool all) {
        std::list<Handler> ended;
        {
            std::lock_guard<std::mutex> lock(handlersMutex);
            for (auto it = handlers.begin(); it != handlers.end();) {
                // Taken before the splice, after which `it` belongs to the other list.
                auto next = std::next(it);
                if (all || it->done.load()) ended.splice(ended.end(), handlers, it);
                it = next;
            }
        }
        // Joined outside the lock, so a slow handler does not keep handlersMutex held.
        for (Handler& h : ended)
            if (h.thread.joinable()) h.thread.join();
    }
};

// One connection: reads the line, runs the command, answers and closes.
class CUT_SampleThread {
public:
    CUT_SampleThread(PrintServerState& state, int fd) : m_state(state), m_fd(fd) {}
    void OnConnect();

private:
    // False when the peer went or the server shuts down before the line ended.
    bool ReadLine(std::string& line);
    PrintServerState& m_state;
    int m_fd;
};

// Polls in short slices so that a silent peer cannot keep the thread from seeing the shut-down
// flag. There is no time limit on the peer itself.
bool CUT_SampleThread::ReadLine(std::string& line) {
    while (!m_state.shutdown.load()) {
        pollfd p{m_fd, POLLIN, 0};
        int rc = ::poll(&p, 1, kWaitSliceMillis);
        if (rc < 0 && errno != EINTR) return false;
        if (rc <= 0) continue;
        // One byte at a time, so nothing after the carriage return is consumed here; a line feed
        // that follows it stays in the socket and is drained later.
        char byte = 0;
        ssize_t n = ::recv(m_fd, &byte, 1, 0);
        if (n == 0) return false;
        if (n < 0) {
            if (errno == EINTR || errno == EAGAIN) continue;
            return false;
        }
        // The line ends at a carriage return or when it is full; the byte that finds it full is
        // dropped.
        if (byte == '\r' || line.size() >= static_cast<size_t>(kPrintLineMax)) return true;
        line.push_back(byte);
    }
    return false;
}

// Runs at most one command per connection. The reply goes out after runMutex is released, so a
// slow peer does not hold up the next run.
void CUT_SampleThread::OnConnect() {
    std::string line;
    if (!ReadLine(line)) {
        ::close(m_fd);
        return;
    }
    const CString command(line.c_str());
    // Stays true for "Check Letters" and for a line that matches no command, so both are answered
    // "Finished".
    bool ok = true;
    const PrintServerRuns& runs = m_state.runs;
    CSettlementDoc& doc = *m_state.doc;
    // Only the first 13 characters must match, because the whole line is handed to the cheque run;
    // the other two commands must match exactly.
    if (line.compare(0, 13, "Print Cheques") == 0 && line.size() >= 13) {
        std::lock_guard<std::mutex> lock(m_state.runMutex);
        SetPrintJobActive(doc, 1);
        ok = runs.cheques ? runs.cheques(doc, command) : false;
        SetPrintJobActive(doc, 0);
    } else if (line == "Print Receipts") {
        std::lock_guard<std::mutex> lock(m_state.runMutex);
        SetPrintJobActive(doc, 1);
        ok = runs.receipts ? runs.receipts(doc) : false;
        SetPrintJobActive(doc, 0);
    } else if (line == "Check Letters") {
        if (runs.lettersEnabled && runs.lettersEnabled() && runs.letters) {
            std::lock_guard<std::mutex> lock(m_state.runMutex);
            // Writes the templates to this same socket, so the peer receives "Finished" after the
            // last of them.
            runs.letters(doc, m_fd);
        }
    }
    const char* reply = ok ? "Finished" : "Error";
    SendAll(m_fd, reply, std::strlen(reply));
    CloseAfterReply(m_fd);
}

namespace {

// The listening socket is non-blocking, so the inner loop ends when accept finds no more
// connections. Only this thread adds or reaps handlers.
void AcceptLoop(std::shared_ptr<PrintServerState> state) {
    while (!state->shutdown.load()) {
        pollfd p{state->listenFd, POLLIN, 0};
        int rc = ::poll(&p, 1, kWaitSliceMillis);
        state->Reap(false);
        if (rc <= 0) continue;
        // Every connection waiting is taken at once: the backlog is only 5.
        for (;;) {
            int fd = ::accept4(state->listenFd, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd < 0) break;
            // A connection over the limit is closed without a reply.
            if (state->shutdown.load() || state->live.load() >= kMaxPrintHandlers) {
                ::close(fd);
                continue;
            }
            // Counted before the thread starts, so the next turn of this loop already sees the
            // slot as taken.
            state->live.fetch_add(1);
            // Held until h.thread is assigned, so the list is never seen with a half-made entry.
            std::lock_guard<std::mutex> lock(state->handlersMutex);
            state->handlers.emplace_back();
            PrintServerState::Handler& h = state->handlers.back();
            h.thread = std::thread([state, fd, &h] {
                CUT_SampleThread(*state, fd).OnConnect();
                state->live.fetch_sub(1);
                h.done.store(true);
            });
        }
    }
    // Handlers are joined before the loop's thread ends, so joining the accept thread waits for
    // them too.
    state->Reap(true);
    if (state->listenFd >= 0) {
        ::close(state->listenFd);
        state->listenFd = -1;
    }
}

class PrintAcceptThread final : public shell::PrintProcessThread {
public:
    explicit PrintAcceptThread(std::shared_ptr<PrintServerState> state) : m_thread(AcceptLoop, std::move(state)) {}
    // Destroying a joinable std::thread terminates the program, hence the join. It returns only
    // once the shut-down flag is set, so that must happen first.
    ~PrintAcceptThread() override { Join(); }
    void Join() override {
        if (m_thread.joinable()) m_thread.join();
    }

private:
    std::thread m_thread;
};

}  // namespace

// A missing key, a missing value, another type or a number other than 1 all count as disabled.
bool LetterTemplateTransferEnabled() {
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Norva Plus\\Installation", 0, KEY_READ, &key) != ERROR_SUCCESS)
        return false;
    DWORD value = 0;
    DWORD size = sizeof value;
    DWORD type = 0;
    LSTATUS status = RegQueryValueExA(key, "LetterTemplateTransfer", nullptr, &type, reinterpret_cast<LPBYTE>(&value),
                                      &size);
    RegCloseKey(key);
    return status == ERROR_SUCCESS && type == REG_DWORD && value == 1;
}

namespace {

// Writes the lowest byte first whatever the machine's own order: 296 (0x128) in 8 bytes gives 28
// 01 and six zeros.
void PutLittleEndian(std::string& out, uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// The zero timeout makes this return at once when nothing waits; it also stops when the peer has
// closed.
void DiscardWaiting(int fd) {
    char sink[1024];
    for (;;) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 0) <= 0) return;
        if (::recv(fd, sink, sizeof sink, MSG_DONTWAIT) <= 0) return;
    }
}

// True also when the peer has closed, since poll reports that as readable; the recv that follows
// tells the two apart. An interrupted wait starts again with the full time.
bool WaitReadable(int fd, int millis) {
    pollfd p{fd, POLLIN, 0};
    int rc;
    do {
        rc = ::poll(&p, 1, millis);
    } while (rc < 0 && errno == EINTR);
    return rc > 0;
}

}  // namespace

// The record has a fixed length of 296 bytes: four 8-byte numbers (32), the attribute and a zero
// (2), the path field (260) and two zeros (2). Changing a field shifts what the peer reads after
// it.
std::string LetterTemplateRecord(const CFileStatus& status) {
    std::string out;
    out.reserve(296);
    PutLittleEndian(out, static_cast<uint64_t>(status.m_ctime.GetTime()), 8);
    PutLittleEndian(out, static_cast<uint64_t>(status.m_mtime.GetTime()), 8);
    PutLittleEndian(out, static_cast<uint64_t>(status.m_atime.GetTime()), 8);
    PutLittleEndian(out, status.m_size, 8);
    out.push_back(static_cast<char>(status.m_attribute));
    out.push_back('\0');
    char path[MAX_PATH] = {};
    std::memcpy(path, status.m_szFullName, MAX_PATH - 1);
    path[MAX_PATH - 1] = '\0';
    const size_t length = std::strlen(path);
    std::memset(path + length, 0, MAX_PATH - length);  // nothing after the terminator leaks
    out.append(path, MAX_PATH);
    out.append(2, '\0');
    return out;
}

// Offers each file by its record and sends its contents only if the peer answers "download". A
// failed send or a closed connection ends the whole transfer, while silence only skips the file.
void SendLetterTemplates(CSettlementDoc& doc, int fd, int replyWaitMillis, int afterWaitMillis) {
    CString folder = ReadSettingString("Settings", "DocumentLocation", "");
    folder.TrimRight(" ");
    // A setting of nothing but blanks is empty after the trim and falls back to this folder as
    // well.
    if (folder.IsEmpty()) folder.Format("%s\\letters\\templates", doc.GetNetworkDrive().GetString());
    folder = CollapseBackslashes(folder);
    CString pattern;
    pattern.Format("%s\\*.*", folder.GetString());
    CFileFind find;
    for (BOOL more = find.FindFile(pattern); more;) {
        // FindNextFile loads the entry used below and tells whether another follows, so the last
        // file is still handled when `more` turns false.
        more = find.FindNextFile();
        if (find.IsDirectory()) continue;
        const CString path = find.GetFilePath();
        CFileStatus status{};
        if (!CFile::GetStatus(path, status)) continue;
        // Drops a late answer to the previous file, which would otherwise be taken as the answer
        // to this one.
        DiscardWaiting(fd);
        const std::string record = LetterTemplateRecord(status);
        if (!SendAll(fd, record.data(), record.size())) return;
        if (!WaitReadable(fd, replyWaitMillis)) continue;
        char reply[1024];
        ssize_t n = ::recv(fd, reply, sizeof reply, 0);
        if (n <= 0) return;  // the peer went
        if (std::string(reply, static_cast<size_t>(n)) != "download") continue;
        DiscardWaiting(fd);
        std::ifstream in(mfc::mfcResolvePath(path), std::ios::binary);
        char chunk[8192];
        // The last read usually falls short and sets the stream's fail state, so gcount decides
        // what is sent. No end mark follows; the file's size went out in the record.
        while (in) {
            in.read(chunk, sizeof chunk);
            if (in.gcount() > 0 && !SendAll(fd, chunk, static_cast<size_t>(in.gcount()))) return;
        }
        // Gives the peer time to respond before the next record; whatever it sends is discarded on
        // the next turn.
        WaitReadable(fd, afterWaitMillis);
    }
}

PrintServerRuns PrintServerRuns::Defaults() {
    PrintServerRuns runs;
    runs.cheques = [](CSettlementDoc& doc, const CString& line) { return PrintWaitingCheques(doc, line); };
    runs.receipts = [](CSettlementDoc& doc) { return PrintWaitingReceipts(doc); };
    runs.lettersEnabled = LetterTemplateTransferEnabled;
    runs.letters = [](CSettlementDoc& doc, int fd) { SendLetterTemplates(doc, fd); };
    return runs;
}

CUT_SampleServer::CUT_SampleServer() : CUT_SampleServer(PrintServerRuns::Defaults()) {}

CUT_SampleServer::CUT_SampleServer(PrintServerRuns runs) : m_state(std::make_shared<PrintServerState>()) {
    m_state->runs = std::move(runs);
}

// Waits for the handlers because they use the document. A run under way is not cut short: the flag
// is looked at only while a line is being read.
CUT_SampleServer::~CUT_SampleServer() {
    m_state->shutdown.store(true);
    while (m_state->live.load() > 0) std::this_thread::sleep_for(std::chrono::milliseconds(50));
}

// Gives 0 or an errno value, and `thread` is set only on success. A second start is refused until
// the accept loop has closed the earlier socket and reset listenFd.
int CUT_SampleServer::StartPrintServer(CSettlementDoc& doc, std::unique_ptr<shell::PrintProcessThread>& thread) {
    if (m_state->listenFd >= 0) return EALREADY;
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) return errno ? errno : -1;
    int yes = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(doc.m_printServerPort));
    address.sin_addr.s_addr = htonl(m_loopbackOnly ? INADDR_LOOPBACK : INADDR_ANY);
    if (doc.m_printServerPort < 0 || doc.m_printServerPort > 65535 ||
        ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(fd, 5) != 0) {
        int error = errno ? errno : EINVAL;
        ::close(fd);
        return error;
    }
    // With port 0 the system picks a free port, so the real number is read back for Port().
    socklen_t length = sizeof address;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    m_state->port = ntohs(address.sin_port);
    m_state->listenFd = fd;
    m_state->doc = &doc;
    // Must be cleared before the thread starts, or a restart after a stop would end its loop at
    // once.
    m_state->shutdown.store(false);
    thread = std::make_unique<PrintAcceptThread>(m_state);
    return 0;
}

// Sets the same flag as EndConnections, so either call stops both the accepting and the reading of
// unfinished lines. Neither waits for the threads.
void CUT_SampleServer::StopListening() { m_state->shutdown.store(true); }
void CUT_SampleServer::EndConnections() { m_state->shutdown.store(true); }
int CUT_SampleServer::Port() const { return m_state->port; }
int CUT_SampleServer::LiveHandlers() const { return m_state->live.load(); }

void InstallPrintServices() {
    // Each call of the factory makes a server with the default runs; it does not listen until
    // StartPrintServer.
    shell::SetPrintProcessFactory([] { return std::make_unique<CUT_SampleServer>(); });
    shell::RegisterCommandHandler(ID_PRINT_CHEQUES_RECEIPTS, [](shell::CommandContext& ctx) {
        shell::RunListPattern(ctx, [&ctx] {
            return std::make_unique<shell::DialogSteps<CTrustPrintChequesReceipts>>(ctx.Session());
        });
    });
}

}  // namespace trust
