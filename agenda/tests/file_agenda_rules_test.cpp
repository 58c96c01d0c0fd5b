// The agenda rules of a file on a test office on Wednesday 14/05/2025: the reminder day, each
// rule rebuilding only its own modes from what changed, the files without a rates record or an
// acting side, and the message of rows that could not be removed or written.
#include "agenda/file_agenda_rules.h"
#include "agenda/tests/agenda_office.h"
#include "core/record_fields.h"
#include "core/table_access.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

using agendatest::Row;

const CString kFile = "2025/0001";
using List = std::vector<std::string>;

// Fixture for the file rules: a test adds old rows with Task, changes contract details through Run
// and compares what is left with Tasks. Every day setting starts at 0, so a test switches on only
// the ones it needs. With AGENDA1 to AGENDA3 at 0 no follow-up is expected, while AGENDAREM at 0
// puts the finance reminder on the due date itself.
class AgendaRules : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(o.ready);
        ASSERT_TRUE(o.AddFile(kFile, {{"CONVEY", "MARY"}}));
        o.doc->m_currentRefNum = kFile;
        o.doc->SetActingCode("P");
        for (const char* days : {"RateSDDy", "RATELDAY", "RateTCDy", "AGENDAREM", "AGENDA1", "AGENDA2", "AGENDA3"})
            ASSERT_TRUE(o.Setting(days, "0"));
    }

    // Loads the stored details, edits them, runs the rules on the stored record and saves the
    // edits, as the Contract Details command does.
    void Run(const std::function<void(ContractDetailsRecord&)>& edit) {
        TableHandle conds;
        INDEX4* index = nullptr;
        ASSERT_EQ(OpenTable(*o.doc, conds.Slot(), kCondsTable, 0), 1);
        ASSERT_EQ(OpenIndex(*o.doc, conds.get(), &index, 10), 1);
        // The handle has to stand on the file's own record from here on, since the load, the
        // rules, the lock and the save all work on the current record.
        ASSERT_EQ(d4seek(conds.get(), o.doc->GetCurrentRefNumKey()), r4success);
        ContractDetailsRecord r;
        LoadContractDetails(conds.get(), r);
        // Taken before the edit, because the rules receive these as the old days. Taken
        // afterwards, a change of the days alone would look like no change.
        const std::array<int, 10> days = SpecialConditionDays(r);
        edit(r);
        // Runs before the save, while the record behind conds still holds the old values that the
        // edited r is compared with.
        agenda::UpdateFileAgenda(*o.doc, r, days, conds.get(), "MARY");
        ASSERT_EQ(d4lock(conds.get(), d4recNo(conds.get())), 0);
        ASSERT_EQ(SaveContractDetails(conds.get(), r), 0);
        d4unlock(conds.get());
    }
    long CondsRecord() { return o.Find(kCondsTable, "REFNUM", kFile).at(0); }
    // The defaults give "20250401 old", a date and note no rule writes here, so a row that still
    // reads so was left alone.
    long Task(const char* mode, const char* note = "old", const char* spec = "", const char* status = "") {
        return o.AddRow({{"REFNUM", kFile}, {"DATE", "20250401"}, {"MODE", mode}, {"MODENOTE", note},
                         {"SPECNUMBER", spec}, {"STATUS", status}});
    }
    // The file's live rows as "mode date note".
    std::vector<std::string> Tasks() {
        // Rows come in the order they were added, not by mode or date, so a row written by a rule
        // stands after the surviving ones.
        std::vector<std::string> out;
        for (const Row& r : o.Rows(kFile))
            out.push_back(std::string(r.entry.mode.str()) + " " + r.entry.date.str() + " " + r.entry.modeNote.str());
        return out;
    }

    agendatest::AgendaOffice o;
};

// Today is 14/05/2025. Five days before 17/05 is 12/05, which has passed, so today is given
// instead. With 0 days the date is returned as it is, even 10/05, which is already past.
TEST_F(AgendaRules, ReminderDateNeverBeforeToday) {
    EXPECT_EQ(agenda::ReminderDate(5, "17/05/2025"), "20250514");
    EXPECT_EQ(agenda::ReminderDate(0, "10/05/2025"), "20250510");
    EXPECT_EQ(agenda::ReminderDate(3, "31/12/2025"), "20251228");
    // A blank date with days to count gives today, but with 0 days it stays blank. A negative
    // count acts like 0: 31/12 with -2 stays 31/12.
    EXPECT_EQ(agenda::ReminderDate(5, ""), "20250514");
    EXPECT_EQ(agenda::ReminderDate(0, ""), "");
    EXPECT_EQ(agenda::ReminderDate(-2, "31/12/2025"), "20251231");
}

