// A CUPS scheduler of a test's own: cupsd started in the foreground with its own
// configuration, spool, state, cache and log folders, listening on a free loopback port, and
// CUPS_SERVER pointed at it while it lives. Its queues:
//   Unreachable  a device address where nothing answers: jobs stay in the queue
//   Relay        hands its jobs on to FileQueue on the same scheduler: jobs complete
//   Held         holds every job
//   Paused       a stopped queue
//   FileQueue    a file device (FileDevicePath)
// Without cupsd (or when it does not start) running() is false and whyNot() says why; a test
// skips with that text. Runs as root (the jobs' programs then run as "lp") or as any user.
#pragma once

#include <sys/types.h>

#include <string>

namespace print::testing {

class CupsScheduler {
public:
    CupsScheduler();
    ~CupsScheduler();
    CupsScheduler(const CupsScheduler&) = delete;
    CupsScheduler& operator=(const CupsScheduler&) = delete;

    bool running() const { return m_pid > 0; }
    const std::string& whyNot() const { return m_whyNot; }
    std::string server() const;          // "127.0.0.1:<port>"
    std::string fileDevicePath() const;  // where FileQueue's device writes
    std::string errorLog() const;        // the scheduler's log, for a failing test's message

private:
    bool start();
    std::string m_root;
    int m_port = 0;
    int m_deadSocket = -1;  // bound, never listening: the unreachable device's port
    pid_t m_pid = -1;
    std::string m_whyNot;
    std::string m_savedServer;
    bool m_hadServer = false;
};

// Starts a stopped queue again (the printer comes back); false when CUPS refused.
bool ResumeQueue(const std::string& queue);
// How many of the queue's jobs CUPS keeps as completed, and as not yet ended.
int CompletedJobs(const std::string& queue);
int ActiveJobs(const std::string& queue);

}  // namespace print::testing

// Skips the test, saying so on the log, when the scheduler could not be had.
#define NORVA_REQUIRE_CUPS(scheduler)                                                      \
    do {                                                                                   \
        if (!(scheduler).running()) GTEST_SKIP() << "NO CUPS: " << (scheduler).whyNot();   \
    } while (0)
