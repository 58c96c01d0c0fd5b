// The server's database upgrade and the version sync: the version gates, a new office
// built whole at version 79 and left alone at the next start, a failed restructuring that
// leaves the version as it was, and the installer rules of workstation and server.
#include "core/settings.h"
#include "core/user_message.h"
#include "platform/win/files.h"
#include "platform/win/paths.h"
#include "platform/win/process.h"
#include "shell/startup/database_upgrade.h"
#include "shell/startup/installer_signature.h"
#include "shell/startup/tests/startup_support.h"
#include "shell/startup/version_sync.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>

namespace {

using startuptest::MakeSetup;
using startuptest::ReadField;
using startuptest::RecordCount;

// The gate tests compare this text whole, so its wording and line breaks must match the program's
// question exactly. Three rows of the table in GatesAndAnswersDecideWhetherTheUpgradeRuns share
// it.
const char* const kConsent =
    "I need to update the database to include new features.\nPlease have all your conveyancers exit Norva Plus "
    "before Proceeding\n\nIt is most important that you have done a backup before the database is rebuilt\n\n"
    "Can I proceeded with rebuilding the files";

// Gives each test a temporary office, a session on it and recorders for message boxes and close
// requests. Paths are written as the program sees them ("T:\\net\\...") and go through
// office.Native before the file system is touched. The session gets a network drive but no server
// address; tests that act as a workstation set m_serverAddress themselves.
class Upgrade : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(office.Native("T:\\net\\letters\\templates"));
        doc = office.NewSession();
        doc->m_networkDrive = "T:\\net";
    }
    // Creates the parent folders first, because an ofstream does not make them, and replaces an
    // existing file whole. Binary mode keeps the bytes exact, which the signature and SHA-256
    // tests need. The stream is a temporary, so the file is closed by the time this returns.
    void WriteFile(const CString& path, const std::string& bytes) {
        std::filesystem::create_directories(std::filesystem::path(office.Native(path)).parent_path());
        std::ofstream(office.Native(path), std::ios::binary) << bytes;
    }
    bool Exists(const CString& path) { return std::filesystem::exists(office.Native(path)); }

    // The order of these members matters: they are destroyed in reverse, so the session goes
    // first, then the recorders and the office, and the environment variables are put back last.
    startuptest::EnvironmentGuard environment;
    coretest::OfficeFixture office;
    coretest::MessageBoxRecorder boxes;
    coretest::CloseRecorder closes;
    std::unique_ptr<CSettlementDoc> doc;
};

// The cases take both ends of the middle bands: 71 and 72 ask about the old version, 73 and 75 are
// refused for the previous one, 76 and 78 ask for consent. 70 and 80 lie just outside, and 79
// alone passes without a gate. A band that moves by one version fails here with its number
// printed.
TEST(UpgradeGates, EachVersionHasItsGate) {
    using shell::UpgradeGate;
    struct Case {
        int version;
        UpgradeGate gate;
    } cases[] = {{79, UpgradeGate::kNone},          {72, UpgradeGate::kAskOldVersion}, {71, UpgradeGate::kAskOldVersion},
                 {70, UpgradeGate::kRefuseTooOld},  {0, UpgradeGate::kRefuseTooOld},   {73, UpgradeGate::kRefusePrevious},
                 {75, UpgradeGate::kRefusePrevious}, {76, UpgradeGate::kConsent},      {78, UpgradeGate::kConsent},
                 {80, UpgradeGate::kRefuseNewer},   {999, UpgradeGate::kRefuseNewer}};
    for (const Case& c : cases) EXPECT_EQ(shell::GateFor(c.version), c.gate) << c.version;
}

