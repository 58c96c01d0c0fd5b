// The launcher finds the program beside itself and starts it with no arguments.
#include "programs/launch_check.h"

#include "platform/mfc/testing/ui_driver.h"
#include "platform/win/paths.h"
#include "platform/win/process.h"
#include "platform/win/testing/temp_dir.h"
#include "platform/win/testing/build_tree.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace {

TEST(LaunchCheck, ProgramPathFromTheLauncherFolder) {
    struct Case {
        const char* module;
        const char* expected;
    } cases[] = {
        {"C:\\Program Files\\Norva Plus\\launchcheck", "C:\\Program Files\\Norva Plus\\NorvaPlus"},
        {"\\\\server\\share\\folder\\launchcheck", "\\\\server\\share\\folder\\NorvaPlus"},
        {"C:\\launchcheck", "C:\\NorvaPlus"},
        {"C:\\a\\\\b\\\\\\launchcheck", "C:\\a\\b\\NorvaPlus"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MainProgramPath(LauncherFolder(c.module)), CString(c.expected)) << c.module;
}

class LaunchFolder : public ::testing::Test {
protected:
    void SetUp() override {
        m_folder = m_dir.mkdir("Norva Plus");
        win::setDriveFolder('Q', m_dir.path());
    }
    void TearDown() override { win::setDriveFolder('Q', ""); }
    // A stand-in for the program that writes its arguments into "started" beside it.
    void writeStandIn(const std::string& path) {
        std::ofstream(path) << "#!/bin/sh\necho \"$#:$*\" > \"$(dirname \"$0\")/started\"\n";
        ::chmod(path.c_str(), 0755);
    }
    win::testing::TempDir m_dir{"launchcheck"};
    std::string m_folder;
};

TEST_F(LaunchFolder, MissingProgramOrAFolderOfThatName) {
    EXPECT_EQ(LaunchMainProgram("Q:\\Norva Plus\\NorvaPlus"), LaunchResult::Missing);
    ::mkdir((m_folder + "/NorvaPlus").c_str(), 0755);
    EXPECT_EQ(LaunchMainProgram("Q:\\Norva Plus\\NorvaPlus"), LaunchResult::Missing);
}

TEST_F(LaunchFolder, StartsTheProgramAsAPathWithNoArguments) {
    writeStandIn(m_folder + "/NorvaPlus");
    std::vector<win::LaunchRequest> started;
    {
        win::ScopedLaunchRecorder recorder([&](const win::LaunchRequest& r) {
            started.push_back(r);
            return true;
        });
        EXPECT_EQ(LaunchMainProgram("Q:\\norva plus\\NorvaPlus"), LaunchResult::Started);
    }
    ASSERT_EQ(started.size(), 1u);
    ASSERT_EQ(started[0].argv.size(), 1u);  // the program itself, nothing more
    EXPECT_EQ(started[0].argv[0], m_folder + "/NorvaPlus");
}

// The real launcher, copied into a folder whose name has blanks, starts the stand-in
// beside it and ends without waiting for it.
TEST_F(LaunchFolder, LauncherProgramStartsItsNeighbour) {
    std::string launcher = m_folder + "/launchcheck";
    std::ifstream src(win::testing::BuildPath(LAUNCHCHECK_PROGRAM), std::ios::binary);
    std::ofstream(launcher, std::ios::binary) << src.rdbuf();
    ::chmod(launcher.c_str(), 0755);
    writeStandIn(m_folder + "/NorvaPlus");
    // The stand-in outlives the launcher: its line comes through a FIFO, read with a deadline
    // generous enough for a loaded machine. Opened for both directions, the FIFO never
    // blocks this end and never reads as ended before the stand-in writes.
    const std::string fifo = m_folder + "/started";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    int fd = ::open(fifo.c_str(), O_RDWR | O_NONBLOCK);
    ASSERT_GE(fd, 0);
    std::string cmd = "QT_QPA_PLATFORM=offscreen '" + launcher + "' >/dev/null 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    std::string record;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (record.find('\n') == std::string::npos && std::chrono::steady_clock::now() < deadline) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 1000) <= 0) continue;
        char buf[64];
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n > 0) record.append(buf, size_t(n));
    }
    ::close(fd);
    EXPECT_EQ(record, "0:\n");
}

}  // namespace

namespace {

// The dialog starts once it is on screen (a posted message), reports a missing program
// with its full native path, and closes itself either way.
TEST(LaunchCheckDialog, MissingProgramIsReportedAndTheDialogCloses) {
    mfc::testing::UiDriver ui;
    win::setDriveFolder('Q', "/tmp");
    CLaunchCheckDlg dlg;
    dlg.m_modulePath = "Q:\\no such folder\\\\launchcheck";
    ui.OnDialog<CLaunchCheckDlg>([&](mfc::testing::Dialog& d, CLaunchCheckDlg&) {
        EXPECT_EQ(d.Caption(), "launchcheck");
        ui.RunPostedMessages();
    });
    ui.ExpectMessageBox("Cannot find /tmp/no such folder/NorvaPlus!\n\nPlease make sure installed correctly", IDOK);
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    win::setDriveFolder('Q', "");
}

}  // namespace
