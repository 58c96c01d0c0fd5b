// Processes killed at random writes: after plain changes and appends (with and without the
// table lock) every tag agrees with the table at the next open (d4check); inside
// transactions the table holds every change of a transaction or none.
#include "xbase_engine.h"

#include "platform/xbase/file.h"

#include <csignal>
#include <filesystem>
#include <cstring>
#include <functional>
#include <random>
#include <set>

using namespace xbase_test;

namespace {

const FIELD4INFO kFields[] = {{"REFNUM", 'C', 9, 0, 0},
                              {"AMOUNT", 'N', 12, 2, 0},
                              {"DATE", 'D', 8, 0, 0},
                              {nullptr, 0, 0, 0, 0}};
const TAG4INFO kTags[] = {{"REFNUM", "REFNUM", nullptr, 0, 0},
                          {"AMOUNT", "AMOUNT", nullptr, 0, 0},
                          {"DATE", "DATE", nullptr, 0, r4descending},
                          {nullptr, nullptr, nullptr, 0, 0}};
constexpr int kRows = 40;

int g_writesLeft = 0;

void killAtWrite(const char* step) {
    if (std::strcmp(step, "write") == 0 && --g_writesLeft == 0) raise(SIGKILL);
}

class Crash : public ::testing::Test {
protected:
    void SetUp() override {
        m_e.cb.safety = 0;
        DATA4* d = d4create(&m_e.cb, table().c_str(), kFields, kTags);
        ASSERT_NE(d, nullptr);
        for (int i = 1; i <= kRows; ++i) ASSERT_EQ(add(d, "R" + std::to_string(i), i), 0);
        ASSERT_EQ(d4close(d), 0);
    }
    std::string table() const { return m_dir.file("ledger.dbf"); }
    static int add(DATA4* d, const std::string& ref, double amount) {
        if (d4appendStart(d, 0) != 0) return -1;
        d4blank(d);
        f4assign(d4field(d, "REFNUM"), ref.c_str());
        f4assignDouble(d4field(d, "AMOUNT"), amount);
        f4assign(d4field(d, "DATE"), ("2024" + std::to_string(1001 + int(amount) % 28)).c_str());
        return d4append(d);
    }
    static int change(DATA4* d, long rec, const std::string& ref, double amount) {
        if (d4go(d, rec) != 0) return -1;
        f4assign(d4field(d, "REFNUM"), ref.c_str());
        f4assignDouble(d4field(d, "AMOUNT"), amount);
        return d4flush(d);
    }
    // Runs `body` in a child that dies at its `kill`-th write; returns the child's status.
    int killed(int kill, const std::function<int(CODE4*, DATA4*)>& body) {
        return runChild([&] {
            Engine e;
            DATA4* d = d4open(&e.cb, table().c_str());
            if (!d) return 10;
            g_writesLeft = kill;
            xbase::setCrashHook(killAtWrite);
            return body(&e.cb, d);
        });
    }
    TempDir m_dir;
    Engine m_e;
};

TEST_F(Crash, PlainChangesKilledAtAnyWriteLeaveEveryTagConsistent) {
    std::mt19937 rng(26);
    int kills = 0;
    for (int run = 0; run < 120; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        int kill = 1 + int(rng() % 40);
        unsigned seed = rng();
        int rc = killed(kill, [seed](CODE4*, DATA4* d) {
            std::mt19937 r(seed);
            // Every other run works under the table lock, where the index writes its
            // blocks at each unlock.
            bool held = seed % 2 == 0;
            for (int i = 0;; ++i) {
                if (held && i % 5 == 0 && (d4unlock(d) != 0 || d4lockAll(d) != 0)) return 30;
                long count = d4recCount(d);
                int op = int(r() % 3);
                int rc = op == 0 ? add(d, "A" + std::to_string(r() % 1000), double(r() % 500))
                                 : change(d, 1 + long(r() % uint32_t(count)), "C" + std::to_string(r() % 1000),
                                          double(r() % 500));
                if (rc != 0) return 20 + op;
            }
        });
        ASSERT_EQ(rc, 128 + SIGKILL);
        ++kills;
        m_e.cb.errorCode = 0;
        DATA4* d = d4open(&m_e.cb, table().c_str());
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d4check(d), 0);
        EXPECT_GE(d4recCount(d), kRows);
        // The reopened table takes changes again.
        ASSERT_EQ(change(d, 1, "R1", 1), 0);
        ASSERT_EQ(d4close(d), 0);
    }
    EXPECT_GE(kills, 100);
}

