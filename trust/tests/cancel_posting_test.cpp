// Cancelling cheques and receipts without windows: the confirmations' texts and the
// maximum, the refusal of unprinted items, the rows and totals of a cancelled receipt, a
// reissued cheque with its balance-sheet line, an EFT payment, skipped presented numbers and
// the roll-back of a whole range when one row's ledger is missing.
#include "core/table_access.h"
#include "core/table_catalog.h"
#include "platform/win/message_box.h"
#include "platform/xbase/xbase.h"
#include "trust/cancel_posting.h"
#include "trust/cheque_posting.h"
#include "trust/tests/support/trust_office.h"
#include "trust/trust_tables.h"
#include "trust/trust_totals.h"

#include <gtest/gtest.h>

namespace {

using namespace trust;

// One confirmation as its three lines of text. The defaulted comparison lets a whole vector of
// them be checked at once, order included.
struct Confirmation {
    CString line1, line2, line3;
    bool operator==(const Confirmation&) const = default;
};
// Lets gtest print the three texts when a comparison fails; without it the failure would show raw
// bytes.
std::ostream& operator<<(std::ostream& os, const Confirmation& c) {
    return os << "[" << (LPCTSTR)c.line1 << "|" << (LPCTSTR)c.line2 << "|" << (LPCTSTR)c.line3 << "]";
}

// Fixture with two ledgers of 1000 each, hence a trust balance of 2000. Payments and receipts go
// through the real posting code, so their rows and totals agree before anything is cancelled.
class CancelPosting : public ::testing::Test {
protected:
    void SetUp() override {
        // Six days after the date Pay puts on its cheques, so that the date of a cancellation can
        // be told from that of the payment.
        trust.office.clock.setLocal(2024, 6, 20, 10, 0, 0);
        trust.AddLedger("2024/0001", 1000, "20240101", "20240301");
        trust.AddLedger("2024/0002", 1000, "20240101", "20240301");
        trust.SetTotal(kNextCheque, 101);
        trust.SetTotal(kNextEft, 40);
        doc = trust.NewSession();
    }
    // A printed cheque (or EFT payment) of the next number.
    void Pay(double amount, const CString& reference = "2024/0001", PaymentKind kind = PaymentKind::Printed,
             bool print = true) {
        ChequeEntry e;
        e.reference = reference;
        // EFT payments and cheques have separate counters. The number is read from the counter at
        // the time of the call, so successive calls give 101, 102 and so on, and a test can choose
        // a number by setting the counter first.
        const int counter = kind == PaymentKind::Eft ? kNextEft : kNextCheque;
        e.numberText = TransactionName(kind == PaymentKind::Eft ? "EF" : "CH", long(trust.Total(counter)));
        e.date = "14/06/2024";
        e.drawer = "TESTER";
        e.payee = "Ann Seller";
        e.details = "Settlement";
        e.amount = amount;
        e.kind = kind;
        const ChequePosted posted = PostCheque(*doc, e, {});
        // A failed ASSERT here leaves Pay but not the test that called it, which then goes on
        // without the payment.
        ASSERT_EQ(posted.outcome, ChequeOutcome::Posted);
        // Posting does not set the flag, and cancelling refuses unprinted cheques, so it is set
        // straight on the log row.
        if (print) trusttest::SetOnRows(*doc, kLchequeTable, posted.number, "PRINTFLAG", "T");
    }
    // A request that passes the early checks: it has a reference, and its details are not those of
    // an interest bearing deposit. Tests change one field to provoke one refusal.
    CancelRequest Range(long first, long last, ItemKind kind = ItemKind::Cheque) {
        CancelRequest r;
        r.kind = kind;
        r.first = first;
        r.last = last;
        r.reason = "Lost";
        r.reference = "2024/0001";
        r.details = "Settlement";
        return r;
    }
    // Stands in for the confirmation windows: each one's texts are kept in asked and all get the
    // same answer. With false the cancelling stops at the first, so a declined run records one
    // entry.
    CancelResult Cancel(const CancelRequest& r, bool answer = true) {
        return CancelItems(*doc, r,
                           [&](const CString& a, const CString& b, const CString& c) {
                               asked.push_back({a, b, c});
                               return answer;
                           },
                           nullptr);
    }
    // Compared with an empty list rather than by count, so that a failure prints the problems
    // themselves.
    void ExpectConsistent() { EXPECT_EQ(trusttest::ConsistencyProblems(*doc), std::vector<std::string>{}); }
    trusttest::TrustOffice trust;
    coretest::MessageBoxRecorder boxes;
    std::unique_ptr<CSettlementDoc> doc;
    std::vector<Confirmation> asked;
};

TEST_F(CancelPosting, FiveChequesPassTwoConfirmationsAndSixOnlyShowTheMaximum) {
    for (int i = 0; i < 6; ++i) Pay(10);
    const auto files = trust.TrustFiles();
    // The answer would be yes, yet six are refused: this confirmation only informs, and no second
    // one follows.
    EXPECT_EQ(Cancel(Range(101, 106)).outcome, CancelOutcome::TooMany);
    EXPECT_EQ(asked, (std::vector<Confirmation>{
                         {"", "YOU HAVE SELECTED TO CANCEL 6 CHEQUE(S) !!", "THE MAXIMUM YOU CAN CANCEL AT ONE TIME IS 5"}}));
    EXPECT_TRUE(trust.TrustFiles() == files);

    asked.clear();
    // Declining at the first confirmation must leave the files as they were, since the next call
    // cancels the same five.
    EXPECT_EQ(Cancel(Range(101, 105), false).outcome, CancelOutcome::Declined);
    EXPECT_TRUE(trust.TrustFiles() == files);
    asked.clear();
    const CancelResult done = Cancel(Range(101, 105));
    ASSERT_EQ(done.outcome, CancelOutcome::Cancelled);
    EXPECT_EQ(asked, (std::vector<Confirmation>{
                         {"", "5 Cheque(s) about to be Cancelled. Continue?", "101,102,103,104,105"},
                         {"ARE YOU REALLY, REALLY SURE !!!", "LAST CHANCE !!!",
                          "5 CHEQUE(S) ABOUT TO BE CANCELLED. CONTINUE?\n101,102,103,104,105"}}));
    EXPECT_EQ(done.cancelled, (std::vector<long>{101, 102, 103, 104, 105}));
    EXPECT_TRUE(boxes.Texts().empty());
    // Six cheques of 10 were paid and five came back: 1000 - 60 + 50 = 990. Number 106 alone
    // remains, so 10 is unpresented and the trust holds 2000 - 10 = 1990.
    EXPECT_EQ(trust.Ledger("2024/0001")["CLOSINGBAL"], "990.00");
    EXPECT_EQ(trust.Total(kUnpresentedCheques), 10);
    EXPECT_EQ(trust.Total(kTrustBalance), 1990);
    auto transact = trust.Rows(kTransactTable);
    // Six payments and five reversals. The reversals follow the payments, so index 6 is that of
    // cheque 101.
    ASSERT_EQ(transact.size(), 11u);
    EXPECT_EQ(transact[6]["DETAILS"], "CANCELLED-Lost");
    EXPECT_EQ(transact[6]["NUMBER"], "CH 000101");
    // A cancelled cheque puts money back, so its ledger entry is positive. It bears the cheque's
    // own number but the day of cancelling.
    EXPECT_EQ(transact[6]["AMOUNT"], "10.00");
    EXPECT_EQ(transact[6]["TRANSDATE"], "20240620");
    ExpectConsistent();
}

TEST_F(CancelPosting, AReceiptIsReversedInTheLedgerTheLogAndTheTotals) {
    long number = 0;
    trusttest::TestReceipt receipt;
    receipt.reference = "2024/0001";
    ASSERT_EQ(trusttest::PostTestReceipt(*doc, receipt, &number), trusttest::PostResult::Posted);
    // As with cheques, the log row must be marked as printed before the receipt may be cancelled.
    trusttest::SetOnRows(*doc, kLreceiptTable, number, "PRINTFLAG", "T");
    const int records[] = {kTrustBalance, kMonthReceipts, kUnpresentedReceipts, kReceiptLogTotal};
    // Taken after posting and before cancelling, so each total has to fall by exactly the
    // receipt's 100.
    double before[4];
    for (int i = 0; i < 4; ++i) before[i] = trust.Total(records[i]);
    CancelItemInfo item;
    // The lookup fills the item as the dialog would show it, and its reference is then passed on
    // in the request.
    ASSERT_EQ(LookUpCancelItem(*doc, ItemKind::Receipt, number, nullptr, item), CancelLookup::Found);
    EXPECT_EQ(item.amountText, "100.00");
    EXPECT_EQ(item.dateText, "14/06/2024");
    CancelRequest r = Range(number, number, ItemKind::Receipt);
    r.reference = item.reference;
    ASSERT_EQ(Cancel(r).outcome, CancelOutcome::Cancelled);
    EXPECT_EQ(asked[0].line2, "1 Receipt(s) about to be Cancelled. Continue?");
    EXPECT_EQ(trust.Ledger("2024/0001")["CLOSINGBAL"], "1000.00");
    for (int i = 0; i < 4; ++i) EXPECT_DOUBLE_EQ(trust.Total(records[i]), before[i] - 100) << records[i];
    auto transact = trust.Rows(kTransactTable);
    // Opposite in sign to a cheque: the reversal of a receipt takes money out of the ledger, which
    // returns from 1100 to 1000.
    EXPECT_EQ(transact.back()["AMOUNT"], "-100.00");
    EXPECT_EQ(transact.back()["NUMBER"], TransactionName("RE", number).GetString());
    auto lreceipt = trust.Rows(kLreceiptTable);
    // The original log row stays and a negative one is added after it. That row is already flagged
    // as printed, and the reason stands in its drawer field.
    ASSERT_EQ(lreceipt.size(), 2u);
    EXPECT_EQ(lreceipt[1]["AMOUNT"], "-100.00");
    EXPECT_EQ(lreceipt[1]["PRINTFLAG"], "T");
    EXPECT_EQ(lreceipt[1]["MODEFLAG"], "Y");
    EXPECT_EQ(lreceipt[1]["DRAWER"], "CANCELLED-Lost");
    auto ureceipt = trust.Rows(kUreceiptTable);
    ASSERT_EQ(ureceipt.size(), 1u);
    // The unpresented receipt is not kept with a reversal beside it but marked deleted; the test
    // helper still lists such rows.
    EXPECT_EQ(ureceipt[0]["*DELETED"], "1");
    ExpectConsistent();
}

// A receipt that end of day put on a deposit slip is already at the bank: the first
// confirmation names the slip; a receipt not yet deposited leaves line 1 empty.
TEST_F(CancelPosting, TheConfirmationNamesTheDepositSlipOfABankedReceipt) {
    long banked = 0, open = 0;
    trusttest::TestReceipt receipt;
    receipt.reference = "2024/0001";
    ASSERT_EQ(trusttest::PostTestReceipt(*doc, receipt, &banked), trusttest::PostResult::Posted);
    ASSERT_EQ(trusttest::PostTestReceipt(*doc, receipt, &open), trusttest::PostResult::Posted);
    trusttest::SetOnRows(*doc, kLreceiptTable, banked, "PRINTFLAG", "T");
    trusttest::SetOnRows(*doc, kLreceiptTable, open, "PRINTFLAG", "T");
    // Set by hand in place of an end of day run; the other receipt stays off any slip.
    trusttest::SetOnRows(*doc, kUreceiptTable, banked, "DEPOSITNUM", "2");
    CancelRequest r = Range(open, open, ItemKind::Receipt);
    EXPECT_EQ(Cancel(r, false).outcome, CancelOutcome::Declined);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].line1, "");
    asked.clear();
    // Ordered with min and max because a range whose first number is above its last is refused.
    r = Range(std::min(banked, open), std::max(banked, open), ItemKind::Receipt);
    EXPECT_EQ(Cancel(r, false).outcome, CancelOutcome::Declined);
    ASSERT_EQ(asked.size(), 1u);
    // One banked receipt in the range is enough for the warning, though the other is not on the
    // slip. The slip number is padded to six digits.
    EXPECT_EQ(asked[0].line1, "** Receipt(s) on Deposit 000002 **");
    EXPECT_EQ(asked[0].line2, "2 Receipt(s) about to be Cancelled. Continue?");
    asked.clear();
    ASSERT_EQ(Cancel(Range(banked, banked, ItemKind::Receipt)).outcome, CancelOutcome::Cancelled);
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[0].line1, "** Receipt(s) on Deposit 000002 **");
    EXPECT_EQ(asked[1].line1, "ARE YOU REALLY, REALLY SURE !!!");
}

