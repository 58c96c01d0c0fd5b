// Setting the next numbers without the dialog: the lock held while open, the comparisons,
// the questions and the access code, and what is written.
#include "core/table_access.h"
#include "platform/xbase/xbase.h"
#include "trust/tests/support/trust_office.h"
#include "platform/win/message_box.h"
#include "trust/transaction_numbers.h"
#include "trust/trust_tables.h"
#include "trust/trust_totals.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using namespace trust;
using Opened = TransactionNumbersSession::Opened;

// Drives TransactionNumbersSession as the numbers dialog would: Open fills in the current counters
// and takes the lock, the test edits them, and Apply asks its questions and writes. The office is
// declared before the session document, so the document is destroyed first. Message boxes are
// recorded, and a question with no queued answer counts as Yes.
class Numbers : public ::testing::Test {
protected:
    void SetUp() override {
        // Only three counters are set here; journal, deposit and EFT keep the 1 a new office
        // starts them with.
        trust.SetTotal(kNextCheque, 500);
        trust.SetTotal(kNextReceipt, 40);
        trust.SetTotal(kNextManualCheque, 7);
        trust.AddLedger("2024/1");
        doc = trust.NewSession();
    }
    trusttest::TrustOffice trust;
    coretest::MessageBoxRecorder boxes;
    std::unique_ptr<CSettlementDoc> doc;
};

TEST_F(Numbers, TheLockIsHeldWhileOpenAndEqualNumbersChangeNothing) {
    TransactionNumbers shown;
    {
        TransactionNumbersSession session(*doc);
        ASSERT_EQ(session.Open(shown), Opened::Locked);
        EXPECT_EQ(shown.cheque, 500);
        EXPECT_EQ(shown.receipt, 40);
        EXPECT_EQ(shown.journal, 1);
        EXPECT_EQ(shown.deposit, 1);
        EXPECT_EQ(shown.manualCheque, 7);
        EXPECT_EQ(shown.eft, 1);
        // A posting meanwhile is refused.
        std::unique_ptr<CSettlementDoc> other = trust.NewSession();
        // The 40 is the receipt number the posting expects, equal to the counter, so a stale
        // number cannot be the cause of the refusal; only the lock can.
        EXPECT_EQ(trusttest::PostTestReceipt(*other, {"2024/1", 5, "14/06/2024", 40}),
                  trusttest::PostResult::LockRefused);
        // Drops what the refused posting showed, so the next check sees the second dialog's
        // message alone.
        boxes.Clear();
        // And a second numbers dialog too.
        TransactionNumbersSession second(*other);
        TransactionNumbers none;
        EXPECT_EQ(second.Open(none), Opened::Refused);
        EXPECT_EQ(boxes.Texts(), std::vector<CString>{kNumbersLockedMessage});
        // A refused Open leaves the caller's numbers at zero.
        EXPECT_EQ(none.cheque, 0);
        boxes.Clear();
        TransactionNumbers entered = shown;
        // The access code callback records a failure if it is called at all, and unchanged numbers
        // must not reach it.
        session.Apply(entered, [] { return ADD_FAILURE(), false; });
        EXPECT_EQ(boxes.Texts(), std::vector<CString>{"No changes made to Transaction numbers"});
    }
    boxes.Clear();
    // The session's destructor has released the lock, so the same receipt now posts, still as
    // number 40 because Apply wrote nothing.
    EXPECT_EQ(trusttest::PostTestReceipt(*doc, {"2024/1", 5, "14/06/2024", 40}), trusttest::PostResult::Posted);
}

TEST_F(Numbers, LoweringTheChequeNumberNeedsTheAccessCode) {
    const CString dateBefore = trust.TotalDate(kNextCheque);
    TransactionNumbersSession session(*doc);
    TransactionNumbers entered;
    ASSERT_EQ(session.Open(entered), Opened::Locked);
    // 495 against the stored 500 is a reduction of 5, shown as -5; journal 4 against 1 is a rise,
    // shown as 3, and gets no question of its own.
    entered.cheque = 495;
    entered.journal = 4;
    int codeAsked = 0;
    // Counts its calls and accepts, so the code must be asked for exactly once although two
    // numbers change.
    session.Apply(entered, [&] { return ++codeAsked, true; });
    EXPECT_EQ(codeAsked, 1);
    EXPECT_EQ(boxes.Texts(), (std::vector<CString>{"You are reducing the Cheque No. Are you Sure?",
                                                   "About to Cancel/Change:\n-5 Cheque\n3 Journal\n\nAre You Sure?"}));
    EXPECT_EQ(trust.Total(kNextCheque), 495);
    EXPECT_EQ(trust.Total(kNextJournal), 4);
    EXPECT_EQ(trust.Total(kNextReceipt), 40);
    EXPECT_EQ(trust.TotalDate(kNextCheque), dateBefore) << "DATE and TIME stay";
}

