// Issuing cheques and EFT payments without windows: the rows of each kind of payment, the
// checks before the lock, the handwritten number's rules and the funds tests made on the
// ledger as it stands under the lock.
#include "core/table_catalog.h"
#include "platform/win/message_box.h"
#include "trust/cheque_posting.h"
#include "trust/posting_run.h"
#include "trust/tests/support/trust_office.h"
#include "trust/trust_tables.h"
#include "trust/trust_totals.h"

#include <gtest/gtest.h>

namespace {

using namespace trust;

// Each test gets its own office with one ledger holding 1000, three number counters and an open
// session. The tests post through PostCheque and then read the tables back through the office, so
// they check what was stored and not only what was returned.
class ChequePosting : public ::testing::Test {
protected:
    void SetUp() override {
        // The balance of 1000 is the figure behind the amounts below: 200 leaves 800, 1000.00
        // leaves exactly 0 and 1000.01 would leave -0.01.
        trust.AddLedger("2024/0001", 1000, "20240101", "20240301");
        // The posting copies CONVEY from this row into the unpresented cheque's row, where the
        // first test looks for MARY.
        trust.AddRow(kPropsTable, {{"REFNUM", "2024/0001"}, {"CONVEY", "MARY"}});
        // This agrees with Entry's default number, CH 000500, so the first printed cheque of a
        // test is posted without a box about a different number.
        trust.SetTotal(kNextCheque, 500);
        trust.SetTotal(kNextManualCheque, 0);
        trust.SetTotal(kNextEft, 50);
        doc = trust.NewSession();
    }
    // Builds an entry that passes the checks unless a test spoils one field. Its date is the last
    // one accepted without a question: the 14th passes, while the 15th raises the future date
    // question. The default number suits a printed cheque; the tests of other kinds pass their
    // own.
    ChequeEntry Entry(PaymentKind kind, double amount, const CString& number = "CH 000500") {
        ChequeEntry e;
        e.reference = "2024/0001";
        e.numberText = number;
        e.date = "14/06/2024";
        e.drawer = "TESTER";
        e.payee = "Ann Seller";
        e.details = "Settlement";
        e.amount = amount;
        e.kind = kind;
        return e;
    }
    // Members are destroyed in reverse order, so the session declared last is closed before the
    // office whose tables it uses.
    trusttest::TrustOffice trust;
    // Takes the place of the message boxes: it keeps their texts in order and gives the answers a
    // test has queued, so no test waits for a user.
    coretest::MessageBoxRecorder boxes;
    std::unique_ptr<CSettlementDoc> doc;
};

// Follows one payment of 200 through every table it touches. The cheque rows and the running
// totals hold it as a positive amount, while the transaction row holds -200.00 and the balance
// after it, 1000 - 200 = 800.
TEST_F(ChequePosting, APrintedChequeWritesItsRowsTheLedgerAndTheTotals) {
    const ChequePosted posted = PostCheque(*doc, Entry(PaymentKind::Printed, 200), {});
    ASSERT_EQ(posted.outcome, ChequeOutcome::Posted);
    EXPECT_TRUE(boxes.Texts().empty());
    EXPECT_EQ(posted.numberText, "CH 000500");
    auto lcheque = trust.Rows(kLchequeTable);
    ASSERT_EQ(lcheque.size(), 1u);
    // The cheque table stores the bare number; the transaction row further down stores the full
    // text with its prefix and zeros.
    EXPECT_EQ(lcheque[0]["NUMBER"], "500");
    EXPECT_EQ(lcheque[0]["PRINTFLAG"], "F");
    EXPECT_EQ(lcheque[0]["CHQBOOK"], "F");
    EXPECT_EQ(lcheque[0]["EFTCHQ"], "F");
    EXPECT_EQ(lcheque[0]["FIRSTFLAG"], "T");
    EXPECT_EQ(lcheque[0]["AMOUNT"], "200.00");
    auto ucheque = trust.Rows(kUchequeTable);
    ASSERT_EQ(ucheque.size(), 1u);
    EXPECT_EQ(ucheque[0]["EFTCHQ"], "F");
    EXPECT_EQ(ucheque[0]["PRESENTED"], "F");
    EXPECT_EQ(ucheque[0]["CONVEY"], "MARY");
    // The entry's details are stored in the first address field of the unpresented cheque.
    EXPECT_EQ(ucheque[0]["ADD1"], "Settlement");
    EXPECT_EQ(ucheque[0]["TRANSNUM"], "1");
    auto transact = trust.Rows(kTransactTable);
    ASSERT_EQ(transact.size(), 1u);
    EXPECT_EQ(transact[0]["NUMBER"], "CH 000500");
    EXPECT_EQ(transact[0]["AMOUNT"], "-200.00");
    EXPECT_EQ(transact[0]["BALANCE"], "800.00");
    EXPECT_EQ(trust.Ledger("2024/0001")["CLOSINGBAL"], "800.00");
    // The posting used 500, so the counter now offers 501.
    EXPECT_EQ(trust.Total(kNextCheque), 501);
    EXPECT_EQ(trust.Total(kUnpresentedCheques), 200);
    EXPECT_EQ(trust.Total(kChequeLogTotal), 200);
    EXPECT_EQ(trust.Total(kMonthCheques), 200);
    // With a single ledger in the office, the trust balance has to equal that ledger's closing
    // balance.
    EXPECT_EQ(trust.Total(kTrustBalance), 800);
    // The total carries the date of the payment, turned from 14/06/2024 into the table's
    // year-first form.
    EXPECT_EQ(trust.TotalDate(kUnpresentedCheques), "20240614");
    EXPECT_TRUE(trusttest::ConsistencyProblems(*doc).empty());
}

// Runs the other kinds of payment one after another on the same ledger, 3 x 100 out of 1000, so
// none is refused for funds. A handwritten cheque differs by book: the first book sets CHQBOOK,
// the second leaves it F and is marked by B in CFLAG and H in ADD2.
TEST_F(ChequePosting, EachKindStoresItsFlagsAndCounter) {
    // The counter starts above the first handwritten number on purpose: posting 77 moves it back
    // to 78, so it follows the number last written and not the highest one.
    trust.SetTotal(kNextManualCheque, 80);
    struct Case {
        PaymentKind kind;
        bool secondBook;
        const char* number;
        const char* expectedNumber;
        const char* printFlag;
        const char* eft;
        const char* book;
        const char* cflag;
        const char* add2;
        // The total that this kind advances, and below it the value expected after the posting.
        int counter;
        double counterAfter;
    } cases[] = {
        {PaymentKind::Eft, false, "EF 000050", "EF 000050", "T", "T", "F", "", "", kNextEft, 51},
        {PaymentKind::Handwritten, false, "CH 000077", "CH 000077", "T", "F", "T", "", "", kNextManualCheque, 78},
        {PaymentKind::Handwritten, true, "CH 000081", "CH 000081", "F", "F", "F", "B", "H", kNextManualCheque, 82},
    };
    size_t rows = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expectedNumber);
        ChequeEntry e = Entry(c.kind, 100, c.number);
        e.secondBook = c.secondBook;
        const ChequePosted posted = PostCheque(*doc, e, {});
        ASSERT_EQ(posted.outcome, ChequeOutcome::Posted);
        EXPECT_EQ(posted.numberText, c.expectedNumber);
        auto lcheque = trust.Rows(kLchequeTable);
        auto ucheque = trust.Rows(kUchequeTable);
        // Rows pile up over the cases, so the count grows by one each time and the new row is the
        // last. The assertion also has to stop the test before back() is called on an empty list.
        ASSERT_EQ(lcheque.size(), ++rows);
        EXPECT_EQ(lcheque.back()["PRINTFLAG"], c.printFlag);
        EXPECT_EQ(lcheque.back()["EFTCHQ"], c.eft);
        EXPECT_EQ(lcheque.back()["CHQBOOK"], c.book);
        EXPECT_EQ(lcheque.back()["CFLAG"], c.cflag);
        EXPECT_EQ(ucheque.back()["ADD2"], c.add2);
        EXPECT_EQ(ucheque.back()["EFTCHQ"], c.eft);
        EXPECT_EQ(trust.Total(c.counter), c.counterAfter);
        EXPECT_EQ(trust.Rows(kTransactTable).back()["NUMBER"], c.expectedNumber);
    }
    // None of these kinds may use up a number of the printed cheques.
    EXPECT_EQ(trust.Total(kNextCheque), 500);
    EXPECT_TRUE(trusttest::ConsistencyProblems(*doc).empty());
}

