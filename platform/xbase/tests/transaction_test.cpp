// Transactions over three tables in three folders: commit and rollback undo appends, changes,
// deletions and memos; a child process killed at each step of its commit (or before it, or in
// the recovery after it) leaves, after recovery, every change or none; a receipt's commit
// syncs in at most four rounds; locks given up inside a transaction are held until it ends.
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

    // A long run of appends in one transaction, more than its pages hold of a table's growth,
    // to the table in the third folder, after a change in the first (whose folder gets the
    // master journal, the third a child).
    static constexpr int kLongRun = 30000;  // 50-byte records: 1.5 MB
    static int postLongRun(CODE4* cb, const TempDir& dir, bool killAfterLastWrite) {
        DATA4* ledgers = d4open(cb, dir.file(kTables[0]).c_str());
        DATA4* transact = d4open(cb, dir.file(kTables[2]).c_str());
        if (!ledgers || !transact) return 10;
        code4lockClear(cb);
        d4lockAddAll(ledgers);
        d4lockAddAll(transact);
        code4unlockAutoSet(cb, 0);
        if (code4lock(cb) != 0) return 20;
        if (code4tranStart(cb) != 0) return 21;
        if (d4go(ledgers, 1) != 0) return 22;
        f4assign(d4field(ledgers, "NAME"), "changed");
        if (d4flush(ledgers) != 0) return 23;
        for (int i = 0; i < kLongRun; ++i)
            if (appendRow(transact, "run", i) != 0) return 24;
        if (killAfterLastWrite) raise(SIGKILL);
        return 0;
    }

    using Post = int (*)(CODE4*, const TempDir&, bool);
    // The tables as a committed `post` leaves them, made in a folder of their own.
    std::string committedSnapshot(Post post) {
        TempDir committed;
        makeTables(committed);
        if (HasFatalFailure() || post(&m_e.cb, committed, false) != 0 || code4tranCommit(&m_e.cb) != 0)
            return "the committed posting failed";
        code4closeAll(&m_e.cb);
        return snapshot(committed);
    }
    // How a child ended that runs `post` on this folder and commits, killed at the crash step
    // `at` (null: right after its last write).
    int killedChild(Post post, const char* at) {
        static const char* step;
        step = at;
        return runChild([&] {
            Engine e;
            if (step)
                xbase::setCrashHook([](const char* s) {
                    if (std::string(s) == step) raise(SIGKILL);
                });
            int r = post(&e.cb, m_dir, step == nullptr);
            if (r != 0) return r;
            return 40 + code4tranCommit(&e.cb);
        });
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
    bool recoveryKilled;    // a first recovery dies halfway through putting it back
    bool expectCommitted;
};

class CrashedTransaction : public TransactionTest, public ::testing::WithParamInterface<CrashCase> {};

TEST_P(CrashedTransaction, IsAllOrNothingAfterRecovery) {
    const CrashCase& c = GetParam();
    const std::string expected = c.expectCommitted ? committedSnapshot(post) : m_before;
    const char* step = c.crashStep;
    int rc = killedChild(post, step);
    ASSERT_EQ(rc, 128 + SIGKILL);
    if (!step) {
        // Killed before its commit: the files never saw the transaction.
        EXPECT_EQ(journals(), 0);
        EXPECT_EQ(snapshot(), m_before);
    } else {
        EXPECT_GT(journals(), 0);
    }
    if (c.recoveryKilled) {
        rc = runChild([&] {
            xbase::setCrashHook([](const char* s) {
                if (std::string(s) == "rollback.half") raise(SIGKILL);
            });
            Engine e;
            code4dataFolderSet(&e.cb, m_dir.path().c_str());
            return code4connect(&e.cb, "LOCALHOST", "23165", "PUBLIC", "", nullptr);
        });
        ASSERT_EQ(rc, 128 + SIGKILL);
    }
    // The next process to connect to the folder rolls the journal back first.
    Engine next;
    code4dataFolderSet(&next.cb, m_dir.path().c_str());
    ASSERT_EQ(code4connect(&next.cb, "LOCALHOST", "23165", "PUBLIC", "", nullptr), 0);
    EXPECT_EQ(journals(), 0);
    EXPECT_EQ(snapshot(), expected);
    for (const char* name : kTables) EXPECT_EQ(readAll(m_dir.file(name))[xbase::hdr::kTransFlag], '\0') << name;
}

