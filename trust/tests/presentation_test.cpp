// Presenting by number, taking a presentation back and the opening unpresented items,
// without windows, on a fixed clock: the marks and totals of each kind, the refusals that
// leave every table as it was, rows changed by another workstation after the look-up, and
// the opening item's balance shift confined to its own ledger.
#include "core/record_fields.h"
#include "core/table_access.h"
#include "core/table_catalog.h"
#include "platform/xbase/file.h"
#include "platform/xbase/testing/fault_injection.h"
#include "platform/xbase/xbase.h"
#include "trust/cheque_posting.h"
#include "trust/posting_run.h"
#include "trust/presentation.h"
#include "trust/tests/support/trust_office.h"
#include "trust/trust_tables.h"
#include "trust/trust_totals.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <cstdlib>
#include <cstring>
#include <optional>

namespace {

using namespace trust;

// Posts real cheques and receipts, presents them or takes them back, and reads the tables and
// totals to see what moved. One batch is carried from call to call within a test, since its
// counter and stamp end up in the marked rows. Opening items are entered against a small ledger
// history written by hand, with balances chosen so that a shift can be checked by arithmetic.
// Message boxes are recorded, so a test can check what was said and in which order. Refusals come
// from a second session that holds or changes a table, and the late failures from a damaged index
// or an injected disk fault.
double Num(const trusttest::TrustOffice::Row& row, const char* field) { return std::atof(row.at(field).c_str()); }

// Cheques go to ledger 2024/0001 and receipts to 2024/0002. The three next numbers lie far apart,
// so a test can name what it has just posted: cheques count from 1234, EFT payments from 50 and
// receipts from 118.
class Presentation : public ::testing::Test {
protected:
    void SetUp() override {
        // This has to come before BatchStamp below, which turns the time into 202403200930, the
        // ADD3 mark the tests look for.
        trust.office.clock.setLocal(2024, 3, 20, 9, 30, 15);
        trust.AddLedger("2024/0001", 5000, "20240101", "20240301");
        trust.AddLedger("2024/0002", 1000);
        trust.SetTotal(kNextCheque, 1234);
        trust.SetTotal(kNextEft, 50);
        trust.SetTotal(kNextReceipt, 118);
        doc = trust.NewSession();
        batch.stamp = BatchStamp();
    }
    // Uses the number the totals table shows next for the kind, so two plain calls give 1234 and
    // 1235. A failed ASSERT in here leaves only this helper; the calling test carries on to its
    // own checks.
    void Cheque(double amount, PaymentKind kind = PaymentKind::Printed) {
        ChequeEntry e;
        e.reference = "2024/0001";
        e.numberText = TransactionName(kind == PaymentKind::Eft ? "EF" : "CH",
                                       ReadNextNumber(*doc, kind == PaymentKind::Eft ? kNextEft : kNextCheque));
        e.date = "14/03/2024";
        e.drawer = "TESTER";
        e.payee = "Ann Seller";
        e.details = "Settlement";
        e.amount = amount;
        e.kind = kind;
        ASSERT_EQ(PostCheque(*doc, e, {}).outcome, ChequeOutcome::Posted);
    }
    // The posting is told nothing of a deposit. With 0 the receipt stays as posted; any other
    // value is written into its row afterwards, under the number the posting handed back.
    void Receipt(double amount, long deposit = 0) {
        trusttest::TestReceipt r;
        r.reference = "2024/0002";
        r.amount = amount;
        long number = 0;
        ASSERT_EQ(trusttest::PostTestReceipt(*doc, r, &number), trusttest::PostResult::Posted);
        if (deposit) SetDeposit(number, deposit);
    }
    // What end of day does to a banked receipt.
    void SetDeposit(long number, long deposit) {
        DATA4* t = nullptr;
        // OpenTable answers 1 for success while the d4 calls answer 0, hence the two different
        // checks.
        ASSERT_EQ(OpenTable(*doc, &t, kUreceiptTable, 0), 1);
        ASSERT_EQ(d4lockAll(t), 0);
        // The walk covers the whole table and does not stop at a match. A non-zero code from
        // d4skip ends it as well as the end of file, so an error cannot keep it looping.
        for (int rc = d4top(t); rc == 0 && !d4eof(t); rc = d4skip(t, 1))
            if (long(FieldDouble(t, "NUMBER")) == number) SetFieldDouble(t, "DEPOSITNUM", double(deposit));
        // Closing writes the changed row out and gives up the lock, which the next posting needs.
        d4close(t);
    }
    // Goes by number unless a record number is given; -1 stands for none, and anything from 0 up
    // turns the request into an EFT one. The present date is the 15th while the clock says the
    // 20th, so a test can tell which of the two a field received.
    PresentResult Present(PresentMode mode, long number, double keyed, long eftRecord = -1) {
        PresentRequest r;
        r.mode = mode;
        r.number = number;
        r.eft = eftRecord >= 0;
        r.eftRecord = eftRecord;
        r.keyedAmount = keyed;
        r.presentDate = "15/03/2024";
        return PresentByNumber(*doc, r, batch);
    }
    std::vector<std::string> Problems() { return trusttest::ConsistencyProblems(*doc); }
    // Counts from zero, so record 1 of a table is row 0 here. Asking for a row that is not there
    // throws, which fails the test.
    trusttest::TrustOffice::Row Row(int table, size_t i) { return trust.Rows(table).at(i); }

