// A child process that crashes leaves a report in the chosen folder and still dies of its
// signal; an impossible folder is refused at install.
#include "platform/win/crash.h"
#include "platform/win/paths.h"
#include "platform/win/system.h"
#include "platform/win/testing/temp_dir.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

class CrashReports : public ::testing::Test {
protected:
    // The fixture's members are built before SetUp runs, so the path settings are reloaded with
    // the temporary home already in the environment.
    void SetUp() override { win::reloadPathSettings(); }
    win::testing::TempHome home;
};

// The pointer itself is volatile, so the compiler must load it at run time and cannot treat the
// store through it as a known null write.
int* volatile g_nowhere = nullptr;

TEST_F(CrashReports, CrashingChildLeavesAReport) {
    struct Case { int signal; void (*crash)(); };
    const Case cases[] = {
        {SIGSEGV, [] { *g_nowhere = 1; }},
        {SIGABRT, [] { std::abort(); }},
    };
    for (const auto& c : cases) {
        // Each signal gets a folder of its own, so the count of one report below holds for every
        // case. path only joins names; the folder does not exist yet.
        std::string folder = home.path("reports-" + std::to_string(c.signal));
        pid_t pid = fork();
        // The reporter is installed in the child alone, which leaves the signal handling of the
        // test process untouched.
        if (pid == 0) {
            win::CrashReportSettings s;
            s.applicationName = "NorvaPlus - ABC, jsmith";
            s.applicationVersion = "Built on Dec 15 2026 09:00:00";
            s.emailSubject = "Norva Plus (Build 1) Error Report";
            s.reportFolder = win::fromNativePath(folder) + "\\Settlement";
            // The exit codes tell the failures apart: 3 means the install was refused, 4 that the
            // crash function returned. _exit leaves at once, without running the exit handlers
            // inherited from the test program.
            if (!win::installCrashReporter(s)) _exit(3);
            c.crash();
            _exit(4);
        }
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        // Death by signal is required, so a reporter that wrote its report and then exited
        // normally would fail here.
        ASSERT_TRUE(WIFSIGNALED(status)) << "exit " << WEXITSTATUS(status);
        EXPECT_EQ(WTERMSIG(status), c.signal);

        std::vector<std::filesystem::path> reports;
        for (auto& e : std::filesystem::directory_iterator(folder + "/Settlement")) reports.push_back(e.path());
        // Stops the test when the count is wrong, because reports[0] is used next.
        ASSERT_EQ(reports.size(), 1u);
        EXPECT_EQ(reports[0].filename().string().rfind(win::kCrashReportPrefix, 0), 0u);
        std::ifstream in(reports[0]);
        std::stringstream ss;
        ss << in.rdbuf();
        std::string text = ss.str();
        // Taken from the running build, so the expected text follows the stamp when the version
        // changes.
        win::Version v = win::programVersion();
        std::string build = std::to_string(v.major) + "." + std::to_string(v.minor) + "." +
                            std::to_string(v.build) + "." + std::to_string(v.revision);
        for (const std::string& want :
             {std::string("Application: NorvaPlus - ABC, jsmith\n"), std::string("Build: ") + build + "\n",
              std::string("Signal: ") + std::to_string(c.signal) + " (" + (c.signal == SIGSEGV ? "SIGSEGV" : "SIGABRT") + ")",
              std::string(" UTC\n"), std::string("Backtrace:\n")})
            EXPECT_NE(text.find(want), std::string::npos) << want << "\n" << text;
        // 11 is the length of "Backtrace:" with its newline, so frames starts at the first line
        // after the heading; at least two lines must follow.
        auto frames = text.substr(text.find("Backtrace:\n") + 11);
        EXPECT_GE(std::count(frames.begin(), frames.end(), '\n'), 2) << text;
    }
}

TEST_F(CrashReports, FolderThatCannotBeMadeIsReported) {
    // A regular file stands where the report path needs a folder, so Settlement cannot be made
    // beneath it.
    home.touch("plain.txt");
    win::CrashReportSettings s;
    s.reportFolder = "C:\\plain.txt\\Settlement";
    EXPECT_FALSE(win::installCrashReporter(s));
    EXPECT_NE(win::crashReporterError().find("crash report folder"), std::string::npos);
}

}  // namespace
