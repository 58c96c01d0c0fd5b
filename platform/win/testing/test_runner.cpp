// Runs a group of a GoogleTest program's tests in one process, as one CTest entry:
//
//     norva_test_runner [--timeout SECONDS] PROGRAM FILTER [ARG...]
//
// One process for a group saves each test the program's start (its libraries, Qt); each test
// still makes its own office in its own temporary folder. A test that crashes, or gives no
// sign for longer than the timeout, takes its process down: it is named, and the rest of the
// group runs in a new process. At the end every test that failed, crashed or hung is listed
// by name, and the exit status is 1 when there was one.
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

struct Pass {
    std::vector<std::string> started, failed;
    std::string down;  // the test that took the process down; "-" outside any test
    std::string why;
};

void Out(const char* data, size_t size) {
    while (size > 0) {
        ssize_t n = ::write(1, data, size);
        if (n <= 0) return;
        data += n;
        size -= size_t(n);
    }
}

void Say(const std::string& text) { Out(text.data(), text.size()); }

// "[ RUN      ] Suite.Name", "[  FAILED  ] Suite.Name/0, where GetParam() = 4 (12 ms)": the
// name, or "" when the line does not start with the tag.
std::string NameAfter(const std::string& line, const char* tag) {
    const size_t len = std::strlen(tag);
    if (line.compare(0, len, tag) != 0) return {};
    std::string name = line.substr(len, line.find(' ', len) - len);
    if (!name.empty() && name.back() == ',') name.pop_back();
    return name;
}

std::string Describe(int status) {
    if (WIFSIGNALED(status)) {
        const int sig = WTERMSIG(status);
        return "killed by signal " + std::to_string(sig) + " (" + (strsignal(sig) ? strsignal(sig) : "?") + ")";
    }
    return "exit status " + std::to_string(WEXITSTATUS(status));
}

Pass RunOnce(const std::string& program, const std::string& filter, const std::vector<std::string>& args,
             int timeout) {
    Pass pass;
    int fds[2];
    if (::pipe(fds) != 0) {
        pass.down = "-";
        pass.why = "no pipe";
        return pass;
    }
    std::vector<std::string> argv{program, "--gtest_filter=" + filter, "--gtest_color=no"};
    argv.insert(argv.end(), args.begin(), args.end());
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(fds[1], 1);
        ::dup2(fds[1], 2);
        ::close(fds[0]);
        ::close(fds[1]);
        std::vector<char*> raw;
        for (std::string& a : argv) raw.push_back(a.data());
        raw.push_back(nullptr);
        ::execv(raw[0], raw.data());
        std::perror(raw[0]);
        ::_exit(127);
    }
    ::close(fds[1]);
    using Clock = std::chrono::steady_clock;
    std::string pending, current;
    auto last = Clock::now();
    bool hung = false, exited = false;
    int status = 0;
    char buf[65536];
    for (;;) {
        pollfd p{fds[0], POLLIN, 0};
        const int ready = ::poll(&p, 1, exited ? 0 : 1000);
        ssize_t n = 0;
        if (ready > 0) {
            n = ::read(fds[0], buf, sizeof buf);
            if (n <= 0) break;
            Out(buf, size_t(n));
            pending.append(buf, size_t(n));
            size_t start = 0, end;
            while ((end = pending.find('\n', start)) != std::string::npos) {
                std::string line = pending.substr(start, end - start);
                start = end + 1;
                if (std::string name = NameAfter(line, "[ RUN      ] "); !name.empty()) {
                    current = name;
                    pass.started.push_back(name);
                    last = Clock::now();
                } else if (std::string ok = NameAfter(line, "[       OK ] "); !ok.empty() && ok == current) {
                    current.clear();
                } else if (std::string skip = NameAfter(line, "[  SKIPPED ] "); !skip.empty() && skip == current) {
                    current.clear();
                } else if (std::string bad = NameAfter(line, "[  FAILED  ] "); !bad.empty() && bad == current) {
                    pass.failed.push_back(bad);
                    current.clear();
                }
            }
            pending.erase(0, start);
            continue;
        }
        // Nothing to read: the program may have ended while a child it started keeps the pipe
        // open, or a test may hang.
        if (exited) break;
        if (::waitpid(pid, &status, WNOHANG) == pid) {
            exited = true;
            continue;
        }
        if (!current.empty() && Clock::now() - last > std::chrono::seconds(timeout)) {
            hung = true;
            ::kill(pid, SIGKILL);
        }
    }
    ::close(fds[0]);
    if (!exited) ::waitpid(pid, &status, 0);
    if (hung) {
        pass.down = current;
        pass.why = "gave no sign for " + std::to_string(timeout) + " s and was stopped";
    } else if (!current.empty()) {
        pass.down = current;
        pass.why = Describe(status);
    } else if (!(WIFEXITED(status) && WEXITSTATUS(status) == 0) && pass.failed.empty()) {
        pass.down = "-";
        pass.why = Describe(status) + " outside any test";
    }
    return pass;
}

}  // namespace

int main(int argc, char** argv) {
    int timeout = 300;
    int i = 1;
    if (i + 1 < argc && std::strcmp(argv[i], "--timeout") == 0) {
        timeout = std::atoi(argv[i + 1]);
        i += 2;
    }
    if (argc - i < 2) {
        std::fprintf(stderr, "usage: %s [--timeout SECONDS] PROGRAM FILTER [ARG...]\n", argv[0]);
        return 2;
    }
    const std::string program = argv[i], filter = argv[i + 1];
    const std::vector<std::string> args(argv + i + 2, argv + argc);
    const size_t dash = filter.find('-');
    const std::string positive = filter.substr(0, dash);
    std::string negative = dash == std::string::npos ? "" : filter.substr(dash + 1);
    std::vector<std::string> done, failures;
    for (;;) {
        std::string exclude = negative;
        for (const std::string& t : done) exclude += (exclude.empty() ? "" : ":") + t;
        Pass pass = RunOnce(program, positive + (exclude.empty() ? "" : "-" + exclude), args, timeout);
        done.insert(done.end(), pass.started.begin(), pass.started.end());
        for (const std::string& t : pass.failed) failures.push_back(t + " (failed)");
        if (pass.down.empty()) break;
        if (pass.down == "-") {
            failures.push_back(filter + ": " + pass.why);
            break;
        }
        failures.push_back(pass.down + " (" + pass.why + ")");
        Say("\n*** " + pass.down + " " + pass.why + "; the rest of the group runs in a new process\n\n");
    }
    if (!failures.empty()) {
        Say("\n*** " + std::to_string(failures.size()) + " of " + std::to_string(done.size()) +
            " tests did not pass:\n");
        for (const std::string& f : failures) Say("***   " + f + "\n");
        return 1;
    }
    if (done.empty()) {
        Say("*** no test matched " + filter + "\n");
        return 1;
    }
    return 0;
}
