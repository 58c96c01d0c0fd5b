// The loopback HTTP responder of the SOAP client tests: see http_responder.h.
#include "platform/net/testing/http_responder.h"
#include "platform/win/testing/build_tree.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <openssl/err.h>
#include <openssl/ssl.h>

#include <fcntl.h>
#include <strings.h>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <stdexcept>

#ifndef NORVA_NET_TEST_DATA
#error "NORVA_NET_TEST_DATA names the folder of the test identities"
#endif

namespace net::testing {

namespace {

// Runs an HTTP or HTTPS server on the loopback interface for tests to script and then question.
// Construction binds a port and starts serve on its own thread; serve polls a wake pipe and the
// listener, and hands an accepted connection to answer, which parses one request, records it and
// writes the scripted reply. The test's thread and the serving thread share the reply, the answer
// function and the request list under m_mutex. The pipe carries orders: byte 1 ends the thread,
// byte 0 closes the listener.
std::string trim(const std::string& s) {
    size_t b = s.find_first_not_of(" \t");
    if (b == std::string::npos) return {};
    size_t e = s.find_last_not_of(" \t\r");
    return s.substr(b, e - b + 1);
}

// One accepted connection, plain or TLS.
struct Link {
    int fd = -1;
    SSL* ssl = nullptr;

    ssize_t read(char* data, size_t size) {
        if (!ssl) return ::recv(fd, data, size, 0);
        int n = SSL_read(ssl, data, static_cast<int>(size));
        if (n > 0) return n;
        // A TLS close notice becomes 0, as recv reports an orderly close; other TLS failures, a
        // timeout included, become -1.
        return SSL_get_error(ssl, n) == SSL_ERROR_ZERO_RETURN ? 0 : -1;
    }
    ssize_t write(const char* data, size_t size) {
        // MSG_NOSIGNAL turns a write to a closed peer into an error. SSL_write has no such flag,
        // which is why serve blocks SIGPIPE.
        if (!ssl) return ::send(fd, data, size, MSG_NOSIGNAL);
        int n = SSL_write(ssl, data, static_cast<int>(size));
        return n > 0 ? n : -1;
    }
};

bool sendAll(Link& link, const char* data, size_t size) {
    for (size_t sent = 0; sent < size;) {
        ssize_t n = link.write(data + sent, size - sent);
        // errno is looked at for plain sockets only; after a TLS call it may be left over from
        // something else.
        if (n < 0 && errno == EINTR && !link.ssl) continue;
        if (n <= 0) return false;
        sent += static_cast<size_t>(n);
    }
    return true;
}

// Reads until `buffer` holds `wanted` bytes or the peer closes.
bool readAtLeast(Link& link, std::string& buffer, size_t wanted) {
    char chunk[4096];
    while (buffer.size() < wanted) {
        ssize_t n = link.read(chunk, sizeof chunk);
        if (n < 0 && errno == EINTR && !link.ssl) continue;
        if (n <= 0) return false;
        // A chunk may go past `wanted`. The surplus stays in the buffer, so reading the headers
        // can already bring in part of the body.
        buffer.append(chunk, static_cast<size_t>(n));
    }
    return true;
}

// Sets `at` to the mark's index in the whole buffer. The search starts again at `from` after each
// read, so a mark split between two reads is still found.
bool readUntil(Link& link, std::string& buffer, const std::string& mark, size_t from, size_t& at) {
    for (;;) {
        at = buffer.find(mark, from);
        if (at != std::string::npos) return true;
        if (!readAtLeast(link, buffer, buffer.size() + 1)) return false;
    }
}

std::string dataFile(const char* name) { return win::testing::SourcePath(NORVA_NET_TEST_DATA) + "/" + name; }

// Leaves the socket bound but not listening: start adds the listen, RefusingPort leaves it out.
// Port 0 lets the system choose, and getsockname tells which port it chose. The caller owns the
// descriptor.
int loopbackSocket(int& port) {
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) throw std::runtime_error("socket");
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        throw std::runtime_error("bind");
    }
    socklen_t size = sizeof address;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size);
    port = ntohs(address.sin_port);
    return fd;
}

}  // namespace

std::string HttpRequest::header(const std::string& name) const {
    for (const auto& [key, value] : headers)
        if (strcasecmp(key.c_str(), name.c_str()) == 0) return value;
    return {};
}

// Tells a header sent with an empty value from one not sent, which header() cannot.
bool HttpRequest::hasHeader(const std::string& name) const {
    for (const auto& entry : headers)
        if (strcasecmp(entry.first.c_str(), name.c_str()) == 0) return true;
    return false;
}

