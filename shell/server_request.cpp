// The TCP client of the server-program requests, on POSIX sockets.
#include "shell/server_request.h"

#include <cerrno>
#include <cstring>

#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace shell {
namespace {

class Socket {
public:
    explicit Socket(int fd) : m_fd(fd) {}
    ~Socket() {
        if (m_fd >= 0) ::close(m_fd);
    }
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;
    int fd() const { return m_fd; }

private:
    int m_fd;
};

int ConnectIPv4(const CString& host, int port) {
    if (port <= 0 || port > 65535) return -1;
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    CString service;
    service.Format("%d", port);
    if (::getaddrinfo(host.GetString(), service.GetString(), &hints, &found) != 0 || !found) return -1;
    int fd = -1;
    for (addrinfo* a = found; a; a = a->ai_next) {
        fd = ::socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC, a->ai_protocol);
        if (fd < 0) continue;
        int rc;
        do {
            rc = ::connect(fd, a->ai_addr, a->ai_addrlen);
        } while (rc != 0 && errno == EINTR);
        if (rc == 0) break;
        ::close(fd);
        fd = -1;
    }
    ::freeaddrinfo(found);
    return fd;
}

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

}  // namespace

ServerReply SendServerRequest(const CString& host, int port, const CString& line, int waitMillis) {
    Socket s(ConnectIPv4(host, port));
    if (s.fd() < 0) return ServerReply::NotConnected;
    // A failed send shows as a silent server: the line may not have arrived, and nothing
    // will answer it.
    if (!SendAll(s.fd(), line.GetString(), static_cast<size_t>(line.GetLength()))) return ServerReply::Silent;
    pollfd p{s.fd(), POLLIN, 0};
    int rc;
    do {
        rc = ::poll(&p, 1, waitMillis < 0 ? 0 : waitMillis);
    } while (rc < 0 && errno == EINTR);
    if (rc <= 0) return ServerReply::Silent;
    char buffer[256];
    (void)::recv(s.fd(), buffer, sizeof buffer, 0);
    return ServerReply::Answered;
}

}  // namespace shell