// No setup table is made beforehand, so the first start has to build the office from an empty
// folder. The second start runs on the same folder and shows that nothing is built or added twice.
TEST_F(Upgrade, NewOfficeIsBuiltAtVersion79AndTheSecondStartChangesNothing) {
    // schemaResult stays unset, so the recording host passes RunSchemaUpgrade on to the base class
    // and real tables are made.
    startuptest::RecordingHost host(*doc);
    bool started = shell::StartUp(host, 10);
    // When the start fails, the last message box usually tells why, so its text goes into the
    // failure output. The empty check keeps back() from being called on an empty list.
    ASSERT_TRUE(started) << (boxes.Texts().empty() ? std::string() : boxes.Texts().back().str());
    EXPECT_EQ(closes.count, 0);
    EXPECT_EQ(ReadField(office, "setup.dbf", "PaperLeng"), CString("79"));
    EXPECT_EQ(ReadField(office, "setup.dbf", "Section3"), CString("23166"));
    // RecordCount gives -1 for a table that does not open, so zero or more means the table exists,
    // even without records.
    for (const char* table : {"users.dbf", "vededove\\rates.dbf", "trustadb\\trustacc.dbf", "archive\\abalance.dbf",
                              "clientciv.dbf", "postcode.dbf", "margins.dbf", "streets.dbf"})
        EXPECT_GE(RecordCount(office, table), 0) << table;
    // The same count is checked again after the second start: a migration that ran twice and added
    // its rows again would show there.
    EXPECT_EQ(RecordCount(office, "localauthority.dbf"), 3);
    ASSERT_EQ(host.logOns.size(), 1u);
    EXPECT_GT(host.logOns[0], 1);  // every table was created: a full reindex follows
    EXPECT_EQ(ReadSettingInt("Settings", "DataBaseVersion", 0), 79);
    EXPECT_EQ(doc->m_businessSettlements, 1);
    EXPECT_TRUE(boxes.Texts().empty()) << boxes.Texts()[0].str();

    // The letter templates of this office, so that the second start has nothing to report.
    WriteSettingString("Settings", "DocumentLocation", "T:\\net\\letters\\templates");
    // A new session carries nothing over from the first, so the network drive has to be set again.
    // The tables and the DocumentLocation setting stay with the office.
    auto again = office.NewSession();
    again->m_networkDrive = "T:\\net";
    startuptest::RecordingHost second(*again);
    ASSERT_TRUE(shell::StartUp(second, 10));
    EXPECT_TRUE(boxes.Texts().empty()) << boxes.Texts()[0].str();
    ASSERT_EQ(second.logOns.size(), 1u);
    EXPECT_EQ(second.logOns[0], 0);  // no upgrade: the "Restored" setting
    EXPECT_EQ(RecordCount(office, "localauthority.dbf"), 3);
    EXPECT_EQ(RecordCount(office, "setup.dbf"), 1);
}

// A host with the main view's other steps but no log-on of its own.
class HostWithoutLogOn : public shell::StartUpHost {
public:
    explicit HostWithoutLogOn(CSettlementDoc& doc) : m_doc(doc) {}
    CSettlementDoc& Session() override { return m_doc; }
    // LogOnAndPrepareDay is not overridden, so the answer of the base class counts. The test below
    // expects that answer to end the start-up.
    void RunOfficeStatistics(bool) override {}

private:
    CSettlementDoc& m_doc;
};

// The first start, with the recording host, builds the office so that the second one meets no
// upgrade and gets as far as the log-on. Without it, a false from the second start could come from
// an earlier step and prove nothing about the log-on.
TEST_F(Upgrade, WithoutALogOnTheStartUpDoesNotGoOn) {
    startuptest::RecordingHost first(*doc);
    bool started = shell::StartUp(first, 10);
    // Find returning 0 means the text begins with these words, so only a stopped table upgrade
    // skips the test. Any other failed start falls through to the assertion below and fails.
    if (!started && !boxes.Texts().empty() && boxes.Texts().back().Find("The database update stopped") == 0)
        GTEST_SKIP() << "the version-79 field lists do not build on an empty folder: " << boxes.Texts().back().str();
    ASSERT_TRUE(started) << (boxes.Texts().empty() ? std::string() : boxes.Texts().back().str());
    ASSERT_EQ(first.logOns.size(), 1u);

    // The same office, every step before the log-on passing, and no log-on to ask.
    WriteSettingString("Settings", "DocumentLocation", "T:\\net\\letters\\templates");
    auto again = office.NewSession();
    again->m_networkDrive = "T:\\net";
    HostWithoutLogOn bare(*again);
    EXPECT_FALSE(shell::StartUp(bare, 10));
    // A false result alone would not show that nobody was logged on, so the session's user name
    // must be empty as well.
    EXPECT_TRUE(again->GetUserName(true).IsEmpty()) << again->GetUserName(true).str();
}

