// Helpers shared by the engine's tests: the shared temporary folder, whole-file reads,
// running a piece of code in a forked child that reports its exit status, and counting
// this process's read system calls.
#pragma once

#include "platform/win/testing/temp_dir.h"
#include "platform/xbase/change_watch.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <algorithm>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

namespace xbase_test {

// This program counts its writes in a table of its own, which the processes it starts share
// and which goes when it ends: the files the rest of the test run writes never share a slot
// with its tables, so an unchanged table reads as unchanged in the tests that count reads.
inline const bool kOwnWriteCounts = [] {
    if (std::getenv("NORVA_XBASE_WRITE_COUNTS")) return false;
    static const pid_t owner = ::getpid();
    ::setenv("NORVA_XBASE_WRITE_COUNTS", ("t" + std::to_string(owner)).c_str(), 1);
    std::atexit([] {
        if (::getpid() == owner) ::shm_unlink(xbase::writeCountTableName().c_str());
    });
    return true;
}();

using win::testing::TempDir;

inline std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void writeAll(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// Journal files of every kind under `dir` (the journals and the scratch files they are made
// under): after a recovery there must be none.
inline int journalFiles(const std::string& dir) {
    int n = 0;
    std::error_code ec;
    for (auto it = std::filesystem::recursive_directory_iterator(dir, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.rfind("xbase_", 0) == 0 && name.find(".xbj") != std::string::npos) ++n;
    }
    return n;
}

// The syncs seen by recordSync (install it with xbase::setSyncHook), in the order they began
// and ended. Syncs made at once must be seen to overlap however the system runs the threads
// that make them, so each round the test expects (expectSyncRounds) is held at its start
// until all its syncs have begun: a sync waits there for the rest of its round, for 5 s at
// most (syncs made one after another never fill a round; they go on after the wait, and
// the rounds show them apart).
struct SyncRecord {
    std::mutex m;
    std::condition_variable changed;
    std::vector<std::pair<std::string, bool>> events;
    std::vector<size_t> sizes;  // of the rounds expected, in order
    size_t round = 0, begun = 0, ended = 0;
};
inline SyncRecord& syncRecord() {
    static SyncRecord r;
    return r;
}
inline std::vector<std::pair<std::string, bool>>& syncEvents() { return syncRecord().events; }
inline std::mutex& syncEventsMutex() { return syncRecord().m; }
// Clears the record and sets the sizes of the rounds to come.
inline void expectSyncRounds(std::vector<size_t> sizes) {
    SyncRecord& r = syncRecord();
    std::lock_guard<std::mutex> g(r.m);
    r.events.clear();
    r.sizes = std::move(sizes);
    r.round = r.begun = r.ended = 0;
}
inline void recordSync(const std::string& path, bool done) {
    SyncRecord& r = syncRecord();
    std::unique_lock<std::mutex> g(r.m);
    r.events.emplace_back(path, done);
    if (done) {
        if (++r.ended == r.begun) {
            ++r.round;
            r.begun = r.ended = 0;
        }
        return;
    }
    ++r.begun;
    const size_t round = r.round;
    const size_t size = round < r.sizes.size() ? r.sizes[round] : 1;
    r.changed.notify_all();
    r.changed.wait_for(g, std::chrono::seconds(5), [&] { return r.round != round || r.begun >= size; });
}
// The rounds of the recorded syncs: each round is a time in which some sync was running, from
// the first that began after none was to the end of the last one running; it lists the
// file names synced in it.
inline std::vector<std::vector<std::string>> syncRounds() {
    std::lock_guard<std::mutex> g(syncEventsMutex());
    std::vector<std::vector<std::string>> rounds;
    int running = 0;
    for (const auto& [path, done] : syncEvents()) {
        if (!done && running++ == 0) rounds.emplace_back();
        if (!done) rounds.back().push_back(std::filesystem::path(path).filename().string());
        if (done) --running;
    }
    return rounds;
}

// Runs `body` in a child process; returns its exit code, or 128 + signal when it was killed.
// The child never returns into the test framework. A child that has not ended within
// `deadline` is killed and reported as such (kChildTimedOut), so a hang fails its test.
constexpr int kChildTimedOut = -2;
inline int runChild(const std::function<int()>& body,
                    std::chrono::milliseconds deadline = std::chrono::seconds(120)) {
    pid_t pid = ::fork();
    if (pid == 0) {
        int rc = 99;
        try {
            rc = body();
        } catch (...) {
        }
        ::_exit(rc);
    }
    if (pid < 0) return -1;
    int status = 0;
    const auto until = std::chrono::steady_clock::now() + deadline;
    auto pause = std::chrono::microseconds(200);
    for (;;) {
        const pid_t got = ::waitpid(pid, &status, WNOHANG);
        if (got == pid) break;
        if (got < 0) return -1;
        if (std::chrono::steady_clock::now() >= until) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            ADD_FAILURE() << "a child process gave no end within " << deadline.count() << " ms and was killed";
            return kChildTimedOut;
        }
        std::this_thread::sleep_for(pause);
        pause = std::min(pause * 2, std::chrono::microseconds(1000));
    }
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return WEXITSTATUS(status);
}

// Read system calls of this process so far, less those of asking; -1 where the system
// gives no read counts.
inline long readCalls() {
    auto ask = [] {
        std::string io = readAll("/proc/self/io");
        size_t at = io.find("syscr:");
        return at == std::string::npos ? -1 : std::atol(io.c_str() + at + 6);
    };
    static long own = 0;
    static long total = 0;
    if (own == 0) {
        long a = ask();
        own = ask() - a;
    }
    const long now = ask();
    if (now < 0) return -1;
    total += own;
    return now - total;
}

}  // namespace xbase_test
