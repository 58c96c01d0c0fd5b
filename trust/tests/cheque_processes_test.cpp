// Cheques across processes: a payment's process killed at each data write in turn and
// during its commit leaves, after recovery, the trust files as they were or holding the
// whole payment; processes paying cheques and EFT payments out of shared ledgers never take
// one below 0 and leave the trust tables consistent.
#include "core/table_access.h"
#include "core/table_catalog.h"
#include "platform/xbase/xbase.h"
#include "trust/cheque_posting.h"
#include "trust/ledger_display.h"
#include "trust/tests/support/trust_office.h"
#include "trust/trust_tables.h"
#include "trust/trust_totals.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>

namespace {

using namespace trust;

ChequeEntry Entry(const CString& reference, double amount, PaymentKind kind, long shown) {
    ChequeEntry e;
    e.reference = reference;
    e.numberText = TransactionName(kind == PaymentKind::Eft ? "EF" : "CH", shown);
    e.date = "14/06/2024";
    e.drawer = "TESTER";
    e.payee = "Ann Seller";
    e.details = "Settlement";
    e.amount = amount;
    e.kind = kind;
    return e;
}

class ChequeProcesses : public ::testing::Test {
protected:
    void SetUp() override {
        trust.AddLedger("2024/0001", 1000, "20240101", "20240301");
        trust.AddLedger("2024/0002", 1000);
        trust.AddRow(kPropsTable, {{"REFNUM", "2024/0001"}, {"CONVEY", "MARY"}});
        trust.SetTotal(kNextCheque, 1);
        trust.SetTotal(kNextEft, 1);
    }
    trusttest::TrustOffice trust;
};

TEST_F(ChequeProcesses, AKilledChequeLeavesAllOrNothing) {
    trusttest::KillAtEachWrite(trust, [](CSettlementDoc& doc) {
        return PostCheque(doc, Entry("2024/0001", 200, PaymentKind::Printed, 1), {}).outcome == ChequeOutcome::Posted;
    });
}

// Every process pays 30.00 at a time out of the two ledgers of 1,000.00 each, cheques and
// EFT payments in turn, until refused; a cheque refused for its balance is the end of that
// ledger for the process. Together they can pay at most 33 out of each ledger.
TEST_F(ChequeProcesses, ConcurrentChequesNeverOverdrawALedger) {
    constexpr int kTries = 200, kUnexpected = 250;
    const auto initial = trust.TrustFiles();
    for (int processes : {2, 4, 8}) {
        SCOPED_TRACE(std::to_string(processes) + " processes");
        trust.RestoreTrustFiles(initial);
        std::vector<int> codes = trusttest::RunInProcesses(processes, [&](int child) {
            coretest::MessageBoxRecorder boxes;
            std::unique_ptr<CSettlementDoc> doc = trust.NewSession();
            int done = 0;
            bool open[2] = {true, true};
            for (int n = 0; (open[0] || open[1]) && n < 100; ++n) {
                const int which = (n + child) % 2;
                if (!open[which]) continue;
                ChequeOutcome r = ChequeOutcome::LockRefused;
                for (int tries = 0; tries < kTries && (r == ChequeOutcome::LockRefused || r == ChequeOutcome::NotOpened);
                     ++tries) {
                    if (tries > 0) usleep(200 + 100 * child);
                    const PaymentKind kind = n % 2 ? PaymentKind::Eft : PaymentKind::Printed;
                    const long shown = ReadNextNumber(*doc, kind == PaymentKind::Eft ? kNextEft : kNextCheque);
                    r = PostCheque(*doc, Entry(which ? "2024/0002" : "2024/0001", 30, kind, shown), {}).outcome;
                }
                if (r == ChequeOutcome::Posted) ++done;
                else if (r == ChequeOutcome::Refused) open[which] = false;
                else if (r != ChequeOutcome::LockRefused && r != ChequeOutcome::NotOpened) return kUnexpected;
            }
            return done;
        });
        long posted = 0;
        for (int code : codes) {
            EXPECT_NE(code, kUnexpected);
            posted += code;
        }
        std::unique_ptr<CSettlementDoc> doc = trust.NewSession();
        EXPECT_EQ(trusttest::ConsistencyProblems(*doc), std::vector<std::string>{});
        for (const char* ledger : {"2024/0001", "2024/0002"})
            EXPECT_GE(std::atof(trust.Ledger(ledger)["CLOSINGBAL"].c_str()), 0) << ledger;
        EXPECT_LE(posted, 66);
        EXPECT_EQ(long(trust.Rows(kLchequeTable).size()), posted);
        EXPECT_DOUBLE_EQ(trust.Total(kUnpresentedCheques), 30.0 * double(posted));
    }
}

}  // namespace
