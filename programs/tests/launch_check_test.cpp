// The launcher finds the program beside itself and starts it with no arguments.
#include "programs/launch_check.h"

#include "platform/mfc/testing/ui_driver.h"
#include "platform/win/paths.h"
#include "platform/win/process.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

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
        char tmpl[] = "/tmp/launchcheck_XXXXXX";
        m_dir = ::mkdtemp(tmpl);
        m_folder = m_dir + "/Norva Plus";
        ::mkdir(m_folder.c_str(), 0755);
        win::setDriveFolder('Q', m_dir);
    }
    void TearDown() override {
        win::setDriveFolder('Q', "");
        std::system(("rm -rf '" + m_dir + "'").c_str());
    }
    // A stand-in for the program that records its arguments.
    void writeStandIn(const std::string& path) {
        std::ofstream(path) << "#!/bin/sh\necho \"$#:$*\" > \"$(dirname \"$0\")/started.txt\"\n";
        ::chmod(path.c_str(), 0755);
    }
    std::string m_dir, m_folder;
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
    std::ifstream src(LAUNCHCHECK_PROGRAM, std::ios::binary);
    std::ofstream(launcher, std::ios::binary) << src.rdbuf();
    ::chmod(launcher.c_str(), 0755);
    writeStandIn(m_folder + "/NorvaPlus");
    std::string cmd = "QT_QPA_PLATFORM=offscreen '" + launcher + "' >/dev/null 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    std::string record;
    // The stand-in runs on its own; give it a moment by polling its output file.
    for (int i = 0; i < 200 && record.empty(); ++i) {
        std::ifstream in(m_folder + "/started.txt");
        std::getline(in, record);
        if (record.empty()) ::usleep(10000);
    }
    EXPECT_EQ(record, "0:");
}

}  // namespace

namespace {

// The dialog starts once it is on screen (a posted message), reports a missing program
// with its full path, and closes itself either way.
TEST(LaunchCheckDialog, MissingProgramIsReportedAndTheDialogCloses) {
    mfc::testing::UiDriver ui;
    win::setDriveFolder('Q', "/tmp");
    CLaunchCheckDlg dlg;
    dlg.m_modulePath = "Q:\\no such folder\\\\launchcheck";
    ui.OnDialog<CLaunchCheckDlg>([&](mfc::testing::Dialog& d, CLaunchCheckDlg&) {
        EXPECT_EQ(d.Caption(), "launchcheck");
        ui.RunPostedMessages();
    });
    ui.ExpectMessageBox("Cannot find Q:\\no such folder\\NorvaPlus!\n\nPlease make sure installed correctly", IDOK);
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    win::setDriveFolder('Q', "");
}

}  // namespace
