// The status check: the figures of a consistent office give no message; each disagreement
// gives its own, amounts below 0.0001 apart agree, and the final balance test runs last.
#include "trust/tests/support/trust_office.h"
#include "trust/trust_status.h"
#include "trust/trust_tables.h"
#include "trust/trust_totals.h"

#include <gtest/gtest.h>

namespace {

using namespace trust;

// Checks ScanTrustStatus, which gathers the figures from the tables, and StatusMessages, which
// turns disagreements between them into texts. The two ledgers make 1000 + 400 = 1400, and
// AddLedger counts the same sum into the trust and bank balances, so each test starts from a
// balanced office and upsets one figure at a time or a chosen set.
class TrustStatus : public ::testing::Test {
protected:
    void SetUp() override {
        trust.AddLedger("2024/1", 1000);
        trust.AddLedger("2024/2", 400);
        doc = trust.NewSession();
    }
    std::vector<CString> Messages() { return StatusMessages(ScanTrustStatus(*doc)); }
    trusttest::TrustOffice trust;
    coretest::MessageBoxRecorder boxes;
    std::unique_ptr<CSettlementDoc> doc;
};

TEST_F(TrustStatus, AConsistentOfficeGivesNoMessageAndItsFigures) {
    // Must exist before the scan to catch its progress windows.
    coretest::ProgressRecorder progress;
    ASSERT_EQ(trusttest::PostTestReceipt(*doc, {"2024/1", 100, "14/06/2024"}), trusttest::PostResult::Posted);
    // Added straight to the table without touching any total; being presented, its 55 must stay
    // out of the figures, or the office would no longer agree.
    trust.AddRow(kUreceiptTable, {{"NUMBER", "90"}, {"AMOUNT", "55"}, {"PRESENTED", "T"}});
    TrustStatusFigures f = ScanTrustStatus(*doc);
    EXPECT_TRUE(StatusMessages(f).empty());
    EXPECT_EQ(f.ledgerCount, 2);
    EXPECT_DOUBLE_EQ(f.ledgers, 1500);
    EXPECT_EQ(f.unpresentedReceiptCount, 1) << "a presented receipt is not unpresented";
    EXPECT_DOUBLE_EQ(f.unpresentedReceipts, 100);
    EXPECT_DOUBLE_EQ(f.TotalBalance(), 1500);
    EXPECT_DOUBLE_EQ(f.CurrentLedgerBalance(), 1500);
    // The receipt is not yet in the bank balance: 1400 there plus 100 unpresented gives the 1500
    // of the ledgers.
    EXPECT_DOUBLE_EQ(f.CurrentBankBalance(), 1500);
    EXPECT_EQ(f.record[kTrustBalance].dbfDate, "20240614");
    // One window for each table scanned, in the order of the texts below.
    ASSERT_EQ(progress.log.windows.size(), 7u);
    const char* texts[] = {"Processing ucheque File",  "Processing ureceipt File", "Processing lcheque File",
                           "Processing lreceipt File", "Processing ljournal File", "Processing intbear File",
                           "Processing ledgers File"};
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(progress.log.windows[i].title, "Summary Check");
        EXPECT_EQ(progress.log.windows[i].texts, std::vector<CString>{texts[i]});
        EXPECT_TRUE(progress.log.windows[i].hidden);
    }
    // The ureceipt window counts both rows, the posted receipt and the presented one, since a
    // skipped row still takes a step.
    EXPECT_EQ(progress.log.windows[1].upper, 2);
    EXPECT_EQ(progress.log.windows[1].steps, 2);
    EXPECT_TRUE(boxes.Texts().empty());
}

TEST_F(TrustStatus, EachDisagreementIsToldOnce) {
    trust.SetTotal(kTrustBalance, 1500);
    EXPECT_EQ(Messages(), std::vector<CString>{"Incorrect Current Balance\nCurrent Balance $1500.00 - Ledgers $1400.00"});

    trust.SetTotal(kTrustBalance, 1400);
    EXPECT_TRUE(Messages().empty());
    TrustStatusFigures close = ScanTrustStatus(*doc);
    // Changes the scanned figures and not the table, as 0.00005 would be lost in a field with two
    // decimals.
    close.record[kTrustBalance].amount += 0.00005;
    EXPECT_TRUE(StatusMessages(close).empty()) << "a difference below 0.0001 agrees";
    // The two additions make 0.00015, now above the limit.
    close.record[kTrustBalance].amount += 0.0001;
    EXPECT_EQ(StatusMessages(close).size(), 1u);

    // A cancelled (deleted) unpresented receipt still counted in record 6.
    trust.AddRow(kUreceiptTable, {{"NUMBER", "7"}, {"AMOUNT", "30"}}, true);
    trust.SetTotal(kUnpresentedReceipts, 30);
    // 1370 in the bank plus 30 unpresented still makes 1400, so the receipts are the only figure
    // that disagrees.
    trust.SetTotal(kBankBalance, 1370);
    EXPECT_EQ(Messages(), std::vector<CString>{"Incorrect Unpresented Receipts"});
}

TEST_F(TrustStatus, TheMessagesComeInTheirOrderAndTheBalanceTestLast) {
    // Each record gets 5 while its table holds nothing to match, and the rows stand in the order
    // the messages must come.
    struct Case {
        int record;
        double amount;
        const char* message;
    } cases[] = {
        {kInterestBearing, 5, "Incorrect IBA Balance"},
        {kUnpresentedCheques, 5, "Incorrect Unpresented Cheques"},
        {kChequeLogTotal, 5, "Incorrect Log Cheques"},
        {kReceiptLogTotal, 5, "Incorrect Log Receipts"},
        {kJournalLogTotal, 5, "Incorrect Log Journal"},
    };
    for (const Case& c : cases) trust.SetTotal(c.record, c.amount);
    std::vector<CString> expected;
    for (const Case& c : cases) expected.push_back(c.message);
    EXPECT_EQ(Messages(), expected) << "and no Not Balanced beside them";
    // Back to zero, because the balance test gives no message while another figure disagrees.
    for (const Case& c : cases) trust.SetTotal(c.record, 0);

    // Record 1 agrees with the ledgers but not with the bank side.
    trust.SetTotal(kBankBalance, 1300);
    EXPECT_EQ(Messages(), std::vector<CString>{"Not Balanced"});
    // The bank side is put right first, so the next message can come only from the month's
    // cheques.
    trust.SetTotal(kBankBalance, 1400);
    trust.SetTotal(kMonthCheques, 10);
    EXPECT_EQ(Messages(), std::vector<CString>{"Not Balanced"}) << "the ledger side alone differs";
}

}  // namespace
