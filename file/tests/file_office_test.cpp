// The test office itself: built once a process and copied for each test, so each copy must
// be its own and carry nothing of the folder it was built in.
#include "core/table_catalog.h"
#include "file/tests/support/file_office.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

// The files under a folder that hold the text.
std::vector<std::string> FilesHolding(const std::string& folder, const std::string& text) {
    std::vector<std::string> found;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        if (!entry.is_regular_file()) continue;
        std::ifstream in(entry.path(), std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (bytes.find(text) != std::string::npos) found.push_back(entry.path().string());
    }
    return found;
}

TEST(FileOfficeCopies, AreEachTheirOwnAndNameNoFolder) {
    // One office at a time: drive T: is the process's, and each office maps it to its own.
    std::string firstRoot;
    {
        filetest::FileOffice first;
        ASSERT_TRUE(first.ready);
        ASSERT_TRUE(first.AddFile("2014/0001"));
        EXPECT_EQ(first.Count(kPropsTable), 1);
        firstRoot = first.office.home.root();
    }
    filetest::FileOffice second;
    ASSERT_TRUE(second.ready);
    EXPECT_NE(second.office.home.root(), firstRoot);
    EXPECT_EQ(second.Count(kPropsTable), 0);
    EXPECT_EQ(second.Count(kUsersTable), 3);
    // A native path written by the build would lead every copy into the first office.
    const std::string folder = second.office.home.path("office");
    EXPECT_EQ(FilesHolding(folder, "norva-home"), std::vector<std::string>{});
    EXPECT_EQ(FilesHolding(folder, "/tmp/"), std::vector<std::string>{});
    EXPECT_EQ(FilesHolding(folder, "/dev/shm/"), std::vector<std::string>{});
}

}  // namespace
