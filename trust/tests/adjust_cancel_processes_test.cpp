// Adjustments and cancellations across processes: a two-cheque cancellation with reissue
// killed at each data write in turn and during its commit leaves, after recovery, the trust
// files as they were or holding the whole run; processes adjusting and cancelling cheques
// and receipts while others pay cheques out of the same ledgers leave the trust tables
// consistent, each item adjusted or cancelled exactly once.
#include "core/table_access.h"
#include "core/table_catalog.h"
#include "platform/win/message_box.h"
#include "platform/xbase/xbase.h"
#include "trust/adjust_posting.h"
#include "trust/cancel_posting.h"
#include "trust/cheque_posting.h"
#include "trust/ledger_display.h"
#include "trust/tests/support/trust_office.h"
#include "trust/trust_tables.h"
#include "trust/trust_totals.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstring>

namespace {

using namespace trust;

// The helpers fill the requests that the tests post and cancel, and the fixture opens two ledgers
// of 10,000. Items are posted and marked printed in a parent session that closes before the killed
// or concurrent work starts. In the concurrent test child c works out its ledger and item numbers
// from c alone, so no two children share an item, yet they compete for the same ledgers, totals
// and next cheque number. Each child reports by its return code, which the parent checks before it
// reads the tables in a session of its own.
ChequeEntry Cheque(const CString& reference, long number, double amount) {
    ChequeEntry e;
    e.reference = reference;
    e.numberText = TransactionName("CH", number);
    e.date = "14/06/2024";
    e.drawer = "TESTER";
    e.payee = "Ann Seller";
    e.details = "Settlement";
    e.amount = amount;
    return e;
}

// Both ends are included: 101 to 102 covers two cheques, and a single item is given as the same
// number twice.
CancelRequest Range(ItemKind kind, long first, long last, const CString& reference, bool reissue) {
    CancelRequest r;
    r.kind = kind;
    r.first = first;
    r.last = last;
    r.reason = "Void";
    r.reference = reference;
    r.details = "Settlement";
    r.reissue = reissue;
    return r;
}

// Agrees to every cancellation whatever the three texts say, so no answer has to be queued for
// that question.
const ConfirmCancel kYes = [](const CString&, const CString&, const CString&) { return true; };

class AdjustCancelProcesses : public ::testing::Test {
protected:
    void SetUp() override {
        trust.office.clock.setLocal(2024, 6, 20, 10, 0, 0);
        trust.AddLedger("2024/0001", 10000, "20240101", "20240301");
        trust.AddLedger("2024/0002", 10000, "20240101", "20240301");
        // Has to match the first number posted, since both tests enter their cheques from 101
        // upwards.
        trust.SetTotal(kNextCheque, 101);
    }
    trusttest::TrustOffice trust;
};

TEST_F(AdjustCancelProcesses, AKilledCancellationWithReissueLeavesAllOrNothing) {
    {
        coretest::MessageBoxRecorder boxes;
        std::unique_ptr<CSettlementDoc> doc = trust.NewSession();
        ASSERT_EQ(PostCheque(*doc, Cheque("2024/0001", 101, 50), {}).outcome, ChequeOutcome::Posted);
        ASSERT_EQ(PostCheque(*doc, Cheque("2024/0001", 102, 70), {}).outcome, ChequeOutcome::Posted);
        trusttest::SetOnRows(*doc, kLchequeTable, 0, "PRINTFLAG", "T");
    }
    // The balance row names both cheques, so the reissue meets a file that still refers to the old
    // numbers.
    trust.AddRow(kBalanceTable, {{"REFNUM", "2024/0001"}, {"CheqRef1", "CH 000101"}, {"CheqRef2", "CH 000102"}});
    trusttest::ExpectAllOrNothingAtEveryWrite(
        trust,
        [](CSettlementDoc& doc) {
            // Success needs both reissued cheques, so a run that replaced only one is not taken
            // for the whole.
            const CancelResult r = CancelItems(doc, Range(ItemKind::Cheque, 101, 102, "2024/0001", true), kYes, nullptr);
            return r.outcome == CancelOutcome::Cancelled && r.reissued.size() == 2;
        },
        10);
}

// Every process owns four printed cheques and two printed receipts made before it starts:
// it adjusts one cheque up and one down, cancels one cheque with reissue and one without,
// adjusts one receipt and cancels the other, and pays two new cheques, each retried while
// the trust is busy.
TEST_F(AdjustCancelProcesses, ConcurrentAdjustmentsAndCancellationsKeepTheTrustConsistent) {
    // Items are prepared once for the largest round, so kMost must not be below the highest
    // process count. 250 cannot be mistaken for a count of finished steps, which stops at 8.
    constexpr int kMost = 8, kUnexpected = 250;
    std::vector<long> receipts;
    {
        coretest::MessageBoxRecorder boxes;
        std::unique_ptr<CSettlementDoc> doc = trust.NewSession();
        for (int c = 0; c < kMost; ++c) {
            const CString ledger = c % 2 ? "2024/0002" : "2024/0001";
            // Child c owns four numbers in a row from 101 + 4c: child 3 has 113 to 116, and the 32
            // cheques together fill 101 to 132.
            for (int k = 0; k < 4; ++k)
                ASSERT_EQ(PostCheque(*doc, Cheque(ledger, 101 + 4 * c + k, 50), {}).outcome, ChequeOutcome::Posted);
            for (int k = 0; k < 2; ++k) {
                trusttest::TestReceipt receipt;
                receipt.reference = ledger;
                long number = 0;
                ASSERT_EQ(trusttest::PostTestReceipt(*doc, receipt, &number), trusttest::PostResult::Posted);
                // Kept in posting order, so child c finds its two receipts at 2c and 2c + 1.
                receipts.push_back(number);
            }
        }
        trusttest::SetOnRows(*doc, kLchequeTable, 0, "PRINTFLAG", "T");
        trusttest::SetOnRows(*doc, kLreceiptTable, 0, "PRINTFLAG", "T");
    }
    const auto initial = trust.TrustFiles();
    for (int processes : {2, 4, 8}) {
        SCOPED_TRACE(std::to_string(processes) + " processes");
        // Puts the items back to unadjusted and uncancelled; otherwise the second round would meet
        // the work of the first.
        trust.RestoreTrustFiles(initial);
        std::vector<int> codes = trusttest::RunInProcesses(processes, [&](int c) {
            coretest::MessageBoxRecorder boxes;
            std::unique_ptr<CSettlementDoc> doc = trust.NewSession();
            const CString ledger = c % 2 ? "2024/0002" : "2024/0001";
            // New cheques come out of the opposite ledger, so each child writes to both ledgers
            // and the odd and even children get in each other's way.
            const CString other = c % 2 ? "2024/0001" : "2024/0002";
            const long base = 101 + 4 * c;
            auto adjust = [&](ItemKind kind, long number, double original, double amount) {
                AdjustRequest r;
                r.kind = kind;
                r.number = number;
                r.reference = ledger;
                r.name = "Ann Seller";
                r.dbfDate = "20240614";
                r.original = original;
                r.newAmount = amount;
                // The request is copied into the closure because r ends with this call, while doc
                // and boxes live until the child returns and can be held by reference.
                return [&doc, &boxes, r] {
                    // Queued inside the closure, because a retried adjustment may ask its question
                    // again.
                    boxes.Answer(IDYES);
                    const AdjustOutcome o = AdjustItem(*doc, r);
                    // 1 is done, 0 is busy and worth another try, and -1 is a final failure that
                    // ends the retry loop at once.
                    return o == AdjustOutcome::Adjusted ? 1 : o == AdjustOutcome::LockRefused || o == AdjustOutcome::NotOpened ? 0 : -1;
                };
            };
            auto cancel = [&](ItemKind kind, long number, bool reissue) {
                return [&doc, kind, number, reissue, ledger] {
                    const CancelOutcome o =
                        CancelItems(*doc, Range(kind, number, number, ledger, reissue), kYes, nullptr).outcome;
                    return o == CancelOutcome::Cancelled ? 1 : o == CancelOutcome::LockRefused || o == CancelOutcome::NotOpened ? 0 : -1;
                };
            };
            auto pay = [&] {
                return [&doc, other] {
                    // Read afresh on each try, since another process may have taken the number
                    // meanwhile.
                    const long shown = ReadNextNumber(*doc, kNextCheque);
                    const ChequeOutcome o = PostCheque(*doc, Cheque(other, shown, 5), {}).outcome;
                    return o == ChequeOutcome::Posted ? 1 : o == ChequeOutcome::LockRefused || o == ChequeOutcome::NotOpened ? 0 : -1;
                };
            };
            // The eight steps use separate items, so none relies on what an earlier one left
            // behind.
            std::vector<std::function<int()>> work = {
                adjust(ItemKind::Cheque, base, 50, 60),       cancel(ItemKind::Cheque, base + 1, true), pay(),
                cancel(ItemKind::Cheque, base + 2, false),    adjust(ItemKind::Cheque, base + 3, 50, 45),
                adjust(ItemKind::Receipt, receipts[size_t(2 * c)], 100, 110),
                cancel(ItemKind::Receipt, receipts[size_t(2 * c + 1)], false), pay(),
            };
            int done = 0;
            for (auto& one : work) {
                int r = 0;
                for (int tries = 0; tries < 300 && r == 0; ++tries) {
                    // The pause differs by child, 300 microseconds for child 0 and 1350 for child
                    // 7, so that they don't keep retrying in step.
                    if (tries > 0) usleep(300 + 150 * c);
                    r = one();
                }
                // Catches both a refusal and a step still busy after 300 tries.
                if (r != 1) return kUnexpected;
                ++done;
            }
            return done;
        });
        for (int code : codes) EXPECT_EQ(code, 8);
        coretest::MessageBoxRecorder boxes;
        std::unique_ptr<CSettlementDoc> doc = trust.NewSession();
        EXPECT_EQ(trusttest::ConsistencyProblems(*doc), std::vector<std::string>{});
        // Per process: the two adjustments +10.00 and -5.00, one cancelled cheque of 50.00
        // (the reissued one is paid again), two new cheques of 5.00; a receipt +10.00 and
        // one cancelled of 100.00.
        const double change = double(processes) * (-10 + 5 + 50 - 10 + 10 - 100);
        // The prepared items cancel out: 16 receipts of 100 add 1600 and 32 cheques of 50 take
        // 1600, leaving 20000. Each process then changes the balance by -55, so two processes end
        // at 19890 and eight at 19560.
        EXPECT_NEAR(trust.Total(kTrustBalance), 20000 + double(2 * kMost) * 100 - double(4 * kMost) * 50 + change, 0.001);
    }
}

}  // namespace
