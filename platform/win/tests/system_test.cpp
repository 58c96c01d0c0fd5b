// Names, environment folders and debug output, with the buffer rules callers depend on.
#include "platform/win/files.h"
#include "platform/win/paths.h"
#include "platform/win/system.h"
#include "platform/win/testing/temp_dir.h"
#include "platform/win/win_error.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Checks the system calls that report names and folders, and the route of debug text to a sink.
// The variables listed here are unset before each test, so the answers come from the fallbacks and
// not from the machine's own environment. The fixture's home is in place before that, because
// members are constructed before SetUp runs.
const char* kFolders[] = {"APPDATA", "PROGRAMDATA", "USERPROFILE", "TEMP", "TMP", "COMPUTERNAME", "USERNAME"};

class System : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* n : kFolders) m_folders.Unset(n);
        win::reloadPathSettings();
    }
    // Asks twice: first for the size with the zero, then for the text, whose length comes back
    // without it. For "C:\.config" that is 11, then 10.
    std::string env(const char* name) {
        DWORD need = GetEnvironmentVariableA(name, nullptr, 0);
        if (need == 0) return "<unset>";
        std::string buf(need, '\0');
        DWORD len = GetEnvironmentVariableA(name, buf.data(), need);
        EXPECT_EQ(len + 1, need) << name;
        buf.resize(len);
        return buf;
    }
    win::testing::ScopedEnv m_folders;
    win::testing::TempHome home;
};

TEST_F(System, ComputerAndUserNamesFollowTheBufferRules) {
    char host[256] = {};
    // The last byte is held back and stays zero, so even a cut-off name is terminated.
    gethostname(host, sizeof host - 1);
    std::string want(host);
    // Keeps the part before the first dot, so a host "pc.office" is expected as "PC".
    want = want.substr(0, want.find('.'));
    for (char& c : want) c = static_cast<char>(toupper(static_cast<unsigned char>(c)));

    char buf[MAX_COMPUTERNAME_LENGTH + 1];
    DWORD size = sizeof buf;
    ASSERT_TRUE(GetComputerNameA(buf, &size));
    EXPECT_EQ(std::string(buf), want);
    EXPECT_EQ(size, want.size());  // without the zero
    // Room for the zero alone. On failure the size includes the zero, though on success it did
    // not: for "PC", 3 against 2.
    size = 1;
    EXPECT_FALSE(GetComputerNameA(buf, &size));
    EXPECT_EQ(GetLastError(), ERROR_BUFFER_OVERFLOW);
    EXPECT_EQ(size, want.size() + 1);

    char user[UNLEN + 1];
    size = sizeof user;
    ASSERT_TRUE(GetUserNameA(user, &size));
    EXPECT_EQ(size, std::string(user).size() + 1);  // with the zero
    // Unlike the computer name, the user name counts its zero on success as well, so both sizes
    // agree; the error code differs too.
    DWORD tiny = 1;
    EXPECT_FALSE(GetUserNameA(user, &tiny));
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
    EXPECT_EQ(tiny, size);
}

TEST_F(System, EnvironmentFoldersMapToTheXdgFoldersUnlessSet) {
    EXPECT_EQ(env("APPDATA"), "C:\\.config");
    EXPECT_EQ(win::toNativePath(env("APPDATA") + "\\Settlement"), home.path(".config/Settlement"));
    EXPECT_EQ(env("ProgramData"), "C:\\.local\\share");
    EXPECT_EQ(env("USERPROFILE"), "C:\\");
    EXPECT_EQ(env("NORVA_SURELY_UNSET"), "<unset>");
    EXPECT_EQ(GetLastError(), DWORD(ERROR_ENVVAR_NOT_FOUND));

    setenv("XDG_CONFIG_HOME", "/srv/conf", 1);
    // A folder outside the home appears under Z:, and the changed variable takes effect without
    // reloading the path settings.
    EXPECT_EQ(env("APPDATA"), "Z:\\srv\\conf");
    ASSERT_TRUE(SetEnvironmentVariableA("APPDATA", "S:\\Roaming"));
    EXPECT_EQ(env("APPDATA"), "S:\\Roaming");  // the environment's own value wins
    // A null value removes the variable, so the export below has to fill it from the XDG folder
    // again.
    ASSERT_TRUE(SetEnvironmentVariableA("APPDATA", nullptr));

    win::exportEnvironmentFolders();
    ASSERT_NE(std::getenv("APPDATA"), nullptr);
    EXPECT_EQ(std::string(std::getenv("APPDATA")), "Z:\\srv\\conf");
    ASSERT_NE(std::getenv("COMPUTERNAME"), nullptr);
}

TEST_F(System, DebugOutputGoesToTheInstalledSink) {
    std::vector<std::string> lines;
    win::setDebugOutputSink([&](const std::string& s) { lines.push_back(s); });
    OutputDebugStringA("12 settlement.cpp - connected\n");
    OutputDebugStringA(nullptr);
    // The sink holds a reference to the local list, so it must be removed before the test returns.
    win::setDebugOutputSink(nullptr);
    EXPECT_EQ(lines, (std::vector<std::string>{"12 settlement.cpp - connected\n", ""}));
}

}  // namespace