TEST_F(CancelPosting, AReissuedChequeTakesTheNextNumberAndItsBalanceSheetLine) {
    // The counter is set to 250 for the payment and then to 300, so the replacement's number
    // cannot be mistaken for the one that simply follows 250.
    trust.SetTotal(kNextCheque, 250);
    Pay(120);
    trust.SetTotal(kNextCheque, 300);
    // Two entries on one balance sheet row: the one that names the cheque has to change, its
    // neighbour must be left alone.
    trust.AddRow(kBalanceTable, {{"REFNUM", "2024/0001"}, {"CheqRef1", "JO 000001"}, {"CheqRef2", "CH 000250"}});
    // Cancelling gives back 120 and reissuing takes 120 again, so these four totals must end where
    // they are now, after the first payment.
    const double before[] = {trust.Total(kTrustBalance), trust.Total(kMonthCheques), trust.Total(kUnpresentedCheques),
                             trust.Total(kChequeLogTotal)};
    CancelRequest r = Range(250, 250);
    r.reissue = true;
    const CancelResult done = Cancel(r);
    ASSERT_EQ(done.outcome, CancelOutcome::Cancelled);
    EXPECT_EQ(asked[0], (Confirmation{"", "1 Cheque(s) about to be Cancelled and Re-issued from 300", "Do you wish to continue?"}));
    EXPECT_EQ(done.reissued, std::vector<long>{300});
    auto lcheque = trust.Rows(kLchequeTable);
    // The original of 120, its reversal of -120 under the same number 250, and the new cheque 300
    // of 120. The replacement is not flagged as printed, since its paper does not exist yet.
    ASSERT_EQ(lcheque.size(), 3u);
    EXPECT_EQ(lcheque[1]["NUMBER"], "250");
    EXPECT_EQ(lcheque[1]["AMOUNT"], "-120.00");
    EXPECT_EQ(lcheque[2]["NUMBER"], "300");
    EXPECT_EQ(lcheque[2]["AMOUNT"], "120.00");
    EXPECT_EQ(lcheque[2]["PRINTFLAG"], "F");
    EXPECT_EQ(lcheque[2]["DETAILS"], "Settlement");
    auto ucheque = trust.Rows(kUchequeTable);
    ASSERT_EQ(ucheque.size(), 2u);
    EXPECT_EQ(ucheque[0]["NUMBER"], "250");
    EXPECT_EQ(ucheque[0]["*DELETED"], "1");
    EXPECT_EQ(ucheque[1]["NUMBER"], "300");
    EXPECT_EQ(ucheque[1]["*DELETED"], "0");
    // Payment, cancellation and reissue are transactions 1, 2 and 3 of the ledger, and the
    // unpresented row points at the last. TRANSTOT below must agree.
    EXPECT_EQ(ucheque[1]["TRANSNUM"], "3");
    EXPECT_EQ(trust.Total(kNextCheque), 301);
    const int records[] = {kTrustBalance, kMonthCheques, kUnpresentedCheques, kChequeLogTotal};
    for (int i = 0; i < 4; ++i) EXPECT_DOUBLE_EQ(trust.Total(records[i]), before[i]) << records[i];
    auto ledger = trust.Ledger("2024/0001");
    // 1000 - 120 + 120 - 120 = 880: the payment still stands, now under another number.
    EXPECT_EQ(ledger["CLOSINGBAL"], "880.00");
    EXPECT_EQ(ledger["TRANSTOT"], "3");
    auto balance = trust.Rows(kBalanceTable);
    EXPECT_EQ(balance[0]["CHEQREF1"], "JO 000001");
    EXPECT_EQ(balance[0]["CHEQREF2"], "CH 000300");
    ExpectConsistent();
}

