// The log-on dialog through the window layer's driver: what it shows, which boxes the
// server gets, and the entries the log-on loop reads back.
#include "shell/startup/ui/logon_dialog.h"

#include "platform/mfc/testing/ui_driver.h"

#include <gtest/gtest.h>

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

}  // namespace
