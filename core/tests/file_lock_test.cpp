// The file lock between two sessions on one office, the guard that keeps two stations from
// taking one file at once, the failure cases of the users table, and the trust lock.
#include "core/current_file.h"
#include "core/file_lock.h"
#include "core/table_access.h"
#include "core/table_catalog.h"
#include "core/tests/support/office_fixture.h"
#include "core/user_message.h"
#include "core/record_fields.h"
#include "platform/xbase/file.h"
#include "platform/xbase/xbase.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Two sessions, ANNE and BOB, compete for files through the shared users table. A hold is an
// active row whose USERJOBNO carries the file and whose USEREXFLAG is true: SetCurrentFile writes
// the number, LockCurrentUser looks for another holder and sets the flag, and ClearExclusiveFlag
// takes it back. The tests read the rows through a separate engine, so they see what other
// stations would see. The trust lock, read from the setup table, is checked at the end.
class FileLock : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(office.MakeCatalogTable(kUsersTable, {{"USERNAME", 'C', 10},
                                                          {"USERJOBNO", 'C', 9},
                                                          {"USEREXFLAG", 'L', 1},
                                                          {"INACTIVE", 'L', 1}}));
        users = office.dataDir + "\\users.dbf";
        // An inactive row that still claims file 12/3456 must never count.
        for (const char* name : {"ANNE", "BOB", "OLD", "MARY2"})
            ASSERT_TRUE(office.AppendRow(users, {{"USERNAME", name}, {"USEREXFLAG", "F"}, {"INACTIVE", "F"}}));
        // Rows are numbered in the order appended: ANNE 1, BOB 2, OLD 3, MARY2 4. The sessions
        // below and many checks rely on these numbers.
        SetRow(3, "USERJOBNO", "12/3456");
        SetRow(3, "USEREXFLAG", "T");
        SetRow(3, "INACTIVE", "T");
        a = Session("ANNE", 1);
        b = Session("BOB", 2);
    }

    // The record has to be the number of that user's own row.
    std::unique_ptr<CSettlementDoc> Session(const char* user, long record) {
        auto doc = office.NewSession();
        doc->SetUserName(user);
        doc->m_logonUserRecord = record;
        doc->m_firmName = "Alpha Conveyancing";
        doc->m_firmCode = "ALPH";
        return doc;
    }

    // Opens and closes the table on each call, so that it reads the present contents and not an
    // earlier buffer.
    CString Row(long record, const char* field) {
        DATA4* d = d4open(office.Builder(), users);
        d4go(d, record);
        CString text = f4str(d4field(d, field));
        d4close(d);
        return text;
    }
    // Closing the table writes the change out, so the sessions find it at their next look.
    void SetRow(long record, const char* field, const char* text) {
        DATA4* d = d4open(office.Builder(), users);
        d4go(d, record);
        f4assign(d4field(d, field), text);
        d4close(d);
    }

    coretest::OfficeFixture office;
    coretest::MessageBoxRecorder boxes;
    CString users;
    std::unique_ptr<CSettlementDoc> a, b;
};