TEST_F(CancelPosting, ACancelledChequeWithoutReissueIsStruckOutAndASecondBookChequeReissuesFrom18) {
    trust.AddRow(kBalanceTable, {{"REFNUM", "2024/0001"}, {"CheqRef4", "CH 000101"}});
    Pay(50);
    ASSERT_EQ(Cancel(Range(101, 101)).outcome, CancelOutcome::Cancelled);
    // With no replacement to name, the entry is overwritten with underscores rather than left
    // pointing at a cancelled cheque.
    EXPECT_EQ(trust.Rows(kBalanceTable)[0]["CHEQREF4"], "_________");

    Pay(60);  // 102
    // This mark in ADD2 makes the cheque one of the second book, whose numbers come from the
    // manual counter.
    trusttest::SetOnRows(*doc, kUchequeTable, 102, "ADD2", "H");
    trust.SetTotal(kNextManualCheque, 900);
    CancelRequest r = Range(102, 102);
    r.reissue = true;
    // The replacement is numbered 900 from the manual counter, which moves to 901. The ordinary
    // counter stays at 103, where paying cheque 102 had left it.
    ASSERT_EQ(Cancel(r).reissued, std::vector<long>{900});
    EXPECT_EQ(trust.Total(kNextManualCheque), 901);
    EXPECT_EQ(trust.Total(kNextCheque), 103);
    auto lcheque = trust.Rows(kLchequeTable);
    // The replacement has to belong to the second book too, so both its log row and its
    // unpresented row carry the mark. Otherwise a later cancellation would number it from the
    // wrong counter.
    EXPECT_EQ(lcheque.back()["CFLAG"], "B");
    EXPECT_EQ(trust.Rows(kUchequeTable).back()["ADD2"], "H");
}

