// The administrator password: the gate as the program runs it when the main form shows, the
// password dialog's checks, the older complement form and the change from the setup screen.
#include "programs/useradmin/password.h"

#include "core/logon_password.h"
#include "core/user_message.h"
#include "platform/win/secrets.h"
#include "platform/xbase/tests/peer.h"
#include "programs/useradmin/tests/useradmin_fixture.h"

#include <Qt>

namespace {

using namespace useradmin;
using mfc::testing::Dialog;
using useradmintest::AdminFixture;

// The same dialog class serves both modes; the confirm box is visible when a password is being
// created and hidden when one is being entered.
constexpr int kBox = CPasswordDlg::IDC_PASSWORD;
constexpr int kConfirm = CPasswordDlg::IDC_CONFIRM;

class PasswordGate : public AdminFixture {
protected:
    // The base fixture has to be set up before tables can be made. MARY takes record 1, so the
    // system record, named with ten asterisks, is record 2 wherever a test looks for it.
    void SetUp() override {
        AdminFixture::SetUp();
        MakeUsers();
        AddUser({{"USERNAME", "MARY"}, {"USERPASS", HashLogOnPassword("mary")}});
    }
    // The password typed into the entering mode, once per run of the dialog, then Enter.
    void Enter(std::vector<CString> entries) {
        // The entries outlive this call and are shared by every copy of the script, so each run of
        // the dialog takes the next one. A gate that asks more often than expected fails on the
        // empty list.
        auto next = std::make_shared<std::vector<CString>>(std::move(entries));
        ui.OnDialog<CPasswordDlg>([next](Dialog& d, CPasswordDlg& dlg) {
            EXPECT_FALSE(dlg.m_creating);
            EXPECT_FALSE(d.Visible(kConfirm));
            ASSERT_FALSE(next->empty());
            d.Type(kBox, next->front());
            next->erase(next->begin());
            d.PressKey(Qt::Key_Return);
        });
    }
    // The administrator password is kept in the USEREMAIL field of the system record. The field's
    // padding has to go before the value can be verified as a hash.
    CString SystemPassword(long record) { return Stored("users.dbf", record, "USEREMAIL").TrimRight(); }
};

// All the refusals happen inside one run of the dialog: a failed check shows its message and
// leaves the dialog open, so a single script makes four attempts.
TEST_F(PasswordGate, WithoutASystemRecordANewPasswordIsCheckedAndStoredAsAHash) {
    ui.OnDialog<CPasswordDlg>([](Dialog& d, CPasswordDlg& dlg) {
        EXPECT_TRUE(dlg.m_creating);
        EXPECT_EQ(d.Caption(), "Password Entry");
        EXPECT_TRUE(d.Visible(kConfirm));
        EXPECT_EQ(d.Text(CPasswordDlg::IDC_NONE_YET), "Your currently do not have one");
        d.Type(kBox, "abcde").Type(kConfirm, "abcde").Ok();  // too short: both emptied
        EXPECT_EQ(d.Text(kBox), "");
        EXPECT_EQ(d.Text(kConfirm), "");
        d.Ok();  // empty: too short as well
        d.Type(kBox, "secret1").Type(kConfirm, "secret2").Ok();
        EXPECT_TRUE(d.IsOpen());
        EXPECT_EQ(d.FocusedId(), kBox);
        d.Type(kBox, "secret1").Type(kConfirm, "secret1").Ok();
    });
    // Two short entries, the five letters and the empty one, come before the differing pair, and
    // the messages are expected in that order. They can be registered after the script because
    // nothing runs until the gate is called.
    ui.ExpectMessageBox(kPasswordTooShort);
    ui.ExpectMessageBox(kPasswordTooShort);
    ui.ExpectMessageBox(kPasswordsDiffer);
    ASSERT_TRUE(RunPasswordGate(Data()));
    // MARY's record plus the one the gate appended.
    ASSERT_EQ(RecordCount("users.dbf"), 2);
    EXPECT_EQ(Stored("users.dbf", 2, "USERNAME"), "**********");
    const CString stored = SystemPassword(2);
    EXPECT_TRUE(win::verifyPassword(stored.str(), "secret1"));
    EXPECT_FALSE(win::verifyPassword(stored.str(), "SECRET1"));  // kept as typed
    EXPECT_NE(stored.Find("secret1"), 0);
}

// This goes through the program's start and not the gate alone, so it also shows that a refused
// gate closes the main form. The count of 1 proves that no half-made system record is left behind.
TEST_F(PasswordGate, CancellingTheNewPasswordEndsTheProgram) {
    WriteSettings("T:");
    ui.OnDialog<CPasswordDlg>([](Dialog& d, CPasswordDlg&) { d.Cancel(); });
    Start();
    EXPECT_TRUE(Closed());
    EXPECT_EQ(RecordCount("users.dbf"), 1);
}

TEST_F(PasswordGate, ThreeWrongEntriesEndTheProgramAndTheRightOneAtTheThirdOpensIt) {
    WriteSettings("T:");
    AddUser({{"USERNAME", "**********"}, {"USEREMAIL", *win::hashPassword("Admin-99")}});
    // A wrong entry closes the dialog and the gate opens it again, so three entries mean three
    // runs and three messages before the program ends.
    Enter({"wrong-1", "wrong-2", "wrong-3"});
    for (int i = 0; i < 3; ++i) ui.ExpectMessageBox(kIncorrectPassword);
    Start();
    EXPECT_TRUE(Closed());

    // The count of attempts begins again with each start: two wrong entries, the second wrong
    // merely by its case, still leave the third try.
    Enter({"wrong-1", "admin-99", "Admin-99"});  // the case counts
    for (int i = 0; i < 2; ++i) ui.ExpectMessageBox(kIncorrectPassword);
    Start();
    ASSERT_FALSE(Closed());
    // The frame belongs to the latest start, so the view is fetched after it.
    auto* view = dynamic_cast<CUserAdminView*>(frame->GetActiveView());
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->GatePassed());
}

