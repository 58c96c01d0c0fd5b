// The request client and the listener on the loopback interface, with ports chosen at run time.
#include "platform/net/tcp.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

using net::ReadStatus;
using net::TcpListener;

// A client connection to the loopback port; -1 when it fails.
int Connect(int port) {
    int error = 0;
    return net::TcpConnect("127.0.0.1", port, error);
}

// Reads a line up to its CR in slices, giving up when the listener stops or the peer goes.
bool ReadLine(int fd, const std::atomic<bool>& stopping, std::string& line) {
    while (!stopping.load()) {
        char byte = 0;
        switch (net::ReadByte(fd, TcpListener::kWaitSliceMillis, byte)) {
        case ReadStatus::Byte:
            if (byte == '\r') return true;
            line.push_back(byte);
            break;
        case ReadStatus::Timeout: break;
        default: return false;
        }
    }
    return false;
}

// Answers "ok:" and the line, or `size` bytes of 'x' for the line "big".
void Answer(int fd, const std::atomic<bool>& stopping) {
    std::string line;
    if (!ReadLine(fd, stopping, line)) {
        net::CloseSocket(fd);
        return;
    }
    net::SendAll(fd, line == "big" ? std::string(300, 'x') : "ok:" + line);
    net::CloseAfterReply(fd);
}

TEST(Tcp, ARequestGetsItsAnswerAndARefusedOneItsError) {
    TcpListener listener;
    ASSERT_EQ(listener.Start(0, true, 5, 4, Answer), 0);
    const int port = listener.Port();
    ASSERT_GT(port, 0);
    EXPECT_EQ(listener.Start(0, true, 5, 4, Answer), EALREADY);

    net::TcpRequestResult r = net::TcpRequest("127.0.0.1", port, "hello\r", 5000);
    EXPECT_TRUE(r.connected);
    EXPECT_TRUE(r.answered);
    EXPECT_EQ(r.error, 0);
    EXPECT_EQ(r.reply, "ok:hello");
    // An answer is cut at 256 bytes.
    r = net::TcpRequest("localhost", port, "big\r", 5000);
    EXPECT_EQ(r.reply, std::string(net::kTcpReplyMax, 'x'));

    // A second listener on the same port is refused.
    TcpListener other;
    EXPECT_EQ(other.Start(port, true, 5, 4, Answer), EADDRINUSE);

    listener.Stop();
    listener.Join();
    EXPECT_EQ(listener.LiveHandlers(), 0);
    r = net::TcpRequest("127.0.0.1", port, "hello\r", 5000);
    EXPECT_FALSE(r.connected);
    EXPECT_EQ(r.error, ECONNREFUSED);
    for (int bad : {0, -1, 65536}) {
        r = net::TcpRequest("127.0.0.1", bad, "hello\r", 5000);
        EXPECT_FALSE(r.connected);
        EXPECT_EQ(r.error, EINVAL) << bad;
    }
}

// A loopback listener that never accepts, listening with the shortest backlog: once its
// queue is full the system drops further handshakes, as a host that does not answer.
struct FullBacklog {
    FullBacklog() {
        fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof a;
        if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 && ::listen(fd, 0) == 0 &&
            ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &length) == 0)
            port = ntohs(a.sin_port);
    }
    ~FullBacklog() {
        for (int c : queued) net::CloseSocket(c);
        ::close(fd);
    }
    // Connects with `limitMillis` until a connect fails (the queue held), at most 16 times.
    int ConnectUntilRefused(int limitMillis) {
        int error = 0;
        for (int i = 0; i < 16; ++i) {
            const int c = net::TcpConnect("127.0.0.1", port, error, limitMillis);
            if (c < 0) return error;
            queued.push_back(c);
        }
        return 0;
    }
    int fd = -1;
    int port = 0;
    std::vector<int> queued;
};

