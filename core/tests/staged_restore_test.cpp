// The staged swap on plain files: a swap puts the staged files in place and keeps the rest,
// a swap whose move fails puts everything back itself, and a plan left in each state is
// finished or undone by the recovery.
#include "core/staged_restore.h"

#include "platform/win/testing/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

namespace fs = std::filesystem;

namespace {

std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void Write(const std::string& path, const std::string& bytes) {
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

class StagedSwap : public ::testing::Test {
protected:
    void SetUp() override {
        Write(dir.file("a.dbf"), "old a");
        Write(dir.file("a.mdx"), "old index");
        Write(dir.file("keep.dbf"), "kept");
        Write(dir.file("sub/b.dbf"), "old b");
        before = Files();
    }
    std::map<std::string, std::string> Files() const {
        std::map<std::string, std::string> out;
        for (auto& e : fs::recursive_directory_iterator(dir.path()))
            out[fs::relative(e.path(), dir.path()).string()] = e.is_directory() ? "<dir>" : Read(e.path().string());
        return out;
    }
    // Stages new a, b and a file in a folder the data lacks.
    void Stage(StagedRestore& s) {
        ASSERT_TRUE(s.Begin());
        for (auto [rel, bytes] : {std::pair{"a.dbf", "new a"}, std::pair{"sub/b.dbf", "new b"},
                                  std::pair{"fresh/c.dbf", "new c"}}) {
            Write(s.StagePath(rel), bytes);
            s.Replace(rel);
        }
        s.Remove("a.mdx");
    }
    win::testing::TempDir dir;
    std::map<std::string, std::string> before;
};

TEST_F(StagedSwap, PutsTheStagedFilesInPlaceAndKeepsTheRest) {
    {
        StagedRestore s(dir.path());
        Stage(s);
        ASSERT_TRUE(s.Swap());
    }
    EXPECT_EQ(Files(), (std::map<std::string, std::string>{{"a.dbf", "new a"}, {"keep.dbf", "kept"},
                                                           {"sub", "<dir>"}, {"sub/b.dbf", "new b"},
                                                           {"fresh", "<dir>"}, {"fresh/c.dbf", "new c"}}));
    EXPECT_EQ(RecoverStagedRestore(dir.path()), 0);
}

TEST_F(StagedSwap, AMoveThatFailsPutsEverythingBack) {
    {
        StagedRestore s(dir.path());
        Stage(s);
        fs::remove(s.Stage() + "/new/sub/b.dbf");  // its move into place fails
        EXPECT_FALSE(s.Swap());
    }
    EXPECT_EQ(Files(), before);
}

// A name that would read back as further lines of the plan is refused before anything moves.
TEST_F(StagedSwap, ANameHoldingALineBreakMovesNothing) {
    {
        StagedRestore s(dir.path());
        Stage(s);
        const std::string rel = "\nX keep.dbf\nzz.dbf";
        Write(s.StagePath(rel), "hostile");
        s.Replace(rel);
        std::string why;
        EXPECT_FALSE(s.Swap(&why));
        EXPECT_EQ(why, "the restore plan cannot be written");
    }
    EXPECT_EQ(Files(), before);
}

TEST_F(StagedSwap, AStageNeverSwappedGoes) {
    {
        StagedRestore s(dir.path());
        Stage(s);
    }
    EXPECT_EQ(Files(), before);
}

}  // namespace
