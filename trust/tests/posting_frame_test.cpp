// The posting frame with the test posting: the checks before the lock, the trust-lock test,
// a refused lock, a failed write, the ledger's dates and the number drawn under the lock.
#include "core/date_text.h"
#include "platform/win/message_box.h"
#include "core/file_lock.h"
#include "core/record_fields.h"
#include "core/table_access.h"
#include "core/table_catalog.h"
#include "platform/xbase/xbase.h"
#include "trust/posting_run.h"
#include "trust/tests/support/trust_office.h"
#include "trust/trust_tables.h"
#include "trust/trust_totals.h"

#include <gtest/gtest.h>

namespace {

using namespace trust;
using trusttest::PostResult;
using trusttest::TestReceipt;

// Posts receipts through the trust posting frame and reads the outcome back from the tables. Each
// test starts with the ledger 2024/1 and one session; most go through PostTestReceipt, while one
// drives TrustPostingRun by hand in the order Open, Lock, Begin, Finish. Messages land in a
// recorder and are checked in number and order, so an extra box fails a test just as a missing one
// does. The refused lock and the failed append also compare a snapshot of the trust files taken
// before with one taken after.
class PostingFrame : public ::testing::Test {
protected:
    void SetUp() override {
        trust.AddLedger("2024/1");
        doc = trust.NewSession();
    }
    trusttest::TrustOffice trust;
    coretest::MessageBoxRecorder boxes;
    std::unique_ptr<CSettlementDoc> doc;
};

TEST_F(PostingFrame, ChecksBeforeTheLock) {
    // The amount rows stand on both sides of each limit: 0.004 rounds to 0.00 and is refused,
    // 10000000.00 passes and one cent more does not. An impossible day and an empty date give the
    // same Date problem.
    struct Case {
        double amount;
        const char* date;
        const char* details;
        EntryProblem expected;
        bool asked;  // the future-date question was shown
    } cases[] = {
        {100, "14/06/2024", "Deposit", EntryProblem::None, false},
        {0, "14/06/2024", "", EntryProblem::Amount, false},
        {0.004, "14/06/2024", "", EntryProblem::Amount, false},  // rounds to nothing
        {-5, "14/06/2024", "", EntryProblem::Amount, false},
        {10000000.00, "14/06/2024", "", EntryProblem::None, false},
        {10000000.01, "14/06/2024", "", EntryProblem::Amount, false},
        {1, "31/02/2024", "", EntryProblem::Date, false},
        {1, "", "", EntryProblem::Date, false},
        {1, "15/06/2024", "", EntryProblem::FutureDeclined, true},  // tomorrow
        {1, "01/07/2030", "", EntryProblem::FutureDeclined, true},  // past the old 2029 limit
        {1, "14/06/2024", "i b a transfer", EntryProblem::InterestBearing, false},
        {1, "14/06/2024", "IBA transfer", EntryProblem::None, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.date) + " " + std::to_string(c.amount));
        boxes.Clear();
        if (c.asked) boxes.Answer(IDNO);
        EXPECT_EQ(CheckBeforeLock(c.amount, c.date, c.details), c.expected);
        // A refused amount, date or detail shows no box of its own: the caller learns of it from
        // the returned problem alone.
        EXPECT_EQ(boxes.Texts(), c.asked ? std::vector<CString>{kFutureDateQuestion} : std::vector<CString>{});
    }
    boxes.Clear();
    boxes.Answer(IDYES);
    EXPECT_EQ(CheckBeforeLock(1, "01/07/2030", ""), EntryProblem::None);
}

TEST_F(PostingFrame, TheTrustLockRefusesOnlyUsersWithoutTheRight) {
    DATA4* setup = nullptr;
    ASSERT_EQ(OpenTable(*doc, &setup, kSetupTable, 0), 1);
    ASSERT_EQ(d4lockAll(setup), 0);
    SetFieldText(setup, "TRUSTLOCK", "T");
    ASSERT_EQ(d4flush(setup), 0);
    d4close(setup);
    EXPECT_TRUE(TrustLockRefuses(*doc));
    EXPECT_EQ(boxes.Texts(), std::vector<CString>{kTrustLockedMessage});
    boxes.Clear();
    // TRUSTLOCK stays T from here on; only the user's right changes, so the second answer shows
    // that the right alone lifts the refusal, and without a message.
    doc->UserRights.TRUST_FLAG = kPassTrustLockRight;
    EXPECT_FALSE(TrustLockRefuses(*doc));
    EXPECT_TRUE(boxes.Texts().empty());
}

