// The print command server on a loopback port with recording runs: the line rules, the
// selection, the replies, the connection limit and the shut-down with a run in progress.
#include "trust/printing/print_server.h"

#include "platform/net/tcp.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <string>
#include <thread>
#include <vector>

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// A client connection to the loopback port; -1 when it fails.
int Connect(int port) {
    int error = 0;
    return net::TcpConnect("127.0.0.1", port, error);
}

// Everything the server sends until it closes (or `waitMillis` of silence).
std::string ReadAll(int fd, int waitMillis = 5000) {
    std::string got;
    char buffer[256];
    for (;;) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, waitMillis) <= 0) return got + "<open>";
        ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0) return got;
        got.append(buffer, static_cast<size_t>(n));
    }
}

std::string Exchange(int port, const std::string& bytes) {
    int fd = Connect(port);
    if (fd < 0) return "<refused>";
    ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    std::string reply = ReadAll(fd);
    ::close(fd);
    return reply;
}

class PrintServer : public ::testing::Test {
protected:
    void SetUp() override {
        trust::PrintServerRuns runs;
        runs.cheques = [this](CSettlementDoc& doc, const CString& line) {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_calls.push_back("cheques:" + std::string(line.GetString()));
            m_activeDuringRun = doc.m_printJobActive;
            m_started = true;
            m_changed.notify_all();
            m_changed.wait(lock, [this] { return !m_block; });
            return m_result;
        };
        runs.receipts = [this](CSettlementDoc&) {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_calls.push_back("receipts");
            return m_result;
        };
        runs.lettersEnabled = [this] { return m_lettersEnabled; };
        runs.letters = [this](CSettlementDoc&, int fd) {
            m_calls.push_back("letters");
            ::send(fd, "T", 1, MSG_NOSIGNAL);
        };
        m_doc.m_printServerPort = 0;
        m_holder = std::make_unique<shell::PrintProcessHolder>(std::make_unique<trust::CUT_SampleServer>(runs));
        server().SetLoopbackOnly(true);
        ASSERT_EQ(m_holder->StartPrintServer(m_doc), 0);
        ASSERT_GT(server().Port(), 0);
    }
    void TearDown() override {
        Release();
        m_holder.reset();
    }
    trust::CUT_SampleServer& server() { return static_cast<trust::CUT_SampleServer&>(m_holder->Server()); }
    std::vector<std::string> Calls() {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_calls;
    }
    void Release() {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_block = false;
        m_changed.notify_all();
    }

    CSettlementDoc m_doc;
    std::unique_ptr<shell::PrintProcessHolder> m_holder;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<std::string> m_calls;
    bool m_block = false;
    bool m_started = false;
    bool m_result = true;
    bool m_lettersEnabled = false;
    int m_activeDuringRun = -1;
};

TEST_F(PrintServer, SelectsByTheLineAndAnswersWithoutTerminator) {
    struct Case {
        std::string sent;
        std::string call;  // "" when nothing runs
    } cases[] = {
        {"Print Cheques (H)\r", "cheques:Print Cheques (H)"},
        {"Print Cheques\r", "cheques:Print Cheques"},
        {"Print Chequesxyz\r", "cheques:Print Chequesxyz"},
        {"Print Receipts\r", "receipts"},
        {"print cheques\r", ""},
        {"Print Receipts \r", ""},
        {"Print Cheque\r", ""},
        {"Test Comms\r", ""},
        {"\r", ""},
        {"Check Letters\r", ""},  // the transfer is off unless the installation enables it
    };
    for (const Case& c : cases) {
        m_calls.clear();
        EXPECT_EQ(Exchange(server().Port(), c.sent), "Finished") << c.sent;
        std::vector<std::string> expected;
        if (!c.call.empty()) expected.push_back(c.call);
        EXPECT_EQ(Calls(), expected) << c.sent;
    }
    EXPECT_EQ(m_activeDuringRun, 1);
    EXPECT_EQ(m_doc.m_printJobActive, 0);
}