INSTANTIATE_TEST_SUITE_P(Steps, CrashedTransaction,
                         ::testing::Values(CrashCase{"BeforeTheCommit", nullptr, false, false},
                                           CrashCase{"WhileTheJournalIsCreated", "journal.created", false, false},
                                           CrashCase{"BeforeTheJournalIsNamed", "journal.staged", false, false},
                                           CrashCase{"OnceTheTablesAreFlagged", "journal.flagged", false, false},
                                           CrashCase{"OnceTheJournalIsSynced", "journal.write", false, false},
                                           CrashCase{"AfterTheFirstDataWrite", "data.write", false, false},
                                           CrashCase{"OnceTheDataIsSynced", "commit.synced", false, false},
                                           CrashCase{"AfterTheCommitPoint", "commit.unlinked", false, true},
                                           CrashCase{"DuringRollback", "data.write", true, false}),
                         [](const ::testing::TestParamInfo<CrashCase>& info) { return std::string(info.param.name); });

// A long run of appends goes down ahead of the commit, past the table's old end: another
// connection still counts the old records, a rollback cuts the file back to its old size,
// and a commit keeps every record.
TEST_F(TransactionTest, ALongRunOfAppendsGoesDownAheadUncountedUntilItCommits) {
    const std::string path = m_dir.file(kTables[2]);
    const auto size = fs::file_size(path);
    ASSERT_EQ(postLongRun(&m_e.cb, m_dir, false), 0);
    EXPECT_GT(fs::file_size(path), size + (1u << 20)) << "the run waited in memory";
    EXPECT_EQ(snapshot(), m_before);
    ASSERT_EQ(code4tranRollback(&m_e.cb), 0);
    EXPECT_EQ(fs::file_size(path), size);
    EXPECT_EQ(snapshot(), m_before);
    EXPECT_EQ(journals(), 0);
    EXPECT_EQ(readAll(path)[xbase::hdr::kTransFlag], '\0');
    code4closeAll(&m_e.cb);

    ASSERT_EQ(postLongRun(&m_e.cb, m_dir, false), 0);
    ASSERT_EQ(code4tranCommit(&m_e.cb), 0);
    code4closeAll(&m_e.cb);
    EXPECT_EQ(headerCount(path), 3 + kLongRun);
    EXPECT_EQ(fs::file_size(path), size + size_t(kLongRun) * 50);
    EXPECT_EQ(journals(), 0);
    const std::string after = snapshot();
    EXPECT_NE(after.find("changed   "), std::string::npos);
    EXPECT_NE(after.find("|run" + std::string(11, ' ') + "29999.00"), std::string::npos);
}

struct GrowthCrash {
    const char* name;
    const char* crashStep;  // null: the child kills itself after its last write
    bool flagged;           // the table's flag is down: a running process recovers at its lock
    bool expectCommitted;
};

class CrashedLongRun : public TransactionTest, public ::testing::WithParamInterface<GrowthCrash> {};