TEST_F(CancelPosting, AnEftPaymentIsCancelledAloneAndLeavesTheBalanceSheet) {
    trust.AddRow(kBalanceTable, {{"REFNUM", "2024/0001"}, {"CheqRef1", "EF 000040"}});
    // Left unflagged as printed on purpose: unlike a cheque, an EFT payment can be cancelled
    // without it.
    Pay(75, "2024/0001", PaymentKind::Eft, false);
    CancelItemInfo item;
    ASSERT_EQ(LookUpCancelEft(*doc, 1, nullptr, item), CancelLookup::Found);
    CancelRequest r = Range(40, 0);
    r.eft = true;
    r.eftPicked = true;
    r.reissue = true;  // never for an EFT payment
    // The transaction number and stored reference from the lookup tie the request to the very
    // payment that was picked.
    r.transNum = item.transNum;
    r.storedReference = item.storedReference;
    ASSERT_EQ(Cancel(r).outcome, CancelOutcome::Cancelled);
    EXPECT_EQ(trust.Rows(kTransactTable).back()["NUMBER"], "EF 000040");
    auto lcheque = trust.Rows(kLchequeTable);
    // The payment and its reversal, with no third row: the request to reissue was ignored. The
    // single ucheque row below shows the same.
    ASSERT_EQ(lcheque.size(), 2u);
    EXPECT_EQ(lcheque[1]["EFTCHQ"], "T");
    EXPECT_EQ(lcheque[1]["AMOUNT"], "-75.00");
    // Neither struck out nor renumbered, in contrast to a cancelled cheque.
    EXPECT_EQ(trust.Rows(kBalanceTable)[0]["CHEQREF1"], "EF 000040");
    EXPECT_EQ(trust.Rows(kUchequeTable).size(), 1u);
    ExpectConsistent();

    // The same request without a payment picked from the list is refused, even though number and
    // reference are filled in.
    r.eftPicked = false;
    EXPECT_EQ(Cancel(r).outcome, CancelOutcome::InvalidNumber);
    EXPECT_EQ(boxes.Texts().back(), "Invalid Number");
}