    trusttest::TrustOffice trust;
    // Declared after the office and so destroyed before it: the session ends while the office it
    // was opened from still stands.
    std::unique_ptr<CSettlementDoc> doc;
    coretest::MessageBoxRecorder boxes;
    // Changed in place by each presentation: the counter rises with every row marked, while the
    // stamp stays as set up.
    PresentationBatch batch;
};

TEST_F(Presentation, AChequeGetsTheBatchMarksAndMovesTheBankBalanceAndTheUnpresentedTotal) {
    Cheque(500);
    Cheque(20);
    // Read after the posting, because posting a cheque moves the unpresented total itself; the
    // checks below are about the presentation alone.
    const double bank = trust.Total(kBankBalance), unpresented = trust.Total(kUnpresentedCheques);
    // Moves the clock on after the batch was opened. A stamp taken at the time of marking would
    // read 202403201105 and fail the ADD3 check.
    trust.office.clock.setLocal(2024, 3, 20, 11, 5, 7);
    const PresentLookup shown = LookUpUnpresented(*doc, PresentMode::Cheques, 1234);
    ASSERT_EQ(shown.count, 1);
    EXPECT_DOUBLE_EQ(shown.amount, 500);
    EXPECT_EQ(shown.reference, "2024/0001");
    EXPECT_EQ(shown.name, "Ann Seller");
    EXPECT_EQ(shown.dbfDate, "20240314");
    EXPECT_EQ(Present(PresentMode::Cheques, 1234, 500).outcome, PresentOutcome::Presented);

    auto row = Row(kUchequeTable, 0);
    EXPECT_EQ(row["PRESENTED"], "T");
    EXPECT_EQ(row["PRESNTDATE"], "20240315");
    // The batch counter as four digits; the second cheque, marked by a later call, gets 0002 from
    // the same batch.
    EXPECT_EQ(row["ADD2"], "0001");
    EXPECT_EQ(row["ADD3"], "202403200930");  // the opening, not the posting
    EXPECT_DOUBLE_EQ(trust.Total(kBankBalance), bank - 500);
    EXPECT_DOUBLE_EQ(trust.Total(kUnpresentedCheques), unpresented - 500);
    // The total is dated by the clock, the 20th, whereas the row's PRESNTDATE holds the 15th that
    // was keyed.
    EXPECT_EQ(trust.TotalDate(kBankBalance), "20240320");
    // A presented row drops out of the look-up, so the same number cannot be offered again.
    EXPECT_EQ(LookUpUnpresented(*doc, PresentMode::Cheques, 1234).count, 0);

    EXPECT_EQ(Present(PresentMode::Cheques, 1235, 20).outcome, PresentOutcome::Presented);
    EXPECT_EQ(Row(kUchequeTable, 1)["ADD2"], "0002");
    EXPECT_EQ(Row(kUchequeTable, 1)["ADD3"], "202403200930");
    EXPECT_TRUE(boxes.Texts().empty());
    EXPECT_EQ(Problems(), std::vector<std::string>{});
}

TEST_F(Presentation, AKeyedSumThatDiffersIsRolledBackAndTheCounterGivenBack) {
    Cheque(500);
    // A cent of difference is refused and a hundred-thousandth is accepted, so the comparison has
    // a tolerance between the two. Zero is refused even when both sides agree.
    EXPECT_FALSE(PresentAmountAccepted(500.01, 500));
    EXPECT_FALSE(PresentAmountAccepted(0, 0));
    EXPECT_TRUE(PresentAmountAccepted(500, 500.00001));
    // The row is found and its sum of 500 compared with the keyed 500.01; the mismatch undoes the
    // mark, so PRESENTED is still F below.
    EXPECT_EQ(Present(PresentMode::Cheques, 1234, 500.01).outcome, PresentOutcome::RolledBack);
    EXPECT_EQ(boxes.Texts(), std::vector<CString>{kPresentFailedMessage});
    // If the counter kept the number of a row that was rolled back, the next row marked would
    // leave a gap in ADD2.
    EXPECT_EQ(batch.counter, 0);
    EXPECT_EQ(Row(kUchequeTable, 0)["PRESENTED"], "F");
    EXPECT_EQ(Problems(), std::vector<std::string>{});
}

TEST_F(Presentation, ADepositIsPresentedWholeAndRefusedWhenOneOfItsReceiptsIsPresented) {
    Receipt(100, 7);
    Receipt(250, 7);
    Receipt(40, 8);
    // Receipts 118 and 119 form deposit 7, 100 + 250 = 350; receipt 120 is in deposit 8 and must
    // stay out of the sum.
    PresentLookup shown = LookUpUnpresented(*doc, PresentMode::Deposits, 7);
    EXPECT_EQ(shown.count, 2);
    EXPECT_DOUBLE_EQ(shown.amount, 350);
    EXPECT_EQ(shown.name, "Deposit containing 2 receipts");
    // A deposit can hold receipts of several ledgers, so the look-up gives no single reference.
    EXPECT_EQ(shown.reference, "");
    const PresentLookup single = LookUpUnpresented(*doc, PresentMode::Receipts, 118);
    EXPECT_EQ(single.depositNumber, 7);
    EXPECT_EQ(single.ledger.vendor, "");

    const double bank = trust.Total(kBankBalance), unpresented = trust.Total(kUnpresentedReceipts);
    EXPECT_EQ(Present(PresentMode::Deposits, 7, 350).outcome, PresentOutcome::Presented);
    // Receipts raise the bank balance where cheques lower it; the unpresented total falls in both
    // cases.
    EXPECT_DOUBLE_EQ(trust.Total(kBankBalance), bank + 350);
    EXPECT_DOUBLE_EQ(trust.Total(kUnpresentedReceipts), unpresented - 350);
    // Both receipts were marked by one call, yet each took its own counter value.
    EXPECT_EQ(Row(kUreceiptTable, 1)["ADD2"], "0002");
    EXPECT_EQ(Row(kUreceiptTable, 2)["PRESENTED"], "F");

    // Deposit 9: one receipt presented on its own first.
    Receipt(10, 9);
    // These two are receipts 121 and 122, rows 3 and 4 of the table.
    Receipt(15, 9);
    EXPECT_EQ(Present(PresentMode::Receipts, 121, 10).outcome, PresentOutcome::Presented);
    // The look-up counts what is still unpresented, so it shows 15 and not the 25 of the whole
    // deposit.
    shown = LookUpUnpresented(*doc, PresentMode::Deposits, 9);
    EXPECT_EQ(shown.count, 1);
    EXPECT_DOUBLE_EQ(shown.amount, 15);
    boxes.Clear();
    // The keyed 15 agrees with the look-up, so the sum is not what stops this: a deposit with one
    // receipt already presented is refused as a whole.
    EXPECT_EQ(Present(PresentMode::Deposits, 9, 15).outcome, PresentOutcome::RolledBack);
    EXPECT_EQ(boxes.Texts(), std::vector<CString>{kPresentFailedMessage});
    EXPECT_EQ(Row(kUreceiptTable, 4)["PRESENTED"], "F");
    EXPECT_EQ(Problems(), std::vector<std::string>{});
}

// The four receipts are 118 to 121. Asking for 120 takes in the first three, 10 + 20 + 30 = 60,
// and must leave the last.
TEST_F(Presentation, MultRecMarksEveryUnpresentedReceiptUpToTheNumberInOneTransaction) {
    Receipt(10);
    Receipt(20);
    Receipt(30);
    Receipt(99);  // 121: above the range
    const PresentLookup shown = LookUpUnpresented(*doc, PresentMode::MultRec, 120);
    EXPECT_EQ(shown.count, 3);
    EXPECT_EQ(shown.name, "3 Multiple receipts");
    const double unpresented = trust.Total(kUnpresentedReceipts);
    const PresentResult r = Present(PresentMode::MultRec, 120, 60);
    EXPECT_EQ(r.outcome, PresentOutcome::Presented);
    EXPECT_EQ(r.marked, 3);
    // The sum is signed as the run keeps it, negative for receipts, although the user keys a
    // positive 60.
    EXPECT_DOUBLE_EQ(r.sum, -60);
    // One transaction still numbers its rows one by one, in the order of the receipt numbers.
    for (size_t i = 0; i < 3; ++i) EXPECT_EQ(Row(kUreceiptTable, i)["ADD2"], i == 0 ? "0001" : i == 1 ? "0002" : "0003");
    EXPECT_EQ(Row(kUreceiptTable, 3)["PRESENTED"], "F");
    EXPECT_DOUBLE_EQ(trust.Total(kUnpresentedReceipts), unpresented - 60);
    EXPECT_EQ(Problems(), std::vector<std::string>{});
}

// The payment is number 50 and record 1. A cheque could carry the same number, so the number alone
// must not find it; the record number does.
TEST_F(Presentation, AnEftPaymentIsReachedOnlyByItsRecordNumber) {
    Cheque(75, PaymentKind::Eft);  // EF 50
    EXPECT_EQ(LookUpUnpresented(*doc, PresentMode::Cheques, 50).count, 0);
    // The last argument picks the state looked for: the row is found with false while unpresented,
    // and not found with true.
    EXPECT_EQ(LookUpChequeRecord(*doc, 1, false).count, 1);
    EXPECT_EQ(LookUpChequeRecord(*doc, 1, true).count, 0);
    // Without a record number the run finds no cheque 50 and marks nothing, even though the amount
    // is right.
    EXPECT_EQ(Present(PresentMode::Cheques, 50, 75).outcome, PresentOutcome::NothingMarked);
    EXPECT_EQ(Present(PresentMode::Cheques, 50, 75, 1).outcome, PresentOutcome::Presented);
    EXPECT_EQ(Row(kUchequeTable, 0)["PRESENTED"], "T");
    EXPECT_EQ(Problems(), std::vector<std::string>{});
}

TEST_F(Presentation, ARowPresentedElsewhereAfterTheLookUpIsNotPresentedTwice) {
    Cheque(500);
    ASSERT_EQ(LookUpUnpresented(*doc, PresentMode::Cheques, 1234).count, 1);
    std::unique_ptr<CSettlementDoc> other = trust.NewSession();
    // An earlier stamp than the fixture's, so that ADD3 tells at the end which of the two batches
    // marked the row.
    PresentationBatch theirs{"202403200800"};
    PresentRequest r{PresentMode::Cheques, 1234, false, -1, 500, "15/03/2024"};
    ASSERT_EQ(PresentByNumber(*other, r, theirs).outcome, PresentOutcome::Presented);
    const double bank = trust.Total(kBankBalance);
    // This session's look-up still counted one row. The run reads the table again under its lock,
    // finds the cheque already presented and leaves it alone; trusting the look-up would take 500
    // from the bank twice.
    EXPECT_EQ(Present(PresentMode::Cheques, 1234, 500).outcome, PresentOutcome::NothingMarked);
    EXPECT_EQ(boxes.Texts(), std::vector<CString>{kPresentFailedMessage});
    EXPECT_DOUBLE_EQ(trust.Total(kBankBalance), bank);
    EXPECT_EQ(Row(kUchequeTable, 0)["ADD3"], "202403200800");
    EXPECT_EQ(Problems(), std::vector<std::string>{});
}

TEST_F(Presentation, TablesHeldByAnotherWorkstationRefuseWithBothMessages) {
    Cheque(500);
    std::unique_ptr<CSettlementDoc> other = trust.NewSession();
    DATA4* held = nullptr;
    ASSERT_EQ(OpenTable(*other, &held, kUchequeTable, 0), 1);
    // The lock belongs to the other session and lasts until held is closed, so both calls below
    // meet it.
    ASSERT_EQ(d4lockAll(held), 0);
    EXPECT_EQ(Present(PresentMode::Cheques, 1234, 500).outcome, PresentOutcome::LockRefused);
    EXPECT_EQ(boxes.Texts(), (std::vector<CString>{kPresentLockMessage, kPresentFailedMessage}));
    boxes.Clear();
    // The cheque was never presented, so a reversal that got as far as reading it would answer
    // NotFound; LockRefused shows that the lock is tried first.
    EXPECT_EQ(ReversePresentation(*doc, 1234, -1).outcome, ReverseOutcome::LockRefused);
    EXPECT_EQ(boxes.Texts(), (std::vector<CString>{kUnpresentLockMessage, kPresentFailedMessage}));
    d4close(held);
    EXPECT_EQ(Row(kUchequeTable, 0)["PRESENTED"], "F");
}

TEST_F(Presentation, AReversalTakesBackTheMarksAndTheTotalsOfAPresentedRowOnly) {
    Cheque(500);
    Cheque(75, PaymentKind::Eft);
    // Taken before either item is presented. Presenting both moves each figure by 575, and taking
    // back the 500 leaves the 75 of the EFT payment.
    const double bank = trust.Total(kBankBalance), unpresented = trust.Total(kUnpresentedCheques);
    ASSERT_EQ(Present(PresentMode::Cheques, 1234, 500).outcome, PresentOutcome::Presented);
    // The EFT payment was posted second, so it is record 2.
    ASSERT_EQ(Present(PresentMode::Cheques, 50, 75, 2).outcome, PresentOutcome::Presented);

    const PresentLookup shown = LookUpPresentedCheque(*doc, 1234);
    ASSERT_EQ(shown.count, 1);
    EXPECT_EQ(shown.presentDbf, "20240315");
    EXPECT_EQ(LookUpPresentedCheque(*doc, 50).count, 0) << "an EFT payment only by record";
    const ReverseResult r = ReversePresentation(*doc, 1234, -1);
    EXPECT_EQ(r.outcome, ReverseOutcome::Reversed);
    EXPECT_DOUBLE_EQ(r.amount, 500);
    auto row = Row(kUchequeTable, 0);
    EXPECT_EQ(row["PRESENTED"], "F");
    // The date and both batch marks are blanked along with the flag, so the row looks as it did
    // before it was presented.
    EXPECT_EQ(row["PRESNTDATE"], "");
    EXPECT_EQ(row["ADD2"], "");
    EXPECT_EQ(row["ADD3"], "");
    EXPECT_DOUBLE_EQ(trust.Total(kBankBalance), bank - 75);
    EXPECT_DOUBLE_EQ(trust.Total(kUnpresentedCheques), unpresented - 75);

    EXPECT_EQ(ReversePresentation(*doc, 50, 2).outcome, ReverseOutcome::Reversed);
    EXPECT_DOUBLE_EQ(trust.Total(kBankBalance), bank);
    EXPECT_TRUE(boxes.Texts().empty());

    // Un-presented already (by another workstation after its look-up): nothing moves.
    EXPECT_EQ(ReversePresentation(*doc, 1234, -1).outcome, ReverseOutcome::NotFound);
    // Neither the number nor the record finds a presented row any more. Reversing again regardless
    // would add 500 or 75 to the bank a second time.
    EXPECT_EQ(ReversePresentation(*doc, 50, 2).outcome, ReverseOutcome::NotFound);
    EXPECT_EQ(boxes.Texts(), (std::vector<CString>{kPresentFailedMessage, kPresentFailedMessage}));
    EXPECT_DOUBLE_EQ(trust.Total(kBankBalance), bank);
    EXPECT_DOUBLE_EQ(trust.Total(kUnpresentedCheques), unpresented);
    EXPECT_EQ(Problems(), std::vector<std::string>{});
}

// A number changed behind the NUMBER index (a crash between the table's and the index's
// writes): the walk under the lock stops with the engine's error still pending, so nothing is
// marked and the commit of the empty transaction fails too. The failure is said first, then
// the commit error.
TEST_F(Presentation, AFailureIsSaidBeforeTheCommitError) {
    Receipt(50, 8);   // 118, first in NUMBER order, not of the deposit
    Receipt(100, 7);  // 119
    DATA4* t = nullptr;
    ASSERT_EQ(OpenTable(*doc, &t, kUreceiptTable, 0), 1);  // no index open
    ASSERT_EQ(d4lockAll(t), 0);
    ASSERT_EQ(d4go(t, 1), 0);
    // With no index open, only the table gets 9000; the NUMBER index still leads to this record
    // under 118. It is the first record an ordered walk meets, ahead of receipt 119 of the
    // deposit.
    SetFieldDouble(t, "NUMBER", 9000);
    d4close(t);
    boxes.Clear();
    // Keyed 0: the sums agree, so the empty transaction is committed.
    EXPECT_EQ(Present(PresentMode::Deposits, 7, 0).outcome, PresentOutcome::CommitError);
    const std::vector<CString> said = boxes.Texts();
    const auto failure = std::find(said.begin(), said.end(), CString(kPresentFailedMessage));
    const auto commit = std::find(said.begin(), said.end(), CString(kCommitErrorMessage));
    // Both messages must be there before their positions are compared, since a message not found
    // would sit at the end and make the order meaningless.
    ASSERT_TRUE(failure != said.end() && commit != said.end()) << said.size() << " messages";
    EXPECT_LT(failure - said.begin(), commit - said.begin());
}

// The disk fails once a reversal's commit has begun: the row was taken back inside the
// transaction, the commit fails with its cause, and the item stays presented with the totals
// as they were. The failure to present is said only when nothing was taken back.
std::optional<xbase_faults::FaultScope>* g_commitFault = nullptr;
// The hook is a plain function and cannot capture, so it reaches the test's fault through the
// global. It acts at the step where the journal has been created, and only while no fault is set,
// so a later call cannot start the count afresh.
void FailFromTheCommitOn(const char* step) {
    if (g_commitFault && !*g_commitFault && std::strcmp(step, "journal.created") == 0)
        g_commitFault->emplace(xbase_faults::Mode::fromThenOn, 1);
}

TEST_F(Presentation, AReversalWhoseCommitFailsSaysWhyAndLeavesTheItemPresented) {
    Cheque(500);
    ASSERT_EQ(Present(PresentMode::Cheques, 1234, 500).outcome, PresentOutcome::Presented);
    const double bank = trust.Total(kBankBalance);
    const double unpresented = trust.Total(kUnpresentedCheques);
    boxes.Clear();
    // Empty until the hook fills it, so the reads and locks before the commit still work and the
    // reversal gets as far as its commit.
    std::optional<xbase_faults::FaultScope> fault;
    g_commitFault = &fault;
    xbase::setCrashHook(FailFromTheCommitOn);
    const ReverseResult r = ReversePresentation(*doc, 1234, -1);
    xbase::setCrashHook(nullptr);
    g_commitFault = nullptr;
    // Read before the scope is ended. The hook and the fault are both removed ahead of the first
    // ASSERT, which could otherwise leave the test with the hook still pointing at a local that is
    // gone.
    const bool fired = xbase_faults::g_fault.fired;
    fault.reset();
    // Without this the test could fail or pass for reasons that have nothing to do with the disk.
    ASSERT_TRUE(fired);
    EXPECT_EQ(r.outcome, ReverseOutcome::CommitError);
    const std::vector<CString> said = boxes.Texts();
    // Exactly one message: the commit error with its cause after it, and no failure to present,
    // because a row had been taken back.
    ASSERT_EQ(said.size(), 1u);
    EXPECT_EQ(said[0].Find(kCommitErrorMessage), 0) << said[0].str();
    EXPECT_GT(said[0].GetLength(), int(strlen(kCommitErrorMessage))) << "with the engine's cause";
    // The session whose commit failed is closed before a new one opens, and only then are the row
    // and totals checked.
    doc.reset();
    doc = trust.NewSession();
    EXPECT_EQ(Row(kUchequeTable, 0)["PRESENTED"], "T");
    EXPECT_DOUBLE_EQ(trust.Total(kBankBalance), bank);
    EXPECT_DOUBLE_EQ(trust.Total(kUnpresentedCheques), unpresented);
}

TEST_F(Presentation, ThePrintCheckCountsDeletedRowsToo) {
    EXPECT_FALSE(ItemsWaitingToPrint(*doc));
    // A live row already flagged T as printed is not waiting. The next row is deleted but flagged
    // F, and that is enough to turn the answer.
    trust.AddRow(kLreceiptTable, {{"NUMBER", "5"}, {"PRINTFLAG", "T"}});
    EXPECT_FALSE(ItemsWaitingToPrint(*doc));
    trust.AddRow(kLchequeTable, {{"NUMBER", "6"}, {"PRINTFLAG", "F"}}, true);
    EXPECT_TRUE(ItemsWaitingToPrint(*doc));
}

// ---- opening unpresented items ----------------------------------------------------------

class OpeningItems : public ::testing::Test {
protected:
    // Ledger 2024/0001 runs 1000, 700, 400, and its two rows stand on either side of the one for
    // 2024/0002, so a shift has to pick rows by reference. The trust balance is the two closing
    // balances, 400 + 50 = 450.
    void SetUp() override {
        trust.AddRow(kLedgersTable, {{"REFNUM", "2024/0001"}, {"PURCHASER", "Bob Buyer"}, {"OPENINGBAL", "1000"},
                                     {"CLOSINGBAL", "400"}, {"TRANSTOT", "2"}});
        trust.AddRow(kTransactTable, {{"REFNUM", "2024/0001"}, {"TRANSNUM", "1"}, {"AMOUNT", "-300"}, {"BALANCE", "700"}});
        trust.AddRow(kLedgersTable, {{"REFNUM", "2024/0002"}, {"OPENINGBAL", "50"}, {"CLOSINGBAL", "50"}, {"TRANSTOT", "1"}});
        trust.AddRow(kTransactTable, {{"REFNUM", "2024/0002"}, {"TRANSNUM", "1"}, {"AMOUNT", "0"}, {"BALANCE", "50"}});
        trust.AddRow(kTransactTable, {{"REFNUM", "2024/0001"}, {"TRANSNUM", "2"}, {"AMOUNT", "-300"}, {"BALANCE", "400"}});
        for (int record : {kTrustBalance, kBroughtForward}) trust.SetTotal(record, 450);
        // The statement taken over shows the opening cheque still unpaid.
        trust.SetTotal(kBankBalance, 550);
        trust.SetTotal(kNextCheque, 100);
        trust.SetTotal(kNextReceipt, 100);
        doc = trust.NewSession();
    }
    // A complete item that would be accepted. Tests blank or change one part of it to see that
    // part matter.
    OpeningItem Item(bool receipt, double amount, const CString& reference = "2024/0001") {
        OpeningItem i;
        i.receipt = receipt;
        i.numberText = "77";
        i.reference = reference;
        i.purchaser = "Bob Buyer";
        i.date = "28/02/2024";
        i.drawer = "TESTER";
        i.payee = "Old Payee";
        i.amount = amount;
        return i;
    }
    trusttest::TrustOffice trust;
    std::unique_ptr<CSettlementDoc> doc;
    coretest::MessageBoxRecorder boxes;
};

TEST_F(OpeningItems, AChequeShiftsItsLedgersHistoryAndEndsAtTheUnchangedClosingBalance) {
    // The opening balance rises by the cheque, 1000 + 100 = 1100, and the earlier balances with
    // it: 800 and 500. The new row then takes the 100 off again and ends at 400, so the closing
    // balance does not move.
    const OpeningResult r = EnterOpeningItem(*doc, Item(false, 100));
    ASSERT_EQ(r.outcome, OpeningOutcome::Entered);
    EXPECT_EQ(r.transNum, 3);
    auto ledger = trust.Ledger("2024/0001");
    EXPECT_DOUBLE_EQ(Num(ledger, "OPENINGBAL"), 1100);
    EXPECT_DOUBLE_EQ(Num(ledger, "CLOSINGBAL"), 400);
    EXPECT_EQ(ledger["TRANSTOT"], "3");
    EXPECT_EQ(ledger["LASTDATE"], "20240228");
    auto rows = trust.Rows(kTransactTable);
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_DOUBLE_EQ(Num(rows[0], "BALANCE"), 800);
    EXPECT_DOUBLE_EQ(Num(rows[1], "BALANCE"), 50) << "another ledger keeps its balances";
    EXPECT_DOUBLE_EQ(Num(rows[2], "BALANCE"), 500);
    // The ledger row holds the number with its prefix and six digits, while the cheque row further
    // down holds the bare 77.
    EXPECT_EQ(rows[3]["NUMBER"], "CH 000077");
    EXPECT_DOUBLE_EQ(Num(rows[3], "AMOUNT"), -100);
    EXPECT_DOUBLE_EQ(Num(rows[3], "BALANCE"), 400);
    EXPECT_EQ(rows[3]["TRANSTIME"], "00:00:00");
    EXPECT_EQ(rows[3]["DETAILS"], "Ch Unpresent 2024/0001");
    EXPECT_EQ(rows[3]["TRANSNAME"], "TESTER");
    EXPECT_EQ(rows[3]["NAME"], "Old Payee");
    auto cheques = trust.Rows(kUchequeTable);
    ASSERT_EQ(cheques.size(), 1u);
    EXPECT_EQ(cheques[0]["NUMBER"], "77");
    EXPECT_EQ(cheques[0]["TRANSNUM"], "3");
    EXPECT_EQ(cheques[0]["PRESENTED"], "F");
    EXPECT_EQ(cheques[0]["ADD1"], "Ch Unpresent 2024/0001");
    EXPECT_DOUBLE_EQ(trust.Total(kUnpresentedCheques), 100);
    // The totals are dated by the item, 28 February, and not by the day it was entered.
    EXPECT_EQ(trust.TotalDate(kUnpresentedCheques), "20240228");
    EXPECT_EQ(trust.TotalDate(kTrustBalance), "20240228");
    EXPECT_DOUBLE_EQ(trust.Total(kTrustBalance), 450);
    EXPECT_TRUE(boxes.Texts().empty());
    EXPECT_EQ(trusttest::ConsistencyProblems(*doc), std::vector<std::string>{});
}

TEST_F(OpeningItems, AReceiptMovesTheSameFiguresTheOtherWay) {
    // An unpresented receipt is money the bank has not yet shown, so the statement stands 100
    // below the trust balance of 450, where the cheque had it 100 above.
    trust.SetTotal(kBankBalance, 350);
    ASSERT_EQ(EnterOpeningItem(*doc, Item(true, 100)).outcome, OpeningOutcome::Entered);
    // With the sign turned round, 1000 - 100 = 900; the rows become 600 and 300, and the receipt's
    // 100 brings the last one back to 400.
    EXPECT_DOUBLE_EQ(Num(trust.Ledger("2024/0001"), "OPENINGBAL"), 900);
    auto rows = trust.Rows(kTransactTable);
    EXPECT_DOUBLE_EQ(Num(rows[0], "BALANCE"), 600);
    EXPECT_DOUBLE_EQ(Num(rows[2], "BALANCE"), 300);
    EXPECT_EQ(rows[3]["NUMBER"], "RE 000077");
    EXPECT_DOUBLE_EQ(Num(rows[3], "AMOUNT"), 100);
    EXPECT_EQ(rows[3]["DETAILS"], "Re Unpresent 2024/0001");
    EXPECT_EQ(trust.Rows(kUreceiptTable).size(), 1u);
    EXPECT_DOUBLE_EQ(trust.Total(kUnpresentedReceipts), 100);
    EXPECT_EQ(trusttest::ConsistencyProblems(*doc), std::vector<std::string>{});
}

TEST_F(OpeningItems, AnIncompleteItemOrAMissingLedgerWritesNothing) {
    auto noBuyer = Item(false, 100);
    noBuyer.purchaser = "";
    auto noNumber = Item(false, 100);
    // A number of blanks counts as no number.
    noNumber.numberText = " ";
    for (const OpeningItem& item : {noBuyer, noNumber, Item(false, 0), Item(false, -5), Item(false, 100, "")}) {
        EXPECT_EQ(EnterOpeningItem(*doc, item).outcome, OpeningOutcome::Incomplete);
    }
    // An incomplete item is turned away in silence; the outcome is all the caller gets.
    EXPECT_TRUE(boxes.Texts().empty());
    // The item itself is complete, so this one gets past that check and fails on the ledger, with
    // a message. The three transaction rows counted below are those of the set-up.
    EXPECT_EQ(EnterOpeningItem(*doc, Item(false, 100, "2024/0009")).outcome, OpeningOutcome::Failed);
    EXPECT_EQ(boxes.Texts(), std::vector<CString>{kOpeningErrorMessage});
    EXPECT_TRUE(trust.Rows(kUchequeTable).empty());
    EXPECT_EQ(trust.Rows(kTransactTable).size(), 3u);
    EXPECT_DOUBLE_EQ(Num(trust.Ledger("2024/0001"), "OPENINGBAL"), 1000);
}

TEST_F(OpeningItems, TablesInUseRefuseTheItem) {
    std::unique_ptr<CSettlementDoc> other = trust.NewSession();
    DATA4* held = nullptr;
    ASSERT_EQ(OpenTable(*other, &held, kTransactTable, 0), 1);
    ASSERT_EQ(d4lockAll(held), 0);
    // One held table is enough to refuse the entry, and a single message is shown, where a refused
    // presentation shows two.
    EXPECT_EQ(EnterOpeningItem(*doc, Item(false, 100)).outcome, OpeningOutcome::LockRefused);
    EXPECT_EQ(boxes.Texts(), std::vector<CString>{kOpeningLockMessage});
    d4close(held);
    EXPECT_TRUE(trust.Rows(kUchequeTable).empty());
}

}  // namespace
