// The user list: filling the grid, Add, Edit (with the renaming over the settlement tables),
// Delete, the checks on OK, the stored password forms and the locks.
#include "programs/useradmin/user_list.h"

#include "core/logon_password.h"
#include "core/stored_secrets.h"
#include "platform/win/secrets.h"
#include "platform/xbase/tests/peer.h"
#include "programs/useradmin/progress.h"
#include "programs/useradmin/useradmin.h"
#include "programs/useradmin/tests/users_fixture.h"
#include "shell/startup/logon.h"

namespace {

using namespace useradmin;
using mfc::testing::Dialog;
using useradmintest::UsersFixture;
using U = CUserDetails;

// The users table lies in the data folder itself, not in "vededove" like the settlement tables.
constexpr char kUsers[] = "users.dbf";

// Starts each test with three records whose numbers the tests rely on: 1 the system record, 2
// MARY, 3 JOHN. A user added through the dialog becomes 4.
class UserList : public UsersFixture {
protected:
    void SetUp() override {
        UsersFixture::SetUp();
        AddUser({{"USERNAME", "**********"}, {"USEREMAIL", "x"}});                                   // 1
        // MARY's fields are set to values that differ from those of a new user, so that a test can
        // tell a field that was kept from one that was reset. Her password is stored as a hash.
        AddUser({{"USERNAME", "MARY"}, {"USERFULL", "Mary Smith"}, {"USERTEAM", "TEAMA"}, {"USERLOG", "T"},
                 {"USERPASS", HashLogOnPassword("marypass")}, {"REP_FLAG", "7"}, {"TRUST_FLAG", "1024"},
                 {"USERIP", "10.0.0.5"}, {"INACTIVE", "T"}, {"USERSTATUS", "A"}, {"USERTOFLAG", "O"},
                 {"CLOSEDOCS", "T"}});                                                             // 2
        // JOHN has the older form of password: scrambled, and padded with blanks to ten
        // characters.
        AddUser({{"USERNAME", "JOHN"}, {"USERFULL", "John Brown"}, {"USERPASS", ScramblePassword("OLDPASS   ")}});  // 3
    }
    // Types a user into the details dialog as a user would.
    static void TypeUser(Dialog& d, const char* name, const char* password) {
        d.Type(U::IDC_NAME, name).Type(U::IDC_FULL_NAME, "New Person").Type(U::IDC_PASSWORD, password);
        d.Type(U::IDC_EMAIL, "New@Office.Example").Type(U::IDC_INITIALS, "np").Type(U::IDC_TEAM, "teamz");
    }
    // Runs the shell's own log-on on a new session over the same office, so a password written by
    // this program is tried by the code that will later read it.
    void LogOn(const char* name, const char* password, bool expected) {
        class Prompt : public shell::LogOnPrompt {
        public:
            Prompt(const char* n, const char* p) : name(n), password(p) {}
            // Gives the name and password once and answers IDCANCEL from then on, so a refused
            // log-on ends and does not ask for ever.
            int Show(shell::LogOnEntry& entry) override {
                if (used) return IDCANCEL;
                used = true;
                entry.userName = name;
                entry.password = password;
                return IDOK;
            }
            // The texts are borrowed, not copied; the callers pass literals, which outlive the
            // call.
            const char *name, *password;
            bool used = false;
        } prompt(name, password);
        auto doc = office.NewSession();
        shell::LogOnServices services;
        services.machineLibrary = "nosuchprobe.dll";
        if (!expected) ui.ExpectMessageBoxContaining("correct password");
        // The office's clock counts microseconds and the log-on takes whole seconds, hence the
        // division.
        EXPECT_EQ(shell::LogOnUser(*doc, prompt, 0, office.clock.nowMicros() / 1000000, services), expected) << name;
    }
};

TEST_F(UserList, TheGridShowsEveryRecordInRecordOrder) {
    RunList([](Dialog& d, CUserSetupBox& box) {
        EXPECT_EQ(d.Caption(), "User Information");
        // A wrong count leaves the handler here, before rows that may not exist are read.
        ASSERT_EQ(box.m_grid.GetRows()->GetCount(), 3);
        CXTPReportRecord* mary = box.m_grid.GetRows()->GetAt(1)->GetRecord();
        // Row 1 shows record 2: rows count from 0 and records from 1. The first item holds the
        // record number twice, as item data and as the text shown.
        EXPECT_EQ(mary->GetItem(0)->GetItemData(), 2u);
        EXPECT_EQ(mary->GetItem(0)->GetCaption(nullptr), "2");
        EXPECT_EQ(mary->GetItem(1)->GetCaption(nullptr), "MARY");
        EXPECT_EQ(mary->GetItem(3)->GetCaption(nullptr), "Y");
        EXPECT_EQ(mary->GetItem(7)->GetCaption(nullptr), "10.0.0.5");
        EXPECT_EQ(box.m_grid.GetRows()->GetAt(2)->GetRecord()->GetItem(3)->GetCaption(nullptr), "N");
        EXPECT_EQ(box.m_grid.GetColumns()->GetCount(), 11);
        d.Ok();
    });
}

// The system record's USEREMAIL is the administrator password's hash: its E-Mail cell stays
// blank, while a user's address shows.
TEST_F(UserList, TheSystemRecordsEMailCellShowsNothingOfThePasswordHash) {
    // A name that merely begins with an asterisk is treated like the system record, although it is
    // not "**********". Here it is row 3, and the plain user ANN is row 4.
    AddUser({{"USERNAME", "*SPARE"}, {"USEREMAIL", *win::hashPassword("Admin-99")}});
    AddUser({{"USERNAME", "ANN"}, {"USEREMAIL", "ann@office.example"}});
    RunList([](Dialog& d, CUserSetupBox& box) {
        ASSERT_EQ(box.m_grid.GetRows()->GetCount(), 5);
        EXPECT_EQ(box.m_grid.GetRows()->GetAt(0)->GetRecord()->GetItem(4)->GetCaption(nullptr), "");
        EXPECT_EQ(box.m_grid.GetRows()->GetAt(3)->GetRecord()->GetItem(4)->GetCaption(nullptr), "");
        EXPECT_EQ(box.m_grid.GetRows()->GetAt(4)->GetRecord()->GetItem(4)->GetCaption(nullptr), "ann@office.example");
        d.Ok();
    });
}

// Follows a new user from the empty dialog through the record to a log-on. What is not typed comes
// from the defaults, which the dialog shows in part and the record holds in full.
TEST_F(UserList, AddWritesTheNewUserAndTheLogOnTakesItsPassword) {
    ui.OnDialog<U>([](Dialog& d, U&) {
        EXPECT_EQ(d.Text(U::IDC_GREETING), "Welcome to Norva +Plus");
        EXPECT_EQ(d.Text(U::IDC_ST_LOGON), "Currently Unavailable");
        EXPECT_EQ(d.CurSel(U::IDC_TYPE), 0);
        // The status choice is hidden for a new user, whose record is nevertheless written with
        // USERSTATUS "S".
        EXPECT_FALSE(d.Visible(U::IDC_STATUS));
        TypeUser(d, "NEWBIE", "secret9");
        EXPECT_EQ(d.Text(U::IDC_PASSWORD), "SECRET9");  // forced to capitals
        EXPECT_EQ(d.Text(U::IDC_TEAM), "TEAMZ");
        d.Ok();
    });
    RunList([](Dialog& d, CUserSetupBox&) { d.Click(CUserSetupBox::IDC_ADD).Ok(); });
    // ASSERT, because each check below reads record 4.
    ASSERT_EQ(RecordCount(kUsers), 4);
    EXPECT_EQ(Field(kUsers, 4, "USERNAME"), "NEWBIE");
    EXPECT_EQ(Field(kUsers, 4, "USERSTATUS"), "S");
    EXPECT_EQ(Field(kUsers, 4, "USERJOBNO"), "####/####");
    EXPECT_EQ(Field(kUsers, 4, "USERGREET"), "Welcome to Norva +Plus");
    EXPECT_EQ(Field(kUsers, 4, "USEREMAIL"), "new@office.example");
    EXPECT_EQ(Field(kUsers, 4, "USERINIT"), "NP");
    EXPECT_EQ(Field(kUsers, 4, "USERTEAM"), "TEAMZ");
    EXPECT_EQ(Field(kUsers, 4, "CLOSEDOCS"), "F");
    EXPECT_EQ(Field(kUsers, 4, "USERTOFLAG"), "C");
    EXPECT_EQ(Field(kUsers, 4, "ST_LOGON"), "Currently Unavailable");
    // words[i] goes with values[i]: the rights a new user starts with. The fields are trimmed
    // because numbers are stored padded with blanks.
    const char* const words[] = {"REP_FLAG", "TRUST_FLAG", "NORVA_FLAG", "SETUP_FLAG", "MISC_FLAG", "TREP_FLAG"};
    const char* const values[] = {"4242", "728", "640", "0", "15", "1"};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(Field(kUsers, 4, words[i]).Trim(), values[i]) << words[i];
    // Typed as "secret9" and turned to "SECRET9" by the box, the password matches in small letters
    // here and in capitals at the log-on: case does not count.
    EXPECT_TRUE(LogOnPasswordMatches(Field(kUsers, 4, "USERPASS"), "secret9"));
    LogOn("NEWBIE", "SECRET9", true);
}

// For a new user an empty box is a real, empty password and gets a hash like any other. In an edit
// of a user who has a password, the empty box means that the stored one is kept.
TEST_F(UserList, AnEmptyPasswordIsStoredAsTheHashOfTheEmptyText) {
    ui.OnDialog<U>([](Dialog& d, U&) { TypeUser(d, "EMPTY", ""); d.Ok(); });
    RunList([](Dialog& d, CUserSetupBox&) { d.Click(CUserSetupBox::IDC_ADD).Ok(); });
    const CString stored = Field(kUsers, 4, "USERPASS");
    EXPECT_TRUE(IsLogOnPasswordHash(stored));
    EXPECT_TRUE(LogOnPasswordMatches(stored, ""));
    LogOn("EMPTY", "", true);
}

// Three refused names in one showing of the dialog. A refusal keeps it open, so the next name can
// be tried until Cancel ends it without a record.
TEST_F(UserList, TheChecksRefuseAnotherUsersNameOrTeamAndAnEmptyNameBesideABlankRecord) {
    AddUser({{"USERNAME", ""}, {"USERGREET", "Welcome to Norva +Plus"}});  // 4: a deleted user
    int runs = 0;
    ui.OnDialog<U>([&](Dialog& d, U&) {
        ++runs;
        d.Type(U::IDC_NAME, "MARY").Ok();
        EXPECT_TRUE(d.IsOpen());
        EXPECT_EQ(d.FocusedId(), int(U::IDC_NAME));
        // TEAMA is MARY's team, not a user: a new name is checked against the team names as well
        // and gets a message of its own.
        d.Type(U::IDC_NAME, "TEAMA").Ok();
        EXPECT_TRUE(d.IsOpen());
        // An empty name is refused here because record 4, a deleted user, has an empty name too
        // and so counts as the same name.
        d.SetText(U::IDC_NAME, "").Ok();
        EXPECT_TRUE(d.IsOpen());
        d.Cancel();
    });
    // One message for each try, in the order of the tries: MARY, TEAMA, the empty name.
    ui.ExpectMessageBox(kNameInUse);
    ui.ExpectMessageBox(kTeamInUse);
    ui.ExpectMessageBox(kNameInUse);
    RunList([](Dialog& d, CUserSetupBox&) { d.Click(CUserSetupBox::IDC_ADD).Ok(); });
    // One run shows that the same dialog stayed open throughout and was not opened anew after each
    // refusal.
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(RecordCount(kUsers), 4);
}

// Changes two fields and checks that the rest of the record comes back as it was, the log-on
// password above all, since its box opens empty.
TEST_F(UserList, EditLoadsTheRecordAndAnEmptyPasswordBoxKeepsTheStoredOne) {
    const CString before = Field(kUsers, 2, "USERPASS");
    ui.OnDialog<U>([](Dialog& d, U&) {
        EXPECT_EQ(d.Text(U::IDC_NAME), "MARY");  // its own row is not a clash
        EXPECT_EQ(d.Text(U::IDC_PASSWORD), "");
        EXPECT_EQ(d.Text(U::IDC_IP), "10.0.0.5");
        // The two list positions are taken from letters stored in the record; after OK the same
        // letters, "A" and "O", have to be there again.
        EXPECT_EQ(d.CurSel(U::IDC_TYPE), 1);
        EXPECT_EQ(d.CurSel(U::IDC_STATUS), 2);
        EXPECT_TRUE(d.Checked(U::IDC_INACTIVE));
        d.Type(U::IDC_FULL_NAME, "Mary Jones").Type(U::IDC_VL_PASSWORD, "vellamy-1");
        d.Ok();
    });
    RunList([](Dialog& d, CUserSetupBox& box) {
        Focus(box, 2);
        d.Click(CUserSetupBox::IDC_EDIT).Ok();
    });
    EXPECT_EQ(Field(kUsers, 2, "USERFULL"), "Mary Jones");
    EXPECT_EQ(Field(kUsers, 2, "USERPASS"), before);
    EXPECT_EQ(Field(kUsers, 2, "USERSTATUS"), "A");
    EXPECT_EQ(Field(kUsers, 2, "USERTOFLAG"), "O");
    EXPECT_EQ(Field(kUsers, 2, "CLOSEDOCS"), "T");  // kept as stored
    EXPECT_EQ(Field(kUsers, 2, "TRUST_FLAG").Trim(), "1024");
    CString vellamy;
    // Unlike the log-on password, this one can be read back: the field does not contain the plain
    // text, but RevealStoredSecret gets it from the field together with the data folder.
    EXPECT_EQ(Field(kUsers, 2, "VL_PASS").Find("vellamy"), -1);
    ASSERT_TRUE(RevealStoredSecret(office.dataDir, Field(kUsers, 2, "VL_PASS"), vellamy));
    EXPECT_EQ(vellamy, "vellamy-1");
}

// OK without a change is enough to convert the older form. The padding is dropped on the way:
// "OLDPASS   " is stored as a hash that "oldpass" matches.
TEST_F(UserList, AnOlderComplementPasswordBecomesAHashOfItsTextWhenTheRecordIsSaved) {
    ui.OnDialog<U>([](Dialog& d, U&) { d.Ok(); });
    RunList([](Dialog& d, CUserSetupBox& box) {
        Focus(box, 3);
        d.Click(CUserSetupBox::IDC_EDIT).Ok();
    });
    EXPECT_TRUE(LogOnPasswordMatches(Field(kUsers, 3, "USERPASS"), "oldpass"));
}

TEST_F(UserList, ANarrowPasswordFieldGivesTheOlderLayoutMessageAndKeepsItsValue) {
    // Replaces the users table by one of the older layout, so OLDIE is record 1 and not record 4.
    MakeFullUsers(10);
    AddUser({{"USERNAME", "OLDIE"}, {"USERPASS", ScramblePassword("PW        ")}});
    // The new password cannot be stored in this layout. The message says so, the old value stays,
    // and the other fields of the same edit are still saved.
    ui.OnDialog<U>([](Dialog& d, U&) { d.Type(U::IDC_PASSWORD, "newpw").Type(U::IDC_FULL_NAME, "Old Ie").Ok(); });
    ui.ExpectMessageBox(kPasswordOlderLayout);
    RunList([](Dialog& d, CUserSetupBox& box) {
        Focus(box, 1);
        d.Click(CUserSetupBox::IDC_EDIT).Ok();
    });
    // Field gives the text without trailing blanks, so the expected value is cut the same way.
    EXPECT_EQ(Field(kUsers, 1, "USERPASS"), ScramblePassword("PW        ").TrimRight());
    EXPECT_EQ(Field(kUsers, 1, "USERFULL"), "Old Ie");
}

// Both refusals come in one showing of the list: the message ends the command, not the dialog.
TEST_F(UserList, TheSystemRecordCanNeitherBeEditedNorDeleted) {
    ui.ExpectMessageBox(kCannotEditSystem);
    ui.ExpectMessageBox(kCannotDeleteSystem);
    RunList([](Dialog& d, CUserSetupBox& box) {
        Focus(box, 1);
        d.Click(CUserSetupBox::IDC_EDIT).Click(CUserSetupBox::IDC_DELETE).Ok();
    });
    EXPECT_EQ(Field(kUsers, 1, "USERNAME"), "**********");
}

// A deleted user keeps its record and its number; the fields are blanked or reset in place, and
// the record can be made a user again by an edit.
TEST_F(UserList, DeleteBlanksTheUserAndKeepsTheRightsAndAnEditMakesItAUserAgain) {
    ui.ExpectMessageBox(kConfirmDelete, IDNO);
    ui.ExpectMessageBox(kConfirmDelete, IDYES);
    RunList([](Dialog& d, CUserSetupBox& box) {
        Focus(box, 2);
        d.Click(CUserSetupBox::IDC_DELETE);
        // After No the row is unchanged; after Yes it is still there, with an empty name.
        EXPECT_EQ(box.m_grid.GetRows()->GetAt(1)->GetRecord()->GetItem(1)->GetCaption(nullptr), "MARY");
        Focus(box, 2);
        d.Click(CUserSetupBox::IDC_DELETE);
        EXPECT_EQ(box.m_grid.GetRows()->GetAt(1)->GetRecord()->GetItem(1)->GetCaption(nullptr), "");
        d.Ok();
    });
    // Three groups follow: the personal fields are emptied, the greeting, status and similar
    // settings go back to a new user's values, and the rights, INACTIVE and USERIP stay as they
    // were.
    for (const char* f : {"USERNAME", "USERFULL", "USERPASS", "USERTEAM", "USEREMAIL"}) EXPECT_EQ(Field(kUsers, 2, f), "") << f;
    EXPECT_EQ(Field(kUsers, 2, "USERGREET"), "Welcome to Norva +Plus");
    EXPECT_EQ(Field(kUsers, 2, "USERLOG"), "F");
    EXPECT_EQ(Field(kUsers, 2, "USERSTATUS"), "S");
    EXPECT_EQ(Field(kUsers, 2, "USERTOFLAG"), "C");
    EXPECT_EQ(Field(kUsers, 2, "CLOSEDOCS"), "F");
    EXPECT_EQ(Field(kUsers, 2, "REP_FLAG").Trim(), "7");
    EXPECT_EQ(Field(kUsers, 2, "INACTIVE"), "T");
    EXPECT_EQ(Field(kUsers, 2, "USERIP"), "10.0.0.5");

    // Cancel of the sheet, then OK: the old words are written back.
    ui.OnDialog<CFlagsPropertySheet>([](Dialog& d, CFlagsPropertySheet&) { d.Cancel(); });
    ui.OnDialog<U>([](Dialog& d, U&) {
        d.Type(U::IDC_NAME, "MARYB").Click(U::IDC_MENU_OPTIONS).Ok();
    });
    RunList([](Dialog& d, CUserSetupBox& box) {
        Focus(box, 2);
        d.Click(CUserSetupBox::IDC_EDIT).Ok();
    });
    EXPECT_EQ(Field(kUsers, 2, "USERNAME"), "MARYB");
    EXPECT_EQ(Field(kUsers, 2, "REP_FLAG").Trim(), "7");
    EXPECT_EQ(Field(kUsers, 2, "TRUST_FLAG").Trim(), "1024");
}

// Adds settlement tables in which MARY stands in CONVEY in one agenda record and in TAGNAME in the
// other, each time beside JOHN, so a change to the wrong field or record is noticed.
class Renaming : public UserList {
protected:
    void SetUp() override {
        UserList::SetUp();
        MakeSettlementTables();
        AddRecord("vededove\\props.dbf", {{"REFNUM", "2026/0001"}, {"CONVEY", "MARY"}});
        AddRecord("vededove\\props.dbf", {{"REFNUM", "2026/0002"}, {"CONVEY", "JOHN"}});
        AddRecord("vededove\\agenda.dbf", {{"REFNUM", "2026/0001"}, {"CONVEY", "MARY"}, {"TAGNAME", "JOHN"}});
        AddRecord("vededove\\agenda.dbf", {{"REFNUM", "2026/0002"}, {"CONVEY", "JOHN"}, {"TAGNAME", "MARY"}});
        AddRecord("vededove\\settbook.dbf", {{"REFNUM", "2026/0001"}, {"CONVEY", "MARY"}});
    }
    // Renames record 2 from MARY to MARIA and gives `answer` to the question whether her work is
    // to follow. It fits once per test, as the question names MARY as the old name.
    void Rename(int answer) {
        ui.OnDialog<U>([](Dialog& d, U&) { d.Type(U::IDC_NAME, "MARIA").Ok(); });
        ui.ExpectMessageBox("Assign all Agenda, Settlement Book and Files from MARY to MARIA ?", answer);
        RunList([](Dialog& d, CUserSetupBox& box) {
            Focus(box, 2);
            d.Click(CUserSetupBox::IDC_EDIT).Ok();
        });
    }
};

TEST_F(Renaming, YesCarriesTheNewNameIntoEveryTableAndTheConveyancerIndex) {
    CUserAdminApp program;  // whose profile keeps the progress window's place
    program.SetRegistryKey(kProfileKey);
    // A place within the screen, written before the renaming because the progress window looks it
    // up when it opens.
    program.WriteProfileInt("Settings", "X", 20);
    program.WriteProfileInt("Settings", "Y", 30);
    Rename(IDYES);
    EXPECT_EQ(Field(kUsers, 2, "USERNAME"), "MARIA");
    EXPECT_EQ(Field("vededove\\props.dbf", 1, "CONVEY"), "MARIA");
    EXPECT_EQ(Field("vededove\\props.dbf", 2, "CONVEY"), "JOHN");
    EXPECT_EQ(Field("vededove\\agenda.dbf", 1, "CONVEY"), "MARIA");
    EXPECT_EQ(Field("vededove\\agenda.dbf", 2, "TAGNAME"), "MARIA");
    EXPECT_EQ(Field("vededove\\agenda.dbf", 1, "TAGNAME"), "JOHN");
    EXPECT_EQ(Field("vededove\\settbook.dbf", 1, "CONVEY"), "MARIA");
    // The agenda is found under the new name and no longer under the old one, so the index was
    // changed along with the field. Record 2 is not in it: there only TAGNAME was MARY.
    EXPECT_EQ(AgendaByConveyancer("MARIA"), std::vector<long>{1});
    EXPECT_TRUE(AgendaByConveyancer("MARY").empty());
    // The progress window stood where it was last closed, and its place is kept again.
    EXPECT_EQ(program.GetProfileInt("Settings", "X", -1), 20u);
    EXPECT_EQ(program.GetProfileInt("Settings", "Y", -1), 30u);
}

// Two runs on one office. First MARY becomes MARIA with the answer No, so the settlement tables
// keep MARY; then JOHN's renaming meets a lock.
TEST_F(Renaming, NoChangesOnlyTheUsersRecordAndAHeldAgendaStopsEverything) {
    Rename(IDNO);
    EXPECT_EQ(Field(kUsers, 2, "USERNAME"), "MARIA");
    EXPECT_EQ(Field("vededove\\props.dbf", 1, "CONVEY"), "MARY");
    EXPECT_EQ(Field("vededove\\agenda.dbf", 1, "CONVEY"), "MARY");

    xbase_test::Peer peer;
    ASSERT_EQ(peer.run("open " + office.Native(office.dataDir + "\\vededove\\agenda.dbf")), 0);
    // Only the agenda is held, yet neither the users record nor the files' table changes: the
    // renaming is done as a whole or not at all.
    ASSERT_EQ(peer.run("lockall"), 0);
    ui.OnDialog<U>([](Dialog& d, U&) { d.Type(U::IDC_NAME, "JOHNNY").Ok(); });
    ui.ExpectMessageBox("Assign all Agenda, Settlement Book and Files from JOHN to JOHNNY ?", IDYES);
    ui.ExpectMessageBox(kEditInUse);
    RunList([](Dialog& d, CUserSetupBox& box) {
        Focus(box, 3);
        d.Click(CUserSetupBox::IDC_EDIT).Ok();
    });
    EXPECT_EQ(Field(kUsers, 3, "USERNAME"), "JOHN");
    EXPECT_EQ(Field("vededove\\props.dbf", 2, "CONVEY"), "JOHN");
}

// Tries the progress window alone, without an office or a user list.
TEST(AdminProgress, TheTitleShowsThePercentAndAPlaceOffTheScreenIsCentred) {
    // Declared first and so destroyed last: the temporary home outlasts the program and the
    // window, which use the profile.
    win::testing::TempHome home;
    mfc::testing::UiDriver ui;
    CUserAdminApp program;
    program.SetRegistryKey(kProfileKey);
    CWinApp* app = &program;
    // X lies far beyond any screen. The check below asks only that the window does not open there,
    // not for an exact place.
    app->WriteProfileInt("Settings", "X", 100000);
    app->WriteProfileInt("Settings", "Y", 5);
    CAdminProgressWnd progress(nullptr, "Processing Databases");
    CRect place;
    progress.GetWindowRect(&place);
    EXPECT_LT(place.left, 100000);
    progress.SetRange(0, 8);
    // Each step counts 1 of the range of 8, so two steps make 2 / 8, the 25% in the title.
    progress.StepIt();
    progress.StepIt();
    CString title;
    progress.GetWindowText(title);
    EXPECT_EQ(title, "Processing Databases [25%]");
    // The window has no Cancel button, so the work it shows cannot be broken off from it.
    EXPECT_FALSE(progress.GetDlgItem(IDCANCEL));
}

}  // namespace