TEST_F(AgendaRules, FinanceRebuildsOnlyItsOwnRows) {
    ASSERT_TRUE(o.Setting("AGENDAREM", "5"));
    // One old row of another mode on each side of the finance mode, and two finance rows of which
    // one is completed.
    const long proposed = Task("0"), misc = Task("9"), oldFinance = Task("2"), doneFinance = Task("2", "old", "", "C");
    Run([](ContractDetailsRecord& r) {
        r.financeDueDate = "17/05/2025";
        r.subjectToFinance = 1;
    });
    // 17/05 less 5 days is 12/05, so the reminder moves up to today, 14/05, while the note keeps
    // the real due date.
    EXPECT_EQ(Tasks(), (List{"0 20250401 old", "9 20250401 old", "2 20250514 Finance Approval due on 17/05/2025"}));
    EXPECT_TRUE(o.Live(proposed) && o.Live(misc));
    EXPECT_FALSE(o.Live(oldFinance) || o.Live(doneFinance)) << "rows of every status go";
    const agenda::AgendaEntry written = o.Rows(kFile).back().entry;
    EXPECT_EQ(written.convey, "MARY");
    EXPECT_EQ(written.status, "");
    EXPECT_EQ(written.startDate, "") << "the rules leave STRTDATE blank";

    // Only the tick changes: the row goes and, unticked, none comes back.
    Run([](ContractDetailsRecord& r) { r.subjectToFinance = 0; });
    EXPECT_EQ(Tasks(), (List{"0 20250401 old", "9 20250401 old"}));
    EXPECT_TRUE(o.boxes.Texts().empty());
}

// Three cases in turn: a buyer's side gets new rows, no acting side loses the old ones, and a
// missing rates record leaves them untouched.
TEST_F(AgendaRules, StampDutyNeedsTheRatesRecordAndABuyersSide) {
    ASSERT_TRUE(o.Setting("RateSDDy", "30"));
    ASSERT_TRUE(o.Setting("RATELDAY", "365"));
    Task("4");
    Task("F");
    Task("2");
    Run([](ContractDetailsRecord& r) { r.contractDate = "05/05/2025"; });
    // 05/05/2025 plus 30 days is 04/06/2025, and plus 365 days is 05/05/2026. The finance row
    // shows that the contract date does not touch other modes.
    EXPECT_EQ(Tasks(), (List{"2 20250401 old", "4 20250604 Stamp Duty Assessment due on 04/06/2025",
                              "F 20260505 Final Stamp Duty Assessment due on 05/05/2026"}));

    o.doc->SetActingCode("");
    // Each run needs a contract date different from the stored one, as the run before has saved
    // its own.
    Run([](ContractDetailsRecord& r) { r.contractDate = "06/05/2025"; });
    EXPECT_EQ(Tasks(), (List{"2 20250401 old"})) << "no acting side, no stamp duty";

    Task("4");
    Task("F");
    o.doc->SetActingCode("B");
    // The rates record is removed on the builder's connection after new old-style rows were added,
    // so the next check tells "kept" apart from "removed and not rewritten".
    ASSERT_TRUE(o.Delete(kRatesTable, o.Find(kRatesTable, "REFNUM", kFile).at(0)));
    Run([](ContractDetailsRecord& r) { r.contractDate = "07/05/2025"; });
    EXPECT_EQ(Tasks(), (List{"2 20250401 old", "4 20250401 old", "F 20250401 old"}));
}