// A correct entry against the older form rewrites the record as a hash at once, so the older form
// is accepted a single time.
TEST_F(PasswordGate, AnOlderComplementValueOpensOnceAndIsThenAHash) {
    AddUser({{"USERNAME", "**********"}, {"USEREMAIL", ScramblePassword("Older-Pass")}});
    Enter({"Older-Pass"});
    ASSERT_TRUE(RunPasswordGate(Data()));
    const CString stored = SystemPassword(2);
    EXPECT_TRUE(IsLogOnPasswordHash(stored));
    EXPECT_TRUE(win::verifyPassword(stored.str(), "Older-Pass"));
    // From now on only the hash opens: the complement of the text is no password.
    Enter({ScramblePassword("Older-Pass"), "Older-Pass"});
    // One message for two entries: the scrambled text is refused and the real password then opens
    // the gate.
    ui.ExpectMessageBox(kIncorrectPassword);
    EXPECT_TRUE(RunPasswordGate(Data()));
}

// The master password is tried apart from the stored one and leaves the system record alone. It is
// also exempt from the length check, which otherwise refuses an entry before it is compared.
TEST_F(PasswordGate, TheMasterPasswordOpensWhateverItsLengthAndAShortEntryIsRefused) {
    ASSERT_TRUE(StoreMasterPassword("Office Master"));
    AddUser({{"USERNAME", "**********"}, {"USEREMAIL", *win::hashPassword("Admin-99")}});
    Enter({"Office Master"});
    EXPECT_TRUE(RunPasswordGate(Data()));
    EXPECT_TRUE(win::verifyPassword(SystemPassword(2).str(), "Admin-99"));  // unchanged

    // With a three-letter master password, "abc" and "mst" have the same length and differ solely
    // in being the master password. The refusal of "abc" keeps the dialog open, so both entries
    // fit in one run and no attempt is used up.
    ASSERT_TRUE(StoreMasterPassword("mst"));
    ui.OnDialog<CPasswordDlg>([](Dialog& d, CPasswordDlg&) {
        d.Type(kBox, "abc").Ok();  // too short, and no master password: refused, not counted
        EXPECT_TRUE(d.IsOpen());
        d.Type(kBox, "mst").Ok();
    });
    ui.ExpectMessageBox(kPasswordTooShort);
    EXPECT_TRUE(RunPasswordGate(Data()));
}

