// core's progress windows as the shell makes them: the controls' progress window over the
// main window, whose Cancel the work sees through Cancelled.
#include "core/progress.h"
#include "shell/install.h"

#include "platform/mfc/testing/ui_driver.h"
#include "platform/mfc/ui/window_core.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QWidget>

namespace {

// The shown top-level window whose caption begins with `title`.
HWND TopWindowTitled(const QString& title) {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->windowTitle().startsWith(title)) return mfc::ui::hostWindowOf(w);
    return nullptr;
}

TEST(ProgressWindow, ItsCancelIsSeenByTheWork) {
    mfc::testing::UiDriver ui;
    CWnd main;
    ASSERT_TRUE(main.CreateEx(0, nullptr, "Main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 500, 300, nullptr, nullptr));
    ui.SetMainWindow(&main);
    shell::InstallServices();
    for (bool queued : {false, true}) {
        SCOPED_TRACE(queued ? "queued click" : "click");
        std::unique_ptr<ProgressSink> progress = OpenProgress("Downloading updated templates");
        ASSERT_NE(progress, nullptr);
        progress->SetRange(0, 4);
        progress->StepIt();
        progress->SetText("Downloading \nLetter.dot...");
        const HWND window = TopWindowTitled("Downloading updated templates");
        ASSERT_NE(window, nullptr);
        EXPECT_FALSE(progress->Cancelled());
        if (!queued) {
            const QString folder = QDir::temp().filePath("norva-progress-window");
            QDir().mkpath(folder);
            mfc::ui::widgetOf(window)->grab().save(folder + "/progress.png");
        }

        CWnd* wnd = CWnd::FromHandle(window);
        if (queued)  // as while the work runs: the click waits in the queue until it is let run
            wnd->PostMessage(WM_COMMAND, MAKEWPARAM(10, BN_CLICKED),
                             reinterpret_cast<LPARAM>(::GetDlgItem(window, 10)));
        else mfc::testing::Dialog(wnd, ui).Click(10);
        EXPECT_TRUE(progress->Cancelled());
        EXPECT_FALSE(::IsWindowVisible(window));
        EXPECT_TRUE(progress->Cancelled()) << "it stays cancelled";
        progress.reset();
        EXPECT_TRUE(main.IsWindowEnabled());
    }
    shell::RemoveServices();
    ui.SetMainWindow(nullptr);
    main.DestroyWindow();
}

}  // namespace