std::string TestCaFile() { return dataFile("test_ca.pem"); }
TlsIdentity LoopbackIdentity() { return {dataFile("loopback.pem"), dataFile("loopback.key")}; }
TlsIdentity OtherHostIdentity() { return {dataFile("other_host.pem"), dataFile("other_host.key")}; }
TlsIdentity UntrustedIdentity() { return {dataFile("untrusted.pem"), dataFile("untrusted.key")}; }

HttpResponder::HttpResponder() { start(); }

HttpResponder::HttpResponder(const TlsIdentity& identity) {
    m_tls = SSL_CTX_new(TLS_server_method());
    if (!m_tls || SSL_CTX_use_certificate_chain_file(m_tls, identity.certificateFile.c_str()) != 1 ||
        SSL_CTX_use_PrivateKey_file(m_tls, identity.keyFile.c_str(), SSL_FILETYPE_PEM) != 1 ||
        SSL_CTX_check_private_key(m_tls) != 1) {
        // Freed here because the destructor does not run for an object whose constructor throws.
        SSL_CTX_free(m_tls);
        throw std::runtime_error("TLS identity " + identity.certificateFile);
    }
    start();
}

void HttpResponder::start() {
    m_listener = loopbackSocket(m_port);
    if (::listen(m_listener, 8) != 0 || ::pipe2(m_wake, O_CLOEXEC) != 0) throw std::runtime_error("listen");
    // The thread comes last, since serve uses the listener and the pipe from its first turn.
    m_thread = std::thread([this] { serve(); });
}

HttpResponder::~HttpResponder() {
    char stop = 1;
    (void)!::write(m_wake[1], &stop, 1);
    // Joined before the descriptors are closed, because serve still polls them. A connection being
    // answered is finished first.
    m_thread.join();
    if (m_listener >= 0) ::close(m_listener);
    ::close(m_wake[0]);
    ::close(m_wake[1]);
    SSL_CTX_free(m_tls);
}

std::string HttpResponder::url(const std::string& path) const {
    return (m_tls ? "https://127.0.0.1:" : "http://127.0.0.1:") + std::to_string(m_port) + path;
}

void HttpResponder::setReply(HttpReply reply) {
    std::lock_guard lock(m_mutex);
    m_reply = std::move(reply);
}

void HttpResponder::setAnswer(Answer answer) {
    std::lock_guard lock(m_mutex);
    m_answer = std::move(answer);
}

// Returns once serve has closed the listener, which waits for a connection in progress. It must
// not be called from the answer or drip function: those run on the serving thread, which would
// then wait for itself.
void HttpResponder::refuse() {
    char stop = 0;
    (void)!::write(m_wake[1], &stop, 1);
    // The serving thread closes the listener; wait for it so that the next connect is refused.
    for (;;) {
        {
            std::lock_guard lock(m_mutex);
            if (m_listener < 0) return;
        }
        std::this_thread::yield();
    }
}

std::vector<HttpRequest> HttpResponder::requests() const {
    std::lock_guard lock(m_mutex);
    return m_requests;
}

HttpRequest HttpResponder::lastRequest() const {
    std::lock_guard lock(m_mutex);
    if (m_requests.empty()) {
        // ADD_FAILURE does not end the test, so an empty request is returned for it to go on with.
        ADD_FAILURE() << "the responder has had no request";
        return {};
    }
    return m_requests.back();
}

void HttpResponder::serve() {
    // A client that hangs up while a TLS reply is written must not end the test program.
    sigset_t pipe;
    sigemptyset(&pipe);
    sigaddset(&pipe, SIGPIPE);
    // The mask belongs to this thread alone; the rest of the test program keeps its own handling
    // of SIGPIPE.
    pthread_sigmask(SIG_BLOCK, &pipe, nullptr);
    for (;;) {
        pollfd fds[2] = {{m_wake[0], POLLIN, 0}, {m_listener, POLLIN, 0}};
        // After refuse only the wake pipe is polled, so the thread still hears the order to stop.
        int n = ::poll(fds, m_listener >= 0 ? 2 : 1, -1);
        if (n < 0 && errno == EINTR) continue;
        if (fds[0].revents & POLLIN) {
            // Starts as 1, so a read that fails counts as the order to stop.
            char what = 1;
            (void)!::read(m_wake[0], &what, 1);
            if (what == 1) return;
            // refuse reads m_listener under this lock while it waits for -1.
            std::lock_guard lock(m_mutex);
            ::close(m_listener);
            m_listener = -1;
            continue;
        }
        if (m_listener >= 0 && (fds[1].revents & POLLIN)) {
            int client = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
            if (client < 0) continue;
            answer(client);
            ::close(client);
        }
    }
}