TEST_F(AgendaRules, TermiteCertificateByTheSideThatGivesIt) {
    ASSERT_TRUE(o.Setting("AGENDAREM", "5"));
    ASSERT_TRUE(o.Setting("RateTCDy", "7"));
    // Sets both the settlement date and the termite tick, so each run also produces the proposed
    // settlement row of mode 0.
    auto settle = [](ContractDetailsRecord& r) {
        r.settlementDate = "30/06/2025";
        r.termite = 1;
    };
    o.doc->SetActingCode("B");
    Run(settle);
    // Two steps back from settlement: 30/06 less 7 days is 23/06, when the certificate is due, and
    // less another 5 days is 18/06, when the reminder falls.
    EXPECT_EQ(Tasks(), (List{"0 20250630 Settlement proposed for 30/06/2025",
                              "5 20250618 Termite Certificate due from V on  23/06/2025"}));

    o.doc->SetActingCode("P");
    Run([&](ContractDetailsRecord& r) {
        settle(r);
        // One day later than the saved date, so that the rules see a change; both rows of the
        // first run go and only the proposal comes back.
        r.settlementDate = "01/07/2025";
    });
    EXPECT_EQ(Tasks(), (List{"0 20250701 Settlement proposed for 01/07/2025"})) << "the buyer does not give it";
}

TEST_F(AgendaRules, ConditionsAreMatchedByNumber) {
    // The first row has a blank number and the others carry 2, 3 and 4, so a wrong match would
    // remove a row the test still expects.
    const long one = Task("8", "one", ""), two = Task("8", "two", "2"), three = Task("8", "three", "3"),
               four = Task("8", "four", "4");
    Run([](ContractDetailsRecord& r) {
        // The array counts from 0, so special[2] is condition 3.
        r.special[2].complyDate = "20/05/2025";
        r.special[2].days = 2;
    });
    EXPECT_TRUE(o.Live(one) && o.Live(two) && o.Live(four));
    EXPECT_FALSE(o.Live(three));
    const Row added = o.Rows(kFile).back();
    EXPECT_EQ(added.entry.specNumber, "3");
    // 20/05 less 2 days is 18/05, still after today, so it is not moved.
    EXPECT_EQ(added.entry.date, "20250518");
    EXPECT_EQ(added.entry.modeNote, "Special Conditions #3 due on  20/05/2025");

    // A blank number is condition 1; the days alone count as a change.
    Run([](ContractDetailsRecord& r) { r.special[0].days = 4; });
    EXPECT_FALSE(o.Live(one));
    EXPECT_TRUE(o.Live(two) && o.Live(four));
}

TEST_F(AgendaRules, ClearedSettlementDateRemovesItsRows) {
    // Written straight into the stored record so that clearing the date is a change; from blank to
    // blank the rules would have nothing to do.
    ASSERT_TRUE(o.Write(kCondsTable, CondsRecord(), "DATESETT", "20250630"));
    ASSERT_TRUE(o.Setting("RateTCDy", "7"));
    ASSERT_TRUE(o.Setting("AGENDA1", "10"));
    o.doc->SetActingCode("B");
    // Modes 0, 5 and H depend on settlement and must go; the finance row of mode 2 must stay.
    for (const char* mode : {"0", "5", "H", "2"}) Task(mode);
    Run([](ContractDetailsRecord& r) { r.settlementDate = ""; });
    EXPECT_EQ(Tasks(), (List{"2 20250401 old"}));

    // Set again with a booked date: no proposal, the follow-up before settlement.
    ASSERT_TRUE(o.Setting("RateTCDy", "0"));
    // With an actual settlement date there is no proposal row. The follow-up comes from AGENDA1:
    // 30/06 less 10 days is 20/06.
    Run([](ContractDetailsRecord& r) {
        r.settlementDate = "30/06/2025";
        r.actualSettlement = "30/06/2025";
    });
    EXPECT_EQ(Tasks(), (List{"2 20250401 old", "H 20250620 Follow up Deposit less Commisssion on 20/06/2025"}));
}

TEST_F(AgendaRules, BookedSettlementFollowUps) {
    ASSERT_TRUE(o.Setting("AGENDA2", "14"));
    ASSERT_TRUE(o.Setting("AGENDA3", "60"));
    Task("I");
    Run([](ContractDetailsRecord& r) { r.actualSettlement = "30/06/2025"; });
    EXPECT_EQ(Tasks(), (List{"I 20250714 Follow up Rates & Taxes on 14/07/2025", "J 20250829 Archive file on 29/08/2025"}));
    EXPECT_TRUE(o.IndexesSound()) << "rows are appended with every tag kept";
}