TEST_F(FileLock, SecondUserCanLookButNotSave) {
    // The number has to be in the user's row before the lock is asked for; without it
    // LockCurrentUser finds no row to flag.
    a->SetCurrentFile("12/3456");
    ASSERT_EQ(LockCurrentUser(*a), 1);
    // Holds the number of the row this session has flagged, and 0 while it holds nothing.
    EXPECT_EQ(a->m_ownUserRecord, 1);
    EXPECT_EQ(Row(1, "USEREXFLAG"), "T");
    EXPECT_TRUE(boxes.boxes.empty());

    b->SetCurrentFile("12/3456");
    EXPECT_EQ(LockCurrentUser(*b), 0);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    // The number is shown at its field width of nine: "12/3456" has seven characters, so two
    // blanks of padding come before the separating one.
    EXPECT_EQ(boxes.boxes[0].text, "12/3456   is locked by ANNE. Updating of this record will not be allowed.");
    EXPECT_EQ(boxes.boxes[0].type & MB_ICONEXCLAMATION, UINT(MB_ICONEXCLAMATION));
    EXPECT_EQ(b->GetTitle(), "Alpha Conveyancing - 12/3456 (BOB) - LOCKED: ANNE");
    EXPECT_EQ(b->GetFileLockHolder(), "ANNE");
    EXPECT_EQ(b->m_ownUserRecord, 0);
    EXPECT_EQ(Row(2, "USEREXFLAG"), "F");

    // B's OK: the save runs only when the update is allowed.
    boxes.Clear();
    // ShowUpdateDenied returns false here, so the write is skipped and ANNE's name must still be
    // in the row.
    if (ShowUpdateDenied(*b, false)) SetRow(1, "USERNAME", "SAVED");
    EXPECT_EQ(Row(1, "USERNAME"), "ANNE      ");
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text, "Update has been DENIED as 12/3456 has been locked by ANNE");
    // Showing the refusal also puts the normal title back in place of the LOCKED one.
    EXPECT_EQ(b->GetTitle(), "(12/3456) - BOB Alpha Conveyancing (ALPH)");

    ClearExclusiveFlag(*a);
    EXPECT_EQ(a->m_ownUserRecord, 0);
    EXPECT_EQ(Row(1, "USEREXFLAG"), "F");
    boxes.Clear();
    // B need not choose the file again, because its row still carries the number from before.
    EXPECT_EQ(LockCurrentUser(*b), 1);
    EXPECT_EQ(Row(2, "USEREXFLAG"), "T");
    EXPECT_TRUE(b->GetFileLockHolder().IsEmpty());
    EXPECT_TRUE(boxes.boxes.empty());
    EXPECT_EQ(LockCurrentUser(*a), 0) << "now B holds it";
}

TEST_F(FileLock, TheHolderOfANamedFileIsAskedWithoutTakingIt) {
    EXPECT_EQ(FileHoldHolder(*b, "12/3456"), "") << "the inactive row does not count";
    a->SetCurrentFile("12/3456");
    ASSERT_EQ(LockCurrentUser(*a), 1);
    b->SetCurrentFile("12/9999");
    // B's current file is a different one, so the answer follows the number passed in and not the
    // session's own.
    EXPECT_EQ(FileHoldHolder(*b, "12/3456"), "ANNE");
    EXPECT_EQ(FileHoldHolder(*b, "12/3456  "), "ANNE");
    EXPECT_EQ(FileHoldHolder(*b, "12/9999"), "");
    EXPECT_EQ(FileHoldHolder(*a, "12/3456"), "") << "its own hold";
    EXPECT_EQ(FileHoldHolder(*b, ""), "");
    // Asking sets no flag and shows no box, unlike LockCurrentUser.
    EXPECT_EQ(Row(2, "USEREXFLAG"), "F");
    EXPECT_EQ(b->m_ownUserRecord, 0);
    EXPECT_TRUE(boxes.boxes.empty());
}

// A user has one row with one job number, so taking 99/0001 overwrites 12/3456 and the old hold
// ends without a call to ClearExclusiveFlag.
TEST_F(FileLock, TakingAFileGivesUpTheOneHeldBefore) {
    a->SetCurrentFile("12/3456");
    ASSERT_EQ(LockCurrentUser(*a), 1);
    a->SetCurrentFile("99/0001");
    ASSERT_EQ(LockCurrentUser(*a), 1);
    EXPECT_EQ(Row(1, "USERJOBNO"), "99/0001  ");
    EXPECT_EQ(Row(1, "USEREXFLAG"), "T");
    b->SetCurrentFile("12/3456");
    EXPECT_EQ(LockCurrentUser(*b), 1) << "A's old hold went with its new file";
}

