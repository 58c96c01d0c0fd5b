// The progress window: its caption's percent, the Cancel button that only hides it, the
// owner chain it disables, and what it does without a window.
#include "controls/x_progress_wnd.h"

#include "controls_test_support.h"

namespace {

// Runs the progress window against a host window as its owner and checks the caption, the modal
// state, the layout and the calls made before a window exists. Going modal disables the owner, and
// ending the window, by DestroyWindow or by its destructor, enables it again, but only if the
// window was the one that disabled it. Cancel merely hides the window, and a later position update
// shows it again. The child controls are reached by their ids: 10 for the button, 11 for the bar
// and 12 for the animation.
class ProgressWnd : public controls_test::WindowTest {
protected:
    static CString Caption(CWnd& wnd) {
        CString text;
        wnd.GetWindowText(text);
        return text;
    }
    controls_test::HostWnd owner;
};

TEST_F(ProgressWnd, CaptionShowsThePercentOnceItChanges) {
    CXProgressWnd progress(&owner, "Reindexing Files...");
    ASSERT_TRUE(::IsWindow(progress.GetSafeHwnd()));
    EXPECT_TRUE(progress.IsWindowVisible());
    progress.SetRange(0, 100);
    struct Step { int lower, upper, pos; const char* caption; };
    const Step steps[] = {
        {0, 100, 0, "Reindexing Files..."},  // no change from 0: the title alone
        {0, 100, 1, "Reindexing Files... [1%]"},
        {0, 100, 49, "Reindexing Files... [49%]"},
        {0, 100, 50, "Reindexing Files... [50%]"},
        {0, 200, 1, "Reindexing Files... [1%]"},  // a half rounds up
    };
    // The steps share one window and run in order, so each caption replaces the one before. The
    // first expects the bare title because the percent is still 0 and the caption is rewritten
    // only on a change. In the last, 1 of 200 is 0.5 percent, rounded up to 1.
    for (const Step& s : steps) {
        progress.SetRange(s.lower, s.upper);
        progress.SetPos(s.pos);
        EXPECT_EQ(Caption(progress), s.caption) << s.lower << ".." << s.upper << " at " << s.pos;
    }
    EXPECT_EQ(progress.SetPos(7), 1) << "the bar's previous position";
    // Like SetPos, StepIt returns the position before the move: 7 here, with the bar then at 8.
    EXPECT_EQ(progress.StepIt(), 7);
    EXPECT_EQ(progress.GetPos(), 8);

    // Upper not above lower: the percent stays 0 and the caption the title.
    CXProgressWnd flat(&owner, "Generating Report...");
    flat.SetRange(5, 5);
    // An empty range gives no span to divide by, so every position, even one far past the end,
    // counts as 0 percent.
    for (int pos : {5, 6, 100}) flat.SetPos(pos);
    EXPECT_EQ(flat.GetPercent(), 0);
    EXPECT_EQ(Caption(flat), "Generating Report...");
}

TEST_F(ProgressWnd, CancelHidesTheModalWindowUntilTheNextUpdate) {
    auto progress = std::make_unique<CXProgressWnd>(&owner, "Extracting records...");
    progress->SetRange(0, 10);
    progress->SetText("Please wait while %s created.......", "PDF document");
    EXPECT_EQ(progress->GetMessageText(), "Please wait while PDF document created.......");
    ASSERT_TRUE(progress->GoModal());
    EXPECT_FALSE(owner.IsWindowEnabled());
    EXPECT_TRUE(progress->IsWindowEnabled());
    EXPECT_EQ(progress->GetDisabledWindow(), &owner);

    CWnd* cancel = progress->GetDlgItem(10);
    ASSERT_NE(cancel, nullptr);
    progress->SendMessage(WM_COMMAND, MAKEWPARAM(10, BN_CLICKED), (LPARAM)cancel->GetSafeHwnd());
    EXPECT_TRUE(progress->IsWindowVisible()) << "a modal window hides by its posted close";
    // The modal window is hidden by a posted message, so it stays visible until the queue runs.
    ui.RunPostedMessages();
    EXPECT_FALSE(progress->IsWindowVisible());
    // Hiding does not end the modal state. The owner stays disabled, since the work behind the
    // window is still going on.
    EXPECT_FALSE(owner.IsWindowEnabled());

    // An update after Cancel brings the window back, so callers that keep reporting progress undo
    // the hiding.
    progress->SetPos(3);
    EXPECT_TRUE(progress->IsWindowVisible());
    progress->DestroyWindow();
    EXPECT_TRUE(owner.IsWindowEnabled());
    progress.reset();  // the destructor after DestroyWindow does no harm
    EXPECT_TRUE(owner.IsWindowEnabled());
}

TEST_F(ProgressWnd, TheDestructorEndsTheModalStateToo) {
    {
        CXProgressWnd progress(&owner, "Summary Check");
        progress.GoModal();
        EXPECT_FALSE(owner.IsWindowEnabled());
    }
    EXPECT_TRUE(owner.IsWindowEnabled());
    // Without GoModal, Cancel hides at once.
    CXProgressWnd plain(&owner, "Summary Check");
    plain.SendMessage(WM_COMMAND, MAKEWPARAM(10, BN_CLICKED), (LPARAM)plain.GetDlgItem(10)->GetSafeHwnd());
    EXPECT_FALSE(plain.IsWindowVisible());
}

// Over an owner that a modal dialog has disabled, the window leaves it disabled when it ends.
TEST_F(ProgressWnd, AnOwnerDisabledBeforeStaysDisabledAfter) {
    owner.EnableWindow(FALSE);
    {
        CXProgressWnd progress(&owner, "Summary Check");
        ASSERT_TRUE(progress.GoModal());
        // GoModal succeeds but records no disabled window, because the owner was already disabled.
        // With nothing recorded, the end of the window has nothing to enable.
        EXPECT_EQ(progress.GetDisabledWindow(), nullptr);
        progress.DestroyWindow();
    }
    EXPECT_FALSE(owner.IsWindowEnabled());
    owner.EnableWindow(TRUE);
}

TEST_F(ProgressWnd, LayoutStacksMessageBarAndButtonInA390PixelClient) {
    CXProgressWnd progress(&owner, "Printing PDF Document...");
    CRect client, bar, button, animation;
    progress.GetClientRect(&client);
    progress.GetDlgItem(11)->GetWindowRect(&bar);
    progress.GetDlgItem(10)->GetWindowRect(&button);
    progress.GetDlgItem(12)->GetWindowRect(&animation);
    // GetWindowRect answers in screen coordinates, while the expected positions are relative to
    // the client area.
    progress.ScreenToClient(&bar);
    progress.ScreenToClient(&button);
    progress.ScreenToClient(&animation);
    EXPECT_EQ(client.Width(), 390);
    EXPECT_EQ(animation, CRect(10, 10, 70, 70));
    const CRect& text = progress.GetTextRect();
    // The margin of 10, the animation's 60 and a gap of 10 put the text at 80. Its height depends
    // on the font, so everything below is checked relative to its neighbour and not by fixed
    // numbers.
    EXPECT_EQ(text.top, 80);
    EXPECT_EQ(bar.top, text.bottom + 10);
    EXPECT_EQ(bar.left, 10);
    EXPECT_EQ(bar.right, 380);
    EXPECT_EQ(button.right, 380);
    EXPECT_EQ(button.top, bar.bottom + 10);
    EXPECT_EQ(button.Height(), bar.Height());
    EXPECT_EQ(client.bottom, button.bottom + 10);
}

TEST_F(ProgressWnd, WithoutAWindowNothingIsKept) {
    CXProgressWnd progress;
    progress.SetText("Please wait");
    progress.SetRange(0, 10);
    EXPECT_EQ(progress.GetMessageText(), "");
    // Without a bar the position is dropped, not stored for later: the return value is 0 and
    // GetPos still gives 0 afterwards.
    EXPECT_EQ(progress.SetPos(5), 0);
    EXPECT_EQ(progress.StepIt(), 0);
    EXPECT_EQ(progress.GetPos(), 0);
    // No owner and no main window: nothing can be made.
    EXPECT_FALSE(progress.GoModal());
    EXPECT_FALSE(progress.Create("Progress", nullptr));
}

}  // namespace
