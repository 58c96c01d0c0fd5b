// The small entry dialogs and the folder chooser through the test driver.
#include "controls/small_dialogs.h"
#include "controls/wiz_browse_directory.h"

#include "controls_test_support.h"

namespace {

using mfc::testing::Dialog;

// Drives the print range, text entry and text box dialogs and the folder chooser without a person
// at the screen. Each dialog test hands ui a handler first and then calls DoModal, which does not
// return until the handler has worked the controls by number and closed the dialog. After that the
// test compares DoModal's result and the dialog's members with what was typed. The chooser has no
// controls to work, so its test answers the file dialog request instead.
class SmallDialogs : public controls_test::WindowTest {};

TEST_F(SmallDialogs, PrintRangeReturnsItsDefaultsUnchanged) {
    CSelectPrintRange dlg;
    ui.OnDialog<CSelectPrintRange>([](Dialog& d, CSelectPrintRange& self) {
        EXPECT_EQ(d.Caption(), "Set Print Range");
        EXPECT_EQ(d.Text(2275), "1");
        EXPECT_EQ(d.Text(2274), "9999");
        // Cancel and OK carry the cross and the tick.
        EXPECT_EQ(self.m_btnCancel.GetBitmapID(), 13u);
        EXPECT_EQ(self.m_btnOk.GetBitmapID(), 28u);
        d.Ok();
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_start, 1);
    EXPECT_EQ(dlg.m_end, 9999);
}

TEST_F(SmallDialogs, PrintRangeAcceptsEqualEndsAndRefusesAnEndBeforeTheStart) {
    CSelectPrintRange dlg;
    // The messages are listed in the order the two refused entries raise them: 6 to 5 first, then
    // the letter x.
    ui.ExpectMessageBox("Start must be before end", IDOK);
    ui.ExpectMessageBox("Please enter an integer.", IDOK);
    ui.OnDialog<CSelectPrintRange>([](Dialog& d, CSelectPrintRange&) {
        d.SetText(2275, "6").SetText(2274, "5").Ok();
        EXPECT_TRUE(d.IsOpen());
        d.SetText(2274, "x").Ok();  // the class library's own message
        EXPECT_TRUE(d.IsOpen());
        d.SetText(2275, "5").SetText(2274, "5").Ok();
        EXPECT_FALSE(d.IsOpen());
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_start, 5);
    EXPECT_EQ(dlg.m_end, 5);
    ASSERT_EQ(ui.MessageBoxes().size(), 2u);
    EXPECT_EQ(ui.MessageBoxes()[0].buttonSet(), (UINT)MB_OK);
}

TEST_F(SmallDialogs, PrintRangeCancelKeepsTheMembers) {
    CSelectPrintRange dlg;
    dlg.m_start = 3;
    dlg.m_end = 8;
    // Cancel ends the dialog without copying the controls back, so the 7 never reaches m_start and
    // it stays 3.
    ui.OnDialog<CSelectPrintRange>([](Dialog& d, CSelectPrintRange&) { d.SetText(2275, "7").Cancel(); });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(dlg.m_start, 3);
}

TEST_F(SmallDialogs, TextEntryShowsTheCallersPromptAsLabelAndTitle) {
    struct Case { const char* caption; const char* label; const char* title; };
    // The second case has an empty caption, so the label and title must be the dialog's own, not
    // blanks.
    const Case cases[] = {
        {"Codebase Server:", "Codebase Server:", "Codebase Server:"},
        {"", "Entry Name", "Text Entry"},
    };
    for (const Case& c : cases) {
        CTextEntryName dlg;
        dlg.m_caption = c.caption;
        dlg.m_entry = "LOCALHOST";
        ui.OnDialog<CTextEntryName>([&](Dialog& d, CTextEntryName&) {
            EXPECT_EQ(d.Text(2622), c.label);
            EXPECT_EQ(d.Caption(), c.title);
            EXPECT_EQ(d.Text(2791), "LOCALHOST");
            d.Type(2791, "192.168.1.10").Ok();
        });
        EXPECT_EQ(dlg.DoModal(), IDOK);
        EXPECT_EQ(dlg.m_entry, "192.168.1.10");
    }
}

TEST_F(SmallDialogs, TextBoxTakesLineBreaksAndNoMoreThan4096Characters) {
    CTextBox dlg;
    dlg.m_text = "first";
    ui.OnDialog<CTextBox>([](Dialog& d, CTextBox&) {
        EXPECT_EQ(d.Text(2790), "first");
        // Type replaces the "first" already shown, while TypeMore adds to what is there; the
        // result below depends on both.
        d.Type(2790, "one").Key(2790, VK_RETURN).TypeMore(2790, "two");
        EXPECT_TRUE(d.IsOpen()) << "Enter is a new line, not OK";
        d.Ok();
    });
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_text, "one\r\ntwo");

    // Typing stops at the limit; a longer text put in at once is refused on OK.
    ui.ExpectMessageBox("Please enter no more than 4096 characters.", IDOK);
    ui.OnDialog<CTextBox>([](Dialog& d, CTextBox&) {
        // 4095 characters and the y make 4096, so the z is dropped.
        d.SetText(2790, CString('x', 4095)).TypeMore(2790, "yz");
        EXPECT_EQ(d.Text(2790).GetLength(), 4096);
        d.SetText(2790, CString('x', 4097)).Ok();
        EXPECT_TRUE(d.IsOpen());
        d.SetText(2790, CString('x', 4096)).Ok();
    });
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_text.GetLength(), 4096);
}

TEST_F(SmallDialogs, FolderChooserGivesTheFolderOrNothing) {
    mfc::ui::FileDialogRequest seen;
    bool accept = true;
    // One handler answers the four calls below. It holds seen and accept by reference, so
    // switching accept to false turns the later calls into cancelled ones.
    ui.OnFileDialog([&](mfc::ui::FileDialogRequest& r) {
        seen = r;
        if (!accept) return false;
        r.result.push_back("C:\\Backups\\Daily");
        return true;
    });
    CWizBrowseDirectory chooser;
    EXPECT_EQ(chooser.GetDirectory(), "C:\\Backups\\Daily");
    EXPECT_TRUE(seen.folders);
    EXPECT_EQ(seen.title, "Select a Directory");

    // A value other than the handler's answer shows whether Browse wrote to path or left it alone.
    CString path = "C:\\Kept";
    chooser.Browse(path, nullptr, "Choose the archive folder");
    EXPECT_EQ(seen.title, "Choose the archive folder");
    EXPECT_EQ(path, "C:\\Backups\\Daily");

    accept = false;
    EXPECT_EQ(chooser.GetDirectory(), "");
    // The accepted call above changed path, so it is set again before the cancelled one.
    path = "C:\\Kept";
    chooser.Browse(path);
    EXPECT_EQ(path, "C:\\Kept");
}

}  // namespace
