// The agent details record on the test office: load and save, ACTINGFOR, the commission
// shares, the stamp duty task with its date and its refusals, and a refused props lock.
#include "file/agent_details.h"

#include "file/calc_services.h"
#include "file/tests/party_office.h"

namespace {

using namespace file;

// Counted in a global because the installed lambda captures nothing; the fixture's constructor
// sets it back to 0 for each test.
int g_recalculations = 0;

class AgentRecord : public partytest::PartyTest {
protected:
    AgentRecord() {
        g_recalculations = 0;
        // Stands in for the calculation: it checks that a save asks for level 0 with both tables
        // open and counts the call. The set it replaces is put back by the destructor.
        m_previous = SetSettlementCalcServices(
            {[](CSettlementDoc&, int level, DATA4* props, DATA4* conds, DATA4*, int) {
                EXPECT_EQ(level, 0);
                EXPECT_NE(props, nullptr);
                EXPECT_NE(conds, nullptr);
                ++g_recalculations;
            }});
        doc().SetFirmCode("DEMO");
        // The contract date and the number of days from which the stamp duty task is dated: 5
        // March 2024 and 30 days give 4 April 2024.
        SetField(kCondsTable, conds, "DATECONT", "20240305");
        SetField(partytest::kSettmiscTable, 1, "RateSDDy", "30");
    }
    ~AgentRecord() override { SetSettlementCalcServices(m_previous); }

