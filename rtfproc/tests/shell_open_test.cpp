// The finished document goes to the shell's "open" verb with its program path; a test
// opener replaces it, and removing that opener brings the shell back.
#include "rtfproc/shell_open.h"
#include "platform/win/paths.h"
#include "platform/win/process.h"
#include "test_support.h"

#include <gtest/gtest.h>

namespace rtfproc {
namespace {

std::vector<std::string> g_replaced;
void Replacement(const char* path) { g_replaced.emplace_back(path); }

TEST(ShellOpen, DocumentGoesToTheCommandForRtfFiles) {
    testing::TempDir dir;
    const std::string native = dir.write("Letter One.rtf", "{\\rtf1 x}");
    win::setShellCommand("open", "rtf", "/usr/bin/lowriter --view");
    std::vector<win::LaunchRequest> launched;
    {
        win::ScopedLaunchRecorder recorder([&](const win::LaunchRequest& r) {
            launched.push_back(r);
            return true;
        });
        OpenWithShell(win::fromNativePath(native));

        SetShellOpener(&Replacement);
        OpenWithShell("C:\\x.rtf");
        SetShellOpener(nullptr);
    }
    win::reloadShellSettings();
    ASSERT_EQ(launched.size(), 1u);
    EXPECT_EQ(launched[0].argv, (std::vector<std::string>{"/usr/bin/lowriter", "--view", native}));
    EXPECT_EQ(g_replaced, std::vector<std::string>{"C:\\x.rtf"});
}

}  // namespace
}  // namespace rtfproc