TEST_F(AgendaRules, UnreadableSettingsChangeNothing) {
    Task("2");
    DATA4* settmisc = d4open(o.Builder(), o.TablePath(agendatest::kSettmiscTable));
    ASSERT_NE(settmisc, nullptr);
    // Takes out records 1 to 1000 of the settings table, leaving the rules no settings to read.
    ASSERT_EQ(d4zap(settmisc, 1, 1000), 0);
    d4close(settmisc);
    Run([](ContractDetailsRecord& r) {
        r.financeDueDate = "20/05/2025";
        r.subjectToFinance = 1;
    });
    // The old finance row survives although the finance details changed: the settings are needed
    // before anything is removed.
    EXPECT_EQ(Tasks(), (List{"2 20250401 old"}));
    EXPECT_EQ(o.boxes.Texts(), std::vector<CString>{agenda::kAgendaUpdateError});
}

// The cancelled file gets no finance row although its date and tick are given, but the deposit row
// is still written.
TEST_F(AgendaRules, DepositDueStaysForACancelledFileUntilPaid) {
    Run([](ContractDetailsRecord& r) {
        r.depositDueDate = "20/05/2025";
        r.cancelDate = "13/05/2025";
        r.financeDueDate = "20/05/2025";
        r.subjectToFinance = 1;
    });
    EXPECT_EQ(Tasks(), (List{"A 20250520 Deposit Due by 20/05/2025"}));
    // The due date is the one already saved, so the paid tick is what takes the row away.
    Run([](ContractDetailsRecord& r) {
        r.depositDueDate = "20/05/2025";
        r.depositPaid = 1;
    });
    EXPECT_EQ(Tasks(), List{});
}

// Three stages: one record held, the whole table held, then nothing held. The stored details are
// saved in each stage even when the agenda could not follow.
TEST_F(AgendaRules, RowsHeldElsewhereAreReportedOnceAndTheOtherRulesRun) {
    const long finance = Task("2"), rates = Task("I");
    DATA4* other = d4open(o.Builder(), o.TablePath(kAgendaTable));
    ASSERT_NE(other, nullptr);
    ASSERT_EQ(d4lock(other, finance), 0);
    Run([](ContractDetailsRecord& r) {
        r.financeDueDate = "20/05/2025";
        r.subjectToFinance = 1;
        r.actualSettlement = "30/06/2025";
    });
    EXPECT_TRUE(o.Live(finance)) << "a refused record lock leaves the row";
    EXPECT_FALSE(o.Live(rates)) << "the later rules still ran";
    EXPECT_EQ(Tasks(), (List{"2 20250401 old"})) << "a record held elsewhere refuses the table lock too";
    EXPECT_EQ(o.boxes.Texts(), std::vector<CString>{agenda::kAgendaUpdateError});

    // The whole table held: nothing is removed or written, and it is said once.
    d4unlock(other);
    // The record lock is given up first and replaced by a lock on the whole table, which refuses
    // both removing and adding.
    ASSERT_EQ(d4lockAll(other), 0);
    o.boxes.Clear();
    // Finance, sale and deposit all change and all fail, yet a single message is expected for the
    // run.
    Run([](ContractDetailsRecord& r) {
        r.financeDueDate = "21/05/2025";
        r.saleDueDate = "21/05/2025";
        r.subjectToSale = 1;
        r.depositDueDate = "22/05/2025";
    });
    d4close(other);
    EXPECT_EQ(Tasks(), (List{"2 20250401 old"}));
    EXPECT_EQ(o.boxes.Texts(), std::vector<CString>{agenda::kAgendaUpdateError});

    // Free again: the finance row is rebuilt from the new date.
    o.boxes.Clear();
    // The blocked run saved 21/05 in the details, so a new date is needed to trigger the rule
    // again. The finance tick is still stored from before, and AGENDAREM at 0 puts the reminder on
    // 23/05 itself.
    Run([](ContractDetailsRecord& r) { r.financeDueDate = "23/05/2025"; });
    EXPECT_EQ(Tasks(), (List{"2 20250523 Finance Approval due on 23/05/2025"}));
    EXPECT_TRUE(o.boxes.Texts().empty());
}

}  // namespace
