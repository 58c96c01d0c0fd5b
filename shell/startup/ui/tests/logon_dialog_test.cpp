// The log-on dialog through the window layer's driver: what it shows, which boxes the
// server gets, and the entries the log-on loop reads back.
#include "shell/startup/ui/logon_dialog.h"

#include "core/logon_password.h"
#include "core/table_catalog.h"
#include "core/tests/support/office_fixture.h"
#include "core/window_routes.h"
#include "platform/mfc/cstring_qt.h"
#include "platform/mfc/testing/message_box_keys.h"
#include "platform/mfc/testing/ui_driver.h"
#include "platform/win/testing/cheap_hashes.h"
#include "shell/startup/logon.h"
#include "shell/startup/tests/startup_support.h"

#include <gtest/gtest.h>

#include <QMessageBox>
#include <QPushButton>
#include <Qt>

namespace {

using mfc::testing::Dialog;

// Drives the log-on dialog through DialogLogOnPrompt, and in the last test through the whole
// log-on loop. Each test first registers a handler that acts as the user once the modal dialog
// opens, then calls the prompt, which returns when the handler has closed the dialog. Checks
// inside the handler cover what is on screen, and checks after the call cover what came back in
// the entry. The last test adds a users table holding a user who is already logged on, to follow
// the question that this raises.
TEST(LogOnDialog, ShowsTheLastUserAndReturnsTheEntries) {
    struct Case {
        const char* server;
        bool boxesShown;
    } cases[] = {{"LOCALHOST", true}, {"server01", false}};
    // The two servers differ only in whether the check boxes are visible, so both cases share one
    // handler and get a fresh driver and entry.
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
            // A hidden box is left alone, so the entry must come back with its reindex value still
            // 0.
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
        // 1 for "LOCALHOST", where the box was ticked, and 0 for "server01".
        EXPECT_EQ(entry.reindex, c.boxesShown ? 1 : 0);
    }
}

TEST(LogOnDialog, EmptyNameTakesTheFocusAndCancelGivesUp) {
    mfc::testing::UiDriver ui;
    ui.OnDialog<CUserPassword>([](Dialog& d, CUserPassword&) {
        EXPECT_TRUE(d.Focused(IDC_LOGON_USERNAME));
        d.Cancel();
    });
    // The user name stays empty, which is what sends the initial focus to the name box instead of
    // the password.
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
        // The entry below brings a user name, so OnInitDialog puts the focus on the password box.
        EXPECT_EQ(d.FocusedId(), IDC_LOGON_PASSWORD);
        d.PressKeys("secret");
        d.PressKey(Qt::Key_Tab, Qt::ShiftModifier);
        EXPECT_EQ(d.FocusedId(), IDC_LOGON_USERNAME);
        // Typed without clearing the box first: if taking the focus had not selected the old name,
        // the two would run together as "ADMINADMIN" or similar.
        d.PressKeys("ADMIN");
        EXPECT_EQ(d.Text(IDC_LOGON_USERNAME), "ADMIN") << "Shift+Tab selected the name";
        d.PressKey(Qt::Key_Tab);
        EXPECT_EQ(d.FocusedId(), IDC_LOGON_PASSWORD);
        // A click normally drops the caret and the selection, so this exercises the second
        // selection made in OnLButtonUp.
        d.MouseClick(IDC_LOGON_USERNAME, POINT{30, 5});
        EXPECT_EQ(d.FocusedId(), IDC_LOGON_USERNAME);
        d.PressKeys("ADMIN");
        EXPECT_EQ(d.Text(IDC_LOGON_USERNAME), "ADMIN") << "the click selected the name";
        // The password box is a plain edit, not the subclassed one; arriving by Tab has to select
        // its text, or the result would be "secretsecret".
        d.PressKey(Qt::Key_Tab).PressKeys("secret");
        EXPECT_EQ(d.Text(IDC_LOGON_PASSWORD), "secret") << "Tab selected the password typed before";
        d.PressKey(Qt::Key_Tab);
        EXPECT_EQ(d.FocusedId(), IDC_LOGON_SERVER);
        // The server is not "LOCALHOST", so both check boxes are hidden and the next stop after
        // the server address is OK.
        d.PressKey(Qt::Key_Tab);
        EXPECT_EQ(d.FocusedId(), IDOK) << "the hidden check boxes are passed over";
        d.PressKey(Qt::Key_Tab);
        EXPECT_EQ(d.FocusedId(), IDCANCEL);
        d.PressKey(Qt::Key_Tab);
        EXPECT_EQ(d.FocusedId(), IDC_LOGON_USERNAME);
        // The focus has gone full circle to the name box; Enter there presses the default button,
        // OK, and so ends the prompt.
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
        // Three tabs from the name box: password, server address, then the first check box, which
        // is visible because the server is "LOCALHOST".
        d.PressKey(Qt::Key_Tab).PressKey(Qt::Key_Tab).PressKey(Qt::Key_Tab);
        EXPECT_EQ(d.FocusedId(), IDC_LOGON_REINDEX);
        d.PressKey(Qt::Key_Space);
        EXPECT_TRUE(d.Checked(IDC_LOGON_REINDEX)) << "Space ticks the focused box";
        d.PressKey(Qt::Key_Tab);
        EXPECT_EQ(d.FocusedId(), IDC_LOGON_CONSOLE);
        // Escape acts as Cancel, although a box has been ticked by then.
        d.PressKey(Qt::Key_Escape);
    });
    shell::LogOnEntry entry;
    entry.serverAddress = "LOCALHOST";
    shell::DialogLogOnPrompt prompt;
    EXPECT_EQ(prompt.Show(entry), IDCANCEL);
}

