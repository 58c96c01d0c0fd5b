// IPv4 TCP on POSIX sockets: see tcp.h.
#include "platform/net/tcp.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <list>
#include <map>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace net {

namespace {

// Counts an error or a closed peer as readable as well as data, so callers learn which it is from
// the recv that follows. A negative wait becomes 0; passed on, it would let poll block without
// limit. The result is above 0 when ready, 0 when time is up and below 0 on failure.
int PollReadable(int fd, int waitMillis) {
    pollfd p{fd, POLLIN, 0};
    int rc;
    do {
        rc = ::poll(&p, 1, waitMillis < 0 ? 0 : waitMillis);
    } while (rc < 0 && errno == EINTR);
    return rc;
}

// Connects the non-blocking `fd` within the time left before `deadline` (none when not
// bounded) and makes it blocking again: 0 or the errno.
int ConnectBy(int fd, const sockaddr* address, socklen_t length, bool bounded,
              std::chrono::steady_clock::time_point deadline) {
    int rc;
    do {
        rc = ::connect(fd, address, length);
    } while (rc != 0 && errno == EINTR);
    if (rc != 0 && errno != EINPROGRESS) return errno;
    // Each pass works out the time left again, so an interrupted poll does not lengthen the total.
    // Less than a whole millisecond left counts as none.
    while (rc != 0) {
        int wait = -1;
        if (bounded) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0) return ETIMEDOUT;
            wait = static_cast<int>(left.count());
        }
        pollfd p{fd, POLLOUT, 0};
        const int ready = ::poll(&p, 1, wait);
        if (ready < 0 && errno != EINTR) return errno;
        if (ready <= 0) continue;
        // Writable only means that the attempt is over, and a refused connection reports it too;
        // SO_ERROR holds the outcome.
        int failure = 0;
        socklen_t size = sizeof failure;
        if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &failure, &size) != 0) return errno;
        if (failure != 0) return failure;
        rc = 0;
    }
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) return errno;
    return 0;
}

}  // namespace

int TcpConnect(const std::string& host, int port, int& error, int connectMillis) {
    if (port <= 0 || port > 65535) {
        error = EINVAL;
        return -1;
    }
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    const std::string service = std::to_string(port);
    if (::getaddrinfo(host.c_str(), service.c_str(), &hints, &found) != 0 || !found) {
        error = EHOSTUNREACH;
        return -1;
    }
    // One limit for every address the name gives.
    const bool bounded = connectMillis >= 0;
    // The clock starts after the name lookup. With 3000 ms and a first address that uses up 2000,
    // the next has 1000 left. A limit of 0 accepts only a connection made at once.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(bounded ? connectMillis : 0);
    int fd = -1;
    for (addrinfo* a = found; a && fd < 0; a = a->ai_next) {
        fd = ::socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC | SOCK_NONBLOCK, a->ai_protocol);
        if (fd < 0) {
            error = errno;
            continue;
        }
        if (const int rc = ConnectBy(fd, a->ai_addr, a->ai_addrlen, bounded, deadline); rc != 0) {
            error = rc;
            ::close(fd);
            fd = -1;
        }
    }
    ::freeaddrinfo(found);
    return fd;
}

TcpRequestResult TcpRequest(const std::string& host, int port, const std::string& data, int waitMillis,
                            int connectMillis) {
    TcpRequestResult result;
    const int fd = TcpConnect(host, port, result.error, connectMillis);
    if (fd < 0) return result;
    result.connected = true;
    // An address that failed before another succeeded leaves its errno in error.
    result.error = 0;
    if (SendAll(fd, data) && PollReadable(fd, waitMillis) > 0) {
        // A peer closing without a word also makes the socket readable, so answered can be true
        // with an empty reply. One recv is made: the reply is what had arrived by then, at most
        // kTcpReplyMax bytes.
        result.answered = true;
        char buffer[kTcpReplyMax];
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n > 0) result.reply.assign(buffer, static_cast<size_t>(n));
    }
    ::close(fd);
    return result;
}

namespace {

using Clock = std::chrono::steady_clock;

// The wait of one slice before `deadline`: at most kWaitSliceMillis, 0 once it passed.
int SliceBefore(Clock::time_point deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) return 0;
    return static_cast<int>(std::min<long long>(left, TcpListener::kWaitSliceMillis));
}

}  // namespace

