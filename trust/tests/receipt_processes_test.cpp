// Receipts across processes: a receipt's process killed at each data write in turn and
// during its commit leaves, after recovery, the trust files as they were or holding the
// whole receipt; 2, 4 and 8 processes receiving receipts into two ledgers at once leave the
// trust tables consistent, every receipt that reported success counted once.
#include "core/table_access.h"
#include "core/table_catalog.h"
#include "platform/xbase/file.h"
#include "platform/xbase/xbase.h"
#include "trust/receipt_posting.h"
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

// Runs postings in child processes and judges them by what is left in the files. A crash hook is
// called with the name of each step inside the table engine; one hook counts data writes, the
// other kills its process at a chosen one. The kill test first counts the writes of a whole
// receipt, then repeats that receipt from the same starting files once for each place to die. The
// other test lets several children post at once and compares every total with the number of
// successes they return through their exit codes.
int g_writesLeft = 0;
const char* g_killStep = "";
// Hooks are plain functions, so the step and the count are globals, set in the parent before the
// child starts. With 3 writes left, the third matching step brings the count to 0. SIGKILL cannot
// be caught, so no destructor or flush gets to tidy up.
void CountDown(const char* step) {
    if (std::strcmp(step, g_killStep) == 0 && --g_writesLeft == 0) raise(SIGKILL);
}
// Counted inside the child; the parent's copy does not change, which is why PostInChild returns
// the figure as an exit code.
int g_writesSeen = 0;
void Count(const char* step) {
    if (std::strcmp(step, "data.write") == 0) ++g_writesSeen;
}

// Cheque details are filled in for every type, but only type 1 is marked as banked.
ReceiptEntry Entry(const CString& reference, double amount, long shownNumber, int typeIndex) {
    ReceiptEntry e;
    e.reference = reference;
    e.receiptNumber = ReceiptNumberText(shownNumber);
    e.date = "14/06/2024";
    e.receiver = "TESTER";
    e.receivedFrom = "Bob Buyer";
    e.fromAddress = "12 Smith Street";
    e.details = "Deposit";
    e.amount = amount;
    e.typeIndex = typeIndex;
    e.banked = typeIndex == 1;
    e.chequeNumber = "100200";
    e.bankCode = "WBC";
    e.bankBranch = "Perth";
    e.drawerName = "Bob Buyer";
    return e;
}

class ReceiptProcesses : public ::testing::Test {
protected:
    void SetUp() override {
        trust.AddLedger("2024/0001", 1000, "20240101", "20240301");
        trust.AddLedger("2024/0002");
        trust.AddRow(kPropsTable, {{"REFNUM", "2024/0001"}, {"CONVEY", "MARY"}});
    }
    // An exit code has eight bits, so the count is capped at 200 and 250 is kept for a receipt
    // that was not posted. The hook is set before the session opens, in the counting run and the
    // killing runs alike, so the nth write is the same write in both.
    int PostInChild(xbase::CrashHook hook) {
        return trusttest::RunInProcesses(1, [&](int) {
            coretest::MessageBoxRecorder boxes;
            xbase::setCrashHook(hook);
            std::unique_ptr<CSettlementDoc> doc = trust.NewSession();
            const ReceiptPosted r = PostReceipt(*doc, Entry("2024/0001", 75.25, 1, 1));
            xbase::setCrashHook(nullptr);
            return r.outcome == ReceiptOutcome::Posted ? std::min(g_writesSeen, 200) : 250;
        })[0];
    }
    // Opening a table in a new session is what makes the engine deal with whatever the killed
    // process left behind. It has to happen before the files are compared.
    void Recover() {
        std::unique_ptr<CSettlementDoc> doc = trust.NewSession();
        DATA4* t = nullptr;
        ASSERT_EQ(OpenTable(*doc, &t, kTotalsTable, 0), 1);
        d4close(t);
    }
    trusttest::TrustOffice trust;
};

TEST_F(ReceiptProcesses, AKilledReceiptLeavesAllOrNothing) {
    const auto before = trust.TrustFiles();
    const int writes = PostInChild(&Count);
    ASSERT_GT(writes, 3);
    // Also rules out 250, a failed posting, and a count that hit the cap, which would leave later
    // writes untried.
    ASSERT_LT(writes, 200);
    const auto after = trust.TrustFiles();
    // If the receipt changed nothing, the all-or-nothing check below would pass whatever happened.
    ASSERT_NE(after, before);
    // Takes the map by value because it removes entries. Only the .dbf files are compared; the
    // length is tested first, since a name under four characters would make the substr position
    // wrap round.
    auto tablesOf = [](std::map<std::string, std::string> files) {
        std::erase_if(files, [](const auto& f) { return f.first.size() < 4 || f.first.substr(f.first.size() - 4) != ".dbf"; });
        return files;
    };
    std::vector<std::pair<const char*, int>> kills;
    for (int k = 1; k <= writes; ++k) kills.emplace_back("data.write", k);
    // One more place to die, in the commit, beyond the data writes.
    kills.emplace_back("commit.synced", 1);
    for (const auto& [step, at] : kills) {
        SCOPED_TRACE(std::string(step) + " " + std::to_string(at));
        // Each round starts from the same files, so one round's leftovers cannot help or spoil the
        // next.
        trust.RestoreTrustFiles(before);
        g_killStep = step;
        g_writesLeft = at;
        // The code for death by the signal, 128 + 9 = 137. A child that finished normally would
        // mean the chosen step was never reached.
        ASSERT_EQ(PostInChild(&CountDown), 128 + SIGKILL);
        Recover();
        const auto now = tablesOf(trust.TrustFiles());
        {
            std::unique_ptr<CSettlementDoc> doc = trust.NewSession();
            EXPECT_EQ(trusttest::ConsistencyProblems(*doc), std::vector<std::string>{});
        }
        const bool nothing = now == tablesOf(before), all = now == tablesOf(after);
        EXPECT_TRUE(nothing || all) << "neither as before nor the whole receipt";
    }
}

