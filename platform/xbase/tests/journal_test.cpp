// The journal on its own: a transaction's writes stay in its pages and read back through its
// files, a rollback drops them, the commit puts them down in three sync rounds, a kill at
// any step of it recovers to all or nothing, and a live owner's journal is left alone.
#include "platform/xbase/file.h"
#include "platform/xbase/journal.h"
#include "platform/xbase/xbase.h"
#include "xbase_test_support.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <mutex>
#include <thread>
#include <vector>
#include <filesystem>
#include <map>
#include <zlib.h>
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

// What the transaction's files read back before the commit.
std::string readThrough(IoContext& io, const std::string& path) {
    File f;
    if (f.open(&io, path, true) != 0) return "<cannot open>";
    std::string out(size_t(std::max<int64_t>(f.size(), 0)), '\0');
    size_t got = 0;
    if (f.readSome(0, out.data(), out.size(), got) != 0) return "<cannot read>";
    out.resize(got);
    return out;
}

TEST_F(JournalTest, WritesStayInThePagesAndARollbackDropsThem) {
    Journal j;
    IoContext io{&j};
    ASSERT_EQ(changeFiles(m_dir, io), 0);
    expectOriginal();
    EXPECT_EQ(journalFiles(), 0);
    EXPECT_EQ(readThrough(io, m_dir.file("a.bin")), "01XQQQQQQQQ");
    EXPECT_EQ(readThrough(io, m_dir.file("sub/b.bin")), "bbbbgrown");
    EXPECT_EQ(readThrough(io, m_dir.file("c.bin")), "c");
    IoContext outside;
    EXPECT_EQ(readThrough(outside, m_dir.file("a.bin")), "0123456789");
    ASSERT_EQ(j.rollback(), 0);
    expectOriginal();
    EXPECT_EQ(journalFiles(), 0);
}

// Pages over pages, a cut below them and a hole past the end read back as a file would.
TEST_F(JournalTest, PagesReadBackLikeTheFileWouldAfterTheSameWrites) {
    Journal j;
    IoContext io{&j};
    File f;
    ASSERT_EQ(f.open(&io, m_dir.file("a.bin"), false), 0);
    ASSERT_EQ(f.write(8, "ab", 2), 0);
    ASSERT_EQ(f.write(4, "cd", 2), 0);
    ASSERT_EQ(f.write(5, "efgh", 4), 0);  // joins both pages
    ASSERT_EQ(f.truncate(7), 0);
    ASSERT_EQ(f.write(12, "z", 1), 0);  // a hole of zeros from 7
    const std::string want = std::string("0123cef") + std::string(5, '\0') + "z";
    EXPECT_EQ(f.size(), int64_t(want.size()));
    EXPECT_EQ(readThrough(io, m_dir.file("a.bin")), want);
    char three[3];
    ASSERT_EQ(f.read(5, three, 3), 0);
    EXPECT_EQ(std::string(three, 3), std::string("ef\0", 3));
    ASSERT_EQ(j.commit(), 0);
    EXPECT_EQ(readAll(m_dir.file("a.bin")), want);
}

// A long run of writes fills pages that touch; writes across their edges, over several of
// them, into the gaps between them and a cut inside one read back and commit as a file would.
TEST_F(JournalTest, ALongRunOfWritesReadsBackAndCommitsLikeTheFile) {
    Journal j;
    IoContext io{&j};
    File f;
    ASSERT_EQ(f.open(&io, m_dir.file("a.bin"), false), 0);
    std::string model = "0123456789";
    auto put = [&](uint64_t at, const std::string& bytes) {
        if (model.size() < at + bytes.size()) model.resize(size_t(at + bytes.size()), '\0');
        model.replace(size_t(at), bytes.size(), bytes);
        return f.write(at, bytes.data(), bytes.size());
    };
    for (int i = 0; i < 3000; ++i) ASSERT_EQ(put(uint64_t(i) * 1000, std::string(1000, char('a' + i % 26))), 0);
    const uint64_t edge = 1 << 20;
    ASSERT_EQ(put(edge - 3, "ACROSS"), 0);
    ASSERT_EQ(put(edge / 2, std::string(2 * edge, 'W')), 0);  // over three pages
    ASSERT_EQ(put(4 * edge, "far"), 0);                         // a gap before it
    ASSERT_EQ(put(4 * edge - 2, "left+"), 0);                   // into the gap and over it
    ASSERT_EQ(put(3 * edge + 100, std::string(edge, 'G')), 0);  // fills the gap's rest
    uint32_t seed = 7;
    for (int i = 0; i < 2000; ++i) {
        seed = seed * 1103515245u + 12345u;
        const uint64_t at = (seed >> 4) % (5 * edge);
        ASSERT_EQ(put(at, std::string(size_t(1 + seed % 5000), char('A' + i % 26))), 0);
    }
    const uint64_t cut = 2 * edge + 12345;
    ASSERT_EQ(f.truncate(cut), 0);
    model.resize(size_t(cut));
    ASSERT_EQ(put(cut + 10, "tail"), 0);  // a hole of zeros after the cut
    EXPECT_EQ(f.size(), int64_t(model.size()));
    EXPECT_TRUE(readThrough(io, m_dir.file("a.bin")) == model);
    ASSERT_EQ(j.commit(), 0);
    EXPECT_TRUE(readAll(m_dir.file("a.bin")) == model);
}

