// The FTP details dialog and command (the upload time, the protected password, the reset
// line to the server program only after a saved OK) and the user's own details command
// (status names, the password check and hash, the two document bits, the settings, the
// refused go and lock, the connection given back every time).
#include "settings/ui/commands.h"
#include "settings/ui/ftp_setup_details.h"
#include "settings/ui/user_data.h"

#include "core/logon_password.h"
#include "core/stored_secrets.h"
#include "core/table_access.h"
#include "shell/command_ids.h"
#include "shell/server_request.h"
#include "shell/tests/loopback_listener.h"

#include "settings_window_test.h"
#include "platform/win/testing/cheap_hashes.h"

namespace {

using mfc::testing::Dialog;
using F = CFTPSetupDetails;
using U = CUserData;

// Runs two settings dialogs against tables the fixtures create, then reads the tables back to see
// what was saved. The table and its record come first, then a script for the dialog is registered,
// then the dialog or its command is started; the script runs while the dialog is open and plays
// the user. FtpDetails works on one setup record, OwnDetails on two users records and on the
// session data in doc. Expected message boxes are announced before the run that raises them. Where
// a save must be refused, a second session holds a lock on the same table.
class FtpDetails : public settings_test::WindowTest {
protected:
    FtpDetails() {
        // The table is reached by its catalog number 15 here and in Field, and by its file name
        // setup.dbf in Record. Both have to mean the same table, or Field would read something the
        // dialog never saved.
        EXPECT_TRUE(office.MakeCatalogTable(15, {{"FTPADDRESS", 'C', 100}, {"FTPUSER", 'C', 100}, {"FTPPASS", 'C', 160},
                                                 {"FTPDIR", 'C', 100}, {"FTPPORT", 'N', 5}, {"FTPTIME", 'N', 5}}));
    }
    // Call it once, at the start of a test: Field reads record 1, so a second row would go unseen.
    // The time is given as it is stored, minutes after midnight plus one, with 0 for no upload.
    void Record(const char* time, const char* password = "") {
        ASSERT_TRUE(office.AppendRow(office.dataDir + "\\setup.dbf", {{"FTPADDRESS", "ftp.office.example"},
                                                                      {"FTPUSER", "norva"},
                                                                      {"FTPPASS", password},
                                                                      {"FTPDIR", "/up"},
                                                                      {"FTPPORT", "21"},
                                                                      {"FTPTIME", time}}));
    }
    // The script is registered before DoModal, because DoModal does not return until the dialog
    // has closed. The Cancel after the script closes a dialog the script left open, also when a
    // failed ASSERT made it return early.
    int Run(const std::function<void(Dialog&, F&)>& script) {
        F dlg(*doc);
        ui.OnDialog<F>([&](Dialog& d, F& self) {
            script(d, self);
            if (d.IsOpen()) d.Cancel();
        });
        return int(dlg.DoModal());
    }
    static COleDateTime Shown(F& self) {
        COleDateTime t;
        self.m_timePicker.GetTime(t);
        return t;
    }
    CString Field(const char* name) { return Stored(15, 1, name); }
};

TEST_F(FtpDetails, TheUploadTimeIsMinutesAfterMidnightPlusOne) {
    // A stored 1 means midnight: 1 - 1 = 0 minutes, so the upload is on and the picker shows
    // 00:00. Without the added one, midnight could not be told from 0, which means no upload.
    Record("1");
    EXPECT_EQ(Run([&](Dialog& d, F& self) {
        EXPECT_EQ(d.Caption(), "FTP Details Setup");
        EXPECT_EQ(d.Text(F::IDC_FTP_ADDRESS), "ftp.office.example");
        EXPECT_EQ(d.Text(F::IDC_FTP_PORT), "21");
        EXPECT_TRUE(d.Checked(F::IDC_AUTO_UPLOAD));
        EXPECT_TRUE(d.Enabled(F::IDC_UPLOAD_TIME));
        EXPECT_EQ(Shown(self).GetHour(), 0);
        EXPECT_EQ(Shown(self).GetMinute(), 0);
        // 23:59 is 23 * 60 + 59 = 1439 minutes, stored as 1440, the highest value a time of day
        // can give. The date does not matter, since the field holds minutes of the day.
        self.m_timePicker.SetTime(COleDateTime(2000, 1, 1, 23, 59, 0));
        d.SetText(F::IDC_FTP_PORT, "").Ok();
    }), IDOK);
    EXPECT_EQ(Field("FTPTIME"), "1440");
    EXPECT_EQ(Field("FTPPORT"), "0") << "an empty port";
}

TEST_F(FtpDetails, NoUploadShowsOneOClockDisabledAndTickingStoresSixtyOne) {
    Record("0");
    Run([&](Dialog& d, F& self) {
        EXPECT_FALSE(d.Checked(F::IDC_AUTO_UPLOAD));
        EXPECT_FALSE(d.Enabled(F::IDC_UPLOAD_TIME));
        EXPECT_EQ(Shown(self).GetHour(), 1);
        EXPECT_EQ(Shown(self).GetMinute(), 0);
        // The picker already stands at 1:00, so ticking the box without touching the time stores
        // 60 + 1 = 61. Unticking in between disables the picker but does not lose that hour.
        d.Check(F::IDC_AUTO_UPLOAD);
        EXPECT_TRUE(d.Enabled(F::IDC_UPLOAD_TIME));
        d.Check(F::IDC_AUTO_UPLOAD, false);
        EXPECT_FALSE(d.Enabled(F::IDC_UPLOAD_TIME));
        d.Check(F::IDC_AUTO_UPLOAD).Ok();
    });
    EXPECT_EQ(Field("FTPTIME"), "61");
}

TEST_F(FtpDetails, ThePasswordIsStoredProtectedAndReadsBackAndAClearValueShowsEmpty) {
    // The record starts with clear text in the password field, which the dialog must leave out of
    // the box rather than show.
    Record("0", "plain-text");
    Run([&](Dialog& d, F&) {
        EXPECT_EQ(d.Text(F::IDC_FTP_PASSWORD), "") << "not in the protected form";
        d.SetText(F::IDC_FTP_PASSWORD, "s3cret pass").Ok();
    });
    // Both checks are needed. The typed text must not be found in the field, but that would also
    // hold for a lost password, so it must come back whole as well, space included.
    const CString stored = Field("FTPPASS");
    EXPECT_EQ(stored.Find("s3cret"), -1);
    CString plain;
    EXPECT_TRUE(RevealStoredSecret(*doc, stored, plain));
    EXPECT_EQ(plain, "s3cret pass");
    Run([&](Dialog& d, F&) {
        EXPECT_EQ(d.Text(F::IDC_FTP_PASSWORD), "s3cret pass");
        // Emptying the box empties the field too; no protected form of an empty password is
        // stored.
        d.SetText(F::IDC_FTP_PASSWORD, "").Ok();
    });
    EXPECT_EQ(Field("FTPPASS"), "");
}

TEST_F(FtpDetails, TheServerIsToldToResetOnlyAfterASavedOk) {
    Record("61");
    shell::testing::LoopbackListener server("");
    doc->m_serverAddress = "127.0.0.1";
    // The command connects to the port after m_printServerPort, so the setting is one below the
    // listener's: a listener on 5001 needs 5000 here.
    doc->m_printServerPort = server.port() - 1;
    settings_test::CountingContext ctx(*doc, ID_FTP_DETAILS);
    // The fixture's Run is not used, because the command makes its own dialog. The script just has
    // to be registered before OnFtpDetails is called.
    ui.OnDialog<F>([&](Dialog& d, F&) { d.SetText(F::IDC_FTP_DIRECTORY, "/daily").Ok(); });
    settings::OnFtpDetails(ctx);
    EXPECT_EQ(server.received(), "Reset Ftp Time\r");
    EXPECT_EQ(Field("FTPDIR"), "/daily");
    EXPECT_TRUE(ui.MessageBoxes().empty());
}

TEST_F(FtpDetails, ALockedSetupRecordEndsWithItsMessageAndNoReset) {
    Record("61");
    // A separate session plays the other user. Its lock covers the whole table, so the dialog
    // cannot lock record 1 to save it.
    auto other = office.NewSession();
    DATA4* held = nullptr;
    ASSERT_EQ(OpenTable(*other, &held, 15, 0), 1);
    ASSERT_EQ(d4lockAll(held), 0);
    shell::testing::LoopbackListener server("");
    doc->m_serverAddress = "127.0.0.1";
    doc->m_printServerPort = server.port() - 1;
    settings_test::CountingContext ctx(*doc, ID_FTP_DETAILS);
    ui.ExpectMessageBox("The following could not be saved as they are in use by another user:\nsetup", IDOK);
    ui.OnDialog<F>([&](Dialog& d, F&) { d.SetText(F::IDC_FTP_DIRECTORY, "/daily").Ok(); });
    settings::OnFtpDetails(ctx);
    ASSERT_EQ(ui.Dialogs().size(), 1u);
    // The script pressed OK, yet the dialog ends with IDCANCEL because the save was refused. With
    // this result no reset line may be sent.
    EXPECT_EQ(ui.Dialogs()[0].result, IDCANCEL);
    d4close(held);
    EXPECT_EQ(Field("FTPDIR"), "/up");
    // The listener's one connection is still free: the probe is what it receives.
    EXPECT_EQ(shell::SendServerRequest("127.0.0.1", server.port(), "probe\r"), shell::ServerReply::Answered);
    EXPECT_EQ(server.received(), "probe\r");
}

// ---- the user's own details ----

class OwnDetails : public settings_test::WindowTest {
protected:
    // As a member it is built before the constructor's body calls HashLogOnPassword, and it lasts
    // until the test ends. A local variable in the constructor would be gone before the command
    // hashes a new password.
    win::testing::CheapPasswordHashes cheapHashes;
    OwnDetails() {
        EXPECT_TRUE(office.MakeCatalogTable(25, {{"USERNAME", 'C', 10}, {"USERPASS", 'C', 128}, {"USERFULL", 'C', 60},
                                                 {"USERSTATUS", 'C', 10}, {"USEREMAIL", 'C', 60},
                                                 {"USERTITLE", 'C', 40}, {"USERPHONE", 'C', 20},
                                                 {"MISC_FLAG", 'N', 5}}));
        const CString users = office.dataDir + "\\users.dbf";
        oldHash = HashLogOnPassword("old");
        // Record 1 differs from record 2 in the case of its status letter: u is a partial user, U
        // a full one. It is also the neighbour that a failed go must leave alone.
        EXPECT_TRUE(office.AppendRow(users, {{"USERNAME", "ANNE"}, {"USERSTATUS", "u"}, {"MISC_FLAG", "0"}}));
        // MISC_FLAG 243 is 0xF3, binary 1111 0011. The two document bits, 0x04 and 0x08, are clear
        // and the rest of the low byte is set, so a save that clears another of these bits shows
        // up in the number.
        EXPECT_TRUE(office.AppendRow(users, {{"USERNAME", "BOB1"},
                                             {"USERPASS", oldHash},
                                             {"USERFULL", "Bob Brown"},
                                             {"USERSTATUS", "U"},
                                             {"USEREMAIL", "bob@office.example"},
                                             {"USERTITLE", "Settlement Agent"},
                                             {"USERPHONE", "08 9000 0000"},
                                             {"MISC_FLAG", "243"}}));
        doc->SetUserName("BOB1");
        // The three spaces at the end mark this copy as untouched. A successful save replaces it
        // with the name from the box, so finding the spaces later proves that the session was not
        // updated.
        doc->SetUserFullName("Bob Brown   ");
        // The command finds the user by this record number, not by the name set above.
        doc->m_logonUserRecord = 2;
    }
    // Runs the command with the script on the dialog (when it opens).
    int Command(const std::function<void(Dialog&, U&)>& script) {
        ui.OnDialog<U>([&](Dialog& d, U& self) {
            script(d, self);
            if (d.IsOpen()) d.Cancel();
        });
        // The context counts how often the command gives its connection back. The tests that look
        // at the count expect 1, whether the dialog was saved, refused, cancelled or never opened.
        settings_test::CountingContext ctx(*doc, ID_EDIT_USER);
        settings::OnEditUser(ctx);
        return ctx.releases;
    }
    CString Field(const char* name, long record = 2) { return Stored(25, record, name); }
    // Kept so that a save with empty password boxes can be compared with the very text stored at
    // the start.
    CString oldHash;
};

TEST_F(OwnDetails, ShowsTheUserByRecordNumberNameAndStatusLetterWithEmptyPasswords) {
    EXPECT_EQ(Command([&](Dialog& d, U&) {
        EXPECT_EQ(d.Caption(), "User Data");
        EXPECT_EQ(d.Text(U::IDC_USER_NUMBER), "002");
        EXPECT_EQ(d.Text(U::IDC_USER_NAME), "BOB") << "without its trailing digit";
        EXPECT_EQ(d.Text(U::IDC_USER_STATUS), "Full User");
        EXPECT_EQ(d.Text(U::IDC_USER_FULL_NAME), "Bob Brown");
        EXPECT_EQ(d.Text(U::IDC_USER_PASSWORD), "");
        EXPECT_EQ(d.Text(U::IDC_USER_TITLE), "Settlement Agent");
        EXPECT_FALSE(d.Checked(U::IDC_CLOSE_AFTER_PRINTING));
        EXPECT_FALSE(d.Checked(U::IDC_CLOSE_BEFORE_MERGING));
        d.wnd()->SaveScreenshot(ScreenshotPath("user_data.png").c_str());
    }), 1);
    // The record number alone moves the dialog to ANNE, although the session's user name is still
    // BOB1.
    doc->m_logonUserRecord = 1;
    Command([&](Dialog& d, U&) { EXPECT_EQ(d.Text(U::IDC_USER_STATUS), "Partial User"); });
}

TEST_F(OwnDetails, DifferentPasswordsKeepTheDialogAndEmptyOnesKeepTheStoredPassword) {
    ui.ExpectMessageBox("Passwords do not match.  Please re-enter the passwords.", IDOK);
    Command([&](Dialog& d, U&) {
        // The first OK must leave the dialog open so that the same script can go on. If it closed,
        // the ASSERT leaves the script before it touches a dialog that is gone.
        d.SetText(U::IDC_USER_PASSWORD, "abc").SetText(U::IDC_CONFIRM_PASSWORD, "abd").Ok();
        ASSERT_TRUE(d.IsOpen());
        d.SetText(U::IDC_USER_PASSWORD, "").SetText(U::IDC_CONFIRM_PASSWORD, "");
        d.SetText(U::IDC_USER_FULL_NAME, "Robert Brown").SetText(U::IDC_USER_EMAIL, "rob@office.example  ").Ok();
    });
    EXPECT_EQ(Field("USERPASS"), oldHash);
    EXPECT_EQ(Field("USERFULL"), "Robert Brown");
    // One save reaches three places: the users record, the session and the application's settings.
    // The email was entered with two spaces at the end, and the session and the settings get it
    // trimmed.
    EXPECT_EQ(doc->GetUserFullName(), "Robert Brown");
    EXPECT_EQ(doc->GetUserEmail(), "rob@office.example");
    EXPECT_EQ(ReadSettingString("Settings", "ConveyancerEmail", ""), "rob@office.example");
    EXPECT_EQ(ReadSettingString("Settings", "ConveyancerTitle", ""), "Settlement Agent");
}

TEST_F(OwnDetails, ANewPasswordIsStoredAsTheHashTheLogOnChecks) {
    Command([&](Dialog& d, U&) {
        // Typing is held to the box's limit, so 12 characters become 10 in both boxes and they
        // still match. The password that gets hashed is therefore NewPass123.
        d.Type(U::IDC_USER_PASSWORD, "NewPass12345").Type(U::IDC_CONFIRM_PASSWORD, "NewPass12345");
        EXPECT_EQ(d.Text(U::IDC_USER_PASSWORD), "NewPass123") << "ten characters at most";
        d.Ok();
    });
    const CString stored = Field("USERPASS");
    EXPECT_EQ(stored.Find("NewPass"), -1);
    // The lower-case spelling matches what was typed in mixed case, so the check ignores case.
    // That the old password fails shows the hash was replaced.
    EXPECT_TRUE(LogOnPasswordMatches(stored, "newpass123"));
    EXPECT_FALSE(LogOnPasswordMatches(stored, "old"));
}

TEST_F(OwnDetails, OnlyTheTwoDocumentBitsFollowTheBoxes) {
    // Ticking this box sets 0x08: 243 + 8 = 251. Each box also goes to the settings as Y or N.
    Command([&](Dialog& d, U&) { d.Check(U::IDC_CLOSE_BEFORE_MERGING).Ok(); });
    EXPECT_EQ(Field("MISC_FLAG"), "251") << "0x00F3 becomes 0x00FB";
    EXPECT_EQ(ReadSettingString("Settings", "CloseDocumentsAfterPrinting", ""), "N");
    EXPECT_EQ(ReadSettingString("Settings", "CloseDocumentsBeforeMerging", ""), "Y");
    // The second run starts from the saved 251. Clearing 0x08 and setting 0x04 gives 251 - 8 + 4 =
    // 247.
    Command([&](Dialog& d, U&) {
        EXPECT_TRUE(d.Checked(U::IDC_CLOSE_BEFORE_MERGING));
        d.Check(U::IDC_CLOSE_BEFORE_MERGING, false).Check(U::IDC_CLOSE_AFTER_PRINTING).Ok();
    });
    EXPECT_EQ(Field("MISC_FLAG"), "247") << "0x00F7";
    EXPECT_EQ(ReadSettingString("Settings", "CloseDocumentsAfterPrinting", ""), "Y");
    EXPECT_EQ(ReadSettingString("Settings", "CloseDocumentsBeforeMerging", ""), "N");
}

TEST_F(OwnDetails, AFailedGoEndsTheCommandAndARefusedLockSavesNothingWithItsMessage) {
    // The table has two records, so going to record 9 fails. The command must stop before the
    // dialog, or it could show and save a record that is not this user's.
    doc->m_logonUserRecord = 9;
    ui.ExpectMessageBoxContaining("when performing go", IDOK);
    EXPECT_EQ(Command([&](Dialog&, U&) { ADD_FAILURE() << "no dialog on another record"; }), 1);
    EXPECT_EQ(Field("USERFULL", 1), "");

    doc->m_logonUserRecord = 2;
    auto other = office.NewSession();
    DATA4* held = nullptr;
    ASSERT_EQ(OpenTable(*other, &held, 25, 0), 1);
    // This lock covers just record 2, the one the command has to write.
    ASSERT_EQ(d4lock(held, 2), 0);
    ui.ExpectMessageBox("The following could not be saved as they are in use by another user:\nusers", IDOK);
    EXPECT_EQ(Command([&](Dialog& d, U&) { d.SetText(U::IDC_USER_FULL_NAME, "Someone Else").Ok(); }), 1);
    d4close(held);
    EXPECT_EQ(Field("USERFULL"), "Bob Brown");
    // The session must not run ahead of the table: after a refused save it still has the old name.
    EXPECT_EQ(doc->GetUserFullName(), "Bob Brown   ");
    // Cancel writes nothing either.
    EXPECT_EQ(Command([&](Dialog& d, U&) { d.SetText(U::IDC_USER_FULL_NAME, "Someone Else").Cancel(); }), 1);
    EXPECT_EQ(Field("USERFULL"), "Bob Brown");
}

}  // namespace
