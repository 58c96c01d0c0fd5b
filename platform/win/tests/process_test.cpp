// Starting programs: Windows command-line splitting, real child processes with arguments,
// folder, environment and exit code, waits that never really wait, and shell execution
// mapped to configured commands (recorded, not run).
#include "platform/win/clock.h"
#include "platform/win/paths.h"
#include "platform/win/process.h"
#include "platform/win/testing/temp_dir.h"
#include "platform/win/win_error.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using Args = std::vector<std::string>;

// Checks how programs are started, from splitting a command line to launching real children and
// choosing the command that opens a document. The process tests run small shell scripts from a
// temporary home and judge them by exit code and by the file they write. The shell tests set
// commands for a verb and an extension, then either record the launch request or let a harmless
// opener run. Settings, recorder, reporter and clock are shared by the whole process, so they are
// reloaded or put back around their use.
TEST(CommandLine, SplitsByTheWindowsRules) {
    // In the third row, three backslashes and a quote give one backslash and a literal quote. Two
    // backslashes and a quote give one backslash, and the quote opens a quoted part, so the blank
    // in "d e" stays. Backslashes with no quote after them are kept as they are.
    struct Case { const char* line; Args want; };
    const Case cases[] = {
        {"\"C:\\Program Files\\Viewer\\viewer.exe\" \"C:\\a b\\x.pdf\" /p",
         {"C:\\Program Files\\Viewer\\viewer.exe", "C:\\a b\\x.pdf", "/p"}},
        {"  C:\\tools\\x.exe   one\ttwo  ", {"C:\\tools\\x.exe", "one", "two"}},
        {"p a\\\\\\\"b c\\\\\"d e\" f\\g", {"p", "a\\\"b", "c\\d e", "f\\g"}},
        {"p \"say \"\"hi\"\"\" \"\"", {"p", "say \"hi\"", ""}},
        {"C:\\dir\\ trailing\\", {"C:\\dir\\", "trailing\\"}},
        {"", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(win::splitCommandLine(c.line), c.want) << c.line;
}

class Processes : public ::testing::Test {
protected:
    // Reloading the shell settings drops commands that an earlier test set.
    void SetUp() override {
        win::reloadPathSettings();
        win::reloadShellSettings();
        // The script writes its first two arguments, its folder and NORVA_X, parted by bars, to
        // the file named by the third argument. Exit code 7 cannot be mistaken for plain success.
        std::string script = home.touch("Tools/upgrader_0079",
                                        "#!/bin/sh\nprintf '%s|%s|%s|%s' \"$1\" \"$2\" \"$(pwd)\" \"$NORVA_X\" > \"$3\"\n"
                                        "exit 7\n");
        chmod(script.c_str(), 0755);
        // exec replaces the shell with sleep, so ending the process leaves no sleeping child
        // behind.
        std::string sleeper = home.touch("Tools/sleeper", "#!/bin/sh\nexec sleep 30\n");
        chmod(sleeper.c_str(), 0755);
        home.mkdir("Work");
    }
    std::string slurp(const std::string& rel) {
        std::ifstream in(home.path(rel));
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    win::testing::TempHome home;
};

TEST_F(Processes, ChildGetsArgumentsFolderEnvironmentAndReturnsItsCode) {
    // A modifiable string, because CreateProcessA takes a non-const command line. The accented
    // letter is a single Windows-1252 byte here and must reach the child as UTF-8.
    std::string line = "\"C:\\TOOLS\\Upgrader_0079.EXE\" \"two words\" caf\xE9 " + home.path("out.txt");
    // Entries end in a zero byte and the block in one more, which the literal's own terminator
    // supplies. PATH is listed because a Win32 environment block stands in for the parent's
    // environment.
    const char env[] = "NORVA_X=from block\0PATH=/usr/bin:/bin\0";
    PROCESS_INFORMATION pi{};
    // With no application name the program comes from the first part of the line, and it is found
    // without its ".EXE" and despite its case.
    ASSERT_TRUE(CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, NORMAL_PRIORITY_CLASS,
                               const_cast<char*>(env), "C:\\work", nullptr, &pi)) << GetLastError();
    EXPECT_GT(pi.dwProcessId, 0u);
    EXPECT_EQ(WaitForSingleObject(pi.hProcess, INFINITE), WAIT_OBJECT_0);
    DWORD code = 0;
    ASSERT_TRUE(GetExitCodeProcess(pi.hProcess, &code));
    EXPECT_EQ(code, 7u);
    EXPECT_EQ(slurp("out.txt"), "two words|caf\xC3\xA9|" + home.path("Work") + "|from block");
    EXPECT_TRUE(CloseHandle(pi.hThread));
    EXPECT_TRUE(CloseHandle(pi.hProcess));
    // A closed handle is no longer valid, so closing it twice must fail.
    EXPECT_FALSE(CloseHandle(pi.hProcess));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

TEST_F(Processes, MissingProgramsFailAndWaitsUseTheProgramClock) {
    char missing[] = "C:\\Tools\\nothing.exe";
    PROCESS_INFORMATION pi{};
    EXPECT_FALSE(CreateProcessA(nullptr, missing, nullptr, nullptr, FALSE, 0, nullptr, nullptr, nullptr, &pi));
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
    // WinExec returns the error code itself on failure, and 2 is file not found.
    EXPECT_EQ(WinExec("C:\\Tools\\nothing.exe", SW_SHOWNORMAL), 2u);

    // From here on waits are counted on the fake clock, so the five seconds pass at once while the
    // real child goes on sleeping.
    win::FakeClock fake;
    win::ScopedClock scope(fake);
    char sleeper[] = "C:\\tools\\sleeper";
    ASSERT_TRUE(CreateProcessA(nullptr, sleeper, nullptr, nullptr, FALSE, 0, nullptr, nullptr, nullptr, &pi));
    EXPECT_EQ(WaitForSingleObject(pi.hProcess, 5000), WAIT_TIMEOUT);
    EXPECT_GE(fake.sleptMillis(), 5000u);
    DWORD code = 0;
    ASSERT_TRUE(GetExitCodeProcess(pi.hProcess, &code));
    EXPECT_EQ(code, STILL_ACTIVE);
    ASSERT_TRUE(TerminateProcess(pi.hProcess, 99));
    // A zero timeout gives no grace: the child must already have ended when it is asked.
    EXPECT_EQ(WaitForSingleObject(pi.hProcess, 0), WAIT_OBJECT_0);
    ASSERT_TRUE(GetExitCodeProcess(pi.hProcess, &code));
    EXPECT_EQ(code, 99u);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
}

TEST_F(Processes, ShellExecuteMapsVerbsAndFilesToCommands) {
    home.touch("Docs/Letter.PDF");
    home.touch("Docs/Offer.docx");
    win::setShellCommand("open", "", "/bin/true --view");
    // "%1" marks where the file goes. The commands without it get the file as their last argument.
    win::setShellCommand("open", "DOCX", "/bin/true --writer %1 --new");
    win::setShellCommand("runas", "", "/bin/true --elevate");
    std::vector<win::LaunchRequest> seen;
    // Returning true tells the caller that the launch worked, though nothing is run.
    win::ScopedLaunchRecorder recorder([&](const win::LaunchRequest& r) {
        seen.push_back(r);
        return true;
    });
    const std::string tools = home.path("Tools");
    struct Case { const char* verb; const char* file; const char* params; INT_PTR result; Args argv; };
    // A program file is started directly for "open", with its parameters split, but handed to the
    // configured command for "runas". The web address stays one argument despite its blank.
    const Case cases[] = {
        {"open", "C:\\docs\\letter.pdf", nullptr, 42, {"/bin/true", "--view", home.path("Docs/Letter.PDF")}},
        {"OPEN", "C:\\DOCS\\OFFER.DOCX", nullptr, 42, {"/bin/true", "--writer", home.path("Docs/Offer.docx"), "--new"}},
        {nullptr, "https://example.org/search?q=a b", nullptr, 42, {"/bin/true", "--view", "https://example.org/search?q=a b"}},
        {"open", "C:\\Tools\\upgrader_0079.exe", "/silent \"a b\"", 42, {tools + "/upgrader_0079", "/silent", "a b"}},
        {"runas", "C:\\Tools\\upgrader_0079.exe", nullptr, 42, {"/bin/true", "--elevate", tools + "/upgrader_0079"}},
        {"open", "C:\\Docs\\missing.pdf", nullptr, SE_ERR_FNF, {}},
        {"open", "C:\\NoFolder\\missing.pdf", nullptr, SE_ERR_PNF, {}},
        {"print", "C:\\Docs\\Letter.pdf", nullptr, SE_ERR_NOASSOC, {}},
    };
    for (const auto& c : cases) {
        seen.clear();
        HINSTANCE r = ShellExecuteA(nullptr, c.verb, c.file, c.params, nullptr, SW_SHOWMAXIMIZED);
        // The HINSTANCE only carries a number: above 32 means success, and failures are the SE_ERR
        // codes.
        EXPECT_EQ(reinterpret_cast<INT_PTR>(r), c.result) << c.file;
        // An empty argument list marks a row where nothing may be launched.
        if (c.argv.empty()) {
            EXPECT_TRUE(seen.empty()) << c.file;
        } else {
            ASSERT_EQ(seen.size(), 1u) << c.file;
            EXPECT_EQ(seen[0].argv, c.argv) << c.file;
        }
    }
}

TEST_F(Processes, ADocumentNoProgramOpensIsReportedWithItsNativePath) {
    const std::string letter = home.touch("Docs/Buyer Letter.rtf", "{\\rtf1 x}");
    std::vector<std::string> reports;
    // The reporter holds a reference to the local list, so it is removed at the end of the test.
    win::setShellFailureReporter([&](HWND, const std::string& message) { reports.push_back(message); });
    // Real openers, watched long enough that only their status decides.
    const int previousWait = win::setOpenerWait(60000);
    struct Case { const char* verb; const char* command; INT_PTR result; bool reported; };
    const Case cases[] = {
        {"open", "/bin/false", SE_ERR_NOASSOC, true},  // the opener found no program
        {"new", "/bin/sh -c \"exit 3\"", SE_ERR_NOASSOC, true},
        {"open", "/bin/true", 42, false},
        {"open", "/no/such/opener", SE_ERR_NOASSOC, true},
        {"open", "", SE_ERR_NOASSOC, true},  // no command at all
        {"print", "/bin/false", SE_ERR_NOASSOC, false},  // not an opening
    };
    for (const auto& c : cases) {
        reports.clear();
        win::setShellCommand(c.verb, "rtf", c.command);
        // Without a command for "rtf" the verb's general command would be used, so the row with no
        // command clears that one too.
        if (!*c.command) win::setShellCommand(c.verb, "", "");
        HINSTANCE r = ShellExecuteA(nullptr, c.verb, "C:\\Docs\\buyer letter.RTF", nullptr, nullptr, SW_SHOWNORMAL);
        EXPECT_EQ(reinterpret_cast<INT_PTR>(r), c.result) << c.verb << " " << c.command;
        if (c.reported) {
            ASSERT_EQ(reports.size(), 1u) << c.verb << " " << c.command;
            // The call spelled the name in another case; the message must show the path as it is
            // on disk.
            EXPECT_EQ(reports[0], win::documentNotOpenedMessage(letter));
            EXPECT_NE(reports[0].find(letter), std::string::npos);
        } else {
            EXPECT_TRUE(reports.empty()) << c.command;
        }
        // Brings back the general command that a row may have cleared, so the next row starts from
        // the same settings.
        win::reloadShellSettings();
    }
    // An opener that does not start is the same to the user.
    {
        // Returning false stands for a program that could not be started.
        win::ScopedLaunchRecorder refuses([](const win::LaunchRequest&) { return false; });
        reports.clear();
        ShellExecuteA(nullptr, "open", "C:\\Docs\\buyer letter.rtf", nullptr, nullptr, SW_SHOWNORMAL);
        EXPECT_EQ(reports.size(), 1u);
    }
    win::setOpenerWait(previousWait);
    win::setShellFailureReporter(nullptr);
    EXPECT_TRUE(std::filesystem::exists(letter)) << "the document is kept";
}

TEST_F(Processes, ArgumentVectorsStartWithoutAShell) {
    win::setShellCommand("mail", "", "/bin/true --compose \"two words\"");
    // The verb is matched without regard to case, and the quoted words stay one argument.
    EXPECT_EQ(win::shellCommandArguments("MAIL"), (Args{"/bin/true", "--compose", "two words"}));
    EXPECT_TRUE(win::shellCommandArguments("print").empty());

    // Arguments reach the program as they are: no shell splits or expands them.
    const std::string out = home.path("out.txt");
    ASSERT_TRUE(win::startArguments({home.path("Tools/upgrader_0079"), "$HOME; a b", "caf\xC3\xA9", out}));
    // A real child: a generous deadline, left as soon as it has written.
    for (int i = 0; i < 2000 && slurp("out.txt").find('|', 12) == std::string::npos; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // The first 17 bytes are "$HOME; a b|", 11 of them, and "caf\xC3\xA9|", 6 more. The folder and
    // environment value that follow depend on where the tests run, so they are cut off.
    EXPECT_EQ(slurp("out.txt").substr(0, 17), "$HOME; a b|caf\xC3\xA9|");

    std::vector<win::LaunchRequest> seen;
    win::ScopedLaunchRecorder recorder([&](const win::LaunchRequest& r) {
        seen.push_back(r);
        return true;
    });
    // A bare name is looked up, so the recorded program is a full path ending in "/sh".
    ASSERT_TRUE(win::startArguments({"sh", "-c", "x"}));
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].argv[0].substr(seen[0].argv[0].rfind('/')), "/sh");
    EXPECT_EQ(seen[0].argv[1], "-c");
    // An empty list, an unknown name and a missing path all fail before the recorder is reached,
    // which is why its count stays at 1.
    for (const Args& bad : {Args{}, Args{"no-such-program-here"}, Args{home.path("Tools/missing")}}) {
        EXPECT_FALSE(win::startArguments(bad));
        EXPECT_NE(GetLastError(), 0u);
    }
    EXPECT_EQ(seen.size(), 1u);
}

}  // namespace