// Each case fails at a different check, and the recorded boxes show their order: the amount first,
// then the date, then the balance sheet question, and after a Yes the details and the payee. The
// first case passes with 10,000,000.00 on a ledger of 1000, because the ledger's balance is tested
// in the posting and not here.
TEST_F(ChequePosting, TheChecksBeforeTheLockTellTheirProblem) {
    // Cheque references on the balance sheet are what raises the question about cheques already
    // issued; without this row the cases expecting it would see no box.
    trust.AddRow(kBalanceTable, {{"REFNUM", "2024/0001"}, {"CheqRef1", "EF 000010"}, {"CheqRef3", "CH 000123"}});
    struct Case {
        double amount;
        const char* date;
        const char* details;
        const char* payee;
        // The answer queued for the question, or 0 where the check ends with a plain message.
        int answer;
        ChequeCheck expected;
        std::vector<CString> messages;
    } cases[] = {
        {10000000.00, "14/06/2024", "", "Ann", IDYES, ChequeCheck::Passed, {kChequesIssuedQuestion}},
        {10000000.01, "14/06/2024", "", "Ann", 0, ChequeCheck::TooLarge, {kChequeTooLargeMessage}},
        {0, "14/06/2024", "", "Ann", 0, ChequeCheck::TooSmall, {kChequeTooSmallMessage}},
        {5, "15/06/2024", "", "Ann", IDNO, ChequeCheck::FutureDeclined, {kFutureDateQuestion}},
        {5, "14/06/2024", "", "Ann", IDNO, ChequeCheck::BalanceSheetDeclined, {kChequesIssuedQuestion}},
        {5, "14/06/2024", "i b a transfer", "Ann", IDYES, ChequeCheck::Iba, {kChequesIssuedQuestion, kChequeIbaMessage}},
        {5, "14/06/2024", "", "  ", IDYES, ChequeCheck::NoPayee, {kChequesIssuedQuestion, kNoPayeeMessage}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.amount) + " " + c.date + " " + c.details);
        // The recorder is shared by the cases, so texts left from the last one would spoil the
        // comparison.
        boxes.Clear();
        if (c.answer) boxes.Answer(c.answer);
        ChequeEntry e = Entry(PaymentKind::Printed, c.amount);
        e.date = c.date;
        e.details = c.details;
        e.payee = c.payee;
        EXPECT_EQ(CheckChequeEntry(*doc, e), c.expected);
        EXPECT_EQ(boxes.Texts(), c.messages);
    }
    // An empty payee is refused by the posting itself as well, before any lock.
    boxes.Clear();
    ChequeEntry e = Entry(PaymentKind::Printed, 5);
    e.payee = "";
    EXPECT_EQ(PostCheque(*doc, e, {}).outcome, ChequeOutcome::NoPayee);
    // The refused posting must leave no cheque row behind.
    EXPECT_TRUE(trust.Rows(kLchequeTable).empty());
}

