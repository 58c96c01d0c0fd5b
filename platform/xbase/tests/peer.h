// A second process for lock tests: a forked child with its own connection that runs one
// command at a time sent over a pipe ("open PATH", "lock N", "lockall", "append",
// "assign N FIELD VALUE", ...) and answers with the engine's result, so a test can
// interleave two processes step by step.
#pragma once

#include "platform/xbase/lock.h"
#include "platform/xbase/xbase.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <poll.h>
#include <string>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace xbase_test {

class Peer {
public:
    Peer() {
        int toChild[2], toParent[2];
        if (::pipe(toChild) != 0 || ::pipe(toParent) != 0) std::abort();
        m_pid = ::fork();
        if (m_pid == 0) {
            ::close(toChild[1]);
            ::close(toParent[0]);
            serve(toChild[0], toParent[1]);
            ::_exit(0);
        }
        ::close(toChild[0]);
        ::close(toParent[1]);
        m_out = toChild[1];
        m_in = toParent[0];
    }
    ~Peer() {
        if (m_pid < 0) return;
        ::kill(m_pid, SIGCONT);  // a test that stopped it and failed before going on
        (void)run("quit");
        ::close(m_out);
        ::close(m_in);
        int status = 0;
        ::waitpid(m_pid, &status, 0);
    }
    Peer(const Peer&) = delete;
    Peer& operator=(const Peer&) = delete;

    // Runs one command in the child; returns its result (-9999 when the child is gone).
    int run(const std::string& command) {
        if (!send(command)) return -9999;
        int rc = -9999;
        (void)receive(-1, rc);
        return rc;
    }
    // Starts a command without waiting for its answer (a lock that will wait).
    bool send(const std::string& command) {
        std::string line = command + "\n";
        return m_pid > 0 && ::write(m_out, line.data(), line.size()) == ssize_t(line.size());
    }
    // The answer of the command sent last, waiting up to `millis` (-1: for ever). False when
    // none came in that time.
    bool receive(int millis, int& rc) {
        struct pollfd p {m_in, POLLIN, 0};
        if (::poll(&p, 1, millis) != 1) return false;
        std::string answer;
        char c;
        while (::read(m_in, &c, 1) == 1 && c != '\n') answer.push_back(c);
        rc = answer.empty() ? -9999 : std::atoi(answer.c_str());
        return true;
    }
    pid_t pid() const { return m_pid; }
    // Stops the child and returns once it has stopped. kill returns before that: a child
    // that was just then in a lock attempt may still finish it, and take a lock freed meanwhile.
    bool stop() {
        if (m_pid <= 0 || ::kill(m_pid, SIGSTOP) != 0) return false;
        int status = 0;
        return ::waitpid(m_pid, &status, WUNTRACED) == m_pid && WIFSTOPPED(status);
    }
    // Kills the child wherever it is (a waiter that dies in the queue).
    void kill() {
        ::kill(m_pid, SIGKILL);
        int status = 0;
        ::waitpid(m_pid, &status, 0);
        ::close(m_out);
        ::close(m_in);
        m_pid = -1;
    }

private:
    static void serve(int in, int out) {
        CODE4 cb{};
        code4init(&cb);
        cb.errOff = 1;
        cb.lockAttempts = 1;
        DATA4* tables[4] = {};
        int current = 0;
        std::string line;
        char c;
        while (::read(in, &c, 1) == 1) {
            if (c != '\n') {
                line.push_back(c);
                continue;
            }
            int rc = 0;
            char arg[4096] = {};
            char field[64] = {}, value[1024] = {};
            long n = 0;
            DATA4*& d = tables[current];
            cb.errorCode = 0;
            if (line == "quit") {
                code4initUndo(&cb);
                (void)::write(out, "0\n", 2);
                return;
            } else if (std::sscanf(line.c_str(), "use %ld", &n) == 1) {
                current = int(n) & 3;
            } else if (std::sscanf(line.c_str(), "open %4095s", arg) == 1) {
                d = d4open(&cb, arg);
                rc = d ? 0 : (cb.errorCode ? cb.errorCode : -1);
            } else if (line == "close") {
                rc = d4close(d);
                d = nullptr;
            } else if (std::sscanf(line.c_str(), "lock %ld", &n) == 1) {
                rc = d4lock(d, n);
            } else if (line == "lockall") {
                rc = d4lockAll(d);
            } else if (line == "unlock") {
                rc = d4unlock(d);
            } else if (line == "append") {
                rc = d4appendStart(d, 0);
                if (rc == 0) rc = d4append(d);
            } else if (std::sscanf(line.c_str(), "assign %ld %63s %1023s", &n, field, value) == 3) {
                // One field of record n, written at once.
                rc = d4go(d, n);
                if (rc == 0 && !d4field(d, field)) rc = -1;
                if (rc == 0) f4assign(d4field(d, field), value);
                if (rc == 0) rc = d4flush(d);
            } else if (line == "count") {
                rc = int(d4recCount(d));
            } else if (std::sscanf(line.c_str(), "add %ld", &n) == 1) {
                rc = d4lockAdd(d, n);
            } else if (line == "addall") {
                rc = d4lockAddAll(d);
            } else if (line == "addappend") {
                rc = d4lockAddAppend(d);
            } else if (std::sscanf(line.c_str(), "attempts %ld", &n) == 1) {
                cb.lockAttempts = int(n);
            } else if (std::sscanf(line.c_str(), "timeout %ld", &n) == 1) {
                rc = code4timeoutSet(&cb, n);
            } else if (line == "unlockall") {
                rc = code4unlock(&cb);
            } else if (line == "code4lock") {
                rc = code4lock(&cb);
            } else if (line == "clear") {
                rc = code4lockClear(&cb);
            } else {
                rc = -8888;
            }
            line.clear();
            std::string answer = std::to_string(rc) + "\n";
            (void)::write(out, answer.data(), answer.size());
        }
    }

    pid_t m_pid = -1;
    int m_out = -1;
    int m_in = -1;
};

// How many locks the system's lock list shows on the table at `path` that begin in
// [from, from + count): those held and those waited for.
inline int locksOn(const std::string& path, uint64_t from, uint64_t count) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return -1;
    char file[64];
    std::snprintf(file, sizeof file, "%02x:%02x:%lu ", ::major(st.st_dev), ::minor(st.st_dev), (unsigned long)st.st_ino);
    std::ifstream locks("/proc/locks");
    int n = 0;
    for (std::string line; std::getline(locks, line);) {
        const size_t at = line.find(file);
        if (at == std::string::npos) continue;
        const uint64_t start = std::strtoull(line.c_str() + at + std::strlen(file), nullptr, 10);
        if (start >= from && start - from < count) ++n;
    }
    return n;
}

// Waits until `count` processes stand in the queue of the table at `path` (the head, which
// holds the queue byte, and those waiting for it in the kernel) and the head holds its mark,
// polling the lock list; false when that has not come in 20 s (the processes' own time-out).
// Tests line waiters up by this, not by sleeps: on a loaded machine a process sent a command
// may not run for a long while.
inline bool waitQueued(const std::string& path, int count) {
    using namespace xbase::lockrange;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (locksOn(path, kQueue, 1) < count || locksOn(path, kHeadMarks, kHeadMarkCount) < 1) {
        if (std::chrono::steady_clock::now() > until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

}  // namespace xbase_test
