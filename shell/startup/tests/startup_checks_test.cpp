// The start-up's first steps on a test office: the regional-format check (through the
// whole sequence, which it must end), and the setup record read at start: the print port
// correction, the print-server names, the office statistics date and the template folder.
#include "core/settings.h"
#include "platform/win/registry.h"
#include "platform/win/win_error.h"
#include "shell/startup/startup_checks.h"
#include "shell/startup/tests/startup_support.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using startuptest::MakeSetup;
using startuptest::ReadField;

// Creates the key when it is absent, so it works straight after the key has been deleted. A failed
// assertion here leaves only this helper: the calling test goes on.
void SetInternational(const char* name, const char* value) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyA(HKEY_CURRENT_USER, "Control Panel\\International", &key), ERROR_SUCCESS);
    // The length counts the closing zero, which REG_SZ data must include.
    RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value), DWORD(std::strlen(value) + 1));
    RegCloseKey(key);
}

// Members are destroyed in reverse order of declaration, so the session goes before the recorders
// and the office it was made from. Tests that need untouched session fields for each case make
// their own session instead of using this one.
class StartUpChecks : public ::testing::Test {
protected:
    void SetUp() override { doc = office.NewSession(); }

    startuptest::EnvironmentGuard environment;
    coretest::OfficeFixture office;
    coretest::MessageBoxRecorder boxes;
    coretest::CloseRecorder closes;
    std::unique_ptr<CSettlementDoc> doc;
};

// RegionalFormatProblem takes the two formats as values, so the rules are tried here without an
// office or a registry.
TEST(RegionalFormats, OnlyDayFirstDatesWithTwoDecimalsPass) {
    struct Case {
        const char* shortDate;
        int digits;
        const char* problemStart;  // "" for none
    } cases[] = {
        {"d/MM/yyyy", 2, ""},
        {"dd.MM.yy", 2, ""},
        {"", 2, ""},  // no format given: not checked
        {"MM/dd/yyyy", 2, "It appears that the date format on this computer is incorrect.\nDates have the format MM/dd/yyyy instead"},
        {"yyyy-MM-dd", 2, "It appears that the date format"},
        {"d/MM/yyyy", 3, "It appears that the numeric format on this computer is incorrect.\nNumeric format should be 2"},
        {"d/MM/yyyy", 0, "It appears that the numeric format"},
    };
    for (const Case& c : cases) {
        CString problem = shell::RegionalFormatProblem({c.shortDate, c.digits});
        // Only the start of the message is compared. For "" this compares nothing with nothing and
        // holds for any message, so the next check is the one that proves a passing format gives
        // no text.
        EXPECT_EQ(problem.Left(int(std::strlen(c.problemStart))), CString(c.problemStart)) << c.shortDate << " " << c.digits;
        EXPECT_EQ(problem.IsEmpty(), c.problemStart[0] == 0) << c.shortDate << " " << c.digits;
    }
}

// Each case writes one value into an emptied key, so the date format of the first case cannot
// cause the message expected in the second.
TEST_F(StartUpChecks, MonthFirstOrThreeDigitsEndTheStartUp) {
    struct Case {
        const char* name;
        const char* value;
        const char* text;
    } cases[] = {
        {"sShortDate", "M/d/yyyy",
         "It appears that the date format on this computer is incorrect.\nDates have the format M/d/yyyy instead of "
         "d/MM/yyyy.\n\n.Please check your date settings in the control panel"},
        {"iDigits", "3",
         "It appears that the numeric format on this computer is incorrect.\nNumeric format should be 2 digits after "
         "decimal.\n\n.Please check your Region settings in the control panel"},
    };
    ASSERT_TRUE(MakeSetup(office, {{"PaperLeng", "79"}}));
    for (const Case& c : cases) {
        SHDeleteKeyA(HKEY_CURRENT_USER, "Control Panel\\International");
        SetInternational(c.name, c.value);
        boxes.Clear();
        closes.count = 0;
        // Both cases share one session and one recorder. Without these resets the second case
        // could pass on what the first left behind.
        doc->m_disconnected = 0;
        startuptest::RecordingHost host(*doc);
        EXPECT_FALSE(shell::StartUp(host, 10));
        // Exactly one box: the start-up stops at the first problem. As an assertion it also keeps
        // the next line from indexing an empty list.
        ASSERT_EQ(boxes.Texts().size(), 1u) << c.name;
        EXPECT_EQ(boxes.Texts()[0], CString(c.text));
        EXPECT_EQ(closes.count, 1);
        EXPECT_EQ(doc->m_disconnected, 1);
        EXPECT_TRUE(host.logOns.empty());
    }
}