TEST_P(CrashedLongRun, IsAllOrNothingAfterRecovery) {
    const GrowthCrash& c = GetParam();
    const std::string path = m_dir.file(kTables[2]);
    const auto size = fs::file_size(path);
    const std::string expected = c.expectCommitted ? committedSnapshot(postLongRun) : m_before;
    DATA4* running = d4open(&m_e.cb, path.c_str());
    ASSERT_NE(running, nullptr);
    int rc = killedChild(postLongRun, c.crashStep);
    ASSERT_EQ(rc, 128 + SIGKILL);
    if (c.flagged) {
        // A process with the table open puts it back before it writes on top of it.
        ASSERT_EQ(d4lockAll(running), 0);
        EXPECT_EQ(journals(), 0);
        EXPECT_EQ(d4recCount(running), c.expectCommitted ? 3 + kLongRun : 3);
        ASSERT_EQ(d4unlock(running), 0);
    }
    d4close(running);
    Engine next;
    code4dataFolderSet(&next.cb, m_dir.path().c_str());
    ASSERT_EQ(code4connect(&next.cb, "LOCALHOST", "23165", "PUBLIC", "", nullptr), 0);
    EXPECT_EQ(journals(), 0);
    EXPECT_EQ(snapshot(), expected);
    if (!c.expectCommitted) EXPECT_EQ(fs::file_size(path), size);
    for (const char* name : kTables) EXPECT_EQ(readAll(m_dir.file(name))[xbase::hdr::kTransFlag], '\0') << name;
}

INSTANTIATE_TEST_SUITE_P(Steps, CrashedLongRun,
                         ::testing::Values(GrowthCrash{"WhileTheJournalIsMadeAhead", "journal.created", false, false},
                                           GrowthCrash{"OnceTheSizeIsJournaled", "growth.imaged", false, false},
                                           GrowthCrash{"OnceTheJournalIsSyncedAhead", "growth.journaled", false, false},
                                           GrowthCrash{"AfterTheFirstWriteAhead", "growth.write", true, false},
                                           GrowthCrash{"BeforeTheCommit", nullptr, true, false},
                                           GrowthCrash{"OnceTheCommitsJournalIsSynced", "journal.write", true, false},
                                           GrowthCrash{"OnceTheDataIsSynced", "commit.synced", true, false},
                                           GrowthCrash{"AfterTheCommitPoint", "commit.unlinked", true, true}),
                         [](const ::testing::TestParamInfo<GrowthCrash>& info) { return std::string(info.param.name); });

// A pack rewrites a table from its first deleted record on straight to the file, ahead of
// its commit (a short rewrite waits in the pages), and leaves a table with nothing deleted alone; killed at any step it leaves,
// after recovery, the table and its tags as before or as after.
constexpr long kPackRows = 30000;  // 50-byte records, 1.5 MB: a pack from 1500 goes ahead in 6 runs
const TAG4INFO kPackTags[] = {{"NAME", "NAME", nullptr, 0, 0},
                              {"AMOUNT", "AMOUNT", nullptr, 0, r4descending},
                              {nullptr, nullptr, nullptr, 0, 0}};

class PackTest : public ::testing::Test {
protected:
    void SetUp() override {
        DATA4* d = d4create(&m_e.cb, m_path.c_str(), allTypesFields(), kPackTags);
        ASSERT_NE(d, nullptr);
        ASSERT_EQ(d4lockAll(d), 0);
        for (long i = 1; i <= kPackRows; ++i) ASSERT_EQ(appendRow(d, ("R" + std::to_string(i % 997)).c_str(), double(i)), 0);
        ASSERT_EQ(d4close(d), 0);
    }
    void deleteFrom(long first) {
        DATA4* d = d4open(&m_e.cb, m_path.c_str());
        ASSERT_NE(d, nullptr);
        ASSERT_EQ(d4lockAll(d), 0);
        for (long r = first; r <= kPackRows; r += 7) {
            ASSERT_EQ(d4go(d, r), 0);
            ASSERT_EQ(d4delete(d), 0);
        }
        ASSERT_EQ(d4close(d), 0);
    }
    // The records in order with their marks, then each tag's walk, or why the table fails
    // its check.
    std::string snapshot() const { return snapshotOf(m_path); }
    static std::string snapshotOf(const std::string& path) {
        Engine e;
        DATA4* d = d4open(&e.cb, path.c_str());
        if (!d) return "cannot open";
        std::string out = std::to_string(d4recCount(d)) + ":";
        for (long r = 1; r <= d4recCount(d); ++r)
            if (d4go(d, r) == 0) out += (d4deleted(d) ? "*" : "") + fieldText(d, "NAME") + fieldText(d, "AMOUNT") + "|";
        for (const char* tag : {"NAME", "AMOUNT"}) {
            d4tagSelect(d, d4tag(d, tag));
            out += tag;
            for (int rc = d4top(d); rc == 0 && !d4eof(d); rc = d4skip(d, 1)) out += " " + std::to_string(d4recNo(d));
        }
        if (d4check(d) != 0) out += " check fails";
        d4close(d);
        return out;
    }
    std::string packedSnapshot() {
        TempDir packed;
        const std::string copy = packed.file("packed.dbf");
        for (const char* ext : {".dbf", ".dbt", ".mdx"})
            fs::copy_file(fs::path(m_path).replace_extension(ext), fs::path(copy).replace_extension(ext));
        Engine e;
        DATA4* d = d4open(&e.cb, copy.c_str());
        if (!d || d4pack(d) != 0 || d4close(d) != 0) return "the clean pack failed";
        return snapshotOf(copy);
    }
    TempDir m_dir;
    Engine m_e;
    std::string m_path = m_dir.file("packed.dbf");
};