// A handwritten number is chosen by the user, so the posting has to refuse a missing one and one
// that is still unpresented. Both refusals leave the tables and the counter alone.
TEST_F(ChequePosting, AHandwrittenNumberMustBeGivenAndNotOnAnUnpresentedCheque) {
    trust.SetTotal(kNextManualCheque, 80);
    // Numbers 12 and 13 differ only in EFTCHQ: 12 is a cheque and blocks the same handwritten
    // number, 13 is an EFT payment and does not.
    trust.AddRow(kUchequeTable, {{"NUMBER", "12"}, {"REFNUM", "2024/0001"}, {"AMOUNT", "1"}, {"EFTCHQ", "F"}});
    trust.AddRow(kUchequeTable, {{"NUMBER", "13"}, {"REFNUM", "2024/0001"}, {"AMOUNT", "1"}, {"EFTCHQ", "T"}});
    const auto before = trust.TrustFiles();
    // A number text whose digits are all zero counts as no number.
    EXPECT_EQ(PostCheque(*doc, Entry(PaymentKind::Handwritten, 10, "CH 000000"), {}).outcome,
              ChequeOutcome::NumberMissing);
    EXPECT_EQ(PostCheque(*doc, Entry(PaymentKind::Handwritten, 10, "CH 000012"), {}).outcome,
              ChequeOutcome::NumberInUse);
    EXPECT_EQ(boxes.Texts(), (std::vector<CString>{kNoChequeNumberMessage, kChequeNumberInUseMessage}));
    EXPECT_EQ(trust.Rows(kLchequeTable).size(), 0u);
    EXPECT_EQ(trust.Total(kNextManualCheque), 80);
    EXPECT_EQ(PostCheque(*doc, Entry(PaymentKind::Handwritten, 10, "CH 000013"), {}).outcome, ChequeOutcome::Posted);
    // One more than the 13 just written, although the counter stood at 80.
    EXPECT_EQ(trust.Total(kNextManualCheque), 14);
}

// The entry shows 499 while the counter stands at 500, as when the dialog's number is out of date.
// The posting takes the counter's number and tells the user which one it used.
TEST_F(ChequePosting, APrintedNumberTakenMeanwhileIsAssignedAndSaid) {
    const ChequePosted posted = PostCheque(*doc, Entry(PaymentKind::Printed, 10, "CH 000499"), {});
    ASSERT_EQ(posted.outcome, ChequeOutcome::Posted);
    EXPECT_EQ(posted.number, 500);
    EXPECT_EQ(boxes.Texts(), std::vector<CString>{"Cheque 500 assigned."});
}

