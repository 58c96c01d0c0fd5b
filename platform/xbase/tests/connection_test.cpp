// The connection: connect and ping against the data folder, close, the log file, error codes
// and their clearing, calls from two threads, and a second writer's changes seen by a walk.
#include "xbase_engine.h"

#include "platform/xbase/api_mutex.h"

#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>

using namespace xbase_test;
namespace fs = std::filesystem;

namespace {

class ConnectionTest : public ::testing::Test {
protected:
    TempDir m_dir;
    Engine m_e;
};

TEST_F(ConnectionTest, ConnectSucceedsWhenTheDataFolderCanBeReached) {
    EXPECT_NE(code4ping(&m_e.cb), 0);  // not connected yet
    code4dataFolderSet(&m_e.cb, (m_dir.path() + "/missing").c_str());
    EXPECT_EQ(code4connect(&m_e.cb, "LOCALHOST", "23165", "PUBLIC", "", nullptr), e4connect);
    EXPECT_EQ(code4connected(&m_e.cb), 0);
    m_e.cb.errorCode = 0;
    code4dataFolderSet(&m_e.cb, m_dir.path().c_str());
    ASSERT_EQ(code4connect(&m_e.cb, "server2", "23165", "PUBLIC", "", nullptr), 0);
    EXPECT_EQ(code4ping(&m_e.cb), 0);
    EXPECT_STREQ(code4serverId(&m_e.cb), "server2");
    DATA4* d = d4create(&m_e.cb, m_dir.file("t.dbf").c_str(), allTypesFields(), nullptr);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(code4data(&m_e.cb, "t"), d);
    // Closing the connection closes its tables; the same CODE4 connects again.
    ASSERT_EQ(code4close(&m_e.cb), 0);
    EXPECT_EQ(code4data(&m_e.cb, "T"), nullptr);
    EXPECT_NE(code4ping(&m_e.cb), 0);
    EXPECT_EQ(code4connect(&m_e.cb, "LOCALHOST", nullptr, nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(code4ping(&m_e.cb), 0);
}

TEST_F(ConnectionTest, LogOpenFailsOnAMissingFileAndCreateMakesIt) {
    std::string log = m_dir.file("c4.log");
    EXPECT_LT(code4logOpen(&m_e.cb, log.c_str(), "user1"), 0);
    EXPECT_LT(m_e.cb.errorCode, 0);
    m_e.cb.errorCode = 0;
    ASSERT_EQ(code4logCreate(&m_e.cb, log.c_str(), "user1"), 0);
    DATA4* d = d4create(&m_e.cb, m_dir.file("t.dbf").c_str(), allTypesFields(), nullptr);
    ASSERT_NE(d, nullptr);
    ASSERT_EQ(code4tranStart(&m_e.cb), 0);
    ASSERT_EQ(appendRow(d, "x", 1), 0);
    ASSERT_EQ(code4tranCommit(&m_e.cb), 0);
    code4logClose(&m_e.cb);
    std::string text = readAll(log);
    EXPECT_NE(text.find("user1"), std::string::npos);
    EXPECT_NE(text.find("commit"), std::string::npos);
    // The log is the caller's to delete and open again.
    ASSERT_TRUE(fs::remove(log));
    ASSERT_EQ(code4logCreate(&m_e.cb, log.c_str(), "user1"), 0);
    EXPECT_EQ(code4logOpen(&m_e.cb, log.c_str(), "user1"), 0);
    d4close(d);
}

TEST_F(ConnectionTest, TwoThreadsShareOneConnection) {
    DATA4* made = d4create(&m_e.cb, m_dir.file("t.dbf").c_str(), allTypesFields(), nullptr);
    ASSERT_NE(made, nullptr);
    d4close(made);
    auto worker = [&](const char* name) {
        DATA4* d = d4open(&m_e.cb, m_dir.file("t.dbf").c_str());
        for (int i = 0; i < 300; ++i) {
            d4appendStart(d, 0);
            d4blank(d);
            f4assign(d4field(d, "NAME"), name);
            f4memoAssign(d4field(d, "NOTES"), name);
            d4append(d);
        }
        d4close(d);
    };
    std::thread a(worker, "first"), b(worker, "second");
    a.join();
    b.join();
    DATA4* d = d4open(&m_e.cb, m_dir.file("t.dbf").c_str());
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d4recCount(d), 600);
    int first = 0, second = 0;
    for (int rc = d4top(d); rc == 0; rc = d4skip(d, 1)) {
        std::string name = fieldText(d, "NAME");
        EXPECT_EQ(memoText(d, "NOTES") + std::string(10 - memoText(d, "NOTES").size(), ' '), name);
        first += name == "first     ";
        second += name == "second    ";
    }
    EXPECT_EQ(first, 300);
    EXPECT_EQ(second, 300);
    d4close(d);
}

// The API mutex enters without an atomic operation on the first thread that takes it; a
// second thread must still wait while that thread is inside, and every hold of either
// excludes the other's from then on.
TEST(ApiMutexTest, TheFirstThreadsCheapHoldStillExcludesAnother) {
    xbase::ApiMutex m;
    long counter = 0;  // plain: only the mutex keeps the threads' increments apart
    std::atomic<bool> otherInside{false};
    m.lock();
    m.lock();  // recursive
    std::thread other([&] {
        m.lock();
        otherInside = true;
        ++counter;
        m.unlock();
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(otherInside.load());
    ++counter;
    m.unlock();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(otherInside.load());  // still held once
    m.unlock();
    other.join();
    EXPECT_TRUE(otherInside.load());
    EXPECT_EQ(counter, 2);

    auto work = [&] {
        for (int i = 0; i < 100000; ++i) {
            m.lock();
            m.lock();
            ++counter;
            m.unlock();
            m.unlock();
        }
    };
    std::thread a(work), b(work);
    work();
    a.join();
    b.join();
    EXPECT_EQ(counter, 300002);
}

// The bias is given to the first thread that comes and taken back when a second one asks,
// even while the first is inside.
TEST(ApiMutexTest, ASecondThreadTakesOverFromAThreadThatLeavesOnlyLater) {
    xbase::ApiMutex m;
    long counter = 0;
    std::atomic<int> stage{0};
    std::thread first([&] {
        m.lock();
        stage = 1;
        while (stage.load() != 2) std::this_thread::yield();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        ++counter;
        m.unlock();
        for (int i = 0; i < 50000; ++i) {
            m.lock();
            ++counter;
            m.unlock();
        }
    });
    while (stage.load() != 1) std::this_thread::yield();
    stage = 2;
    m.lock();
    EXPECT_EQ(counter, 1);  // the first thread's hold ended before this one began
    m.unlock();
    for (int i = 0; i < 50000; ++i) {
        m.lock();
        ++counter;
        m.unlock();
    }
    first.join();
    EXPECT_EQ(counter, 100001);
}

// The walk's short visit under the bias: refused to a thread that holds the mutex already
// (leaving it would end the outer hold's protection) and once the bias is gone; while it
// lasts another thread waits.
TEST(ApiMutexTest, ABiasedVisitExcludesOthersAndIsRefusedInsideAHold) {
    xbase::ApiMutex m;
    EXPECT_FALSE(m.visitBiased());  // no bias before the first lock
    m.lock();
    EXPECT_FALSE(m.visitBiased());  // inside a hold
    m.unlock();
    if (!m.visitBiased()) GTEST_SKIP() << "membarrier refused here: no bias is given";
    std::atomic<bool> otherInside{false};
    std::thread other([&] {
        m.lock();
        otherInside = true;
        m.unlock();
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(otherInside.load());
    m.leaveVisit();
    other.join();
    EXPECT_TRUE(otherInside.load());
    EXPECT_FALSE(m.visitBiased());  // revoked for good
    m.lock();  // and the mutex still works for this thread
    m.unlock();
}

TEST_F(ConnectionTest, AWalkSeesAnotherWritersChanges) {
    DATA4* d = d4create(&m_e.cb, m_dir.file("t.dbf").c_str(), allTypesFields(), nullptr);
    ASSERT_NE(d, nullptr);
    for (int i = 0; i < 5; ++i) ASSERT_EQ(appendRow(d, "old", i), 0);
    auto walk = [&] {
        std::string names;
        for (int rc = d4top(d); rc == 0; rc = d4skip(d, 1)) names += fieldText(d, "NAME").substr(0, 3);
        return names;
    };
    EXPECT_EQ(walk(), "oldoldoldoldold");
    Engine other;
    DATA4* o = d4open(&other.cb, m_dir.file("t.dbf").c_str());
    ASSERT_NE(o, nullptr);
    d4go(o, 3);
    f4assign(d4field(o, "NAME"), "new");
    d4close(o);
    EXPECT_EQ(walk(), "oldoldnewoldold");
    d4close(d);
}

TEST_F(ConnectionTest, APendingErrorStopsWritesUntilCleared) {
    DATA4* d = d4create(&m_e.cb, m_dir.file("t.dbf").c_str(), allTypesFields(), nullptr);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d4open(&m_e.cb, m_dir.file("none.dbf").c_str()), nullptr);
    EXPECT_EQ(error4code(&m_e.cb), e4open);
    EXPECT_EQ(appendRow(d, "x", 1), -1);  // d4appendStart refuses
    EXPECT_EQ(d4lock(d, 1), e4open);
    EXPECT_EQ(code4tranStart(&m_e.cb), e4open);
    EXPECT_EQ(error4set(&m_e.cb, 0), e4open);
    EXPECT_EQ(appendRow(d, "x", 1), 0);
    EXPECT_EQ(d4recCount(d), 1);
    d4close(d);
}

}  // namespace