// Write-behind under the table lock: records and index blocks go down together at each
// unlock; a kill at any of those writes still leaves every tag agreeing with the table.
TEST_F(Crash, WriteBehindKilledAtAnyWriteLeavesEveryTagConsistent) {
    std::mt19937 rng(27);
    for (int run = 0; run < 150; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        int kill = 1 + int(rng() % 40);
        unsigned seed = rng();
        int rc = killed(kill, [seed](CODE4* cb, DATA4* d) {
            cb->optimizeWrite = OPT4ALL;
            std::mt19937 r(seed);
            for (int i = 0;; ++i) {
                if (i % 7 == 0 && (d4unlock(d) != 0 || d4lockAll(d) != 0)) return 30;
                long count = d4recCount(d);
                int op = int(r() % 3);
                // A change stays in the record buffer until the next move (no d4flush).
                long rec = 1 + long(r() % uint32_t(count));
                int rc = op == 0 ? add(d, "W" + std::to_string(r() % 1000), double(r() % 500)) : d4go(d, rec);
                if (op != 0) {
                    f4assign(d4field(d, "REFNUM"), ("V" + std::to_string(r() % 1000)).c_str());
                    f4assignDouble(d4field(d, "AMOUNT"), double(r() % 500));
                }
                if (rc != 0) return 20 + op;
            }
        });
        ASSERT_EQ(rc, 128 + SIGKILL);
        m_e.cb.errorCode = 0;
        DATA4* d = d4open(&m_e.cb, table().c_str());
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d4check(d), 0);
        EXPECT_GE(d4recCount(d), kRows);
        ASSERT_EQ(change(d, 1, "R1", 1), 0);
        ASSERT_EQ(d4close(d), 0);
    }
}

// Appends under the table lock wait in memory and go down at each unlock, records before the
// count (a batch beyond the buffer goes down early, without its count). Killed at any write,
// the table counts only records that are whole: record n holds the amount n.
// The 30 runs (seeds and kill points drawn from one sequence) are split into shards that run
// side by side, each on a table of its own that grows from run to run: each run's cost grows
// with the table, since the next open rebuilds the tags and d4check reads every record.
constexpr int kAppendRuns = 30;
constexpr int kAppendShards = 6;

class CrashAppends : public Crash, public ::testing::WithParamInterface<int> {};

TEST_P(CrashAppends, AppendsUnderTheTableLockKilledMidBatchCountOnlyWrittenRecords) {
    constexpr int perShard = kAppendRuns / kAppendShards;
    const int first = GetParam() * perShard;
    std::mt19937 rng(129);
    rng.discard(2 * size_t(first));  // two draws a run: the kill point and the child's seed
    for (int run = first; run < first + perShard; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        int kill = 1 + int(rng() % 30);
        unsigned seed = rng();
        int rc = killed(kill, [seed](CODE4*, DATA4* d) {
            std::mt19937 r(seed);
            for (;;) {
                if (d4lockAll(d) != 0) return 30;
                // Small batches, and some beyond the buffer (9,000 of these records).
                const long batch = r() % 3 ? 1 + long(r() % 60) : 9000 + long(r() % 1000);
                for (long i = 0; i < batch; ++i) {
                    const long n = d4recCount(d) + 1;
                    if (add(d, "B" + std::to_string(n % 1000), double(n)) != 0) return 31;
                }
                if (d4unlock(d) != 0) return 32;
            }
        });
        ASSERT_EQ(rc, 128 + SIGKILL);
        Engine next;
        DATA4* d = d4open(&next.cb, table().c_str());
        ASSERT_NE(d, nullptr);
        const long count = d4recCount(d);
        EXPECT_GE(count, kRows);
        const int64_t size = int64_t(std::filesystem::file_size(table()));
        EXPECT_GE(size, int64_t(d4recWidth(d)) * count + 32 * 4 + 1);
        long wrong = 0;
        for (long n = 1; n <= count; ++n) {
            if (d4go(d, n) != 0 || f4long(d4field(d, "AMOUNT")) != n) ++wrong;
        }
        EXPECT_EQ(wrong, 0);
        EXPECT_EQ(d4check(d), 0);
        ASSERT_EQ(add(d, "after", double(count + 1)), 0);  // appends go on from the count
        ASSERT_EQ(d4close(d), 0);
        if (HasFailure()) break;
    }
}

