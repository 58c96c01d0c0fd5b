// Presenting from a list without windows: the rows up to a date, the balances of the ticked
// rows, a deposit's total, the presentation with each row's own date (rows presented
// elsewhere meanwhile skipped, nothing ticked still stamping the totals), and the receipts
// the deposit picker offers.
#include "core/record_fields.h"
#include "core/table_access.h"
#include "core/table_catalog.h"
#include "platform/xbase/xbase.h"
#include "trust/cheque_posting.h"
#include "trust/ledger_display.h"
#include "trust/present_list.h"
#include "trust/tests/support/trust_office.h"
#include "trust/trust_tables.h"
#include "trust/trust_totals.h"

#include <gtest/gtest.h>

namespace {

using namespace trust;

// Posts receipts and cheques into one ledger, reads them back as list items and presents those
// that are ticked. Receive and Pay make the rows, ReadUnpresentedItems copies them into items, the
// test ticks the items and dates them, and PresentListItems carries that back to the tables and
// the totals. The items are a copy from the time of reading, so the tables can change before they
// are presented, and one test relies on that. The counters start at known values, so the tests can
// name rows by number.
class PresentList : public ::testing::Test {
protected:
    void SetUp() override {
        trust.office.clock.setLocal(2024, 6, 20, 9, 30, 0);
        trust.AddLedger("2024/0001", 10000, "20240101", "20240301");
        trust.SetTotal(kNextCheque, 600);
        trust.SetTotal(kNextReceipt, 300);
        doc = trust.NewSession();
    }
    // EXPECT rather than ASSERT, because a failing ASSERT returns without a value and cannot stand
    // in a function that returns the number.
    long Receive(double amount, const CString& date = "14/06/2024") {
        trusttest::TestReceipt r;
        r.reference = "2024/0001";
        r.amount = amount;
        r.date = date;
        long number = 0;
        EXPECT_EQ(trusttest::PostTestReceipt(*doc, r, &number), trusttest::PostResult::Posted);
        return number;
    }
    void Pay(double amount) {
        ChequeEntry e;
        e.reference = "2024/0001";
        e.numberText = TransactionName("CH", ReadNextNumber(*doc, kNextCheque));
        e.date = "13/06/2024";
        e.drawer = "TESTER";
        e.payee = "Carol Payee";
        e.details = "Settlement";
        e.amount = amount;
        ASSERT_EQ(PostCheque(*doc, e, {}).outcome, ChequeOutcome::Posted);
    }
    void SetDeposit(long from, long to, long deposit) {
        DATA4* t = nullptr;
        ASSERT_EQ(OpenTable(*doc, &t, kUreceiptTable, 0), 1);
        ASSERT_EQ(d4lockAll(t), 0);
        // On an empty table d4top already returns a nonzero code, and d4skip does so on passing
        // the last record, so the loop ends either way.
        for (int rc = d4top(t); rc == 0 && !d4eof(t); rc = d4skip(t, 1)) {
            const long n = long(FieldDouble(t, "NUMBER"));
            if (n >= from && n <= to) SetFieldDouble(t, "DEPOSITNUM", double(deposit));
        }
        d4close(t);
    }
    trusttest::TrustOffice trust;
    std::unique_ptr<CSettlementDoc> doc;
    coretest::MessageBoxRecorder boxes;
};

TEST_F(PresentList, TheTickedRowsGiveTheBalancesAndArePresentedWithTheirOwnDates) {
    Receive(500);
    Pay(200);
    Receive(40, "21/06/2024");
    std::vector<UnpresentedItem> items = ReadUnpresentedItems(*doc, "20240620");
    ASSERT_EQ(items.size(), 2u) << "the receipt entered after the date waits";
    EXPECT_TRUE(items[0].receipt);
    EXPECT_EQ(items[0].number, "RE00300");
    EXPECT_EQ(items[1].number, "CH00600");
    EXPECT_EQ(items[1].entered, "13/06/2024");
    EXPECT_EQ(ReadUnpresentedItems(*doc, "20240621").size(), 3u);

    const double opening = trust.Total(kBankBalance);
    ASSERT_DOUBLE_EQ(opening, 10000);
    items[0].ticked = items[1].ticked = true;
    items[0].presentedDbf = "20240614";
    items[1].presentedDbf = "20240615";
    // 10000 plus the receipt of 500 less the cheque of 200 gives 10300, equal to the figure passed
    // in, hence no difference. The stored bank balance moves only later, with PresentListItems.
    const ListBalance b = CalculateList(items, opening, 10300);
    EXPECT_DOUBLE_EQ(b.calculated, 10300);
    EXPECT_DOUBLE_EQ(b.credits, 500);
    EXPECT_DOUBLE_EQ(b.debits, 200);
    EXPECT_DOUBLE_EQ(b.difference, 0);

    PresentationBatch batch;
    const ListResult r = PresentListItems(*doc, items, batch);
    EXPECT_EQ(r.outcome, ListOutcome::Presented);
    EXPECT_EQ(r.marked, 2);
    auto receipt = trust.Rows(kUreceiptTable)[0];
    auto cheque = trust.Rows(kUchequeTable)[0];
    EXPECT_EQ(receipt["ADD2"], "0001");
    EXPECT_EQ(cheque["ADD2"], "0002");
    // The batch came in without a stamp, so this is the clock's 20 June, 09:30, shared by both
    // rows; ADD2 numbers them within it. PRESNTDATE instead takes each item's own date.
    EXPECT_EQ(receipt["ADD3"], "202406200930");
    EXPECT_EQ(cheque["ADD3"], receipt["ADD3"]);
    EXPECT_EQ(receipt["PRESNTDATE"], "20240614");
    EXPECT_EQ(cheque["PRESNTDATE"], "20240615");
    EXPECT_DOUBLE_EQ(trust.Total(kBankBalance), 10300);
    EXPECT_TRUE(boxes.Texts().empty());
    EXPECT_EQ(trusttest::ConsistencyProblems(*doc), std::vector<std::string>{});
}

TEST_F(PresentList, NothingTickedStampsTheTotalsAndRowsPresentedElsewhereAreSkipped) {
    const long first = Receive(100);
    Receive(250);
    std::vector<UnpresentedItem> items = ReadUnpresentedItems(*doc, "20240620");
    ASSERT_EQ(items.size(), 2u);
    const double bank = trust.Total(kBankBalance), unpresented = trust.Total(kUnpresentedReceipts);
    // Moves the clock on a day, so that a total stamped now can be told from one stamped when the
    // receipts were posted.
    trust.office.clock.setLocal(2024, 6, 21, 8, 0, 0);
    PresentationBatch batch;
    EXPECT_EQ(PresentListItems(*doc, items, batch).outcome, ListOutcome::Presented);
    EXPECT_EQ(trust.TotalDate(kUnpresentedCheques), "20240621");
    EXPECT_EQ(trust.TotalDate(kBankBalance), "20240621");
    EXPECT_DOUBLE_EQ(trust.Total(kBankBalance), bank);

    {
        PresentationBatch theirs{"202406210700"};
        std::unique_ptr<CSettlementDoc> other = trust.NewSession();
        ASSERT_EQ(PresentByNumber(*other, {PresentMode::Receipts, first, false, -1, 100, "20/06/2024"}, theirs).outcome,
                  PresentOutcome::Presented);
    }
    for (UnpresentedItem& item : items) item.ticked = true, item.presentedDbf = "20240620";
    // The items still show both receipts as open, but the other session has presented the first.
    // Only the 250 is marked here, and with the other's 100 the bank rises by 350; counting the
    // first twice would give 450.
    const ListResult r = PresentListItems(*doc, items, batch);
    EXPECT_EQ(r.marked, 1);
    EXPECT_DOUBLE_EQ(trust.Total(kBankBalance), bank + 350);
    EXPECT_DOUBLE_EQ(trust.Total(kUnpresentedReceipts), unpresented - 350);
    EXPECT_EQ(trusttest::ConsistencyProblems(*doc), std::vector<std::string>{});
}

TEST_F(PresentList, ADepositsTotalAndThePickersReceipts) {
    Receive(300);
    Receive(250);
    Receive(350);
    Receive(1000);
    Receive(500);
    // Receipts 300, 301 and 302 go into deposit 17: 300 + 250 + 350 = 900. Receipt 303 has no
    // deposit and shows an empty text, not a zero.
    SetDeposit(300, 302, 17);
    const std::vector<UnpresentedItem> items = ReadUnpresentedItems(*doc, "20240620");
    EXPECT_EQ(items[0].deposit, "17");
    EXPECT_EQ(items[3].deposit, "");
    EXPECT_DOUBLE_EQ(DepositTotal(items, "17"), 900);

    // The first list is ticked from the start and the second is left out, so of 300 to 304 there
    // remain 302, 303 and 304, the last one ticked. Receipt 302 is offered although it already has
    // a deposit.
    std::vector<DepositReceipt> rows = ReadDepositReceipts(*doc, {"304"}, {"300", "301"});
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].number, "302");
    EXPECT_EQ(rows[0].deposit, "17");
    EXPECT_EQ(rows[1].amount, "1000.00");
    EXPECT_TRUE(rows[2].ticked);
    // 1500 less the ticked 500 leaves 1000, which receipt 303 then covers exactly.
    EXPECT_DOUBLE_EQ(DepositRemaining(rows, 1500), 1000);
    rows[1].ticked = true;
    EXPECT_DOUBLE_EQ(DepositRemaining(rows, 1500), 0);
}

}  // namespace
