// Automatic journals and payments without windows: the files listed by flag, settlement date,
// ledger balance and cancellation, the default lines, the tick order, and the run's checks
// (missing destinations, negative balances, uncleared receipts), its journals and cheques
// with their balance-sheet names and totals, and a killed run leaving all or nothing.
#include "core/table_access.h"
#include "core/table_catalog.h"
#include "platform/win/message_box.h"
#include "core/user_message.h"
#include "platform/xbase/file.h"
#include "platform/xbase/testing/fault_injection.h"
#include "platform/xbase/xbase.h"
#include "trust/auto_journal_run.h"
#include "trust/cheque_posting.h"
#include "trust/ledger_display.h"
#include "trust/posting_run.h"
#include "trust/tests/support/trust_office.h"
#include "trust/trust_tables.h"
#include "trust/trust_totals.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <optional>
#include <cstring>

namespace {

using namespace trust;

// A test writes files with File, lists them with ReadAutoJournalFiles, ticks the rows and passes
// rows and tick order to RunAutoJournal. The run changes the rows it is given, unticking files it
// drops, so a test can inspect them and tick them again. A line's state lives in the numbered
// fields of the balance row, where a number such as JO 000041 replaces the destination once it is
// posted. Later tests make the disk fail at a chosen moment, kill the run, or let other processes
// pay cheques meanwhile.
class AutoJournalRun : public ::testing::Test {
protected:
    void SetUp() override {
        trust.office.clock.setLocal(2024, 6, 20, 10, 0, 0);
        // The first journal takes 40 itself and the first cheque 700, so after three journals the
        // next number is 43.
        trust.SetTotal(kNextJournal, 40);
        trust.SetTotal(kNextCheque, 700);
        doc = trust.NewSession();
    }
    // A file with its conds, props and balance rows; lines as (amount, ref, payment, to).
    struct Line {
        const char* amount;
        // For a journal the ledger it goes to; a posted number or the blank pattern ____/____
        // makes the line one that is not offered. Payments leave it empty and use the name in to.
        const char* ref;
        bool payment = false;
        const char* to = "";
        bool bankCheque = false;
    };
    // The settlement date is year, month and day without separators, and an empty one means not
    // settled. A cancelled value of "0" is a live file.
    void File(const CString& ref, double ledger, const std::vector<Line>& lines, const CString& settled = "",
              const char* cancelled = "0") {
        trust.AddLedger(ref, ledger);
        trust.AddRow(kCondsTable, {{"REFNUM", ref}, {"DATEASET", settled}, {"REASCANC", cancelled}});
        trust.AddRow(kPropsTable, {{"REFNUM", ref}, {"PROPADD", "1 Hay St"}, {"CONVEY", "MARY"}});
        // Both flags are set, so the lines alone decide whether the journals or the payments list
        // the file.
        std::vector<std::pair<const char*, CString>> values = {{"REFNUM", ref}, {"BALAUTO", "T"}, {"BALCHEQ", "T"}};
        static std::vector<std::string> names;  // the field names live as long as the test
        names.clear();
        // The values keep pointers into these strings, and a growing vector would move them and
        // leave the pointers dangling. Each line adds seven names, so room for eight is enough.
        names.reserve(8 * lines.size());
        for (size_t i = 0; i < lines.size(); ++i) {
            auto add = [&](const char* field, const CString& value) {
                // Field names count from 1: the first line fills CHEQ1 and CHEQREF1, the second
                // CHEQ2 and CHEQREF2.
                names.push_back(std::string(field) + std::to_string(i + 1));
                values.emplace_back(names.back().c_str(), value);
            };
            add("CHEQTA", "T");
            add("CHEQ", lines[i].amount);
            add("CHEQREF", lines[i].ref);
            add("CHEQTYP", lines[i].payment ? "T" : "F");
            add("CHEQTO", lines[i].to);
            add("CHEQFOR", "Settlement");
            add("BANKCHQ", lines[i].bankCheque ? "T" : "F");
        }
        trust.AddRow(kBalanceTable, values);
    }
    // The order holds positions in the returned rows, so the two belong together and must be
    // passed to the run as a pair.
    std::vector<AutoJournalFile> TickAll(AutoRunMode mode, std::vector<unsigned>& order) {
        auto rows = ReadAutoJournalFiles(*doc, mode);
        for (unsigned i = 0; i < rows.size(); ++i) {
            rows[i].ticked = true;
            UpdateTickOrder(order, i, true);
        }
        return rows;
    }
    // An unknown reference gives an empty map; reading a field from it yields an empty string, so
    // the comparison fails without a crash.
    std::map<std::string, std::string> Balance(const CString& ref) {
        for (const auto& row : trust.Rows(kBalanceTable))
            if (row.at("REFNUM") == ref.str()) return row;
        return {};
    }
    void ExpectConsistent() { EXPECT_EQ(trusttest::ConsistencyProblems(*doc), std::vector<std::string>{}); }
    trusttest::TrustOffice trust;
    coretest::MessageBoxRecorder boxes;
    std::unique_ptr<CSettlementDoc> doc;
    // An empty list, for the runs in which no receipt is waiting to clear.
    ClearanceList noTypes;
};

TEST_F(AutoJournalRun, TheListTakesFilesByDateBalanceAndCancellation) {
    File("2024/0001", 0, {{"10", "2024/0009"}}, "20240420");           // 61 days ago, nothing left
    File("2024/0002", 0.01, {{"10", "2024/0009"}}, "20240420");        // 61 days ago, money left
    File("2024/0003", 50, {{"10", "2024/0009"}}, "", "2");             // cancelled
    File("2024/0004", 0, {{"10", "JO 000001"}, {"5", "____/____"}});  // posted and unfilled lines only
    File("2024/0005", 0, {{"10", "2024/0009"}, {"7", "", true, "Bob"}}, "20240601");
    auto journals = ReadAutoJournalFiles(*doc, AutoRunMode::Journals);
    // The first file is left out because it settled long ago and holds nothing, while one cent
    // keeps the second. The fifth also holds nothing but settled only 19 days ago, so it stays.
    ASSERT_EQ(journals.size(), 2u);
    EXPECT_EQ(journals[0].reference, "2024/0002");
    EXPECT_TRUE(journals[0].settled);
    EXPECT_EQ(journals[0].address, "1 Hay St");
    EXPECT_EQ(journals[1].reference, "2024/0005");
    EXPECT_EQ(journals[1].mask, 1u);
    auto payments = ReadAutoJournalFiles(*doc, AutoRunMode::Payments);
    ASSERT_EQ(payments.size(), 1u);
    EXPECT_EQ(payments[0].mask, 2u);

    std::vector<unsigned> order;
    // The order grows to 2, 0, 1. Unticking 2 leaves 0, 1, and ticking it again puts it at the
    // end, not back in its old place.
    for (unsigned p : {2u, 0u, 1u}) UpdateTickOrder(order, p, true);
    UpdateTickOrder(order, 2, false);
    UpdateTickOrder(order, 2, true);
    EXPECT_EQ(order, (std::vector<unsigned>{0, 1, 2}));
}

TEST_F(AutoJournalRun, JournalsOfTwoFilesIntoOneLedgerAndAMissingDestination) {
    trust.AddLedger("2024/0009", 0);
    File("2024/0001", 100, {{"30", "2024/0009"}, {"20", "2024/0009"}});
    File("2024/0002", 100, {{"25", "2024/0009"}});
    // No ledger 2024/0099 is ever added, so this file has to drop out while the other two go
    // ahead.
    File("2024/0003", 100, {{"25", "2024/0099"}});
    std::vector<unsigned> order;
    auto rows = TickAll(AutoRunMode::Journals, order);
    ASSERT_EQ(rows.size(), 3u);
    boxes.Answer(IDYES);
    const AutoRunResult r = RunAutoJournal(*doc, AutoRunMode::Journals, rows, order, noTypes);
    ASSERT_EQ(r.outcome, AutoRunOutcome::Done);
    EXPECT_EQ(boxes.Texts(), (std::vector<CString>{
                                 "Are you sure you want to make Auto Journal",
                                 "The Following Journalling Ledgers could not be found\nAnd will not be processed:\n"
                                 "Reference 2024/0003: - Journal to 2024/0099\n",
                                 "3 Journal(s) Created Automatically"}));
    // The run clears the tick in the caller's own row.
    EXPECT_FALSE(rows[2].ticked);
    // 30 + 20 from the first file and 25 from the second.
    EXPECT_EQ(trust.Ledger("2024/0009")["CLOSINGBAL"], "75.00");
    EXPECT_EQ(trust.Ledger("2024/0003")["CLOSINGBAL"], "100.00");
    std::vector<std::string> numbers;
    for (const auto& row : trust.Rows(kTransactTable))
        if (row.at("REFNUM") == "2024/0009") numbers.push_back(row.at("TRANSNUM"));
    // The numbering belongs to the receiving ledger and runs on across source files.
    EXPECT_EQ(numbers, (std::vector<std::string>{"1", "2", "3"}));
    EXPECT_EQ(trust.Rows(kTransactTable)[0]["NAME"], "Transfer To   Reference #. : 2024/0009");
    EXPECT_EQ(Balance("2024/0001")["CHEQREF2"], "JO 000041");
    EXPECT_EQ(trust.Total(kNextJournal), 43);
    // Each journal counts once here, although it touches both a source and a destination ledger.
    EXPECT_DOUBLE_EQ(trust.Total(kJournalLogTotal), 75);
    EXPECT_EQ(trust.Rows(kLjournalTable).size(), 3u);
    ExpectConsistent();
    // Posted lines are not offered again.
    auto again = ReadAutoJournalFiles(*doc, AutoRunMode::Journals);
    // The posted lines now carry JO numbers, so only the line that still names a ledger is
    // offered.
    ASSERT_EQ(again.size(), 1u);
    EXPECT_EQ(again[0].reference, "2024/0003");
}

TEST_F(AutoJournalRun, PaymentsIntoANegativeBalanceNeedThePermissionAndTheYes) {
    // The two payments come to 120 against 100, which would leave -20.
    File("2024/0001", 100, {{"60", "", true, "for: Smith", true}, {"60", "", true, "Western Water"}});
    std::vector<unsigned> order;
    auto rows = TickAll(AutoRunMode::Payments, order);
    const auto files = trust.TrustFiles();
    // One Yes is enough: without the permission the negative balance is only reported, not asked
    // about.
    boxes.Answer(IDYES);
    ASSERT_EQ(RunAutoJournal(*doc, AutoRunMode::Payments, rows, order, noTypes).count, 0);
    EXPECT_EQ(boxes.Texts()[1], "The Following Ledgers will have a Negative Balance:\nLedger: 2024/0001 : $-20.00\n"
                                "\nThese will be Ignored!");
    EXPECT_FALSE(rows[0].ticked);
    EXPECT_EQ(boxes.Texts().back(), "0 Cheque(s) Created Automatically");
    EXPECT_EQ(trust.Ledger("2024/0001")["CLOSINGBAL"], "100.00");

    // The setting on the trust account that turns the notice about negative balances into a
    // question.
    trusttest::SetOnRows(*doc, kTrustaccTable, 0, "BANKCOVER", "T");
    // The first run cleared the tick but left the order alone, so position 0 is still in it and
    // only the tick needs restoring.
    rows[0].ticked = true;
    boxes.Clear();
    boxes.Answer(IDYES);
    // The second Yes accepts the negative balance; the first one starts the run.
    boxes.Answer(IDYES);
    ASSERT_EQ(RunAutoJournal(*doc, AutoRunMode::Payments, rows, order, noTypes).count, 2);
    EXPECT_EQ(boxes.Texts().back(), "2 Cheque(s) Created Automatically");
    auto transact = trust.Rows(kTransactTable);
    ASSERT_EQ(transact.size(), 2u);
    EXPECT_EQ(transact[0]["NUMBER"], "CH 000700");
    // The balance runs line by line, 100 - 60 = 40 and then 40 - 60 = -20.
    EXPECT_EQ(transact[0]["BALANCE"], "40.00");
    // A bank cheque's "for: Smith" is entered as B/C To Smith.
    EXPECT_EQ(transact[0]["NAME"], "B/C To Smith");
    EXPECT_EQ(transact[1]["NUMBER"], "CH 000701");
    EXPECT_EQ(transact[1]["BALANCE"], "-20.00");
    auto ucheque = trust.Rows(kUchequeTable);
    ASSERT_EQ(ucheque.size(), 2u);
    // Comes from the CONVEY field that File writes in the props row.
    EXPECT_EQ(ucheque[0]["CONVEY"], "MARY");
    EXPECT_EQ(trust.Rows(kLchequeTable)[0]["BANKCHFLAG"], "T");
    EXPECT_EQ(Balance("2024/0001")["CHEQREF1"], "CH 000700");
    EXPECT_EQ(Balance("2024/0001")["CHEQREF2"], "CH 000701");
    EXPECT_EQ(trust.Total(kNextCheque), 702);
    EXPECT_DOUBLE_EQ(trust.Total(kTrustBalance), 100 - 120);
    for (int record : {kUnpresentedCheques, kChequeLogTotal, kMonthCheques}) EXPECT_DOUBLE_EQ(trust.Total(record), 120) << record;
    ExpectConsistent();
}

TEST_F(AutoJournalRun, UnclearedReceiptsUntickTheFileWithoutTheRight) {
    File("2024/0001", 500, {{"250", "", true, "Bob"}});
    // Dated the day of the run and not presented. Of the 500 in the ledger 300 has not cleared,
    // which leaves 200 for a payment of 250.
    trust.AddRow(kUreceiptTable, {{"NUMBER", "9"}, {"REFNUM", "2024/0001"}, {"TRANSDATE", "20240620"}, {"TYPE", "1"},
                                  {"AMOUNT", "300"}, {"PRESENTED", "F"}});
    ClearanceList types;
    types.push_back(std::make_unique<CClearanceArray>());
    // Matches the receipt's TYPE, so the three days' wait applies to it.
    types[0]->type = 1;
    types[0]->days = 3;
    // Has to follow the filling of type and days, as it works out the cut-offs from them.
    ComputeCutOffs(types);
    std::vector<unsigned> order;
    auto rows = TickAll(AutoRunMode::Payments, order);
    boxes.Answer(IDYES);
    ASSERT_EQ(RunAutoJournal(*doc, AutoRunMode::Payments, rows, order, types).count, 0);
    ASSERT_GE(boxes.Texts().size(), 2u);
    EXPECT_EQ(boxes.Texts()[1], "There are not enough funds available in the following ledgers as some receipts have not "
                                "cleared :\nLedger: 2024/0001 : $250.00\n\nThese will be Ignored!");
    EXPECT_FALSE(rows[0].ticked);
    EXPECT_TRUE(trust.Rows(kUchequeTable).empty());
}

// The disk fails from the notice about the missing ledger on, inside the transaction: the
// first ledger's write fails, and the user learns why before "Unable to process"; nothing is
// posted.
TEST_F(AutoJournalRun, AFailingDiskSaysWhyBeforeUnableToProcess) {
    trust.AddLedger("2024/0009", 0);
    File("2024/0001", 100, {{"30", "2024/0009"}});
    // This missing ledger is there to bring up the notice that starts the fault; the file above it
    // is the one that would otherwise be posted.
    File("2024/0002", 100, {{"25", "2024/0099"}});
    std::vector<unsigned> order;
    auto rows = TickAll(AutoRunMode::Journals, order);
    ASSERT_EQ(rows.size(), 2u);
    std::optional<xbase_faults::FaultScope> fault;
    std::vector<CString> said;
    // Takes the place of the fixture's recorder, because this test must act at the moment a box
    // appears. It answers Yes to each one.
    SetMessageBoxHandler([&](const CString& text, const CString&, UINT) {
        said.push_back(text);
        // From this notice on the first write fails and so do the later ones, which leaves the
        // listing and the opening question undisturbed.
        if (text.Find("could not be found") >= 0) fault.emplace(xbase_faults::Mode::fromThenOn, 1);
        return IDYES;
    });
    const AutoRunResult r = RunAutoJournal(*doc, AutoRunMode::Journals, rows, order, noTypes);
    // The handler refers to locals of this test, so it is removed before an ASSERT can leave
    // early.
    SetMessageBoxHandler(nullptr);
    // Read while the fault is still in place; the reset after it makes the disk usable again for
    // the checks.
    const bool fired = xbase_faults::g_fault.fired;
    fault.reset();
    ASSERT_TRUE(fired);
    EXPECT_NE(r.outcome, AutoRunOutcome::Done);
    // The opening question, the notice, the cause and the final refusal.
    ASSERT_GE(said.size(), 4u);
    EXPECT_GE(said[said.size() - 2].Find("The data folder could not be written"), 0) << said[said.size() - 2].str();
    EXPECT_EQ(said.back(), "Unable to process");
    // The session closes first, so that the ledger is read from what the files hold.
    doc.reset();
    EXPECT_EQ(trust.Ledger("2024/0009")["CLOSINGBAL"], "0.00");
}

// The disk fails once the commit has begun: everything was written inside the transaction, the
// commit fails with its cause, then "Unable to process"; the run counts nothing and the ledgers
// stay as they were.
std::optional<xbase_faults::FaultScope>* g_commitFault = nullptr;
void FailFromTheCommitOn(const char* step) {
    if (g_commitFault && !*g_commitFault && std::strcmp(step, "journal.created") == 0)
        g_commitFault->emplace(xbase_faults::Mode::fromThenOn, 1);
}

TEST_F(AutoJournalRun, AFailedCommitSaysWhyBeforeUnableToProcess) {
    trust.AddLedger("2024/0009", 0);
    File("2024/0001", 100, {{"30", "2024/0009"}});
    std::vector<unsigned> order;
    auto rows = TickAll(AutoRunMode::Journals, order);
    ASSERT_EQ(rows.size(), 1u);
    std::optional<xbase_faults::FaultScope> fault;
    // Set before the hook and cleared after it, so that the hook does not outlive the local it
    // points to.
    g_commitFault = &fault;
    xbase::setCrashHook(FailFromTheCommitOn);
    const AutoRunResult r = RunAutoJournal(*doc, AutoRunMode::Journals, rows, order, noTypes);
    xbase::setCrashHook(nullptr);
    g_commitFault = nullptr;
    const bool fired = xbase_faults::g_fault.fired;
    fault.reset();
    ASSERT_TRUE(fired);
    EXPECT_NE(r.outcome, AutoRunOutcome::Done);
    // The journal had been written inside the transaction, but a commit that fails must not be
    // counted.
    EXPECT_EQ(r.count, 0);
    const std::vector<CString> said = boxes.Texts();
    ASSERT_GE(said.size(), 2u);
    EXPECT_EQ(said[said.size() - 2].Find(kCommitErrorMessage), 0) << said[said.size() - 2].str();
    // The text starts with the fixed message, so any greater length is the cause added behind it.
    EXPECT_GT(said[said.size() - 2].GetLength(), int(strlen(kCommitErrorMessage))) << "with the engine's cause";
    EXPECT_EQ(said.back(), "Unable to process");
    doc.reset();
    EXPECT_EQ(trust.Ledger("2024/0009")["CLOSINGBAL"], "0.00");
    // The source is checked as well as the destination, since a half-kept journal could change
    // just one of them.
    EXPECT_EQ(trust.Ledger("2024/0001")["CLOSINGBAL"], "100.00");
}

TEST_F(AutoJournalRun, AKilledTwoFileRunLeavesAllOrNothing) {
    trust.AddLedger("2024/0009", 0);
    File("2024/0001", 100, {{"30", "2024/0009"}});
    File("2024/0002", 100, {{"25", "2024/0009"}});
    // The fixture's session is closed, as each trial works in the session it is handed.
    doc.reset();
    trusttest::ExpectAllOrNothingAtEveryWrite(trust, [](CSettlementDoc& session) {
        std::vector<unsigned> order;
        // TickAll reads through the fixture's session, which is now closed, so the ticking is
        // repeated here.
        auto rows = ReadAutoJournalFiles(session, AutoRunMode::Journals);
        for (unsigned i = 0; i < rows.size(); ++i) {
            rows[i].ticked = true;
            UpdateTickOrder(order, i, true);
        }
        ClearanceList none;
        const AutoRunResult r = RunAutoJournal(session, AutoRunMode::Journals, rows, order, none);
        // Both files must be posted; a run that managed one is not a success.
        return r.outcome == AutoRunOutcome::Done && r.count == 2;
    });
}

// While one process runs the journals of four files (retrying while the trust is busy), the
// others pay cheques of 1.00 out of the same source ledgers and into nothing else.
TEST_F(AutoJournalRun, ChequesPaidMeanwhileByOtherProcessesKeepTheTrustConsistent) {
    trust.AddLedger("2024/0009", 0);
    for (const char* ref : {"2024/0001", "2024/0002", "2024/0003", "2024/0004"})
        File(ref, 1000, {{"30", "2024/0009"}, {"20", "2024/0009"}});
    doc.reset();
    const auto initial = trust.TrustFiles();
    // Posting a journal also writes its number into the balance row. Without this second snapshot
    // the next round would find the lines posted and have nothing to run.
    const auto initialBalance = trust.BalanceFiles();
    constexpr int kCheques = 5, kUnexpected = 250;
    for (int processes : {2, 4, 8}) {
        SCOPED_TRACE(std::to_string(processes) + " processes");
        trust.RestoreTrustFiles(initial);
        trust.RestoreBalanceFiles(initialBalance);
        std::vector<int> codes = trusttest::RunInProcesses(processes, [&](int child) {
            coretest::MessageBoxRecorder boxes;
            std::unique_ptr<CSettlementDoc> session = trust.NewSession();
            // Child 0 makes the journals and the others pay, so the cheque count further down uses
            // one process fewer.
            if (child == 0) {
                for (int tries = 0; tries < 300; ++tries) {
                    if (tries) usleep(500);
                    // Rows and order are built anew on each try, because a run may have changed
                    // the ticks of the last ones.
                    std::vector<unsigned> order;
                    auto rows = ReadAutoJournalFiles(*session, AutoRunMode::Journals);
                    for (unsigned i = 0; i < rows.size(); ++i) {
                        rows[i].ticked = true;
                        UpdateTickOrder(order, i, true);
                    }
                    ClearanceList none;
                    boxes.Answer(IDYES);
                    const AutoRunResult r = RunAutoJournal(*session, AutoRunMode::Journals, rows, order, none);
                    if (r.outcome == AutoRunOutcome::Done) return r.count;
                    // Only Unable is taken as busy and tried again; anything else ends the child.
                    if (r.outcome != AutoRunOutcome::Unable) return kUnexpected;
                }
                return kUnexpected;
            }
            int paid = 0;
            for (int n = 0; n < kCheques; ++n) {
                // Starts as a refusal so that the loop runs at least once for each cheque.
                ChequeOutcome o = ChequeOutcome::LockRefused;
                for (int tries = 0; tries < 300 && (o == ChequeOutcome::LockRefused || o == ChequeOutcome::NotOpened);
                     ++tries) {
                    if (tries) usleep(200 + 100 * child);
                    ChequeEntry e;
                    CString ref;
                    // The payers step through the four source ledgers from different starts: child
                    // 1 pays from 0002, 0003, 0004, 0001 and 0002 again.
                    ref.Format("2024/000%d", 1 + (n + child) % 4);
                    e.reference = ref;
                    // Read again on each try, since the other payers draw from the same series.
                    e.numberText = TransactionName("CH", ReadNextNumber(*session, kNextCheque));
                    e.date = "20/06/2024";
                    e.drawer = "TESTER";
                    e.payee = "Ann Seller";
                    e.amount = 1;
                    o = PostCheque(*session, e, {}).outcome;
                }
                if (o != ChequeOutcome::Posted) return kUnexpected;
                ++paid;
            }
            return paid;
        });
        // Four files with two journals each.
        EXPECT_EQ(codes[0], 8);
        for (size_t i = 1; i < codes.size(); ++i) EXPECT_EQ(codes[i], kCheques);
        std::unique_ptr<CSettlementDoc> session = trust.NewSession();
        EXPECT_EQ(trusttest::ConsistencyProblems(*session), std::vector<std::string>{});
        // Four times 30 + 20; the cheques never touch this ledger.
        EXPECT_EQ(trust.Ledger("2024/0009")["CLOSINGBAL"], "200.00");
        // Each payer makes five cheques of 1.00, so eight processes leave 35.00.
        EXPECT_DOUBLE_EQ(trust.Total(kUnpresentedCheques), double(kCheques * (processes - 1)));
    }
}

}  // namespace