static_assert(kAppendRuns % kAppendShards == 0, "every shard takes as many runs");
INSTANTIATE_TEST_SUITE_P(Shards, CrashAppends, ::testing::Range(0, kAppendShards),
                         [](const ::testing::TestParamInfo<int>& info) {
                             const int n = kAppendRuns / kAppendShards;
                             return "Runs" + std::to_string(info.param * n) + "To" +
                                    std::to_string(info.param * n + n - 1);
                         });

// Each transaction appends one record and writes the number of records it leaves into
// record 1 and record 2's key: after any kill they agree with the count.
TEST_F(Crash, TransactionsKilledAtAnyWriteAreAllOrNothing) {
    std::mt19937 rng(62);
    int kills = 0;
    for (int run = 0; run < 100; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        int kill = 1 + int(rng() % 60);
        int rc = killed(kill, [](CODE4* cb, DATA4* d) {
            for (;;) {
                if (code4tranStart(cb) != 0) return 30;
                long n = d4recCount(d) + 1;
                if (add(d, "T" + std::to_string(n), double(n)) != 0) return 31;
                if (change(d, 1, "R1", double(n)) != 0) return 32;
                if (change(d, 2, "K" + std::to_string(n), 2) != 0) return 33;
                if (code4tranCommit(cb) != 0) return 34;
            }
        });
        ASSERT_EQ(rc, 128 + SIGKILL);
        ++kills;
        // The next process's first open in the folder recovers it and leaves no journal
        // file of any kind behind.
        Engine next;
        DATA4* d = d4open(&next.cb, table().c_str());
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(journalFiles(m_dir.path()), 0);
        EXPECT_EQ(d4check(d), 0);
        long n = d4recCount(d);
        ASSERT_EQ(d4go(d, 1), 0);
        if (n > kRows) {
            EXPECT_EQ(f4long(d4field(d, "AMOUNT")), n);
            ASSERT_EQ(d4go(d, 2), 0);
            EXPECT_EQ(fieldText(d, "REFNUM"), ("K" + std::to_string(n) + "        ").substr(0, 9));
        }
        ASSERT_EQ(d4close(d), 0);
    }
    EXPECT_EQ(kills, 100);
}

// A process that had the table open when another died in a change writes on without taking
// over the dead writer's mark, so the next open still rebuilds.
TEST_F(Crash, ASurvivorKeepsTheDeadWritersMark) {
    DATA4* survivor = d4open(&m_e.cb, table().c_str());
    ASSERT_NE(survivor, nullptr);
    // The child dies after the record of its change and before its keys.
    int rc = killed(3, [](CODE4*, DATA4* d) { return change(d, 5, "ZZ", 999); });
    ASSERT_EQ(rc, 128 + SIGKILL);
    ASSERT_EQ(change(survivor, 7, "R7b", 7), 0);
    ASSERT_EQ(d4close(survivor), 0);
    Engine next;
    DATA4* d = d4open(&next.cb, table().c_str());
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d4check(d), 0);
    ASSERT_EQ(d4close(d), 0);
}

