// Locks between two processes on one data folder: record and table locks refuse each other,
// a queued lock list is taken whole or not at all, handles of one connection share locks,
// attempts and the time-out bound every wait, and deny modes refuse other opens.
#include "peer.h"
#include "platform/xbase/file.h"
#include "platform/xbase/lock.h"
#include "xbase_engine.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <map>
#include <set>
#include <sys/stat.h>
#include <vector>

using namespace xbase_test;

namespace {

class LockTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* name : {"a.dbf", "b.dbf"}) {
            DATA4* d = d4create(&m_e.cb, m_dir.file(name).c_str(), allTypesFields(), nullptr);
            ASSERT_NE(d, nullptr);
            for (int i = 0; i < 5; ++i) ASSERT_EQ(appendRow(d, "row", i), 0);
            d4close(d);
        }
    }
    DATA4* open(const char* name) { return d4open(&m_e.cb, m_dir.file(name).c_str()); }
    std::string openCmd(const char* name) { return "open " + m_dir.file(name); }

    TempDir m_dir;
    Engine m_e;
    win::FakeClock m_clock{1'700'000'000'000'000};
    win::ScopedClock m_scoped{m_clock};
};

TEST_F(LockTest, RecordAndTableLocksRefuseTheOtherProcess) {
    DATA4* a = open("a.dbf");
    ASSERT_NE(a, nullptr);
    Peer peer;
    ASSERT_EQ(peer.run(openCmd("a.dbf")), 0);

    ASSERT_EQ(d4lock(a, 3), 0);
    struct Step {
        const char* cmd;
        int rc;
    } whileRecordHeld[] = {{"lock 3", r4locked}, {"lockall", r4locked}, {"lock 4", 0},
                           {"unlock", 0},        {"append", 0},         {"count", 6}};
    for (const Step& s : whileRecordHeld) EXPECT_EQ(peer.run(s.cmd), s.rc) << s.cmd;

    ASSERT_EQ(d4lockAll(a), 0);  // automatic unlocking gives record 3 back first
    Step whileTableHeld[] = {{"lock 1", r4locked}, {"lock 6", r4locked}, {"append", r4locked},
                             {"lockall", r4locked}};
    for (const Step& s : whileTableHeld) EXPECT_EQ(peer.run(s.cmd), s.rc) << s.cmd;
    // Appends of this process still work under its own table lock; others count them once
    // the lock goes (records first, then the count).
    ASSERT_EQ(appendRow(a, "mine", 1), 0);
    EXPECT_EQ(d4recCount(a), 7);
    EXPECT_EQ(peer.run("count"), 6);

    ASSERT_EQ(d4unlock(a), 0);
    EXPECT_EQ(peer.run("count"), 7);
    EXPECT_EQ(peer.run("lock 3"), 0);
    EXPECT_EQ(d4lock(a, 3), r4locked);
    EXPECT_EQ(d4lockAll(a), r4locked);
    d4close(a);
}

// Automatic unlocking gives up what a new lock does not cover; a record or the append lock
// asked for under this handle's table lock is covered, so the table stays held throughout.
TEST_F(LockTest, ALockUnderTheTableLockKeepsTheTableLock) {
    DATA4* a = open("a.dbf");
    ASSERT_NE(a, nullptr);
    Peer peer;
    ASSERT_EQ(peer.run(openCmd("a.dbf")), 0);
    ASSERT_EQ(code4unlockAuto(&m_e.cb), 1);
    ASSERT_EQ(d4lockAll(a), 0);
    ASSERT_EQ(d4lock(a, 2), 0);
    ASSERT_EQ(d4lockAppend(a), 0);
    for (const char* cmd : {"lockall", "lock 4", "lock 2", "append"}) EXPECT_EQ(peer.run(cmd), r4locked) << cmd;
    ASSERT_EQ(d4unlock(a), 0);
    EXPECT_EQ(peer.run("lock 2"), 0);
    d4close(a);
}

TEST_F(LockTest, QueuedLocksAreTakenWholeOrNotAtAll) {
    DATA4* a = open("a.dbf");
    DATA4* b = open("b.dbf");
    ASSERT_TRUE(a && b);
    Peer peer;
    ASSERT_EQ(peer.run("use 1"), 0);
    ASSERT_EQ(peer.run(openCmd("b.dbf")), 0);
    ASSERT_EQ(peer.run("lock 5"), 0);
    ASSERT_EQ(peer.run("use 0"), 0);
    ASSERT_EQ(peer.run(openCmd("a.dbf")), 0);

    code4unlockAutoSet(&m_e.cb, 0);
    ASSERT_EQ(d4lockAddAll(a), 0);
    ASSERT_EQ(d4lockAdd(b, 2), 0);
    ASSERT_EQ(d4lockAdd(b, 5), 0);
    EXPECT_EQ(code4lock(&m_e.cb), r4locked);
    // Nothing of the list is held: the other process can take all of a.
    EXPECT_EQ(peer.run("lockall"), 0);
    EXPECT_EQ(peer.run("unlock"), 0);

    ASSERT_EQ(peer.run("use 1"), 0);
    ASSERT_EQ(peer.run("unlock"), 0);
    EXPECT_EQ(code4lock(&m_e.cb), 0);  // the refused list stays queued for another try
    EXPECT_EQ(peer.run("lock 2"), r4locked);
    EXPECT_EQ(peer.run("lock 3"), 0);
    ASSERT_EQ(peer.run("use 0"), 0);
    EXPECT_EQ(peer.run("lock 1"), r4locked);

    // A cleared list takes nothing.
    d4unlock(a);
    d4unlock(b);
    ASSERT_EQ(d4lockAddAll(a), 0);
    ASSERT_EQ(code4lockClear(&m_e.cb), 0);
    EXPECT_EQ(code4lock(&m_e.cb), 0);
    EXPECT_EQ(peer.run("lockall"), 0);
    d4close(a);
    d4close(b);
}

