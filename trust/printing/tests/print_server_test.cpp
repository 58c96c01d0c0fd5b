// The print command server on a loopback port with recording runs: the line rules, the
// selection, the replies, the connection limits, the line deadline, the listening address
// and the shut-down with a run in progress.
#include "trust/printing/ui/print_server.h"

#include "platform/net/tcp.h"
#include "core/settings.h"
#include "core/stored_secrets.h"
#include "platform/win/registry.h"
#include "platform/win/testing/temp_dir.h"
#include "platform/win/win_error.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <condition_variable>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// A client connection to the loopback port; -1 when it fails.
int Connect(int port) {
    int error = 0;
    return net::TcpConnect("127.0.0.1", port, error);
}

// A client connection to `host`:`port` from the loopback address `from` (every 127.x.y.z is
// this machine's), so that one test plays several workstations; -1 when it fails.
int ConnectFrom(const char* from, const char* host, int port) {
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in source{}, target{};
    source.sin_family = target.sin_family = AF_INET;
    target.sin_port = htons(static_cast<uint16_t>(port));
    ::inet_pton(AF_INET, from, &source.sin_addr);
    ::inet_pton(AF_INET, host, &target.sin_addr);
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&source), sizeof source) != 0 ||
        ::connect(fd, reinterpret_cast<sockaddr*>(&target), sizeof target) != 0) {
        if (fd >= 0) ::close(fd);
        return -1;
    }
    return fd;
}
int ConnectFrom(const char* from, int port) { return ConnectFrom(from, "127.0.0.1", port); }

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

// What the server sent after its challenge line (all of it when it sent none).
std::string AfterChallenge(const std::string& got) {
    if (got.compare(0, std::strlen(trust::kChallengeHead), trust::kChallengeHead) != 0) return got;
    const size_t cr = got.find('\r');
    return cr == std::string::npos ? std::string() : got.substr(cr + 1);
}

// The challenge's hex, read from a fresh connection; "" when none came.
std::string ReadChallenge(int fd) {
    std::string line;
    if (!net::ReadLine(fd, 1023, 5000, line)) return {};
    const size_t head = std::strlen(trust::kChallengeHead);
    return line.compare(0, head, trust::kChallengeHead) == 0 ? line.substr(head) : std::string();
}

// The command as the server takes it from the bytes: up to the CR, at most 1023 bytes.
std::string CommandOf(const std::string& bytes) { return bytes.substr(0, std::min<size_t>(bytes.find('\r'), 1023)); }

// Sends `bytes` as they are, without the proof, and reads the rest.
std::string Bare(int fd, const std::string& bytes) {
    if (fd < 0) return "<refused>";
    ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    std::string reply = ReadAll(fd);
    ::close(fd);
    return reply;
}

// A workstation of the office: answers the challenge with the proof for `user` under the
// office key of `dataFolder`, sends `bytes` and reads the answer.
std::string Exchange(int fd, const std::string& bytes, const CString& dataFolder, const std::string& user = "ALICE") {
    if (fd < 0) return "<refused>";
    const std::string challenge = ReadChallenge(fd);
    const std::string proof = trust::PrintRequestProof(dataFolder, challenge, user, CommandOf(bytes));
    EXPECT_FALSE(proof.empty());
    const std::string sent = proof + bytes;
    ::send(fd, sent.data(), sent.size(), MSG_NOSIGNAL);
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
        runs.letters = [this](CSettlementDoc& doc, int fd, const std::atomic<bool>& stopping, int limitMillis) {
            m_calls.push_back("letters");
            if (m_realLetters) trust::SendLetterTemplates(doc, fd, 5000, 50000, &stopping, limitMillis);
            else ::send(fd, "T", 1, MSG_NOSIGNAL);
        };
        runs.refusal = [this](CSettlementDoc&, const CString& user) {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_users.push_back(user.str());
            return m_refusal;
        };
        m_doc.m_printServerPort = 0;
        m_doc.m_dataBaseDir = m_dir.path().c_str();
        m_holder = std::make_unique<shell::PrintProcessHolder>(std::make_unique<trust::CUT_SampleServer>(runs));
        server().SetLoopbackOnly(true);
        ASSERT_EQ(m_holder->StartPrintServer(m_doc), 0);
        ASSERT_GT(server().Port(), 0);
    }
    void TearDown() override {
        Release();
        m_holder.reset();
    }
    // Waits (up to 10 s: a loaded machine may start a handler's thread late) until `count`
    // connection handlers are live; fails the test otherwise.
    void WaitForHandlers(int count) {
        for (int i = 0; i < 1000 && server().LiveHandlers() != count; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        ASSERT_EQ(server().LiveHandlers(), count);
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

    std::string Request(int port, const std::string& bytes) { return RequestOn(Connect(port), bytes); }
    std::string RequestOn(int fd, const std::string& bytes) { return Exchange(fd, bytes, m_doc.m_dataBaseDir); }
    std::string ExchangeFrom(const char* from, int port, const std::string& bytes) {
        return RequestOn(ConnectFrom(from, port), bytes);
    }

    win::testing::TempDir m_dir;
    CSettlementDoc m_doc;
    std::unique_ptr<shell::PrintProcessHolder> m_holder;
    std::vector<std::string> m_users;
    CString m_refusal;
    bool m_realLetters = false;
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
        // The handlers of the requests before have ended: a loaded machine may run them late,
        // and four live ones from this host would refuse the next.
        WaitForHandlers(0);
        EXPECT_EQ(Request(server().Port(), c.sent), "Finished") << c.sent;
        std::vector<std::string> expected;
        if (!c.call.empty()) expected.push_back(c.call);
        EXPECT_EQ(Calls(), expected) << c.sent;
    }
    EXPECT_EQ(m_activeDuringRun, 1);
    EXPECT_EQ(m_doc.m_printJobActive, 0);
}

