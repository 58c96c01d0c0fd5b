// The Letters command and the statement letters against stub letters libraries: the refusal
// for nobody, a library that does not load, the version checks, the values and settings the
// library is handed, the setup record's template names, the module state around every
// outcome, and the handlers the folder installs.
#include "documents/letters_commands.h"

#include "core/document_paths.h"
#include "core/settings.h"
#include "core/table_access.h"
#include "core/table_catalog.h"
#include "core/tests/support/office_fixture.h"
#include "documents/install.h"
#include "documents/tests/letterdesk_stub.h"
#include "platform/mfc/afx.h"
#include "platform/win/module.h"
#include "platform/win/paths.h"
#include "platform/xbase/xbase.h"
#include "shell/command_table.h"
#include "shell/tests/recording_context.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

using namespace documents;
using shell::MessageIcon;

// One library for each outcome of the checks: the full stub passes them, the second has no
// GetVersionNum, 20 and 22 lie on either side of the accepted version 21, and the last passes the
// version check but lacks the functions to call.
const char kFull[] = "letterdesk_stub_full.dll";
const char kNoVersion[] = "letterdesk_stub_noversion.dll";
const char kVersion20[] = "letterdesk_stub_v20.dll";
const char kVersion22[] = "letterdesk_stub_v22.dll";
const char kNoEntries[] = "letterdesk_stub_noentries.dll";

const char* const kConveyancerValues[] = {"ConveyancerTitle", "ConveyancerEmail", "ConveyancerInitial",
                                          "ConveyancerPhone", "ConveyancerTeam"};

// The recording context, with the icon of each message as well.
class Context : public shell::testing::RecordingContext {
public:
    using RecordingContext::RecordingContext;
    // Keeps the icon, then passes the call on, so the base still records the text in messages and
    // "tell" in the log that the tests compare.
    void Tell(const CString& text, MessageIcon icon) override {
        icons.push_back(icon);
        RecordingContext::Tell(text, icon);
    }
    bool Logged(const std::string& event) const { return std::find(log.begin(), log.end(), event) != log.end(); }
    std::vector<MessageIcon> icons;
};

// The test's own hold on a stub, so that what it recorded outlives the command's unload.
class HeldStub {
public:
    // Modules are counted by their loads, so with this hold in place the command's own FreeLibrary
    // does not unload the stub, and the list of calls inside it can still be read. A failed load
    // is reported here but does not stop the test.
    explicit HeldStub(const char* name) : m_module(LoadLibrary(name)) {
        EXPECT_NE(m_module, nullptr) << win::lastLoadError();
    }
    // Giving up the last hold lets the library go, and its list of calls with it. Tests that
    // compare the whole list rely on starting with an empty one.
    ~HeldStub() {
        if (m_module) FreeLibrary(m_module);
    }
    // The reference leads into the library's own list, so clearing it clears the record, and it
    // must not be used after this object is gone. If the export is not found, a shared empty list
    // stands in, so that callers always have something to refer to.
    std::vector<LetterdeskStubCall>& Calls() const {
        auto calls = reinterpret_cast<LetterdeskStubCallsFunction>(GetProcAddress(m_module, "LetterdeskStubCalls"));
        static std::vector<LetterdeskStubCall> none;
        return calls ? *calls() : none;
    }
    // The export names in the order they were called, which lets a test check at once what ran,
    // how often and in what order.
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const LetterdeskStubCall& c : Calls()) names.push_back(c.exportName);
        return names;
    }

private:
    HMODULE m_module;
};