// Each process receives 25 receipts, into the two ledgers in turn, cheques and cash. A
// receipt refused because the tables are busy is tried again; one still refused after
// kTries is left out and counted.
TEST_F(ReceiptProcesses, ProcessesReceivingAtOnceStayConsistent) {
    constexpr int kReceipts = 25, kTries = 200, kUnexpected = 100;
    // Runs on over the rounds, because the office is not reset between them. If all succeed it
    // goes 50, 150, 350.
    long posted = 0;
    for (int processes = 2; processes <= 8; processes *= 2) {
        SCOPED_TRACE(std::to_string(processes) + " processes");
        std::vector<int> codes = trusttest::RunInProcesses(processes, [&](int child) {
            coretest::MessageBoxRecorder boxes;
            std::unique_ptr<CSettlementDoc> doc = trust.NewSession();
            int done = 0;
            for (int n = 0; n < kReceipts; ++n) {
                // Even children start with the first ledger and odd ones with the second, so both
                // ledgers are in use at any turn.
                const CString ledger = (n + child) % 2 ? "2024/0002" : "2024/0001";
                ReceiptOutcome r = ReceiptOutcome::LockRefused;
                for (int tries = 0; tries < kTries && (r == ReceiptOutcome::LockRefused || r == ReceiptOutcome::NotOpened);
                     ++tries) {
                    // The wait grows with the child's number, 200 microseconds for the first and
                    // 900 for the eighth, so that they do not all come back together.
                    if (tries > 0) usleep(200 + 100 * child);
                    // The number as a dialog would show it, read without a lock.
                    DATA4* totals = nullptr;
                    // Stays 0 if the table cannot be opened. Another child may take the number
                    // before this one posts; the next-number check after the round shows that such
                    // a stale number does no harm.
                    long shown = 0;
                    if (OpenTable(*doc, &totals, kTotalsTable, 0) == 1) {
                        double next = 0;
                        TrustTotals(totals).Read(kNextReceipt, next);
                        shown = long(next);
                        d4close(totals);
                    }
                    r = PostReceipt(*doc, Entry(ledger, 1.25, shown, n % 3)).outcome;
                }
                if (r == ReceiptOutcome::Posted) ++done;
                else if (r != ReceiptOutcome::LockRefused && r != ReceiptOutcome::NotOpened) return kUnexpected;
            }
            // At most 25, so it cannot be mistaken for the 100 that reports an unexpected outcome.
            return done;
        });
        ASSERT_EQ(codes.size(), size_t(processes));
        long round = 0;
        for (int code : codes) {
            EXPECT_LE(code, kReceipts) << "a receipt failed other than by a refused lock";
            // Capped so that an unexpected 100 does not also upset the sums; the line above has
            // already recorded that failure.
            round += std::min(code, kReceipts);
        }
        EXPECT_GT(round, 0);
        if (round < kReceipts * processes)
            std::printf("%d processes: %ld receipts refused after %d tries\n", processes, kReceipts * processes - round,
                        kTries);
        posted += round;
        std::unique_ptr<CSettlementDoc> doc = trust.NewSession();
        EXPECT_EQ(trusttest::ConsistencyProblems(*doc), std::vector<std::string>{});
        // The counter starts at 1 and moves by one for each success, so neither a refused try nor
        // two children sharing a number can go unnoticed.
        EXPECT_EQ(trust.Total(kNextReceipt), 1 + posted);
        // The 1000 is the first ledger's opening money. 1.25 is exact in binary, so the sum
        // carries no rounding: 50 receipts make 1062.50.
        EXPECT_DOUBLE_EQ(trust.Total(kTrustBalance), 1000 + 1.25 * double(posted));
        EXPECT_DOUBLE_EQ(trust.Total(kUnpresentedReceipts), 1.25 * double(posted));
        EXPECT_EQ(trust.Rows(kLreceiptTable).size(), size_t(posted));
        EXPECT_EQ(trust.Rows(kUreceiptTable).size(), size_t(posted));
        EXPECT_EQ(trust.Rows(kTransactTable).size(), size_t(posted));
        // Added together, because how many receipts each ledger got depends on which tries were
        // refused.
        const double balances = std::atof(trust.Ledger("2024/0001")["CLOSINGBAL"].c_str()) +
                                std::atof(trust.Ledger("2024/0002")["CLOSINGBAL"].c_str());
        EXPECT_DOUBLE_EQ(balances, 1000 + 1.25 * double(posted));
    }
}

}  // namespace
