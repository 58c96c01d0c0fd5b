// The IBA receipts, payments and cancellations without windows: what each writes, the
// refusals under the lock (overdrawing with a stale balance, reversing twice), the refused
// locks, a posting killed at each write and at its commit, and processes posting at once.
// After each case the accounts' rows sum to their balances and record 17 to the accounts.
#include "core/table_access.h"
#include "platform/xbase/file.h"
#include "platform/xbase/xbase.h"
#include "trust/iba_accounts.h"
#include "trust/iba_postings.h"
#include "trust/posting_run.h"
#include "trust/tests/support/trust_office.h"
#include "trust/trust_tables.h"
#include "trust/trust_totals.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstring>

namespace {

using namespace trust;

// The posting functions are run against a temporary trust office, and the tables are then read
// back and recomputed. Receipts and payments take a positive amount and cancellations the signed
// amount of the entry they reverse; the posting adds the row, moves the account and moves record
// 17 together. IbaProblems recalculates these figures from the rows alone, so it can judge the
// files after a normal posting, a killed one or many at once. The kill and concurrency tests work
// in child processes that report through their exit codes. This number is the account used unless
// a test names another.
const char kAccount[] = "555001";

class IbaPostings : public ::testing::Test {
protected:
    void SetUp() override {
        trust.AddLedger("2024/001A");
        trust.AddLedger("2024/002A");
        // 16 IBA receipts issued so far.
        trust.SetTotal(kLastIbaReceipt, 16);
        doc = trust.NewSession();
    }
    // Builds an account whose history already agrees with its balance. The first row carries the
    // whole amount and later ones 0.00, all with the final balance, so 250 with transNum 3 gives
    // rows of 250.00, 0.00 and 0.00. An amount other than zero needs a transNum of at least 1, or
    // IbaProblems reports the account.
    void AddAccount(const CString& ref, const CString& number, double amount, long transNum) {
        CString a, n;
        a.Format("%.2f", amount);
        n.Format("%ld", transNum);
        trust.AddRow(kNewIntBearTable, {{"REFNUM", ReferenceKey(ref)}, {"BANKCODE", "WBC"}, {"BANKBRANCH", "Perth"},
                                        {"BANKACCOUN", number}, {"AMOUNT", a}, {"TRANSNUM", n},
                                        {"BEHALF_OF", "Ann Seller"}});
        trust.SetTotal(kInterestBearing, trust.Total(kInterestBearing) + amount);
        for (long t = 1; t <= transNum; ++t) {
            CString tn, b;
            tn.Format("%ld", t);
            b.Format("%.2f", t == 1 ? amount : 0.0);
            trust.AddRow(kIbatransTable, {{"REFNUM", ReferenceKey(ref)}, {"TRANSNUM", tn}, {"NUMBER", number},
                                          {"NAME", "Initial Deposit"}, {"AMOUNT", b}, {"BALANCE", a}});
        }
    }
    // The amount is given without a sign for receipts and payments alike. PostIbaPayment stores it
    // negated: Movement(250) becomes a row of -250.00.
    static IbaMovement Movement(double amount, const CString& number = kAccount, const CString& ref = "2024/001A") {
        IbaMovement m;
        m.reference = ref;
        m.number = number;
        m.dbfDate = "20240614";
        m.user = "MARY";
        m.name = "Ann Seller";
        m.details = "Cheque";
        m.behalfOf = "Ann Seller";
        m.amount = amount;
        return m;
    }
    // The amount is the one stored in the entry to be reversed, with its sign: 1234.56 for a
    // receipt, -300 for a payment. The posting writes the opposite.
    static IbaMovement Cancel(long n, double x, const CString& number = kAccount) {
        IbaMovement m = Movement(x, number);
        m.user = "TESTER";
        // The name is left empty because the posting makes its own, "CANCELLED Transaction 1" for
        // entry 1.
        m.name.Empty();
        m.behalfOf.Empty();
        m.details = "Wrong account";
        m.cancelled = n;
        return m;
    }
    // Compares the number alone, not the ledger, so accounts in one test need different numbers.
    // If none matches, the empty row gives empty fields and the caller's comparison fails.
    trusttest::TrustOffice::Row Account(const CString& number = kAccount) {
        for (auto& row : trust.Rows(kNewIntBearTable))
            if (row["BANKACCOUN"] == number.str()) return row;
        return {};
    }
    // Rows come in table order, which is the order of posting, so the last element is the newest
    // entry. As in Account, the ledger is not compared.
    std::vector<trusttest::TrustOffice::Row> Moves(const CString& number = kAccount) {
        std::vector<trusttest::TrustOffice::Row> rows;
        for (auto& row : trust.Rows(kIbatransTable))
            if (row["NUMBER"] == number.str()) rows.push_back(row);
        return rows;
    }

