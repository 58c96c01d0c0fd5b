// The log-on against a users table: the table of log-on cases (unknown name, inactive
// account, refused record lock, wrong password, base records, typed options, the master
// password, a forced log-on), the rights and configuration words, typed options, and the
// start-of-day gate on server and workstation.
#include "core/logon_password.h"
#include "core/settings.h"
#include "core/user_message.h"
#include "shell/startup/logon.h"
#include "shell/startup/tests/startup_support.h"
#include "shell/startup/user_rights.h"
#include "platform/win/testing/cheap_hashes.h"

#include <gtest/gtest.h>

#include <deque>
#include <fstream>
#include <sstream>

namespace {

using startuptest::ReadField;

// The log-on tests drive shell::LogOnUser with a scripted prompt in place of the dialog. Show
// takes the next attempt from the front of the queue and answers IDOK; an empty queue answers
// IDCANCEL, which ends a log-on that keeps asking. The LogOn fixture builds the users table, its
// index and a session, and its Run method makes the call and gathers the messages and the reindex
// count. Outcomes are then read from the session, the settings and the table on disk. The
// LogOnRules test needs none of this, as it checks two functions that work on their arguments
// alone.
class ScriptedPrompt : public shell::LogOnPrompt {
public:
    struct Attempt {
        const char* name;
        const char* password;
        int reindex = 0;
    };
    ScriptedPrompt(std::initializer_list<Attempt> attempts) : m_attempts(attempts) {}
    explicit ScriptedPrompt(const std::deque<Attempt>& attempts) : m_attempts(attempts) {}
    int Show(shell::LogOnEntry& entry) override {
        // Copied before the fields are filled in, so shown keeps the entry as the caller passed
        // it.
        shown.push_back(entry);
        if (m_attempts.empty()) return IDCANCEL;
        Attempt a = m_attempts.front();
        m_attempts.pop_front();
        entry.userName = a.name;
        entry.password = a.password;
        entry.reindex = a.reindex;
        return IDOK;
    }
    std::vector<shell::LogOnEntry> shown;

private:
    std::deque<Attempt> m_attempts;
};

const char* const kUnknown =
    "You are not a registered user of Norva+ for Windows\n\nPlease contact your system administrator for more information.";
const char* const kWrongPassword =
    "You have not entered the correct password for this user\n\nPlease contact your system administrator for more "
    "information.";
const char* const kInactive = "This user account is Inactive\nPlease log in with a different User Name\n";
const char* const kInUse = "The user record for this login name is already in use\nPlease log in with a different User Name\n";

// Fixture with seven users whose record numbers the tests rely on. A new user goes at the end of
// the list, or the numbers in the tests must change with it.
class LogOn : public ::testing::Test {
protected:
    // Runs once for the suite, before a fixture object exists, so it needs a CheapPasswordHashes
    // of its own; the member below covers the test bodies. The two hashes are then shared by all
    // tests.
    static void SetUpTestSuite() {
        win::testing::CheapPasswordHashes cheap;
        s_hash = HashLogOnPassword("secret");
        s_hash2 = HashLogOnPassword("other");
    }
    win::testing::CheapPasswordHashes cheapHashes;
    void SetUp() override {
        ASSERT_TRUE(office.MakeCatalogTable(kUsersTable, {{"USERNAME", 'C', 10},   {"USERPASS", 'C', 128},
                                                          {"INACTIVE", 'L', 1},    {"USERGREET", 'C', 40},
                                                          {"USERFULL", 'C', 60},   {"USERSTATUS", 'C', 10},
                                                          {"USERJOBNO", 'C', 9},   {"USERLOG", 'L', 1},
                                                          {"USEREXFLAG", 'L', 1},  {"USERDAON", 'C', 8},
                                                          {"USERTION", 'C', 8},    {"USERIP", 'C', 20},
                                                          {"USERPROGID", 'C', 8},  {"USERTEAM", 'C', 10},
                                                          {"REP_FLAG", 'N', 5},    {"TRUST_FLAG", 'N', 5},
                                                          {"NORVA_FLAG", 'N', 5},  {"SETUP_FLAG", 'N', 5},
                                                          {"MISC_FLAG", 'N', 5},   {"TREP_FLAG", 'N', 5}}));
        const CString file = office.dataDir + "\\users.dbf";
        // SETUP_FLAG 1537 is 0x0601 and MISC_FLAG 20 is 0x0014. The blanks around T1 are there to
        // be trimmed. "secret" opens every record except JONES, which takes "other", so a test can
        // tell the password of JONES2 from that of JONES.
        Add({{"USERNAME", "SMITH"}, {"USERPASS", s_hash}, {"USERFULL", "John Smith"}, {"USERSTATUS", "AB"},
             {"SETUP_FLAG", "1537"}, {"MISC_FLAG", "20"}, {"REP_FLAG", "7"}, {"USERTEAM", " T1 "}});     // 1
        Add({{"USERNAME", "JONES"}, {"USERPASS", s_hash2}});                                          // 2
        Add({{"USERNAME", "JONES2"}, {"USERPASS", s_hash}});                                          // 3
        Add({{"USERNAME", "BROWN3"}, {"USERPASS", s_hash}});                                          // 4
        Add({{"USERNAME", "OLD"}, {"USERPASS", s_hash}, {"INACTIVE", "T"}});                           // 5
        Add({{"USERNAME", "BUSY"}, {"USERPASS", s_hash}, {"USERLOG", "T"}});                           // 6
        Add({{"USERNAME", "ADMIN"}, {"USERPASS", s_hash}, {"SETUP_FLAG", "1"}});                       // 7
        // The index is built after the rows are in, so it covers all seven. The tag list must end
        // with the all-null entry, and the table is closed again before the log-on opens it.
        DATA4* t = d4open(office.Builder(), file);
        TAG4INFO tags[] = {{"USER_TAG", "USERNAME", nullptr, 0, 0}, {nullptr, nullptr, nullptr, 0, 0}};
        ASSERT_NE(i4create(t, office.dataDir + "\\users.mdx", tags), nullptr);
        d4close(t);
        doc = office.NewSession();
        doc->m_firmCode = "ABC";
        doc->SetIpAddress("10.1.2.3");
        doc->SetSessionName("RDP-TCP#12345");
    }
    // Reads the whole file in binary mode, so line-end translation cannot hide or invent a
    // difference when a test compares the table before and after a log-on.
    std::string Bytes(const char* file) {
        std::ifstream in(office.Native(office.dataDir + "\\" + file), std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    void Add(const std::vector<std::pair<const char*, CString>>& values) {
        ASSERT_TRUE(office.AppendRow(office.dataDir + "\\users.dbf", values));
    }
    // Runs one log-on with a machine library that cannot be loaded. That gives one extra message
    // box, which is answered with IDOK here and taken off the front of texts, so a test compares
    // just the messages of the log-on itself. The time is the office clock in whole seconds.
    bool Run(ScriptedPrompt& prompt) {
        shell::LogOnServices services;
        services.reindexAll = [this] { ++reindexes; };
        services.machineLibrary = "nosuchprobe.dll";
        boxes.Answer(IDOK);  // the machine library's message
        bool ok = shell::LogOnUser(*doc, prompt, 0, office.clock.nowMicros() / 1000000, services);
        texts = boxes.Texts();
        if (!texts.empty() && texts[0] == "Unable To Load nosuchprobe.dll") texts.erase(texts.begin());
        return ok;
    }

    static CString s_hash, s_hash2;
    startuptest::EnvironmentGuard environment;
    coretest::OfficeFixture office;
    coretest::MessageBoxRecorder boxes;
    coretest::CloseRecorder closes;
    std::unique_ptr<CSettlementDoc> doc;
    std::vector<CString> texts;
    int reindexes = 0;
};
CString LogOn::s_hash, LogOn::s_hash2;

TEST(LogOnRules, TypedOptionsAndConfigurationWord) {
    // An option is cut from the name and the name put in upper case. On a workstation "/REINDEX"
    // is still cut off but not granted: "SMITH/REINDEX" gives SMITH with reindex false. A single
    // letter before it is too short, so "A/REINDEX" stays a name, while "ab/CONSOLE" is split.
    // "/CONSOLE" counts on both kinds of machine, also after a blank.
    struct Typed {
        const char* typed;
        bool server;
        const char* name;
        bool reindex, console;
    } typed[] = {
        {"smith/reindex", true, "SMITH", true, false}, {"SMITH/REINDEX", false, "SMITH", false, false},
        {"A/REINDEX", true, "A/REINDEX", false, false}, {"SMITH /CONSOLE", false, "SMITH", false, true},
        {"ab/CONSOLE", true, "AB", false, true},        {"JONES2", true, "JONES2", false, false},
    };
    for (const Typed& t : typed) {
        shell::TypedLogOn got = shell::ParseTypedLogOn(t.typed, t.server);
        EXPECT_EQ(got.name, CString(t.name)) << t.typed;
        EXPECT_EQ(got.reindex, t.reindex) << t.typed;
        EXPECT_EQ(got.console, t.console) << t.typed;
    }
    // The user's setup word adds no bits outside 0x0700: 0xFFFF on an office word of 0 gives
    // 0x0700, and 0x0300 on 0x0001 gives 0x0301. The server and the master password each bring all
    // three bits, so 0x0021 on the server becomes 0x0721. The office's own low bits stay.
    struct Word {
        int office;
        WORD setup;
        bool server, master;
        WORD expected;
    } words[] = {{0x0021, 0x0000, true, false, 0x0721}, {0x0001, 0x0300, false, false, 0x0301},
                 {0x0000, 0xFFFF, false, false, 0x0700}, {0x0000, 0x0000, false, true, 0x0700},
                 {0x0001, 0x0000, false, false, 0x0001}};
    for (const Word& w : words)
        EXPECT_EQ(shell::ConfigurationWord(w.office, w.setup, w.server, w.master), w.expected) << w.office;
}

TEST_F(LogOn, RefusedLogOnsCloseTheProgramWithTheirMessage) {
    // An inactive account asks again, and the empty queue then cancels. A wrong password does not:
    // the second SMITH attempt has the right password, yet it must not be reached, or the log-on
    // would succeed.
    struct Case {
        const char* name;
        std::deque<ScriptedPrompt::Attempt> attempts;
        std::vector<CString> texts;
    } cases[] = {
        {"unknown name", {{"NOBODY", "secret"}}, {kUnknown}},
        {"inactive, then cancel", {{"OLD", "secret"}}, {kInactive}},
        {"wrong password: no second try", {{"SMITH", "wrong"}, {"SMITH", "secret"}}, {kWrongPassword}},
        {"reindex asked by an unknown user", {{"NOBODY/REINDEX", "x"}}, {kUnknown}},
        {"already logged on, not forced", {{"BUSY", "secret"}}, {"This user is already logged on.\n\nForce logon by this user?"}},
    };
    for (const Case& c : cases) {
        // Messages and the close count add up over the loop, so both start afresh for each case.
        boxes.Clear();
        closes.count = 0;
        if (std::string(c.name).find("not forced") != std::string::npos) boxes.Answer(IDNO);
        const std::string before = Bytes("users.dbf");
        ScriptedPrompt prompt(c.attempts);
        EXPECT_FALSE(Run(prompt)) << c.name;
        EXPECT_EQ(texts, c.texts) << c.name;
        EXPECT_EQ(closes.count, 1) << c.name;
        EXPECT_EQ(doc->LoggedOnFlag, 0) << c.name;
        // A reindex typed with the name must not start for somebody who was refused.
        EXPECT_EQ(reindexes, 0) << c.name;
        // Nobody who failed the password marks the record, not even with this workstation.
        if (c.texts[0] == kWrongPassword) EXPECT_TRUE(Bytes("users.dbf") == before) << c.name;
    }
    // Checked after all the cases: record 1 is SMITH, the user of the wrong password case, and
    // carries neither an address nor a log-on mark.
    EXPECT_EQ(ReadField(office, "users.dbf", "USERIP", 1), CString(""));
    EXPECT_EQ(ReadField(office, "users.dbf", "USERLOG", 1), CString(""));
}

TEST_F(LogOn, ARecordRenamedBehindTheIndexIsADamagedIndex) {
    // SMITH becomes SMYTH in the table only: the index still finds record 1 for SMITH.
    std::string bytes = Bytes("users.dbf");
    // USERNAME is ten characters wide and padded with blanks. Replacing exactly ten bytes keeps
    // every later field in place, and the mixed-case "John Smith" in USERFULL does not match the
    // search.
    size_t at = bytes.find("SMITH     ");
    ASSERT_NE(at, std::string::npos);
    bytes.replace(at, 10, "SMYTH     ");
    std::ofstream(office.Native(office.dataDir + "\\users.dbf"), std::ios::binary | std::ios::trunc) << bytes;

    ScriptedPrompt prompt({{"smith", "secret"}});
    EXPECT_FALSE(Run(prompt));
    EXPECT_EQ(doc->LoggedOnFlag, 0);
    EXPECT_EQ(closes.count, 1);
    ASSERT_EQ(texts.size(), 1u);
    // Find returning 0 means the message begins with this text; the later check needs "Reindex"
    // anywhere in it.
    EXPECT_EQ(texts[0].Find(("The users index " + office.Native("T:\\data\\users.mdx") + " is damaged.").c_str()), 0)
        << texts[0].str();
    EXPECT_GE(texts[0].Find("Reindex"), 0) << texts[0].str();
    // The refused log-on must not write to the table, so the bytes are still those with SMYTH.
    EXPECT_TRUE(Bytes("users.dbf") == bytes);

    // The other names the index finds are still theirs.
    ScriptedPrompt jones({{"JONES", "other"}});
    // A new session replaces the refused one; the table and its index stay as they are.
    doc = office.NewSession();
    EXPECT_TRUE(Run(jones));
}

TEST_F(LogOn, ALockedRecordAsksAgainAndTheLastAttemptDecidesTheMessage) {
    DATA4* other = d4open(office.Builder(), office.dataDir + "\\users.dbf");
    // The test holds the lock on record 1 through its own handle while Run is under way, so the
    // log-on cannot get it. It reports the record as in use and asks again, and the second attempt
    // ends as unknown. The handle must stay open until Run returns.
    ASSERT_EQ(d4lock(other, 1), 0);
    ScriptedPrompt prompt({{"SMITH", "secret"}, {"NOBODY", "secret"}});
    EXPECT_FALSE(Run(prompt));
    d4close(other);
    EXPECT_EQ(texts, (std::vector<CString>{kInUse, kUnknown}));
}

TEST_F(LogOn, NumberedNameKeepsItsBaseRecord) {
    // A name ending in a digit belongs to the name without it if that record exists: JONES2 is
    // record 3 with base JONES in record 2. There is no BROWN, so BROWN3 is its own base, as is
    // SMITH without a digit.
    struct Case {
        const char* name;
        long own, base;
    } cases[] = {{"JONES2", 3, 2}, {"BROWN3", 4, 4}, {"SMITH", 1, 1}};
    for (const Case& c : cases) {
        doc = office.NewSession();
        doc->m_firmCode = "ABC";
        // The hash was made from "secret", so this also shows that the case of a typed password
        // does not matter. JONES2 gets in by its own hash, not by that of JONES.
        ScriptedPrompt prompt({{c.name, "SECRET"}});
        ASSERT_TRUE(Run(prompt)) << c.name;
        EXPECT_EQ(doc->m_logonUserRecord, c.own) << c.name;
        EXPECT_EQ(doc->m_baseUserRecord, c.base) << c.name;
        EXPECT_EQ(doc->GetUserName(true), CString(c.name));
        EXPECT_EQ(ReadField(office, "users.dbf", "USERLOG", c.own), CString("T"));
        // Date and time come from the office clock, which stands at 09:30 on 14 June 2024, and go
        // to the user's own record, not the base record.
        EXPECT_EQ(ReadField(office, "users.dbf", "USERDAON", c.own), CString("20240614"));
        EXPECT_EQ(ReadField(office, "users.dbf", "USERTION", c.own), CString("09:30:00"));
    }
    // The setting is kept per firm code, which is why each new session gets "ABC" again. SMITH is
    // the last case, so that name remains.
    EXPECT_EQ(ReadSettingString("Settings", "ABC-LastUser", ""), CString("SMITH"));
}

TEST_F(LogOn, OwnPasswordGivesTheRecordsRights) {
    ScriptedPrompt prompt({{"smith/console", "Secret"}});
    // A server address makes this session a workstation, so the configuration word does not get
    // the server's bits.
    doc->m_serverAddress = "server01";
    WriteSettingInt("Settings", "UserConfiguration", 0x0021);
    ASSERT_TRUE(Run(prompt));
    EXPECT_EQ(doc->GetSessionName(), CString("CONSOLE"));
    EXPECT_EQ(doc->UserRights.SETUP_FLAG, 1537);
    EXPECT_EQ(doc->UserRights.REP_FLAG, 7);
    // 0x0021 from the setting, plus 0x0601 & 0x0700 = 0x0600 from SETUP_FLAG, gives 0x0621. The
    // result is also written back to the setting.
    EXPECT_EQ(doc->UserRights.UserConfiguration, 0x0621);
    EXPECT_EQ(ReadSettingInt("Settings", "UserConfiguration", 0), 0x0621);
    // These three follow the user's record: Y, N, Y for SMITH, while JONES with empty flags gets N
    // three times in the next test.
    EXPECT_EQ(ReadSettingString("Settings", "CloseDocumentsAfterPrinting", ""), CString("Y"));
    EXPECT_EQ(ReadSettingString("Settings", "CloseDocumentsBeforePrinting", ""), CString("N"));
    EXPECT_EQ(ReadSettingString("Settings", "DisplayFees", ""), CString("Y"));
    EXPECT_EQ(ReadSettingString("Settings", "ConveyancerTeam", "-"), CString("T1"));
    EXPECT_EQ(doc->GetUserFullName(), CString("John Smith"));
    EXPECT_EQ(doc->GetUserTeam(), CString("T1"));
}

TEST_F(LogOn, MasterPasswordGivesEveryRightAndStatusX) {
    ASSERT_TRUE(StoreMasterPassword("Office Master"));
    EXPECT_TRUE(HasMasterPassword());
    // The record of JONES holds the hash of "other", so nothing but the master password can match
    // here, and again without regard to case.
    ScriptedPrompt prompt({{"JONES", "office master"}});
    ASSERT_TRUE(Run(prompt));
    const UserRightsWords& r = doc->UserRights;
    for (WORD w : {r.REP_FLAG, r.TRUST_FLAG, r.NORVA_FLAG, r.SETUP_FLAG, r.TREP_FLAG}) EXPECT_EQ(w, 0xFFFF);
    // The lowest bit stays clear in this word alone; the other five words are checked for all
    // sixteen bits or, for UserConfiguration, the three bits of 0x0700.
    EXPECT_EQ(r.MISC_FLAG, 0xFFFE);
    EXPECT_EQ(r.UserConfiguration & 0x0700, 0x0700);
    EXPECT_EQ(doc->m_userStatus, CString("X"));
    // The document settings stay the user's own (JONES's word is 0), not the master's.
    for (const char* setting : {"CloseDocumentsAfterPrinting", "CloseDocumentsBeforePrinting", "DisplayFees"})
        EXPECT_EQ(ReadSettingString("Settings", setting, ""), CString("N")) << setting;
}

TEST_F(LogOn, NoPasswordSettingIsNoBypass) {
    // With this setting on and a master password stored, a password that matches neither must
    // still be refused.
    WriteSettingString("Settings", "NoPassword", "Y");
    ASSERT_TRUE(StoreMasterPassword("Office Master"));
    ScriptedPrompt prompt({{"SMITH", "anything"}});
    EXPECT_FALSE(Run(prompt));
    EXPECT_EQ(texts, std::vector<CString>{kWrongPassword});
}

TEST_F(LogOn, ReindexOnlyAfterLogOnAndWithTheRight) {
    // The request comes typed with the name or from the box, and both need the lowest bit of
    // SETUP_FLAG: 1537 & 1 and ADMIN's 1 pass, the empty flag of JONES2 does not. Lacking the
    // right drops the reindex but not the log-on, so all four cases log on.
    struct Case {
        const char* name;
        int box;
        int reindexes;
    } cases[] = {{"SMITH/REINDEX", 0, 1},  // SETUP_FLAG 1537 holds the Reindex right
                 {"JONES2/REINDEX", 0, 0}, {"JONES2", 1, 0}, {"ADMIN", 1, 1}};
    for (const Case& c : cases) {
        doc = office.NewSession();
        // The counter belongs to the fixture and would carry over from the case before.
        reindexes = 0;
        ScriptedPrompt prompt({{c.name, "secret", c.box}});
        ASSERT_TRUE(Run(prompt)) << c.name;
        EXPECT_EQ(reindexes, c.reindexes) << c.name;
    }
}

TEST_F(LogOn, ForcedLogOnOfALoggedOnUser) {
    // Answers are given in the order of the boxes: IDOK for the machine library message, IDYES for
    // the question whether to force the log-on. LogOnUser is called directly because Run would
    // queue an answer of its own.
    boxes.Answer(IDOK);
    boxes.Answer(IDYES);
    ScriptedPrompt prompt({{"BUSY", "secret"}});
    shell::LogOnServices services;
    services.machineLibrary = "nosuchprobe.dll";
    EXPECT_TRUE(shell::LogOnUser(*doc, prompt, 0, 0, services));
    EXPECT_EQ(doc->LoggedOnFlag, 1);
}

TEST_F(LogOn, StartOfDayGate) {
    ASSERT_TRUE(startuptest::MakeSetup(office, {{"PaperLeng", "79"}}));
    // The gate keeps its mark in SERVERSBS, so that field is added to the usual setup fields. The
    // single row starts without the mark.
    ASSERT_TRUE(office.MakeCatalogTable(kSetupTable, [] {
        auto f = startuptest::SetupFields();
        f.push_back({"SERVERSBS", 'L', 1});
        return f;
    }()));
    ASSERT_TRUE(office.AppendRow(office.dataDir + "\\setup.dbf", {{"PaperLeng", "79"}}));
    shell::LogOnServices services;
    services.reindexAll = [this] { ++reindexes; };

    // A workstation waits for the server's start of day.
    doc->m_serverAddress = "server01";
    // The mark is still empty, so the workstation is refused and told to close. With 0 as the
    // second argument the same session passes without it.
    EXPECT_FALSE(shell::StartOfDayCheck(*doc, 1, services));
    EXPECT_EQ(boxes.Texts(), std::vector<CString>{"You must first run Norva from the Server\nto commence the start of day procedure"});
    EXPECT_EQ(closes.count, 1);
    EXPECT_TRUE(shell::StartOfDayCheck(*doc, 0, services));

    // The server reindexes, clears "Restored" and marks its start of day.
    auto server = office.NewSession();
    WriteSettingInt("Settings", "Restored", 1);
    EXPECT_TRUE(shell::StartOfDayCheck(*server, 1, services));
    EXPECT_EQ(reindexes, 1);
    // The default of -1 tells a setting that was cleared to 0 from one that is missing.
    EXPECT_EQ(ReadSettingInt("Settings", "Restored", -1), 0);
    EXPECT_EQ(ReadField(office, "setup.dbf", "SERVERSBS"), CString("T"));
    // The same workstation and the same arguments as the refused call: the mark the server has
    // just written makes the difference, so this must come last.
    EXPECT_TRUE(shell::StartOfDayCheck(*doc, 1, services));
}

}  // namespace
