// The date box in the "Date Entry" dialog: completion on focus loss, re-formatting of text
// the program sets, its value, the drop-down calendar, and the dialog's own OK rule.
#include "controls/date_entry.h"

#include "controls_test_support.h"

namespace {

using mfc::testing::Dialog;
constexpr int kBox = 1378;
constexpr int kButton = 9191;

class DateBox : public controls_test::WindowTest {
protected:
    // Runs the Date Entry dialog with `script`, then cancels it if the script left it open.
    void Run(const std::function<void(Dialog&, CDateEntry&)>& script, CString initial = "") {
        CDateEntry dlg;
        dlg.m_dateText = initial;
        ui.OnDialog<CDateEntry>([&](Dialog& d, CDateEntry& self) {
            ui.RunPostedMessages();
            script(d, self);
            if (d.IsOpen()) d.Cancel();
        });
        dlg.DoModal();
    }
};

TEST_F(DateBox, FocusLossCompletesShortFormsFromToday) {
    struct Case { const char* typed; const char* shown; };
    const Case cases[] = {
        {"5", "05/12/2026"},      {"5/12", "05/12/2026"},   {"5/12/26", "05/12/2026"},
        {"5.12.26", "05/12/2026"}, {"5-12-26", "05/12/2026"}, {"5\\12\\26", "05/12/2026"},
        {"5/12/202", "05/12/2002"}, {"5/12/2026", "05/12/2026"}, {"tomorrow", "15/12/2026"},
    };
    Run([&](Dialog& d, CDateEntry&) {
        for (const Case& c : cases) {
            d.Type(kBox, c.typed).Focus(IDCANCEL);
            EXPECT_EQ(d.Text(kBox), c.shown) << '"' << c.typed << '"';
        }
    });
    EXPECT_TRUE(ui.MessageBoxes().empty());
}

TEST_F(DateBox, UnreadableTextFallsBackToTodayAfterItsMessage) {
    ui.ExpectMessageBox("Not a valid Date. Defaulting to Todays Date", IDOK);
    Run([&](Dialog& d, CDateEntry&) {
        d.Type(kBox, "someday").Focus(IDCANCEL);
        EXPECT_EQ(d.Text(kBox), "14/12/2026");
        // An emptied box stays empty, with no message.
        d.Focus(kBox).SetText(kBox, "").Focus(IDCANCEL);
        EXPECT_EQ(d.Text(kBox), "");
    });
    ASSERT_EQ(ui.MessageBoxes().size(), 1u);
    EXPECT_EQ(ui.MessageBoxes()[0].buttonSet(), (UINT)MB_OK);
}

TEST_F(DateBox, TextSetByTheProgramIsReformattedUnlessTheBoxHasTheFocus) {
    Run([&](Dialog& d, CDateEntry& self) {
        d.Focus(IDCANCEL).SetText(kBox, "5/12/2026");
        EXPECT_EQ(d.Text(kBox), "5/12/2026") << "only after the posted message";
        ui.RunPostedMessages();
        EXPECT_EQ(d.Text(kBox), "05/12/2026");

        d.Type(kBox, "7/1/27");
        ui.RunPostedMessages();
        EXPECT_EQ(d.Text(kBox), "7/1/27");

        d.Focus(IDCANCEL);
        self.m_dateBox.SetDate(COleDateTime(2027, 3, 9, 0, 0, 0));
        ui.RunPostedMessages();
        EXPECT_EQ(d.Text(kBox), "09/03/2027");
        COleDateTime none;
        none.SetStatus(COleDateTime::null);
        self.m_dateBox.SetDate(none);
        ui.RunPostedMessages();
        EXPECT_EQ(d.Text(kBox), "");
    });
}

TEST_F(DateBox, ValueIsLocalMidnightOrZero) {
    ui.ExpectMessageBox("Not a valid Date. Defaulting to Todays Date", IDOK);
    Run([&](Dialog& d, CDateEntry& self) {
        // Typed, so the box has the focus and leaves the text to the value's own reading.
        d.Type(kBox, "5/12/26");
        EXPECT_EQ(self.m_dateBox.GetDateBoxValue(), (DWORD)win::secondsFromLocalTime(2026, 12, 5, 0, 0, 0));
        EXPECT_EQ(d.Text(kBox), "05/12/2026");
        d.Type(kBox, "  ");
        EXPECT_EQ(self.m_dateBox.GetDateBoxValue(), 0u);
        EXPECT_EQ(d.Text(kBox), "  ") << "an empty box is left alone";
        d.Type(kBox, "nonsense");
        EXPECT_EQ(self.m_dateBox.GetDateBoxValue(), 0u);
        EXPECT_EQ(d.Text(kBox), "14/12/2026");
    });
    EXPECT_EQ(ui.MessageBoxes().size(), 1u);
}

}  // namespace
