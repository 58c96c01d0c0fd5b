// Presentations across processes: a presentation, a reversal or an opening item whose
// process is killed at each data write in turn and during its commit leaves, after
// recovery, the trust files as they were or holding the whole change; processes issuing
// cheques and receipts, presenting and reversing them together keep the bank balance equal
// to the opening balance plus presented receipts less presented cheques.
#include "core/table_access.h"
#include "core/table_catalog.h"
#include "platform/xbase/xbase.h"
#include "trust/cheque_posting.h"
#include "trust/ledger_display.h"
#include "trust/bank_statement.h"
#include "trust/present_list.h"
#include "trust/presentation.h"
#include "trust/tests/support/trust_office.h"
#include "trust/trust_tables.h"
#include "trust/trust_totals.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>

namespace {

using namespace trust;

// Puts presentations, reversals, opening items, list runs and bank file runs through two trials: a
// kill at each write, and several processes working on the same tables. For the first, a test
// hands KillAtEachWrite a change that returns true when it was made in full. For the second, each
// child opens its own session, tries again while tables are busy and reports through one integer,
// and the parent then checks the tables with a fresh session. Children share nothing but the trust
// files, which are restored before each round so that its expected figures hold.
ChequePosted PayCheque(CSettlementDoc& doc, const CString& reference, double amount) {
    ChequeEntry e;
    e.reference = reference;
    // Read before the posting takes its locks, so two processes can propose the same number. A
    // caller that needs the number goes by the one in the returned result.
    e.numberText = TransactionName("CH", ReadNextNumber(doc, kNextCheque));
    e.date = "14/06/2024";
    e.drawer = "TESTER";
    e.payee = "Ann Seller";
    e.details = "Settlement";
    e.amount = amount;
    return PostCheque(doc, e, {});
}

class PresentationProcesses : public ::testing::Test {
protected:
    void SetUp() override {
        trust.AddLedger("2024/0001", 1000, "20240101", "20240301");
        trust.AddLedger("2024/0002", 1000);
        trust.SetTotal(kNextReceipt, 1);
        trust.SetTotal(kNextCheque, 1000);  // above the opening item's number
    }
    // The changes handed over build their batch and request inside the lambda, so a repeated run
    // starts from the same input.
    void KillAtEveryWrite(const std::function<bool(CSettlementDoc&)>& change) {
        trusttest::KillAtEachWrite(trust, change);
    }
    trusttest::TrustOffice trust;
};

TEST_F(PresentationProcesses, AKilledPresentationReversalOrOpeningItemLeavesAllOrNothing) {
    {
        coretest::MessageBoxRecorder boxes;
        std::unique_ptr<CSettlementDoc> doc = trust.NewSession();
        for (int i = 0; i < 3; ++i) {
            trusttest::TestReceipt r;
            r.reference = "2024/0001";
            // The three amounts, 10, 11 and 12, add up to the 33 that the MultRec request presents
            // at once.
            r.amount = 10 + i;
            ASSERT_EQ(trusttest::PostTestReceipt(*doc, r), trusttest::PostResult::Posted);
        }
        ASSERT_EQ(PayCheque(*doc, "2024/0001", 200).outcome, ChequeOutcome::Posted);
    }
    SCOPED_TRACE("MultRec");
    KillAtEveryWrite([](CSettlementDoc& doc) {
        PresentationBatch batch{"202406140900"};
        PresentRequest r{PresentMode::MultRec, 3, false, -1, 33, "14/06/2024"};
        return PresentByNumber(doc, r, batch).outcome == PresentOutcome::Presented;
    });
    SCOPED_TRACE("cheque and its reversal");
    KillAtEveryWrite([](CSettlementDoc& doc) {
        PresentationBatch batch{"202406140900"};
        PresentRequest r{PresentMode::Cheques, 1000, false, -1, 200, "14/06/2024"};
        return PresentByNumber(doc, r, batch).outcome == PresentOutcome::Presented;
    });
    // Needs cheque 1000 to be presented, which the step before leaves behind, so the two cannot
    // change places.
    KillAtEveryWrite([](CSettlementDoc& doc) { return ReversePresentation(doc, 1000, -1).outcome == ReverseOutcome::Reversed; });
    SCOPED_TRACE("opening item");
    // The statement taken over shows the cheque unpaid: the office balances once it is entered.
    trust.SetTotal(kBankBalance, trust.Total(kBankBalance) + 40);
    KillAtEveryWrite([](CSettlementDoc& doc) {
        OpeningItem item;
        item.numberText = "900";
        item.reference = "2024/0002";
        item.purchaser = "Buyer";
        item.date = "01/06/2024";
        item.amount = 40;
        return EnterOpeningItem(doc, item).outcome == OpeningOutcome::Entered;
    });
}

// Each process issues cheques and receipts on the two ledgers, presents each, and takes
// every second cheque's presentation back again.
TEST_F(PresentationProcesses, ConcurrentPresentationsKeepTheBankBalance) {
    constexpr int kUnexpected = 250;
    const auto initial = trust.TrustFiles();
    const double openingBank = trust.Total(kBankBalance);
    for (int processes : {2, 4, 8}) {
        SCOPED_TRACE(std::to_string(processes) + " processes");
        trust.RestoreTrustFiles(initial);
        std::vector<int> codes = trusttest::RunInProcesses(processes, [&](int child) {
            coretest::MessageBoxRecorder boxes;
            std::unique_ptr<CSettlementDoc> doc = trust.NewSession();
            PresentationBatch batch{BatchStamp()};
            // Calls attempt until it returns true, at most 200 times. The pause grows with the
            // child's index, 200 microseconds for child 0 and 500 for child 3, so that waiting
            // processes do not all come back at the same moment.
            auto retry = [&](auto attempt) {
                for (int tries = 0; tries < 200; ++tries) {
                    if (attempt()) return true;
                    usleep(200 + 100 * child);
                }
                return false;
            };
            for (int n = 0; n < 6; ++n) {
                const CString ledger = (n + child) % 2 ? "2024/0002" : "2024/0001";
                long number = 0;
                bool receipt = n % 2 == 0;
                // Here any outcome but Posted is tried again, not just a refused lock; a lasting
                // failure shows up as kUnexpected once the tries are used up.
                bool ok = retry([&] {
                    if (receipt) {
                        trusttest::TestReceipt r;
                        r.reference = ledger;
                        r.amount = 5;
                        return trusttest::PostTestReceipt(*doc, r, &number) == trusttest::PostResult::Posted;
                    }
                    const ChequePosted p = PayCheque(*doc, ledger, 3);
                    number = p.number;
                    return p.outcome == ChequeOutcome::Posted;
                });
                if (!ok) return kUnexpected;
                ok = retry([&] {
                    PresentRequest r{receipt ? PresentMode::Receipts : PresentMode::Cheques, number, false, -1,
                                     receipt ? 5.0 : 3.0, "14/06/2024"};
                    const PresentOutcome o = PresentByNumber(*doc, r, batch).outcome;
                    // Only a refused lock or a table that did not open is worth another try. Any
                    // other outcome is thrown at once, so that a later success cannot hide it.
                    if (o != PresentOutcome::Presented && o != PresentOutcome::LockRefused && o != PresentOutcome::NotOpened)
                        throw o;
                    return o == PresentOutcome::Presented;
                });
                if (!ok) return kUnexpected;
                // Cheques are issued at n = 1, 3 and 5, and this picks 1 and 5: two of a process's
                // three cheques are taken back and one stays presented.
                if (!receipt && n % 4 == 1) {
                    ok = retry([&] {
                        const ReverseOutcome o = ReversePresentation(*doc, number, -1).outcome;
                        if (o != ReverseOutcome::Reversed && o != ReverseOutcome::LockRefused && o != ReverseOutcome::NotOpened)
                            throw o;
                        return o == ReverseOutcome::Reversed;
                    });
                    if (!ok) return kUnexpected;
                }
            }
            return 0;
        });
        for (int code : codes) EXPECT_EQ(code, 0);
        std::unique_ptr<CSettlementDoc> doc = trust.NewSession();
        EXPECT_EQ(trusttest::ConsistencyProblems(*doc), std::vector<std::string>{});
        double presentedReceipts = 0, presentedCheques = 0;
        for (const auto& row : trust.Rows(kUreceiptTable))
            if (row.at("PRESENTED") == "T") presentedReceipts += std::atof(row.at("AMOUNT").c_str());
        int reversed = 0;
        // Each cheque was presented before the child went on, so one found unpresented here must
        // have been reversed.
        for (const auto& row : trust.Rows(kUchequeTable)) {
            if (row.at("PRESENTED") == "T") presentedCheques += std::atof(row.at("AMOUNT").c_str());
            else ++reversed;
        }
        EXPECT_EQ(reversed, 2 * processes);
        // Each process leaves three receipts of 5 and one cheque of 3 presented, a gain of 12:
        // four processes raise the opening balance by 48. The tolerance takes up rounding in the
        // sums.
        EXPECT_NEAR(trust.Total(kBankBalance), openingBank + presentedReceipts - presentedCheques, 0.001);
        EXPECT_NEAR(presentedReceipts, 15.0 * processes, 0.001);
    }
}

// The list and the bank file present several rows in one transaction: killed at each write,
// and run by several processes over the same rows, each row is presented once.
TEST_F(PresentationProcesses, TheListAndTheBankFileLeaveAllOrNothingAndPresentEachRowOnce) {
    {
        coretest::MessageBoxRecorder boxes;
        std::unique_ptr<CSettlementDoc> doc = trust.NewSession();
        for (int i = 0; i < 3; ++i) {
            trusttest::TestReceipt r;
            r.reference = "2024/0001";
            r.amount = 10 + i;
            ASSERT_EQ(trusttest::PostTestReceipt(*doc, r), trusttest::PostResult::Posted);
        }
        for (double amount : {200.0, 30.0}) ASSERT_EQ(PayCheque(*doc, "2024/0002", amount).outcome, ChequeOutcome::Posted);
    }
    const auto initial = trust.TrustFiles();
    // Gives the number of rows marked, or -1 for any outcome but Presented. 0 is a success as
    // well: other processes had already presented the rows.
    auto listRun = [](CSettlementDoc& doc) {
        std::vector<UnpresentedItem> items = ReadUnpresentedItems(doc, "20240614");
        for (UnpresentedItem& item : items) item.ticked = true, item.presentedDbf = "20240614";
        PresentationBatch batch;
        const ListResult r = PresentListItems(doc, items, batch);
        return r.outcome == ListOutcome::Presented ? r.marked : -1;
    };
    SCOPED_TRACE("list");
    trusttest::KillAtEachWrite(trust, [&](CSettlementDoc& doc) { return listRun(doc) == 5; });
    // The list has presented the rows by now, and the bank file needs them open again.
    trust.RestoreTrustFiles(initial);
    auto fileRun = [](CSettlementDoc& doc) {
        // The negative line pays cheque 1000, and the positive one covers receipts 1, 2 and 3 with
        // their sum of 33. That makes four rows from two lines; cheque 1001 over 30 is not in the
        // file.
        std::vector<StatementLine> lines(2);
        lines[0].date = "14/06/2024", lines[0].amount = -200, lines[0].number = "1000", lines[0].ticked = true;
        lines[1].date = "14/06/2024", lines[1].amount = 33, lines[1].number = "1,2,3", lines[1].ticked = true;
        PresentationBatch batch{"202406140900"};
        const StatementResult r = PresentStatementLines(doc, lines, batch);
        return r.outcome == StatementOutcome::Presented ? r.marked : -1;
    };
    SCOPED_TRACE("bank file");
    trusttest::KillAtEachWrite(trust, [&](CSettlementDoc& doc) { return fileRun(doc) == 4; });
    for (int processes : {2, 4, 8}) {
        SCOPED_TRACE(std::to_string(processes) + " processes");
        trust.RestoreTrustFiles(initial);
        const double bank = trust.Total(kBankBalance);
        std::vector<int> codes = trusttest::RunInProcesses(processes, [&](int child) {
            coretest::MessageBoxRecorder boxes;
            std::unique_ptr<CSettlementDoc> doc = trust.NewSession();
            for (int tries = 0; tries < 400; ++tries) {
                // Even children run the bank file and odd ones the list, so both ways compete for
                // the same rows. With two or more processes at least one child runs the list, the
                // only way that reaches cheque 1001.
                const int marked = child % 2 ? listRun(*doc) : fileRun(*doc);
                if (marked >= 0) return marked;
                usleep(200 + 100 * child);
            }
            return 250;
        });
        int marked = 0;
        for (int code : codes) {
            EXPECT_LT(code, 250);
            marked += code;
        }
        // The counts add up to five whoever comes first: the file may mark 4 and a list the
        // remaining 1, or a list all 5 and the others 0. A row presented twice would raise the
        // sum.
        EXPECT_EQ(marked, 5) << "every row once";
        std::unique_ptr<CSettlementDoc> doc = trust.NewSession();
        EXPECT_EQ(trusttest::ConsistencyProblems(*doc), std::vector<std::string>{});
        // All five rows are presented by now: receipts of 33 in, cheques of 200 and 30 out.
        EXPECT_NEAR(trust.Total(kBankBalance), bank + 33 - 230, 0.001);
    }
}

}  // namespace