class Letters : public ::testing::Test {
protected:
    void SetUp() override {
        // The document folders are made on the session's database drive, S:. Mapping it to a
        // temporary folder lets the tests look for them by native path.
        win::setDriveFolder('S', office.home.mkdir("s"));
        doc = office.NewSession();
        doc->m_networkDatabaseDrive = "S:";
        doc->m_databaseFolder = "Data";
        // This drive differs from the database drive above so that a mix-up shows: the library is
        // handed N:, while the folders are made under S:.
        doc->m_networkDrive = "N:";
        doc->m_localProgramFolder = "C:\\Norva";
        // Holds two characters a folder name cannot have. The folder becomes AB_12_3, while the
        // library gets the reference unchanged but filled with blanks to nine characters, "AB/12:3
        // ".
        doc->m_currentRefNum = "AB/12:3";
        doc->SetFileOpenYear("2014");
        doc->SetActingCode("B");
        doc->SetTemplateFolder("S:\\Letters\\Templates");
        // The library is expected to receive this name as "JONES", without the final digit.
        doc->SetUserName("JONES2");
        doc->SetUserFullName("Mary Jones");
        doc->SetUserTitle("Settlement Agent");
        doc->SetUserEmail("mary@firm.com.au");
        doc->SetUserInitials("MJ");
        doc->SetUserPhone("08 9000 0000");
        doc->SetUserTeam("Blue");
        doc->SetFirmCode("FW");
        doc->SetFirmName("Firm Settlements");
        doc->SetFirmAddress1("1 Hay Street");
        doc->SetFirmAddress2("PERTH WA 6000");
        doc->SetFirmAddress3("");
        // Reaches the library as decimal text: 0x0700 is 7 times 256, so "1792".
        doc->UserRights.UserConfiguration = 0x0700;
    }
    void TearDown() override {
        // Runs after every test of this fixture, so a command that leaves the library's module
        // state current fails even where the test itself does not look.
        EXPECT_EQ(AfxGetModuleState(), AfxGetAppModuleState());
        win::setDriveFolder('S', "");
    }

    // Table 15 with the five template fields and one record.
    void MakeSetup(const std::vector<std::pair<const char*, CString>>& values) {
        std::vector<coretest::TestField> fields;
        // The columns come from the command list itself, so a statement command added there gets
        // its field here as well. Fields not named in `values` are left without a value in the one
        // record.
        for (const PartyLetterCommand& c : PartyLetterCommands()) fields.push_back({c.setupField, 'C', 100});
        ASSERT_TRUE(office.MakeCatalogTable(kSetupTable, fields));
        ASSERT_TRUE(office.AppendRow(office.dataDir + "\\" + TableCatalog[kSetupTable], values));
    }
    std::unique_ptr<Context> NewContext(unsigned command) {
        auto ctx = std::make_unique<Context>(command, doc.get());
        // Opens the real table in the session and gives null for any result but 1, which is how a
        // missing setup table reaches the command. The lambda holds the fixture's pointer, so a
        // context must not outlive the test.
        ctx->openTable = [this](int number) {
            DATA4* table = nullptr;
            return OpenTable(*doc, &table, number, 0) == 1 ? table : nullptr;
        };
        return ctx;
    }
    // The native path of S:\Data\Documents\Settlement, then the year, then the reference in its
    // folder form. The commands make "doc" and "pdf" below it.
    fs::path FileFolder(const char* year = "2014") const {
        return fs::path(office.home.path("s")) / "Data" / "Documents" / "Settlement" / year / "AB_12_3";
    }
    // The default is a text no test writes, so a setting that was never written can be told from
    // one written empty.
    static CString Setting(const char* name) { return ReadSettingString("Settings", name, "(unset)"); }

    coretest::OfficeFixture office;
    coretest::MessageBoxRecorder boxes;
    std::unique_ptr<CSettlementDoc> doc;
};

TEST_F(Letters, ActingForNobodyIsRefusedBeforeAnythingIsLoadedMadeOrWritten) {
    HeldStub stub(kFull);
    // With a usable template name and a library that loads, the acting code is all that can stop
    // either command.
    MakeSetup({{"SELL_STAT", "(STATV1) Statement To Vendor.dot"}});
    doc->SetActingCode(" ");
    for (unsigned command : {kLettersCommand, 32959u}) {
        SCOPED_TRACE(command);
        auto ctx = NewContext(command);
        if (command == kLettersCommand) RunLettersCommand(*ctx, kFull);
        else GeneratePartyLetter(*ctx, command, kFull);
        EXPECT_EQ(ctx->messages, std::vector<CString>{kActingForNobodyMessage});
        // The log must hold the message and nothing else: an "open 15" would mean the setup table
        // was read before the refusal, a "release" that the run had gone on to its end.
        EXPECT_EQ(ctx->log, std::vector<std::string>{"tell"}) << "no setup table, no release";
    }
    EXPECT_TRUE(stub.Calls().empty());
    // The folder tree starts at Data, so its absence shows that neither command made any document
    // folder.
    EXPECT_FALSE(fs::exists(fs::path(office.home.path("s")) / "Data"));
    EXPECT_EQ(Setting("DocumentStorage"), "(unset)");

    // Only the one blank refuses: an empty code goes on.
    doc->SetActingCode("");
    auto ctx = NewContext(kLettersCommand);
    RunLettersCommand(*ctx, kFull);
    EXPECT_TRUE(ctx->messages.empty());
    // The stub recorded nothing in the refused runs, so these two calls are the whole list and
    // both come from this last run.
    EXPECT_EQ(stub.Names(), (std::vector<std::string>{"GetVersionNum", "OpenDLLDialogBox"}));
}