void HttpResponder::answer(int client) {
    // Five seconds for a single receive or send, not for the whole exchange. Without it a stalled
    // client would hold the thread, and the destructor with it.
    timeval timeout{5, 0};
    ::setsockopt(client, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    ::setsockopt(client, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
    Link link{client, nullptr};
    if (m_tls) {
        link.ssl = SSL_new(m_tls);
        if (!link.ssl || SSL_set_fd(link.ssl, client) != 1 || SSL_accept(link.ssl) != 1) {
            ERR_clear_error();
            SSL_free(link.ssl);
            return;
        }
    }
    // Declared after the handshake, so it runs on every later return but not for a failed
    // handshake. SSL_shutdown sends the close notice that lets a client tell a finished body from
    // a cut connection.
    struct Finish {
        Link& link;
        ~Finish() {
            if (!link.ssl) return;
            SSL_shutdown(link.ssl);
            SSL_free(link.ssl);
            ERR_clear_error();
        }
    } finish{link};
    std::string buffer;
    size_t end = 0;
    if (!readUntil(link, buffer, "\r\n\r\n", 0, end)) return;
    HttpRequest request;
    size_t lineEnd = buffer.find("\r\n");
    std::string line = buffer.substr(0, lineEnd);
    // "POST /a HTTP/1.1" gives sp1 = 4 and sp2 = 7, so the target is the 2 characters from 5,
    // "/a". With a single space both are equal and the target stays empty.
    size_t sp1 = line.find(' '), sp2 = line.rfind(' ');
    request.method = line.substr(0, sp1);
    if (sp1 != std::string::npos && sp2 > sp1) request.target = line.substr(sp1 + 1, sp2 - sp1 - 1);
    // `end` is where the last header's own CRLF begins, so the step past that CRLF ends the loop.
    for (size_t pos = lineEnd + 2; pos < end;) {
        size_t next = buffer.find("\r\n", pos);
        std::string header = buffer.substr(pos, next - pos);
        size_t colon = header.find(':');
        if (colon != std::string::npos) request.headers.emplace_back(trim(header.substr(0, colon)), trim(header.substr(colon + 1)));
        pos = next + 2;
    }
    size_t bodyStart = end + 4;
    if (strcasecmp(request.header("Transfer-Encoding").c_str(), "chunked") == 0) {
        size_t pos = bodyStart;
        for (;;) {
            size_t sizeEnd = 0;
            if (!readUntil(link, buffer, "\r\n", pos, sizeEnd)) return;
            // For "5", CRLF, "hello", CRLF at pos 0: sizeEnd is 1, the data starts at 3, 10 bytes
            // are needed and the next size line starts at 10. strtoul stops at the first character
            // that is not a hex digit, so a chunk extension is ignored.
            size_t size = std::strtoul(buffer.substr(pos, sizeEnd - pos).c_str(), nullptr, 16);
            pos = sizeEnd + 2;
            if (size == 0) break;
            if (!readAtLeast(link, buffer, pos + size + 2)) return;
            request.body += buffer.substr(pos, size);
            pos += size + 2;
        }
    } else {
        // A missing Content-Length reads as 0 and gives an empty body.
        size_t length = std::strtoul(request.header("Content-Length").c_str(), nullptr, 10);
        if (!readAtLeast(link, buffer, bodyStart + length)) return;
        request.body = buffer.substr(bodyStart, length);
    }
    HttpReply reply;
    Answer answer;
    {
        std::lock_guard lock(m_mutex);
        // Recorded before the reply goes out, so a client that has its reply finds the request in
        // requests().
        m_requests.push_back(request);
        reply = m_reply;
        answer = m_answer;
    }
    // Called on a copy and outside the lock, so the function may itself call setReply or
    // requests().
    if (answer) reply = answer(request);
    std::string text = "HTTP/1.1 " + std::to_string(reply.status) + (reply.status == 200 ? " OK" : " Error") +
                       "\r\nContent-Type: " + reply.contentType + "\r\n";
    if (!reply.undeclaredLength) text += "Content-Length: " + std::to_string(reply.body.size()) + "\r\n";
    for (const auto& [name, value] : reply.headers) text += name + ": " + value + "\r\n";
    text += "Connection: close\r\n\r\n";
    if (!reply.drip) text += reply.body;
    if (!sendAll(link, text.data(), text.size()) || !reply.drip) return;
    // A 3-byte body calls drip with 0, 1 and 2, each time before that byte is sent. The headers
    // have gone out by then.
    for (size_t sent = 0; sent < reply.body.size(); ++sent)
        if (!reply.drip(sent) || !sendAll(link, reply.body.data() + sent, 1)) return;
}

int RefusingPort() {
    // A bound socket that never listens keeps the port reserved and refuses connections.
    static int port = 0;
    // Initialised after `port`, which it fills in. Both are static, so every call gives the same
    // port, held until the program ends.
    static int fd = loopbackSocket(port);
    (void)fd;
    return port;
}

}  // namespace net::testing