// Each row gives the recorded version, the answers to queue for the boxes, the texts expected in
// order and whether the upgrade runs. Version 72 needs two Yes answers, one for the old version
// and one for the consent; a No to the first ends it after one box. Versions 70, 74 and 80 are
// refused with one message and no answer queued.
TEST_F(Upgrade, GatesAndAnswersDecideWhetherTheUpgradeRuns) {
    struct Case {
        int version;
        std::vector<int> answers;
        std::vector<CString> texts;
        bool upgraded;
    } cases[] = {
        {74, {}, {"You need to install the previous version (74) of Norva Plus before you can use this version.\nPlease contact Ferrowin for assistance."}, false},
        {70, {}, {"You are trying to update the database from an old version (70) of Norva Plus.\nPlease contact Ferrowin for assistance."}, false},
        {80, {}, {"You are not running the correct version of Norva Plus compared to the Server.\nYou are running Version 79, Server is running 80.\nPlease contact Ferrowin for assistance."}, false},
        {72, {IDYES, IDYES}, {"You are trying to update the database from an old version (72) of Norva Plus.\nDo you wish to continue?", kConsent}, true},
        {72, {IDNO}, {"You are trying to update the database from an old version (72) of Norva Plus.\nDo you wish to continue?"}, false},
        {78, {IDNO}, {kConsent}, false},
        {78, {IDYES}, {kConsent}, true},
    };
    for (const Case& c : cases) {
        // The setup record is written anew for every row, since a row that upgrades leaves 79 in
        // PaperLeng and the next row needs its own version there.
        ASSERT_TRUE(MakeSetup(office, {{"PaperLeng", CString(std::to_string(c.version).c_str())}}));
        auto session = office.NewSession();
        startuptest::RecordingHost host(*session);
        // Stands in for the real restructuring: three changes and no failed table. The 3 must come
        // back as the result of UpgradeDatabase, and schemaRuns tells whether the restructuring
        // was asked for at all.
        host.schemaResult = shell::SchemaRunResult{3, ""};
        boxes.Clear();
        closes.count = 0;
        for (int a : c.answers) boxes.Answer(a);
        std::optional<int> changes = shell::UpgradeDatabase(host, c.version, 0);
        // The upgrade's own messages about tables older versions kept are not the gates'.
        std::vector<CString> shown = boxes.Texts();
        // Cuts off messages that follow the expected ones. With one text expected and three shown,
        // only the first is compared. The minimum leaves a list that is too short as it is, so a
        // missing message still fails.
        shown.resize(std::min(shown.size(), c.texts.size()));
        EXPECT_EQ(shown, c.texts) << c.version;
        EXPECT_EQ(changes.has_value(), c.upgraded) << c.version;
        // A refusal and a declined question both close the program exactly once; an upgrade that
        // runs leaves it open.
        EXPECT_EQ(closes.count, c.upgraded ? 0 : 1) << c.version;
        EXPECT_EQ(ReadField(office, "setup.dbf", "PaperLeng"), c.upgraded ? CString("79") : CString(std::to_string(c.version).c_str()));
        EXPECT_EQ(host.schemaRuns, c.upgraded ? 1 : 0) << c.version;
        if (c.upgraded) EXPECT_EQ(*changes, 3);
    }
}