TEST_F(Numbers, ARefusedQuestionOrCodePutsTheNumberBack) {
    // Each case stops the change from 7 to 5 at a different step: No to the first question, a
    // wrong code after Yes, or No to the closing summary. In the first two the number goes back to
    // 7, so nothing differs any more and the "No changes" text follows.
    struct Case {
        std::vector<int> answers;
        bool codeOk;
        std::vector<CString> texts;
    } cases[] = {
        {{IDNO}, true, {"You are reducing the Manual Cheque No. Are you Sure?", "No changes made to Transaction numbers"}},
        {{IDYES}, false, {"You are reducing the Manual Cheque No. Are you Sure?", "No changes made to Transaction numbers"}},
        {{IDYES, IDNO}, true,
         {"You are reducing the Manual Cheque No. Are you Sure?", "About to Cancel/Change:\n-2 Manual Cheque\n\nAre You Sure?"}},
    };
    for (const Case& c : cases) {
        boxes.Clear();
        for (int a : c.answers) boxes.Answer(a);
        // The session lives for one round only, so its lock is gone before the next round's Open.
        TransactionNumbersSession session(*doc);
        TransactionNumbers entered;
        ASSERT_EQ(session.Open(entered), Opened::Locked);
        entered.manualCheque = 5;
        session.Apply(entered, [&] { return c.codeOk; });
        EXPECT_EQ(boxes.Texts(), c.texts);
        EXPECT_EQ(trust.Total(kNextManualCheque), 7);
    }
}

TEST_F(Numbers, UnprintedItemsKeepTheirNumbersAndLoweringOthersNeedsOnlyYes) {
    // An unprinted cheque blocks any change of the cheque number, even a rise to 600, whereas the
    // printed receipt below leaves the receipt number free to change.
    trust.AddRow(kLchequeTable, {{"NUMBER", "499"}, {"PRINTFLAG", "F"}, {"FIRSTFLAG", "T"}});
    trust.AddRow(kLreceiptTable, {{"NUMBER", "39"}, {"PRINTFLAG", "T"}, {"FIRSTFLAG", "T"}});
    TransactionNumbersSession session(*doc);
    TransactionNumbers entered;
    ASSERT_EQ(session.Open(entered), Opened::Locked);
    entered.cheque = 600;
    entered.receipt = 30;
    entered.deposit = 9;
    entered.eft = 0;
    // Lowering the receipt and EFT numbers must not ask for the access code, so the callback fails
    // the test if it is called.
    session.Apply(entered, [] { return ADD_FAILURE(), false; });
    // Apply puts the blocked number back in the caller's own struct, and the summary therefore has
    // no cheque line.
    EXPECT_EQ(entered.cheque, 500);
    EXPECT_EQ(boxes.Texts(),
              (std::vector<CString>{
                  "There are still cheques to be printed.\n\nPlease print these before changing the cheque number.",
                  "You are reducing the Receipt No. Are you Sure?", "You are reducing the EFT No. Are you Sure?",
                  "About to Cancel/Change:\n-10 Receipt\n8 Deposit\n-1 EFT\n\nAre You Sure?"}));
    EXPECT_EQ(trust.Total(kNextCheque), 500);
    EXPECT_EQ(trust.Total(kNextReceipt), 30);
    EXPECT_EQ(trust.Total(kNextDeposit), 9);
    EXPECT_EQ(trust.Total(kNextEft), 0);
}

TEST_F(Numbers, WithoutTheTotalsNothingIsWritten) {
    // Removed before Open, so the session finds no totals table to lock.
    std::filesystem::remove(trust.Native(trust.office.dataDir + "\\trustadb\\totals.dbf"));
    TransactionNumbersSession session(*doc);
    TransactionNumbers entered;
    EXPECT_EQ(session.Open(entered), Opened::NotOpened);
    boxes.Clear();
    entered.cheque = 3;
    // Apply after a failed Open must return silently, with neither a question nor a code request,
    // even though the entered 3 differs from the zero left by Open.
    session.Apply(entered, [] { return ADD_FAILURE(), true; });
    EXPECT_TRUE(boxes.Texts().empty());
}

}  // namespace