TEST_F(PostingFrame, AReceiptWritesItsRowsTheLedgerAndTheTotals) {
    long number = 0;
    ASSERT_EQ(trusttest::PostTestReceipt(*doc, {"2024/1", 250.5, "14/06/2024"}, &number), PostResult::Posted);
    EXPECT_EQ(number, 1);
    EXPECT_TRUE(boxes.Texts().empty());
    auto ledger = trust.Ledger("2024/1");
    EXPECT_EQ(ledger["CLOSINGBAL"], "250.50");
    EXPECT_EQ(ledger["TRANSTOT"], "1");
    auto transact = trust.Rows(kTransactTable);
    ASSERT_EQ(transact.size(), 1u);
    EXPECT_EQ(transact[0]["NUMBER"], "RE 000001");
    EXPECT_EQ(transact[0]["TRANSNUM"], "1");
    EXPECT_EQ(transact[0]["BALANCE"], "250.50");
    EXPECT_EQ(transact[0]["TRANSTIME"], "09:30:00");
    EXPECT_EQ(transact[0]["TRANSNAME"], "TESTER");
    // The counter holds the next number to hand out: the posting drew 1, left 2 and dated the
    // record.
    EXPECT_EQ(trust.Total(kNextReceipt), 2);
    EXPECT_EQ(trust.TotalDate(kNextReceipt), "20240614");
    for (int record : {kTrustBalance, kUnpresentedReceipts, kReceiptLogTotal, kMonthReceipts})
        EXPECT_EQ(trust.Total(record), 250.5) << record;
    EXPECT_EQ(trust.TotalDate(kReceiptLogTotal), "") << "record 9 moves by amount only";
    EXPECT_TRUE(trusttest::ConsistencyProblems(*doc).empty());
}

// A reversal that found nothing commits its empty transaction; when an engine error is left
// pending (a failed call under the lock) the commit fails: the failure is said first.
TEST_F(PostingFrame, AFailureToSayComesBeforeTheCommitError) {
    TrustPostingRun run(*doc, 2);
    ASSERT_TRUE(run.Open({{kTotalsTable, {}}}));
    ASSERT_TRUE(run.Lock("locked"));
    ASSERT_TRUE(run.Begin());
    // Sets the error code by hand, so that no earlier step fails and the pending code first
    // matters when Finish commits.
    error4set(doc->m_engine, e4index);
    EXPECT_FALSE(run.Finish("Nothing found", true));
    EXPECT_TRUE(run.CommitError());
    EXPECT_EQ(boxes.Texts(), (std::vector<CString>{"Nothing found", kCommitErrorMessage}));
}

TEST_F(PostingFrame, ARefusedLockWritesNothingAndRestoresTheEngine) {
    std::unique_ptr<CSettlementDoc> other = trust.NewSession();
    DATA4* held = nullptr;
    ASSERT_EQ(OpenTable(*other, &held, kTotalsTable, 0), 1);
    ASSERT_EQ(d4lockAll(held), 0);
    const auto before = trust.TrustFiles();
    DATA4* setup = nullptr;
    ASSERT_EQ(OpenTable(*doc, &setup, kSetupTable, 1), 1);  // connects the session
    d4close(setup);
    // These two engine settings belong to the caller. Whatever the posting needs for its own
    // locking, the values set here must be back after a refusal, and lockAttempts after a success
    // as well.
    doc->m_engine->lockAttempts = 7;
    code4unlockAutoSet(doc->m_engine, 1);

    // The number asked for is 1, the value the counter already holds, so the lock message is the
    // only text expected and the later success shows none.
    EXPECT_EQ(trusttest::PostTestReceipt(*doc, {"2024/1", 10, "14/06/2024", 1}), PostResult::LockRefused);
    EXPECT_EQ(boxes.Texts(), std::vector<CString>{trusttest::kTestLockMessage});
    EXPECT_EQ(doc->m_engine->lockAttempts, 7);
    EXPECT_EQ(code4unlockAuto(doc->m_engine), 1);
    EXPECT_EQ(trust.TrustFiles(), before);

    // The refused set was cleared: once the other station lets go, the next posting runs.
    code4closeAll(other->m_engine);
    boxes.Clear();
    EXPECT_EQ(trusttest::PostTestReceipt(*doc, {"2024/1", 10, "14/06/2024", 1}), PostResult::Posted);
    EXPECT_TRUE(boxes.Texts().empty());
    EXPECT_EQ(doc->m_engine->lockAttempts, 7);
}