// A create killed at any of its writes leaves no table or a whole one and nothing taken for
// a table, and nothing in the way of the next create of that name: it makes the table, or
// finds the one made, and the folder then holds the table's own files alone.
TEST(CreateKilled, AtAnyWriteLeavesNothingInTheWayOfTheNext) {
    static const FIELD4INFO fields[] = {{"REFNUM", 'C', 9, 0, 0}, {"AMOUNT", 'N', 12, 2, 0}, {"DATE", 'D', 8, 0, 0},
                                        {"NOTES", 'M', 10, 0, 0}, {nullptr, 0, 0, 0, 0}};
    TempDir dir;
    const std::string table = dir.file("fresh.dbf");
    int kill = 1;
    for (;; ++kill) {
        SCOPED_TRACE("killed at write " + std::to_string(kill));
        ASSERT_LT(kill, 400);
        const int rc = runChild([&] {
            Engine e;
            g_writesLeft = kill;
            xbase::setCrashHook(killAtWrite);
            return d4create(&e.cb, table.c_str(), fields, kTags) ? 0 : 1;
        });
        if (rc == 0) break;  // the create ran to its end before that write
        ASSERT_EQ(rc, 128 + SIGKILL);
        const bool made = std::filesystem::exists(table);
        Engine e;
        DATA4* d = d4create(&e.cb, table.c_str(), fields, kTags);
        if (made) {
            EXPECT_EQ(d, nullptr);
            EXPECT_EQ(e.cb.errorCode, e4create);
            e.cb.errorCode = 0;
            d = d4open(&e.cb, table.c_str());
        }
        ASSERT_NE(d, nullptr) << e.cb.errorCode;
        EXPECT_EQ(d4check(d), 0);
        ASSERT_NE(d4tag(d, "AMOUNT"), nullptr);
        ASSERT_EQ(d4appendStart(d, 0), 0);
        f4assign(d4field(d, "REFNUM"), "R1");
        f4memoAssign(d4field(d, "NOTES"), "a note");
        ASSERT_EQ(d4append(d), 0);
        ASSERT_EQ(d4top(d), 0);
        EXPECT_STREQ(f4memoStr(d4field(d, "NOTES")), "a note");
        ASSERT_EQ(d4close(d), 0);
        std::set<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
            names.insert(entry.path().filename().string());
        EXPECT_EQ(names, (std::set<std::string>{"fresh.dbf", "fresh.dbt", "fresh.mdx"}));
        for (const std::string& name : names) std::filesystem::remove(dir.file(name.c_str()));
    }
    EXPECT_GE(kill, 5);
}

// A writer killed while the changes it kept under the table lock go down through their own
// journal leaves the table flagged: a survivor that had the table open rolls that journal
// back before it writes, so no later recovery puts a dead writer's before-image over its
// change.
void killInDataWrite(const char* step) {
    if (std::strcmp(step, "data.write") == 0) raise(SIGKILL);
}

TEST_F(Crash, ASurvivorRollsBackAKilledUnlocksJournalBeforeItWrites) {
    DATA4* survivor = d4open(&m_e.cb, table().c_str());
    ASSERT_NE(survivor, nullptr);
    ASSERT_EQ(d4go(survivor, 7), 0);
    // Every record changed: some of them cross a sector.
    int rc = runChild([&] {
        Engine e;
        e.cb.optimizeWrite = OPT4ALL;
        DATA4* d = d4open(&e.cb, table().c_str());
        if (!d || d4lockAll(d) != 0) return 10;
        for (long r = 1; r <= kRows; ++r) {
            if (d4go(d, r) != 0) return 11;
            f4assign(d4field(d, "REFNUM"), ("K" + std::to_string(r)).c_str());
        }
        xbase::setCrashHook(killInDataWrite);
        return d4unlock(d) == 0 ? 12 : 13;
    });
    ASSERT_EQ(rc, 128 + SIGKILL);
    ASSERT_EQ(change(survivor, 7, "S7", 7), 0);
    ASSERT_EQ(d4close(survivor), 0);
    Engine next;
    DATA4* d = d4open(&next.cb, table().c_str());
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d4check(d), 0);
    for (long r = 1; r <= kRows; ++r) {
        ASSERT_EQ(d4go(d, r), 0);
        std::string ref = fieldText(d, "REFNUM");
        ref.erase(ref.find_last_not_of(' ') + 1);
        EXPECT_EQ(ref, r == 7 ? "S7" : "R" + std::to_string(r)) << "record " << r;
    }
    ASSERT_EQ(d4close(d), 0);
}

}  // namespace