// The cases run on one ledger, and the last can post 1000.00 only because the two refusals before
// it left the balance at 1000. A balance of exactly 0 is allowed; the limit is passed at -0.01.
TEST_F(ChequePosting, TheBalanceTestsUseTheLedgerUnderTheLock) {
    struct Case {
        double amount;
        // Chooses between a flat refusal and a question that the user may answer with Yes.
        bool allowNegative;
        int answer;
        ChequeOutcome expected;
        const char* message;
    } cases[] = {
        {1000.01, false, 0, ChequeOutcome::Refused, kNegativeRefusedMessage},
        {1000.01, true, IDNO, ChequeOutcome::Refused, kNegativeQuestion},
        {1000.00, false, 0, ChequeOutcome::Posted, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.amount);
        boxes.Clear();
        if (c.answer) boxes.Answer(c.answer);
        ChequeFunds funds;
        funds.allowNegative = c.allowNegative;
        EXPECT_EQ(PostCheque(*doc, Entry(PaymentKind::Printed, c.amount), funds).outcome, c.expected);
        // A null message stands for no box at all.
        EXPECT_EQ(boxes.Texts(), c.message ? std::vector<CString>{c.message} : std::vector<CString>{});
    }
    // The ledger now stands at 0: a cheque the dialog's old figures would allow is refused.
    boxes.Clear();
    EXPECT_EQ(PostCheque(*doc, Entry(PaymentKind::Printed, 200), {}).outcome, ChequeOutcome::Refused);
    EXPECT_EQ(boxes.Texts(), std::vector<CString>{kNegativeRefusedMessage});
    boxes.Clear();
    boxes.Answer(IDYES);
    ChequeFunds allowed;
    allowed.allowNegative = true;
    EXPECT_EQ(PostCheque(*doc, Entry(PaymentKind::Printed, 200), allowed).outcome, ChequeOutcome::Posted);
    // The Yes lets the ledger go from 0 to -200, and the tables must still agree with each other.
    EXPECT_EQ(trust.Ledger("2024/0001")["CLOSINGBAL"], "-200.00");
    EXPECT_TRUE(trusttest::ConsistencyProblems(*doc).empty());
}

// Of the ledger's 1000, 300 is an uncleared receipt, so 700 can be drawn: 800 would leave -100 and
// is queried, 700 leaves 0 and is posted. The refusals come first, so the ledger is still whole
// for the last case.
TEST_F(ChequePosting, UnclearedFundsAreQueriedInsideTheTransaction) {
    trust.AddRow(kUreceiptTable, {{"NUMBER", "7"}, {"REFNUM", "2024/0001"}, {"AMOUNT", "300"}, {"TYPE", "0"},
                                  {"TRANSDATE", "20240614"}, {"PRESENTED", "F"}});
    ClearanceList list;
    // The first type added to an empty list gets identifier 0, which is the TYPE of the receipt
    // above. Its three days keep a receipt of the 14th uncleared.
    ASSERT_TRUE(AddClearanceType(list, "Cheque", 3, true));
    // Must follow the adding of types, since the uncleared query compares receipt dates with these
    // cut-offs.
    ComputeCutOffs(list);
    ChequeFunds funds;
    // The funds hold only a pointer, so the list has to live until the last posting.
    funds.clearance = &list;
    struct Case {
        double amount;
        WORD rights;
        int answer;
        ChequeOutcome expected;
        // With the right to draw, the refusal text and the question are joined in one box, so one
        // text is expected and not two.
        CString message;
    } cases[] = {
        {800, 0, 0, ChequeOutcome::Refused, kUnclearedFundsMessage},
        {800, kDrawUnclearedRight, IDNO, ChequeOutcome::Refused, CString(kUnclearedFundsMessage) + kDrawUnclearedQuestion},
        {700, 0, 0, ChequeOutcome::Posted, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.amount);
        boxes.Clear();
        if (c.answer) boxes.Answer(c.answer);
        doc->UserRights.TRUST_FLAG = c.rights;
        EXPECT_EQ(PostCheque(*doc, Entry(PaymentKind::Printed, c.amount), funds).outcome, c.expected);
        EXPECT_EQ(boxes.Texts(), c.message.IsEmpty() ? std::vector<CString>{} : std::vector<CString>{c.message});
    }
}

// Here the entry is sound but its ledger does not exist, so the failure comes from the writing.
// The totals must equal the copy taken before, which means that no cheque number is used up.
TEST_F(ChequePosting, AMissingLedgerFailsWithTheWriteError) {
    const auto before = trust.Rows(kTotalsTable);
    ChequeEntry e = Entry(PaymentKind::Printed, 10);
    e.reference = "2024/0099";
    EXPECT_EQ(PostCheque(*doc, e, {}).outcome, ChequeOutcome::Failed);
    // Looks at the last box only, so the test does not depend on whether others came before it.
    EXPECT_EQ(boxes.Texts().back(), kChequeErrorMessage);
    EXPECT_EQ(trust.Rows(kTotalsTable), before);
    EXPECT_TRUE(trust.Rows(kLchequeTable).empty());
}

}  // namespace