// A list refused part-way gives back the index files of the tables it had taken as well,
// so another process that then locks such a table can write its index.
TEST_F(LockTest, ARefusedListHoldsNoIndexOfTheTablesItGaveBack) {
    static const TAG4INFO tags[] = {{"NAME", "NAME", nullptr, 0, 0}, {nullptr, nullptr, nullptr, 0, 0}};
    DATA4* c = d4create(&m_e.cb, m_dir.file("c.dbf").c_str(), allTypesFields(), tags);
    DATA4* b = open("b.dbf");
    ASSERT_TRUE(c && b);
    Peer peer;
    ASSERT_EQ(peer.run(openCmd("b.dbf")), 0);
    ASSERT_EQ(peer.run("lock 5"), 0);

    code4unlockAutoSet(&m_e.cb, 0);
    ASSERT_EQ(d4lockAddAll(c), 0);
    ASSERT_EQ(d4lockAddAll(b), 0);
    EXPECT_EQ(code4lock(&m_e.cb), r4locked);
    ASSERT_EQ(code4lockClear(&m_e.cb), 0);

    ASSERT_EQ(peer.run("use 1"), 0);
    ASSERT_EQ(peer.run(openCmd("c.dbf")), 0);
    EXPECT_EQ(peer.run("lockall"), 0);
    EXPECT_EQ(peer.run("append"), 0);
    EXPECT_EQ(peer.run("unlock"), 0);  // the index blocks kept under its table lock go out
    EXPECT_EQ(d4recCount(c), 1);
    EXPECT_EQ(d4check(c), 0);
    d4close(c);
    d4close(b);
}

TEST_F(LockTest, HandlesOfOneConnectionShareLocks) {
    DATA4* h1 = open("a.dbf");
    ASSERT_NE(h1, nullptr);
    DATA4* h2 = d4openClone(h1);
    ASSERT_NE(h2, nullptr);
    Peer peer;
    ASSERT_EQ(peer.run(openCmd("a.dbf")), 0);
    ASSERT_EQ(d4lock(h1, 3), 0);
    ASSERT_EQ(d4lockAll(h2), 0);  // no refusal inside one connection
    ASSERT_EQ(d4unlock(h2), 0);
    // Giving the table lock back keeps record 3 held, with no moment open to others.
    EXPECT_EQ(peer.run("lock 3"), r4locked);
    EXPECT_EQ(peer.run("lock 4"), 0);
    EXPECT_EQ(peer.run("unlock"), 0);
    d4close(h1);  // closing a handle gives back its locks
    EXPECT_EQ(peer.run("lock 3"), 0);
    d4close(h2);
}

TEST_F(LockTest, AttemptsAndTimeOutBoundTheWait) {
    Peer peer;
    ASSERT_EQ(peer.run(openCmd("a.dbf")), 0);
    ASSERT_EQ(peer.run("lockall"), 0);
    DATA4* a = open("a.dbf");
    ASSERT_NE(a, nullptr);
    struct Case {
        int attempts;
        long timeout;
        uint64_t slept;
    } cases[] = {{1, -1, 0}, {3, -1, 200}, {WAIT4EVER, 2, 2000}, {WAIT4EVER, -1, 10000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.attempts);
        m_e.cb.lockAttempts = c.attempts;
        m_e.cb.lockDelay = 10;
        code4timeoutSet(&m_e.cb, c.timeout);
        uint64_t before = m_clock.sleptMillis();
        EXPECT_EQ(d4lock(a, 1), r4locked);
        EXPECT_EQ(m_clock.sleptMillis() - before, c.slept);
    }
    d4close(a);
}

