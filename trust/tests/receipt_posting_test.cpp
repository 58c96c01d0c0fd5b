// Receiving receipts without windows: the checks before the lock, the rows one receipt
// writes for each kind of receipt type, the conveyancer, and the runs that post nothing.
#include "core/table_access.h"
#include "core/table_catalog.h"
#include "platform/win/message_box.h"
#include "platform/xbase/xbase.h"
#include "trust/posting_run.h"
#include "trust/receipt_posting.h"
#include "trust/tests/support/trust_office.h"
#include "trust/trust_tables.h"
#include "trust/trust_totals.h"

#include <gtest/gtest.h>

namespace {

using namespace trust;

// Sends receipt entries through the check and the posting and compares the rows, ledger and totals
// with the figures worked out for them. The check runs on the entry alone, whereas the posting
// takes a session and answers with an outcome, the number, the transaction number and the new
// balance. Each test starts from one ledger at zero, its file with a conveyancer, and 1000 as the
// next receipt number. Recorded message boxes show which problems are told to the user and which
// are only returned.
class ReceiptPosting : public ::testing::Test {
protected:
    // The ledger starts with no balance and no transactions, so the first receipt's own figures
    // are the expected totals. Its opening date of 10 June matters to the test that posts an
    // earlier receipt.
    void SetUp() override {
        trust.AddRow(kLedgersTable, {{"REFNUM", "2024/0001"}, {"PROPADD", "12 Smith Street, PERTH"},
                                     {"VENDOR", "Ann Seller"}, {"PURCHASER", "Bob Buyer"}, {"CLOSINGBAL", "0"},
                                     {"OPENINGBAL", "0"}, {"TRANSTOT", "0"}, {"OPENDATE", "20240610"}});
        trust.AddRow(kPropsTable, {{"REFNUM", "2024/0001"}, {"CONVEY", "MARY"}});
        trust.SetTotal(kNextReceipt, 1000);
        doc = trust.NewSession();
    }
    // An acceptable entry dated on the office's own day. The type is left at its default, which
    // the tests see stored as type 0, cash.
    ReceiptEntry Cash(double amount = 1500) {
        ReceiptEntry e;
        e.reference = "2024/0001";
        e.receiptNumber = "RE 001000";
        e.date = "14/06/2024";
        e.receiver = "TESTER";
        e.receivedFrom = "Bob Buyer";
        e.fromAddress = "3 Other Road, PERTH";
        e.details = "Deposit";
        e.amount = amount;
        return e;
    }
    trusttest::TrustOffice trust;
    coretest::MessageBoxRecorder boxes;
    // Declared last and so destroyed first, before the recorder and the office it works with.
    std::unique_ptr<CSettlementDoc> doc;
};

TEST_F(ReceiptPosting, TheChecksBeforeTheLockTellTheirProblem) {
    // A null message means that no box may appear. The upper limit itself passes and one cent more
    // does not; at the other end 0.004, less than half a cent, is as much too small as a negative
    // amount.
    struct Case {
        double amount;
        const char* date;
        const char* details;
        ReceiptCheck expected;
        const char* message;
    } cases[] = {
        {10000000.00, "14/06/2024", "", ReceiptCheck::Passed, nullptr},
        {10000000.01, "14/06/2024", "", ReceiptCheck::TooLarge, kReceiptTooLargeMessage},
        {0.004, "14/06/2024", "", ReceiptCheck::TooSmall, kReceiptTooSmallMessage},
        {-3, "14/06/2024", "", ReceiptCheck::TooSmall, kReceiptTooSmallMessage},
        {5, "31/02/2024", "", ReceiptCheck::Date, kInvalidReceiptDateMessage},
        {5, "15/06/2024", "", ReceiptCheck::FutureDeclined, kFutureDateQuestion},
        {5, "14/06/2024", "iba deposit", ReceiptCheck::Passed, nullptr},
        {5, "14/06/2024", "i b a deposit", ReceiptCheck::Iba, kReceiptIbaMessage},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.amount) + " " + c.date + " " + c.details);
        boxes.Clear();
        // The answer has to be waiting before the check runs, because the question is asked inside
        // it. Only the entry dated the 15th, a day after the office's date, gets that far.
        if (c.expected == ReceiptCheck::FutureDeclined) boxes.Answer(IDNO);
        ReceiptEntry e = Cash(c.amount);
        e.date = c.date;
        e.details = c.details;
        EXPECT_EQ(CheckReceiptEntry(e), c.expected);
        EXPECT_EQ(boxes.Texts(), c.message ? std::vector<CString>{c.message} : std::vector<CString>{});
    }
}

