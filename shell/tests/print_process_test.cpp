// The print process's ownership: at shut-down the listener is stopped and the connections
// ended before the thread is joined, the thread has ended before its object goes, and the
// server outlives the thread. The stand-in thread serves until its server stops it, so a
// shut-down that only waited a while and deleted would leave it running.
#include "shell/print_process.h"

#include "core/settlement_doc.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace shell {
namespace {

struct Journal {
    std::mutex mutex;
    std::vector<std::string> events;
    void Add(const std::string& e) {
        std::lock_guard<std::mutex> lock(mutex);
        events.push_back(e);
    }
};

class StandInThread : public PrintProcessThread {
public:
    StandInThread(Journal& journal, std::mutex& m, std::condition_variable& cv, bool& stop)
        : m_journal(journal), m_thread([&] {
              std::unique_lock<std::mutex> lock(m);
              cv.wait(lock, [&] { return stop; });
              m_journal.Add("thread ends");
          }) {}
    ~StandInThread() override {
        m_journal.Add(m_thread.joinable() ? "thread object deleted while running" : "thread object deleted");
        if (m_thread.joinable()) m_thread.join();
    }
    void Join() override {
        m_journal.Add("join");
        m_thread.join();
    }

private:
    Journal& m_journal;
    std::thread m_thread;
};

class StandInServer : public PrintProcessServer {
public:
    explicit StandInServer(Journal& journal) : m_journal(journal) {}
    ~StandInServer() override { m_journal.Add("server destroyed"); }
    int StartPrintServer(CSettlementDoc&, std::unique_ptr<PrintProcessThread>& thread) override {
        thread = std::make_unique<StandInThread>(m_journal, m_mutex, m_cv, m_stop);
        return 0;
    }
    void StopListening() override { m_journal.Add("stop listening"); }
    // The stand-in thread serves until its connections are ended.
    void EndConnections() override {
        m_journal.Add("end connections");
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stop = true;
        m_cv.notify_all();
    }

private:
    Journal& m_journal;
    std::mutex m_mutex;
    std::condition_variable m_cv;
    bool m_stop = false;
};

TEST(PrintProcess, ShutDownStopsEndsAndJoinsBeforeAnythingIsDestroyed) {
    Journal journal;
    CSettlementDoc doc;
    {
        PrintProcessHolder holder(std::make_unique<StandInServer>(journal));
        ASSERT_EQ(holder.StartPrintServer(doc), 0);
        EXPECT_TRUE(holder.HasThread());
        EXPECT_NE(holder.StartPrintServer(doc), 0) << "a second print process";
    }
    // The thread may end before or after join is called; everything else has one order.
    auto at = [&](const std::string& e) {
        return std::find(journal.events.begin(), journal.events.end(), e) - journal.events.begin();
    };
    ASSERT_EQ(journal.events.size(), 6u);
    EXPECT_EQ(at("stop listening"), 0);
    EXPECT_EQ(at("end connections"), 1);
    EXPECT_GT(at("join"), 1);
    EXPECT_GT(at("thread ends"), 1);
    EXPECT_EQ(at("thread object deleted"), 4);
    EXPECT_EQ(at("server destroyed"), 5);
}

TEST(PrintProcess, WithoutAThreadNothingIsStoppedAndTheBaseServerServesNobody) {
    Journal journal;
    {
        PrintProcessHolder holder(std::make_unique<StandInServer>(journal));
        holder.StopThread();
    }
    EXPECT_EQ(journal.events, (std::vector<std::string>{"server destroyed"}));

    CSettlementDoc doc;
    PrintProcessHolder plain;
    EXPECT_NE(plain.StartPrintServer(doc), 0);
    EXPECT_FALSE(plain.HasThread());
}

TEST(PrintProcess, TheInstalledFactoryMakesTheViewsServer) {
    Journal journal;
    SetPrintProcessFactory([&] { return std::make_unique<StandInServer>(journal); });
    {
        PrintProcessHolder holder;
        CSettlementDoc doc;
        EXPECT_EQ(holder.StartPrintServer(doc), 0);
    }
    SetPrintProcessFactory(nullptr);
    EXPECT_EQ(journal.events.back(), "server destroyed");
}

}  // namespace
}  // namespace shell