TEST_F(LockTest, DenyModeRefusesOtherOpens) {
    Peer peer;  // forked before the open, so it shares none of this process's descriptors
    m_e.cb.accessMode = OPEN4DENY_RW;
    DATA4* a = open("a.dbf");
    ASSERT_NE(a, nullptr);
    EXPECT_NE(peer.run(openCmd("a.dbf")), 0);
    d4close(a);
    EXPECT_EQ(peer.run(openCmd("a.dbf")), 0);
    EXPECT_EQ(open("a.dbf"), nullptr);  // and another's shared open refuses ours
    EXPECT_EQ(m_e.cb.errorCode, e4open);
    // With a time-out the refusal is waited out, then reported as the time-out.
    m_e.cb.errorCode = 0;
    code4timeoutSet(&m_e.cb, 3);
    uint64_t before = m_clock.sleptMillis();
    EXPECT_EQ(open("a.dbf"), nullptr);
    EXPECT_EQ(m_e.cb.errorCode, r4timeout);
    EXPECT_EQ(m_clock.sleptMillis() - before, 3000u);
    code4timeoutSet(&m_e.cb, -1);
    m_e.cb.errorCode = 0;
    // A restructure needs the table to itself.
    m_e.cb.accessMode = OPEN4DENY_NONE;
    a = open("a.dbf");
    ASSERT_NE(a, nullptr);
    static const FIELD4INFO fields[] = {{"NAME", 'C', 20, 0, 0}, {nullptr, 0, 0, 0, 0}};
    EXPECT_EQ(d4modifyStructure(a, fields, nullptr), nullptr);
    EXPECT_EQ(m_e.cb.errorCode, e4lock);
    m_e.cb.errorCode = 0;
    EXPECT_EQ(peer.run("close"), 0);
    DATA4* b = d4modifyStructure(a, fields, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(d4numFields(b), 1);
    EXPECT_EQ(d4recCount(b), 5);
    d4close(b);
}


// While a transaction's writes and commit sync the files, the connection shows those who
// wait for its tables that its hold is at work; outside those moments it does not.
int g_workingProbe = -1;
std::vector<std::pair<std::string, bool>> g_workingSeen;
bool workingHeld() {
    struct flock fl {};
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = off_t(xbase::lockrange::kWorking);
    fl.l_len = 1;
    return ::fcntl(g_workingProbe, F_OFD_GETLK, &fl) == 0 && fl.l_type != F_UNLCK;
}

// Sets or clears by hand, on `fd`, the sign a holder gives that its hold is at work.
bool ShowWorking(int fd, bool working) {
    struct flock fl {};
    fl.l_type = working ? F_RDLCK : F_UNLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = off_t(xbase::lockrange::kWorking);
    fl.l_len = 1;
    return ::fcntl(fd, F_OFD_SETLK, &fl) == 0;
}
TEST_F(LockTest, ATransactionShowsItsHoldAtWorkWhileItSyncs) {
    DATA4* a = open("a.dbf");
    ASSERT_NE(a, nullptr);
    g_workingProbe = ::open(m_dir.file("a.dbf").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(g_workingProbe, 0);
    g_workingSeen.clear();
    ASSERT_EQ(d4lock(a, 1), 0);
    ASSERT_EQ(code4tranStart(&m_e.cb), 0);
    xbase::setCrashHook([](const char* step) {
        const std::string name = step;  // the steps that sync, in the write's journal and the commit
        if (name.rfind("journal.", 0) == 0 || name.rfind("commit.", 0) == 0) g_workingSeen.emplace_back(name, workingHeld());
    });
    ASSERT_EQ(d4go(a, 1), 0);
    f4assign(d4field(a, "NAME"), "posted");
    ASSERT_EQ(d4flush(a), 0);
    const bool betweenCalls = workingHeld();
    ASSERT_EQ(code4tranCommit(&m_e.cb), 0);
    xbase::setCrashHook(nullptr);
    EXPECT_FALSE(betweenCalls);
    EXPECT_FALSE(workingHeld());
    std::set<std::string> steps;
    for (const auto& [step, held] : g_workingSeen) {
        steps.insert(step);
        EXPECT_TRUE(held) << step;
    }
    EXPECT_TRUE(steps.count("journal.staged") && steps.count("journal.write") && steps.count("commit.synced") &&
                steps.count("commit.unlinked"))
        << steps.size();
    ::close(g_workingProbe);
    d4close(a);
}

// The NAME bytes of a record as the file holds them, read past the engine.
std::string nameOnDisk(const std::string& path, long recNo) {
    std::string bytes = readAll(path);
    const auto* b = reinterpret_cast<const uint8_t*>(bytes.data());
    size_t at = xbase::getU16(b + 8) + size_t(recNo - 1) * xbase::getU16(b + 10) + 1;
    return at + 10 <= bytes.size() ? bytes.substr(at, 10) : std::string();
}

std::string nameAt(DATA4* d, long recNo) { return d4go(d, recNo) == 0 ? fieldText(d, "NAME") : "<no record>"; }

// With write-behind (optimizeWrite) the table lock keeps appends and changes in memory:
// this connection's handles see them, the file and other processes see them at unlock.
TEST_F(LockTest, WriteBehindUnderTheTableLockReachesOthersAtUnlock) {
    for (int mode : {OPT4ALL, OPT4EXCLUSIVE}) {
        SCOPED_TRACE(mode);
        Peer peer;
        m_e.cb.optimizeWrite = mode;
        m_e.cb.accessMode = mode == OPT4ALL ? OPEN4DENY_NONE : OPEN4DENY_RW;
        DATA4* a = open("a.dbf");
        DATA4* b = open("a.dbf");  // a second handle of the same connection
        ASSERT_TRUE(a && b);
        if (mode == OPT4ALL) ASSERT_EQ(peer.run(openCmd("a.dbf")), 0);
        const long before = d4recCount(a);
        const long rec = mode == OPT4ALL ? 2 : 3;
        const std::string path = m_dir.file("a.dbf");
        ASSERT_EQ(d4lockAll(a), 0);
        for (int i = 0; i < 3; ++i) ASSERT_EQ(appendRow(a, "held", 7), 0);
        ASSERT_EQ(d4go(a, rec), 0);
        f4assign(d4field(a, "NAME"), "changed");
        ASSERT_EQ(d4go(a, before + 2), 0);  // the change leaves the record buffer, not the connection
        f4assign(d4field(a, "NAME"), "tail");
        ASSERT_EQ(d4go(a, 1), 0);

        EXPECT_EQ(headerCount(path), before);
        EXPECT_EQ(nameOnDisk(path, rec), "row       ");
        if (mode == OPT4ALL) EXPECT_EQ(peer.run("count"), before);
        EXPECT_EQ(d4recCount(b), before + 3);
        EXPECT_EQ(nameAt(b, rec), "changed   ");
        EXPECT_EQ(nameAt(b, before + 2), "tail      ");
        EXPECT_EQ(nameAt(b, before + 3), "held      ");

        ASSERT_EQ(d4flush(a), 0);  // d4flush writes it all, and the hold goes on
        EXPECT_EQ(headerCount(path), before + 3);
        EXPECT_EQ(nameOnDisk(path, rec), "changed   ");
        EXPECT_EQ(nameOnDisk(path, before + 2), "tail      ");
        ASSERT_EQ(appendRow(a, "last", 8), 0);
        EXPECT_EQ(headerCount(path), before + 3);
        ASSERT_EQ(d4unlock(a), 0);
        EXPECT_EQ(headerCount(path), before + 4);
        EXPECT_EQ(nameOnDisk(path, before + 4), "last      ");
        if (mode == OPT4ALL) EXPECT_EQ(peer.run("count"), before + 4);
        d4close(b);
        d4close(a);
        EXPECT_EQ(readAll(path).back(), char(0x1A));  // the end mark after the last record
    }
}

// Many buffered appends go down early in pieces; the count waits for the unlock, and every
// record reads back right on the way, on disk already or still in memory.
TEST_F(LockTest, WriteBehindOfManyAppendsCountsThemAtUnlock) {
    m_e.cb.optimizeWrite = OPT4ALL;
    DATA4* a = open("a.dbf");
    ASSERT_NE(a, nullptr);
    const std::string path = m_dir.file("a.dbf");
    const long before = d4recCount(a);
    constexpr int kMany = 8000;  // several times the buffer
    ASSERT_EQ(d4lockAll(a), 0);
    for (int i = 0; i < kMany; ++i) ASSERT_EQ(appendRow(a, ("n" + std::to_string(i)).c_str(), i), 0);
    EXPECT_EQ(headerCount(path), before);
    EXPECT_GT(long(readAll(path).size()), 100000L);  // the early pieces are in the file
    EXPECT_EQ(d4recCount(a), before + kMany);
    long n = 0;
    for (int rc = d4top(a); rc == 0; rc = d4skip(a, 1), ++n)
        if (n >= before) ASSERT_EQ(fieldText(a, "NAME"), ("n" + std::to_string(n - before) + "          ").substr(0, 10));
    EXPECT_EQ(n, before + kMany);
    EXPECT_EQ(nameAt(a, before + kMany), ("n" + std::to_string(kMany - 1) + "          ").substr(0, 10));
    ASSERT_EQ(d4unlock(a), 0);
    EXPECT_EQ(headerCount(path), before + kMany);
    std::string bytes = readAll(path);
    EXPECT_EQ(bytes.back(), char(0x1A));
    EXPECT_EQ(nameOnDisk(path, before + 1), "n0        ");
    EXPECT_EQ(nameOnDisk(path, before + kMany), ("n" + std::to_string(kMany - 1) + "          ").substr(0, 10));
    d4close(a);
}

// Changes kept back by the hold, in any order and some more than once, read back as last
// written, and go down at the unlock, runs of neighbours and lone records alike.
TEST_F(LockTest, WriteBehindOfScatteredChangesWritesEachAsLastChanged) {
    m_e.cb.optimizeWrite = OPT4ALL;
    DATA4* a = open("a.dbf");
    ASSERT_NE(a, nullptr);
    const std::string path = m_dir.file("a.dbf");
    for (int i = 0; i < 60; ++i) ASSERT_EQ(appendRow(a, "row", i), 0);
    const long n = d4recCount(a);
    const std::string was = nameOnDisk(path, 1), untouched = nameOnDisk(path, 5);
    std::map<long, std::string> want;
    ASSERT_EQ(d4lockAll(a), 0);
    for (int round = 0; round < 2; ++round)
        for (long i = 0, r = 0; i < n; ++i) {
            r = (r + 7) % n;  // scattered, leaving runs of four neighbours
            if (round == 0 && r % 5 == 4) continue;
            if (round == 1 && r % 3 != 0) continue;  // some of them again
            std::string name = "c" + std::to_string(round) + "_" + std::to_string(r + 1);
            ASSERT_EQ(d4go(a, r + 1), 0);
            f4assign(d4field(a, "NAME"), name.c_str());
            name.resize(10, ' ');
            want[r + 1] = name;
        }
    ASSERT_EQ(d4go(a, 1), 0);
    EXPECT_EQ(nameOnDisk(path, 1), was);
    for (const auto& [r, name] : want) ASSERT_EQ(nameAt(a, r), name) << r;
    ASSERT_EQ(d4unlock(a), 0);
    for (const auto& [r, name] : want) ASSERT_EQ(nameOnDisk(path, r), name) << r;
    EXPECT_EQ(nameOnDisk(path, 5), untouched);
    EXPECT_EQ(readAll(path).back(), char(0x1A));
    d4close(a);
}

// A transaction keeps its records back until the commit; a rollback drops them, and what
// a table hold kept back before the transaction began is no part of it.
TEST_F(LockTest, WriteBehindInATransactionReachesOthersAtCommit) {
    Peer peer;
    m_e.cb.optimizeWrite = OPT4ALL;
    DATA4* a = open("a.dbf");
    ASSERT_NE(a, nullptr);
    ASSERT_EQ(peer.run(openCmd("a.dbf")), 0);
    const std::string path = m_dir.file("a.dbf");
    const long before = d4recCount(a);

    ASSERT_EQ(d4lockAll(a), 0);
    ASSERT_EQ(appendRow(a, "pre", 1), 0);  // kept back by the hold
    ASSERT_EQ(code4tranStart(&m_e.cb), 0);
    EXPECT_EQ(headerCount(path), before + 1);
    ASSERT_EQ(appendRow(a, "in", 2), 0);
    ASSERT_EQ(d4go(a, 1), 0);
    f4assign(d4field(a, "NAME"), "undone");
    ASSERT_EQ(d4flush(a), 0);
    EXPECT_EQ(peer.run("count"), before + 1);
    ASSERT_EQ(code4tranRollback(&m_e.cb), 0);
    EXPECT_EQ(d4recCount(a), before + 1);
    EXPECT_EQ(nameAt(a, 1), "row       ");
    EXPECT_EQ(nameAt(a, before + 1), "pre       ");
    ASSERT_EQ(d4unlock(a), 0);

    ASSERT_EQ(code4tranStart(&m_e.cb), 0);
    ASSERT_EQ(appendRow(a, "kept", 3), 0);
    ASSERT_EQ(d4go(a, 1), 0);
    f4assign(d4field(a, "NAME"), "committed");
    ASSERT_EQ(d4flush(a), 0);
    EXPECT_EQ(headerCount(path), before + 1);
    EXPECT_EQ(nameOnDisk(path, 1), "row       ");
    EXPECT_EQ(peer.run("count"), before + 1);
    ASSERT_EQ(code4tranCommit(&m_e.cb), 0);
    EXPECT_EQ(peer.run("count"), before + 2);
    EXPECT_EQ(nameOnDisk(path, 1), "committed ");
    EXPECT_EQ(nameOnDisk(path, before + 2), "kept      ");
    d4close(a);
}
}  // namespace

// Lock lists between processes on the real clock: a list that waits is served before one
// that asked later, lists over the same tables in opposite orders never wait on each other
// for ever, a waiter that dies in the queue holds nobody up, and a bounded wait ends at its
// own time-out even behind a longer waiter.
class LockLists : public ::testing::Test {
protected:
    void SetUp() override {
        // Lists take their tables by file identity: a.dbf must be the first of the two, so
        // that each test waits where it means to. Both tables are made alike, so when b's
        // file number comes first the two .dbf files change names (the memo files stay, as
        // each names its own table).
        make("a.dbf");
        make("b.dbf");
        if (inode("a.dbf") > inode("b.dbf")) {
            const std::string a = m_dir.file("a.dbf"), b = m_dir.file("b.dbf"), t = m_dir.file("swap.dbf");
            ASSERT_EQ(::rename(a.c_str(), t.c_str()), 0);
            ASSERT_EQ(::rename(b.c_str(), a.c_str()), 0);
            ASSERT_EQ(::rename(t.c_str(), b.c_str()), 0);
        }
        ASSERT_LT(inode("a.dbf"), inode("b.dbf"));
    }
    void make(const char* name) {
        DATA4* d = d4create(&m_e.cb, m_dir.file(name).c_str(), allTypesFields(), nullptr);
        ASSERT_NE(d, nullptr);
        for (int i = 0; i < 3; ++i) ASSERT_EQ(appendRow(d, "row", i), 0);
        d4close(d);
    }
    ino_t inode(const char* name) const {
        struct stat st {};
        return ::stat(m_dir.file(name).c_str(), &st) == 0 ? st.st_ino : 0;
    }
    // A peer with both tables open (table 0 a, table 1 b) that waits as WAIT4EVER does.
    void prepare(Peer& p, const char* list) {
        ASSERT_EQ(p.run("use 1"), 0);
        ASSERT_EQ(p.run("open " + m_dir.file("b.dbf")), 0);
        ASSERT_EQ(p.run("use 0"), 0);
        ASSERT_EQ(p.run("open " + m_dir.file("a.dbf")), 0);
        ASSERT_EQ(p.run("attempts -1"), 0);
        ASSERT_EQ(p.run("timeout 20"), 0);
        // Pairs of table and lock: "a*b1" is a whole, then record 1 of b.
        for (const char* c = list; c[0] && c[1]; c += 2) {
            ASSERT_EQ(p.run(c[0] == 'a' ? "use 0" : "use 1"), 0);
            ASSERT_EQ(p.run(c[1] == '*' ? std::string("addall") : std::string("add ") + c[1]), 0);
        }
    }
    TempDir m_dir;
    Engine m_e;
};

// Whatever each waits for, a list or a single lock, on a list's first table or on its
// second while it holds the first, the one that asked first is served first.
TEST_F(LockLists, AWaiterIsServedBeforeALaterAsker) {
    struct Case {
        const char* held;   // the table this process holds whole while both line up
        const char* first;  // a list ("a*b1") or, when empty, a single d4lockAll of `held`
        const char* later;
    } cases[] = {
        {"a.dbf", "a*b1", "b1a*"},  // both wait at the list's first table
        {"b.dbf", "a1b*", "a2b*"},  // both hold a record of a and wait at the second table
        {"a.dbf", "a*b1", ""},      // a list against a later single lock
        {"a.dbf", "", "a*b1"},      // a single lock against a later list
        {"b.dbf", "a1b*", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.held) + " " + c.first + " / " + c.later);
        Peer first, later;
        const bool heldIsA = c.held[0] == 'a';
        for (auto [peer, list] : {std::pair{&first, c.first}, std::pair{&later, c.later}}) {
            prepare(*peer, list);
            if (!*list) {
                ASSERT_EQ(peer->run(heldIsA ? "use 0" : "use 1"), 0);
            }
        }
        DATA4* held = d4open(&m_e.cb, m_dir.file(c.held).c_str());
        ASSERT_NE(held, nullptr);
        ASSERT_EQ(d4lockAll(held), 0);
        ASSERT_TRUE(first.send(*c.first ? "code4lock" : "lockall"));
        ASSERT_TRUE(waitQueued(m_dir.file(c.held), 1)) << "the first asker did not line up";
        ASSERT_TRUE(later.send(*c.later ? "code4lock" : "lockall"));
        ASSERT_TRUE(waitQueued(m_dir.file(c.held), 2)) << "the later asker did not line up";
        ASSERT_EQ(d4unlock(held), 0);
        int rc = -1;
        ASSERT_TRUE(first.receive(20000, rc));
        EXPECT_EQ(rc, 0);
        EXPECT_FALSE(later.receive(300, rc)) << "the later asker got in first";
        EXPECT_EQ(first.run("unlockall"), 0);
        ASSERT_TRUE(later.receive(20000, rc));
        EXPECT_EQ(rc, 0);
        EXPECT_EQ(d4lock(held, 3), r4locked);  // the later asker holds the table whole now
        EXPECT_EQ(later.run("unlockall"), 0);
        d4close(held);
    }
}