TEST_F(Upgrade, AFailedTableStopsTheUpgradeBeforeTheVersionIsRecorded) {
    ASSERT_TRUE(MakeSetup(office, {{"PaperLeng", "78"}}));
    startuptest::RecordingHost host(*doc);
    // The table name is what marks the failure. The two changes counted before it must not let the
    // upgrade go on to the migrations or to the version number.
    host.schemaResult = shell::SchemaRunResult{2, "users"};
    EXPECT_FALSE(shell::UpgradeDatabase(host, 78, 0).has_value());
    ASSERT_FALSE(boxes.Texts().empty());
    EXPECT_EQ(boxes.Texts().back(), CString("The database update stopped at the users table.\n"
                                            "The database stays at version 78 and will be updated again at the next "
                                            "start.\nPlease contact Ferrowin for assistance."));
    EXPECT_EQ(ReadField(office, "setup.dbf", "PaperLeng"), CString("78"));
    EXPECT_EQ(RecordCount(office, "localauthority.dbf"), -1);  // no migration ran
    EXPECT_EQ(closes.count, 1);
}

// The restructuring result is given, so the recording host never touches the progress window and
// the texts logged there come from the migrations alone.
TEST_F(Upgrade, TheWindowNamesEachMigrationStepAfterTheTables) {
    ASSERT_TRUE(MakeSetup(office, {{"PaperLeng", "78"}}));
    coretest::ProgressRecorder progress;
    startuptest::RecordingHost host(*doc);
    host.schemaResult = shell::SchemaRunResult{1, ""};
    boxes.Answer(IDYES);
    ASSERT_TRUE(shell::UpgradeDatabase(host, 78, 0).has_value());
    ASSERT_FALSE(progress.log.windows.empty());
    const coretest::ProgressLog::Window& window = progress.log.windows.front();
    EXPECT_EQ(window.title, "Updating Databases");
    const std::vector<CString> steps = {"Adding the interest bearing record....",
                                        "Adding the new rate scales....",
                                        "Adding the interest bearing accounts....",
                                        "Adding the postcodes, margins and identity documents....",
                                        "Updating the water authorities....",
                                        "Checking the streets and auto journal files....",
                                        "Updating the setup record....",
                                        "Converting the records of older versions...."};
    // The list is compared whole and in order, and the range and the step count agree with it:
    // eight texts, an upper bound of 8 and 8 steps. Adding or removing a migration step means
    // changing all three.
    EXPECT_EQ(window.texts, steps);
    EXPECT_EQ(window.lower, 0);
    EXPECT_EQ(window.upper, 8);
    EXPECT_EQ(window.steps, 8);
}

