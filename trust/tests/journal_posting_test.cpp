// Journals between trust ledgers: the rows one journal writes, the checks before the lock,
// the debit tests under the lock with their one final message, a journal going on while
// another process holds a third ledger's row, and journals, cheques and EFT payments from
// several processes on shared ledgers leaving the trust tables consistent.
#include "core/table_access.h"
#include "core/table_catalog.h"
#include "platform/win/message_box.h"
#include "platform/xbase/xbase.h"
#include "trust/cheque_posting.h"
#include "trust/journal_posting.h"
#include "trust/ledger_display.h"
#include "trust/posting_run.h"
#include "trust/tests/support/trust_office.h"
#include "trust/trust_tables.h"
#include "trust/trust_totals.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <numeric>

namespace {

using namespace trust;

// Three ledgers holding 1000, 10 and 500, 1510 in all, with the next journal number at 7. The
// small balance of 2024/0002 makes it easy to overdraw.
class JournalPosting : public ::testing::Test {
protected:
    void SetUp() override {
        trust.AddLedger("2024/0001", 1000, "20240101", "20240301");
        trust.AddLedger("2024/0002", 10);
        trust.AddLedger("2024/0003", 500);
        trust.SetTotal(kNextJournal, 7);
    }
    // A valid journal by default, from 2024/0001 to 2024/0002; tests change just the part they
    // examine. The underscore mask is what an unfilled reference looks like, and a credit
    // reference equal to it is treated as not given.
    JournalEntry Entry(double amount, const CString& from = "2024/0001", const CString& to = "2024/0002") {
        JournalEntry e;
        e.debitReference = from;
        e.creditReference = to;
        e.emptyReference = "____/____";
        e.user = "TESTER";
        e.details = "Transfer";
        e.amount = amount;
        return e;
    }
    trusttest::TrustOffice trust;
};

// Follows one journal of 50.00: 1000 becomes 950 and 10 becomes 60. The default funds argument
// allows no overdraft and asks for no clearance test.
TEST_F(JournalPosting, AJournalWritesBothSidesTheLogRowAndTheTotals) {
    coretest::MessageBoxRecorder boxes;
    auto doc = trust.NewSession();
    const JournalPosted posted = PostJournal(*doc, Entry(50), {});
    ASSERT_EQ(posted.outcome, JournalOutcome::Posted);
    EXPECT_EQ(boxes.Texts(), std::vector<CString>{kJournalCompletedMessage});
    EXPECT_EQ(posted.number, 7);
    auto transact = trust.Rows(kTransactTable);
    ASSERT_EQ(transact.size(), 2u);
    EXPECT_EQ(transact[0]["REFNUM"], "2024/0001");
    EXPECT_EQ(transact[0]["NUMBER"], "JO 000007");
    // Three blanks after To bring the reference to the same column as in the From text; the fee
    // run writes this text with one blank.
    EXPECT_EQ(transact[0]["NAME"], "Transfer To   Reference #. : 2024/0002");
    EXPECT_EQ(transact[0]["AMOUNT"], "-50.00");
    EXPECT_EQ(transact[0]["BALANCE"], "950.00");
    EXPECT_EQ(transact[1]["REFNUM"], "2024/0002");
    EXPECT_EQ(transact[1]["NAME"], "Transfer From Reference #. : 2024/0001");
    EXPECT_EQ(transact[1]["AMOUNT"], "50.00");
    EXPECT_EQ(transact[1]["BALANCE"], "60.00");
    auto ljournal = trust.Rows(kLjournalTable);
    ASSERT_EQ(ljournal.size(), 1u);
    EXPECT_EQ(ljournal[0]["NUMBER"], "7");
    EXPECT_EQ(ljournal[0]["REFNUM_DB"], "2024/0001");
    EXPECT_EQ(ljournal[0]["REFNUM_CR"], "2024/0002");
    EXPECT_EQ(ljournal[0]["AMOUNT"], "50.00");
    EXPECT_EQ(trust.Total(kNextJournal), 8);
    EXPECT_EQ(trust.Total(kJournalLogTotal), 50);
    // A journal moves money between ledgers, so the trust balance stays 1000 + 10 + 500.
    EXPECT_EQ(trust.Total(kTrustBalance), 1510);
    EXPECT_EQ(TransactionName("JO", ReadNextNumber(*doc, kNextJournal)), "JO 000008");
    EXPECT_TRUE(trusttest::ConsistencyProblems(*doc).empty());
}

// The edges of each check: 10,000,000.00 is still allowed and one cent more is not, zero is too
// small, and the I B A test is case-sensitive. A case with a null message must show no box, which
// holds for an absent credit reference although the entry is not accepted.
TEST_F(JournalPosting, TheChecksBeforeTheLockTellTheirProblem) {
    coretest::MessageBoxRecorder boxes;
    struct Case {
        double amount;
        const char* to;
        const char* details;
        JournalCheck expected;
        const char* message;
    } cases[] = {
        {10000000.00, "2024/0002", "", JournalCheck::Passed, nullptr},
        {10000000.01, "2024/0002", "", JournalCheck::TooLarge, kJournalTooLargeMessage},
        {0, "2024/0002", "", JournalCheck::TooSmall, kJournalTooSmallMessage},
        {5, "2024/0002", "I B A deposit", JournalCheck::Iba, kJournalIbaMessage},
        {5, "2024/0002", "i b a deposit", JournalCheck::Passed, nullptr},
        {5, "2024/0001", "", JournalCheck::SameReference, kSameReferenceMessage},
        {5, "____/____", "", JournalCheck::NoCredit, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.amount) + " " + c.to + " " + c.details);
        boxes.Clear();
        JournalEntry e = Entry(c.amount, "2024/0001", c.to);
        e.details = c.details;
        EXPECT_EQ(CheckJournalEntry(e), c.expected);
        EXPECT_EQ(boxes.Texts(), c.message ? std::vector<CString>{c.message} : std::vector<CString>{});
    }
}