// The limit lies between 1024, which is replaced by 23166, and 1025, which stays. Empty and
// non-numeric text is replaced like a port that is too low. The corrected port must reach both the
// setup record and the session.
TEST_F(StartUpChecks, PrintPortBelowTheReservedRangeIsCorrected) {
    struct Case {
        const char* stored;
        const char* after;
        int port;
    } cases[] = {{"1024", "23166", 23166}, {"1025", "1025", 1025}, {"", "23166", 23166},
                 {"abc", "23166", 23166},  {"30000", "30000", 30000}};
    for (const Case& c : cases) {
        // The date in SEC3DRBIN lies far ahead of the office clock, so the office statistics do
        // not fall due and interfere.
        ASSERT_TRUE(MakeSetup(office, {{"PaperLeng", "79"}, {"Section3", c.stored}, {"SEC3DRBIN", "20990101"}}));
        auto session = office.NewSession();
        startuptest::RecordingHost host(*session);
        shell::StartUpValues values;
        ASSERT_TRUE(shell::LoadSetupSettings(host, values));
        EXPECT_EQ(ReadField(office, "setup.dbf", "Section3"), CString(c.after)) << c.stored;
        EXPECT_EQ(session->m_printServerPort, c.port) << c.stored;
        EXPECT_EQ(values.databaseVersion, 79);
    }
}

// A stored name wins. With none stored, LOCALHOST gives the machine's own name and any other
// address gives the address itself. The result is in upper case each time: "printbox" becomes
// "PRINTBOX".
TEST_F(StartUpChecks, EmptyServerNamesComeFromTheMachineOrTheServerAddress) {
    struct Case {
        const char* serverAddress;
        const char* stored;
        const char* expected;
    } cases[] = {
        {"LOCALHOST", "", "OFFICE-PC"},
        {"server01", "", "SERVER01"},
        {"server01", "printbox", "PRINTBOX"},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(MakeSetup(office, {{"PaperLeng", "79"}, {"PRNTSERV", c.stored}, {"SETTSERV", c.stored},
                                       {"SEC3DRBIN", "20990101"}}));
        auto session = office.NewSession();
        // Both must be set before the load, which picks its fallback from them.
        session->m_serverAddress = c.serverAddress;
        session->m_machineName = "office-pc";
        startuptest::RecordingHost host(*session);
        shell::StartUpValues values;
        ASSERT_TRUE(shell::LoadSetupSettings(host, values));
        EXPECT_EQ(session->GetPrintServer(), CString(c.expected)) << c.serverAddress << "/" << c.stored;
        EXPECT_EQ(session->m_settlementServer, CString(c.expected));
    }
}