TEST_F(PrintServer, FailingRunIsAnsweredError) {
    m_result = false;
    EXPECT_EQ(Request(server().Port(), "Print Cheques (A)\r"), "Error");
    EXPECT_EQ(Request(server().Port(), "Print Receipts\r"), "Error");
    EXPECT_EQ(Request(server().Port(), "Test Comms\r"), "Finished");
}

TEST_F(PrintServer, LongLineIsCutAt1023Bytes) {
    std::string sent = "Print Cheques";
    sent += std::string(2000 - sent.size(), 'x');
    EXPECT_EQ(Request(server().Port(), sent), "Finished");
    ASSERT_EQ(Calls().size(), 1u);
    EXPECT_EQ(Calls()[0], "cheques:" + sent.substr(0, 1023));
}

TEST_F(PrintServer, PeerGoneBeforeTheCarriageReturnGetsNothing) {
    int fd = Connect(server().Port());
    ASSERT_GE(fd, 0);
    const std::string challenge = ReadChallenge(fd);
    const std::string sent = trust::PrintRequestProof(m_doc.m_dataBaseDir, challenge, "ALICE", "Print Cheques") +
                             "Print Cheques";
    ::send(fd, sent.data(), sent.size(), MSG_NOSIGNAL);
    ::shutdown(fd, SHUT_WR);
    EXPECT_EQ(ReadAll(fd), "");
    ::close(fd);
    EXPECT_TRUE(Calls().empty());
}

TEST_F(PrintServer, CheckLettersRunsTheTransferOnlyWhenEnabled) {
    m_lettersEnabled = true;
    EXPECT_EQ(Request(server().Port(), "Check Letters\r"), "TFinished");
    EXPECT_EQ(Calls(), std::vector<std::string>{"letters"});
}

TEST_F(PrintServer, The33rdSimultaneousConnectionIsClosedAtOnce) {
    std::vector<int> idle;
    // From eight workstations, four each, one after the other (a burst would overrun the
    // backlog of 5 and wait for the client's retry).
    for (int i = 0; i < trust::kMaxPrintHandlers; ++i) {
        idle.push_back(ConnectFrom(("127.0.1." + std::to_string(1 + i / trust::kMaxPrintPeerHandlers)).c_str(),
                                   server().Port()));
        WaitForHandlers(i + 1);
    }
    ASSERT_EQ(server().LiveHandlers(), trust::kMaxPrintHandlers);
    EXPECT_EQ(Bare(Connect(server().Port()), "Test Comms\r"), "");
    ::close(idle.back());
    idle.pop_back();
    for (int i = 0; i < 1000 && server().LiveHandlers() >= trust::kMaxPrintHandlers; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(Request(server().Port(), "Test Comms\r"), "Finished");
    for (int fd : idle) ::close(fd);
}

TEST_F(PrintServer, IdleConnectionsFromOneHostCannotShutOutARequest) {
    server().SetLineDeadline(2000);
    // Forty idle connections from one host, one after the other: four are held, the rest
    // closed at once.
    std::vector<int> idle;
    for (int i = 0; i < 40; ++i) {
        idle.push_back(Connect(server().Port()));
        if (i < trust::kMaxPrintPeerHandlers) WaitForHandlers(i + 1);
        else EXPECT_EQ(ReadAll(idle.back(), 10000), "") << i;
    }
    int partial = ConnectFrom("127.0.0.3", server().Port());
    const std::string proof =
        trust::PrintRequestProof(m_doc.m_dataBaseDir, ReadChallenge(partial), "ALICE", "Print Receipts");
    const std::string unended = proof + "Print Receipts";  // no carriage return
    ::send(partial, unended.data(), unended.size(), MSG_NOSIGNAL);
    WaitForHandlers(trust::kMaxPrintPeerHandlers + 1);
    // Another workstation is answered at once.
    EXPECT_EQ(ExchangeFrom("127.0.0.2", server().Port(), "Print Receipts\r"), "Finished");
    // Without a whole line in time the held connections are closed unanswered; nothing runs.
    for (int i = 0; i < trust::kMaxPrintPeerHandlers; ++i)
        EXPECT_EQ(AfterChallenge(ReadAll(idle[size_t(i)], 10000)), "");
    EXPECT_EQ(ReadAll(partial, 10000), "");
    EXPECT_EQ(Calls(), std::vector<std::string>{"receipts"});
    // Then the first host's own request goes through, once the closed handlers have ended.
    WaitForHandlers(0);
    EXPECT_EQ(Request(server().Port(), "Print Receipts\r"), "Finished");
    EXPECT_EQ(Calls().size(), 2u);
    for (int fd : idle) ::close(fd);
    ::close(partial);
}

TEST_F(PrintServer, ShutDownWaitsForTheRunningRunAndEndsIdleConnections) {
    m_block = true;
    int idle = Connect(server().Port());
    std::string reply;
    std::thread client([&] { reply = Request(server().Port(), "Print Cheques (H)\r"); });
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_changed.wait(lock, [this] { return m_started; });
    }
    std::thread stopper([&] { m_holder->StopThread(); });
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    EXPECT_TRUE(m_holder->HasThread());  // still joining: the run holds it
    EXPECT_EQ(AfterChallenge(ReadAll(idle, 10000)), "");  // the idle connection ended at shut-down
    Release();
    stopper.join();
    client.join();
    EXPECT_EQ(reply, "Finished");
    EXPECT_FALSE(m_holder->HasThread());
    EXPECT_EQ(server().LiveHandlers(), 0);
    EXPECT_EQ(Request(server().Port(), "Test Comms\r"), "<refused>");
    ::close(idle);
}

