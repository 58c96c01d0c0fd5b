// The server's password step at start: an older office's narrow USERPASS and setup fields
// widened, older complement-form log-on passwords turned into hashes the log-on accepts, a
// record another program holds left for the next start, and nothing changed the second time.
#include "core/logon_password.h"
#include "core/user_message.h"
#include "platform/xbase/tests/peer.h"
#include "shell/startup/logon.h"
#include "shell/startup/password_upgrade.h"
#include "shell/startup/tests/startup_support.h"
#include "platform/win/testing/cheap_hashes.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

// Sets up an older office on disk, runs the password step on it, and reads the outcome back
// through table handles of its own instead of the session. SetUp writes the users, their index and
// the setup record before it opens the session. Tests then call either the whole step or its two
// halves, widening first and conversion second. A peer program supplies the record locks, and the
// fixture's clock shows whether a start waited. The last test needs none of this and checks the
// password functions alone.
class PasswordUpgrade : public ::testing::Test {
protected:
    // Declared first, so it is built before the office and the session and destroyed after them.
    win::testing::CheapPasswordHashes cheapHashes;
    void SetUp() override {
        // An older office's users table: USERPASS as narrow as it was.
        ASSERT_TRUE(office.MakeCatalogTable(kUsersTable, {{"USERNAME", 'C', 10},   {"USERPASS", 'C', 10},
                                                          {"INACTIVE", 'L', 1},    {"USERGREET", 'C', 40},
                                                          {"USERFULL", 'C', 60},   {"USERSTATUS", 'C', 10},
                                                          {"USERJOBNO", 'C', 9},   {"USERLOG", 'L', 1},
                                                          {"USEREXFLAG", 'L', 1},  {"USERDAON", 'C', 8},
                                                          {"USERTION", 'C', 8},    {"USERIP", 'C', 20},
                                                          {"USERPROGID", 'C', 8},  {"USERTEAM", 'C', 10},
                                                          {"REP_FLAG", 'N', 5},    {"TRUST_FLAG", 'N', 5},
                                                          {"NORVA_FLAG", 'N', 5},  {"SETUP_FLAG", 'N', 5},
                                                          {"MISC_FLAG", 'N', 5},   {"TREP_FLAG", 'N', 5}}));
        // The text is padded to the field's ten characters before it is complemented, so the
        // padding is stored as 0xDF bytes and not as blanks. The order of these rows matters:
        // tests ask for SMITH, BLANK and JONES as records 1, 2 and 3.
        Add({{"USERNAME", "SMITH"}, {"USERPASS", ScramblePassword("SECRET    ")}, {"USERFULL", "John Smith"}});
        // An empty password has to stay empty and not become the hash of nothing.
        Add({{"USERNAME", "BLANK"}, {"USERPASS", ""}});
        Add({{"USERNAME", "JONES"}, {"USERPASS", ScramblePassword("Pw2       ")}});
        DATA4* t = d4open(office.Builder(), office.dataDir + "\\users.dbf");
        TAG4INFO tags[] = {{"USER_TAG", "USERNAME", nullptr, 0, 0}, {nullptr, nullptr, nullptr, 0, 0}};
        ASSERT_NE(i4create(t, office.dataDir + "\\users.mdx", tags), nullptr);
        d4close(t);
        // Three cases in one table: SEC3DRAFT is too narrow and grows to 160, SEC2DRAFT is absent
        // and is added with 100, and SEC2BIN keeps its 12.
        ASSERT_TRUE(office.MakeCatalogTable(kSetupTable, {{"COMPANY", 'C', 6}, {"SEC3DRAFT", 'C', 100}, {"SEC2BIN", 'C', 12}}));
        ASSERT_TRUE(office.AppendRow(office.dataDir + "\\setup.dbf", {{"COMPANY", "DEMO"}, {"SEC3DRAFT", "smtp-pass"}}));
        doc = office.NewSession();
    }
    // A failed assertion here leaves only this helper; SetUp carries on, with the test marked as
    // failed.
    void Add(const std::vector<std::pair<const char*, CString>>& values) {
        ASSERT_TRUE(office.AppendRow(office.dataDir + "\\users.dbf", values));
    }
    // Takes the whole file, header included, so a comparison notices a changed structure as well
    // as changed records.
    std::string Bytes(const char* file) {
        std::ifstream in(office.Native(office.dataDir + "\\" + file), std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // Width of a field, -1 when the table lacks it.
    int Width(const char* file, const char* field) {
        DATA4* t = d4open(office.Builder(), office.dataDir + "\\" + file);
        // CodeBase keeps its last error in the shared CODE4, and many calls do nothing while one
        // is set. It is cleared after the open and again after the field lookup so that a miss
        // here does not spoil later calls. A table that does not open gives -2.
        error4set(office.Builder(), 0);
        if (!t) return -2;
        FIELD4* f = d4field(t, field);
        error4set(office.Builder(), 0);
        const int width = f ? int(f4len(f)) : -1;
        d4close(t);
        return width;
    }
    // Records count from 1. The field's padding is cut off, so a blank password comes back as an
    // empty string.
    CString Password(long record) {
        DATA4* t = d4open(office.Builder(), office.dataDir + "\\users.dbf");
        d4go(t, record);
        CString value = f4str(d4field(t, "USERPASS"));
        d4close(t);
        value.TrimRight();
        return value;
    }

    startuptest::EnvironmentGuard environment;
    coretest::OfficeFixture office;
    coretest::MessageBoxRecorder boxes;
    // Declared after the office, so the session is destroyed before the office it came from.
    std::unique_ptr<CSettlementDoc> doc;
};

class OnePrompt : public shell::LogOnPrompt {
public:
    OnePrompt(const char* name, const char* password) : m_name(name), m_password(password) {}
    int Show(shell::LogOnEntry& entry) override {
        // Answers once and then cancels, so a log-on that asks again ends instead of looping on
        // the same answer.
        if (m_used) return IDCANCEL;
        m_used = true;
        entry.userName = m_name;
        entry.password = m_password;
        return IDOK;
    }

private:
    // The pointers are kept without copying, so the texts must outlive the prompt; string literals
    // do.
    const char* m_name;
    const char* m_password;
    bool m_used = false;
};

TEST_F(PasswordUpgrade, NarrowFieldsAreWidenedAndOlderPasswordsBecomeHashesTheLogOnTakes) {
    shell::UpgradeStoredPasswords(*doc);
    EXPECT_EQ(Width("users.dbf", "USERPASS"), 128);
    EXPECT_EQ(Width("setup.dbf", "SEC3DRAFT"), 160);
    EXPECT_EQ(Width("setup.dbf", "SEC2DRAFT"), 100);
    EXPECT_EQ(Width("setup.dbf", "SEC2BIN"), 12);  // a wider field stays as it is
    EXPECT_TRUE(LogOnPasswordMatches(Password(1), "secret"));
    EXPECT_TRUE(LogOnPasswordMatches(Password(1), "SECRET"));
    // The padding is dropped before hashing, so the password with its four blanks no longer
    // matches, while either letter case does.
    EXPECT_FALSE(LogOnPasswordMatches(Password(1), "SECRET    "));
    EXPECT_EQ(Password(2), "");
    EXPECT_TRUE(LogOnPasswordMatches(Password(3), "pw2"));

    // A second run must recognise its own hashes. Hashing them again would change the file and
    // lock the users out.
    const std::string users = Bytes("users.dbf"), setup = Bytes("setup.dbf");
    shell::UpgradeStoredPasswords(*doc);
    EXPECT_EQ(Bytes("users.dbf"), users);
    EXPECT_EQ(Bytes("setup.dbf"), setup);

    OnePrompt prompt("SMITH", "secret");
    shell::LogOnServices services;
    // No library of this name exists, and the log-on must succeed without it.
    services.machineLibrary = "nosuchprobe.dll";
    EXPECT_TRUE(shell::LogOnUser(*doc, prompt, 0, office.clock.nowMicros() / 1000000, services));
    EXPECT_EQ(doc->GetUserName(false).TrimRight(), "SMITH");
}

TEST_F(PasswordUpgrade, ARecordAnotherProgramHoldsIsConvertedAtTheNextStart) {
    // Only the widening runs here, so that the first conversion meets the lock.
    shell::WidenPasswordFields(*doc);
    xbase_test::Peer peer;
    ASSERT_EQ(peer.run("open " + office.Native(office.dataDir + "\\users.dbf")), 0);
    ASSERT_EQ(peer.run("lock 3"), 0);
    // The result counts converted records: SMITH now, JONES once the lock is gone, then none.
    // BLANK is never counted.
    EXPECT_EQ(shell::ConvertOlderLogOnPasswords(*doc), 1);
    EXPECT_EQ(Password(3), ScramblePassword("Pw2       ").TrimRight());
    EXPECT_EQ(peer.run("unlock"), 0);
    EXPECT_EQ(shell::ConvertOlderLogOnPasswords(*doc), 1);
    EXPECT_TRUE(LogOnPasswordMatches(Password(3), "PW2"));
    EXPECT_EQ(shell::ConvertOlderLogOnPasswords(*doc), 0);
}

TEST_F(PasswordUpgrade, AStartWithNothingToWidenWaitsForNoLockOfALoggedOnWorkstation) {
    // Does all the work before the lock is taken, leaving the timed run nothing to change.
    shell::UpgradeStoredPasswords(*doc);
    xbase_test::Peer peer;
    ASSERT_EQ(peer.run("open " + office.Native(office.dataDir + "\\users.dbf")), 0);
    ASSERT_EQ(peer.run("lock 1"), 0);  // a user logged on holds the record
    const int64_t before = office.clock.nowMicros();
    shell::UpgradeStoredPasswords(*doc);
    // The clock counts microseconds, so the limit is one second.
    EXPECT_LT(office.clock.nowMicros() - before, 1000000);
    EXPECT_TRUE(LogOnPasswordMatches(Password(1), "secret"));
}

TEST_F(PasswordUpgrade, MissingTablesAreNotCreated) {
    ASSERT_TRUE(std::filesystem::remove(office.Native(office.dataDir + "\\setup.dbf")));
    shell::UpgradeStoredPasswords(*doc);
    EXPECT_FALSE(std::filesystem::exists(office.Native(office.dataDir + "\\setup.dbf")));
}

TEST(ScramblePassword, EveryByteIsComplementedAndTwiceGivesTheTextBack) {
    // A is 0x41 and becomes 0xBE; a blank is 0x20 and becomes 0xDF.
    EXPECT_EQ(ScramblePassword("A "), CString("\xBE\xDF"));
    EXPECT_EQ(ScramblePassword(ScramblePassword("Pass word 9")), "Pass word 9");
    EXPECT_EQ(ScramblePassword(""), "");
    // A hash read from its wider field carries trailing blanks and must still be recognised, or it
    // would be converted again.
    EXPECT_TRUE(IsLogOnPasswordHash(HashLogOnPassword("x") + "   "));
    EXPECT_FALSE(IsLogOnPasswordHash(ScramblePassword("x")));
}

}  // namespace