// A bounded waiter whose time-out comes while the queue moves on keeps its place: served
// after the two that asked before it and before the one that asked after, although the
// whole wait is longer than its time-out. Each of the two holds takes a little over half
// the time-out: together they outlast it for certain, and each leaves a wide margin for a
// loaded machine.
TEST_F(LockLists, ABoundedWaiterKeepsItsPlaceWhileTheQueueMovesOn) {
    Peer p0, p1, bounded, p3;
    Peer* order[] = {&p0, &p1, &bounded, &p3};
    for (Peer* p : order) prepare(*p, "a*");
    ASSERT_EQ(bounded.run("attempts 16"), 0);  // 1.5 s with the default delay
    constexpr int kHoldMillis = 800;
    DATA4* a = d4open(&m_e.cb, m_dir.file("a.dbf").c_str());
    ASSERT_NE(a, nullptr);
    ASSERT_EQ(d4lockAll(a), 0);
    // While they line up this hold shows itself at work (the engine's sign, held by hand), so
    // that no time-out runs out however long lining up takes on a loaded machine.
    const int fd = ::open(m_dir.file("a.dbf").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    ASSERT_TRUE(ShowWorking(fd, true));
    for (int i = 0; i < 4; ++i) {
        ASSERT_TRUE(order[i]->send("code4lock"));
        ASSERT_TRUE(waitQueued(m_dir.file("a.dbf"), i + 1)) << "waiter " << i << " did not line up";
    }
    ::close(fd);
    ASSERT_EQ(d4unlock(a), 0);
    for (int i = 0; i < 4; ++i) {
        int rc = -1;
        ASSERT_TRUE(order[i]->receive(20000, rc)) << "waiter " << i << " was not served";
        EXPECT_EQ(rc, 0) << "waiter " << i;
        for (int j = i + 1; j < 4; ++j)
            EXPECT_FALSE(order[j]->receive(0, rc)) << "waiter " << j << " answered " << rc << " before waiter " << i;
        if (i < 2) std::this_thread::sleep_for(std::chrono::milliseconds(kHoldMillis));
        ASSERT_EQ(order[i]->run("unlockall"), 0);
    }
    d4close(a);
}

TEST_F(LockLists, AWaiterKilledInTheQueueDoesNotBlockIt) {
    DATA4* a = d4open(&m_e.cb, m_dir.file("a.dbf").c_str());
    ASSERT_NE(a, nullptr);
    Peer head, dies, next;
    prepare(head, "a*b1");
    prepare(dies, "a*b1");
    prepare(next, "b1a*");
    ASSERT_EQ(d4lockAll(a), 0);
    const std::string queue = m_dir.file("a.dbf");
    ASSERT_TRUE(head.send("code4lock"));
    ASSERT_TRUE(waitQueued(queue, 1));
    ASSERT_TRUE(dies.send("code4lock"));
    ASSERT_TRUE(waitQueued(queue, 2));
    ASSERT_TRUE(next.send("code4lock"));
    ASSERT_TRUE(waitQueued(queue, 3));
    head.kill();  // the queue's head, polling for the lock
    dies.kill();  // waiting in the kernel
    ASSERT_EQ(d4unlock(a), 0);
    int rc = -1;
    ASSERT_TRUE(next.receive(20000, rc));
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(next.run("unlockall"), 0);
    EXPECT_EQ(d4lockAll(a), 0);
    d4close(a);
}

TEST_F(LockLists, ABoundedWaitEndsAtItsOwnTimeOutBehindALongerOne) {
    DATA4* a = d4open(&m_e.cb, m_dir.file("a.dbf").c_str());
    ASSERT_NE(a, nullptr);
    Peer patient, brief;
    prepare(patient, "a*b1");
    prepare(brief, "a*b1");
    ASSERT_EQ(brief.run("attempts 3"), 0);  // 0.2 s with the default delay
    ASSERT_EQ(d4lockAll(a), 0);
    ASSERT_TRUE(patient.send("code4lock"));
    ASSERT_TRUE(waitQueued(m_dir.file("a.dbf"), 1));
    const auto t0 = std::chrono::steady_clock::now();
    ASSERT_TRUE(brief.send("code4lock"));
    int rc = 0;
    ASSERT_TRUE(brief.receive(15000, rc)) << "the bounded wait stood behind the other";
    EXPECT_EQ(rc, r4locked);
    // Well before the wait's overall cap (10 s past its time-out) and the other's 20 s.
    EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(6));
    ASSERT_EQ(d4unlock(a), 0);
    ASSERT_TRUE(patient.receive(20000, rc));
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(brief.run("code4lock"), r4locked);  // the refused list stays queued
    EXPECT_EQ(patient.run("unlockall"), 0);
    EXPECT_EQ(brief.run("code4lock"), 0);
    EXPECT_EQ(brief.run("unlockall"), 0);
    d4close(a);
}