// An empty password is treated like a missing system record, but the new hash goes into the
// existing record: the count stays at 2 and no second system record appears.
TEST_F(PasswordGate, AnEmptyStoredPasswordAsksForANewOneInTheSameRecord) {
    AddUser({{"USERNAME", "**********"}, {"USEREMAIL", ""}});
    ui.OnDialog<CPasswordDlg>([](Dialog& d, CPasswordDlg& dlg) {
        EXPECT_TRUE(dlg.m_creating);
        d.Type(kBox, "fresh-pass").Type(kConfirm, "fresh-pass").Ok();
    });
    ASSERT_TRUE(RunPasswordGate(Data()));
    EXPECT_EQ(RecordCount("users.dbf"), 2);
    EXPECT_TRUE(win::verifyPassword(SystemPassword(2).str(), "fresh-pass"));
}

TEST_F(PasswordGate, AnOlderUsersLayoutStoresNothingAndAMissingTableEndsTheProgram) {
    // Making the table again replaces the one from SetUp, MARY included, so the count of 0 further
    // down means that nothing was appended.
    MakeUsers(60);
    ui.OnDialog<CPasswordDlg>([](Dialog& d, CPasswordDlg&) { d.Type(kBox, "secret1").Type(kConfirm, "secret1").Ok(); });
    ui.ExpectMessageBox(kOlderUsersLayout);
    EXPECT_FALSE(RunPasswordGate(Data()));
    EXPECT_EQ(RecordCount("users.dbf"), 0);

    // The removal is asserted because a wrong path would leave the table in place and the gate
    // would then be tested against the wrong condition.
    ASSERT_TRUE(std::filesystem::remove(office.Native(office.dataDir + "\\users.dbf")));
    // The message names the table by its native path, not by the drive-letter form in which the
    // program keeps the folder.
    ui.ExpectMessageBox(("The users table " + office.Native("T:\\data\\users.dbf") +
                         " cannot be opened.\nThe administration program will close.").c_str());
    EXPECT_FALSE(RunPasswordGate(Data()));
}

TEST_F(PasswordGate, TheChangeWritesAtOnceAndARefusedLockChangesNothing) {
    AddUser({{"USERNAME", "**********"}, {"USEREMAIL", *win::hashPassword("Admin-99")}});
    ui.OnDialog<CPasswordDlg>([](Dialog& d, CPasswordDlg&) { d.Type(kBox, "Changed-1").Type(kConfirm, "Changed-1").Ok(); });
    ChangeAdministratorPassword(Data());
    EXPECT_TRUE(win::verifyPassword(SystemPassword(2).str(), "Changed-1"));

    // The peer stands for another program: it has to open the table before it can lock it, and its
    // lock makes the change end with the in-use message.
    xbase_test::Peer peer;
    ASSERT_EQ(peer.run("open " + office.Native(office.dataDir + "\\users.dbf")), 0);
    ASSERT_EQ(peer.run("lockall"), 0);
    ui.ExpectMessageBox(kPasswordChangeInUse);
    ChangeAdministratorPassword(Data());
    EXPECT_TRUE(win::verifyPassword(SystemPassword(2).str(), "Changed-1"));
    // The lock is given back before the cancel is tried; otherwise an unchanged password could be
    // due to the lock and not to Cancel.
    EXPECT_EQ(peer.run("unlock"), 0);

    // Cancel stores nothing.
    ui.OnDialog<CPasswordDlg>([](Dialog& d, CPasswordDlg&) { d.Cancel(); });
    ChangeAdministratorPassword(Data());
    EXPECT_TRUE(win::verifyPassword(SystemPassword(2).str(), "Changed-1"));
}

}  // namespace
