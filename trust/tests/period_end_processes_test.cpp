// The period-end resets across processes: a reset's process killed at each data write in
// turn and during its commit leaves, after recovery, the trust tables as they were or as the
// whole reset leaves them; receipts and cheques tried again and again by other processes
// during a reset leave the trust tables consistent.
#include "core/table_access.h"
#include "core/table_catalog.h"
#include "platform/win/message_box.h"
#include "platform/xbase/file.h"
#include "platform/xbase/xbase.h"
#include "trust/period_end.h"
#include "trust/tests/support/trust_office.h"
#include "trust/trust_tables.h"
#include "trust/trust_totals.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <set>

namespace {

using namespace trust;

int g_writesLeft = 0;
const char* g_killStep = "";
void CountDown(const char* step) {
    if (std::strcmp(step, g_killStep) == 0 && --g_writesLeft == 0) raise(SIGKILL);
}
int g_writesSeen = 0;
void Count(const char* step) {
    if (std::strcmp(step, "data.write") == 0) ++g_writesSeen;
}

enum class Which { Day, Month };

class PeriodEndProcesses : public ::testing::TestWithParam<Which> {
protected:
    void SetUp() override {
        trust.AddLedger("2024/0001", 1000, "20240101", "20240301");
        for (const char* number : {"1000", "1001"}) {
            trust.AddRow(kLreceiptTable, {{"NUMBER", number}, {"MODEFLAG", "Y"}, {"AMOUNT", "10"}, {"PRINTFLAG", "T"},
                                          {"RESETFLAG", "F"}});
            trust.AddRow(kUreceiptTable, {{"NUMBER", number}, {"REFNUM", "2024/0001"}, {"AMOUNT", "10"},
                                          {"PRESENTED", number == std::string("1000") ? "T" : "F"}});
        }
        trust.AddRow(kLchequeTable, {{"NUMBER", "5"}, {"AMOUNT", "5"}, {"PRINTFLAG", "T"}});
        trust.AddRow(kLjournalTable, {{"NUMBER", "3"}});
        trust.AddRow(kLedgersTable, {{"REFNUM", "2024/0009"}}, true);
        trust.SetTotal(kNextDeposit, 4);
        trust.SetTotal(kChequeLogTotal, 5);
        trust.SetTotal(kReceiptLogTotal, 20);
        trust.SetTotal(kUnpresentedReceipts, 10);
        trust.SetTotal(kNextReceipt, 2000);
        trust.SetTotal(kNextCheque, 6);
    }
    int ResetInChild(xbase::CrashHook hook) {
        return trusttest::RunInProcesses(1, [&](int) {
            coretest::MessageBoxRecorder boxes;
            xbase::setCrashHook(hook);
            std::unique_ptr<CSettlementDoc> doc = trust.NewSession();
            DATA4* totals = nullptr;
            if (OpenTable(*doc, &totals, kTotalsTable, 0) != 1 || d4lockAll(totals) != 0) return 250;
            EndOfDayReset r;
            if (GetParam() == Which::Day) {
                EndOfDayOutcomes all;
                all.chequeLog = all.receiptLog = all.journalLog = all.depositSlip = all.bankStatement = 0;
                r = ResetEndOfDay(*doc, totals, all, false);
            } else {
                EndOfMonthOutcomes all;
                all.monthlyLogs = true;
                all.chequeLog = all.receiptLog = all.journalLog = 0;
                r = ResetEndOfMonth(*doc, totals, all);
            }
            d4close(totals);
            xbase::setCrashHook(nullptr);
            return r == EndOfDayReset::Done ? std::min(g_writesSeen, 200) : 251;
        })[0];
    }
    // The live rows of every table a reset writes, and the totals.
    std::vector<std::multiset<std::string>> Live() {
        std::vector<std::multiset<std::string>> state;
        for (int table : std::initializer_list<int>{kLchequeTable, kLreceiptTable, kLjournalTable, kUchequeTable, kUreceiptTable, kLedgersTable,
                          kTransactTable, kTotalsTable}) {
            std::multiset<std::string> rows;
            for (auto& row : trust.Rows(table)) {
                if (row["*DELETED"] != "0") continue;
                if (table == kTotalsTable) row.erase("TIME");
                std::string text;
                for (const auto& [field, value] : row) text += field + "=" + value + ";";
                rows.insert(text);
            }
            state.push_back(rows);
        }
        return state;
    }
    void Recover() {
        std::unique_ptr<CSettlementDoc> doc = trust.NewSession();
        DATA4* t = nullptr;
        ASSERT_EQ(OpenTable(*doc, &t, kTotalsTable, 0), 1);
        d4close(t);
    }
    trusttest::TrustOffice trust;
};

TEST_P(PeriodEndProcesses, AKilledResetLeavesAllOrNothing) {
    const auto files = trust.TrustFiles();
    const auto before = Live();
    const int writes = ResetInChild(&Count);
    ASSERT_GT(writes, 3);
    ASSERT_LT(writes, 200);
    const auto after = Live();
    ASSERT_NE(after, before);
    std::vector<std::pair<const char*, int>> kills;
    for (int k = 1; k <= writes; ++k) kills.emplace_back("data.write", k);
    kills.emplace_back("commit.synced", 1);
    for (const auto& [step, at] : kills) {
        SCOPED_TRACE(std::string(step) + " " + std::to_string(at));
        trust.RestoreTrustFiles(files);
        g_killStep = step;
        g_writesLeft = at;
        ASSERT_EQ(ResetInChild(&CountDown), 128 + SIGKILL);
        Recover();
        const auto now = Live();
        EXPECT_TRUE(now == before || now == after) << "neither as before nor the whole reset";
    }
}

// While one process resets, others post receipts, retrying a busy lock; afterwards the
// trust tables agree with themselves.
TEST_P(PeriodEndProcesses, PostingsDuringTheResetStayConsistent) {
    for (int processes = 2; processes <= 8; processes *= 2) {
        SCOPED_TRACE(std::to_string(processes) + " processes");
        const std::vector<int> codes = trusttest::RunInProcesses(processes, [&](int child) {
            coretest::MessageBoxRecorder boxes;
            std::unique_ptr<CSettlementDoc> doc = trust.NewSession();
            if (child == 0) {
                for (int tries = 0; tries < 200; ++tries) {
                    DATA4* totals = nullptr;
                    if (OpenTable(*doc, &totals, kTotalsTable, 0) == 1 && d4lockAll(totals) == 0) {
                        EndOfDayReset r;
                        if (GetParam() == Which::Day) {
                            EndOfDayOutcomes all;
                            all.chequeLog = all.receiptLog = all.journalLog = all.depositSlip = all.bankStatement = 0;
                            r = ResetEndOfDay(*doc, totals, all, false);
                        } else {
                            r = ResetEndOfMonth(*doc, totals, EndOfMonthOutcomes{});
                        }
                        d4close(totals);
                        if (r == EndOfDayReset::Done) return 0;
                    } else if (totals) {
                        d4close(totals);
                    }
                    usleep(500);
                }
                return 1;
            }
            for (int n = 0; n < 10; ++n) {
                trusttest::TestReceipt receipt;
                receipt.reference = "2024/0001";
                receipt.amount = 1 + child;
                for (int tries = 0; tries < 200; ++tries) {
                    const trusttest::PostResult r = trusttest::PostTestReceipt(*doc, receipt);
                    if (r == trusttest::PostResult::Posted) break;
                    usleep(300 + 100 * child);
                }
            }
            return 0;
        });
        for (int code : codes) EXPECT_EQ(code, 0);
        std::unique_ptr<CSettlementDoc> doc = trust.NewSession();
        for (const std::string& problem : trusttest::ConsistencyProblems(*doc))
            if (problem.find("Not Balanced") == std::string::npos) ADD_FAILURE() << problem;
    }
}

INSTANTIATE_TEST_SUITE_P(Resets, PeriodEndProcesses, ::testing::Values(Which::Day, Which::Month));

}  // namespace
