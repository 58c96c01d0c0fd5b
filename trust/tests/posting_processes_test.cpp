// The test posting across processes: a posting process killed at each data write in turn
// and during its commit leaves, after recovery, the trust files as they were or holding the
// whole posting; several processes posting at once leave the tables consistent.
#include "core/table_access.h"
#include "core/table_catalog.h"
#include "platform/xbase/file.h"
#include "platform/xbase/xbase.h"
#include "trust/tests/support/trust_office.h"
#include "trust/trust_tables.h"
#include "trust/trust_totals.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstring>

namespace {

using namespace trust;
using trusttest::PostResult;

int g_writesLeft = 0;        // data writes still to pass before the kill (0: never)
const char* g_killStep = "";  // the crash step that counts

void CountDown(const char* step) {
    if (std::strcmp(step, g_killStep) == 0 && --g_writesLeft == 0) raise(SIGKILL);
}

int g_writesSeen = 0;
void Count(const char* step) {
    if (std::strcmp(step, "data.write") == 0) ++g_writesSeen;
}

class PostingProcesses : public ::testing::Test {
protected:
    void SetUp() override {
        trust.AddLedger("2024/1", 1000, "20240101", "20240301");
        trust.AddLedger("2024/2");
    }
    // One test posting in a child process, with the hook set there.
    int PostInChild(xbase::CrashHook hook) {
        return trusttest::RunInProcesses(1, [&](int) {
            coretest::MessageBoxRecorder boxes;
            xbase::setCrashHook(hook);
            std::unique_ptr<CSettlementDoc> doc = trust.NewSession();
            PostResult r = trusttest::PostTestReceipt(*doc, {"2024/1", 75.25, "14/06/2024", 1});
            xbase::setCrashHook(nullptr);
            return r == PostResult::Posted ? std::min(g_writesSeen, 200) : 250;
        })[0];
    }
    // Recovery runs when the next process connects to the folder.
    void Recover() {
        std::unique_ptr<CSettlementDoc> doc = trust.NewSession();
        DATA4* t = nullptr;
        ASSERT_EQ(OpenTable(*doc, &t, kTotalsTable, 0), 1);
        d4close(t);
    }
    trusttest::TrustOffice trust;
};

TEST_F(PostingProcesses, AKilledPostingLeavesAllOrNothing) {
    const auto before = trust.TrustFiles();
    const int writes = PostInChild(&Count);
    ASSERT_GT(writes, 3);
    ASSERT_LT(writes, 200);
    const auto after = trust.TrustFiles();
    ASSERT_NE(after, before);
    {
        std::unique_ptr<CSettlementDoc> doc = trust.NewSession();
        EXPECT_TRUE(trusttest::ConsistencyProblems(*doc).empty());
    }
    struct Kill {
        const char* step;
        int at;
    };
    std::vector<Kill> kills;
    for (int k = 1; k <= writes; ++k) kills.push_back({"data.write", k});
    kills.push_back({"commit.synced", 1});
    for (const Kill& kill : kills) {
        SCOPED_TRACE(std::string(kill.step) + " " + std::to_string(kill.at));
        trust.RestoreTrustFiles(before);
        g_killStep = kill.step;
        g_writesLeft = kill.at;
        ASSERT_EQ(PostInChild(&CountDown), 128 + SIGKILL);
        Recover();
        // The tables byte for byte; the index files after recovery need only find their rows.
        auto tablesOf = [](std::map<std::string, std::string> files) {
            std::erase_if(files, [](const auto& f) { return f.first.size() < 4 || f.first.substr(f.first.size() - 4) != ".dbf"; });
            return files;
        };
        const auto now = tablesOf(trust.TrustFiles());
        {
            std::unique_ptr<CSettlementDoc> doc = trust.NewSession();
            EXPECT_TRUE(trusttest::ConsistencyProblems(*doc).empty());
        }
        std::string differing;
        for (const auto& [name, bytes] : now)
            if (before.at(name) != bytes && after.at(name) != bytes)
                differing += " " + name + "(" + std::to_string(bytes.size()) + "/" + std::to_string(before.at(name).size()) + ")";
        EXPECT_TRUE(now == tablesOf(before) || now == tablesOf(after)) << "neither as before nor the whole posting:" << differing;
    }
}

// Each process posts 25 receipts into the two ledgers in turn. A posting refused because
// the tables are busy writes nothing, and the process tries it again; one still refused
// after kTries is left out and counted. Every posting that reported success is in the
// counters and balances, and nothing else is.
TEST_F(PostingProcesses, ProcessesPostingAtOnceStayConsistent) {
    constexpr int kPostings = 25, kTries = 200, kUnexpected = 100;
    long posted = 0;
    for (int processes : {2, 4, 8}) {
        SCOPED_TRACE(std::to_string(processes) + " processes");
        std::vector<int> codes = trusttest::RunInProcesses(processes, [&](int child) {
            coretest::MessageBoxRecorder boxes;
            std::unique_ptr<CSettlementDoc> doc = trust.NewSession();
            int done = 0;
            for (int n = 0; n < kPostings; ++n) {
                const CString ledger = (n + child) % 2 ? "2024/2" : "2024/1";
                PostResult r = PostResult::LockRefused;
                for (int tries = 0; tries < kTries && (r == PostResult::LockRefused || r == PostResult::NotOpened); ++tries) {
                    if (tries > 0) usleep(200 + 100 * child);
                    r = trusttest::PostTestReceipt(*doc, {ledger, 1.25, "14/06/2024"});
                }
                if (r == PostResult::Posted) ++done;
                else if (r == PostResult::Failed) return kUnexpected;
            }
            return done;
        });
        ASSERT_EQ(codes.size(), size_t(processes));
        long round = 0;
        for (int code : codes) {
            EXPECT_LE(code, kPostings) << "a posting failed other than by a refused lock";
            round += std::min(code, kPostings);
        }
        EXPECT_GT(round, 0);
        if (round < kPostings * processes)
            std::printf("%d processes: %ld postings refused after %d tries\n", processes, kPostings * processes - round, kTries);
        posted += round;
        std::unique_ptr<CSettlementDoc> doc = trust.NewSession();
        EXPECT_EQ(trusttest::ConsistencyProblems(*doc), std::vector<std::string>{});
        EXPECT_EQ(trust.Total(kNextReceipt), 1 + posted);
        EXPECT_DOUBLE_EQ(trust.Total(kTrustBalance), 1000 + 1.25 * double(posted));
        EXPECT_DOUBLE_EQ(trust.Total(kUnpresentedReceipts), 1.25 * double(posted));
        EXPECT_EQ(trust.Rows(kLreceiptTable).size(), size_t(posted));
        EXPECT_EQ(trust.Rows(kTransactTable).size(), size_t(posted));
    }
}

}  // namespace
