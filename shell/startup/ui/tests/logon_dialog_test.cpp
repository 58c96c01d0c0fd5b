// The log-on dialog through the window layer's driver: what it shows, which boxes the
// server gets, and the entries the log-on loop reads back.
#include "shell/startup/ui/logon_dialog.h"

#include "platform/mfc/testing/ui_driver.h"

#include <gtest/gtest.h>

#include <Qt>

namespace {

using mfc::testing::Dialog;

TEST(LogOnDialog, ShowsTheLastUserAndReturnsTheEntries) {
    struct Case {
        const char* server;
        bool boxesShown;
    } cases[] = {{"LOCALHOST", true}, {"server01", false}};
    for (const Case& c : cases) {
        mfc::testing::UiDriver ui;
        ui.OnDialog<CUserPassword>([&](Dialog& d, CUserPassword& self) {
            EXPECT_EQ(d.Caption(), "Logon to Norva Plus");
            EXPECT_EQ(d.Text(IDC_LOGON_USERNAME), "SMITH");
            EXPECT_EQ(d.Text(IDC_LOGON_GREETING), "Good morning");
            EXPECT_EQ(d.Text(IDC_LOGON_FULLNAME), "John Smith");
            EXPECT_EQ(d.Text(IDC_LOGON_SERVER), c.server);
            EXPECT_EQ(d.Visible(IDC_LOGON_REINDEX), c.boxesShown) << c.server;
            EXPECT_EQ(d.Visible(IDC_LOGON_CONSOLE), c.boxesShown) << c.server;
            EXPECT_EQ(self.m_btnCancel.GetBitmapID(), 13u);
            EXPECT_EQ(self.m_btnOk.GetBitmapID(), 28u);
            d.SetText(IDC_LOGON_USERNAME, "jones2").SetText(IDC_LOGON_PASSWORD, "pw");
            if (c.boxesShown) d.Check(IDC_LOGON_REINDEX);
            d.Ok();
        });
        shell::LogOnEntry entry;
        entry.userName = "SMITH";
        entry.greeting = "Good morning";
        entry.fullName = "John Smith";
        entry.serverAddress = c.server;
        shell::DialogLogOnPrompt prompt;
        EXPECT_EQ(prompt.Show(entry), IDOK);
        EXPECT_EQ(entry.userName, CString("jones2"));
        EXPECT_EQ(entry.password, CString("pw"));
        EXPECT_EQ(entry.reindex, c.boxesShown ? 1 : 0);
    }
}

TEST(LogOnDialog, EmptyNameTakesTheFocusAndCancelGivesUp) {
    mfc::testing::UiDriver ui;
    ui.OnDialog<CUserPassword>([](Dialog& d, CUserPassword&) {
        EXPECT_TRUE(d.Focused(IDC_LOGON_USERNAME));
        d.Cancel();
    });
    shell::LogOnEntry entry;
    entry.serverAddress = "LOCALHOST";
    shell::DialogLogOnPrompt prompt;
    EXPECT_EQ(prompt.Show(entry), IDCANCEL);
}

// The log-on by keyboard and mouse as a user works it: the remembered name stays, the
// password box has the focus; Tab and Shift+Tab move between the boxes, a click into the
// name selects it so that typing the name again gives that name, and Enter logs on.
TEST(LogOnDialog, ByKeyboardTheRememberedNameTypedAgainIsTheName) {
    mfc::testing::UiDriver ui;
    ui.OnDialog<CUserPassword>([](Dialog& d, CUserPassword&) {
        EXPECT_EQ(d.FocusedId(), IDC_LOGON_PASSWORD);
        d.PressKeys("secret");
        d.PressKey(Qt::Key_Tab, Qt::ShiftModifier);
        EXPECT_EQ(d.FocusedId(), IDC_LOGON_USERNAME);
        d.PressKeys("ADMIN");
        EXPECT_EQ(d.Text(IDC_LOGON_USERNAME), "ADMIN") << "Shift+Tab selected the name";
        d.PressKey(Qt::Key_Tab);
        EXPECT_EQ(d.FocusedId(), IDC_LOGON_PASSWORD);
        d.MouseClick(IDC_LOGON_USERNAME, POINT{30, 5});
        EXPECT_EQ(d.FocusedId(), IDC_LOGON_USERNAME);
        d.PressKeys("ADMIN");
        EXPECT_EQ(d.Text(IDC_LOGON_USERNAME), "ADMIN") << "the click selected the name";
        d.PressKey(Qt::Key_Tab).PressKeys("secret");
        EXPECT_EQ(d.Text(IDC_LOGON_PASSWORD), "secret") << "Tab selected the password typed before";
        d.PressKey(Qt::Key_Tab);
        EXPECT_EQ(d.FocusedId(), IDC_LOGON_SERVER);
        d.PressKey(Qt::Key_Tab);
        EXPECT_EQ(d.FocusedId(), IDOK) << "the hidden check boxes are passed over";
        d.PressKey(Qt::Key_Tab);
        EXPECT_EQ(d.FocusedId(), IDCANCEL);
        d.PressKey(Qt::Key_Tab);
        EXPECT_EQ(d.FocusedId(), IDC_LOGON_USERNAME);
        d.PressKey(Qt::Key_Return);
    });
    shell::LogOnEntry entry;
    entry.userName = "ADMIN";
    entry.serverAddress = "server01";
    shell::DialogLogOnPrompt prompt;
    EXPECT_EQ(prompt.Show(entry), IDOK);
    EXPECT_EQ(entry.userName, CString("ADMIN"));
    EXPECT_EQ(entry.password, CString("secret"));
}

TEST(LogOnDialog, EscapeCancelsAndTheCheckBoxesTakeTheirTurnOnTheServer) {
    mfc::testing::UiDriver ui;
    ui.OnDialog<CUserPassword>([](Dialog& d, CUserPassword&) {
        EXPECT_EQ(d.FocusedId(), IDC_LOGON_USERNAME) << "no name yet: the name box has the focus";
        d.PressKey(Qt::Key_Tab).PressKey(Qt::Key_Tab).PressKey(Qt::Key_Tab);
        EXPECT_EQ(d.FocusedId(), IDC_LOGON_REINDEX);
        d.PressKey(Qt::Key_Space);
        EXPECT_TRUE(d.Checked(IDC_LOGON_REINDEX)) << "Space ticks the focused box";
        d.PressKey(Qt::Key_Tab);
        EXPECT_EQ(d.FocusedId(), IDC_LOGON_CONSOLE);
        d.PressKey(Qt::Key_Escape);
    });
    shell::LogOnEntry entry;
    entry.serverAddress = "LOCALHOST";
    shell::DialogLogOnPrompt prompt;
    EXPECT_EQ(prompt.Show(entry), IDCANCEL);
}

}  // namespace