// The two refusals come first and must leave the files as they were. Then 20.00 goes into SYSTEM
// and 30.00 out of it, which explains the final -10.00.
TEST_F(JournalPosting, TheDebitTestsRejectWithOneFinalMessage) {
    trust.AddRow(kLedgersTable, {{"REFNUM", "SYSTEM"}, {"CLOSINGBAL", "0"}, {"OPENINGBAL", "0"}, {"TRANSTOT", "0"},
                                 {"SYSTEMFLAG", "T"}});
    coretest::MessageBoxRecorder boxes;
    auto doc = trust.NewSession();
    const auto before = trust.TrustFiles();
    // Out of a system ledger only with the right; into one anyone may.
    EXPECT_EQ(PostJournal(*doc, Entry(5, "SYSTEM", "2024/0002"), {}).outcome, JournalOutcome::Rejected);
    // The reason comes in its own box, followed by one general rejection.
    EXPECT_EQ(boxes.Texts(), (std::vector<CString>{kSystemLedgerMessage, kJournalRejectedMessage}));
    boxes.Clear();
    // 10.00 less 20.00 would leave 2024/0002 at -10.00, and the default funds do not allow that.
    EXPECT_EQ(PostJournal(*doc, Entry(20, "2024/0002", "2024/0003"), {}).outcome, JournalOutcome::Rejected);
    EXPECT_EQ(boxes.Texts(), (std::vector<CString>{kNegativeRefusedMessage, kJournalRejectedMessage}));
    EXPECT_EQ(trust.TrustFiles(), before);
    boxes.Clear();
    EXPECT_EQ(PostJournal(*doc, Entry(20, "2024/0001", "SYSTEM"), {}).outcome, JournalOutcome::Posted);
    // Taking money out of a system ledger needs this right. The overdraft is a separate matter: it
    // needs allowNegative and a Yes to the question.
    doc->UserRights.MISC_FLAG = kJournalSystemLedgerRight;
    JournalFunds allowed;
    allowed.allowNegative = true;
    boxes.Clear();
    boxes.Answer(IDYES);
    EXPECT_EQ(PostJournal(*doc, Entry(30, "SYSTEM", "2024/0002"), allowed).outcome, JournalOutcome::Posted);
    EXPECT_EQ(boxes.Texts(), (std::vector<CString>{kNegativeQuestion, kJournalCompletedMessage}));
    EXPECT_EQ(trust.Ledger("SYSTEM")["CLOSINGBAL"], "-10.00");
    EXPECT_TRUE(trusttest::ConsistencyProblems(*doc).empty());
}