TEST_F(ReceiptPosting, ACashReceiptWritesItsRowsTheLedgerAndTheTotals) {
    // The cash entry of 1500 on an empty ledger: it becomes receipt 1000, transaction 1, and
    // leaves a balance of 1500.
    const ReceiptPosted posted = PostReceipt(*doc, Cash());
    ASSERT_EQ(posted.outcome, ReceiptOutcome::Posted);
    EXPECT_TRUE(boxes.Texts().empty());
    EXPECT_EQ(posted.number, 1000);
    EXPECT_EQ(posted.transNum, 1);
    EXPECT_EQ(posted.balance, 1500);

    auto lreceipt = trust.Rows(kLreceiptTable);
    ASSERT_EQ(lreceipt.size(), 1u);
    // The whole row is compared, with its deletion mark, so a field filled by mistake fails the
    // test too. The cheque number, bank code and branch stay blank for cash, and the drawer is the
    // payer.
    const trusttest::TrustOffice::Row expectedLog = {
        {"NUMBER", "1000"},      {"REFNUM", "2024/0001"}, {"TRANSDATE", "20240614"},
        {"NAME", "Bob Buyer"},   {"DETAILS", "Deposit"},  {"AMOUNT", "1500.00"},
        {"ADDRESS", "3 Other Road, PERTH"}, {"DRAWER", "Bob Buyer"}, {"MODEFLAG", "Y"},
        {"CHEQNUM", ""},         {"BANKCODE", ""},        {"BANKBRANCH", ""},
        {"FIRSTFLAG", "T"},      {"PRINTFLAG", "F"},      {"RESETFLAG", "F"},
        {"*DELETED", "0"}};
    EXPECT_EQ(lreceipt[0], expectedLog);

    auto ureceipt = trust.Rows(kUreceiptTable);
    ASSERT_EQ(ureceipt.size(), 1u);
    EXPECT_EQ(ureceipt[0]["NUMBER"], "1000");
    EXPECT_EQ(ureceipt[0]["TRANSNUM"], "1");
    EXPECT_EQ(ureceipt[0]["CONVEY"], "MARY");
    // In this table the drawer is the person who took the receipt; the log row above has the payer
    // under the same field name.
    EXPECT_EQ(ureceipt[0]["DRAWER"], "TESTER");
    EXPECT_EQ(ureceipt[0]["TYPE"], "0");
    EXPECT_EQ(ureceipt[0]["PRESENTED"], "F");
    EXPECT_EQ(ureceipt[0]["AMOUNT"], "1500.00");

    auto transact = trust.Rows(kTransactTable);
    ASSERT_EQ(transact.size(), 1u);
    EXPECT_EQ(transact[0]["NUMBER"], "RE 001000");
    EXPECT_EQ(transact[0]["NAME"], "Bob Buyer");
    EXPECT_EQ(transact[0]["TRANSNAME"], "TESTER");
    EXPECT_EQ(transact[0]["BALANCE"], "1500.00");
    EXPECT_EQ(trust.Ledger("2024/0001")["CLOSINGBAL"], "1500.00");

    // The number used was 1000, so the next one is 1001; a refused posting must leave this counter
    // alone.
    EXPECT_EQ(trust.Total(kNextReceipt), 1001);
    for (int record : {kNextReceipt, kUnpresentedReceipts, kTrustBalance}) {
        EXPECT_EQ(trust.TotalDate(record), "20240614") << record;
        // Total records count from 1 and the rows read back from 0, hence the shift by one.
        EXPECT_EQ(trust.Rows(kTotalsTable)[size_t(record - 1)]["TIME"], "09:30:00") << record;
    }
    for (int record : {kUnpresentedReceipts, kTrustBalance, kReceiptLogTotal, kMonthReceipts})
        EXPECT_EQ(trust.Total(record), 1500) << record;
    // These two grow by the amount like the others but are given no date.
    for (int record : {kReceiptLogTotal, kMonthReceipts}) EXPECT_EQ(trust.TotalDate(record), "") << record;
    EXPECT_TRUE(trusttest::ConsistencyProblems(*doc).empty());
}