TEST_F(PrintServer, FailingRunIsAnsweredError) {
    m_result = false;
    EXPECT_EQ(Exchange(server().Port(), "Print Cheques (A)\r"), "Error");
    EXPECT_EQ(Exchange(server().Port(), "Print Receipts\r"), "Error");
    EXPECT_EQ(Exchange(server().Port(), "Test Comms\r"), "Finished");
}

TEST_F(PrintServer, LongLineIsCutAt1023Bytes) {
    std::string sent = "Print Cheques";
    sent += std::string(2000 - sent.size(), 'x');
    EXPECT_EQ(Exchange(server().Port(), sent), "Finished");
    ASSERT_EQ(Calls().size(), 1u);
    EXPECT_EQ(Calls()[0], "cheques:" + sent.substr(0, 1023));
}

TEST_F(PrintServer, PeerGoneBeforeTheCarriageReturnGetsNothing) {
    int fd = Connect(server().Port());
    ASSERT_GE(fd, 0);
    ::send(fd, "Print Cheques", 13, MSG_NOSIGNAL);
    ::shutdown(fd, SHUT_WR);
    EXPECT_EQ(ReadAll(fd), "");
    ::close(fd);
    EXPECT_TRUE(Calls().empty());
}

TEST_F(PrintServer, CheckLettersRunsTheTransferOnlyWhenEnabled) {
    m_lettersEnabled = true;
    EXPECT_EQ(Exchange(server().Port(), "Check Letters\r"), "TFinished");
    EXPECT_EQ(Calls(), std::vector<std::string>{"letters"});
}

TEST_F(PrintServer, The33rdSimultaneousConnectionIsClosedAtOnce) {
    std::vector<int> idle;
    for (int i = 0; i < trust::kMaxPrintHandlers; ++i) idle.push_back(Connect(server().Port()));
    for (int i = 0; i < 200 && server().LiveHandlers() < trust::kMaxPrintHandlers; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_EQ(server().LiveHandlers(), trust::kMaxPrintHandlers);
    EXPECT_EQ(Exchange(server().Port(), "Test Comms\r"), "");
    ::close(idle.back());
    idle.pop_back();
    for (int i = 0; i < 200 && server().LiveHandlers() >= trust::kMaxPrintHandlers; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(Exchange(server().Port(), "Test Comms\r"), "Finished");
    for (int fd : idle) ::close(fd);
}

TEST_F(PrintServer, ShutDownWaitsForTheRunningRunAndEndsIdleConnections) {
    m_block = true;
    int idle = Connect(server().Port());
    std::string reply;
    std::thread client([&] { reply = Exchange(server().Port(), "Print Cheques (H)\r"); });
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_changed.wait(lock, [this] { return m_started; });
    }
    std::thread stopper([&] { m_holder->StopThread(); });
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    EXPECT_TRUE(m_holder->HasThread());  // still joining: the run holds it
    EXPECT_EQ(ReadAll(idle, 2000), "");  // the idle connection ended at shut-down
    Release();
    stopper.join();
    client.join();
    EXPECT_EQ(reply, "Finished");
    EXPECT_FALSE(m_holder->HasThread());
    EXPECT_EQ(server().LiveHandlers(), 0);
    EXPECT_EQ(Exchange(server().Port(), "Test Comms\r"), "<refused>");
    ::close(idle);
}

TEST(PrintServerStart, PortAlreadyTakenFails) {
    CSettlementDoc doc;
    doc.m_printServerPort = 0;
    trust::CUT_SampleServer first(trust::PrintServerRuns{});
    first.SetLoopbackOnly(true);
    std::unique_ptr<shell::PrintProcessThread> t1, t2;
    ASSERT_EQ(first.StartPrintServer(doc, t1), 0);
    CSettlementDoc other;
    other.m_printServerPort = first.Port();
    trust::CUT_SampleServer second(trust::PrintServerRuns{});
    second.SetLoopbackOnly(true);
    EXPECT_EQ(second.StartPrintServer(other, t2), EADDRINUSE);
    EXPECT_EQ(t2, nullptr);
    first.StopListening();
    t1->Join();
}

}  // namespace