// Adds a fresh key pair for each test, a maker's key that a test can replace or empty, and a
// recorder that takes launches instead of starting them. SyncProgramVersion is called with the
// running build, the build recorded by the office and the database version, in that order.
class VersionSync : public Upgrade {
protected:
    void SetUp() override {
        Upgrade::SetUp();
        // Gives the install command a recognisable program, which the launch tests expect as the
        // first argument. No member of the fixture restores it, so TearDown clears it by hand.
        win::setShellCommand("install", "", "/opt/office/install-norva");
        shell::NewMakerKeyPair(makerPublic, makerSecret);
        maker.emplace(makerPublic);
    }
    void TearDown() override { win::setShellCommand("install", "", ""); }
    // Writes "<installer>.sig" as the maker's tool does.
    void Sign(const CString& installer, int build, const shell::MakerSecretKey& key) {
        // The signature covers the installer's bytes as they are now, so the installer must be
        // written before this is called. A failed ASSERT leaves only this helper, not the test
        // that called it; the signature file is then not written.
        std::string text, error;
        ASSERT_TRUE(shell::SignInstaller(key, office.Native(installer), build, text, error)) << error;
        WriteFile(shell::SignatureFileOf(installer), text);
    }
    std::string ReadText(const CString& path) {
        std::ifstream in(office.Native(path), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // Builds the whole refusal text for an exact comparison. The reason is put in as it stands, so
    // each one has to bring its own full stop.
    CString Refusal(const CString& installer, const std::string& reason) {
        return CString(("The new installer\n" + office.Native(installer) + "\nwas not started: " + reason +
                        "\nPlease download it directly from the website and run it.")
                           .c_str());
    }
    shell::MakerPublicKey makerPublic{};
    shell::MakerSecretKey makerSecret{};
    std::optional<shell::ScopedMakerKey> maker;
    std::vector<win::LaunchRequest> launches;
    // Returning true tells the caller that the launch succeeded. The list is declared before the
    // recorder and so outlives the callback that writes to it.
    win::ScopedLaunchRecorder recorder{[this](const win::LaunchRequest& r) {
        launches.push_back(r);
        return true;
    }};
};

TEST_F(VersionSync, WorkstationPassesWithItsOwnOrANewerBuild) {
    doc->m_serverAddress = "server01";
    ASSERT_TRUE(MakeSetup(office, {{"PaperLeng", "79"}}));
    startuptest::RecordingHost host(*doc);
    for (int build : {12, 13}) EXPECT_TRUE(shell::SyncProgramVersion(host, build, 12, 79)) << build;
    EXPECT_TRUE(boxes.Texts().empty());
    EXPECT_TRUE(launches.empty());
    // The builds are equal here, 12 and 12, so only the database version, 78 against the program's
    // 79, can cause the refusal.
    EXPECT_FALSE(shell::SyncProgramVersion(host, 12, 12, 78));
    ASSERT_EQ(boxes.Texts().size(), 1u);
    EXPECT_EQ(boxes.Texts()[0], CString("You are not running the correct version of Norva Plus compared to the Server.\n"
                                        "You are running Version 79, Server is running 78.\nPlease contact Ferrowin for assistance."));
}

// The running build 11 is older than the recorded 12, so every row fetches the installer from the
// share to the scratch folder. Only the first row may start it. The others differ in the signature
// or the key, and each expects its own reason.
TEST_F(VersionSync, WorkstationStartsOnlyAnInstallerItsMakerSigned) {
    doc->m_serverAddress = "server01";
    const CString share = "T:\\net\\Release\\upgrader_0012.exe";
    const CString copy = "T:\\scratch\\upgrader_0012.exe";
    const std::string shareSignature = office.Native(shell::SignatureFileOf(share));
    shell::MakerPublicKey otherPublic{};
    shell::MakerSecretKey otherSecret{};
    shell::NewMakerKeyPair(otherPublic, otherSecret);
    struct Case {
        const char* name;
        std::function<void()> arrange;
        std::string reason;  // empty: started
    } cases[] = {
        {"signed by the maker", [&] { Sign(share, 12, makerSecret); }, ""},
        {"unsigned", [] {}, "its signature file\n" + shareSignature + "\nis missing."},
        {"signed by another key", [&] { Sign(share, 12, otherSecret); }, "it is not signed by the maker's key."},
        {"changed after signing",
         [&] {
             Sign(share, 12, makerSecret);
             WriteFile(share, "installer twelve, changed");
         },
         "it was changed after it was signed."},
        {"the signature of another build", [&] { Sign(share, 11, makerSecret); },
         "it is signed as build 11, not build 12."},
        {"another build's signature given this build's number",
         [&] {
             Sign(share, 11, makerSecret);
             std::string text = ReadText(shell::SignatureFileOf(share));
             // Only the number in the signature text changes, and both strings are eight
             // characters long, so the rest keeps its place. The build number is thus shown to be
             // covered by the signature: the answer is not "signed as build 11" but that something
             // changed after signing.
             text.replace(text.find("build 11"), 8, "build 12");
             WriteFile(shell::SignatureFileOf(share), text);
         },
         "it was changed after it was signed."},
        {"a signature file that is none", [&] { WriteFile(shell::SignatureFileOf(share), "0000"); },
         "its signature file\n" + shareSignature + "\nis not a signature."},
        {"no key configured",
         [&] {
             Sign(share, 12, makerSecret);
             maker.reset();
             maker.emplace(std::nullopt);
         },
         "this program holds no maker's key to check installers with."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every round starts with no signature, a fresh installer on the share, an older copy in
        // the scratch folder and the maker's key in place; arrange then changes what its row is
        // about. remove does not mind a missing file, which is the case in the first round.
        std::filesystem::remove(office.Native(shell::SignatureFileOf(share)));
        WriteFile(share, "installer twelve");
        WriteFile(copy, "old copy");
        maker.reset();
        maker.emplace(makerPublic);
        c.arrange();
        ASSERT_TRUE(MakeSetup(office, {{"PaperLeng", "79"}}));
        launches.clear();
        boxes.Clear();
        closes.count = 0;
        startuptest::RecordingHost host(*doc);
        // False is right even when the installer starts: the running program has to close so that
        // it can be replaced.
        EXPECT_FALSE(shell::SyncProgramVersion(host, 11, 12, 79));
        EXPECT_EQ(closes.count, 1);
        ASSERT_GE(boxes.Texts().size(), 1u);
        EXPECT_EQ(boxes.Texts()[0].Left(47), CString("The installed version of Norva Plus does not ma"));
        EXPECT_EQ(ReadSettingInt("Settings", "DisplayReleaseNotes", 0), 1);
        if (c.reason.empty()) {
            ASSERT_EQ(launches.size(), 1u);
            EXPECT_EQ(launches[0].argv.front(), "/opt/office/install-norva");
            EXPECT_EQ(launches[0].argv.back(), office.Native(copy));
            EXPECT_EQ(boxes.Texts().size(), 1u);
        } else {
            EXPECT_TRUE(launches.empty());
            ASSERT_EQ(boxes.Texts().size(), 2u);
            EXPECT_EQ(boxes.Texts()[1], Refusal(copy, c.reason));
            EXPECT_EQ(boxes.boxes[1].type, UINT(MB_OK | MB_ICONWARNING));
            // The refused copy must be gone, and with it the older one that lay there, so no
            // unchecked installer stays behind in the scratch folder.
            EXPECT_FALSE(Exists(copy));
        }
    }
}

TEST_F(VersionSync, TheWorkstationChecksItsOwnCopyNotTheSharesFile) {
    doc->m_serverAddress = "server01";
    const CString share = "T:\\net\\Release\\upgrader_0012.exe";
    const CString copy = "T:\\scratch\\upgrader_0012.exe";
    ASSERT_TRUE(MakeSetup(office, {{"PaperLeng", "79"}}));
    // While the user reads the first message, one file changes: the copy, or the share's.
    for (bool copyChanged : {true, false}) {
        SCOPED_TRACE(copyChanged ? "the copy changed" : "the share's file changed");
        WriteFile(share, "installer twelve");
        Sign(share, 12, makerSecret);
        launches.clear();
        boxes.Clear();
        // SetMessageBoxHandler hands back the handler it replaces, so this call fetches the
        // recorder's own. The new handler wraps it: the recorder's list is still empty only at the
        // first message, so the file changes once, and the message is then recorded as usual.
        MessageBoxHandler recording = SetMessageBoxHandler(nullptr);
        SetMessageBoxHandler([&](const CString& text, const CString& caption, UINT type) {
            if (boxes.boxes.empty()) WriteFile(copyChanged ? copy : share, "something else");
            return recording(text, caption, type);
        });
        startuptest::RecordingHost host(*doc);
        EXPECT_FALSE(shell::SyncProgramVersion(host, 11, 12, 79));
        // The wrapping handler refers to variables of this round, so the recorder's handler goes
        // back before they end.
        SetMessageBoxHandler(recording);
        if (copyChanged) {
            EXPECT_TRUE(launches.empty());
            ASSERT_EQ(boxes.Texts().size(), 2u);
            EXPECT_EQ(boxes.Texts()[1], Refusal(copy, "it was changed after it was signed."));
        } else {
            ASSERT_EQ(launches.size(), 1u);
            EXPECT_EQ(launches[0].argv.back(), office.Native(copy));
            // The changed share file has no effect: what is started is the copy taken before the
            // message, still with the signed bytes.
            EXPECT_EQ(ReadText(copy), "installer twelve");
        }
    }
}

// Nothing is put on the share, so the copy cannot be made. The user then sees only this message,
// without the one about differing versions that comes first when the installer is there.
TEST_F(VersionSync, WorkstationWithoutTheInstallerCloses) {
    doc->m_serverAddress = "server01";
    ASSERT_TRUE(MakeSetup(office, {{"PaperLeng", "79"}}));
    startuptest::RecordingHost host(*doc);
    EXPECT_FALSE(shell::SyncProgramVersion(host, 11, 12, 79));
    ASSERT_EQ(boxes.Texts().size(), 1u);
    EXPECT_EQ(boxes.Texts()[0],
              CString("Unable to save the new installer. Please download it directly from the website and run it."));
    EXPECT_EQ(closes.count, 1);
}

// No server address is set, so this runs as the server. For each of these recorded numbers the
// announced build 15 is written to LICENSENUM and the start goes on, with no message and no
// launch, although the running build is only 12.
TEST_F(VersionSync, ServerRecordsTheAnnouncedBuildForSpecialNumbers) {
    for (int recorded : {1234, 3, 0}) {
        ASSERT_TRUE(MakeSetup(office, {{"PaperLeng", "79"}, {"LICENSENUM", CString(std::to_string(recorded).c_str())}}));
        WriteSettingInt("Settings", "LatestVer", 15);
        startuptest::RecordingHost host(*doc);
        EXPECT_TRUE(shell::SyncProgramVersion(host, 12, recorded, 79));
        EXPECT_EQ(ReadField(office, "setup.dbf", "LICENSENUM"), CString("15")) << recorded;
        EXPECT_TRUE(launches.empty());
    }
    EXPECT_TRUE(boxes.Texts().empty());
}

// All three builds are 12, so only the ForceUpdateSave setting gives a reason to publish again.
// The stale installer and signature on the share and the old sum in the setup record must all be
// replaced.
TEST_F(VersionSync, ForcedSaveRepublishesTheInstallerWithItsSum) {
    ASSERT_TRUE(MakeSetup(office, {{"PaperLeng", "79"}, {"LICENSENUM", "12"}, {"INSTALLER", "old"}}));
    WriteSettingInt("Settings", "LatestVer", 12);
    WriteSettingInt("Settings", "ForceUpdateSave", 1);
    WriteFile("T:\\scratch\\Release\\upgrader_0012.exe", "installer twelve");
    Sign("T:\\scratch\\Release\\upgrader_0012.exe", 12, makerSecret);
    WriteFile("T:\\net\\Release\\upgrader_0012.exe", "stale");
    WriteFile("T:\\net\\Release\\upgrader_0012.exe.sig", "stale");
    startuptest::RecordingHost host(*doc);
    EXPECT_TRUE(shell::SyncProgramVersion(host, 12, 12, 79));
    EXPECT_EQ(ReadText("T:\\net\\Release\\upgrader_0012.exe.sig"), ReadText("T:\\scratch\\Release\\upgrader_0012.exe.sig"));
    // The default of -1 comes back only when the setting is no longer there, so this checks that
    // the request was removed and will not repeat at the next start.
    EXPECT_EQ(ReadSettingInt("Settings", "ForceUpdateSave", -1), -1);
    EXPECT_EQ(shell::FileSha256("T:\\net\\Release\\upgrader_0012.exe"),
              shell::FileSha256("T:\\scratch\\Release\\upgrader_0012.exe"));
    EXPECT_EQ(ReadField(office, "setup.dbf", "INSTALLER"), shell::FileSha256("T:\\scratch\\Release\\upgrader_0012.exe"));
    EXPECT_EQ(host.templateUpdates, std::vector<int>{12});
    EXPECT_TRUE(launches.empty());
    EXPECT_EQ(office.clock.sleptMillis(), 2000u);  // the old copy was replaced
}

TEST_F(VersionSync, ServerWithANewerAnnouncedBuildInstallsItOnlyWhenSigned) {
    const CString source = "T:\\scratch\\Release\\upgrader_0013.exe";
    struct Case {
        const char* name;
        bool sign;
        bool key;
        std::string reason;  // empty: started
    } cases[] = {
        {"signed", true, true, ""},
        {"unsigned", false, true,
         "its signature file\n" + office.Native(shell::SignatureFileOf(source)) + "\nis missing."},
        {"no key configured", true, false, "this program holds no maker's key to check installers with."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(MakeSetup(office, {{"PaperLeng", "79"}, {"LICENSENUM", "12"}}));
        WriteSettingInt("Settings", "LatestVer", 13);
        WriteFile(source, "installer thirteen");
        std::filesystem::remove(office.Native(shell::SignatureFileOf(source)));
        // The share is cleared of the last round's signature too; otherwise the check that an
        // unsigned installer is published without one would find the file of the signed row.
        std::filesystem::remove(office.Native("T:\\net\\Release\\upgrader_0013.exe.sig"));
        if (c.sign) Sign(source, 13, makerSecret);
        maker.reset();
        if (c.key) maker.emplace(makerPublic);
        else maker.emplace(std::nullopt);
        launches.clear();
        boxes.Clear();
        closes.count = 0;
        startuptest::RecordingHost host(*doc);
        EXPECT_FALSE(shell::SyncProgramVersion(host, 12, 12, 79));
        EXPECT_EQ(closes.count, 1);
        // The new build is recorded and the installer published to the share in every row, also
        // when the server itself refuses to start it. The signature file goes along only where
        // there is one.
        EXPECT_EQ(ReadField(office, "setup.dbf", "LICENSENUM"), CString("13"));
        EXPECT_TRUE(Exists("T:\\net\\Release\\upgrader_0013.exe"));
        EXPECT_EQ(Exists("T:\\net\\Release\\upgrader_0013.exe.sig"), c.sign);
        const std::vector<CString> texts = boxes.Texts();
        const CString announced("The installed version of Norva Plus (12) does not match the one downloaded on "
                                "the server (13).\nNorva Plus will now install the new version");
        if (c.reason.empty()) {
            ASSERT_FALSE(texts.empty());
            EXPECT_EQ(texts.back(), announced);
            ASSERT_EQ(launches.size(), 1u);
            EXPECT_EQ(launches[0].argv.back(), office.Native(source));
        } else {
            // Other messages may come before these, so the texts are counted from the end: the
            // announcement second to last, the refusal last.
            ASSERT_GE(texts.size(), 2u);
            EXPECT_EQ(texts[texts.size() - 2], announced);
            EXPECT_EQ(texts.back(), Refusal(source, c.reason));
            EXPECT_TRUE(launches.empty());
        }
    }
}

// LatestVer is not set here, so the build to look for comes out as 0 and the file name as
// upgrader_0000.exe, the number padded to four digits. That file does not exist, so the start ends
// with one message and a close.
TEST_F(VersionSync, ServerWithoutLatestBuildLooksForInstallerZero) {
    ASSERT_TRUE(MakeSetup(office, {{"PaperLeng", "79"}, {"LICENSENUM", "11"}}));
    startuptest::RecordingHost host(*doc);
    EXPECT_FALSE(shell::SyncProgramVersion(host, 12, 11, 79));
    ASSERT_EQ(boxes.Texts().size(), 1u);
    EXPECT_EQ(boxes.Texts()[0], CString(("Unable to open the new installer\n" +
                                         office.Native("T:\\scratch\\Release\\upgrader_0000.exe") +
                                         ".\nPlease download it directly from the website and run it.")
                                            .c_str()));
    EXPECT_EQ(closes.count, 1);
}

}  // namespace