// Each entry is handed the same cheque number, bank and branch, so what a row lacks was left out
// by the posting. The details are kept for types 1 and 3, which are banked and not the first type.
// Type 2 loses them, and the drawer's name with them, and falls back to the payer.
TEST_F(ReceiptPosting, EachTypeStoresItsModeAndOnlyABankedOneItsCheque) {
    struct Case {
        int typeIndex;
        bool banked;
        const char* mode;
        const char* cheque;
        const char* bankCode;
        const char* drawer;
    } cases[] = {
        {0, true, "Y", "", "", "Bob Buyer"},                  // the first type is cash, banked or not
        {1, true, "N", "004512", "CBA", "Buyer Family Trust"},
        {2, false, "T", "", "", "Bob Buyer"},
        {3, true, "N", "004512", "CBA", "Bob Buyer"},           // no drawer's name: the payer
    };
    // Starts at the set-up's next number and rises with each posting, so the number shown is the
    // one the receipt gets.
    long number = 1000;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typeIndex);
        ReceiptEntry e = Cash(10);
        e.receiptNumber = ReceiptNumberText(number++);
        e.typeIndex = c.typeIndex;
        e.banked = c.banked;
        e.chequeNumber = "004512";
        // Given in small letters and expected back as CBA.
        e.bankCode = "cba";
        e.bankBranch = "Perth";
        // Type 3 keeps its cheque but has no drawer's name, which separates the fallback to the
        // payer from the case where the cheque is dropped.
        e.drawerName = c.typeIndex == 3 ? "" : "Buyer Family Trust";
        ASSERT_EQ(PostReceipt(*doc, e).outcome, ReceiptOutcome::Posted);
        const auto row = trust.Rows(kLreceiptTable).back();
        EXPECT_EQ(row.at("MODEFLAG"), c.mode);
        EXPECT_EQ(row.at("CHEQNUM"), c.cheque);
        EXPECT_EQ(row.at("BANKCODE"), c.bankCode);
        EXPECT_EQ(row.at("BANKBRANCH"), *c.cheque ? "Perth" : "");
        EXPECT_EQ(row.at("DRAWER"), c.drawer);
        EXPECT_EQ(trust.Rows(kUreceiptTable).back().at("TYPE"), std::to_string(c.typeIndex));
    }
    EXPECT_TRUE(boxes.Texts().empty());
}

TEST_F(ReceiptPosting, TheConveyancerIsUnknownWithoutALiveFile) {
    trust.AddLedger("2024/0002");
    trust.AddLedger("2024/0003");
    // The last argument adds the row as deleted. JOHN must not be picked up from it: a deleted
    // file counts the same as none.
    trust.AddRow(kPropsTable, {{"REFNUM", "2024/0003"}, {"CONVEY", "JOHN"}}, true);
    trust.AddLedger("2024/0004");
    trust.AddRow(kPropsTable, {{"REFNUM", "2024/0004"}, {"CONVEY", ""}});
    // A live file without a conveyancer stores its blank.
    const std::pair<const char*, const char*> cases[] = {
        {"2024/0002", "UNKNOWN"}, {"2024/0003", "UNKNOWN"}, {"2024/0004", ""}};
    for (const auto& [reference, convey] : cases) {
        ReceiptEntry e = Cash(5);
        e.reference = reference;
        // An entry that shows no number is still posted.
        e.receiptNumber = "";
        ASSERT_EQ(PostReceipt(*doc, e).outcome, ReceiptOutcome::Posted) << reference;
        EXPECT_EQ(trust.Rows(kUreceiptTable).back().at("CONVEY"), convey) << reference;
    }
}