// Sends everything or returns false, in which case part of the data may already be out. The limit
// and the stop flag are looked at only when the buffers are full.
bool SendAll(int fd, const char* data, size_t length, int limitMillis, const std::atomic<bool>* stop) {
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(std::max(0, limitMillis));
    while (length > 0) {
        // MSG_DONTWAIT reports full buffers as EAGAIN even on a blocking socket, so the waiting
        // stays in the sliced poll below; MSG_NOSIGNAL turns a closed peer into an error instead
        // of a SIGPIPE.
        const ssize_t n = ::send(fd, data, length, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            // A peer that reads nothing fills the buffers: wait for room, but not for ever.
            if (stop && stop->load()) return false;
            const int wait = SliceBefore(deadline);
            if (wait <= 0) return false;
            pollfd p{fd, POLLOUT, 0};
            if (::poll(&p, 1, wait) < 0 && errno != EINTR) return false;
            continue;
        }
        if (n <= 0) return false;
        data += n;
        length -= static_cast<size_t>(n);
    }
    return true;
}

// Appends to line without clearing it, and bytes already there count towards maxBytes. The ending
// '\r' is taken but not stored, and a '\n' after it stays in the socket. On false, line keeps what
// was read so far.
bool ReadLine(int fd, size_t maxBytes, int limitMillis, std::string& line, const std::atomic<bool>* stop) {
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(std::max(0, limitMillis));
    while (!(stop && stop->load())) {
        const int wait = SliceBefore(deadline);
        if (wait <= 0) return false;
        char byte = 0;
        switch (ReadByte(fd, wait, byte)) {
            case ReadStatus::Byte:
                if (byte == '\r' || line.size() >= maxBytes) return true;
                line.push_back(byte);
                break;
            case ReadStatus::Timeout: break;
            case ReadStatus::Closed:
            case ReadStatus::Failed: return false;
        }
    }
    return false;
}

ReadStatus ReadByte(int fd, int waitMillis, char& byte) {
    const int rc = PollReadable(fd, waitMillis);
    if (rc < 0) return ReadStatus::Failed;
    if (rc == 0) return ReadStatus::Timeout;
    ssize_t n;
    do {
        n = ::recv(fd, &byte, 1, 0);
    } while (n < 0 && errno == EINTR);
    if (n == 0) return ReadStatus::Closed;
    if (n < 0) return errno == EAGAIN ? ReadStatus::Timeout : ReadStatus::Failed;
    return ReadStatus::Byte;
}

bool WaitReadable(int fd, int waitMillis) { return PollReadable(fd, waitMillis) > 0; }

long ReadAvailable(int fd, char* buffer, size_t capacity) {
    if (PollReadable(fd, 0) <= 0) return -1;
    const ssize_t n = ::recv(fd, buffer, capacity, MSG_DONTWAIT);
    return n < 0 ? -1 : static_cast<long>(n);
}

void DiscardWaiting(int fd) {
    char sink[1024];
    while (ReadAvailable(fd, sink, sizeof sink) > 0) {
    }
}

// Ends the sending side first, then reads off what the peer still sends: closing with unread input
// can make the system reset the connection and lose the reply on its way. It stops at the peer's
// close, at the first slice with no input, or after `slices` reads.
void CloseAfterReply(int fd, int slices, int sliceMillis) {
    ::shutdown(fd, SHUT_WR);
    char sink[512];
    for (int i = 0; i < slices; ++i) {
        if (PollReadable(fd, sliceMillis) <= 0) break;
        const ssize_t n = ::recv(fd, sink, sizeof sink, 0);
        if (n == 0 || (n < 0 && errno != EINTR)) break;
    }
    ::close(fd);
}

void CloseSocket(int fd) {
    if (fd >= 0) ::close(fd);
}

// ---- listener ---------------------------------------------------------------------------------

struct TcpListener::State {
    Handler handler;
    int maxHandlers = 0;
    int maxPerPeer = 0;
    std::atomic<bool> stopping{false};
    std::atomic<int> live{0};
    int listenFd = -1;
    int port = 0;

    struct Connection {
        std::thread thread;
        std::atomic<bool> done{false};
    };
    std::mutex connectionsMutex;
    // A list, since each handler thread holds a reference to its Connection, which has to stay
    // valid while others are added or moved out by splice.
    std::list<Connection> connections;
    std::map<uint32_t, int> perPeer;  // live handlers by peer address, under connectionsMutex

    // Joins the handlers that have ended (all of them with `all`).
    void Reap(bool all) {
        std::list<Connection> ended;
        {
            std::lock_guard<std::mutex> lock(connectionsMutex);
            for (auto it = connections.begin(); it != connections.end();) {
                auto next = std::next(it);
                if (all || it->done.load()) ended.splice(ended.end(), connections, it);
                it = next;
            }
        }
        // Joined outside the lock, because an ending handler takes connectionsMutex to lower its
        // peer's count; waiting for it with the lock held would deadlock.
        for (Connection& c : ended)
            if (c.thread.joinable()) c.thread.join();
    }
};