// A station that cannot get the users table to itself neither flags nor allows: another
// station is between its scan and its flag.
TEST_F(FileLock, ScanAndFlagRunUnderOneTableLock) {
    b->SetCurrentFile("12/3456");
    // A second engine plays the other station and locks the whole table, as a station does while
    // it scans and flags.
    CODE4 other{};
    code4init(&other);
    other.errOff = 1;
    code4dataFolderSet(&other, office.dataDir);
    ASSERT_EQ(code4connect(&other, "LOCALHOST", "23165", "PUBLIC", "", nullptr), 0);
    DATA4* scanning = d4open(&other, users);
    ASSERT_NE(scanning, nullptr);
    ASSERT_EQ(d4lockAll(scanning), 0);

    boxes.Clear();
    // The refusal comes with an "Error" box and not with a holder's name, since the rows could not
    // be examined under the lock.
    EXPECT_EQ(LockCurrentUser(*b), 0);
    EXPECT_EQ(Row(2, "USEREXFLAG"), "F");
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].caption, "Error");
    EXPECT_EQ(b->m_ownUserRecord, 0);

    // Shutting this engine down closes its table and so gives up the lock.
    code4initUndo(&other);
    boxes.Clear();
    EXPECT_EQ(LockCurrentUser(*b), 1);
    EXPECT_EQ(Row(2, "USEREXFLAG"), "T");
}

