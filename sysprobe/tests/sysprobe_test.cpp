// Loads the machine information library by file name, as its callers do, and checks each
// export's format and failure value.
#include "sysprobe/sysprobe.h"

#include "platform/win/testing/temp_dir.h"
#include "platform/win/testing/build_tree.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <regex>
#include <string>

namespace {

// The library, the environment and the folder are made once for the whole suite, so a label stored
// by one test is still there for the next.
class SysprobeTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        s_temp = std::make_unique<win::testing::TempDir>("sysprobe-test");
        s_env = std::make_unique<win::testing::ScopedEnv>();
        s_dir = s_temp->path();
        ::mkdir((s_dir + "/q").c_str(), 0700);
        ::mkdir((s_dir + "/q/Sub Folder").c_str(), 0700);
        ::mkdir((s_dir + "/share").c_str(), 0700);
        // The stream is a temporary, closed at the end of this statement, so the settings are on
        // disk before an export reads them. Q: and one share are mapped; M: is left out to serve
        // as the missing drive.
        std::ofstream(s_dir + "/paths.conf") << "Q: = " << s_dir << "/q\n"
                                             << "\\\\srv\\data = " << s_dir << "/share\n";
        s_env->Set("NORVA_PATH_SETTINGS", s_dir + "/paths.conf");
        // Points the label store into the temporary folder, which keeps the tests away from the
        // user's own labels.
        s_env->Set("NORVA_LABEL_STORE", s_dir + "/labels");
        // RTLD_NOW makes an unresolved function fail here and not in the middle of a test.
        // RTLD_LOCAL keeps the library's symbols out of the global scope, so the tests reach the
        // exports through dlsym.
        s_lib = ::dlopen(win::testing::BuildPath(SYSPROBE_LIBRARY).c_str(), RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(s_lib, nullptr) << ::dlerror();
    }
    static void TearDownTestSuite() {
        if (s_lib) ::dlclose(s_lib);
        s_env.reset();
        s_temp.reset();
    }
    template <class F>
    static F fn(const char* name) {
        void* p = ::dlsym(s_lib, name);
        EXPECT_NE(p, nullptr) << name;
        // dlsym returns an untyped pointer, so nothing checks F against the export; the caller
        // must name the matching PFN_ type.
        return reinterpret_cast<F>(p);
    }
    static inline void* s_lib = nullptr;
    static inline std::unique_ptr<win::testing::TempDir> s_temp;
    static inline std::unique_ptr<win::testing::ScopedEnv> s_env;
    static inline std::string s_dir;
};

TEST_F(SysprobeTest, MacAddressIsSixLowerHexPairsOrEmpty) {
    CString mac = fn<PFN_GetTheMacAddress>("GetTheMacAddress")();
    // A machine without a usable adapter is a valid outcome, so the format is checked only when
    // there is a text.
    if (!mac.IsEmpty()) {
        EXPECT_TRUE(std::regex_match(mac.str(), std::regex("([0-9a-f]{2}\\.){5}[0-9a-f]{2}"))) << mac.str();
        EXPECT_NE(mac.str(), "00.00.00.00.00.00");
    }
}

TEST_F(SysprobeTest, IpAddressIsDottedOrEmpty) {
    CString ip = fn<PFN_GetIPAddress>("GetIPAddress")();
    if (!ip.IsEmpty()) {
        EXPECT_TRUE(std::regex_match(ip.str(), std::regex("\\d{1,3}(\\.\\d{1,3}){3}"))) << ip.str();
    }
}

TEST_F(SysprobeTest, FreeSpaceOfMappedFoldersAndMissingDrive) {
    auto space = fn<PFN_GetDiskSpaceRemaining>("GetDiskSpaceRemaining");
    // The folder was created as "Sub Folder" on drive Q:, so this also checks that case is ignored
    // in both drive and folder names.
    EXPECT_GT(space("q:\\SUB FOLDER"), 0);
    EXPECT_GT(space("\\\\SRV\\Data\\letters"), 0);
    EXPECT_EQ(space("M:\\nowhere"), -1);  // drive not mapped
    EXPECT_EQ(fn<PFN_GetDiskLabel>("GetDiskLabel")("M:\\"), CString());
    EXPECT_FALSE(fn<PFN_SetDiskLabel>("SetDiskLabel")("M:\\", "X"));
}

// A label set through a subfolder is stored under the root of Q:, so other paths on that drive
// must return it, even x.zip, which does not exist. The last check rereads Q: after the share's
// label was saved, because each save rewrites the whole store.
TEST_F(SysprobeTest, LabelSetIsReadBackForItsVolumeOnly) {
    auto set = fn<PFN_SetDiskLabel>("SetDiskLabel");
    auto get = fn<PFN_GetDiskLabel>("GetDiskLabel");
    ASSERT_TRUE(set("Q:\\Sub Folder", "BACKUP 07"));
    EXPECT_EQ(get("q:\\"), CString("BACKUP 07"));            // same volume root Q:
    EXPECT_EQ(get("Q:\\sub folder\\x.zip"), CString("BACKUP 07"));
    ASSERT_TRUE(set("\\\\srv\\data", "SHARE"));
    EXPECT_EQ(get("\\\\srv\\data\\folder"), CString("SHARE"));
    EXPECT_EQ(get("Q:\\"), CString("BACKUP 07"));
}

TEST_F(SysprobeTest, SerialIsLowerHexWithoutLeadingZeros) {
    CString serial = fn<PFN_GetDiskSerial>("GetDiskSerial")();
    ASSERT_FALSE(serial.IsEmpty());
    // Accepts a lone "0" or up to eight digits that do not start with zero, which is the full
    // range of a 32-bit value.
    EXPECT_TRUE(std::regex_match(serial.str(), std::regex("0|[1-9a-f][0-9a-f]{0,7}"))) << serial.str();
}

}  // namespace