// A user logged on at another workstation: Enter on the question keeps that log-on (No is
// the default) and the log-on dialog comes back.
TEST(LogOnDialog, EnterAtTheForcedLogOnQuestionAnswersNo) {
    startuptest::EnvironmentGuard environment;
    win::testing::CheapPasswordHashes cheap;
    coretest::OfficeFixture office;
    // The catalog entry and the table structure come first, since the row and the index below are
    // written into this table.
    ASSERT_TRUE(office.MakeCatalogTable(kUsersTable, {{"USERNAME", 'C', 10},  {"USERPASS", 'C', 128},
                                                      {"INACTIVE", 'L', 1},   {"USERGREET", 'C', 40},
                                                      {"USERFULL", 'C', 60},  {"USERSTATUS", 'C', 10},
                                                      {"USERJOBNO", 'C', 9},  {"USERLOG", 'L', 1},
                                                      {"USEREXFLAG", 'L', 1}, {"USERDAON", 'C', 8},
                                                      {"USERTION", 'C', 8},   {"USERIP", 'C', 20},
                                                      {"USERPROGID", 'C', 8}}));
    const CString file = office.dataDir + "\\users.dbf";
    // The row holds a matching password hash and a set USERLOG flag, so the log-on passes the
    // password and reaches the question; USERDAON gives a known date to compare at the end.
    ASSERT_TRUE(office.AppendRow(file, {{"USERNAME", "BUSY"}, {"USERPASS", HashLogOnPassword("secret")},
                                        {"USERLOG", "T"}, {"USERDAON", "20240101"}}));
    DATA4* t = d4open(office.Builder(), file);
    TAG4INFO tags[] = {{"USER_TAG", "USERNAME", nullptr, 0, 0}, {nullptr, nullptr, nullptr, 0, 0}};
    ASSERT_NE(i4create(t, office.dataDir + "\\users.mdx", tags), nullptr);
    // The table is closed once its USERNAME index is built, before the session under test is
    // opened.
    d4close(t);
    auto doc = office.NewSession();

    InstallWindowRoutes();
    mfc::testing::UiDriver ui;
    int shown = 0;
    ui.OnDialog<CUserPassword>([&](Dialog& d, CUserPassword&) {
        // The first showing logs on as BUSY; the second, which follows the answer No, cancels.
        // Without the cancel the loop would keep asking.
        if (++shown > 1) {
            d.Cancel();
            return;
        }
        d.SetText(IDC_LOGON_USERNAME, "BUSY").SetText(IDC_LOGON_PASSWORD, "secret");
        d.PressKey(Qt::Key_Return);
    });
    // The expected text is the library name set in the services below, a name chosen so that it
    // will not be found.
    ui.ExpectMessageBoxContaining("nosuchprobe.dll");
    CString defaultButton;
    mfc::testing::ExpectMessageBoxKeys(ui, "This user is already logged on.\n\nForce logon by this user?",
                                       [&](QWidget* box) {
                                           // The default button is read while the box is still
                                           // open, because the Enter key that follows closes it.
                                           if (auto* b = qobject_cast<QMessageBox*>(box); b && b->defaultButton())
                                               defaultButton = FromQString(b->defaultButton()->text());
                                           mfc::testing::pressKey(Qt::Key_Return);
                                       });
    shell::DialogLogOnPrompt prompt;
    shell::LogOnServices services;
    services.machineLibrary = "nosuchprobe.dll";
    // The clock counts microseconds, and the division turns them into whole seconds.
    EXPECT_FALSE(shell::LogOnUser(*doc, prompt, 0, office.clock.nowMicros() / 1000000, services));
    RemoveWindowRoutes();
    EXPECT_EQ(defaultButton, "&No");
    EXPECT_EQ(shown, 2) << "No shows the log-on dialog again";
    EXPECT_EQ(doc->LoggedOnFlag, 0);
    // The old date must still be in the record, which shows that answering No did not write a new
    // log-on over it.
    EXPECT_EQ(startuptest::ReadField(office, "users.dbf", "USERDAON"), CString("20240101"));
}

}  // namespace
