// The start-up on copies of a working office, each with one file damaged: every damage is
// reported as such, naming its table, the start-up stops before the log-on dialog and the
// damaged files are left exactly as they were. And the installation's settings stores are
// tightened to their owner when the start-up finds them readable by others.
#include "core/logon_password.h"
#include "core/settings.h"
#include "core/user_message.h"
#include "platform/win/registry.h"
#include "platform/win/win_error.h"
#include "shell/startup/logon.h"
#include "shell/startup/new_office.h"
#include "shell/startup/tests/startup_support.h"
#include "platform/win/testing/cheap_hashes.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <cstring>
#include <functional>
#include <map>
#include <sstream>

namespace {

namespace fs = std::filesystem;

std::string Bytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void WriteBytes(const fs::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

class OnePrompt : public shell::LogOnPrompt {
public:
    int Show(shell::LogOnEntry& entry) override {
        ++shown;
        if (shown > 1) return IDCANCEL;
        entry.userName = "ADMIN";
        entry.password = "secret";
        return IDOK;
    }
    int shown = 0;
};

// The start-up as the main view runs it, with the log-on typed once.
class LogOnHost : public startuptest::RecordingHost {
public:
    using RecordingHost::RecordingHost;
    bool LogOnAndPrepareDay(int startOfDayRequest, int64_t startTime) override {
        shell::LogOnServices services;
        services.machineLibrary = "nosuchprobe.dll";
        return shell::LogOnUser(Session(), prompt, startOfDayRequest, startTime, services);
    }
    OnePrompt prompt;
};

class DamagedOffice : public ::testing::Test {
protected:
    win::testing::CheapPasswordHashes cheapHashes;
    void SetUp() override {
        auto doc = office.NewSession();
        ASSERT_TRUE(shell::BuildNewOffice(*doc));
        ASSERT_TRUE(office.AppendRow(office.dataDir + "\\users.dbf",
                                     {{"USERNAME", "ADMIN"}, {"USERPASS", HashLogOnPassword("secret")},
                                      {"USERFULL", "Office Administrator"}}));
        ASSERT_TRUE(office.AppendRow(office.dataDir + "\\users.dbf", {{"USERNAME", "CLERK"}}));
        ASSERT_TRUE(shell::IndexNewOffice(*doc));
        WriteSettingString("Settings", "DocumentLocation", office.scratchDir);
        fs::create_directories(office.Native(office.scratchDir));
        data = office.Native(office.dataDir);
        pristine = data.string() + ".pristine";
        fs::copy(data, pristine, fs::copy_options::recursive);
    }
    void Restore() {
        fs::remove_all(data);
        fs::copy(pristine, data, fs::copy_options::recursive);
    }
    // Runs the start-up on a new session; the texts shown, the machine library's left out.
    bool Start(LogOnHost*& hostOut) {
        boxes.Clear();
        closes.count = 0;
        session = office.NewSession();
        host = std::make_unique<LogOnHost>(*session);
        hostOut = host.get();
        bool ok = shell::StartUp(*host, 10);
        texts.clear();
        for (const CString& t : boxes.Texts())
            if (t != "Unable To Load nosuchprobe.dll") texts.push_back(t);
        return ok;
    }
    std::string Shown() const {
        std::string all;
        for (const CString& t : texts) all += t.str() + " | ";
        return all;
    }

    startuptest::EnvironmentGuard environment;
    coretest::OfficeFixture office;
    coretest::MessageBoxRecorder boxes;
    coretest::CloseRecorder closes;
    std::unique_ptr<CSettlementDoc> session;
    std::unique_ptr<LogOnHost> host;
    std::vector<CString> texts;
    fs::path data, pristine;
};

const char* const kNotRegistered = "You are not a registered user";

// The byte of a field's type in a table's header.
void RetypeField(const fs::path& table, const char* field, char type) {
    std::string bytes = Bytes(table);
    for (size_t at = 32; at + 32 <= bytes.size() && bytes[at] != '\r'; at += 32)
        if (bytes.compare(at, std::strlen(field) + 1, std::string(field) + '\0') == 0) bytes[at + 11] = type;
    WriteBytes(table, bytes);
}

TEST_F(DamagedOffice, EachDamageIsReportedAndLeftAsItIs) {
    LogOnHost* run = nullptr;
    // The undamaged copy logs on: the damages below are what stops it.
    ASSERT_TRUE(Start(run)) << Shown();
    ASSERT_EQ(run->prompt.shown, 1);
    EXPECT_EQ(session->LoggedOnFlag, 1);

    struct Case {
        const char* name;
        std::vector<const char*> files;  // what the damage touches, left as it was
        std::function<void(const fs::path&)> damage;
        const char* named;  // the message names this file
    } cases[] = {
        {"users.dbf cut to half", {"users.dbf"},
         [](const fs::path& d) { fs::resize_file(d / "users.dbf", fs::file_size(d / "users.dbf") / 2); }, "users."},
        {"users.dbf cut to its header", {"users.dbf"},
         [](const fs::path& d) {
             std::string bytes = Bytes(d / "users.dbf");
             const unsigned header = static_cast<unsigned char>(bytes[8]) | static_cast<unsigned char>(bytes[9]) << 8;
             fs::resize_file(d / "users.dbf", header);
         },
         "users."},
        {"users.mdx replaced by clients.mdx", {"users.mdx", "users.dbf"},
         [](const fs::path& d) { fs::copy_file(d / "clients.mdx", d / "users.mdx", fs::copy_options::overwrite_existing); },
         "users."},
        {"users.mdx missing", {"users.dbf"}, [](const fs::path& d) { fs::remove(d / "users.mdx"); }, "users."},
        {"setup.dbt missing", {"setup.dbf"}, [](const fs::path& d) { fs::remove(d / "setup.dbt"); }, "setup."},
        {"setup.dbf's last 200 bytes cut", {"setup.dbf", "setup.dbt"},
         [](const fs::path& d) { fs::resize_file(d / "setup.dbf", fs::file_size(d / "setup.dbf") - 200); }, "setup."},
        {"USERNAME typed N", {"users.dbf", "users.mdx"},
         [](const fs::path& d) { RetypeField(d / "users.dbf", "USERNAME", 'N'); }, "users."},
    };
    for (const Case& c : cases) {
        Restore();
        c.damage(data);
        std::map<std::string, std::string> before;
        for (const char* f : c.files) before[f] = Bytes(data / f);

        EXPECT_FALSE(Start(run)) << c.name;
        EXPECT_EQ(run->prompt.shown, 0) << c.name << ": the log-on dialog was shown";
        EXPECT_EQ(session->LoggedOnFlag, 0) << c.name;
        EXPECT_GE(closes.count, 1) << c.name;
        // The table is named with the engine's error (whichever the engine gives: these damages
        // may be found at the open or at the first read); the last word says it is at fault.
        bool named = false;
        for (const CString& t : texts) {
            named = named || (t.Find(c.named) >= 0 && (t.Find("Error -") >= 0 || t.Find("Res -") >= 0));
            EXPECT_LT(t.Find(kNotRegistered), 0) << c.name;
        }
        EXPECT_TRUE(named) << c.name << ": " << Shown();
        ASSERT_FALSE(texts.empty()) << c.name;
        EXPECT_TRUE(texts.back().Find("damaged") >= 0 || texts.back().Find("cannot be opened") >= 0 ||
                    texts.back() == "Unable to open setup file. Please contact Ferrowin Immediately")
            << c.name << ": " << Shown();
        for (const char* f : c.files) EXPECT_TRUE(Bytes(data / f) == before[f]) << c.name << ": " << f << " changed";
    }
}

TEST_F(DamagedOffice, TheStartUpTightensStoresOthersCanRead) {
    // A store written before its mode was tightened.
    WriteSettingString("Settings", "Probe", "x");
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Norva Plus\\Installation", &key), ERROR_SUCCESS);
    RegCloseKey(key);
    for (const std::string& store : {win::machineRegistryFile(), win::userRegistryFile()})
        ASSERT_EQ(chmod(store.c_str(), 0644), 0) << store;
    LogOnHost* run = nullptr;
    ASSERT_TRUE(Start(run)) << Shown();
    for (const std::string& store : {win::machineRegistryFile(), win::userRegistryFile()}) {
        struct stat st {};
        ASSERT_EQ(stat(store.c_str(), &st), 0) << store;
        EXPECT_EQ(st.st_mode & 0777, 0600u) << store;
    }
}

}  // namespace
