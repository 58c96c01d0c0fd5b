// The run check as the letters library uses it: loaded by name, its one export resolved, and
// asked about a child process started under the word processor's name.
#include "runguard/runguard.h"

#include "platform/win/module.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <csignal>
#include <string>
#include <unistd.h>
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

// Each case names its child after its own process: ctest runs the cases at once, and a
// child of one must not answer for the other.
std::string Unique(const char* stem) { return stem + std::to_string(getpid()); }

// posix_spawn returns before the child has run exec, and until then the child still bears
// this program's arguments: wait until it stands under its own name.
void AwaitExec(pid_t child, const std::string& argv0) {
    const std::string path = "/proc/" + std::to_string(child) + "/cmdline";
    for (int i = 0; i < 5000; ++i) {
        std::string cmdline;
        if (FILE* f = std::fopen(path.c_str(), "rb")) {
            char buf[256];
            const size_t n = std::fread(buf, 1, sizeof buf, f);
            std::fclose(f);
            cmdline.assign(buf, n);
        }
        if (cmdline.compare(0, argv0.size() + 1, argv0 + '\0') == 0) return;
        usleep(1000);
    }
    ADD_FAILURE() << "the child never ran exec";
}

std::string Upper(std::string text) {
    for (char& c : text) c = char(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

TEST_F(RunGuard, FindsAChildByItsFirstArgumentInAnyCaseWithOrWithoutExe) {
    const std::string word = Unique("winword");
    std::string name = word;
    char seconds[] = "60";
    char* argv[] = {name.data(), seconds, nullptr};
    pid_t child = 0;
    ASSERT_EQ(posix_spawn(&child, "/bin/sleep", nullptr, nullptr, argv, environ), 0);
    AwaitExec(child, name);
    EXPECT_NE(check(word.c_str()), 0);
    EXPECT_NE(check((Upper(word) + ".EXE").c_str()), 0);
    EXPECT_NE(check(("Win" + word.substr(3)).c_str()), 0);
    EXPECT_EQ(check(word.substr(0, word.size() - 1).c_str()), 0) << "the whole name, not a part of it";
    kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_EQ(check(word.c_str()), 0);
}

TEST_F(RunGuard, AProgramStartedWithItsExeNameCountsWithout) {
    const std::string word = Unique("winword");
    std::string name = Upper(word) + ".EXE";
    char seconds[] = "60";
    char* argv[] = {name.data(), seconds, nullptr};
    pid_t child = 0;
    ASSERT_EQ(posix_spawn(&child, "/bin/sleep", nullptr, nullptr, argv, environ), 0);
    AwaitExec(child, name);
    EXPECT_NE(check(word.c_str()), 0);
    EXPECT_NE(check(("Win" + word.substr(3) + ".exe").c_str()), 0);
    kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_EQ(check(word.c_str()), 0);
}

TEST_F(RunGuard, ACommandNameCountsAndAnEmptyNameNever) {
    // The test program itself runs under its command name.
    EXPECT_NE(check("runguard_tests"), 0);
    EXPECT_EQ(check(""), 0);
    EXPECT_EQ(check("no-such-program-runs-here"), 0);
}

}  // namespace