TEST_F(PostingFrame, AFailedAppendRollsBackAndTheNumberIsUsedAgain) {
    const auto before = trust.TrustFiles();
    long number = 0;
    TestReceipt failing{"2024/1", 40, "14/06/2024"};
    failing.failUreceiptAppend = true;
    EXPECT_EQ(trusttest::PostTestReceipt(*doc, failing, &number), PostResult::Failed);
    ASSERT_EQ(boxes.Texts().size(), 2u);
    // The first 33 characters end with the word append; what the engine adds after them is not
    // compared.
    EXPECT_EQ(boxes.Texts()[0].Left(33), "Error -240 when performing append");
    EXPECT_EQ(boxes.Texts()[1], trusttest::kTestErrorMessage);
    EXPECT_TRUE(trust.Rows(kLreceiptTable).empty());
    EXPECT_TRUE(trust.Rows(kTransactTable).empty());
    EXPECT_EQ(trust.Ledger("2024/1")["TRANSTOT"], "0");
    // The counter belongs to the same transaction as the rows, so it stands at 1 again with them
    // and the failure leaves no gap in the numbers.
    EXPECT_EQ(trust.Total(kNextReceipt), 1);
    EXPECT_EQ(trust.TrustFiles(), before);

    boxes.Clear();
    ASSERT_EQ(trusttest::PostTestReceipt(*doc, {"2024/1", 40, "14/06/2024"}, &number), PostResult::Posted);
    EXPECT_EQ(number, 1);
    EXPECT_TRUE(boxes.Texts().empty());
}

TEST_F(PostingFrame, AMissingLedgerFailsThePosting) {
    // An unknown reference is no engine error, so only the posting's own message appears, in
    // contrast to the failed append with its two boxes.
    EXPECT_EQ(trusttest::PostTestReceipt(*doc, {"NOSUCH", 40, "14/06/2024"}), PostResult::Failed);
    EXPECT_EQ(boxes.Texts(), std::vector<CString>{trusttest::kTestErrorMessage});
    EXPECT_TRUE(trust.Rows(kLreceiptTable).empty());
    EXPECT_EQ(trust.Total(kNextReceipt), 1);
}

TEST_F(PostingFrame, APostingMovesTheLedgersDatesOnlyOutwards) {
    trust.AddLedger("D1", 0, "20240310", "20240320");
    trust.AddLedger("D2");  // no dates at all
    // The rows build on each other, as D1 keeps what earlier ones left, so their order matters.
    // Starting from 10 to 20 March, the 15th changes nothing, the 5th pulls OPENDATE back, and the
    // 25th pushes LASTDATE on while OPENDATE stays at the 5th. D2 has no dates and gets only
    // LASTDATE; its empty OPENDATE is not filled in.
    struct Case {
        const char* reference;
        const char* date;
        const char* openDate;
        const char* lastDate;
    } cases[] = {
        {"D1", "15/03/2024", "20240310", "20240320"},
        {"D1", "05/03/2024", "20240305", "20240320"},
        {"D1", "25/03/2024", "20240305", "20240325"},
        {"D2", "01/04/2024", "", "20240401"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.date);
        ASSERT_EQ(trusttest::PostTestReceipt(*doc, {c.reference, 5, c.date}), PostResult::Posted);
        auto ledger = trust.Ledger(c.reference);
        EXPECT_EQ(ledger["OPENDATE"], c.openDate);
        EXPECT_EQ(ledger["LASTDATE"], c.lastDate);
    }
}

TEST_F(PostingFrame, TheNumberIsReadAgainUnderTheLock) {
    trust.SetTotal(kNextReceipt, 125);
    long number = 0;
    // The receipt asks for 123, but the counter has moved on to 125. The counter wins: 125 is
    // assigned, the user is told, and 126 is stored for the next one.
    ASSERT_EQ(trusttest::PostTestReceipt(*doc, {"2024/1", 5, "14/06/2024", 123}, &number), PostResult::Posted);
    EXPECT_EQ(boxes.Texts(), std::vector<CString>{"Receipt 125 assigned."});
    EXPECT_EQ(number, 125);
    EXPECT_EQ(trust.Total(kNextReceipt), 126);
    EXPECT_EQ(trust.Rows(kTransactTable)[0]["NUMBER"], "RE 000125");
    EXPECT_EQ(trust.Rows(kLreceiptTable)[0]["NUMBER"], "125");
}

}  // namespace