TEST_F(Letters, ALibraryThatDoesNotLoadIsNamedWithTheWarningIcon) {
    EXPECT_STREQ(kLetterdeskLibrary, "letterdesk.dll");
    MakeSetup({});
    for (unsigned command : {kLettersCommand, 32954u}) {
        SCOPED_TRACE(command);
        auto ctx = NewContext(command);
        if (command == kLettersCommand) RunLettersCommand(*ctx, "letterdesk_missing.dll");
        else GeneratePartyLetter(*ctx, command, "letterdesk_missing.dll");
        // The message carries the library name as it was passed in, not the default name.
        EXPECT_EQ(ctx->messages, std::vector<CString>{"Unable To Load letterdesk_missing.dll"});
        EXPECT_EQ(ctx->icons, std::vector<MessageIcon>{MessageIcon::Exclamation});
        // Loading comes before the folders and the setup table, so a failed load leaves nothing to
        // undo: no "open 15" even for the statement command, and no "release".
        EXPECT_EQ(ctx->log, std::vector<std::string>{"tell"});
        EXPECT_EQ(AfxGetModuleState(), AfxGetAppModuleState());
    }
    EXPECT_FALSE(fs::exists(fs::path(office.home.path("s")) / "Data"));
}

// The folders are made and the setup record read first; nothing is written, the library is
// freed and the connection given back.
TEST_F(Letters, ALibraryOfAnotherVersionOrWithoutEntryPointsIsNotCalled) {
    MakeSetup({{"SELL_STAT", "(STATV1) Statement To Vendor.dot"}});
    struct Case {
        const char* library;
        const char* message;  // null: the missing entry's
        bool asksVersion;
    };
    const Case cases[] = {
        {kNoVersion, kLetterdeskIncompatibleMessage, false},
        {kVersion20, kLetterdeskWrongVersionMessage, true},
        {kVersion22, kLetterdeskWrongVersionMessage, true},
        {kNoEntries, nullptr, true},
    };
    for (const Case& c : cases) {
        for (unsigned command : {kLettersCommand, 32959u}) {
            SCOPED_TRACE(std::string(c.library) + " " + std::to_string(command));
            // Cleared before each run, so that the folders found afterwards were made by this run
            // and not by the one before.
            fs::remove_all(office.home.path("s/Data"));
            // A new hold for each run: the names are compared in full below, so calls left from
            // the previous command would fail the check.
            HeldStub stub(c.library);
            auto ctx = NewContext(command);
            if (command == kLettersCommand) RunLettersCommand(*ctx, c.library);
            else GeneratePartyLetter(*ctx, command, c.library);
            CString message = c.message;
            // The missing export depends on the command: the letters browser looks for
            // OpenDLLDialogBox, a statement for CallLetter.
            if (!c.message) message.Format(kLetterdeskMissingExportFormat,
                                           command == kLettersCommand ? "OpenDLLDialogBox" : "CallLetter");
            EXPECT_EQ(ctx->messages, std::vector<CString>{message}) << "every refusal is said";
            std::vector<std::string> expected;
            // Only a statement letter reads the setup record, and it does so before the version
            // check. In both cases the user is told first and the connection is given back after.
            if (command != kLettersCommand) expected.push_back("open 15");
            expected.push_back("tell");
            expected.push_back("release");
            EXPECT_EQ(ctx->log, expected);
            EXPECT_TRUE(fs::is_directory(FileFolder() / "doc"));
            EXPECT_TRUE(fs::is_directory(FileFolder() / "pdf"));
            // A library without GetVersionNum records nothing at all; the others record that one
            // call, which proves that the browser or letter function was never reached.
            EXPECT_EQ(stub.Names(), c.asksVersion ? std::vector<std::string>{"GetVersionNum"} : std::vector<std::string>{});
            for (const LetterdeskStubCall& call : stub.Calls()) EXPECT_TRUE(call.ownModuleCurrent);
            // The settings are written only once the version and the entry point have been
            // accepted, so a refused library leaves them as they were.
            EXPECT_EQ(Setting("DocumentLocation"), "(unset)");
            EXPECT_EQ(Setting("DocumentStorage"), "(unset)");
            EXPECT_EQ(Setting("ConveyancerTitle"), "(unset)");
            EXPECT_EQ(AfxGetModuleState(), AfxGetAppModuleState());
        }
    }
}