    AgentDetails Loaded() {
        AgentDetails d;
        // EXPECT and not ASSERT, since a fatal assertion returns without a value and cannot be
        // used in a function that returns one.
        EXPECT_TRUE(LoadAgentDetails(doc(), d));
        return d;
    }
    CString Props(const char* field) { return office.Read(kPropsTable, props, field); }
    long Tasks() { return office.Count(kAgendaTable); }

private:
    SettlementCalcServices m_previous;
};

TEST_F(AgentRecord, TheFieldsGoAndComeBack) {
    AgentDetails d = Loaded();
    d.seller.commission = 30;
    // The other share is worked out from the text of the first: 100 less 30 is 70. An empty text
    // counts as 0 and gives 100, as the last line checks.
    d.buyer.commission = OtherCommission("30");
    d.seller.repCode = "JB", d.seller.repName = "Jim Beam", d.seller.agencyCode = "RE1";
    // The outer blanks are there to be removed: "  R-1 " comes back as "R-1" and "SUB1  " as
    // "SUB1".
    d.seller.realReference = "  R-1 ", d.buyer.conveyancer = "Ann Lee", d.buyer.email = "ann@example.com";
    d.subAgent = "SUB1  ", d.subCompany = "RE2", d.subContact = "Sue Sub";
    ASSERT_EQ(SaveAgentDetails(doc(), d).outcome, AgentSave::Saved);
    EXPECT_EQ(g_recalculations, 1);
    const AgentDetails back = Loaded();
    EXPECT_EQ(back.seller.commission, 30);
    EXPECT_EQ(back.buyer.commission, 70);
    EXPECT_EQ(back.seller.realReference, "R-1");
    EXPECT_EQ(back.seller.repName, "Jim Beam");
    EXPECT_EQ(back.buyer.email, "ann@example.com");
    EXPECT_EQ(back.subAgent, "SUB1");
    EXPECT_EQ(back.subContact, "Sue Sub");
    EXPECT_EQ(OtherCommission(""), 100);
}

// The firm's code on both sides gives B, on the buyer's side P, on the seller's side V, and on
// neither an empty field. Blanks round the code do not count, so " DEMO " is still the firm.
TEST_F(AgentRecord, ActingForFollowsTheTwoSettlementAgencies) {
    struct Case {
        const char* buyer;
        const char* seller;
        const char* acting;
    };
    for (const Case& c : {Case{"DEMO", "DEMO", "B"}, Case{"DEMO", "OTHER", "P"}, Case{" DEMO ", "", "P"},
                          Case{"OTHER", "DEMO", "V"}, Case{"OTHER", "", ""}}) {
        AgentDetails d = Loaded();
        d.buyer.settlementCode = c.buyer;
        d.seller.settlementCode = c.seller;
        // With the contract date empty there is no day to count a stamp duty task from, which
        // keeps this test to ACTINGFOR.
        SetField(kCondsTable, conds, "DATECONT", "");
        ASSERT_EQ(SaveAgentDetails(doc(), d).outcome, AgentSave::Saved);
        EXPECT_EQ(Props("ACTINGFOR"), c.acting) << c.buyer << "/" << c.seller;
    }
}

// The task is due on the change to the firm's code, not on the code being there: a second save of
// the same data adds nothing.
TEST_F(AgentRecord, BecomingTheBuyersAgencyAddsOneStampDutyTask) {
    AgentDetails d = Loaded();
    d.buyer.settlementCode = "DEMO";
    AgentSaveResult r = SaveAgentDetails(doc(), d);
    EXPECT_TRUE(r.taskAdded);
    ASSERT_EQ(Tasks(), 1);
    // From 5 March, 26 days reach the end of the month and 4 more give 4 April. The date field
    // holds year, month, day, while the note shows the day first.
    EXPECT_EQ(office.Read(kAgendaTable, 1, "DATE"), "20240404");
    EXPECT_EQ(office.Read(kAgendaTable, 1, "MODE"), "4");
    EXPECT_EQ(office.Read(kAgendaTable, 1, "STATUS"), "");
    EXPECT_EQ(office.Read(kAgendaTable, 1, "REFNUM"), partytest::kFile);
    EXPECT_EQ(office.Read(kAgendaTable, 1, "MODENOTE"), "Stamp Duty Assessment due on 04/04/2024");
    EXPECT_EQ(office.Read(kAgendaTable, 1, "CONVEY"), "MARY");

    r = SaveAgentDetails(doc(), Loaded());
    EXPECT_FALSE(r.taskDue) << "unchanged";
    EXPECT_EQ(Tasks(), 1);

    // Another file, cancelled.
    d = Loaded();
    // Another agency is saved first, so that the return to DEMO is a real change. Otherwise the
    // last check would pass because nothing changed and would say nothing about the cancellation
    // date.
    d.buyer.settlementCode = "OTHER";
    SaveAgentDetails(doc(), d);
    SetField(kCondsTable, conds, "DATECANC", "20240310");
    d.buyer.settlementCode = "DEMO";
    EXPECT_FALSE(SaveAgentDetails(doc(), d).taskDue);
    EXPECT_EQ(Tasks(), 1);
}

// Two different reasons for no task. With 0 days the change is still reported as due but nothing
// is added; with "demo" it is not due at all.
TEST_F(AgentRecord, NoDaysOrLowerCaseGiveNoTask) {
    SetField(partytest::kSettmiscTable, 1, "RateSDDy", "0");
    AgentDetails d = Loaded();
    d.buyer.settlementCode = "DEMO";
    EXPECT_TRUE(SaveAgentDetails(doc(), d).taskDue);
    EXPECT_EQ(Tasks(), 0);
    SetField(partytest::kSettmiscTable, 1, "RateSDDy", "30");
    d.buyer.settlementCode = "demo";
    // The stored code is emptied so that the next save is a change of agency again, and the small
    // letters are what is left to refuse it.
    SetField(kPropsTable, props, "P_SETTCOMP", "");
    EXPECT_FALSE(SaveAgentDetails(doc(), d).taskDue) << "the firm's code is compared exactly";
}

// The task is a side step of the save. When the agenda is locked the user is told, but the outcome
// is still Saved, the agency is written and the settlement is recalculated.
TEST_F(AgentRecord, AnAgendaHeldByAnotherProcessIsSaidAndTheAgentsAreSaved) {
    OtherLock lock;
    LockWhole(kAgendaTable, lock);
    AgentDetails d = Loaded();
    d.buyer.settlementCode = "DEMO";
    // Earlier messages are dropped so that the comparison below sees just those of this save.
    office.boxes.Clear();
    const AgentSaveResult r = SaveAgentDetails(doc(), d);
    EXPECT_EQ(r.outcome, AgentSave::Saved);
    EXPECT_FALSE(r.taskAdded);
    EXPECT_EQ(office.boxes.Texts(), (std::vector<CString>{kStampDutyTaskRefused}));
    EXPECT_EQ(Props("P_SETTCOMP"), "DEMO");
    EXPECT_EQ(g_recalculations, 1);
}

TEST_F(AgentRecord, ARefusedPropsLockSaysNothingWasSaved) {
    // The record is locked through a second handle opened with the office's own builder, so the
    // document meets it as a lock held by someone else.
    DATA4* other = d4open(office.office.Builder(), office.TablePath(kPropsTable));
    ASSERT_NE(other, nullptr);
    ASSERT_EQ(d4lock(other, props), 0);
    AgentDetails d = Loaded();
    d.buyer.settlementCode = "DEMO";
    office.boxes.Clear();
    EXPECT_EQ(SaveAgentDetails(doc(), d).outcome, AgentSave::Locked);
    // The lock is given up before the table is read again below.
    d4unlock(other);
    d4close(other);
    EXPECT_EQ(office.boxes.Texts(), (std::vector<CString>{kAgentDetailsInUse}));
    EXPECT_EQ(Props("P_SETTCOMP"), "");
    EXPECT_EQ(Tasks(), 0);
    EXPECT_EQ(g_recalculations, 0);
}

// Whole calendar days are added over month ends, the leap day and the new year: from 20 December,
// 11 days reach the 31st, 31 more the end of January, and the last 13 give 13 February. Adding
// blocks of 24 hours to local time could miss by a day where the clocks change. An empty date
// stays empty.
TEST(AgentDates, CalendarDaysAreAdded) {
    EXPECT_EQ(AddCalendarDays("20240305", 30), "20240404");
    EXPECT_EQ(AddCalendarDays("20240215", 14), "20240229");
    EXPECT_EQ(AddCalendarDays("20231220", 55), "20240213");
    // Across the change to and from daylight saving in the eastern states.
    EXPECT_EQ(AddCalendarDays("20240401", 180), "20240928");
    EXPECT_EQ(AddCalendarDays("20241001", 10), "20241011");
    EXPECT_EQ(AddCalendarDays("", 5), "");
}

}  // namespace