// With nothing deleted not a byte of the table or its index is written; with records deleted
// another connection counts the old records until the commit.
TEST_F(PackTest, NothingDeletedWritesNothingAndAPackGoesDownAheadUncounted) {
    static int writes;
    writes = 0;
    xbase::setCrashHook([](const char* s) {
        if (std::string(s) == "write") ++writes;
    });
    DATA4* d = d4open(&m_e.cb, m_path.c_str());
    ASSERT_NE(d, nullptr);
    ASSERT_EQ(d4pack(d), 0);
    EXPECT_EQ(writes, 0);
    EXPECT_EQ(d4recNo(d), 1);
    ASSERT_EQ(d4close(d), 0);
    xbase::setCrashHook(nullptr);
    deleteFrom(4000);
    const std::string before = snapshot();
    static std::string seen, path;
    seen.clear();
    path = m_path;
    xbase::setCrashHook([](const char* s) {
        if (std::string(s) == "ahead.write" && seen.empty()) seen = std::to_string(headerCount(path));
    });
    d = d4open(&m_e.cb, m_path.c_str());
    ASSERT_NE(d, nullptr);
    ASSERT_EQ(d4pack(d), 0);
    xbase::setCrashHook(nullptr);
    EXPECT_EQ(seen, std::to_string(kPackRows)) << "the moves waited for the commit, or were counted before it";
    EXPECT_EQ(d4recCount(d), kPackRows - (kPackRows - 4000) / 7 - 1);
    ASSERT_EQ(d4close(d), 0);
    EXPECT_TRUE(snapshot() != before);
    EXPECT_EQ(journalFiles(m_dir.path()), 0);
}

struct PackCrash {
    const char* name;
    const char* crashStep;  // "step" or "step#n": killed the nth time the step is passed
    bool flagged;           // the table's flag is down: a running process recovers at its lock
    bool expectPacked;
    long firstDeleted;  // late: so few move that the tags follow entry by entry
};

class CrashedPack : public PackTest, public ::testing::WithParamInterface<PackCrash> {};

