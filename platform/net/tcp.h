// IPv4 TCP on POSIX sockets for the office's own line protocols: a one-shot request client
// (connect, send, wait for an answer, read it, close) and a listener that hands each accepted
// connection to a handler on a thread of its own.
//
// Invariants of TcpListener:
// 1. Once Stop is called (or the listener is destroyed) no connection is handed on; handlers
//    see the raised flag and are expected to end within one wait slice of their own.
// 2. At most `maxHandlers` handlers live at once, and at most `maxPerPeer` (when not 0) for
//    connections from one peer address; a connection beyond them is closed at once.
// 3. A handler owns its socket: it closes it (CloseAfterReply or CloseSocket) before returning.
// 4. Join returns when the accept thread and every handler have ended; the destructor stops
//    and joins.
#pragma once

#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace net {

// ---- client -----------------------------------------------------------------------------------

struct TcpRequestResult {
    bool connected = false;
    bool answered = false;  // the socket became readable within the wait (an answer, or a close)
    int error = 0;          // errno of the failing connect (EINVAL for a bad port, EHOSTUNREACH
                            // for a host that cannot be found, ETIMEDOUT when the connect
                            // outlasted its limit); 0 once connected
    std::string reply;      // the answer's first bytes, at most kTcpReplyMax
};

constexpr size_t kTcpReplyMax = 256;

// A connect left to the system's own retries (about two minutes for a host that does not answer).
constexpr int kTcpSystemConnectLimit = -1;

// A socket connected to `host`:`port` (IPv4, stream), or -1 with `error` set as
// TcpRequestResult::error says. The connect gives up after `connectMillis` (ETIMEDOUT), or
// with kTcpSystemConnectLimit when the system does. The caller closes it (CloseSocket).
int TcpConnect(const std::string& host, int port, int& error, int connectMillis = kTcpSystemConnectLimit);

// Connects as TcpConnect does, sends `data`, waits up to `waitMillis` for the socket to
// become readable, reads at most kTcpReplyMax bytes and closes.
// A send that fails gives connected without an answer, at once. Blocks the caller meanwhile:
// for up to `connectMillis` plus `waitMillis` when the connect is bounded.
TcpRequestResult TcpRequest(const std::string& host, int port, const std::string& data, int waitMillis,
                            int connectMillis = kTcpSystemConnectLimit);

// ---- connected sockets ------------------------------------------------------------------------

// How long a send may wait for a peer that does not read, unless the caller says otherwise.
constexpr int kTcpSendLimitMillis = 50000;

// Sends every byte (no SIGPIPE) within `limitMillis`, and gives up once `stop` is raised
// (looked at every 20 ms); false when the peer is gone, the time passed or it was stopped.
bool SendAll(int fd, const char* data, size_t length, int limitMillis = kTcpSendLimitMillis,
             const std::atomic<bool>* stop = nullptr);
inline bool SendAll(int fd, const std::string& data, int limitMillis = kTcpSendLimitMillis,
                    const std::atomic<bool>* stop = nullptr) {
    return SendAll(fd, data.data(), data.size(), limitMillis, stop);
}

enum class ReadStatus { Byte, Timeout, Closed, Failed };
// Reads one byte, waiting up to `waitMillis` for it.
ReadStatus ReadByte(int fd, int waitMillis, char& byte);

// Reads a line within `limitMillis`: the bytes before the first CR (not part of it), or the
// first `maxBytes` when one more arrives (that byte is dropped). False when the peer went,
// the time passed or `stop` was raised first.
bool ReadLine(int fd, size_t maxBytes, int limitMillis, std::string& line, const std::atomic<bool>* stop = nullptr);

// Whether the socket becomes readable within `waitMillis`.
bool WaitReadable(int fd, int waitMillis);
// Reads what has arrived, up to `capacity` bytes, without waiting: the count, 0 when the peer
// closed, -1 when nothing is there or on an error.
long ReadAvailable(int fd, char* buffer, size_t capacity);
// Throws away every byte already waiting.
void DiscardWaiting(int fd);

// Half-closes after a reply and reads what the peer still sends for up to `slices` waits of
// `sliceMillis`: closing with unread bytes would reset the connection and could lose the reply
// on the peer's side. Then closes.
void CloseAfterReply(int fd, int slices = 10, int sliceMillis = 20);
void CloseSocket(int fd);

// ---- listener ---------------------------------------------------------------------------------

class TcpListener {
public:
    // The connection's socket and the listener's stop flag.
    using Handler = std::function<void(int fd, const std::atomic<bool>& stopping)>;

    TcpListener();
    ~TcpListener();
    TcpListener(const TcpListener&) = delete;
    TcpListener& operator=(const TcpListener&) = delete;

    // Listens on `port` of every IPv4 interface (or of the loopback address only; port 0 picks
    // a free one) with `backlog`, and starts the accept thread. 0, or the errno of the failing
    // call (nothing listens then); EALREADY when it already listens.
    int Start(int port, bool loopbackOnly, int backlog, int maxHandlers, Handler handler);
    // The same on the IPv4 `address` in dotted form ("" every interface; EINVAL when it is
    // not one), with at most `maxPerPeer` handlers for one peer address (0: no limit).
    int Start(const std::string& address, int port, int backlog, int maxHandlers, int maxPerPeer, Handler handler);
    // Raises the stop flag; the accept thread closes the listening socket.
    void Stop();
    // Waits for the accept thread and every handler. Safe from several threads.
    void Join();

    int Port() const;
    int LiveHandlers() const;

    // How long the accept loop waits before it looks at the stop flag again.
    static constexpr int kWaitSliceMillis = 20;

private:
    struct State;
    static void AcceptLoop(std::shared_ptr<State> state);
    std::shared_ptr<State> m_state;
    std::thread m_accept;
    std::mutex m_joinMutex;
};

}  // namespace net