TEST(Tcp, AConnectThatIsNotAnsweredEndsAtItsLimit) {
    FullBacklog host;
    ASSERT_GT(host.port, 0);
    EXPECT_EQ(host.ConnectUntilRefused(200), ETIMEDOUT);
    const net::TcpRequestResult r = net::TcpRequest("127.0.0.1", host.port, "hello\r", 5000, 200);
    EXPECT_FALSE(r.connected);
    EXPECT_FALSE(r.answered);
    EXPECT_EQ(r.error, ETIMEDOUT);

    // A bounded connect to a live listener is made and stays usable.
    TcpListener listener;
    ASSERT_EQ(listener.Start(0, true, 5, 4, Answer), 0);
    const net::TcpRequestResult ok = net::TcpRequest("127.0.0.1", listener.Port(), "hello\r", 5000, 5000);
    EXPECT_TRUE(ok.connected);
    EXPECT_EQ(ok.reply, "ok:hello");
    const int port = listener.Port();
    listener.Stop();
    listener.Join();
    EXPECT_EQ(net::TcpRequest("127.0.0.1", port, "hello\r", 100, 5000).error, ECONNREFUSED);
}

TEST(Tcp, ASilentPeerIsNotAnswered) {
    TcpListener listener;
    ASSERT_EQ(listener.Start(0, true, 5, 4, Answer), 0);
    // No CR: the handler waits for the rest of the line.
    const net::TcpRequestResult r = net::TcpRequest("127.0.0.1", listener.Port(), "no end", 100);
    EXPECT_TRUE(r.connected);
    EXPECT_FALSE(r.answered);
    EXPECT_TRUE(r.reply.empty());
}

// Handlers beyond the limit are refused at once; stopping ends the idle ones and Join waits.
TEST(Tcp, TheHandlerLimitAndStopping) {
    TcpListener listener;
    ASSERT_EQ(listener.Start(0, true, 5, 2, Answer), 0);
    std::vector<int> clients;
    for (int i = 0; i < 2; ++i) clients.push_back(Connect(listener.Port()));
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (listener.LiveHandlers() < 2 && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_EQ(listener.LiveHandlers(), 2);

    const int third = Connect(listener.Port());
    ASSERT_GE(third, 0);
    char byte = 0;
    EXPECT_EQ(net::ReadByte(third, 5000, byte), ReadStatus::Closed);
    ::close(third);

    listener.Stop();
    listener.Join();
    EXPECT_EQ(listener.LiveHandlers(), 0);
    for (int fd : clients) {
        EXPECT_EQ(net::ReadByte(fd, 5000, byte), ReadStatus::Closed);
        ::close(fd);
    }
}

// A peer that reads nothing cannot hold a sender: the send gives up at its limit, or at once
// when its stop flag is raised; a line read gives up at its limit too.
TEST(Tcp, SendsAndLineReadsEndAtTheirLimitOrTheStopFlag) {
    int pair[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
    const std::string big(64 << 20, 'x');  // far more than the buffers hold
    auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(net::SendAll(pair[0], big, 300));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));

    std::atomic<bool> stop{false};
    std::thread raiser([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        stop = true;
    });
    start = std::chrono::steady_clock::now();
    EXPECT_FALSE(net::SendAll(pair[0], big, 600000, &stop));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    raiser.join();

    std::string line;
    EXPECT_FALSE(net::ReadLine(pair[1], 1023, 0, line));  // the bytes wait, but no time is left
    int other[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, other), 0);
    ::send(other[0], "abc", 3, MSG_NOSIGNAL);
    start = std::chrono::steady_clock::now();
    EXPECT_FALSE(net::ReadLine(other[1], 1023, 300, line));  // no CR comes
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    EXPECT_EQ(line, "abc");  // what came is kept
    ::send(other[0], "\rdefg\r", 6, MSG_NOSIGNAL);
    line.clear();
    EXPECT_TRUE(net::ReadLine(other[1], 2, 300, line));
    EXPECT_EQ(line, "");
    EXPECT_TRUE(net::ReadLine(other[1], 2, 300, line));  // the third byte ends a line of two
    EXPECT_EQ(line, "de");
    for (int fd : {pair[0], pair[1], other[0], other[1]}) ::close(fd);
}

}  // namespace