TEST_F(JournalTest, CommitKeepsChangesAndRemovesJournals) {
    Journal j;
    IoContext io{&j};
    ASSERT_EQ(changeFiles(m_dir, io), 0);
    ASSERT_EQ(j.commit(), 0);
    expectChanged();
    EXPECT_EQ(journalFiles(), 0);
    EXPECT_EQ(Journal::recoverDirectory(m_dir.path()), 0);
    expectChanged();
}

// A child dies at each step of its commit, or its recovery dies halfway through; the
// next recovery gives all or nothing.
TEST_F(JournalTest, CrashAtEachStepRecoversToAllOrNothing) {
    struct Case {
        const char* step;
        bool committed;
    } cases[] = {{"journal.created", false}, {"journal.staged", false}, {"journal.flagged", false},
                 {"journal.write", false},   {"data.write", false},     {"commit.synced", false},
                 {"commit.unlinked", true},  {"rollback.half", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.step);
        SetUp();
        static const char* target;
        target = c.step;
        const bool inRecovery = std::string(target) == "rollback.half";
        int rc = xbase_test::runChild([&] {
            setCrashHook([](const char* step) {
                if (std::string(step) == (std::string(target) == "rollback.half" ? "data.write" : target))
                    raise(SIGKILL);
            });
            Journal j;
            IoContext io{&j};
            if (changeFiles(m_dir, io) != 0) return 1;
            return j.commit() == 0 ? 5 : 6;
        });
        EXPECT_EQ(rc, 128 + SIGKILL);
        if (inRecovery) {
            rc = xbase_test::runChild([&] {
                setCrashHook([](const char* step) {
                    if (std::string(step) == "rollback.half") raise(SIGKILL);
                });
                return Journal::recoverDirectory(m_dir.path()) == 0 ? 2 : 3;
            });
            EXPECT_EQ(rc, 128 + SIGKILL);
        }
        EXPECT_GT(journalFiles(), 0);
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

// The commit's syncs: the journals with their folders at once, the files at once, the
// folder after the unlink, each round only once the one before has ended.
TEST_F(JournalTest, ACommitSyncsInThreeRoundsBesideTheUnlink) {
    xbase_test::expectSyncRounds({4, 3, 1});  // as the commit below must make them
    Journal j;
    IoContext io{&j};
    ASSERT_EQ(changeFiles(m_dir, io), 0);
    setSyncHook(xbase_test::recordSync);
    ASSERT_EQ(j.commit(), 0);
    setSyncHook(nullptr);
    expectChanged();
    std::vector<std::vector<std::string>> rounds = xbase_test::syncRounds();
    ASSERT_EQ(rounds.size(), 3u);
    EXPECT_EQ(rounds[0].size(), 4u);  // master, child, their two folders
    EXPECT_EQ(rounds[1].size(), 3u);  // a.bin, b.bin, c.bin
    EXPECT_EQ(rounds[2].size(), 1u);  // the master's folder
}

// A round's steps run at the same time on helpers kept from one round to the next: more
// steps than helpers start more, a process forked from one with helpers (which has none of
// them) runs its rounds too, and a helper step's OS error is the caller's afterwards.
TEST(SideBySide, StepsRunTogetherAlsoInAForkedChild) {
    auto together = [](size_t count) {
        std::mutex m;
        std::condition_variable cv;
        size_t in = 0;
        bool all = true;
        runSideBySide(count, [&](size_t) {
            std::unique_lock<std::mutex> lock(m);
            ++in;
            cv.notify_all();
            if (!cv.wait_for(lock, std::chrono::seconds(5), [&] { return in == count; })) all = false;
        });
        return all && in == count;
    };
    EXPECT_TRUE(together(3));
    EXPECT_TRUE(together(7));
    EXPECT_TRUE(together(2));
    EXPECT_EQ(xbase_test::runChild([&] { return together(4) && together(4) ? 0 : 1; }), 0);
    (void)takeOsError();
    runSideBySide(3, [](size_t i) {
        if (i == 2) noteOsError(EIO);
    });
    EXPECT_EQ(takeOsError(), EIO);
}

// A transaction that rewrites a file whole but changes a byte in every 300 journals and
// writes those bytes only; a kill in the writes rolls back to the file as it was. Bytes
// rewritten as they stood before a cut in the same transaction still go down.
TEST_F(JournalTest, ACommitImagesAndWritesOnlyTheBytesItChanges) {
    std::string before(3 << 20, '\0');
    for (size_t i = 0; i < before.size(); ++i) before[i] = char('a' + (i * 7 + i / 1000) % 26);
    std::string after = before;
    for (size_t i = 150; i < after.size(); i += 300) after[i] = '*';
    writeAll(m_dir.file("big.bin"), before);
    writeAll(m_dir.file("cut.bin"), "0123456789");
    auto change = [&](IoContext& io) {
        File big, cut;
        if (big.open(&io, m_dir.file("big.bin"), false) || cut.open(&io, m_dir.file("cut.bin"), false)) return 1;
        for (size_t at = 0; at < after.size(); at += 4096)
            if (big.write(at, after.data() + at, std::min<size_t>(4096, after.size() - at))) return 2;
        if (cut.truncate(4) || cut.write(4, "456789", 6)) return 3;
        return 0;
    };
    static std::string dir;
    static int64_t journalBytes;
    static int writes;
    dir = m_dir.path();
    journalBytes = writes = 0;
    setCrashHook([](const char* step) {
        const std::string s = step;
        if (s == "data.write") ++writes;
        if (s != "journal.write") return;
        for (const auto& e : std::filesystem::directory_iterator(dir))
            if (e.path().extension() == ".xbj") journalBytes += int64_t(e.file_size());
    });
    {
        Journal j;
        IoContext io{&j};
        ASSERT_EQ(change(io), 0);
        ASSERT_EQ(j.commit(), 0);
    }
    setCrashHook(nullptr);
    EXPECT_TRUE(readAll(m_dir.file("big.bin")) == after);
    EXPECT_EQ(readAll(m_dir.file("cut.bin")), "0123456789");
    // 10,485 changed bytes, each in an image of 22 bytes, where the whole file was 3 MB.
    EXPECT_GT(journalBytes, 0);
    EXPECT_LT(journalBytes, 300 * 1000);
    EXPECT_GE(writes, 2);

    writeAll(m_dir.file("big.bin"), before);
    writeAll(m_dir.file("cut.bin"), "0123456789");
    const int rc = xbase_test::runChild([&] {
        setCrashHook([](const char* step) {
            static int seen = 0;
            if (std::string(step) == "data.write" && ++seen == 2) raise(SIGKILL);
        });
        Journal j;
        IoContext io{&j};
        if (change(io) != 0) return 1;
        return j.commit() == 0 ? 5 : 6;
    });
    EXPECT_EQ(rc, 128 + SIGKILL);
    EXPECT_FALSE(readAll(m_dir.file("big.bin")) == before);  // the kill came inside the writes
    EXPECT_EQ(Journal::recoverDirectory(m_dir.path()), 0);
    EXPECT_TRUE(readAll(m_dir.file("big.bin")) == before);
    EXPECT_EQ(readAll(m_dir.file("cut.bin")), "0123456789");
    EXPECT_EQ(journalFiles(), 0);
}

// Every record of a master journal carries zlib's CRC-32 of its type, length and payload,
// whatever its length: images of one byte to a few hundred, and a long one, as a commit that
// changes a field of every record and one that rewrites a stretch make them.
TEST_F(JournalTest, EveryRecordCarriesTheStandardCrc) {
    std::string before(200000, '.');
    for (size_t i = 0; i < before.size(); ++i) before[i] = char('a' + (i * 13 + i / 777) % 26);
    writeAll(m_dir.file("crc.bin"), before);
    static std::string dir, master;
    dir = m_dir.path();
    master.clear();
    setCrashHook([](const char* step) {
        if (std::string(step) != "journal.write") return;
        for (const auto& e : std::filesystem::directory_iterator(dir))
            if (e.path().extension() == ".xbj") master = readAll(e.path().string());
    });
    {
        Journal j;
        IoContext io{&j};
        File f;
        ASSERT_EQ(f.open(&io, m_dir.file("crc.bin"), false), 0);
        // Changed runs of 1 to 299 bytes, far enough apart to be imaged alone.
        size_t at = 100;
        for (size_t len = 1; len < 300 && at + len < 150000; at += len + 100, ++len)
            ASSERT_EQ(f.write(at, std::string(len, '#').data(), len), 0);
        ASSERT_EQ(f.write(160000, std::string(30000, '=').data(), 30000), 0);
        ASSERT_EQ(j.commit(), 0);
    }
    setCrashHook(nullptr);
    ASSERT_FALSE(master.empty());
    std::map<size_t, int> lengths;  // payload length -> records
    size_t pos = 0;
    while (pos + 9 <= master.size()) {
        const auto* p = reinterpret_cast<const unsigned char*>(master.data() + pos);
        const uint32_t len = uint32_t(p[1]) | uint32_t(p[2]) << 8 | uint32_t(p[3]) << 16 | uint32_t(p[4]) << 24;
        ASSERT_LE(pos + 9 + len, master.size());
        const uint32_t want = uint32_t(p[5 + len]) | uint32_t(p[6 + len]) << 8 | uint32_t(p[7 + len]) << 16 |
                              uint32_t(p[8 + len]) << 24;
        EXPECT_EQ(uint32_t(::crc32(0, p, uInt(5 + len))), want) << "record at " << pos << " of " << len << " bytes";
        ++lengths[len];
        pos += 9 + len;
    }
    EXPECT_EQ(pos, master.size());
    EXPECT_GE(lengths.size(), 250u);  // images of a great many lengths
    EXPECT_GT(lengths.rbegin()->first, 30000u);
}

TEST_F(JournalTest, LiveOwnersJournalIsNotRecovered) {
    static std::string dir;
    static int live;
    dir = m_dir.path();
    live = -1;
    Journal j;
    IoContext io{&j};
    ASSERT_EQ(changeFiles(m_dir, io), 0);
    setCrashHook([](const char* step) {
        if (std::string(step) != "data.write" || live >= 0) return;
        live = Journal::liveJournalIn(dir);
        EXPECT_EQ(Journal::recoverDirectory(dir), 0);
    });
    ASSERT_EQ(j.commit(), 0);
    setCrashHook(nullptr);
    EXPECT_EQ(live, 1);
    expectChanged();
}

// Recovery opens a live owner's journal and the owner commits before recovery tries its
// lock: the lock comes free, yet the commit stands.
TEST_F(JournalTest, ACommitWhileRecoveryLooksStands) {
    static std::atomic<int> phase;  // 1: the journal is synced, 2: recovery has opened it, 3: committed
    phase = 0;
    auto waitFor = [](int p) {
        for (int i = 0; i < 5000 && phase.load() < p; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    };
    static void (*wait)(int);
    wait = +waitFor;
    Journal j;
    IoContext io{&j};
    ASSERT_EQ(changeFiles(m_dir, io), 0);
    setCrashHook([](const char* step) {
        const std::string s = step;
        if (s == "journal.write" && phase.load() == 0) {
            phase = 1;
            wait(2);
        } else if (s == "recovery.opened" && phase.load() == 1) {
            phase = 2;
            wait(3);
        }
    });
    std::thread owner([&] {
        EXPECT_EQ(j.commit(), 0);
        phase = 3;
    });
    wait(1);
    EXPECT_EQ(Journal::recoverDirectory(m_dir.path()), 0);
    owner.join();
    setCrashHook(nullptr);
    EXPECT_EQ(phase.load(), 3);
    expectChanged();
    EXPECT_EQ(Journal::recoverDirectory(m_dir.path() + "/sub"), 0);
    expectChanged();
    EXPECT_EQ(journalFiles(), 0);
}

// Recovery runs just as a commit makes its journals, before the owner has locked them,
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
            if (std::string(step) == "data.write") raise(SIGKILL);
        });
        Journal j;
        IoContext io{&j};
        if (changeFiles(m_dir, io) != 0) return 1;
        return j.commit() == 0 ? 2 : 3;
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
        ASSERT_EQ(j.commit(), 0);
        setCrashHook(nullptr);
        EXPECT_EQ(seen, 1);  // the live writer's scratch file is still there
    }
    expectChanged();
    EXPECT_EQ(journalFiles(), 0);

    SetUp();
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
            if (changeFiles(m_dir, io) != 0) return 1;
            return j.commit() == 0 ? 2 : 3;
        });
        ASSERT_EQ(rc, 128 + SIGKILL);
        EXPECT_EQ(journalFiles(), 1);  // the dead writer's "xbase_<id>.xbj.new"
        EXPECT_EQ(Journal::recoverDirectory(m_dir.path()), 0);
        EXPECT_EQ(journalFiles(), 0);
        expectOriginal();
    }
}

}  // namespace