TEST_F(CancelPosting, APresentedNumberIsSkippedAndAMissingLedgerRollsBackTheRange) {
    Pay(10);
    Pay(20);
    Pay(30);
    // Presented: out of the unpresented total and the bank's balance.
    trusttest::SetOnRows(*doc, kUchequeTable, 102, "PRESENTED", "T");
    // The flag alone would leave the totals out of step with the rows, so they are moved by hand:
    // 60 - 20 = 40 unpresented, and the bank balance 20 lower. ExpectConsistent depends on this.
    trust.SetTotal(kUnpresentedCheques, trust.Total(kUnpresentedCheques) - 20);
    trust.SetTotal(kBankBalance, trust.Total(kBankBalance) - 20);
    const auto files = trust.TrustFiles();
    // A presented cheque inside the range does not stop the rest; 102 is passed over and is
    // missing from the list of those cancelled.
    ASSERT_EQ(Cancel(Range(101, 103)).cancelled, (std::vector<long>{101, 103}));
    // 60 was paid and 10 + 30 came back: 1000 - 60 + 40 = 980.
    EXPECT_EQ(trust.Ledger("2024/0001")["CLOSINGBAL"], "980.00");
    ExpectConsistent();

    // Back to the state before the cancellation, so the same range can be tried again with a fault
    // in it.
    trust.RestoreTrustFiles(files);
    // The last cheque of the range now points at a ledger that does not exist, so the failure
    // comes when 101 has already been worked on.
    trusttest::SetOnRows(*doc, kUchequeTable, 103, "REFNUM", "2024/0009");
    // Taken after the row was altered, as this and not the earlier snapshot is the state a
    // roll-back must restore.
    const auto broken = trust.TrustFiles();
    boxes.Clear();
    const CancelResult r = Cancel(Range(101, 103));
    EXPECT_EQ(r.outcome, CancelOutcome::Failed);
    EXPECT_EQ(boxes.Texts(), (std::vector<CString>{"Unable to locate ledger 2024/0009. Please report error to Ferrowin",
                                                   kCancelFailedMessage}));
    // Nothing of 101 may remain: the range is cancelled as a whole or not at all.
    EXPECT_TRUE(trust.TrustFiles() == broken);
}