// A run moves the date to 20240616, two days after the clock's day. Yearly counts are asked for
// when the stored date lies in another month or year: 20240531 gets them, 20240613 does not, and
// 20230620 does although its month is also June.
TEST_F(StartUpChecks, OfficeStatisticsRunWhenTheirDateHasPassed) {
    // The office clock stands at 14/06/2024 09:30.
    struct Case {
        const char* stored;
        int runs;           // 0 or 1
        bool withCounts;    // when run
        const char* after;  // SEC3DRBIN afterwards
    } cases[] = {
        {"2024061", 1, true, "20240616"},   // seven characters: counts as 2000
        {"20240613", 1, false, "20240616"}, // due, same month: no yearly counts
        {"20230620", 1, true, "20240616"},  // the same month a year ago: counts
        {"20240531", 1, true, "20240616"},
        {"20240614", 1, false, "20240616"}, // the start of today lies before now
        {"20240615", 0, false, "20240615"},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(MakeSetup(office, {{"PaperLeng", "79"}, {"SEC3DRBIN", c.stored}}));
        startuptest::RecordingHost host(*doc);
        shell::StartUpValues values;
        ASSERT_TRUE(shell::LoadSetupSettings(host, values));
        ASSERT_EQ(int(host.statistics.size()), c.runs) << c.stored;
        // The list has an entry only when a run was expected. The assertion above has already
        // matched its size to that number.
        if (c.runs) EXPECT_EQ(host.statistics[0], c.withCounts) << c.stored;
        EXPECT_EQ(ReadField(office, "setup.dbf", "SEC3DRBIN"), CString(c.after)) << c.stored;
    }
}

// Several values change on the way: "abc" arrives as "ABC", and 20240610 as 10/06/2024. The
// version is 78 here and 79 in the other tests, so a fixed number could not pass both.
TEST_F(StartUpChecks, SettingsAndSetupFieldsReachTheSession) {
    ASSERT_TRUE(MakeSetup(office, {{"PaperLeng", "78"}, {"Company", "abc"}, {"SEC3BIN", "1793"},
                                   {"DOCPATH", "t:\\docs"}, {"LICENSENUM", "412"}, {"SEC3DRBIN", "20990101"},
                                   {"LastDate", "20240610"}, {"SEC1DRAFT", "Draft One"}}));
    startuptest::RecordingHost host(*doc);
    shell::StartUpValues values;
    ASSERT_TRUE(shell::LoadSetupSettings(host, values));
    EXPECT_EQ(doc->GetFirmCode(false), CString("ABC"));
    EXPECT_EQ(doc->UserRights.UserConfiguration, 1793);
    EXPECT_EQ(ReadSettingInt("Settings", "UserConfiguration", 0), 1793);
    EXPECT_EQ(doc->GetTemplateFolder(), CString("t:\\docs"));
    EXPECT_EQ(ReadSettingString("Settings", "DocumentLocation", ""), CString("t:\\docs"));
    EXPECT_EQ(ReadSettingString("Settings", "Scratch", ""), office.scratchDir);
    EXPECT_EQ(values.serverBuild, 412);
    EXPECT_EQ(values.databaseVersion, 78);
    EXPECT_EQ(values.lastDate, CString("10/06/2024"));
    EXPECT_EQ(doc->m_draftPrinter, CString("Draft One"));
    EXPECT_EQ(doc->m_purchaserSwitch, 1);

    // A template folder the user set wins over the office's.
    WriteSettingString("Settings", "DocumentLocation", "t:\\mine");
    // The record still holds t:\docs. The first load had copied that into the empty setting; this
    // one finds the setting filled and must leave it.
    ASSERT_TRUE(shell::LoadSetupSettings(host, values));
    EXPECT_EQ(doc->GetTemplateFolder(), CString("t:\\mine"));
}

// No setup table is made here, and the address is not LOCALHOST, which makes this session a
// workstation.
TEST_F(StartUpChecks, MissingSetupTableEndsAWorkstationsStartUp) {
    doc->m_serverAddress = "server01";
    startuptest::RecordingHost host(*doc);
    shell::StartUpValues values;
    EXPECT_FALSE(shell::LoadSetupSettings(host, values));
    ASSERT_FALSE(boxes.Texts().empty());
    // Only the last box is fixed. Other messages may come before it.
    EXPECT_EQ(boxes.Texts().back(), CString("Unable to open setup file. Please contact Ferrowin Immediately"));
    EXPECT_EQ(closes.count, 1);
}

}  // namespace
