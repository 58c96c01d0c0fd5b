// The roll-over step of the log-on with the installed pass, on a test office on Wednesday
// 14/05/2025: the first start of the day runs the pass, then the diary carry-forward, and
// records the day; a second start runs neither; an agenda held elsewhere ends the start.
#include "agenda/install.h"
#include "agenda/tests/agenda_office.h"
#include "shell/daily_agenda_seam.h"
#include "shell/startup/logon_steps.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class LogOnRollOver : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(o.ready);
        agenda::InstallServices();
        ASSERT_TRUE(o.Write(kSetupTable, 1, "LastDate", "20250513"));
        ASSERT_TRUE(o.AddFile("2025/0001", {{"P_SETTCOMP", "TEST"}}));
        row = o.AddRow({{"REFNUM", "2025/0001"}, {"MODE", "9"}, {"DATE", "20250521"}, {"MODENOTE", "note"},
                        {"TAGNAME", "JOHN"}});
        ASSERT_NE(o.Add(kDiaryTable, {{"DATE", "20250513"}, {"USER", "1"}, {"NOTES", "Ring the bank"}}), 0);
        ASSERT_NE(row, 0);
    }
    void TearDown() override { agenda::RemoveServices(); }

    // The host's services, with the pass watched: the diary is still untouched when it runs.
    shell::DayServices Services() {
        shell::DayServices day;
        std::function<bool()> pass = shell::DailyAgendaRollOverFor(*o.doc);
        EXPECT_TRUE(bool(pass));
        day.processDailyAgenda = [this, pass] {
            log.push_back(o.Find(kDiaryTable, "DATE", "20250514").empty() ? "pass" : "pass after the diary");
            return pass();
        };
        return day;
    }
    CString LastDate() { return o.Read(kSetupTable, 1, "LastDate"); }

    agendatest::AgendaOffice o;
    coretest::CloseRecorder closes;
    std::vector<std::string> log;
    long row = 0;
};

TEST_F(LogOnRollOver, FirstStartOfTheDayRollsOverThenCarriesTheDiary) {
    EXPECT_TRUE(shell::PrepareWorkingDay(*o.doc, Services()));
    EXPECT_EQ(log, std::vector<std::string>{"pass"});
    EXPECT_EQ(o.Entry(row).tagName, "") << "the pass ran";
    EXPECT_EQ(o.Find(kDiaryTable, "DATE", "20250514").size(), 1u) << "the carry-forward ran";
    EXPECT_EQ(LastDate(), "20250514");

    // A second start that day: neither runs.
    ASSERT_TRUE(o.Write(kAgendaTable, row, "TAGNAME", "JOHN"));
    log.clear();
    EXPECT_TRUE(shell::PrepareWorkingDay(*o.doc, Services()));
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(o.Entry(row).tagName, "JOHN");
    EXPECT_EQ(o.Find(kDiaryTable, "DATE", "20250514").size(), 1u);
    EXPECT_EQ(closes.count, 0);
}

TEST_F(LogOnRollOver, AgendaHeldElsewhereEndsTheStart) {
    DATA4* other = d4open(o.Builder(), o.TablePath(kAgendaTable));
    ASSERT_NE(other, nullptr);
    ASSERT_EQ(d4lockAll(other), 0);
    o.boxes.Clear();
    EXPECT_FALSE(shell::PrepareWorkingDay(*o.doc, Services()));
    d4close(other);
    EXPECT_EQ(o.boxes.Texts(), std::vector<CString>{"Unable to update the daily agenda and diary. Try starting Norva "
                                                    "again\nIf problem persist contact Ferrowin.\n"});
    EXPECT_EQ(closes.count, 1);
    EXPECT_EQ(LastDate(), "20250513");
    EXPECT_EQ(o.Entry(row).tagName, "JOHN");
    EXPECT_TRUE(o.Find(kDiaryTable, "DATE", "20250514").empty()) << "no carry-forward after a failed pass";
}

TEST(LogOnRollOverSeam, NothingInstalledLeavesTheStepWithoutAPass) {
    agendatest::AgendaOffice o;
    agenda::RemoveServices();
    EXPECT_FALSE(bool(shell::DailyAgendaRollOverFor(*o.doc)));
}

}  // namespace