TEST_F(ReceiptPosting, AnEarlierDateMovesTheOpenDateAndStampsTheTotals) {
    ReceiptEntry e = Cash(20);
    // Earlier than both the ledger's opening date, 10 June, and the office's day. The opening date
    // follows it back, and the totals take the receipt's date instead of the current one.
    e.date = "05/03/2024";
    ASSERT_EQ(PostReceipt(*doc, e).outcome, ReceiptOutcome::Posted);
    EXPECT_EQ(trust.Ledger("2024/0001")["OPENDATE"], "20240305");
    EXPECT_EQ(trust.Ledger("2024/0001")["LASTDATE"], "20240305");
    for (int record : {kNextReceipt, kUnpresentedReceipts, kTrustBalance})
        EXPECT_EQ(trust.TotalDate(record), "20240305") << record;
}

TEST_F(ReceiptPosting, RunsThatPostNothing) {
    // Holds the contents of the trust files by name. The comparison at the end covers all the runs
    // together, so a write by any of them shows.
    const auto before = trust.TrustFiles();
    ReceiptEntry noPayer = Cash();
    // Blanks alone count as no payer.
    noPayer.receivedFrom = "   ";
    EXPECT_EQ(PostReceipt(*doc, noPayer).outcome, ReceiptOutcome::NoPayer);
    EXPECT_EQ(boxes.Texts(), std::vector<CString>{kNoPayerMessage});
    boxes.Clear();
    // An amount of zero is reported by the outcome only, without a message.
    EXPECT_EQ(PostReceipt(*doc, Cash(0)).outcome, ReceiptOutcome::NoAmount);
    EXPECT_TRUE(boxes.Texts().empty());

    ReceiptEntry missing = Cash();
    // There is no such ledger, so this fails later than the two above and must still leave the
    // files untouched.
    missing.reference = "2024/0099";
    EXPECT_EQ(PostReceipt(*doc, missing).outcome, ReceiptOutcome::Failed);
    EXPECT_EQ(boxes.Texts(), std::vector<CString>{kReceiptErrorMessage});
    boxes.Clear();

    // newIntBear, which a receipt never writes, is held by an interest-bearing posting.
    std::unique_ptr<CSettlementDoc> other = trust.NewSession();
    DATA4* held = nullptr;
    ASSERT_EQ(OpenTable(*other, &held, kNewIntBearTable, 0), 1);
    // The posting asks for its locks on the whole set of tables, so a table it will not write can
    // still refuse it.
    ASSERT_EQ(d4lockAll(held), 0);
    EXPECT_EQ(PostReceipt(*doc, Cash()).outcome, ReceiptOutcome::LockRefused);
    EXPECT_EQ(boxes.Texts(), std::vector<CString>{kReceiptLockMessage});
    // Released before the files are read for the last comparison.
    d4close(held);
    EXPECT_EQ(trust.TrustFiles(), before);
}

TEST_F(ReceiptPosting, ThePayerRuleAndTheNumberText) {
    // The first two arguments after the typed text are the vendor and the purchaser. A single
    // letter or the whole word picks one of them, whatever the case and with blanks around it
    // ignored; other text is taken as a name and capitalised, after an apostrophe too.
    EXPECT_EQ(ResolvePayerName(" p ", "Ann Seller", "Bob Buyer"), "Bob Buyer");
    EXPECT_EQ(ResolvePayerName("Purchaser", "Ann Seller", "Bob Buyer"), "Bob Buyer");
    EXPECT_EQ(ResolvePayerName("v", "Ann Seller", "Bob Buyer"), "Ann Seller");
    EXPECT_EQ(ResolvePayerName("VENDOR", "Ann Seller", "Bob Buyer"), "Ann Seller");
    EXPECT_EQ(ResolvePayerName("john o'brien", "Ann Seller", "Bob Buyer"), "John O'Brien");
    EXPECT_EQ(ReceiptNumberText(1000), "RE 001000");
    EXPECT_EQ(ReceiptNumberOf("RE 001000"), 1000);
    // A prefix without digits gives -1, as does an empty text, so a caller can tell no number from
    // a real one.
    EXPECT_EQ(ReceiptNumberOf("RE "), -1);
    EXPECT_EQ(ReceiptNumberOf(""), -1);
}

}  // namespace
