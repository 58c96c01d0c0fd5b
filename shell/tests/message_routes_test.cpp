// core's message boxes as the shell shows them: the engine's error box has no owner and keeps
// its caption "Error", before the main window exists (the company list at start-up) and after.
#include "core/table_access.h"
#include "core/user_message.h"
#include "shell/install.h"

#include "platform/mfc/testing/ui_driver.h"

#include <gtest/gtest.h>

namespace {

TEST(MessageRoutes, ACaptionedBoxHasNoOwnerAndKeepsItsCaption) {
    mfc::testing::UiDriver ui;
    shell::InstallServices();
    const CString engineText = "Error -70 when performing go\n\nPlease contact Ferrowin with FULL details of this error";

    ui.ExpectMessageBox(engineText, IDOK);
    ShowEngineError(-70, "go");  // start-up: no main window yet

    CWnd main;
    ASSERT_TRUE(main.CreateEx(0, nullptr, "Main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 500, 300, nullptr, nullptr));
    ui.SetMainWindow(&main);
    ui.ExpectMessageBox(engineText, IDOK);
    ShowEngineError(-70, "go");
    ui.ExpectMessageBox("No caption of its own", IDOK);
    ShowMessageBox("No caption of its own", MB_OK);

    ASSERT_EQ(ui.MessageBoxes().size(), 3u);
    for (int i : {0, 1}) {
        SCOPED_TRACE(i == 0 ? "before the main window" : "with the main window");
        EXPECT_EQ(ui.MessageBoxes()[i].caption, "Error");
        EXPECT_EQ(ui.MessageBoxes()[i].owner, nullptr);
    }
    EXPECT_EQ(ui.MessageBoxes()[2].owner, main.m_hWnd) << "the program's own boxes stay over the main window";

    shell::RemoveServices();
    ui.SetMainWindow(nullptr);
    main.DestroyWindow();
}

}  // namespace
