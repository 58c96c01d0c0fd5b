// The shared test support: folders under TMPDIR, a folder that cannot be made stopping the
// test, and variables that come back as they were.
#include "platform/win/testing/temp_dir.h"
#include "platform/win/testing/build_tree.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <stdexcept>

namespace {

using win::testing::ScopedEnv;
using win::testing::TempDir;
using win::testing::TempHome;

// The marker lets a comparison tell an unset variable from an empty one.
std::string Env(const char* name) {
    const char* v = std::getenv(name);
    return v ? v : "<unset>";
}

TEST(TempDir, LivesUnderTmpdirAndGoesWithItsFiles) {
    // Made before TMPDIR changes, so it can serve as the root that the inner folder must appear
    // in.
    TempDir outer;
    std::string made;
    {
        ScopedEnv env;
        env.Set("TMPDIR", outer.path());
        TempDir dir("probe");
        made = dir.path();
        EXPECT_EQ(std::filesystem::path(made).parent_path(), outer.path());
        // rfind with position 0 can match only at the start, so a result of 0 means the name
        // begins with the prefix.
        EXPECT_EQ(std::filesystem::path(made).filename().string().rfind("probe-", 0), 0u);
        dir.write("sub/a.dbf", "x");
        EXPECT_TRUE(std::filesystem::exists(dir.file("sub/a.dbf")));
    }
    EXPECT_FALSE(std::filesystem::exists(made));
}

TEST(TempDir, FolderThatCannotBeMadeFailsTheTestAndStopsIt) {
    ScopedEnv env;
    // mkdtemp makes only the last part of a path, so a missing parent folder makes it fail.
    env.Set("TMPDIR", "/nonexistent/norva");
    ::testing::TestPartResultArray failures;
    // The fake reporter collects the failure TempDir records, which would otherwise fail this
    // test. Its block closes before the checks below, so that their own failures are reported as
    // usual.
    bool stopped = false;
    {
        ::testing::ScopedFakeTestPartResultReporter reporter(
            ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
        try {
            TempDir dir;
        } catch (const std::runtime_error&) {
            stopped = true;
        }
    }
    EXPECT_TRUE(stopped);
    // An assertion that stops the test, because the next lines read element 0.
    ASSERT_EQ(failures.size(), 1);
    EXPECT_TRUE(failures.GetTestPartResult(0).failed());
    EXPECT_NE(std::string(failures.GetTestPartResult(0).message()).find("/nonexistent/norva/"), std::string::npos);
}

TEST(ScopedEnv, PutsBackTheFirstValueOrTheAbsence) {
    ::setenv("NORVA_T_SET", "before", 1);
    ::unsetenv("NORVA_T_UNSET");
    ::setenv("NORVA_T_KEPT", "kept", 1);
    {
        // This variable is later changed with a plain setenv, so only being named here brings it
        // back.
        ScopedEnv env{"NORVA_T_KEPT"};
        env.Set("NORVA_T_SET", "one");
        // The second Set must not replace the saved "before" with "one".
        env.Set("NORVA_T_SET", "two");
        env.Set("NORVA_T_UNSET", "now set");
        env.Unset("NORVA_T_SET");
        ::setenv("NORVA_T_KEPT", "changed by the code under test", 1);
        EXPECT_EQ(Env("NORVA_T_SET"), "<unset>");
    }
    EXPECT_EQ(Env("NORVA_T_SET"), "before");
    EXPECT_EQ(Env("NORVA_T_UNSET"), "<unset>");
    EXPECT_EQ(Env("NORVA_T_KEPT"), "kept");
    ::unsetenv("NORVA_T_SET");
    ::unsetenv("NORVA_T_KEPT");
}

TEST(ScopedEnv, TimeZoneTakesEffectBothWays) {
    ScopedEnv outer;
    // Pins the zone outside the inner block, so the last check does not depend on the machine's
    // own zone.
    outer.Set("TZ", "UTC");
    // Twelve hours after the epoch is 12:00 in UTC; Perth is eight hours ahead, so the same moment
    // reads 20:00 there.
    const std::time_t noon = 12 * 3600;
    {
        ScopedEnv env;
        env.Set("TZ", "Australia/Perth");
        std::tm local{};
        localtime_r(&noon, &local);
        EXPECT_EQ(local.tm_hour, 20);
    }
    std::tm local{};
    // No tzset is called here: the hour is 12 again because the inner ScopedEnv applied the
    // restored zone when it went.
    localtime_r(&noon, &local);
    EXPECT_EQ(local.tm_hour, 12);
}

TEST(TempHome, PointsHomeAndXdgIntoItselfAndBack) {
    // Read through Env, so a variable that was unset beforehand is also checked for being unset
    // afterwards.
    const std::string home = Env("HOME"), config = Env("XDG_CONFIG_HOME");
    std::string root;
    {
        TempHome temp;
        root = temp.root();
        EXPECT_EQ(Env("HOME"), root);
        EXPECT_EQ(Env("XDG_CONFIG_HOME"), root + "/.config");
        EXPECT_EQ(Env("NORVA_PATH_SETTINGS"), "<unset>");
        EXPECT_TRUE(std::filesystem::exists(temp.touch("a/b.txt", "x")));
    }
    EXPECT_EQ(Env("HOME"), home);
    EXPECT_EQ(Env("XDG_CONFIG_HOME"), config);
    EXPECT_FALSE(std::filesystem::exists(root));
}

// The build gives a test program paths relative to its roots (nothing of the clone on the
// compiler's command line); made whole, they name this program and this source.
TEST(BuildTree, RelativePathsFromTheBuildNameThisProgramAndThisSource) {
    // The literal values show that the build passes these paths without any root in front.
    EXPECT_STREQ(NORVA_THIS_PROGRAM, "bin/wintesting_tests");
    EXPECT_STREQ(NORVA_THIS_SOURCE, "platform/win/testing/tests/temp_dir_test.cpp");
    // equivalent compares the files themselves and not the spelling of their paths; /proc/self/exe
    // is a link to the running program.
    EXPECT_TRUE(std::filesystem::equivalent(win::testing::BuildPath(NORVA_THIS_PROGRAM), "/proc/self/exe"));
    EXPECT_TRUE(std::filesystem::is_regular_file(win::testing::SourcePath(NORVA_THIS_SOURCE)));
}

}  // namespace
