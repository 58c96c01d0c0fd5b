// The journal of settlement fees: the monthly ledgers of the auto-journal options moved last
// option first into their holding ledger, the representatives' fee ledgers into the
// settlement-fee ledger, the summary with and without moves, the refusals before the lock,
// the roll-back of every move when a holding ledger is missing, and the run killed at each
// write leaving all of it or none.
#include "core/table_access.h"
#include "core/table_catalog.h"
#include "platform/win/message_box.h"
#include "platform/xbase/file.h"
#include "platform/xbase/xbase.h"
#include "trust/journal_fees.h"
#include "trust/posting_run.h"
#include "trust/tests/support/trust_office.h"
#include "trust/trust_tables.h"
#include "trust/trust_totals.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <algorithm>
#include <csignal>
#include <cstring>

namespace {

using namespace trust;

// Table number given to AddRow for the rows holding NAMECODE and LEDGERNUM; the other tables here
// come from named constants in the headers.
constexpr int kReprlist = 35;

// Shared office for the fee runs. The session is declared after the office and the recorder, so it
// is destroyed first, while the tables it works on still exist.
class JournalFeesTest : public ::testing::Test {
protected:
    // The clock is fixed because the run's results depend on the date: May 2024 gives the monthly
    // ledgers their 2405 prefix, and 20240520 ends up in LASTDATE. The first journal takes number
    // 300.
    void SetUp() override {
        trust.office.clock.setLocal(2024, 5, 20, 10, 0, 0);
        trust.SetTotal(kNextJournal, 300);
        doc = trust.NewSession();
        doc->m_conversionType = 1;
    }
    // An office with one option whose codes 07, 08 and 09 become ledgers 240507, 240508 and 240509
    // in May 2024. Moving 150.00 and 75.50 gives the 225.50 total, and the holding ledger goes
    // from 10.00 to 235.50. It writes through the fixture's session, so call it before that
    // session is reset.
    void MonthlyOffice() {
        trust.AddLedger("240507", 150);
        trust.AddLedger("240508", 75.5);
        trust.AddLedger("240509", 10);
        trust.AddRow(kAutoJOptTable, {{"NAME", "Disbursements"}, {"EVENMONTH", "07"}, {"ODDMONTH", "08"}, {"DISBLEDGER", "09"}});
        trusttest::SetOnRows(*doc, kTrustaccTable, 0, "AUTOCREATE", "T");
    }
    trusttest::TrustOffice trust;
    coretest::MessageBoxRecorder boxes;
    std::unique_ptr<CSettlementDoc> doc;
};

// With the flag set and type 1, year and month are put before the code and the result is padded to
// nine characters: 07 on 20240520 gives 240507 and three blanks. Blanks, slashes and underscores
// are dropped before the length is judged, so the second case still counts as 07. With the flag
// off, with type 2, or with a longer reference, the code comes back as given.
TEST(MonthlyLedgerCode, TwoCharacterCodesOfAutomaticLedgersStandForTheMonth) {
    EXPECT_EQ(MonthlyLedgerCode("07", true, 1, "20240520"), "240507   ");
    EXPECT_EQ(MonthlyLedgerCode(" 0/7_  ", true, 1, "20241102"), "241107   ");
    EXPECT_EQ(MonthlyLedgerCode("07", false, 1, "20240520"), "07");
    EXPECT_EQ(MonthlyLedgerCode("07", true, 2, "20240520"), "07");
    EXPECT_EQ(MonthlyLedgerCode("2024/0001", true, 1, "20240520"), "2024/0001");
}

// Each move takes the whole balance of a monthly ledger and writes one log row and two transaction
// rows, debit side first. The odd month goes first, so the holding ledger runs 10.00, 85.50,
// 235.50.
TEST_F(JournalFeesTest, TheMonthlyLedgersMoveOddMonthFirstIntoTheirHoldingLedger) {
    MonthlyOffice();
    boxes.Answer(IDYES);
    const FeesResult r = JournalFees(*doc);
    ASSERT_EQ(r.outcome, FeesOutcome::Journaled);
    EXPECT_EQ(boxes.Texts(), (std::vector<CString>{kFeesQuestion, "2 Journaled. Total Fees $225.50"}));
    auto ljournal = trust.Rows(kLjournalTable);
    ASSERT_EQ(ljournal.size(), 2u);
    EXPECT_EQ(ljournal[0]["NUMBER"], "300");
    EXPECT_EQ(ljournal[0]["REFNUM_DB"], "240508");
    EXPECT_EQ(ljournal[0]["REFNUM_CR"], "240509");
    EXPECT_EQ(ljournal[0]["AMOUNT"], "75.50");
    EXPECT_EQ(ljournal[0]["DETAILS"], "Disbursements");
    EXPECT_EQ(ljournal[1]["NUMBER"], "301");
    EXPECT_EQ(ljournal[1]["REFNUM_DB"], "240507");
    EXPECT_EQ(ljournal[1]["AMOUNT"], "150.00");
    auto transact = trust.Rows(kTransactTable);
    ASSERT_EQ(transact.size(), 4u);
    EXPECT_EQ(transact[0]["NUMBER"], "JO 000300");
    EXPECT_EQ(transact[0]["REFNUM"], "240508");
    EXPECT_EQ(transact[0]["AMOUNT"], "-75.50");
    EXPECT_EQ(transact[0]["BALANCE"], "0.00");
    EXPECT_EQ(transact[0]["NAME"], "Transfer To Reference #. : 240509");
    EXPECT_EQ(transact[1]["NAME"], "Transfer From Reference #. : 240508");
    // 10.00 already in the holding ledger plus the 75.50 just moved.
    EXPECT_EQ(transact[1]["BALANCE"], "85.50");
    EXPECT_EQ(transact[3]["BALANCE"], "235.50");
    EXPECT_EQ(trust.Ledger("240509")["CLOSINGBAL"], "235.50");
    EXPECT_EQ(trust.Ledger("240507")["CLOSINGBAL"], "0.00");
    EXPECT_EQ(trust.Ledger("240508")["CLOSINGBAL"], "0.00");
    EXPECT_EQ(trust.Ledger("240508")["LASTDATE"], "20240520");
    // Two journals used numbers 300 and 301.
    EXPECT_EQ(trust.Total(kNextJournal), 302);
    EXPECT_DOUBLE_EQ(trust.Total(kJournalLogTotal), 225.5);
    EXPECT_EQ(trusttest::ConsistencyProblems(*doc), std::vector<std::string>{});
}

// Of four representatives only REP1 has money to move. A zero balance, a negative balance and a
// reference with nothing but blanks and a slash are passed over without failing the run, so the
// count is 1.
TEST_F(JournalFeesTest, RepresentativesFeesGoToTheSettlementFeeLedger) {
    trust.AddLedger("FEES", 0);
    trust.AddLedger("REP1", 150);
    trust.AddLedger("REP2", 0);
    trust.AddLedger("REP3", -20);
    trust.AddRow(kReprlist, {{"NAMECODE", "AA"}, {"LEDGERNUM", "REP1"}});
    trust.AddRow(kReprlist, {{"NAMECODE", "BB"}, {"LEDGERNUM", "REP2"}});
    trust.AddRow(kReprlist, {{"NAMECODE", "CC"}, {"LEDGERNUM", "REP3"}});
    trust.AddRow(kReprlist, {{"NAMECODE", "DD"}, {"LEDGERNUM", " / "}});
    trusttest::SetOnRows(*doc, kTrustaccTable, 0, "SETTFEEACT", "FEES");
    boxes.Answer(IDYES);
    ASSERT_EQ(JournalFees(*doc).count, 1);
    EXPECT_EQ(boxes.Texts().back(), "1 Journaled. Total Fees $150.00");
    EXPECT_EQ(trust.Ledger("FEES")["CLOSINGBAL"], "150.00");
    EXPECT_EQ(trust.Ledger("REP3")["CLOSINGBAL"], "-20.00");
    EXPECT_EQ(trust.Rows(kTransactTable)[0]["DETAILS"], "Settlement Fees");
    EXPECT_EQ(trusttest::ConsistencyProblems(*doc), std::vector<std::string>{});
}

// The steps build on each other: the representative added for the third run is still there for the
// fourth, and the fee ledger setting changes from unset to a name that has no ledger.
TEST_F(JournalFeesTest, TheRefusalsBeforeAnyWrite) {
    boxes.Answer(IDYES);
    EXPECT_EQ(JournalFees(*doc).outcome, FeesOutcome::Journaled);
    // With nothing to move the run still counts as journaled, and its summary shows the total
    // without a dollar sign.
    EXPECT_EQ(boxes.Texts().back(), "0 Journaled. Total Fees 0.00");

    boxes.Clear();
    boxes.Answer(IDNO);
    EXPECT_EQ(JournalFees(*doc).outcome, FeesOutcome::Declined);
    EXPECT_EQ(boxes.Texts(), std::vector<CString>{kFeesQuestion});

    trust.AddRow(kReprlist, {{"NAMECODE", "AA"}, {"LEDGERNUM", "REP1"}});
    boxes.Clear();
    // No answer is queued here, since the unset fee ledger is noticed before the question is
    // asked.
    EXPECT_EQ(JournalFees(*doc).outcome, FeesOutcome::NotStarted);
    EXPECT_EQ(boxes.Texts(), std::vector<CString>{"Missing Ledger for settlement fees"});

    trusttest::SetOnRows(*doc, kTrustaccTable, 0, "SETTFEEACT", "NOWHERE");
    // Taken after the setting is written, so that a difference can only come from the run itself.
    const auto files = trust.TrustFiles();
    boxes.Clear();
    boxes.Answer(IDYES);
    EXPECT_EQ(JournalFees(*doc).outcome, FeesOutcome::NoFeeLedger);
    EXPECT_EQ(boxes.Texts().back(), "Settlement Fee Ledger NOWHERE does not exist");
    EXPECT_TRUE(trust.TrustFiles() == files);
    EXPECT_TRUE(trust.Rows(kLjournalTable).empty());
}

// FEES exists, so the check made before the lock passes and the failure comes from GONE, during
// the moves. REP1 holds 40.00, which gives the second option something to move.
TEST_F(JournalFeesTest, AMissingHoldingLedgerRollsBackEveryMove) {
    MonthlyOffice();
    trust.AddLedger("REP1", 40);
    trust.AddLedger("FEES", 0);
    trust.AddRow(kReprlist, {{"NAMECODE", "AA"}, {"LEDGERNUM", "REP1"}});
    trusttest::SetOnRows(*doc, kTrustaccTable, 0, "SETTFEEACT", "FEES");
    // A second option, moved first, into a ledger that is not there.
    trust.AddRow(kAutoJOptTable, {{"NAME", "Other"}, {"EVENMONTH", "REP1"}, {"DISBLEDGER", "GONE"}});
    const auto files = trust.TrustFiles();
    boxes.Answer(IDYES);
    EXPECT_EQ(JournalFees(*doc).outcome, FeesOutcome::Failed);
    EXPECT_EQ(boxes.Texts().back(), kFeesErrorMessage);
    EXPECT_TRUE(trust.TrustFiles() == files);
}

// Once the commit starts its journal the disk takes no more: the moves are not made, and the
// "%d Journaled" summary, which would say they were, is not shown; the commit error is.
void CapFileSizeAtTheJournal(const char* step) {
    // The hook is called with the name of the step; other steps go on with the disk as it was.
    if (std::strcmp(step, "journal.created") != 0) return;
    struct rlimit cap {};
    ::getrlimit(RLIMIT_FSIZE, &cap);
    // Only the soft limit drops to zero; from here on this process can write no bytes to a regular
    // file. The limit belongs to the process, so the test runs it in a child.
    cap.rlim_cur = 0;
    ::setrlimit(RLIMIT_FSIZE, &cap);
}

TEST_F(JournalFeesTest, AFailedCommitShowsTheCommitErrorAndNoSummary) {
    MonthlyOffice();
    // The child opens a session of its own; the parent's is closed before the files are recorded.
    doc.reset();
    const auto files = trust.TrustFiles();
    const int result = trusttest::RunInProcesses(1, [&](int) {
        coretest::MessageBoxRecorder said;
        said.Answer(IDYES);
        // By default SIGXFSZ would kill the process at the first refused write. Ignored, the write
        // fails with an error the commit can report.
        std::signal(SIGXFSZ, SIG_IGN);
        std::unique_ptr<CSettlementDoc> child = trust.NewSession();
        child->m_conversionType = 1;
        xbase::setCrashHook(&CapFileSizeAtTheJournal);
        const FeesResult r = JournalFees(*child);
        xbase::setCrashHook(nullptr);
        const std::vector<CString> texts = said.Texts();
        const bool summary = std::any_of(texts.begin(), texts.end(),
                                         [](const CString& t) { return t.Find("Journaled") >= 0; });
        const bool commitError = !texts.empty() && texts.back().Find(kCommitErrorMessage) == 0;
        // One bit for each finding, so that a single number tells the parent which went wrong: a
        // correct run gives 1 + 4 = 5, and a summary shown by mistake would add 2.
        return (r.outcome == FeesOutcome::CommitError ? 1 : 0) | (summary ? 2 : 0) | (commitError ? 4 : 0);
    })[0];
    EXPECT_EQ(result & 1, 1) << "the run reports its failed commit";
    EXPECT_EQ(result & 2, 0) << "no summary";
    EXPECT_EQ(result & 4, 4) << "the commit error is said";
    // The capped process cannot clear its indexes' in-use marks either; a mark left by a
    // process that is gone is a dead writer's, and the next open rebuilds that index. Past
    // those bytes every file is as it was.
    auto withoutMarks = [](std::map<std::string, std::string> all) {
        // The map is passed by value, so blanking bytes 56 to 87 changes a copy and not the
        // recorded files.
        for (auto& [name, bytes] : all)
            if (name.size() > 4 && name.compare(name.size() - 4, 4, ".mdx") == 0 && bytes.size() >= 88)
                std::fill(bytes.begin() + 56, bytes.begin() + 88, '\0');
        return all;
    };
    EXPECT_TRUE(withoutMarks(trust.TrustFiles()) == withoutMarks(files));
}

// A run that is not cut short has to journal both monthly ledgers; a count of one would not pass
// as complete.
TEST_F(JournalFeesTest, AKilledRunLeavesAllOrNothing) {
    MonthlyOffice();
    doc.reset();
    trusttest::ExpectAllOrNothingAtEveryWrite(trust, [](CSettlementDoc& session) {
        // Set again because this session is not the one prepared in SetUp.
        session.m_conversionType = 1;
        const FeesResult r = JournalFees(session);
        return r.outcome == FeesOutcome::Journaled && r.count == 2;
    });
}

}  // namespace
