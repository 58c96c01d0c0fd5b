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

ChequePosted PayCheque(CSettlementDoc& doc, const CString& reference, double amount) {
    ChequeEntry e;
    e.reference = reference;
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
                    if (o != PresentOutcome::Presented && o != PresentOutcome::LockRefused && o != PresentOutcome::NotOpened)
                        throw o;
                    return o == PresentOutcome::Presented;
                });
                if (!ok) return kUnexpected;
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
        for (const auto& row : trust.Rows(kUchequeTable)) {
            if (row.at("PRESENTED") == "T") presentedCheques += std::atof(row.at("AMOUNT").c_str());
            else ++reversed;
        }
        EXPECT_EQ(reversed, 2 * processes);
        EXPECT_NEAR(trust.Total(kBankBalance), openingBank + presentedReceipts - presentedCheques, 0.001);
        EXPECT_NEAR(presentedReceipts, 15.0 * processes, 0.001);
    }
}

}  // namespace
