// Core's message and close routes through the window layer's message boxes, answered by a
// hook in place of the user.
#include "core/table_access.h"
#include "core/user_message.h"
#include "core/window_routes.h"
#include "platform/mfc/ui/app.h"
#include "platform/mfc/ui/ui_hooks.h"

#include <gtest/gtest.h>

namespace {

// The hooks stand at the bottom of the route: a call made by a test passes through the installed
// handler to messageBox, which stores the request and returns the preset answer. Tests can
// therefore check both what was asked and what came back. SetUp puts the hooks in before the
// routes, and TearDown removes the two in reverse.
class AnsweringHooks : public mfc::ui::UiHooks {
public:
    bool runModal(CWnd*, DWORD) override { return false; }
    int messageBox(const mfc::ui::MessageBoxRequest& request) override {
        seen.push_back(request);
        return answer;
    }
    bool chooseFile(mfc::ui::FileDialogRequest&) override { return false; }

    std::vector<mfc::ui::MessageBoxRequest> seen;
    int answer = IDOK;
};

class WindowRoutes : public ::testing::Test {
protected:
    // The pending close is process-wide and outlives RemoveWindowRoutes, so it is taken and
    // dropped here lest an earlier test's request leak in.
    void SetUp() override {
        mfc::ui::setHooks(&hooks);
        InstallWindowRoutes();
        (void)TakeMainWindowCloseRequest();
    }
    void TearDown() override {
        RemoveWindowRoutes();
        mfc::ui::setHooks(nullptr);
    }
    AnsweringHooks hooks;
};

TEST_F(WindowRoutes, MessagesBecomeMessageBoxes) {
    hooks.answer = IDNO;
    EXPECT_EQ(ShowMessageBox("Shall I?", MB_YESNO | MB_ICONWARNING), IDNO);
    hooks.answer = IDOK;
    // The result is the error code passed in, not the button pressed.
    EXPECT_EQ(ShowEngineError(-60, "go"), -60);
    ASSERT_EQ(hooks.seen.size(), 2u);
    EXPECT_EQ(hooks.seen[0].text, "Shall I?");
    EXPECT_EQ(hooks.seen[0].caption, CString(AfxGetAppName())) << "the program's own caption";
    EXPECT_EQ(hooks.seen[0].type, UINT(MB_YESNO | MB_ICONWARNING));
    EXPECT_EQ(hooks.seen[1].caption, "Error");
    EXPECT_EQ(hooks.seen[1].owner, nullptr);
    EXPECT_EQ(hooks.seen[1].text.Left(25), "Error -60 when performing");
}

TEST_F(WindowRoutes, CloseBeforeTheMainWindowExistsIsKept) {
    ASSERT_EQ(AfxGetMainWnd(), nullptr);
    // The installed handler finds no window and returns false, so the request stays pending.
    PostMainWindowClose();
    EXPECT_TRUE(TakeMainWindowCloseRequest());
    EXPECT_FALSE(TakeMainWindowCloseRequest());
}

}  // namespace