// The first journal empties 2024/0003 while no receipt is held. After that 300.00 is held against
// 2024/0001, so only 700.00 of its 1000.00 is free and a journal of 800.00 fails the test.
TEST_F(JournalPosting, UnclearedFundsAreTestedOnlyWhenSomeAreHeld) {
    ClearanceList list;
    ASSERT_TRUE(AddClearanceType(list, "Cheque", 3, true));
    ComputeCutOffs(list);
    JournalFunds funds;
    // The funds keep a pointer to the list, so the list has to outlive the calls that use them.
    funds.clearance = &list;
    coretest::MessageBoxRecorder boxes;
    auto doc = trust.NewSession();
    // None held: a journal of the whole balance passes.
    EXPECT_EQ(PostJournal(*doc, Entry(500, "2024/0003", "2024/0002"), funds).outcome, JournalOutcome::Posted);
    trust.AddRow(kUreceiptTable, {{"NUMBER", "7"}, {"REFNUM", "2024/0001"}, {"AMOUNT", "300"}, {"TYPE", "0"},
                                  {"TRANSDATE", "20240614"}, {"PRESENTED", "F"}});
    boxes.Clear();
    // The refusal has an outcome of its own, apart from the plain Rejected of the other debit
    // tests.
    EXPECT_EQ(PostJournal(*doc, Entry(800, "2024/0001", "2024/0002"), funds).outcome, JournalOutcome::UnclearedRejected);
    EXPECT_EQ(boxes.Texts(), (std::vector<CString>{kUnclearedFundsMessage, kJournalRejectedMessage}));
    boxes.Clear();
    // With this right the same journal is put as a question instead of being refused, and a Yes
    // posts it.
    doc->UserRights.TRUST_FLAG = kDrawUnclearedRight;
    boxes.Answer(IDYES);
    EXPECT_EQ(PostJournal(*doc, Entry(800, "2024/0001", "2024/0002"), funds).outcome, JournalOutcome::Posted);
    // The message and the question form one text in one box.
    EXPECT_EQ(boxes.Texts(), (std::vector<CString>{CString(kUnclearedFundsMessage) + kJournalUnclearedQuestion,
                                                   kJournalCompletedMessage}));
}

// The debit ledger exists, so the entry passes its checks and fails on the credit side. The totals
// must match the earlier rows, which means that number 7 is not used up, and no transaction row of
// the debit side may remain.
TEST_F(JournalPosting, AMissingCreditLedgerRollsBackWithTheWriteError) {
    coretest::MessageBoxRecorder boxes;
    auto doc = trust.NewSession();
    const auto before = trust.Rows(kTotalsTable);
    EXPECT_EQ(PostJournal(*doc, Entry(5, "2024/0001", "2024/0099"), {}).outcome, JournalOutcome::Failed);
    EXPECT_EQ(boxes.Texts(), std::vector<CString>{kJournalErrorMessage});
    EXPECT_EQ(trust.Rows(kTotalsTable), before);
    EXPECT_TRUE(trust.Rows(kTransactTable).empty());
}

// One process holds ledger 2024/0003's row; the other journals between 0001 and 0002.
TEST_F(JournalPosting, AJournalGoesOnWhileAnotherLedgerRowIsHeld) {
    // The processes signal each other through two files. Native turns the T: names into paths the
    // standard library can open.
    const std::string held = trust.Native("T:\\held.flag"), done = trust.Native("T:\\done.flag");
    auto waitFor = [](const std::string& path) {
        // Waits at most 2000 times 5 ms, about ten seconds, so a process that fails leaves the
        // other with an error code instead of a hang.
        for (int i = 0; i < 2000 && !std::filesystem::exists(path); ++i) usleep(5000);
        return std::filesystem::exists(path);
    };
    // Each failure has its own code: 10 to 13 from the process holding the row, 20 when the hold
    // was never signalled, and 30 plus the outcome when the journal did not post.
    const std::vector<int> codes = trusttest::RunInProcesses(2, [&](int child) {
        coretest::MessageBoxRecorder boxes;
        auto doc = trust.NewSession();
        if (child == 0) {
            DATA4* ledgers = nullptr;
            INDEX4* index = nullptr;
            if (OpenTable(*doc, &ledgers, kLedgersTable, 0) != 1) return 10;
            if (OpenIndex(*doc, ledgers, &index, kLedgersRefIndex) != 1 || !SeekLedger(ledgers, "2024/0003")) return 11;
            // Locks only the record SeekLedger has just found, so the seek must come first.
            if (d4lock(ledgers, d4recNo(ledgers)) != 0) return 12;
            // The flag is written after the lock is taken; written earlier, it could let the
            // journal finish before the row was held.
            FILE* f = std::fopen(held.c_str(), "w");
            std::fclose(f);
            // The row stays locked until the journal has ended, so the posting cannot have got
            // through simply by waiting for its release.
            const bool finished = waitFor(done);
            d4close(ledgers);
            return finished ? 0 : 13;
        }
        if (!waitFor(held)) return 20;
        const JournalOutcome r = PostJournal(*doc, Entry(50), {}).outcome;
        // Written whatever the outcome, so that the holder is not left waiting after a failed
        // journal.
        FILE* f = std::fopen(done.c_str(), "w");
        std::fclose(f);
        return r == JournalOutcome::Posted ? 0 : 30 + int(r);
    });
    EXPECT_EQ(codes, (std::vector<int>{0, 0}));
    EXPECT_EQ(trust.Ledger("2024/0002")["CLOSINGBAL"], "60.00");
}