TEST_F(Letters, TheBrowserGetsTheFifteenValuesAndTheSettingsOfTheUser) {
    HeldStub stub(kFull);
    // The switch sets the first argument, the mode: 1 when it is off and 3 when it is on. Both
    // runs add to one list, so the browser calls are at positions 1 and 3.
    for (int business : {0, 1}) {
        SCOPED_TRACE(business);
        doc->m_businessSettlements = business;
        auto ctx = NewContext(kLettersCommand);
        RunLettersCommand(*ctx, kFull);
        EXPECT_TRUE(ctx->messages.empty());
        EXPECT_EQ(ctx->log, std::vector<std::string>{"release"});
    }
    ASSERT_EQ(stub.Names(), (std::vector<std::string>{"GetVersionNum", "OpenDLLDialogBox", "GetVersionNum",
                                                      "OpenDLLDialogBox"}));
    const LetterdeskStubCall& first = stub.Calls()[1];
    // The fifth value is the engine's address as text, which differs from run to run, so it is
    // taken from the record itself; the pointer is compared with the session's engine below.
    const std::vector<CString> expected = {"1",          "N:",
                                           "AB/12:3  ",  "T:\\data",
                                           first.args[4], "Mary Jones",
                                           "Firm Settlements", "C:\\Norva",
                                           "1 Hay Street", "PERTH WA 6000",
                                           "",           "FW",
                                           "JONES",      "2014",
                                           "1792"};
    EXPECT_EQ(first.args, expected);
    EXPECT_EQ(first.engine, doc->m_engine);
    EXPECT_EQ(stub.Calls()[3].args[0], "3") << "with the business-settlement switch on";
    for (const LetterdeskStubCall& call : stub.Calls()) EXPECT_TRUE(call.ownModuleCurrent);

    EXPECT_TRUE(fs::is_directory(FileFolder() / "doc"));
    EXPECT_TRUE(fs::is_directory(FileFolder() / "pdf"));
    EXPECT_FALSE(fs::exists(FileFolder() / "doc" / "x.pdf"));
    EXPECT_EQ(Setting("DocumentLocation"), "S:\\Letters\\Templates");
    // The root of the document folders, with its closing backslash; the Settlement, year and
    // reference folders are not part of it.
    EXPECT_EQ(Setting("DocumentStorage"), "S:\\Data\\Documents\\");
    EXPECT_EQ(Setting("ConveyancerTitle"), "Settlement Agent");
    EXPECT_EQ(Setting("ConveyancerEmail"), "mary@firm.com.au");
    EXPECT_EQ(Setting("ConveyancerInitial"), "MJ");
    EXPECT_EQ(Setting("ConveyancerPhone"), "08 9000 0000");
    EXPECT_EQ(Setting("ConveyancerTeam"), "Blue");
    EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(Letters, AFileWithoutAnOpeningDateFilesUnder1980) {
    HeldStub stub(kFull);
    // Eight blanks are an opening date that was never filled in, and the year made from them is
    // 1980. The folder on disk and the year handed to the library must agree, or letters would be
    // looked for in the wrong place.
    doc->SetFileOpenYear(OpenDateFileYear("        "));
    auto ctx = NewContext(kLettersCommand);
    RunLettersCommand(*ctx, kFull);
    EXPECT_TRUE(fs::is_directory(FileFolder("1980") / "doc"));
    EXPECT_TRUE(fs::is_directory(FileFolder("1980") / "pdf"));
    ASSERT_EQ(stub.Calls().size(), 2u);
    EXPECT_EQ(stub.Calls()[1].args[13], "1980");
}

TEST_F(Letters, EachStatementCommandCallsTheLetterItsSetupFieldNames) {
    // Blanks at the end of a name come from the fixed width of the field and are removed. A blank
    // at the front is kept, as " (X) A.dot" shows.
    MakeSetup({{"SELL_STAT", "(STATV1) Statement To Vendor.dot   "},
               {"BUY_STAT", "(STATP1) Statement To Purchaser.dot"},
               {"AGENTSTAT", " (X) A.dot"},
               {"LENDSPLIT", "(FAXSPLIT) cheque split to lender.dot"},
               {"AGENTSPLIT", ""}});
    // Set beforehand to show that a statement letter leaves the user's conveyancer values alone;
    // it writes only the two document settings. The browser command would replace this title.
    WriteSettingString("Settings", "ConveyancerTitle", "Earlier Title");
    const std::pair<unsigned, const char*> cases[] = {
        {32959, "(STATV1) Statement To Vendor.dot"},
        {32954, "(STATP1) Statement To Purchaser.dot"},
        {32955, " (X) A.dot"},
        {32956, "(FAXSPLIT) cheque split to lender.dot"},
        {32957, ""},
        {32865, ""},  // not a statement command: no field is read
    };
    HeldStub stub(kFull);
    for (auto [command, name] : cases) {
        SCOPED_TRACE(command);
        // Emptied for each command, so that position 1 below is the CallLetter of this round.
        stub.Calls().clear();
        auto ctx = NewContext(command);
        GeneratePartyLetter(*ctx, command, kFull);
        EXPECT_EQ(ctx->log, (std::vector<std::string>{"open 15", "release"}));
        ASSERT_EQ(stub.Names(), (std::vector<std::string>{"GetVersionNum", "CallLetter"}));
        const LetterdeskStubCall& call = stub.Calls()[1];
        // Fifteen values as for the browser, plus the template name at the end. The assertion
        // stops the test here if there are fewer, before position 15 is read.
        ASSERT_EQ(call.args.size(), 16u);
        EXPECT_EQ(call.args[15], name);
        EXPECT_EQ(call.args[0], "1");
        EXPECT_EQ(call.args[2], "AB/12:3  ");
        EXPECT_EQ(call.args[12], "JONES");
        EXPECT_EQ(call.args[14], "1792");
        EXPECT_EQ(call.engine, doc->m_engine);
        EXPECT_TRUE(call.ownModuleCurrent);
    }
    EXPECT_EQ(Setting("DocumentLocation"), "S:\\Letters\\Templates");
    EXPECT_EQ(Setting("DocumentStorage"), "S:\\Data\\Documents\\");
    EXPECT_EQ(Setting("ConveyancerTitle"), "Earlier Title");
    EXPECT_EQ(Setting("ConveyancerTeam"), "(unset)");
    EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(Letters, WithoutASetupTableTheLetterIsCalledWithAnEmptyName) {
    HeldStub stub(kFull);
    // No setup table was made, so the context's opener returns null. That is no reason to stop:
    // the one message box comes from opening the table, and the letter is still called.
    auto ctx = NewContext(32959);
    GeneratePartyLetter(*ctx, 32959, kFull);
    ASSERT_EQ(boxes.boxes.size(), 1u) << "the opener's message";
    EXPECT_EQ(ctx->log, (std::vector<std::string>{"open 15", "release"}));
    ASSERT_EQ(stub.Names(), (std::vector<std::string>{"GetVersionNum", "CallLetter"}));
    EXPECT_EQ(stub.Calls()[1].args[15], "");
}

TEST_F(Letters, TheLibraryIsFreedAfterEachRunAndLoadsAgain) {
    MakeSetup({{"BUY_STAT", "(STATP1) Statement To Purchaser.dot"}});
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        auto letters = NewContext(kLettersCommand);
        RunLettersCommand(*letters, kFull);
        // No stub is held in this test, since a hold would keep the module loaded and this check
        // would fail. GetModuleHandle only looks the module up and adds no load of its own.
        EXPECT_EQ(GetModuleHandle(kFull), nullptr);
        auto statement = NewContext(32954);
        GeneratePartyLetter(*statement, 32954, kFull);
        EXPECT_EQ(GetModuleHandle(kFull), nullptr);
        EXPECT_EQ(statement->log, (std::vector<std::string>{"open 15", "release"}));
        EXPECT_EQ(AfxGetModuleState(), AfxGetAppModuleState());
    }
}

TEST_F(Letters, TheInstalledHandlersEnableTheSixCommands) {
    // The letters browser command first, then the five statement letters.
    const unsigned commands[] = {32865, 32959, 32954, 32955, 32956, 32957};
    InstallServices();
    for (unsigned command : commands) {
        SCOPED_TRACE(command);
        // Default inputs are enough, so once the handlers are installed none of the six commands
        // depends on a further condition to be enabled.
        EXPECT_TRUE(shell::QueryCommandState(command, shell::RuleInputs{}).enabled);
        // Through the table, as the frame runs it: acting for nobody stops before the library.
        doc->SetActingCode(" ");
        // This context gets no table opener: the refusal comes before a table is needed. The
        // message also proves that the table led to the right kind of handler, as nothing else
        // here would say it.
        Context ctx(command, doc.get());
        ASSERT_TRUE(shell::RunCommand(ctx, shell::RuleInputs{}));
        EXPECT_EQ(ctx.messages, std::vector<CString>{kActingForNobodyMessage});
    }
}

}  // namespace
