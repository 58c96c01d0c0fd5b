// The journal on its own: before-images restore overwritten and grown files on rollback and
// after a crash, commit keeps the changes, and a live owner's journal is left alone.
#include "platform/xbase/file.h"
#include "platform/xbase/journal.h"
#include "platform/xbase/xbase.h"
#include "xbase_test_support.h"

#include <csignal>
#include <filesystem>
#include <string>
#include <utility>

using namespace xbase;
using xbase_test::readAll;
using xbase_test::TempDir;
using xbase_test::writeAll;

namespace {

// Overwrites part of a.bin, grows b.bin in a sub-folder and truncates c.bin.
int changeFiles(const TempDir& dir, IoContext& io) {
    File a, b, c;
    if (a.open(&io, dir.file("a.bin"), false) || b.open(&io, dir.file("sub/b.bin"), false) ||
        c.open(&io, dir.file("c.bin"), false))
        return 1;
    if (a.write(2, "XYZ", 3) || a.write(3, "QQQQQQQQ", 8)) return 2;
    if (b.write(4, "grown", 5)) return 3;
    if (c.truncate(1)) return 4;
    return 0;
}

class JournalTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directory(m_dir.file("sub"));
        writeAll(m_dir.file("a.bin"), "0123456789");
        writeAll(m_dir.file("sub/b.bin"), "bbbb");
        writeAll(m_dir.file("c.bin"), "cccccc");
    }
    void expectOriginal() {
        EXPECT_EQ(readAll(m_dir.file("a.bin")), "0123456789");
        EXPECT_EQ(readAll(m_dir.file("sub/b.bin")), "bbbb");
        EXPECT_EQ(readAll(m_dir.file("c.bin")), "cccccc");
    }
    void expectChanged() {
        EXPECT_EQ(readAll(m_dir.file("a.bin")), "01XQQQQQQQQ");
        EXPECT_EQ(readAll(m_dir.file("sub/b.bin")), "bbbbgrown");
        EXPECT_EQ(readAll(m_dir.file("c.bin")), "c");
    }
    int journalFiles() { return xbase_test::journalFiles(m_dir.path()); }
    TempDir m_dir;
};

TEST_F(JournalTest, RollbackRestoresOverwrittenGrownAndTruncatedFiles) {
    Journal j;
    IoContext io{&j};
    ASSERT_EQ(changeFiles(m_dir, io), 0);
    expectChanged();
    EXPECT_EQ(journalFiles(), 2);  // master beside a.bin, child beside b.bin
    ASSERT_EQ(j.rollback(), 0);
    expectOriginal();
    EXPECT_EQ(journalFiles(), 0);
}

TEST_F(JournalTest, CommitKeepsChangesAndRemovesJournals) {
    Journal j;
    IoContext io{&j};
    ASSERT_EQ(changeFiles(m_dir, io), 0);
    ASSERT_EQ(j.syncAll(), 0);
    ASSERT_EQ(j.commit(), 0);
    expectChanged();
    EXPECT_EQ(journalFiles(), 0);
    EXPECT_EQ(Journal::recoverDirectory(m_dir.path()), 0);
    expectChanged();
}

// A child dies at each step; recovery in the parent gives all or nothing.
TEST_F(JournalTest, CrashAtEachStepRecoversToAllOrNothing) {
    struct Case {
        const char* step;
        bool committed;
    } cases[] = {{"journal.created", false}, {"journal.staged", false}, {"data.write", false},
                 {"commit.synced", false},   {"commit.unlinked", true},   {"rollback.half", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.step);
        SetUp();
        static const char* target;
        target = c.step;
        int rc = xbase_test::runChild([&] {
            setCrashHook([](const char* step) {
                if (std::string(step) == target) raise(SIGKILL);
            });
            Journal j;
            IoContext io{&j};
            if (changeFiles(m_dir, io) != 0) return 1;
            if (std::string(target) == "rollback.half") return j.rollback() == 0 ? 2 : 3;
            if (j.syncAll() != 0) return 4;
            crashPoint("commit.synced");
            return j.commit() == 0 ? 5 : 6;
        });
        EXPECT_EQ(rc, 128 + SIGKILL);
        EXPECT_EQ(Journal::liveJournalIn(m_dir.path()), 0);
        EXPECT_EQ(Journal::recoverDirectory(m_dir.path()), 0);
        EXPECT_EQ(Journal::recoverDirectory(m_dir.path() + "/sub"), 0);
        if (c.committed)
            expectChanged();
        else
            expectOriginal();
        EXPECT_EQ(journalFiles(), 0);
    }
}

