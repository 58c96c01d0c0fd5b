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

#include <csignal>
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

TEST_F(PostingProcesses, ProcessesPostingAtOnceStayConsistent) {
    double balance = 1000;
    long expectedNext = 1;
    for (int processes : {2, 4, 8}) {
        SCOPED_TRACE(std::to_string(processes) + " processes");
        std::vector<int> codes = trusttest::RunInProcesses(processes, [&](int child) {
            coretest::MessageBoxRecorder boxes;
            std::unique_ptr<CSettlementDoc> doc = trust.NewSession();
            int posted = 0;
            for (int tries = 0; posted < 25 && tries < 20000; ++tries) {
                const CString ledger = (posted + child) % 2 ? "2024/2" : "2024/1";
                PostResult r = trusttest::PostTestReceipt(*doc, {ledger, 1.25, "14/06/2024"});
                if (r == PostResult::Posted) ++posted;
                // A table another process is opening or closing at that moment may refuse the
                // open; like a refused lock, nothing is posted and the station tries again.
                else if (r == PostResult::LockRefused || r == PostResult::NotOpened) usleep(500 + 300 * child);
                else return 10 + int(r);
            }
            return posted == 25 ? 0 : 20;
        });
        EXPECT_EQ(codes, std::vector<int>(size_t(processes), 0));
        balance += 25 * processes * 1.25;
        expectedNext += 25 * processes;
        std::unique_ptr<CSettlementDoc> doc = trust.NewSession();
        EXPECT_EQ(trusttest::ConsistencyProblems(*doc), std::vector<std::string>{});
        EXPECT_EQ(trust.Total(kNextReceipt), expectedNext);
        EXPECT_DOUBLE_EQ(trust.Total(kTrustBalance), balance);
    }
}

}  // namespace
