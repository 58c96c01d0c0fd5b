// The file system of a program path: which native folder is measured for each way a path is
// written, the free bytes of it, and the roots of file systems.
#include "platform/win/paths.h"
#include "platform/win/testing/temp_dir.h"
#include "platform/win/volume.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <vector>

namespace {

TEST(Volume, MeasuresTheFolderThatHoldsThePathHoweverItIsWritten) {
    win::testing::TempDir dir("volume-test");
    const std::string backups = dir.mkdir("usb/backups");
    win::setDriveFolder('K', dir.file("usb"));
    char cwd[4096];
    ASSERT_NE(::getcwd(cwd, sizeof cwd), nullptr);
    ASSERT_EQ(::chdir(dir.path().c_str()), 0);

    struct Case {
        std::string path;
        std::string measured;
    };
    const Case cases[] = {
        {backups, backups},                              // a Linux path
        {backups + "/not made yet/deeper", backups},     // its nearest existing folder
        {"K:\\BACKUPS", backups},                        // a mapped drive, any case
        {"k:\\backups\\new", backups},
        {"usb\\backups", "usb/backups"},                 // relative to the current folder
        {"nothing here", "."},
        {"", "."},                                       // the empty path: the current folder
        {"M:\\backups", ""},                             // a drive mapped nowhere
    };
    std::vector<std::string> probed;
    win::setFreeSpaceProbe([&](const std::string& folder) {
        probed.push_back(folder);
        return win::statvfsFreeBytes(folder);
    });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(win::volumeFolder(c.path), c.measured);
        probed.clear();
        const int64_t free = win::volumeFreeBytes(c.path);
        if (c.measured.empty()) {
            EXPECT_EQ(free, -1);
            EXPECT_TRUE(probed.empty());
        } else {
            EXPECT_EQ(probed, std::vector<std::string>{c.measured});
            EXPECT_GT(free, 0);
        }
    }
    // An injected figure stands for a full small file system.
    win::setFreeSpaceProbe([](const std::string&) { return int64_t(4096); });
    EXPECT_EQ(win::volumeFreeBytes("K:\\backups"), 4096);
    win::setFreeSpaceProbe(nullptr);
    // The system's own figure again; other programs write to that disk meanwhile, so the two
    // readings agree only to within what they may write between them.
    const int64_t real = win::volumeFreeBytes("K:\\backups");
    EXPECT_NEAR(double(real), double(win::statvfsFreeBytes(backups)), double(int64_t(256) << 20));
    EXPECT_GT(real, 4096);

    ASSERT_EQ(::chdir(cwd), 0);
    win::setDriveFolder('K', "");
}

TEST(Volume, KnowsTheRootOfAFileSystem) {
    win::testing::TempDir dir("volume-root");
    EXPECT_TRUE(win::isFileSystemRoot("/"));
    EXPECT_TRUE(win::isFileSystemRoot("/proc"));  // a mount point of its own
    EXPECT_FALSE(win::isFileSystemRoot(dir.mkdir("plain")));
    EXPECT_FALSE(win::isFileSystemRoot(dir.file("missing")));
    EXPECT_FALSE(win::isFileSystemRoot(""));
}

}  // namespace
