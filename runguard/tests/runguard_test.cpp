// The run check as the letters library uses it: loaded by name, its one export resolved, and
// asked about a child process started under the word processor's name.
#include "runguard/runguard.h"

#include "platform/win/module.h"

#include <gtest/gtest.h>

#include <csignal>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace {

class RunGuard : public ::testing::Test {
protected:
    void SetUp() override {
        module = LoadLibrary("runguard.dll");
        ASSERT_NE(module, nullptr) << win::lastLoadError();
        check = reinterpret_cast<PFN_CheckProcessRunning>(GetProcAddress(module, "CheckProcessRunning"));
        ASSERT_NE(check, nullptr);
    }
    void TearDown() override {
        if (module) FreeLibrary(module);
    }
    HMODULE module = nullptr;
    PFN_CheckProcessRunning check = nullptr;
};

TEST_F(RunGuard, FindsAChildByItsFirstArgumentInAnyCaseWithOrWithoutExe) {
    char name[] = "winword";
    char seconds[] = "60";
    char* argv[] = {name, seconds, nullptr};
    pid_t child = 0;
    ASSERT_EQ(posix_spawn(&child, "/bin/sleep", nullptr, nullptr, argv, environ), 0);
    EXPECT_NE(check("winword"), 0);
    EXPECT_NE(check("WINWORD.EXE"), 0);
    EXPECT_NE(check("WinWord"), 0);
    EXPECT_EQ(check("winwor"), 0) << "the whole name, not a part of it";
    kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_EQ(check("winword"), 0);
}

TEST_F(RunGuard, AProgramStartedWithItsExeNameCountsWithout) {
    char name[] = "WINWORD.EXE";
    char seconds[] = "60";
    char* argv[] = {name, seconds, nullptr};
    pid_t child = 0;
    ASSERT_EQ(posix_spawn(&child, "/bin/sleep", nullptr, nullptr, argv, environ), 0);
    EXPECT_NE(check("winword"), 0);
    EXPECT_NE(check("WinWord.exe"), 0);
    kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_EQ(check("winword"), 0);
}

TEST_F(RunGuard, ACommandNameCountsAndAnEmptyNameNever) {
    // The test program itself runs under its command name.
    EXPECT_NE(check("runguard_tests"), 0);
    EXPECT_EQ(check(""), 0);
    EXPECT_EQ(check("no-such-program-runs-here"), 0);
}

}  // namespace