TEST_F(JournalTest, LiveOwnersJournalIsNotRecovered) {
    Journal j;
    IoContext io{&j};
    ASSERT_EQ(changeFiles(m_dir, io), 0);
    EXPECT_EQ(Journal::liveJournalIn(m_dir.path()), 1);
    EXPECT_EQ(Journal::recoverDirectory(m_dir.path()), 0);
    expectChanged();
    ASSERT_EQ(j.rollback(), 0);
    expectOriginal();
}

// Recovery opens a live owner's journal and the owner commits before recovery tries its
// lock: the lock comes free, yet the commit stands.
TEST_F(JournalTest, ACommitWhileRecoveryLooksStands) {
    static Journal* owner;
    Journal j;
    owner = &j;
    IoContext io{&j};
    ASSERT_EQ(changeFiles(m_dir, io), 0);
    ASSERT_EQ(j.syncAll(), 0);
    setCrashHook([](const char* step) {
        if (std::string(step) == "recovery.opened" && owner) EXPECT_EQ(std::exchange(owner, nullptr)->commit(), 0);
    });
    EXPECT_EQ(Journal::recoverDirectory(m_dir.path()), 0);
    setCrashHook(nullptr);
    EXPECT_EQ(owner, nullptr);
    expectChanged();
    EXPECT_EQ(Journal::recoverDirectory(m_dir.path() + "/sub"), 0);
    expectChanged();
    EXPECT_EQ(journalFiles(), 0);
}

// Recovery runs just as a transaction makes its journals, before the owner has locked them,
// and removes the unlocked scratch file; the owner makes it again and then dies: the next
// recovery still finds its journals and puts everything back.
TEST_F(JournalTest, AJournalBeingMadeIsNotTakenForADeadOne) {
    static std::string dirs[2];
    static int calls;
    dirs[0] = m_dir.path();
    dirs[1] = m_dir.path() + "/sub";
    calls = 0;
    int rc = xbase_test::runChild([&] {
        setCrashHook([](const char* step) {
            if (std::string(step) == "journal.created" && ++calls <= 3)
                for (const std::string& d : dirs) (void)Journal::recoverDirectory(d);
        });
        Journal j;
        IoContext io{&j};
        if (changeFiles(m_dir, io) != 0) return 1;
        raise(SIGKILL);
        return 2;
    });
    EXPECT_EQ(rc, 128 + SIGKILL);
    EXPECT_EQ(Journal::recoverDirectory(m_dir.path()), 0);
    EXPECT_EQ(Journal::recoverDirectory(m_dir.path() + "/sub"), 0);
    expectOriginal();
    EXPECT_EQ(journalFiles(), 0);
}

// A scratch journal stays while its writer holds it and goes once the writer is dead.
TEST_F(JournalTest, ScratchJournalsOfDeadWritersAreRemovedAndOfLiveOnesKept) {
    static std::string dir;
    static int seen;
    dir = m_dir.path();
    seen = -1;
    {
        Journal j;
        IoContext io{&j};
        setCrashHook([](const char* step) {
            if (std::string(step) != "journal.staged" || seen >= 0) return;
            EXPECT_EQ(Journal::recoverDirectory(dir), 0);
            seen = xbase_test::journalFiles(dir);
        });
        ASSERT_EQ(changeFiles(m_dir, io), 0);
        setCrashHook(nullptr);
        EXPECT_EQ(seen, 1);  // the live writer's scratch file is still there
        ASSERT_EQ(j.syncAll(), 0);
        ASSERT_EQ(j.commit(), 0);
    }
    expectChanged();
    EXPECT_EQ(journalFiles(), 0);

    for (const char* step : {"journal.created", "journal.staged"}) {
        SCOPED_TRACE(step);
        static const char* target;
        target = step;
        int rc = xbase_test::runChild([&] {
            setCrashHook([](const char* s) {
                if (std::string(s) == target) raise(SIGKILL);
            });
            Journal j;
            IoContext io{&j};
            return changeFiles(m_dir, io) == 0 ? 2 : 1;
        });
        ASSERT_EQ(rc, 128 + SIGKILL);
        EXPECT_EQ(journalFiles(), 1);  // the dead writer's "xbase_<id>.xbj.new"
        EXPECT_EQ(Journal::recoverDirectory(m_dir.path()), 0);
        EXPECT_EQ(journalFiles(), 0);
        expectChanged();
    }
}

}  // namespace
