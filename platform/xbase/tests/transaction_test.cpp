// Transactions over three tables in three folders: commit and rollback undo appends, changes,
// deletions and memos; a child process killed at chosen steps leaves, after recovery, every
// change or none; locks given up inside a transaction are held until it ends.
#include "peer.h"
#include "xbase_engine.h"

#include "platform/xbase/file.h"

#include <csignal>
#include <filesystem>

using namespace xbase_test;
namespace fs = std::filesystem;

namespace {

const char* const kTables[] = {"ledgers.dbf", "vededove/props.dbf", "trustadb/transact.dbf"};

class TransactionTest : public ::testing::Test {
protected:
    void SetUp() override {
        makeTables(m_dir);
        if (HasFatalFailure()) return;
        m_before = snapshot();
    }

    void makeTables(const TempDir& dir) {
        fs::create_directory(dir.file("vededove"));
        fs::create_directory(dir.file("trustadb"));
        for (const char* name : kTables) {
            DATA4* d = d4create(&m_e.cb, dir.file(name).c_str(), allTypesFields(), nullptr);
            ASSERT_NE(d, nullptr);
            for (int i = 1; i <= 3; ++i) ASSERT_EQ(appendRow(d, "orig", i, "memo" + std::to_string(i)), 0);
            d4close(d);
        }
    }

    std::string snapshot() const { return snapshot(m_dir); }
    // Every record of the three tables, deletion marks and memos included.
    static std::string snapshot(const TempDir& dir) {
        Engine e;
        std::string out;
        for (const char* name : kTables) {
            DATA4* d = d4open(&e.cb, dir.file(name).c_str());
            if (!d) return "cannot open " + std::string(name);
            out += name;
            for (int rc = d4top(d); rc == 0; rc = d4skip(d, 1))
                out += "|" + std::string(d4deleted(d) ? "*" : "") + fieldText(d, "NAME") + fieldText(d, "AMOUNT") +
                       memoText(d, "NOTES");
            out += "\n";
            d4close(d);
        }
        return out;
    }

    int journals() { return journalFiles(m_dir.path()); }

    // The posting: an append, a change with a new memo and a deletion, one per table.
    static int post(CODE4* cb, const TempDir& dir, bool killAfterLastWrite) {
        DATA4* t[3];
        for (int i = 0; i < 3; ++i)
            if (!(t[i] = d4open(cb, dir.file(kTables[i]).c_str()))) return 10 + i;
        code4lockClear(cb);
        for (DATA4* d : t) d4lockAddAll(d);
        code4unlockAutoSet(cb, 0);
        if (code4lock(cb) != 0) return 20;
        if (code4tranStart(cb) != 0) return 21;
        if (appendRow(t[0], "new", 99, "new memo") != 0) return 22;
        if (d4go(t[1], 2) != 0) return 23;
        f4assign(d4field(t[1], "NAME"), "changed");
        f4memoAssign(d4field(t[1], "NOTES"), std::string(5000, 'z').c_str());
        if (d4go(t[2], 1) != 0) return 24;
        d4delete(t[2]);
        if (d4flush(t[2]) != 0) return 25;
        if (killAfterLastWrite) raise(SIGKILL);
        return 0;
    }