    // The office must outlive the session that uses its files, so it is declared first and
    // destroyed last.
    trusttest::TrustOffice trust;
    coretest::MessageBoxRecorder boxes;
    std::unique_ptr<CSettlementDoc> doc;
};

// Each account's AMOUNT is the sum of its rows, its rows carry TRANSNUM 1 to TRANSNUM once
// each with BALANCE the running sum, and record 17 is the sum of the accounts.
std::vector<std::string> IbaProblems(trusttest::TrustOffice& trust) {
    std::vector<std::string> problems;
    const auto moves = trust.Rows(kIbatransTable);
    double total = 0;
    for (auto account : trust.Rows(kNewIntBearTable)) {
        const std::string number = account["BANKACCOUN"];
        // Pairs of transaction number, then amount and balance. Sorting puts the transaction
        // number first, so the running sum follows the numbers and not the table order.
        std::vector<std::pair<long, std::pair<double, double>>> rows;
        // Each row is copied because the lookup by field name needs an object that is not const.
        for (auto m : moves)
            if (m["NUMBER"] == number && m["REFNUM"] == account["REFNUM"])
                rows.push_back({std::atol(m["TRANSNUM"].c_str()), {std::atof(m["AMOUNT"].c_str()), std::atof(m["BALANCE"].c_str())}});
        std::sort(rows.begin(), rows.end());
        double sum = 0;
        for (size_t i = 0; i < rows.size(); ++i) {
            sum += rows[i].second.first;
            // Sorted numbers must be exactly 1, 2, 3 and so on. With 1, 2, 2 the third row is
            // reported, with 1, 3 the second, so both duplicates and gaps show.
            if (rows[i].first != long(i + 1)) problems.push_back(number + ": TRANSNUM " + std::to_string(rows[i].first));
            // Money is compared in whole cents, since sums of doubles such as 0.1 and 0.2 miss the
            // exact decimal value by a tiny amount.
            if (std::llround(sum * 100) != std::llround(rows[i].second.second * 100))
                problems.push_back(number + ": BALANCE of " + std::to_string(rows[i].first));
        }
        const double amount = std::atof(account["AMOUNT"].c_str());
        if (std::llround(sum * 100) != std::llround(amount * 100)) problems.push_back(number + ": AMOUNT not its rows");
        // The account's last transaction number must equal its count of rows. An account from the
        // editor, with 0 and no rows, passes.
        if (std::atol(account["TRANSNUM"].c_str()) != long(rows.size())) problems.push_back(number + ": TRANSNUM");
        total += amount;
    }
    // The total is checked after all accounts, across both ledgers, because record 17 is a single
    // figure for the office.
    if (std::llround(total * 100) != std::llround(trust.Total(kInterestBearing) * 100))
        problems.push_back("record 17 not the accounts' sum");
    return problems;
}

TEST(IbaCancelledName, GivesTheNumberOfAReversingRowOnly) {
    EXPECT_EQ(IbaCancelledNumberOf("CANCELLED Transaction 12"), 12);
    // Zero means that the row reverses nothing. It cannot be confused with an entry, as
    // transactions are numbered from 1. A prefix without a number and a prefix in other letter
    // case both give it.
    EXPECT_EQ(IbaCancelledNumberOf("CANCELLED Transaction "), 0);
    EXPECT_EQ(IbaCancelledNumberOf("Cancelled Transaction 3"), 0);
    EXPECT_EQ(IbaCancelledNumberOf("Ann Seller"), 0);
}

TEST_F(IbaPostings, AReceiptRaisesTheAccountTheTotalAndTheReceiptNumber) {
    AddAccount("2024/001A", kAccount, 250, 1);
    // An account without money or rows, as the editor leaves it. Its presence also shows that the
    // first receipt changes the other account alone.
    AddAccount("2024/001A", "777", 0, 0);
    IbaPosted posted;
    ASSERT_EQ(PostIbaReceipt(*doc, Movement(100), &posted), IbaPostResult::Posted);
    // SetUp recorded 16 receipts, so this one is 17. Its transaction number is counted per account
    // instead: one row exists, so this is 2.
    EXPECT_EQ(posted.receiptNumber, 17);
    EXPECT_EQ(posted.transNum, 2);
    EXPECT_EQ(Account()["AMOUNT"], "350.00");
    EXPECT_EQ(Account()["TRANSNUM"], "2");
    auto moves = Moves();
    ASSERT_EQ(moves.size(), 2u);
    EXPECT_EQ(moves[1]["AMOUNT"], "100.00");
    // The balance in the row is the account's balance after the posting: 250 plus 100.
    EXPECT_EQ(moves[1]["BALANCE"], "350.00");
    EXPECT_EQ(moves[1]["REC_NUM"], "17");
    EXPECT_EQ(moves[1]["TRANSNUM"], "2");
    EXPECT_EQ(moves[1]["NAME"], "Ann Seller");
    EXPECT_EQ(moves[1]["BEHALF_OF"], "Ann Seller");
    EXPECT_EQ(moves[1]["TRANSNAME"], "MARY");
    EXPECT_EQ(moves[1]["DETAILS"], "Cheque");
    EXPECT_EQ(moves[1]["TRANSDATE"], "20240614");
    EXPECT_EQ(moves[1]["TRANSTIME"], "09:30:00");
    EXPECT_EQ(trust.Total(kInterestBearing), 350);
    EXPECT_EQ(trust.TotalDate(kInterestBearing), "20240614");
    EXPECT_EQ(trust.Total(kLastIbaReceipt), 17);
    EXPECT_EQ(trust.TotalDate(kLastIbaReceipt), "20240614");

    // The account of the editor (TRANSNUM 0) gets transaction 1; interest income its DETAILS.
    IbaMovement interest = Movement(12.34, "777");
    interest.details = "Interest Income";
    ASSERT_EQ(PostIbaReceipt(*doc, interest, &posted), IbaPostResult::Posted);
    // Receipt numbers run on across accounts, so the other account's first transaction gets 18.
    EXPECT_EQ(posted.receiptNumber, 18);
    moves = Moves("777");
    ASSERT_EQ(moves.size(), 1u);
    EXPECT_EQ(moves[0]["TRANSNUM"], "1");
    EXPECT_EQ(moves[0]["DETAILS"], "Interest Income");
    EXPECT_EQ(moves[0]["BALANCE"], "12.34");
    EXPECT_EQ(trust.Total(kInterestBearing), 362.34);
    EXPECT_TRUE(boxes.Texts().empty());
    EXPECT_EQ(IbaProblems(trust), std::vector<std::string>{});
    EXPECT_TRUE(trusttest::ConsistencyProblems(*doc).empty());
}

TEST_F(IbaPostings, APaymentMayEmptyTheAccountButNeverOverdrawItByTheBalanceUnderTheLock) {
    AddAccount("2024/001A", kAccount, 250, 1);
    const auto before = trust.TrustFiles();
    // One cent more than the balance is refused. The posting shows the message itself and leaves
    // the files byte for byte as they were.
    EXPECT_EQ(PostIbaPayment(*doc, Movement(250.01)), IbaPostResult::Overdrawn);
    EXPECT_EQ(boxes.Texts(), std::vector<CString>{kIbaOverdrawnMessage});
    EXPECT_EQ(trust.TrustFiles(), before);
    boxes.Clear();
    // Paying out exactly the balance is allowed and leaves 0.00.
    IbaMovement payment = Movement(250);
    payment.details = "Settlement";
    payment.name = "Smith Lawyers";
    ASSERT_EQ(PostIbaPayment(*doc, payment), IbaPostResult::Posted);
    EXPECT_EQ(Account()["AMOUNT"], "0.00");
    auto moves = Moves();
    ASSERT_EQ(moves.size(), 2u);
    EXPECT_EQ(moves[1]["AMOUNT"], "-250.00");
    EXPECT_EQ(moves[1]["BALANCE"], "0.00");
    EXPECT_EQ(moves[1]["NAME"], "Smith Lawyers");
    EXPECT_EQ(moves[1]["DETAILS"], "Settlement");
    EXPECT_EQ(moves[1]["REC_NUM"], "");
    // The movement passed in does name Ann Seller as behalfOf, but a payment does not store it.
    EXPECT_EQ(moves[1]["BEHALF_OF"], "");
    EXPECT_EQ(trust.Total(kInterestBearing), 0);
    // Payments take no receipt number, so the counter stays at 16.
    EXPECT_EQ(trust.Total(kLastIbaReceipt), 16);
    EXPECT_TRUE(boxes.Texts().empty());
    EXPECT_EQ(IbaProblems(trust), std::vector<std::string>{});
}

TEST_F(IbaPostings, ACancellationReversesOnceAndKeepsTheReceiptNumber) {
    AddAccount("2024/001A", kAccount, 0, 0);
    ASSERT_EQ(PostIbaReceipt(*doc, Movement(1234.56)), IbaPostResult::Posted);
    ASSERT_EQ(PostIbaPayment(*doc, Movement(300)), IbaPostResult::Posted);
    // The balance goes 1234.56, then 934.56 after the payment. Reversing entry 1 takes it to
    // -300.00, so the overdraw limit of payments does not hold for cancellations, and reversing
    // entry 2 brings it back to 0.00.
    ASSERT_EQ(PostIbaCancellation(*doc, Cancel(1, 1234.56)), IbaPostResult::Posted);
    ASSERT_EQ(PostIbaCancellation(*doc, Cancel(2, -300)), IbaPostResult::Posted);
    auto moves = Moves();
    ASSERT_EQ(moves.size(), 4u);
    EXPECT_EQ(moves[2]["NAME"], "CANCELLED Transaction 1");
    EXPECT_EQ(moves[2]["AMOUNT"], "-1234.56");
    EXPECT_EQ(moves[2]["BALANCE"], "-300.00") << "the money was paid out meanwhile";
    EXPECT_EQ(moves[2]["DETAILS"], "Wrong account");
    EXPECT_EQ(moves[2]["TRANSNAME"], "TESTER");
    EXPECT_EQ(moves[2]["REC_NUM"], "");
    EXPECT_EQ(moves[3]["NAME"], "CANCELLED Transaction 2");
    EXPECT_EQ(moves[3]["AMOUNT"], "300.00");
    EXPECT_EQ(moves[3]["BALANCE"], "0.00");
    EXPECT_EQ(trust.Total(kLastIbaReceipt), 17) << "the receipt keeps its number";
    EXPECT_EQ(trust.Total(kInterestBearing), 0);
    EXPECT_TRUE(boxes.Texts().empty());

    const auto before = trust.TrustFiles();
    // Entry 1 already has its reversing row, so a second attempt is refused with its own result
    // and message, and nothing is written.
    EXPECT_EQ(PostIbaCancellation(*doc, Cancel(1, 1234.56)), IbaPostResult::AlreadyCancelled);
    EXPECT_EQ(boxes.Texts(), std::vector<CString>{kIbaAlreadyCancelledMessage});
    EXPECT_EQ(trust.TrustFiles(), before);
    EXPECT_EQ(IbaProblems(trust), std::vector<std::string>{});
}

TEST_F(IbaPostings, ASequenceOnOneAccountKeepsItsRunningBalance) {
    IbaOpening o;
    o.reference = "2024/001A";
    o.dbfDate = "20240301";
    o.bank = "CBA";
    o.branch = "Subiaco";
    o.number = kAccount;
    o.user = "TESTER";
    o.amount = 5000;
    ASSERT_EQ(PostIbaOpening(*doc, o), IbaWriteResult::Written);
    IbaMovement interest = Movement(12.34);
    interest.details = "Interest Income";
    IbaPosted posted;
    ASSERT_EQ(PostIbaReceipt(*doc, interest, &posted), IbaPostResult::Posted);
    // The opening took no receipt number, so the interest is the first receipt after the 16.
    EXPECT_EQ(posted.receiptNumber, 17);
    IbaMovement expense = Movement(2.50);
    expense.details = "Bank Fees";
    ASSERT_EQ(PostIbaPayment(*doc, expense), IbaPostResult::Posted);
    // The opening is transaction 1, which makes the interest transaction 2. The fee posted in
    // between stays, so the balance ends at 5000 less 2.50.
    ASSERT_EQ(PostIbaCancellation(*doc, Cancel(2, 12.34)), IbaPostResult::Posted);
    auto moves = Moves();
    ASSERT_EQ(moves.size(), 4u);
    const char* balances[] = {"5000.00", "5012.34", "5009.84", "4997.50"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(moves[i]["TRANSNUM"], std::to_string(i + 1));
        EXPECT_EQ(moves[i]["BALANCE"], balances[i]);
    }
    EXPECT_EQ(Account()["AMOUNT"], "4997.50");
    EXPECT_EQ(trust.Total(kInterestBearing), 4997.50);
    EXPECT_EQ(IbaProblems(trust), std::vector<std::string>{});
}

TEST_F(IbaPostings, NoSuchAccountOrRefusedLocksWriteNothing) {
    AddAccount("2024/001A", "1234", 250, 1);
    const auto before = trust.TrustFiles();
    // "123" is not "1234".
    EXPECT_EQ(PostIbaReceipt(*doc, Movement(10, "123")), IbaPostResult::Failed);
    EXPECT_EQ(boxes.Texts(), std::vector<CString>{kIbaWriteErrorMessage});
    EXPECT_EQ(trust.TrustFiles(), before);
    // A posting needs all three tables, so holding any one of them must stop it. The casts give
    // the list a single element type.
    for (int table : {int(kTotalsTable), int(kIbatransTable), int(kNewIntBearTable)}) {
        SCOPED_TRACE(table);
        boxes.Clear();
        std::unique_ptr<CSettlementDoc> other = trust.NewSession();
        DATA4* held = nullptr;
        ASSERT_EQ(OpenTable(*other, &held, table, 0), 1);
        ASSERT_EQ(d4lockAll(held), 0);
        // Refused locks give NotStarted, which a caller may try again, while a missing account
        // gives Failed. Two messages are shown, first for the locks and then for the commit.
        EXPECT_EQ(PostIbaPayment(*doc, Movement(10, "1234")), IbaPostResult::NotStarted);
        EXPECT_EQ(boxes.Texts(), (std::vector<CString>{kIbaFilesLockedMessage, kCommitErrorMessage}));
        // Closing releases this table, so in the next turn a single table is held again.
        d4close(held);
        EXPECT_EQ(trust.TrustFiles(), before);
    }
}

int g_writesLeft = 0;
const char* g_killStep = "";
void CountDown(const char* step) {
    // The name is compared first, so other steps do not use up the count. SIGKILL cannot be
    // caught, so no destructor or cleanup runs in the child, as in a sudden stop.
    if (std::strcmp(step, g_killStep) == 0 && --g_writesLeft == 0) raise(SIGKILL);
}
int g_writesSeen = 0;
void Count(const char* step) {
    if (std::strcmp(step, "data.write") == 0) ++g_writesSeen;
}

TEST_F(IbaPostings, APostingKilledAtEachWriteLeavesAllOrNothing) {
    AddAccount("2024/001A", kAccount, 250, 1);
    using Posting = IbaPostResult (*)(CSettlementDoc&, const IbaMovement&, IbaPosted*);
    // The three functions share one signature, so the same kill loop can run them. From the
    // balance of 250 the receipt leads to 350, the payment to 150 and the cancellation to 0.
    const struct {
        const char* name;
        Posting post;
        IbaMovement movement;
    } postings[] = {{"receipt", &PostIbaReceipt, Movement(100)},
                    {"payment", &PostIbaPayment, Movement(100)},
                    {"cancellation", &PostIbaCancellation, Cancel(1, 250)}};
    auto tablesOf = [](std::map<std::string, std::string> files) {
        // The length test must come first: for a shorter name, size() - 4 would wrap round and
        // substr would throw.
        std::erase_if(files, [](const auto& f) { return f.first.size() < 4 || f.first.substr(f.first.size() - 4) != ".dbf"; });
        return files;
    };
    for (const auto& p : postings) {
        SCOPED_TRACE(p.name);
        auto post = [&](xbase::CrashHook hook) {
            return trusttest::RunInProcesses(1, [&](int) {
                coretest::MessageBoxRecorder quiet;
                // The count is set to zero before the hook is installed, so it covers this child's
                // session and posting alone.
                g_writesSeen = 0;
                xbase::setCrashHook(hook);
                std::unique_ptr<CSettlementDoc> child = trust.NewSession();
                const IbaPostResult r = p.post(*child, p.movement, nullptr);
                xbase::setCrashHook(nullptr);
                // Exit codes are small, so the count is capped at 200 and 250 marks a posting that
                // did not succeed. Killed children give 128 plus 9, or 137, which a surviving
                // child under CountDown cannot return, since its count stays 0.
                return r == IbaPostResult::Posted ? std::min(g_writesSeen, 200) : 250;
            })[0];
        };
        const auto before = trust.TrustFiles();
        const int writes = post(&Count);
        ASSERT_GT(writes, 3);
        // Rejects both a failed posting, 250, and a count that reached the cap, which would leave
        // later writes without a kill.
        ASSERT_LT(writes, 200);
        const auto after = trust.TrustFiles();
        std::vector<std::pair<const char*, int>> kills;
        for (int k = 1; k <= writes; ++k) kills.push_back({"data.write", k});
        // One more kill at a step of the commit itself, beside those at the data writes.
        kills.push_back({"commit.synced", 1});
        for (const auto& [step, at] : kills) {
            SCOPED_TRACE(std::string(step) + " " + std::to_string(at));
            trust.RestoreTrustFiles(before);
            g_killStep = step;
            g_writesLeft = at;
            ASSERT_EQ(post(&CountDown), 128 + SIGKILL);
            std::unique_ptr<CSettlementDoc> check = trust.NewSession();
            EXPECT_TRUE(trusttest::ConsistencyProblems(*check).empty());
            // Both checks are needed: ConsistencyProblems looks at the office as a whole,
            // IbaProblems at each account's rows, numbering and running balance.
            EXPECT_EQ(IbaProblems(trust), std::vector<std::string>{});
            const auto now = tablesOf(trust.TrustFiles());
            EXPECT_TRUE(now == tablesOf(before) || now == tablesOf(after)) << "neither as before nor the whole posting";
        }
        // The next posting starts again from 250 with entry 1 not yet reversed, which the
        // cancellation depends on.
        trust.RestoreTrustFiles(before);
    }
}

// Processes post receipts, payments and cancellations to two accounts in turn; a posting
// refused its locks is tried again. Payments never overdraw, and every figure agrees.
TEST_F(IbaPostings, ProcessesPostingAtOnceStayConsistent) {
    AddAccount("2024/001A", "111", 100, 1);
    AddAccount("2024/002A", "222", 100, 1);
    // The unexpected code lies above the 12 postings a child can make, so the later comparison
    // with kPostings catches it, and a child ended by a signal as well.
    constexpr int kPostings = 12, kTries = 200, kUnexpected = 100;
    // The files are not restored between rounds. If every posting succeeds, a child nets -6.00 on
    // each account (six receipts less payments: 4 times 2.25, less 2 times 7.50), so the 14
    // children of all rounds take each account from 100.00 to 16.00.
    for (int processes : {2, 4, 8}) {
        SCOPED_TRACE(std::to_string(processes) + " processes");
        std::vector<int> codes = trusttest::RunInProcesses(processes, [&](int child) {
            coretest::MessageBoxRecorder quiet;
            std::unique_ptr<CSettlementDoc> session = trust.NewSession();
            int done = 0;
            for (int n = 0; n < kPostings; ++n) {
                // Children with even and odd numbers start on opposite accounts and then
                // alternate, so both accounts are in use at the same time.
                const bool first = (n + child) % 2 == 0;
                IbaMovement m = Movement(n % 3 == 1 ? 7.5 : 2.25, first ? "111" : "222", first ? "2024/001A" : "2024/002A");
                IbaPostResult r = IbaPostResult::NotStarted;
                // NotStarted means that nothing was written, so trying again cannot post twice. A
                // child whose tries run out goes on to its next posting and simply returns a lower
                // count.
                for (int tries = 0; tries < kTries && r == IbaPostResult::NotStarted; ++tries) {
                    // The wait differs by child, 200 microseconds for the first and 500 for the
                    // fourth, so that they do not keep colliding in step.
                    if (tries > 0) usleep(200 + 100 * child);
                    r = n % 3 == 1 ? PostIbaPayment(*session, m) : PostIbaReceipt(*session, m);
                }
                // Overdrawn is an accepted outcome, since the balance depends on who posts first.
                // Other results end the child with the unexpected code.
                if (r == IbaPostResult::Posted) ++done;
                else if (r != IbaPostResult::NotStarted && r != IbaPostResult::Overdrawn) return kUnexpected;
            }
            return done;
        });
        for (int code : codes) EXPECT_LE(code, kPostings);
        EXPECT_EQ(IbaProblems(trust), std::vector<std::string>{});
        // Nothing is cancelled here, so with the overdraw check made under the lock no balance may
        // fall below zero.
        for (auto& account : trust.Rows(kNewIntBearTable)) EXPECT_GE(std::atof(account["AMOUNT"].c_str()), 0);
        std::unique_ptr<CSettlementDoc> check = trust.NewSession();
        EXPECT_EQ(trusttest::ConsistencyProblems(*check), std::vector<std::string>{});
    }
    // Receipt numbers are each used once, one after another.
    std::vector<long> numbers;
    for (auto& row : trust.Rows(kIbatransTable))
        if (!row["REC_NUM"].empty()) numbers.push_back(std::atol(row["REC_NUM"].c_str()));
    std::sort(numbers.begin(), numbers.end());
    // After sorting, the numbers must run from 17 without a gap. A number used twice, as in 17,
    // 17, 18, fails at the second place, where 18 is expected.
    for (size_t i = 0; i < numbers.size(); ++i) EXPECT_EQ(numbers[i], long(17 + i));
    EXPECT_EQ(trust.Total(kLastIbaReceipt), 16 + double(numbers.size()));
}

// One entry cancelled from several processes at once is reversed once.
TEST_F(IbaPostings, OneEntryCancelledAtOnceFromSeveralProcessesIsReversedOnce) {
    AddAccount("2024/001A", kAccount, 250, 1);
    std::vector<int> codes = trusttest::RunInProcesses(4, [&](int child) {
        coretest::MessageBoxRecorder quiet;
        std::unique_ptr<CSettlementDoc> session = trust.NewSession();
        IbaPostResult r = IbaPostResult::NotStarted;
        for (int tries = 0; tries < 200 && r == IbaPostResult::NotStarted; ++tries) {
            if (tries > 0) usleep(200 + 100 * child);
            r = PostIbaCancellation(*session, Cancel(1, 250));
        }
        // The result itself is the exit code, so the parent can count how each process ended.
        return int(r);
    });
    // One posted and three already cancelled account for all four processes, so none gave up
    // waiting for its locks or failed in another way.
    EXPECT_EQ(std::count(codes.begin(), codes.end(), int(IbaPostResult::Posted)), 1);
    EXPECT_EQ(std::count(codes.begin(), codes.end(), int(IbaPostResult::AlreadyCancelled)), 3);
    auto moves = Moves();
    // The opening row and one reversal of -250.00. A second reversal would have left the account
    // and record 17 at -250.
    ASSERT_EQ(moves.size(), 2u);
    EXPECT_EQ(moves[1]["AMOUNT"], "-250.00");
    EXPECT_EQ(trust.Total(kInterestBearing), 0);
    EXPECT_EQ(IbaProblems(trust), std::vector<std::string>{});
}

}  // namespace