TEST_P(CrashedPack, IsAllOrNothingAfterRecovery) {
    const PackCrash& c = GetParam();
    deleteFrom(c.firstDeleted);
    const std::string before = snapshot();
    const std::string packed = packedSnapshot();
    ASSERT_TRUE(packed != before);
    const std::string& expected = c.expectPacked ? packed : before;
    DATA4* running = d4open(&m_e.cb, m_path.c_str());
    ASSERT_NE(running, nullptr);
    static std::string step;
    static int nth, passed;
    step = c.crashStep;
    const size_t hash = step.find('#');
    nth = hash == std::string::npos ? 1 : std::stoi(step.substr(hash + 1));
    step = step.substr(0, hash);
    passed = 0;
    const std::string path = m_path;
    int rc = runChild([&] {
        Engine e;
        xbase::setCrashHook([](const char* s) {
            if (step == s && ++passed == nth) raise(SIGKILL);
        });
        DATA4* d = d4open(&e.cb, path.c_str());
        if (!d) return 10;
        return 40 + d4pack(d);
    });
    ASSERT_EQ(rc, 128 + SIGKILL);
    // A process with the table open puts it back before it writes on top of it.
    ASSERT_EQ(d4lockAll(running), 0);
    if (c.flagged) EXPECT_EQ(journalFiles(m_dir.path()), 0);
    EXPECT_EQ(d4recCount(running), c.expectPacked ? kPackRows - (kPackRows - c.firstDeleted) / 7 - 1 : kPackRows);
    ASSERT_EQ(d4unlock(running), 0);
    d4close(running);
    Engine next;
    code4dataFolderSet(&next.cb, m_dir.path().c_str());
    ASSERT_EQ(code4connect(&next.cb, "LOCALHOST", "23165", "PUBLIC", "", nullptr), 0);
    EXPECT_EQ(journalFiles(m_dir.path()), 0);
    const std::string now = snapshot();
    EXPECT_TRUE(now == expected) << (now == before ? "as before" : now == packed ? "packed" : "neither: " + now.substr(now.size() - 200));
    EXPECT_EQ(readAll(m_path)[xbase::hdr::kTransFlag], '\0');
}

INSTANTIATE_TEST_SUITE_P(Steps, CrashedPack,
                         ::testing::Values(PackCrash{"WhileTheJournalIsMade", "journal.created", false, false, 1500},
                                           PackCrash{"OnceTheRestIsImaged", "ahead.imaged", false, false, 1500},
                                           PackCrash{"OnceTheImagesAreSynced", "ahead.journaled", false, false, 1500},
                                           PackCrash{"AfterTheFirstMove", "ahead.write", true, false, 1500},
                                           PackCrash{"AfterTheThirdMove", "ahead.write#3", true, false, 1500},
                                           PackCrash{"WhileTheIndexGoesDown", "index.write", true, false, 1500},
                                           PackCrash{"OnceTheDataIsSynced", "commit.synced", true, false, 1500},
                                           PackCrash{"AfterTheCommitPoint", "commit.unlinked", true, true, 1500},
                                           PackCrash{"AfterTheFirstWriteOfAFew", "data.write", true, false, 29500},
                                           PackCrash{"WhileTheIndexOfAFewGoesDown", "index.write", true, false, 29500},
                                           PackCrash{"AfterTheCommitPointOfAFew", "commit.unlinked", true, true, 29500}),
                         [](const ::testing::TestParamInfo<PackCrash>& info) { return std::string(info.param.name); });

// A process that already has the table open rolls a dead committer's journal back when it
// next takes a lock, so it never writes on top of half a transaction: the tables are
// flagged before any data goes down.
TEST_F(TransactionTest, ARunningProcessRecoversWhenItTakesALock) {
    DATA4* ledgers = d4open(&m_e.cb, m_dir.file(kTables[0]).c_str());
    ASSERT_NE(ledgers, nullptr);
    ASSERT_EQ(d4recCount(ledgers), 3);
    for (const char* where : {"journal.flagged", "journal.write", "data.write", "commit.synced"}) {
        SCOPED_TRACE(where);
        static const char* step;
        step = where;
        int rc = runChild([&] {
            Engine e;
            xbase::setCrashHook([](const char* s) {
                if (std::string(s) == step) raise(SIGKILL);
            });
            int r = post(&e.cb, m_dir, false);
            return r != 0 ? r : 40 + code4tranCommit(&e.cb);
        });
        ASSERT_EQ(rc, 128 + SIGKILL);
        ASSERT_EQ(d4lockAll(ledgers), 0);
        EXPECT_EQ(d4recCount(ledgers), 3);
        EXPECT_EQ(journals(), 0);
        ASSERT_EQ(d4unlock(ledgers), 0);
        EXPECT_EQ(snapshot(), m_before);
    }
    d4close(ledgers);
}

