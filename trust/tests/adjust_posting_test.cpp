// Adjusting an unpresented amount without windows: the log corrected in place while the
// item is unprinted and given an adjustment row once printed, the ledger and the totals
// moved by the difference, the limits and the question, and the look-up's and the posting's
// refusals of presented, cancelled, interest-bearing and EFT items.
#include "core/table_access.h"
#include "core/table_catalog.h"
#include "platform/win/message_box.h"
#include "platform/xbase/xbase.h"
#include "trust/adjust_posting.h"
#include "trust/cheque_posting.h"
#include "trust/tests/support/trust_office.h"
#include "trust/trust_tables.h"
#include "trust/trust_totals.h"

#include <gtest/gtest.h>

namespace {

using namespace trust;

// Runs LookUpAdjustItem and AdjustItem against an office's tables, with a recorder that supplies
// the answers and keeps the texts shown. A test posts an item, may mark its rows printed,
// presented or deleted, then sends a Request and compares rows, ledger and totals. Where nothing
// may be written, a TrustFiles snapshot taken beforehand must equal one taken afterwards. An
// answer has to be queued before the call that asks for it, and the texts pile up until Clear.
class AdjustPosting : public ::testing::Test {
protected:
    void SetUp() override {
        trust.office.clock.setLocal(2024, 6, 20, 10, 0, 0);
        trust.AddLedger("2024/0001", 1000, "20240101", "20240301");
        // Has a reference and an address but no balances, which is enough for the test that picks
        // it from the finder.
        trust.AddRow(kLedgersTable, {{"REFNUM", "2024/0002"}, {"PROPADD", "1 Hay St"}});
        trust.SetTotal(kNextCheque, 500);
        // Both series start at 500, so a number alone does not tell a cheque from an EFT payment;
        // the look-up test moves this one to 600 for that reason.
        trust.SetTotal(kNextEft, 500);
        doc = trust.NewSession();
    }
    // Posts number 500, the next number set in SetUp, so a test calls it once. It returns void
    // because ASSERT_EQ can only stand in a function that does.
    void Cheque(double amount, PaymentKind kind = PaymentKind::Printed) {
        ChequeEntry e;
        e.reference = "2024/0001";
        e.numberText = TransactionName(kind == PaymentKind::Eft ? "EF" : "CH", 500);
        e.date = "14/06/2024";
        e.drawer = "TESTER";
        e.payee = "Ann Seller";
        e.details = "Settlement";
        e.amount = amount;
        e.kind = kind;
        ASSERT_EQ(PostCheque(*doc, e, {}).outcome, ChequeOutcome::Posted);
    }
    // The original is the amount the caller believes is stored, and the posting moves the
    // difference: 500 to 650 moves 150. The date is the item's own, not the day of the adjustment.
    AdjustRequest Request(ItemKind kind, long number, double original, double newAmount) {
        AdjustRequest r;
        r.kind = kind;
        r.number = number;
        r.reference = "2024/0001";
        r.name = "Ann Seller";
        r.dbfDate = "20240614";
        r.original = original;
        r.newAmount = newAmount;
        return r;
    }
    // Compares with an empty list instead of a count, so a failure prints the problems themselves.
    void ExpectConsistent() { EXPECT_EQ(trusttest::ConsistencyProblems(*doc), std::vector<std::string>{}); }
    trusttest::TrustOffice trust;
    coretest::MessageBoxRecorder boxes;
    // Declared last and so destroyed first: the session closes while the office and the recorder
    // still exist.
    std::unique_ptr<CSettlementDoc> doc;
};

TEST_F(AdjustPosting, AnUnprintedChequeIsCorrectedInPlace) {
    Cheque(500);
    boxes.Answer(IDYES);
    ASSERT_EQ(AdjustItem(*doc, Request(ItemKind::Cheque, 500, 500, 650)), AdjustOutcome::Adjusted);
    // The question names the difference, not the new amount.
    EXPECT_EQ(boxes.Texts(), std::vector<CString>{"Cheque about to be Adjusted by $150.00\nContinue (Y/N)?"});
    auto ucheque = trust.Rows(kUchequeTable);
    ASSERT_EQ(ucheque.size(), 1u);
    EXPECT_EQ(ucheque[0]["AMOUNT"], "650.00");
    auto lcheque = trust.Rows(kLchequeTable);
    ASSERT_EQ(lcheque.size(), 1u);
    EXPECT_EQ(lcheque[0]["AMOUNT"], "650.00");
    auto transact = trust.Rows(kTransactTable);
    ASSERT_EQ(transact.size(), 2u);
    EXPECT_EQ(transact[1]["DETAILS"], "CHEQUE ADJUSTED");
    EXPECT_EQ(transact[1]["NUMBER"], "CH 000500");
    // A cheque takes money out of the ledger, so raising it by 150 enters -150, and the balance
    // runs 1000 - 500 - 150 = 350.
    EXPECT_EQ(transact[1]["AMOUNT"], "-150.00");
    EXPECT_EQ(transact[1]["BALANCE"], "350.00");
    EXPECT_EQ(transact[1]["TRANSDATE"], "20240614");
    // The cheque's own posting took number 1 in this ledger.
    EXPECT_EQ(transact[1]["TRANSNUM"], "2");
    EXPECT_EQ(transact[1]["TRANSNAME"], "TESTER");
    EXPECT_EQ(trust.Ledger("2024/0001")["CLOSINGBAL"], "350.00");
    // The cheque totals started empty and hold 500 + 150, while the trust balance drops by the
    // same 650 from 1000.
    EXPECT_EQ(trust.Total(kUnpresentedCheques), 650);
    EXPECT_EQ(trust.Total(kChequeLogTotal), 650);
    EXPECT_EQ(trust.Total(kMonthCheques), 650);
    EXPECT_EQ(trust.Total(kTrustBalance), 350);
    // The totals carry the clock's day, 20 June, while the transaction row above keeps the
    // cheque's 14 June.
    EXPECT_EQ(trust.TotalDate(kUnpresentedCheques), "20240620");
    EXPECT_EQ(trust.TotalDate(kTrustBalance), "20240620");
    ExpectConsistent();
}

TEST_F(AdjustPosting, APrintedChequeGetsAnAdjustmentRowOnItsOwnDate) {
    Cheque(500);
    trusttest::SetOnRows(*doc, kLchequeTable, 500, "PRINTFLAG", "T");
    boxes.Answer(IDYES);
    ASSERT_EQ(AdjustItem(*doc, Request(ItemKind::Cheque, 500, 500, 450)), AdjustOutcome::Adjusted);
    auto lcheque = trust.Rows(kLchequeTable);
    ASSERT_EQ(lcheque.size(), 2u);
    // The printed row keeps its 500, and the two log rows together give the 450 that the
    // unpresented total shows.
    EXPECT_EQ(lcheque[0]["AMOUNT"], "500.00");
    // The signs differ by table: the log counts what cheques pay out, so a reduction is -50 here,
    // while the transaction row is +50 because the money returns to the ledger, 500 + 50 = 550.
    EXPECT_EQ(lcheque[1]["AMOUNT"], "-50.00");
    EXPECT_EQ(lcheque[1]["DETAILS"], "CHEQUE ADJUSTED");
    EXPECT_EQ(lcheque[1]["PRINTFLAG"], "T");
    EXPECT_EQ(lcheque[1]["TRANSDATE"], "20240614");
    EXPECT_EQ(lcheque[1]["NUMBER"], "500");
    EXPECT_EQ(trust.Rows(kTransactTable).back()["AMOUNT"], "50.00");
    EXPECT_EQ(trust.Ledger("2024/0001")["CLOSINGBAL"], "550.00");
    EXPECT_EQ(trust.Total(kUnpresentedCheques), 450);
    ExpectConsistent();
}

TEST_F(AdjustPosting, APrintedReceiptGetsAnAdjustmentRowWithItsPaymentMode) {
    long number = 0;
    trusttest::TestReceipt receipt;
    receipt.reference = "2024/0001";
    ASSERT_EQ(trusttest::PostTestReceipt(*doc, receipt, &number), trusttest::PostResult::Posted);
    trusttest::SetOnRows(*doc, kLreceiptTable, number, "PRINTFLAG", "T");
    // The receipt is already in these totals, so the test measures their change. The order must
    // match the records array below, as the two are compared by index.
    const double before[] = {trust.Total(kUnpresentedReceipts), trust.Total(kReceiptLogTotal),
                             trust.Total(kTrustBalance), trust.Total(kMonthReceipts)};
    boxes.Answer(IDYES);
    // 100 is what a test receipt carries when no amount is given, so the difference is 25.50.
    AdjustRequest r = Request(ItemKind::Receipt, number, 100, 125.5);
    ASSERT_EQ(AdjustItem(*doc, r), AdjustOutcome::Adjusted);
    EXPECT_EQ(boxes.Texts()[0], "Receipt about to be Adjusted by $25.50\nContinue (Y/N)?");
    auto lreceipt = trust.Rows(kLreceiptTable);
    ASSERT_EQ(lreceipt.size(), 2u);
    EXPECT_EQ(lreceipt[1]["DETAILS"], "RECEIPT ADJUSTED");
    EXPECT_EQ(lreceipt[1]["DRAWER"], "RECEIPT ADJUSTED");
    EXPECT_EQ(lreceipt[1]["MODEFLAG"], "Y");
    EXPECT_EQ(lreceipt[1]["AMOUNT"], "25.50");
    EXPECT_EQ(lreceipt[1]["PRINTFLAG"], "T");
    // The unpresented row takes the new amount in place even though the log gained a row.
    EXPECT_EQ(trust.Rows(kUreceiptTable)[0]["AMOUNT"], "125.50");
    EXPECT_EQ(trust.Rows(kTransactTable).back()["DETAILS"], "RECEIPT ADJUSTED");
    // A receipt brings money in, so the ledger and the log move with the same sign, unlike a
    // cheque.
    EXPECT_EQ(trust.Rows(kTransactTable).back()["AMOUNT"], "25.50");
    const int records[] = {kUnpresentedReceipts, kReceiptLogTotal, kTrustBalance, kMonthReceipts};
    for (int i = 0; i < 4; ++i) EXPECT_DOUBLE_EQ(trust.Total(records[i]), before[i] + 25.5) << records[i];
    ExpectConsistent();
}

TEST_F(AdjustPosting, TheLimitsAndTheQuestionWriteNothing) {
    Cheque(500);
    const auto files = trust.TrustFiles();
    // An answer of 0 queues nothing, as the question must not be reached, and a null message means
    // no box at all. The amount 0.004 is above zero but is $0.00 at two decimals, so it is
    // refused. Answering No gives the same outcome as breaking a limit, and only the text tells
    // them apart.
    struct Case {
        double amount;
        int answer;
        AdjustOutcome outcome;
        const char* message;
    } cases[] = {
        {500.00, 0, AdjustOutcome::Unchanged, nullptr},
        {10000000.00, 0, AdjustOutcome::AmountRefused, "Adjustment must be less than $10,000,000.00"},
        {0.004, 0, AdjustOutcome::AmountRefused, "Adjustment would result in Amount $0.00 or less!"},
        {-5, 0, AdjustOutcome::AmountRefused, "Adjustment would result in Amount $0.00 or less!"},
        {600, IDNO, AdjustOutcome::AmountRefused, "Cheque about to be Adjusted by $100.00\nContinue (Y/N)?"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.amount);
        boxes.Clear();
        if (c.answer) boxes.Answer(c.answer);
        EXPECT_EQ(AdjustItem(*doc, Request(ItemKind::Cheque, 500, 500, c.amount)), c.outcome);
        EXPECT_EQ(boxes.Texts(), c.message ? std::vector<CString>{c.message} : std::vector<CString>{});
        // As each case leaves the files alone, the next one can again give 500 as the original.
        EXPECT_TRUE(trust.TrustFiles() == files);
    }
    // The largest amount below the limit passes it (and the ledger may go negative).
    boxes.Clear();
    boxes.Answer(IDYES);
    // The ledger falls to 1000 - 9999999.99 = -9998999.99, and the posting still goes through.
    EXPECT_EQ(AdjustItem(*doc, Request(ItemKind::Cheque, 500, 500, 9999999.99)), AdjustOutcome::Adjusted);
    EXPECT_EQ(trust.Rows(kUchequeTable)[0]["AMOUNT"], "9999999.99");
    ExpectConsistent();
}

TEST_F(AdjustPosting, TheLookUpFindsAChequeAndRefusesWhatCannotBeAdjusted) {
    Cheque(500);
    AdjustItemInfo item;
    // No finder is needed here, because the cheque carries its own reference.
    ASSERT_EQ(LookUpAdjustItem(*doc, ItemKind::Cheque, 500, nullptr, item), AdjustLookup::Found);
    EXPECT_EQ(item.reference, "2024/0001");
    EXPECT_EQ(item.amountText, "500.00");
    EXPECT_EQ(item.dbfDate, "20240614");
    EXPECT_EQ(item.name, "Ann Seller");
    EXPECT_TRUE(boxes.Texts().empty());
    // Number 0 counts as nothing entered, which is kept apart from a number that is not found.
    EXPECT_EQ(LookUpAdjustItem(*doc, ItemKind::Cheque, 0, nullptr, item), AdjustLookup::Empty);
    // The number exists, but only as a cheque; the look-up keeps to the kind it was asked for.
    EXPECT_EQ(LookUpAdjustItem(*doc, ItemKind::Receipt, 500, nullptr, item), AdjustLookup::Invalid);
    EXPECT_EQ(boxes.Texts().back(), "Invalid Receipt Number");

    // An EFT payment 600 that no cheque shares.
    trust.SetTotal(kNextEft, 600);
    ChequeEntry e;
    e.reference = "2024/0001";
    e.numberText = "EF 000600";
    e.date = "14/06/2024";
    e.payee = "Bank";
    e.amount = 10;
    e.kind = PaymentKind::Eft;
    ASSERT_EQ(PostCheque(*doc, e, {}).outcome, ChequeOutcome::Posted);
    // The payment is posted and unpresented, yet as an EFT item it does not answer to a cheque
    // number.
    EXPECT_EQ(LookUpAdjustItem(*doc, ItemKind::Cheque, 600, nullptr, item), AdjustLookup::Invalid);
    EXPECT_EQ(boxes.Texts().back(), "Invalid Cheque Number");

    // Comes last because cheque 500 cannot be found as adjustable from here on.
    trusttest::SetOnRows(*doc, kUchequeTable, 500, "PRESENTED", "T");
    EXPECT_EQ(LookUpAdjustItem(*doc, ItemKind::Cheque, 500, nullptr, item), AdjustLookup::Presented);
    EXPECT_EQ(boxes.Texts().back(), "This Cheque has already been Presented!\nIt cannot be adjusted");
}

TEST_F(AdjustPosting, AnItemWithoutReferenceTakesTheFindersLedger) {
    // Written straight into the table without REFNUM, so the look-up has no ledger to name and
    // must turn to the finder.
    trust.AddRow(kUreceiptTable, {{"NUMBER", "77"}, {"AMOUNT", "40.00"}, {"TRANSDATE", "20240610"}, {"NAME", "Bob"}});
    AdjustItemInfo item;
    int asked = 0;
    // The finder hands its choice back through the reference and returns true to say that one was
    // made.
    ChooseLedger choose = [&](CString& ref) {
        ++asked;
        ref = "2024/0002";
        return true;
    };
    ASSERT_EQ(LookUpAdjustItem(*doc, ItemKind::Receipt, 77, choose, item), AdjustLookup::Found);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(boxes.Texts().back(),
              "There is no Reference number associated with this Receipt!\nPlease select Reference Number from the List!");
    EXPECT_EQ(item.reference, "2024/0002");
    // The address comes from the chosen ledger's row in SetUp, so the look-up goes on to read the
    // ledger that was picked.
    EXPECT_EQ(item.propertyAddress, "1 Hay St");
}

TEST_F(AdjustPosting, ThePostingRefusesWhatChangedSinceTheLookUp) {
    Cheque(500);
    const auto files = trust.TrustFiles();
    AdjustItemInfo item;
    ASSERT_EQ(LookUpAdjustItem(*doc, ItemKind::Cheque, 500, nullptr, item), AdjustLookup::Found);
    // Presented by another workstation after the look-up.
    EXPECT_EQ(trusttest::RunInProcesses(1, [&](int) {
                  // The flag is set through another process's session, so the posting can only
                  // learn of it by reading the table again.
                  std::unique_ptr<CSettlementDoc> other = trust.NewSession();
                  trusttest::SetOnRows(*other, kUchequeTable, 500, "PRESENTED", "T");
                  return 0;
              }),
              std::vector<int>{0});
    // A second snapshot is needed, since the files now hold the presented flag and no longer equal
    // the first one.
    const auto presented = trust.TrustFiles();
    boxes.Answer(IDYES);
    // The item is checked again after the Yes, so the question comes first and the refusal
    // follows. The posting writes "presented" with a small p where the look-up has a capital,
    // which shows which of the two spoke.
    EXPECT_EQ(AdjustItem(*doc, Request(ItemKind::Cheque, 500, 500, 600)), AdjustOutcome::Refused);
    EXPECT_EQ(boxes.Texts(), (std::vector<CString>{"Cheque about to be Adjusted by $100.00\nContinue (Y/N)?",
                                                   "This Cheque has already been presented!\nIt cannot be adjusted",
                                                   "Unable to adjust Cheque!"}));
    EXPECT_TRUE(trust.TrustFiles() == presented);
    // Makes the cheque unpresented again, so that the next case fails for its ledger alone.
    trust.RestoreTrustFiles(files);

    // A ledger that is not there: the cheque's own message, then the refusal.
    boxes.Clear();
    boxes.Answer(IDYES);
    AdjustRequest r = Request(ItemKind::Cheque, 500, 500, 600);
    r.reference = "2024/0009";
    EXPECT_EQ(AdjustItem(*doc, r), AdjustOutcome::Refused);
    EXPECT_EQ(boxes.Texts()[1], "Unable to locate ledger 2024/0009. Please report error to Ferrowin");
    EXPECT_TRUE(trust.TrustFiles() == files);

    // A receipt whose ledger is missing fails with the general error.
    long number = 0;
    ASSERT_EQ(trusttest::PostTestReceipt(*doc, trusttest::TestReceipt{"2024/0001"}, &number),
              trusttest::PostResult::Posted);
    // Taken after the receipt is posted, so only what the failed adjustment might write could make
    // a difference.
    const auto withReceipt = trust.TrustFiles();
    boxes.Clear();
    boxes.Answer(IDYES);
    r = Request(ItemKind::Receipt, number, 100, 90);
    r.reference = "2024/0009";
    // A missing ledger gives Failed for a receipt but Refused for a cheque, so callers can't treat
    // the two kinds alike.
    EXPECT_EQ(AdjustItem(*doc, r), AdjustOutcome::Failed);
    EXPECT_EQ(boxes.Texts().back(), kAdjustErrorMessage);
    EXPECT_TRUE(trust.TrustFiles() == withReceipt);
    ExpectConsistent();
}

TEST_F(AdjustPosting, AnInterestBearingItemIsRefusedBeforeTheTransaction) {
    Cheque(500);
    // Only the text of the ledger entry changes; the posting recognises an interest-bearing item
    // by these details.
    trusttest::SetOnRows(*doc, kTransactTable, 0, "DETAILS", "I B A Deposit");
    const auto files = trust.TrustFiles();
    boxes.Answer(IDYES);
    EXPECT_EQ(AdjustItem(*doc, Request(ItemKind::Cheque, 500, 500, 600)), AdjustOutcome::InterestBearing);
    // The question and then the notice: the check runs after the user has said Yes.
    ASSERT_EQ(boxes.Texts().size(), 2u);
    // The heading is 24 characters and two line breaks follow; the rest of the text is left open.
    EXPECT_EQ(boxes.Texts()[1].Left(26), "Interest Bearing Account\n\n");
    EXPECT_TRUE(trust.TrustFiles() == files);
}

TEST_F(AdjustPosting, ACancelledItemIsRefusedByTheLookUpAndThePosting) {
    Cheque(500);
    {
        DATA4* t = nullptr;
        ASSERT_EQ(OpenTable(*doc, &t, kUchequeTable, 0), 1);
        // Deleting needs a current record, and the top one is the cheque just posted.
        d4top(t);
        // Marks the record deleted but leaves it in the file, which lets the look-up answer
        // Cancelled instead of Invalid.
        d4delete(t);
        d4flush(t);
        d4close(t);
    }
    AdjustItemInfo item;
    EXPECT_EQ(LookUpAdjustItem(*doc, ItemKind::Cheque, 500, nullptr, item), AdjustLookup::Cancelled);
    EXPECT_EQ(boxes.Texts().back(), "Cannot Adjust Cheque as it has been Cancelled");
    const auto files = trust.TrustFiles();
    boxes.Answer(IDYES);
    // The caller skips the look-up's verdict here, so the posting has to notice the deleted row by
    // itself.
    EXPECT_EQ(AdjustItem(*doc, Request(ItemKind::Cheque, 500, 500, 600)), AdjustOutcome::Refused);
    EXPECT_EQ(boxes.Texts().back(), "Unable to adjust Cheque!");
    EXPECT_TRUE(trust.TrustFiles() == files);
}

}  // namespace
