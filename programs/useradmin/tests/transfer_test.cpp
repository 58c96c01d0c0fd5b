// The transfer of a conveyancer's files: only unsettled files with a conds record move, with
// the agenda and settlement-book entries of those files that named the old conveyancer; the two
// questions, the locks and "Done".
#include "programs/useradmin/transfer.h"

#include "platform/xbase/tests/peer.h"
#include "programs/useradmin/tests/users_fixture.h"
#include "programs/useradmin/user_list.h"

namespace {

using namespace useradmin;
using mfc::testing::Dialog;
using useradmintest::UsersFixture;
using T = CTransferConveyancerBox;

// Paths below the data folder; the lock test puts office.dataDir in front to get the full one.
constexpr char kProps[] = "vededove\\props.dbf";
constexpr char kAgenda[] = "vededove\\agenda.dbf";
constexpr char kBook[] = "vededove\\settbook.dbf";

// Sets up one record for each case that moves or stays. Records are numbered from 1 in the order
// they are added, and the tests read them back by these numbers, so a new record belongs at the
// end of its table.
class Transfer : public UsersFixture {
protected:
    void SetUp() override {
        UsersFixture::SetUp();
        // MARY is record 2, the row that Run focuses. The system record and the blank one are
        // there to be left out of the dialog's list, which leaves 2 of the 4.
        AddUser({{"USERNAME", "**********"}});
        AddUser({{"USERNAME", "MARY"}});
        AddUser({{"USERNAME", "JOHN"}});
        AddUser({{"USERNAME", ""}});
        MakeSettlementTables();
        // 1 open, 2 settled, 3 cancelled, 4 without conds, 5 another conveyancer's.
        const char* const refs[] = {"2026/0001", "2026/0002", "2026/0003", "2026/0004", "2026/0005"};
        for (int i = 0; i < 5; ++i) AddRecord(kProps, {{"REFNUM", refs[i]}, {"CONVEY", i == 4 ? "JOHN" : "MARY"}});
        AddRecord("vededove\\conds.dbf", {{"REFNUM", "2026/0001"}});
        // A date in DATEASET makes a file settled and one in DATECANC makes it cancelled; file 1
        // has neither and is the one of MARY's that may move.
        AddRecord("vededove\\conds.dbf", {{"REFNUM", "2026/0002"}, {"DATEASET", "20260110"}});
        AddRecord("vededove\\conds.dbf", {{"REFNUM", "2026/0003"}, {"DATECANC", "20260111"}});
        AddRecord("vededove\\conds.dbf", {{"REFNUM", "2026/0005"}});
        // Record 1 names MARY in CONVEY alone and record 4 in TAGNAME alone, so each field is seen
        // to be changed by itself. Records 2 and 3 name her in both, but belong to files that do
        // not move.
        AddRecord(kAgenda, {{"REFNUM", "2026/0001"}, {"CONVEY", "MARY"}, {"TAGNAME", "BOB"}});   // 1
        AddRecord(kAgenda, {{"REFNUM", "2026/0002"}, {"CONVEY", "MARY"}, {"TAGNAME", "MARY"}});  // 2 settled
        AddRecord(kAgenda, {{"REFNUM", "2026/0005"}, {"CONVEY", "MARY"}, {"TAGNAME", "MARY"}});  // 3 John's file
        AddRecord(kAgenda, {{"REFNUM", "2026/0001"}, {"CONVEY", "BOB"}, {"TAGNAME", "MARY"}});   // 4
        AddRecord(kBook, {{"REFNUM", "2026/0001"}, {"CONVEY", "MARY"}});
        AddRecord(kBook, {{"REFNUM", "2026/0003"}, {"CONVEY", "MARY"}});
    }
    // Registers the answer to the transfer dialog. It has to be called, along with the expected
    // message boxes, before Run opens the list.
    void Pick(const char* name) {
        ui.OnDialog<T>([name](Dialog& d, T&) {
            EXPECT_EQ(d.Caption(), "Transfer Conveyancer");
            EXPECT_EQ(d.Text(T::IDC_OLD_NAME), "MARY");
            EXPECT_EQ(d.ItemCount(T::IDC_USERS), 2);  // not the system record, not the blank one
            d.Ok();                                   // nothing chosen: stays open
            EXPECT_TRUE(d.IsOpen());
            d.SelectString(T::IDC_USERS, name).Ok();
        });
    }
    // Focuses MARY's record and presses Transfer; the OK then closes the user list.
    void Run() {
        RunList([](Dialog& d, CUserSetupBox& box) {
            Focus(box, 2);
            d.Click(CUserSetupBox::IDC_TRANSFER).Ok();
        });
    }
};

TEST_F(Transfer, OnlyUnsettledFilesMoveWithTheirEntriesThatNamedTheOldConveyancer) {
    Pick("JOHN");
    ui.ExpectMessageBox("Transfer all unsettled Files, Daily Agenda and Settlement Book From MARY to JOHN", IDYES);
    ui.ExpectMessageBox(kTransferSure, IDYES);
    ui.ExpectMessageBox(kTransferDone);
    Run();
    // By file: 1 moves, 2 is settled, 3 is cancelled, 4 has no conds record, and 5 was JOHN's from
    // the start.
    const char* const expected[] = {"JOHN", "MARY", "MARY", "MARY", "JOHN"};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(Field(kProps, i + 1, "CONVEY"), expected[i]) << i + 1;
    EXPECT_EQ(Field(kAgenda, 1, "CONVEY"), "JOHN");
    EXPECT_EQ(Field(kAgenda, 1, "TAGNAME"), "BOB");
    EXPECT_EQ(Field(kAgenda, 2, "CONVEY"), "MARY");
    EXPECT_EQ(Field(kAgenda, 3, "CONVEY"), "MARY");
    EXPECT_EQ(Field(kAgenda, 4, "CONVEY"), "BOB");
    EXPECT_EQ(Field(kAgenda, 4, "TAGNAME"), "JOHN");
    EXPECT_EQ(Field(kBook, 1, "CONVEY"), "JOHN");
    EXPECT_EQ(Field(kBook, 2, "CONVEY"), "MARY");
    // Looked up through the conveyancer index, which has to follow the change. Record 4 now has
    // JOHN in TAGNAME, but its CONVEY is still BOB, so it is not found here.
    EXPECT_EQ(AgendaByConveyancer("JOHN"), std::vector<long>{1});
    // The transfer moves the work and leaves the old conveyancer's user record alone.
    EXPECT_EQ(Field("users.dbf", 2, "USERNAME"), "MARY");
}

TEST_F(Transfer, NoToTheSecondQuestionChangesNothingAndTheSameUserEndsWithDone) {
    Pick("JOHN");
    ui.ExpectMessageBoxContaining("From MARY to JOHN", IDYES);
    ui.ExpectMessageBox(kTransferSure, IDNO);
    Run();
    EXPECT_EQ(Field(kProps, 1, "CONVEY"), "MARY");

    // A second run needs its own answers. Choosing the old conveyancer again is allowed: both
    // questions and "Done" still come, and the names stay as they were.
    Pick("MARY");
    ui.ExpectMessageBoxContaining("From MARY to MARY", IDYES);
    ui.ExpectMessageBox(kTransferSure, IDYES);
    ui.ExpectMessageBox(kTransferDone);
    Run();
    EXPECT_EQ(Field(kProps, 1, "CONVEY"), "MARY");
}

// Only the settlement book is locked, yet the files' table is unchanged too: one table that cannot
// be had stops the whole transfer. "Done" is shown after the lock message all the same.
TEST_F(Transfer, ALockedTableGivesTheLockMessageThenDone) {
    xbase_test::Peer peer;
    ASSERT_EQ(peer.run("open " + office.Native(office.dataDir + "\\" + kBook)), 0);
    // The peer holds the lock while it is in scope, so it is declared before Run and lives to the
    // end of the test.
    ASSERT_EQ(peer.run("lockall"), 0);
    Pick("JOHN");
    ui.ExpectMessageBoxContaining("From MARY to JOHN", IDYES);
    ui.ExpectMessageBox(kTransferSure, IDYES);
    ui.ExpectMessageBox(kEditInUse);
    ui.ExpectMessageBox(kTransferDone);
    Run();
    EXPECT_EQ(Field(kProps, 1, "CONVEY"), "MARY");
}

}  // namespace