    TempDir m_dir;
    Engine m_e;
    std::string m_before;
};

TEST_F(TransactionTest, CommitKeepsAndRollbackUndoesEveryChange) {
    ASSERT_EQ(post(&m_e.cb, m_dir, false), 0);
    ASSERT_EQ(code4tranRollback(&m_e.cb), 0);
    EXPECT_EQ(snapshot(), m_before);
    EXPECT_EQ(journals(), 0);
    // Handles stand on their records as restored.
    DATA4* props = code4data(&m_e.cb, "PROPS");
    ASSERT_NE(props, nullptr);
    EXPECT_EQ(fieldText(props, "NAME"), "orig      ");
    EXPECT_EQ(code4tranStatus(&m_e.cb), r4tranInactive);
    code4closeAll(&m_e.cb);

    ASSERT_EQ(post(&m_e.cb, m_dir, false), 0);
    ASSERT_EQ(code4tranCommit(&m_e.cb), 0);
    code4closeAll(&m_e.cb);
    std::string after = snapshot();
    EXPECT_NE(after, m_before);
    EXPECT_NE(after.find("new       "), std::string::npos);
    EXPECT_NE(after.find("changed   "), std::string::npos);
    EXPECT_NE(after.find("|*orig"), std::string::npos);
    EXPECT_EQ(journals(), 0);
    for (const char* name : kTables) EXPECT_EQ(readAll(m_dir.file(name))[xbase::hdr::kTransFlag], '\0') << name;
}

struct CrashCase {
    const char* name;
    const char* crashStep;  // null: the child kills itself after its last write
    bool rollback;          // the child rolls back instead of committing
    bool expectCommitted;
};

class CrashedTransaction : public TransactionTest, public ::testing::WithParamInterface<CrashCase> {};

TEST_P(CrashedTransaction, IsAllOrNothingAfterRecovery) {
    const CrashCase& c = GetParam();
    std::string expected = m_before;
    if (c.expectCommitted) {
        TempDir committed;
        makeTables(committed);
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_EQ(post(&m_e.cb, committed, false), 0);
        ASSERT_EQ(code4tranCommit(&m_e.cb), 0);
        code4closeAll(&m_e.cb);
        expected = snapshot(committed);
    }
    static const char* step;
    step = c.crashStep;
    int rc = runChild([&] {
        Engine e;
        if (step)
            xbase::setCrashHook([](const char* s) {
                if (std::string(s) == step) raise(SIGKILL);
            });
        int r = post(&e.cb, m_dir, step == nullptr);
        if (r != 0) return r;
        return c.rollback ? 30 + code4tranRollback(&e.cb) : 40 + code4tranCommit(&e.cb);
    });
    ASSERT_EQ(rc, 128 + SIGKILL);
    EXPECT_GT(journals(), 0);
    // The next process to connect to the folder rolls the journal back first.
    Engine next;
    code4dataFolderSet(&next.cb, m_dir.path().c_str());
    ASSERT_EQ(code4connect(&next.cb, "LOCALHOST", "23165", "PUBLIC", "", nullptr), 0);
    EXPECT_EQ(journals(), 0);
    EXPECT_EQ(snapshot(), expected);
}

INSTANTIATE_TEST_SUITE_P(Steps, CrashedTransaction,
                         ::testing::Values(CrashCase{"WhileTheJournalIsCreated", "journal.created", false, false},
                                           CrashCase{"BeforeTheJournalIsNamed", "journal.staged", false, false},
                                           CrashCase{"AfterTheFirstWrite", "data.write", false, false},
                                           CrashCase{"AfterTheLastWrite", nullptr, false, false},
                                           CrashCase{"DuringCommit", "commit.synced", false, false},
                                           CrashCase{"AfterTheCommitPoint", "commit.unlinked", false, true},
                                           CrashCase{"DuringRollback", "rollback.half", true, false}),
                         [](const ::testing::TestParamInfo<CrashCase>& info) { return std::string(info.param.name); });

// A process that already has the table open rolls a dead writer's journal back when it next
// takes a lock, so it never writes on top of half a transaction.
TEST_F(TransactionTest, ARunningProcessRecoversWhenItTakesALock) {
    DATA4* ledgers = d4open(&m_e.cb, m_dir.file(kTables[0]).c_str());
    ASSERT_NE(ledgers, nullptr);
    ASSERT_EQ(d4recCount(ledgers), 3);
    int rc = runChild([&] {
        Engine e;
        return post(&e.cb, m_dir, true);
    });
    ASSERT_EQ(rc, 128 + SIGKILL);
    ASSERT_EQ(d4lockAll(ledgers), 0);
    EXPECT_EQ(d4recCount(ledgers), 3);
    EXPECT_EQ(journals(), 0);
    d4close(ledgers);
    EXPECT_EQ(snapshot(), m_before);
}

// Two transactions on one table: the one that commits while the other's process lies dead
// leaves the table flagged, so a third process still recovers the dead one's record.
TEST_F(TransactionTest, ACommitBesideADeadTransactionKeepsTheTableFlagged) {
    const std::string path = m_dir.file(kTables[0]);
    Engine third;
    DATA4* watcher = d4open(&third.cb, path.c_str());
    ASSERT_NE(watcher, nullptr);
    DATA4* d = d4open(&m_e.cb, path.c_str());
    ASSERT_NE(d, nullptr);
    ASSERT_EQ(code4tranStart(&m_e.cb), 0);
    ASSERT_EQ(d4go(d, 3), 0);
    f4assign(d4field(d, "NAME"), "mine");
    ASSERT_EQ(d4flush(d), 0);
    int rc = runChild([&] {
        Engine e;
        DATA4* other = d4open(&e.cb, path.c_str());
        if (!other || code4tranStart(&e.cb) != 0 || d4go(other, 1) != 0) return 1;
        f4assign(d4field(other, "NAME"), "half");
        if (d4flush(other) != 0) return 2;
        raise(SIGKILL);
        return 3;
    });
    ASSERT_EQ(rc, 128 + SIGKILL);
    ASSERT_EQ(code4tranCommit(&m_e.cb), 0);
    EXPECT_EQ(readAll(path)[xbase::hdr::kTransFlag], '\1');
    ASSERT_EQ(d4lock(watcher, 2), 0);  // the flag makes this process recover first
    EXPECT_EQ(journals(), 0);
    EXPECT_EQ(readAll(path)[xbase::hdr::kTransFlag], '\0');
    d4go(watcher, 1);
    EXPECT_EQ(fieldText(watcher, "NAME"), "orig      ");
    d4go(watcher, 3);
    EXPECT_EQ(fieldText(watcher, "NAME"), "mine      ");
    d4close(watcher);
    d4close(d);
}

TEST_F(TransactionTest, LocksGivenUpInsideATransactionAreHeldUntilItEnds) {
    DATA4* d = d4open(&m_e.cb, m_dir.file(kTables[0]).c_str());
    ASSERT_NE(d, nullptr);
    Peer peer;
    ASSERT_EQ(peer.run("open " + m_dir.file(kTables[0])), 0);
    ASSERT_EQ(code4tranStart(&m_e.cb), 0);
    ASSERT_EQ(d4go(d, 2), 0);
    f4assign(d4field(d, "NAME"), "in tran");
    ASSERT_EQ(d4unlock(d), 0);  // writes the record under a lock of its own
    EXPECT_EQ(peer.run("lock 2"), r4locked);
    ASSERT_EQ(appendRow(d, "appended", 1), 0);
    EXPECT_EQ(peer.run("append"), r4locked);  // the append lock stays too
    d4close(d);                               // closing keeps them as well
    EXPECT_EQ(peer.run("lock 2"), r4locked);
    ASSERT_EQ(code4tranCommit(&m_e.cb), 0);
    EXPECT_EQ(peer.run("lock 2"), 0);
    EXPECT_EQ(peer.run("append"), 0);
    EXPECT_EQ(peer.run("count"), 5);
}

TEST_F(TransactionTest, ACommitThatCannotCompleteRollsBack) {
    DATA4* d = d4open(&m_e.cb, m_dir.file(kTables[0]).c_str());
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(code4tranCommit(&m_e.cb), e4trans);
    m_e.cb.errorCode = 0;
    ASSERT_EQ(code4tranStart(&m_e.cb), 0);
    EXPECT_EQ(code4tranStart(&m_e.cb), e4trans);
    m_e.cb.errorCode = 0;
    ASSERT_EQ(appendRow(d, "lost", 1), 0);
    f4assignDouble(d4field(d, "AMOUNT"), 1e20);  // overflow: a pending error
    EXPECT_EQ(code4tranCommit(&m_e.cb), e4overflow);
    EXPECT_EQ(code4tranStatus(&m_e.cb), r4tranInactive);
    m_e.cb.errorCode = 0;
    d4close(d);
    EXPECT_EQ(snapshot(), m_before);
}

TEST_F(TransactionTest, PackInsideATransactionRollsBack) {
    DATA4* d = d4open(&m_e.cb, m_dir.file(kTables[0]).c_str());
    ASSERT_NE(d, nullptr);
    ASSERT_EQ(code4tranStart(&m_e.cb), 0);
    d4go(d, 1);
    d4delete(d);
    ASSERT_EQ(d4pack(d), 0);
    EXPECT_EQ(d4recCount(d), 2);
    ASSERT_EQ(code4tranRollback(&m_e.cb), 0);
    EXPECT_EQ(d4recCount(d), 3);
    d4close(d);
    EXPECT_EQ(snapshot(), m_before);
}

}  // namespace