TcpListener::TcpListener() : m_state(std::make_shared<State>()) {}

TcpListener::~TcpListener() {
    // Join alone would wait for ever: AcceptLoop ends only once stopping is set.
    Stop();
    Join();
}

int TcpListener::Start(int port, bool loopbackOnly, int backlog, int maxHandlers, Handler handler) {
    return Start(loopbackOnly ? "127.0.0.1" : "", port, backlog, maxHandlers, 0, std::move(handler));
}

int TcpListener::Start(const std::string& bindAddress, int port, int backlog, int maxHandlers, int maxPerPeer,
                       Handler handler) {
    std::lock_guard<std::mutex> lock(m_joinMutex);
    // Running, or stopped but not yet joined. After Stop and Join both tests are clear and the
    // listener can be started again.
    if (m_state->listenFd >= 0 || m_accept.joinable()) return EALREADY;
    if (port < 0 || port > 65535) return EINVAL;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_ANY);
    if (!bindAddress.empty() && ::inet_pton(AF_INET, bindAddress.c_str(), &address.sin_addr) != 1) return EINVAL;
    // Non-blocking, so that accept4 returns when the queue is empty and AcceptLoop gets back to
    // its stop check.
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) return errno ? errno : -1;
    int yes = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(fd, backlog) != 0) {
        const int error = errno ? errno : EINVAL;
        ::close(fd);
        return error;
    }
    // With port 0 the system picks one; the bound address is read back so that Port() gives the
    // real number.
    socklen_t length = sizeof address;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    m_state->port = ntohs(address.sin_port);
    m_state->listenFd = fd;
    m_state->maxHandlers = maxHandlers;
    m_state->maxPerPeer = maxPerPeer;
    m_state->handler = std::move(handler);
    // Cleared before the thread starts: left set from an earlier Stop, it would end the loop at
    // once.
    m_state->stopping.store(false);
    m_accept = std::thread(AcceptLoop, m_state);
    return 0;
}

// Only sets the flag and returns. AcceptLoop notices it after its current wait; handlers get the
// same flag by reference and have to watch it themselves, since Join waits for them too.
void TcpListener::Stop() { m_state->stopping.store(true); }

void TcpListener::Join() {
    std::lock_guard<std::mutex> lock(m_joinMutex);
    if (m_accept.joinable()) m_accept.join();
}

int TcpListener::Port() const { return m_state->port; }
int TcpListener::LiveHandlers() const { return m_state->live.load(); }

void TcpListener::AcceptLoop(std::shared_ptr<State> state) {
    while (!state->stopping.load()) {
        const int rc = PollReadable(state->listenFd, TcpListener::kWaitSliceMillis);
        state->Reap(false);
        if (rc <= 0) continue;
        // Every connection waiting is taken at once: the backlog may be short.
        for (;;) {
            sockaddr_in from{};
            socklen_t fromLength = sizeof from;
            const int fd = ::accept4(state->listenFd, reinterpret_cast<sockaddr*>(&from), &fromLength, SOCK_CLOEXEC);
            if (fd < 0) break;
            const uint32_t peer = from.sin_addr.s_addr;
            std::lock_guard<std::mutex> lock(state->connectionsMutex);
            const auto known = state->perPeer.find(peer);
            // With maxHandlers 8 and maxPerPeer 2, a third connection from one host is closed at
            // once although six places are free; a maxPerPeer of 0 sets no such bound.
            const int fromPeer = known == state->perPeer.end() ? 0 : known->second;
            // One host cannot take every handler and shut the others out.
            if (state->stopping.load() || state->live.load() >= state->maxHandlers ||
                (state->maxPerPeer > 0 && fromPeer >= state->maxPerPeer)) {
                ::close(fd);
                continue;
            }
            state->live.fetch_add(1);
            ++state->perPeer[peer];
            state->connections.emplace_back();
            State::Connection& c = state->connections.back();
            // The handler owns fd: nothing here closes it after the call. The captured state keeps
            // the shared data alive for the thread. done is set last, so that Reap finds a thread
            // with nothing left to do but end.
            c.thread = std::thread([state, fd, peer, &c] {
                state->handler(fd, state->stopping);
                {
                    std::lock_guard<std::mutex> ended(state->connectionsMutex);
                    if (--state->perPeer[peer] <= 0) state->perPeer.erase(peer);
                }
                state->live.fetch_sub(1);
                c.done.store(true);
            });
        }
    }
    // All handlers end before the listening socket closes; resetting listenFd then lets Start run
    // again.
    state->Reap(true);
    ::close(state->listenFd);
    state->listenFd = -1;
}

}  // namespace net