// A list that waited its turn on its first table, for longer than its time-out, waits its
// turn on the second as well instead of giving the first back at once. The two waits on
// the first table take a little over half the time-out each: together longer for certain,
// each within it by a wide margin.
TEST_F(LockLists, AListKeepsItsTurnFromOneTableToTheNext) {
    Peer single, list;
    ASSERT_EQ(single.run("open " + m_dir.file("a.dbf")), 0);
    ASSERT_EQ(single.run("attempts -1"), 0);
    prepare(list, "a*");
    ASSERT_EQ(list.run("use 1"), 0);
    ASSERT_EQ(list.run("addall"), 0);
    ASSERT_EQ(list.run("attempts 16"), 0);  // 1.5 s with the default delay
    constexpr auto kHold = std::chrono::milliseconds(800);
    DATA4* a = d4open(&m_e.cb, m_dir.file("a.dbf").c_str());
    DATA4* b = d4open(&m_e.cb, m_dir.file("b.dbf").c_str());
    ASSERT_TRUE(a && b);
    code4unlockAutoSet(&m_e.cb, 0);
    ASSERT_EQ(d4lockAll(a), 0);
    ASSERT_EQ(d4lockAll(b), 0);
    ASSERT_TRUE(single.send("lockall"));
    ASSERT_TRUE(waitQueued(m_dir.file("a.dbf"), 1));
    ASSERT_TRUE(list.send("code4lock"));
    ASSERT_TRUE(waitQueued(m_dir.file("a.dbf"), 2));
    std::this_thread::sleep_for(kHold);
    ASSERT_EQ(d4unlock(a), 0);
    int rc = -1;
    ASSERT_TRUE(single.receive(20000, rc));
    ASSERT_EQ(rc, 0);
    std::this_thread::sleep_for(kHold);  // the list is the queue's head meanwhile, within its time-out
    ASSERT_EQ(single.run("unlock"), 0);
    EXPECT_FALSE(list.receive(150, rc)) << "the list gave its turn up at the second table: " << rc;
    ASSERT_EQ(d4unlock(b), 0);
    ASSERT_TRUE(list.receive(20000, rc));
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(d4lock(b, 1), r4locked);
    EXPECT_EQ(d4lock(a, 1), r4locked);
    EXPECT_EQ(list.run("unlockall"), 0);
    d4close(a);
    d4close(b);
}