// Two stations asking for one file at the same moment, round after round: the parent starts
// both together and is told by each whether it got the hold; never both in one round.
TEST_F(FileLock, TwoStationsNeverHoldOneFileAtOnce) {
    constexpr int kRounds = 300;
    // The parent's side of one station: the process, the pipe end that sends commands and the pipe
    // end that receives answers.
    struct Station {
        pid_t pid = -1;
        int out = -1, in = -1;
    } stations[2];
    const char* names[2] = {"ANNE", "BOB"};
    for (int s = 0; s < 2; ++s) {
        int toChild[2], toParent[2];
        ASSERT_EQ(::pipe(toChild), 0);
        ASSERT_EQ(::pipe(toParent), 0);
        // The second child inherits the parent's pipe ends for the first, so closing them in the
        // parent would not end the first child's read. That is why stations are stopped with 'q'.
        pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ::close(toChild[1]);
            ::close(toParent[0]);
            // The fixture's clock stands still, and waiting for a lock needs time that passes.
            win::ScopedClock realTime(win::systemClock());  // real waits for the table lock
            // Made after the fork, so each process has its own connection and file handles, as two
            // stations would.
            auto doc = Session(names[s], s + 1);
            doc->SetCurrentFile("12/3456");
            char c;
            // The commands are 'g' to get the hold, 'r' to release it and 'q' to quit. The answers
            // are 'h' for held, 'n' for not held and 'd' for released.
            while (::read(toChild[0], &c, 1) == 1) {
                char answer = 'x';
                // A result of 1 is not enough, because LockCurrentUser also returns 1 when it
                // finds no usable row. Only a row number above 0 proves a hold.
                if (c == 'g') answer = LockCurrentUser(*doc) == 1 && doc->m_ownUserRecord > 0 ? 'h' : 'n';
                if (c == 'r') {
                    ClearExclusiveFlag(*doc);
                    answer = 'd';
                }
                if (c == 'q') break;
                if (::write(toParent[1], &answer, 1) != 1) break;
            }
            // The child leaves through _exit, which runs no destructors, so the session is closed
            // by hand. The fixture copied from the parent must not be torn down here, as the
            // parent still uses the office.
            doc.reset();
            ::_exit(0);
        }
        ::close(toChild[0]);
        ::close(toParent[1]);
        stations[s] = {pid, toChild[1], toParent[0]};
    }
    // Sends to both stations without waiting in between, so that their attempts overlap.
    auto tell = [&](char c) {
        for (Station& st : stations) ASSERT_EQ(::write(st.out, &c, 1), 1);
    };
    // Waits for one answer from each station, in station order. A closed pipe gives '?', which
    // shows that the process has died.
    auto answers = [&]() {
        std::string got;
        for (Station& st : stations) {
            char c = '?';
            if (::read(st.in, &c, 1) != 1) c = '?';
            got.push_back(c);
        }
        return got;
    };
    int overlaps = 0, held = 0;
    for (int round = 0; round < kRounds; ++round) {
        tell('g');
        const std::string got = answers();
        ASSERT_EQ(got.find('?'), std::string::npos) << "a station died in round " << round;
        if (got == "hh") ++overlaps;
        held += int(std::count(got.begin(), got.end(), 'h'));
        // The release is sent only after both have answered, so two 'h' in one round really mean
        // two holds at once. Both must confirm with 'd' before the next round begins.
        tell('r');
        ASSERT_EQ(answers(), "dd");
    }
    tell('q');
    for (Station& st : stations) {
        ::close(st.out);
        ::close(st.in);
        int status = 0;
        ::waitpid(st.pid, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    EXPECT_EQ(overlaps, 0);
    // Without this check a lock that refuses everybody would pass.
    EXPECT_GT(held, 0);
}

// A data folder the user may only read, as a read-only mount or share refuses it.
std::string g_readOnlyFolder;
// The error code the hook reports for paths in the folder; 0 lets the open go ahead.
int g_refusal = 0;
int RefuseWritesInFolder(const std::string& path) {
    return path.compare(0, g_readOnlyFolder.size(), g_readOnlyFolder) == 0 ? g_refusal : 0;
}

TEST_F(FileLock, AReadOnlyFolderIsReadButGivesNoHoldAndRefusesEveryWrite) {
    // The hook is given paths of the host system, so the folder is translated before it is
    // compared.
    g_readOnlyFolder = office.Native(office.dataDir);
    for (int refusal : {EROFS, EACCES}) {
        g_refusal = refusal;
        xbase::setOpenHook(RefuseWritesInFolder);
        // Set directly, because SetCurrentFile would try to write the users row and bring its own
        // messages.
        a->m_currentRefNum = "12/3456";
        boxes.Clear();
        EXPECT_EQ(LockCurrentUser(*a), 0) << refusal;
        EXPECT_EQ(boxes.Texts(), std::vector<CString>{ReadOnlyFolderText(a->m_dataBaseDir)});
        EXPECT_EQ(a->m_ownUserRecord, 0);
        EXPECT_TRUE(a->GetFileLockHolder().IsEmpty());

        // This local handle hides the fixture's path of the same name; Row still uses the path.
        TableHandle users;
        // The open succeeds although writing is refused, and d4readOnly tells the difference.
        ASSERT_EQ(OpenTable(*a, users.Slot(), kUsersTable, 0), 1);
        EXPECT_EQ(d4readOnly(users.get()), 1);
        EXPECT_EQ(FieldTextTrimmed(users.get(), "USERNAME"), "ANNE");
        boxes.Clear();
        ASSERT_EQ(d4appendStart(users.get(), 0), 0);
        EXPECT_EQ(AppendRecordChecked(users.get()), e4write);
        ASSERT_EQ(boxes.boxes.size(), 1u);
        EXPECT_NE(boxes.boxes[0].text.Find(ReadOnlyFolderText(a->m_dataBaseDir)), -1) << boxes.boxes[0].text;
        // The engine keeps its error code and would refuse the next calls until it is reset.
        error4set(d4code(users.get()), 0);
        ASSERT_EQ(d4go(users.get(), 2), 0);
        // This changes only the record buffer; the write is tried, and refused, at the flush.
        SetFieldTrue(users.get(), "USEREXFLAG", true);
        EXPECT_EQ(d4flush(users.get()), e4write);
        error4set(d4code(users.get()), 0);
        // Marks the buffer as unchanged, so that closing the table does not try the refused write
        // again.
        d4changed(users.get(), 0);
        users.Close();
        // Removed before Row opens the table, since the hook applies to every engine in the
        // process.
        xbase::setOpenHook(nullptr);
        EXPECT_EQ(Row(1, "USEREXFLAG"), "F");
        EXPECT_EQ(Row(2, "USEREXFLAG"), "F");
    }
    // Writable again: the hold is granted as before.
    a->SetCurrentFile("12/3456");
    boxes.Clear();
    EXPECT_EQ(LockCurrentUser(*a), 1);
    EXPECT_EQ(Row(1, "USEREXFLAG"), "T");
    EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(FileLock, NameAsTypedFindsItsOwnRow) {
    // MARY2 is the fourth row appended, and the name has to match in full, digit included.
    auto mary = Session("MARY2", 4);
    mary->SetCurrentFile("55/0005");
    EXPECT_EQ(LockCurrentUser(*mary), 1);
    EXPECT_EQ(mary->m_ownUserRecord, 4);
    EXPECT_EQ(Row(4, "USEREXFLAG"), "T");
    EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(FileLock, NoUsableRowAllowsTheUpdateWithAMessage) {
    const CString zero = "Zero RecordNumber in LockCurrentUser. Please contact Ferrowin";
    // No row carries the file: it became current without reaching the users row.
    a->m_currentRefNum = "77/0007";
    // The result is 1, so the user may save, but no row is flagged and other stations see no hold.
    EXPECT_EQ(LockCurrentUser(*a), 1);
    ASSERT_EQ(boxes.Texts().size(), 1u);
    EXPECT_EQ(boxes.Texts()[0], zero);
    EXPECT_EQ(Row(1, "USEREXFLAG"), "F");

    // An empty users table.
    ASSERT_TRUE(office.MakeCatalogTable(kUsersTable, {{"USERNAME", 'C', 10}, {"USERJOBNO", 'C', 9}}));
    // The table was made anew without rows, so there is nothing to scan and the same message
    // appears.
    boxes.Clear();
    EXPECT_EQ(LockCurrentUser(*a), 1);
    EXPECT_EQ(boxes.Texts(), std::vector<CString>{zero});

    // No users table at all: the open's own message first.
    std::remove(office.Native(users).c_str());
    boxes.Clear();
    EXPECT_EQ(LockCurrentUser(*a), 1);
    // The failed open reports first, and then the missing record.
    ASSERT_EQ(boxes.Texts().size(), 2u);
    EXPECT_EQ(boxes.Texts()[1], zero);
    EXPECT_EQ(a->m_ownUserRecord, 0);
}

TEST_F(FileLock, UpdateAllowedShowsNothing) {
    a->m_currentRefNum = "12/3456";
    EXPECT_TRUE(ShowUpdateDenied(*a, true));
    EXPECT_TRUE(boxes.boxes.empty());
    EXPECT_EQ(a->GetTitle(), "(12/3456) - ANNE Alpha Conveyancing (ALPH)");
}

TEST_F(FileLock, TrustLock) {
    ASSERT_TRUE(office.MakeCatalogTable(kSetupTable, {{"COMPANY", 'C', 6}, {"TRUSTLOCK", 'L', 1}}));
    ASSERT_TRUE(office.AppendRow(office.dataDir + "\\setup.dbf", {{"TRUSTLOCK", "T"}}));
    struct Case { WORD rights; int result; int value; };
    for (const Case& c : {Case{0, 1, 1}, Case{kPassTrustLockRight, 0, 7}, Case{0x0FFF, 1, 1}}) {
        // A logical field read as true gives 1, so a 7 that is still there shows the table was not
        // read.
        a->m_trustLockValue = 7;
        a->UserRights.TRUST_FLAG = c.rights;
        EXPECT_EQ(ReadTrustLock(*a), c.result) << c.rights;
        EXPECT_EQ(a->m_trustLockValue, c.value) << "a user who may pass never reads the table";
    }
    // Setup table gone: the open's message, and the last known value decides.
    std::remove(office.Native(office.dataDir + "\\setup.dbf").c_str());
    a->UserRights.TRUST_FLAG = 0;
    a->m_connectionFailed = 0;
    boxes.Clear();
    // The last round above left the value at 1, and that is what the failed read falls back on.
    EXPECT_EQ(ReadTrustLock(*a), 1);
    EXPECT_EQ(boxes.boxes.size(), 1u);
    // The test for an empty list keeps the index valid if the count check above has failed.
    EXPECT_TRUE(boxes.boxes.empty() || boxes.boxes[0].text.Left(11) == "Cannot open");
}

}  // namespace
