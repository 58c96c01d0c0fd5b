// The tests' loopback listener.
#include "shell/tests/loopback_listener.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

namespace shell::testing {
namespace {

int BindLoopback(int& port) {
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system pick a free port.
    a.sin_port = 0;
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0)
        throw std::runtime_error("cannot bind a loopback port");
    socklen_t len = sizeof a;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    // getsockname has replaced the 0 with the port chosen, in network byte order.
    port = ntohs(a.sin_port);
    return fd;
}

}  // namespace

// Listening starts before the thread does, so a client can connect as soon as the constructor
// returns.
LoopbackListener::LoopbackListener(std::string answer) : m_answer(std::move(answer)) {
    m_listenFd = BindLoopback(m_port);
    ::listen(m_listenFd, 1);
    m_thread = std::thread([this] {
        int client = ::accept(m_listenFd, nullptr, nullptr);
        if (client < 0) return;
        char c;
        // Reads byte by byte to stop exactly at the carriage return, which is kept, or at 1024
        // bytes.
        while (m_received.size() < 1024 && ::recv(client, &c, 1, 0) == 1) {
            m_received.push_back(c);
            if (c == '\r') break;
        }
        // MSG_NOSIGNAL turns a send to a departed client into an error instead of a signal that
        // ends the process.
        if (!m_answer.empty()) ::send(client, m_answer.data(), m_answer.size(), MSG_NOSIGNAL);
        ::close(client);
    });
}

LoopbackListener::~LoopbackListener() {
    ::shutdown(m_listenFd, SHUT_RDWR);  // ends an accept nobody answered
    // The thread uses the members and the socket, so it must finish before either goes.
    if (m_thread.joinable()) m_thread.join();
    ::close(m_listenFd);
}

std::string LoopbackListener::received() {
    // The join makes m_received complete before it is read; a second call skips it.
    if (m_thread.joinable()) m_thread.join();
    return m_received;
}

int UnusedLoopbackPort() {
    int port = 0;
    int fd = BindLoopback(port);
    ::close(fd);
    return port;
}

}  // namespace shell::testing