// A holder that syncs what it holds (a commit on a slow disk) is at work, not stuck: bounded
// waiters, the queue's head and the one behind it, wait past their time-out while it
// works, and give up within their time-out once it holds the table without working. The
// time-out is long enough for each to line up within it on a loaded machine.
TEST_F(LockLists, ABoundedWaitOutlastsItsTimeOutOnlyWhileTheHolderWorks) {
    Peer head, behind;
    for (Peer* p : {&head, &behind}) {
        prepare(*p, "a*");
        ASSERT_EQ(p->run("attempts 16"), 0);  // 1.5 s with the default delay
    }
    DATA4* a = d4open(&m_e.cb, m_dir.file("a.dbf").c_str());
    ASSERT_NE(a, nullptr);
    ASSERT_EQ(d4lockAll(a), 0);
    // The holder's sign that it is syncing, as the engine gives it, held here by hand.
    const int fd = ::open(m_dir.file("a.dbf").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    ASSERT_TRUE(ShowWorking(fd, true));
    ASSERT_TRUE(head.send("code4lock"));
    ASSERT_TRUE(waitQueued(m_dir.file("a.dbf"), 1));
    ASSERT_TRUE(behind.send("code4lock"));
    ASSERT_TRUE(waitQueued(m_dir.file("a.dbf"), 2));
    int rc = -1;
    EXPECT_FALSE(head.receive(2500, rc)) << "the head gave up while the holder worked: " << rc;
    EXPECT_FALSE(behind.receive(0, rc)) << "the waiter behind gave up while the holder worked: " << rc;
    ASSERT_TRUE(ShowWorking(fd, false));
    const auto stopped = std::chrono::steady_clock::now();
    for (Peer* p : {&head, &behind}) {
        ASSERT_TRUE(p->receive(15000, rc));
        EXPECT_EQ(rc, r4locked);
    }
    // Well before the overall cap (10 s past the time-out), which a wait that kept counting
    // the holder's work would reach.
    EXPECT_LT(std::chrono::steady_clock::now() - stopped, std::chrono::seconds(6));
    ::close(fd);
    d4close(a);
}

// A waiter in line does not take a head that has not run for its whole time-out for a stuck
// queue, while the table is free (a hand-over the head has yet to make) or its holder is at
// work: on a loaded processor the head may not run for that long. It gives up only when
// the same head stands behind a holder that keeps the table without working. The head is
// stopped (its attempt under way done, and refused) before the table is freed, and both
// before the waiter lines up: its time-out then passes in that state however late this
// process runs.
TEST_F(LockLists, AWaiterInLineKeepsItsPlaceWhileTheHeadDoesNotRun) {
    DATA4* a = d4open(&m_e.cb, m_dir.file("a.dbf").c_str());
    ASSERT_NE(a, nullptr);
    const int fd = ::open(m_dir.file("a.dbf").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    for (bool holderWorks : {false, true}) {
        SCOPED_TRACE(holderWorks ? "the holder at work" : "the table free");
        Peer head, behind;
        prepare(head, "a*");
        prepare(behind, "a*");
        ASSERT_EQ(behind.run("attempts 16"), 0);  // 1.5 s with the default delay
        ASSERT_EQ(d4lockAll(a), 0);
        if (holderWorks) ASSERT_TRUE(ShowWorking(fd, true));
        ASSERT_TRUE(head.send("code4lock"));
        ASSERT_TRUE(waitQueued(m_dir.file("a.dbf"), 1));
        ASSERT_TRUE(head.stop());  // before the table is freed: its attempt under way has failed
        if (!holderWorks) ASSERT_EQ(d4unlock(a), 0);
        ASSERT_TRUE(behind.send("code4lock"));
        ASSERT_TRUE(waitQueued(m_dir.file("a.dbf"), 2));
        int rc = -1;
        EXPECT_FALSE(behind.receive(2500, rc)) << "the waiter behind a head that did not run gave up: " << rc;
        if (holderWorks) {
            // Kept, and not working: now the waiter's time-out counts.
            ASSERT_TRUE(ShowWorking(fd, false));
            // Within 7 s: before the overall cap, 10 s past the time-out.
            ASSERT_TRUE(behind.receive(7000, rc));
            EXPECT_EQ(rc, r4locked);
            ASSERT_EQ(d4unlock(a), 0);
        }
        ASSERT_EQ(::kill(head.pid(), SIGCONT), 0);
        ASSERT_TRUE(head.receive(20000, rc));
        EXPECT_EQ(rc, 0);
        ASSERT_EQ(head.run("unlockall"), 0);
        if (!holderWorks) {
            ASSERT_TRUE(behind.receive(20000, rc));
            EXPECT_EQ(rc, 0);
            ASSERT_EQ(behind.run("unlockall"), 0);
        }
    }
    ::close(fd);
    d4close(a);
}

// Two processes take lists of both tables whole, in opposite orders, with an append under
// each: every list is granted, none waits out its time-out.
TEST_F(LockLists, OppositeOrdersNeverDeadlock) {
    constexpr int kRounds = 150;
    std::vector<pid_t> kids;
    for (int p = 0; p < 2; ++p) {
        pid_t pid = ::fork();
        if (pid == 0) {
            Engine e;
            e.cb.lockAttempts = WAIT4EVER;
            code4timeoutSet(&e.cb, 20);
            code4unlockAutoSet(&e.cb, 0);
            DATA4* t[2] = {d4open(&e.cb, m_dir.file("a.dbf").c_str()), d4open(&e.cb, m_dir.file("b.dbf").c_str())};
            if (!t[0] || !t[1]) ::_exit(1);
            for (int i = 0; i < kRounds; ++i) {
                code4lockClear(&e.cb);
                d4lockAddAll(t[p]);
                d4lockAddAll(t[1 - p]);
                if (code4lock(&e.cb) != 0) ::_exit(2);
                for (DATA4* d : t)
                    if (appendRow(d, "post", i) != 0) ::_exit(3);
                if (code4unlock(&e.cb) != 0) ::_exit(4);
            }
            code4initUndo(&e.cb);
            ::_exit(0);
        }
        kids.push_back(pid);
    }
    for (pid_t pid : kids) {
        int status = 0;
        ::waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    }
    for (const char* name : {"a.dbf", "b.dbf"}) {
        DATA4* d = d4open(&m_e.cb, m_dir.file(name).c_str());
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d4recCount(d), 3 + 2 * kRounds) << name;
        d4close(d);
    }
}

// Eight processes post to one balance under its record lock with the default wait: nothing
// is lost or refused, and every posting is logged once. How long they wait and how they
// take turns depends on how the system runs them: lock_bench reports those figures.
TEST(FairLocks, EightProcessesPostingToOneBalanceLoseNothing) {
    constexpr int kProcs = 8, kPosts = 500;
    TempDir dir;
    {
        Engine e;
        DATA4* d = d4create(&e.cb, dir.file("bal.dbf").c_str(), allTypesFields(), nullptr);
        ASSERT_NE(d, nullptr);
        ASSERT_EQ(appendRow(d, "balance", 0), 0);
        d4close(d);
    }
    const std::string log = dir.file("order.log");
    int start[2], ready[2];
    ASSERT_EQ(::pipe(start), 0);
    ASSERT_EQ(::pipe(ready), 0);
    std::vector<pid_t> kids;
    for (int p = 0; p < kProcs; ++p) {
        pid_t pid = ::fork();
        if (pid == 0) {
            ::close(start[1]);
            ::close(ready[0]);
            Engine e;
            e.cb.lockAttempts = WAIT4EVER;
            e.cb.lockDelay = 10;
            DATA4* d = d4open(&e.cb, dir.file("bal.dbf").c_str());
            int out = ::open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
            if (!d || out < 0) ::_exit(1);
            if (::write(ready[1], "r", 1) != 1) ::_exit(8);
            char go;
            if (::read(start[0], &go, 1) < 0) ::_exit(7);  // all start together: the pipe closes
            for (int i = 0; i < kPosts; ++i) {
                if (d4lock(d, 1) != 0) ::_exit(2);
                if (d4go(d, 1) != 0) ::_exit(3);
                f4assignDouble(d4field(d, "AMOUNT"), f4double(d4field(d, "AMOUNT")) + 1);
                if (d4flush(d) != 0) ::_exit(4);
                char who = char('a' + p);
                if (::write(out, &who, 1) != 1) ::_exit(5);
                if (d4unlock(d) != 0) ::_exit(6);
            }
            ::_exit(0);
        }
        kids.push_back(pid);
    }
    ::close(start[0]);
    ::close(ready[1]);
    char r;
    for (int p = 0; p < kProcs; ++p) ASSERT_EQ(::read(ready[0], &r, 1), 1) << "a child did not open the table";
    ::close(ready[0]);
    ::close(start[1]);
    for (pid_t pid : kids) {
        int status = 0;
        ::waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    }
    Engine e;
    DATA4* d = d4open(&e.cb, dir.file("bal.dbf").c_str());
    ASSERT_NE(d, nullptr);
    ASSERT_EQ(d4go(d, 1), 0);
    EXPECT_EQ(f4long(d4field(d, "AMOUNT")), kProcs * kPosts);  // no update lost
    d4close(d);
    std::string order = readAll(log);
    ASSERT_EQ(order.size(), size_t(kProcs * kPosts));
    for (int p = 0; p < kProcs; ++p) EXPECT_EQ(std::count(order.begin(), order.end(), char('a' + p)), kPosts) << p;
}