// Only a peer with the office's proof makes the server act; any other gets "Refused" alone,
// and nothing runs, is asked about or named.
TEST_F(PrintServer, APeerWithoutTheOfficesProofIsRefusedAndNothingRuns) {
    win::testing::TempDir otherOffice;
    std::string replayed;  // a proof made for another connection's challenge
    {
        int fd = Connect(server().Port());
        replayed = trust::PrintRequestProof(m_doc.m_dataBaseDir, ReadChallenge(fd), "ALICE", "Print Receipts");
        ::close(fd);
    }
    struct Case {
        const char* what;
        std::function<std::string(const std::string& challenge)> proof;
        std::string bytes;
    } cases[] = {
        {"a bare socket", [](const std::string&) { return std::string(); }, "Print Cheques\rPrint Receipts\r"},
        {"a wrong answer", [](const std::string&) { return "Proof\tALICE\t" + std::string(64, 'a') + "\r"; },
         "Print Receipts\r"},
        {"no tag", [](const std::string&) { return std::string("Proof\tALICE\r"); }, "Print Receipts\r"},
        {"a replayed answer", [&](const std::string&) { return replayed; }, "Print Receipts\r"},
        {"another command's proof",
         [&](const std::string& c) { return trust::PrintRequestProof(m_doc.m_dataBaseDir, c, "ALICE", "Test Comms"); },
         "Print Receipts\r"},
        {"another user's proof",
         [&](const std::string& c) {
             std::string proof = trust::PrintRequestProof(m_doc.m_dataBaseDir, c, "ALICE", "Print Receipts");
             return proof.replace(std::strlen(trust::kProofHead), 5, "MALLY");
         },
         "Print Receipts\r"},
        {"another office's key",
         [&](const std::string& c) {
             return trust::PrintRequestProof(otherOffice.path().c_str(), c, "ALICE", "Print Receipts");
         },
         "Print Receipts\r"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WaitForHandlers(0);
        int fd = Connect(server().Port());
        const std::string sent = c.proof(ReadChallenge(fd)) + c.bytes;
        ::send(fd, sent.data(), sent.size(), MSG_NOSIGNAL);
        EXPECT_EQ(ReadAll(fd), "Refused");
        ::close(fd);
    }
    EXPECT_TRUE(Calls().empty());
    EXPECT_TRUE(m_users.empty());
    EXPECT_EQ(Request(server().Port(), "Print Receipts\r"), "Finished");  // the office's own
}

TEST_F(PrintServer, TheProvenUserIsCheckedBeforeARunAndToldWhy) {
    m_refusal = "The Trust has been locked by another user.";
    EXPECT_EQ(RequestOn(Connect(server().Port()), "Print Cheques (H)\r"),
              "Refused\tThe Trust has been locked by another user.");
    EXPECT_EQ(RequestOn(Connect(server().Port()), "Print Receipts\r"),
              "Refused\tThe Trust has been locked by another user.");
    EXPECT_EQ(Request(server().Port(), "Test Comms\r"), "Finished");  // no run, no check
    EXPECT_TRUE(Calls().empty());
    EXPECT_EQ(m_users, (std::vector<std::string>{"ALICE", "ALICE"}));
    m_refusal.Empty();
    EXPECT_EQ(Exchange(Connect(server().Port()), "Print Receipts\r", m_doc.m_dataBaseDir, "BOB"), "Finished");
    EXPECT_EQ(m_users.back(), "BOB");
    EXPECT_EQ(Calls(), std::vector<std::string>{"receipts"});
}

// A template peer that asks for a file and then reads nothing: the transfer gives up within
// its limit, so another workstation's request is answered, and shut-down ends it at once.
TEST_F(PrintServer, APeerThatReadsNothingAfterDownloadHoldsTheServerOnlyForALimitedTime) {
    win::testing::TempDir templates;
    {
        std::ofstream big(templates.file("big.dot"), std::ios::binary);
        const std::string block(1 << 20, 'x');
        for (int i = 0; i < 64; ++i) big << block;
    }
    win::testing::ScopedEnv env;
    env.Set("NORVA_USER_REGISTRY", templates.file("user-registry"));
    ASSERT_EQ(WriteSettingString("Settings", "DocumentLocation", templates.path().c_str()), 0);
    m_lettersEnabled = true;
    m_realLetters = true;
    auto stall = [&] {
        int fd = Connect(server().Port());
        const std::string proof =
            trust::PrintRequestProof(m_doc.m_dataBaseDir, ReadChallenge(fd), "ALICE", "Check Letters");
        const std::string sent = proof + "Check Letters\r";
        ::send(fd, sent.data(), sent.size(), MSG_NOSIGNAL);
        char record[296];
        size_t got = 0;
        while (got < sizeof record) {
            pollfd p{fd, POLLIN, 0};
            if (::poll(&p, 1, 5000) <= 0) break;
            const ssize_t n = ::recv(fd, record + got, sizeof record - got, 0);
            if (n <= 0) break;
            got += size_t(n);
        }
        EXPECT_EQ(got, sizeof record);
        ::send(fd, "download", 8, MSG_NOSIGNAL);
        return fd;  // and reads nothing more
    };
    server().SetIoLimit(1500);
    const int first = stall();
    WaitForHandlers(1);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(ExchangeFrom("127.0.0.2", server().Port(), "Print Receipts\r"), "Finished");
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
    ::close(first);

    server().SetIoLimit(trust::kPrintIoLimitMillis);
    const int second = stall();
    WaitForHandlers(1);
    const auto stopping = std::chrono::steady_clock::now();
    m_holder.reset();
    EXPECT_LT(std::chrono::steady_clock::now() - stopping, std::chrono::seconds(5));
    ::close(second);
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

TEST(PrintServerStart, ListensOnTheAddressTheSettingNames) {
    win::testing::TempDir dir;
    win::testing::ScopedEnv env;
    env.Set("NORVA_MACHINE_REGISTRY", dir.file("machine-registry"));
    auto setAddress = [](const std::string& value) {
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKeyA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Norva Plus\\Installation", &key), ERROR_SUCCESS);
        ASSERT_EQ(RegSetValueExA(key, "PrintServerAddress", 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                                 static_cast<DWORD>(value.size() + 1)),
                  ERROR_SUCCESS);
        RegCloseKey(key);
    };
    struct Case {
        const char* setting;   // nullptr: none
        int error;
        bool onFirst, onSecond;  // reached on 127.0.0.1, on 127.0.0.2
    } cases[] = {
        {nullptr, 0, true, true},  // every interface
        {"", 0, true, true},
        {" 127.0.0.2 ", 0, false, true},
        {"127.0.0.1", 0, true, false},
        {"PRINTSERVER", EINVAL, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setting ? c.setting : "(none)");
        if (c.setting) setAddress(c.setting);
        CSettlementDoc doc;
        doc.m_printServerPort = 0;
        trust::CUT_SampleServer server(trust::PrintServerRuns{});
        std::unique_ptr<shell::PrintProcessThread> thread;
        ASSERT_EQ(server.StartPrintServer(doc, thread), c.error);
        if (c.error) continue;
        for (auto [host, reached] : {std::pair{"127.0.0.1", c.onFirst}, std::pair{"127.0.0.2", c.onSecond}}) {
            int fd = ConnectFrom(host, host, server.Port());
            EXPECT_EQ(fd >= 0, reached) << host;
            EXPECT_EQ(fd >= 0 && !ReadChallenge(fd).empty(), reached) << host;
            if (fd >= 0) ::close(fd);
        }
        server.StopListening();
        thread->Join();
    }
}

}  // namespace