TEST_F(CancelPosting, UnprintedItemsAreRefused) {
    Pay(10);
    Pay(20, "2024/0001", PaymentKind::Printed, false);  // 102, not printed
    CancelItemInfo item;
    // The lookup refuses an unprinted cheque with its own message, while its printed neighbour is
    // found and filled in.
    EXPECT_EQ(LookUpCancelItem(*doc, ItemKind::Cheque, 102, nullptr, item), CancelLookup::NotPrinted);
    EXPECT_EQ(boxes.Texts().back(), "Cheque(s) Must be Printed before Cancelling");
    ASSERT_EQ(LookUpCancelItem(*doc, ItemKind::Cheque, 101, nullptr, item), CancelLookup::Found);
    EXPECT_EQ(item.reference, "2024/0001");
    EXPECT_EQ(item.details, "Settlement");
    const auto files = trust.TrustFiles();
    boxes.Clear();
    // One unprinted cheque refuses the whole range, 101 included, and does so before a
    // confirmation is asked.
    EXPECT_EQ(Cancel(Range(101, 102)).outcome, CancelOutcome::NotPrinted);
    EXPECT_EQ(boxes.Texts(), std::vector<CString>{"Cannot Cancel Cheques as they have not been printed!"});
    EXPECT_TRUE(asked.empty());
    EXPECT_TRUE(trust.TrustFiles() == files);
}

TEST_F(CancelPosting, TheRefusalsBeforeTheConfirmations) {
    Pay(10);
    // The lookup needs an object to fill, though a missing number gives nothing to look at; this
    // temporary lives until the end of the statement.
    EXPECT_EQ(LookUpCancelItem(*doc, ItemKind::Cheque, 999, nullptr, *std::make_unique<CancelItemInfo>()),
              CancelLookup::NotFound);
    EXPECT_EQ(Cancel(Range(0, 0)).outcome, CancelOutcome::InvalidNumber);
    // A range that runs backwards gives the same outcome as an empty reference, so the message is
    // what tells the two apart.
    EXPECT_EQ(Cancel(Range(101, 100)).outcome, CancelOutcome::NoReference);
    EXPECT_EQ(boxes.Texts().back(), "Invalid Range to be deleted!  Cannot process.");
    CancelRequest r = Range(101, 101);
    r.reference = "";
    EXPECT_EQ(Cancel(r).outcome, CancelOutcome::NoReference);
    // Starts from a good request again, or the empty reference would be refused before the details
    // are looked at.
    r = Range(101, 101);
    // In any case, as the postings refuse such details: none is cancelled here either.
    for (const char* details : {"I B A deposit", "i b a deposit", "I b A"}) {
        r.details = details;
        EXPECT_EQ(Cancel(r).outcome, CancelOutcome::InterestBearing) << details;
        EXPECT_EQ(boxes.Texts().back(), kCancelIbaMessage);
    }
    // After all the refusals cheque 101 is still live.
    EXPECT_EQ(trust.Rows(kUchequeTable)[0]["*DELETED"], "0");
}

}  // namespace