// Journals, cheques and EFT payments of 10.00 from several processes, all between the
// three ledgers, each process its own mix.
TEST_F(JournalPosting, MixedPostingsFromProcessesStayConsistent) {
    // A process returns its number of postings, at most 12, so 250 cannot be mistaken for a count.
    constexpr int kPostings = 12, kTries = 300, kUnexpected = 250;
    trust.SetTotal(kNextCheque, 1);
    trust.SetTotal(kNextEft, 1);
    // Recorded after all three next numbers are set; each round starts again from these files, and
    // rows of an earlier round do not enter its sums.
    const auto initial = trust.TrustFiles();
    for (int processes : {2, 4, 8}) {
        SCOPED_TRACE(std::to_string(processes) + " processes");
        trust.RestoreTrustFiles(initial);
        const std::vector<int> codes = trusttest::RunInProcesses(processes, [&](int child) {
            coretest::MessageBoxRecorder boxes;
            auto doc = trust.NewSession();
            const char* refs[] = {"2024/0001", "2024/0002", "2024/0003"};
            int done = 0;
            for (int n = 0; n < kPostings; ++n) {
                // Kind and debit ledger turn together: journals go from 2024/0001 to 2024/0002,
                // printed cheques draw on 2024/0002 and EFT payments on 2024/0003. The child
                // number shifts the starting point, so process 0 begins with a journal while
                // process 1 begins with a cheque.
                const int kind = (n + child) % 3;
                const CString from = refs[(n + child) % 3], to = refs[(n + child + 1) % 3];
                bool posted = false, busy = true;
                // Only a refused lock or unopened tables lead to another try. A posting still busy
                // after 300 tries is given up and not counted.
                for (int tries = 0; tries < kTries && busy; ++tries) {
                    // The pause differs by process, 200 microseconds for the first and 900 for the
                    // eighth, so that they do not keep retrying in step.
                    if (tries > 0) usleep(200 + 100 * child);
                    if (kind == 0) {
                        const JournalOutcome r = PostJournal(*doc, Entry(10, from, to), {}).outcome;
                        busy = r == JournalOutcome::LockRefused || r == JournalOutcome::NotOpened;
                        posted = r == JournalOutcome::Posted;
                        // A rejection is a valid end, since the debit ledger may be short of money
                        // at that moment; any other outcome stops the process.
                        if (!busy && !posted && r != JournalOutcome::Rejected) return kUnexpected;
                    } else {
                        ChequeEntry c;
                        c.reference = from;
                        c.kind = kind == 1 ? PaymentKind::Printed : PaymentKind::Eft;
                        // Read afresh on each try, because another process may have used the
                        // number in the meantime.
                        c.numberText = TransactionName(kind == 1 ? "CH" : "EF",
                                                       ReadNextNumber(*doc, kind == 1 ? kNextCheque : kNextEft));
                        c.date = "14/06/2024";
                        c.drawer = "TESTER";
                        c.payee = "Ann Seller";
                        c.amount = 10;
                        const ChequeOutcome r = PostCheque(*doc, c, {}).outcome;
                        busy = r == ChequeOutcome::LockRefused || r == ChequeOutcome::NotOpened;
                        posted = r == ChequeOutcome::Posted;
                        // 2024/0002 starts with 10.00, enough for one cheque until journals bring
                        // in more, so a refusal is expected here.
                        if (!busy && !posted && r != ChequeOutcome::Refused) return kUnexpected;
                    }
                }
                if (posted) ++done;
            }
            return done;
        });
        for (int code : codes) EXPECT_NE(code, kUnexpected);
        auto doc = trust.NewSession();
        EXPECT_EQ(trusttest::ConsistencyProblems(*doc), std::vector<std::string>{});
        for (const char* ledger : {"2024/0001", "2024/0002", "2024/0003"})
            EXPECT_GE(std::atof(trust.Ledger(ledger)["CLOSINGBAL"].c_str()), 0) << ledger;
        // Journals do not change the trust balance, while printed cheques and EFT payments lower
        // it and are both counted in this total.
        const double paid = trust.Total(kUnpresentedCheques);
        EXPECT_DOUBLE_EQ(trust.Total(kTrustBalance), 1510 - paid);
        // Every posting reported as done must have left one row, in the journal log or in the
        // cheque log. A lost row, or one left by a posting that did not succeed, would break the
        // equality.
        EXPECT_EQ(trust.Rows(kLjournalTable).size() + trust.Rows(kLchequeTable).size() + 0u,
                  size_t(std::accumulate(codes.begin(), codes.end(), 0)));
    }
}

}  // namespace