// A cash receipt's shape: five tables, each with its index file, in one folder; one record
// changed in two of them and one appended to the other three. The commit syncs in three
// rounds beside the journal's unlink: the journal with its folder, the ten files at once,
// the folder.
TEST(TransactionSyncs, AReceiptPostingCommitsInAtMostFourSyncRounds) {
    TempDir dir;
    Engine e;
    const char* names[] = {"totals", "lreceipt", "ledgers", "transact", "ureceipt"};
    static const FIELD4INFO fields[] = {{"NAME", 'C', 10, 0, 0}, {"AMOUNT", 'N', 12, 2, 0}, {nullptr, 0, 0, 0, 0}};
    TAG4INFO tags[] = {{"NAME_TAG", "NAME", nullptr, 0, 0}, {nullptr, nullptr, nullptr, 0, 0}};
    DATA4* t[5];
    for (int i = 0; i < 5; ++i) {
        t[i] = d4create(&e.cb, dir.file(std::string(names[i]) + ".dbf").c_str(), fields, tags);
        ASSERT_NE(t[i], nullptr);
        for (int r = 1; r <= 3; ++r) ASSERT_EQ(appendRow(t[i], ("R" + std::to_string(r)).c_str(), r), 0);
    }
    code4lockClear(&e.cb);
    for (DATA4* d : t) d4lockAddAll(d);
    code4unlockAutoSet(&e.cb, 0);
    ASSERT_EQ(code4lock(&e.cb), 0);
    expectSyncRounds({2, 10, 1});  // as the commit below must make them
    xbase::setSyncHook(recordSync);
    ASSERT_EQ(code4tranStart(&e.cb), 0);
    for (int i : {0, 2}) {
        ASSERT_EQ(d4go(t[i], 2), 0);
        f4assign(d4field(t[i], "NAME"), "CHANGED");
        f4assignDouble(d4field(t[i], "AMOUNT"), 99);
    }
    for (int i : {1, 3, 4}) ASSERT_EQ(appendRow(t[i], "POSTED", 7), 0);
    const bool syncedBeforeCommit = !syncEvents().empty();
    ASSERT_EQ(code4tranCommit(&e.cb), 0);
    ASSERT_EQ(code4unlock(&e.cb), 0);
    xbase::setSyncHook(nullptr);
    EXPECT_FALSE(syncedBeforeCommit);
    std::vector<std::vector<std::string>> rounds = syncRounds();
    EXPECT_LE(rounds.size(), 4u);
    ASSERT_EQ(rounds.size(), 3u);
    EXPECT_EQ(rounds[0].size(), 2u);   // the journal and its folder
    EXPECT_EQ(rounds[1].size(), 10u);  // every table and index file
    EXPECT_EQ(rounds[2].size(), 1u);   // the folder, after the journal's unlink
    EXPECT_EQ(journalFiles(dir.path()), 0);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(d4recCount(t[i]), i == 0 || i == 2 ? 3 : 4) << names[i];
        d4tagSelect(t[i], d4tag(t[i], "NAME_TAG"));
        EXPECT_EQ(d4seek(t[i], i == 0 || i == 2 ? "CHANGED" : "POSTED"), r4success) << names[i];
        EXPECT_EQ(readAll(dir.file(std::string(names[i]) + ".dbf"))[xbase::hdr::kTransFlag], '\0') << names[i];
        d4close(t[i]);
    }
}

// Two transactions on one table: the one that commits while the other's process lies dead
// in its commit leaves the table flagged, so a third process still recovers the dead one's
// record.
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
        xbase::setCrashHook([](const char* s) {
            if (std::string(s) == "data.write") raise(SIGKILL);
        });
        DATA4* other = d4open(&e.cb, path.c_str());
        if (!other || code4tranStart(&e.cb) != 0 || d4go(other, 1) != 0) return 1;
        f4assign(d4field(other, "NAME"), "half");
        if (d4flush(other) != 0) return 2;
        return 40 + code4tranCommit(&e.cb);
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
