// The frame's own commands: the trust lock switch on a real setup table (including the
// refused lock, which must leave the session as the table is), the server requests to a
// loopback listener, and the targets of the outside programs and web pages.
#include "shell/command_ids.h"
#include "shell/command_table.h"
#include "shell/frame_commands.h"
#include "shell/server_request.h"
#include "shell/session_context.h"
#include "shell/tests/loopback_listener.h"
#include "shell/tests/recording_context.h"

#include "core/table_access.h"
#include "core/table_catalog.h"
#include "core/tests/support/office_fixture.h"
#include "core/user_message.h"
#include "platform/mail/mail.h"
#include "platform/win/paths.h"
#include "platform/win/process.h"
#include "platform/win/testing/temp_dir.h"
#include "platform/xbase/xbase.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace shell {
namespace {

// The program's own context over core, with the window-side calls left empty; it counts
// the setup table's opens.
class TrustLockContext : public SessionCommandContext {
public:
    explicit TrustLockContext(CSettlementDoc& doc) : SessionCommandContext(doc, ID_LOCK_TRUST) {}
    DATA4* OpenTable(int tableNumber) override {
        // Counted before the failure switch is looked at, so an open that is made to fail counts
        // too.
        ++opens;
        return failOpen ? nullptr : SessionCommandContext::OpenTable(tableNumber);
    }
    void RedrawFrame() override {}
    bool ChooseOpenFile(const OpenFileRequest&, CString&) override { return false; }
    void SendMainView(unsigned) override {}
    void RunCustomizeSheet() override {}

    int opens = 0;
    bool failOpen = false;
};

class LockTrustTest : public ::testing::Test {
protected:
    void SetUp() override {
        doc = office.NewSession();
        // A fatal failure here leaves SetUp at once with ctx still null; the test framework then
        // skips the test body, so no test runs on a half-made fixture.
        ASSERT_TRUE(office.MakeCatalogTable(kSetupTable, {{"COMPANY", 'C', 6}, {"TRUSTLOCK", 'L', 1}}));
        ASSERT_TRUE(office.AppendRow(office.dataDir + "\\" + TableCatalog[kSetupTable],
                                     {{"COMPANY", "ALPH"}, {"TRUSTLOCK", "F"}}));
        ctx = std::make_unique<TrustLockContext>(*doc);
    }
    void TearDown() override {
        // The context was built on the session, so it has to go before the session does.
        ctx.reset();
        doc.reset();
    }

    // TRUSTLOCK as another connection reads it.
    bool TableLocked() {
        // Opening the table afresh reads what was written to it, independent of the value that the
        // session keeps in m_trustLockValue.
        DATA4* t = d4open(office.Builder(), office.dataDir + "\\" + TableCatalog[kSetupTable]);
        EXPECT_NE(t, nullptr);
        if (!t) return false;
        // Moves to the first record, the single row that SetUp appended, before its field is read.
        d4top(t);
        bool locked = f4true(d4field(t, "TRUSTLOCK")) != 0;
        d4close(t);
        return locked;
    }

    // Declared first and therefore destroyed last, so the office outlasts the session and the
    // context made from it.
    coretest::OfficeFixture office;
    coretest::MessageBoxRecorder boxes;
    std::unique_ptr<CSettlementDoc> doc;
    std::unique_ptr<TrustLockContext> ctx;
};

TEST_F(LockTrustTest, TogglesTheSetupRecordAndTheSession) {
    struct Step {
        int answer;
        const char* question;
        bool lockedAfter;
    };
    // The rows build on one another and cannot be reordered: Yes locks the trust, No leaves it
    // locked, which is why the third question is the same as the second, and the last Yes unlocks
    // it.
    const Step steps[] = {
        {IDYES, "The Trust is not currently Locked.\nDo you wish to Lock it?", true},
        {IDNO, "The Trust is currently Locked.\nDo you wish to Unlock it?", true},
        {IDYES, "The Trust is currently Locked.\nDo you wish to Unlock it?", false},
    };
    for (const Step& s : steps) {
        // Boxes and the open count start afresh in each step, so the checks below concern that
        // step alone.
        boxes.Clear();
        boxes.Answer(s.answer);
        ctx->opens = 0;
        OnLockTrust(*ctx);
        ASSERT_EQ(boxes.boxes.size(), 1u);
        EXPECT_EQ(boxes.boxes[0].text, s.question);
        // The mask leaves only the choice of buttons, so an icon or default-button flag in the
        // type does not disturb the comparison.
        EXPECT_EQ(boxes.boxes[0].type & MB_TYPEMASK, UINT(MB_YESNO));
        EXPECT_EQ(doc->m_trustLockValue, s.lockedAfter ? 1 : 0);
        EXPECT_EQ(TableLocked(), s.lockedAfter);
        // No: no table access at all.
        EXPECT_EQ(ctx->opens, s.answer == IDYES ? 1 : 0);
    }
}

TEST_F(LockTrustTest, RefusedLockLeavesTableAndSessionAndTellsTheUser) {
    DATA4* other = d4open(office.Builder(), office.dataDir + "\\" + TableCatalog[kSetupTable]);
    ASSERT_NE(other, nullptr);
    // The lock held through this second handle plays the other workstation, so it has to be in
    // place before OnLockTrust runs.
    ASSERT_EQ(d4lockAll(other), r4success);

    boxes.Answer(IDYES);
    OnLockTrust(*ctx);
    EXPECT_EQ(doc->m_trustLockValue, 0);
    // The first box is the question and the second the refusal.
    ASSERT_EQ(boxes.boxes.size(), 2u);
    EXPECT_EQ(boxes.boxes[1].text,
              "The Trust lock could not be changed as the setup file is in use by another user.\nPlease try again.");
    d4unlock(other);
    d4close(other);
    EXPECT_FALSE(TableLocked());
}

TEST_F(LockTrustTest, SetupTableThatDoesNotOpenChangesNothing) {
    ctx->failOpen = true;
    // The session starts at 1 because a Yes would normally turn that into 0; an unchanged 1
    // therefore shows that the failed open stopped the switch.
    doc->m_trustLockValue = 1;
    boxes.Answer(IDYES);
    OnLockTrust(*ctx);
    EXPECT_EQ(doc->m_trustLockValue, 1);
    // Only the question was shown; this handler adds no message of its own when the table does not
    // open.
    EXPECT_EQ(boxes.boxes.size(), 1u);
}

TEST(ServerRequests, SendExactlyTheLineToThePrintPortPlusOne) {
    struct Case {
        CommandHandler handler;
        const char* line;
        const char* answer;
        const char* message;  // null: none
    };
    const Case cases[] = {
        {OnUploadToWeb, "Force Upload\r", "OK", "Norva Server Performing Upload to web"},
        {SendResetFtpTime, "Reset Ftp Time\r", "OK", nullptr},
    };
    for (const Case& c : cases) {
        testing::LoopbackListener server(c.answer);
        testing::RecordingContext ctx(ID_UPLOAD_TO_WEB);
        ctx.session.m_serverAddress = "LOCALHOST";
        // Requests go to the print port plus one, so the session gets the listener's port less
        // one: a listener on 5001 needs 5000 here.
        ctx.session.m_printServerPort = server.port() - 1;
        c.handler(ctx);
        // The whole string is compared, so the closing carriage return has to arrive and nothing
        // may follow it.
        EXPECT_EQ(server.received(), std::string(c.line));
        EXPECT_EQ(server.received().size(), std::string(c.line).size());
        if (c.message) {
            ASSERT_EQ(ctx.messages.size(), 1u);
            EXPECT_EQ(ctx.messages[0], c.message);
        } else {
            EXPECT_TRUE(ctx.messages.empty());
        }
    }
}

TEST(ServerRequests, NoServerGivesTheCommandsMessage) {
    // No listener is started on this port, so the connection fails and each handler has to give
    // its own message.
    const int port = testing::UnusedLoopbackPort();
    struct Case {
        CommandHandler handler;
        const char* message;
    };
    const Case cases[] = {
        {OnUploadToWeb,
         "Unable to communicate with the Server to Upload to Web.\nPlease check that the Server is up running "
         "Norva +Plus."},
        {SendResetFtpTime, "Connect Failed! Unable to Test Comms\nPlease check the server is running"},
    };
    for (const Case& c : cases) {
        testing::RecordingContext ctx(ID_UPLOAD_TO_WEB);
        ctx.session.m_serverAddress = "127.0.0.1";
        ctx.session.m_printServerPort = port - 1;
        c.handler(ctx);
        ASSERT_EQ(ctx.messages.size(), 1u);
        EXPECT_EQ(ctx.messages[0], c.message);
    }
}

TEST(ServerRequests, ServerThatClosesWithoutAnsweringIsReadableAndCountsAsAnswered) {
    testing::LoopbackListener server("");
    // An empty answer makes the listener close without sending text. The result is still Answered,
    // so that value tells that the server was reached and not that it replied with anything.
    EXPECT_EQ(SendServerRequest("127.0.0.1", server.port(), kForceUploadRequest), ServerReply::Answered);
}

TEST(OwnCommands, OpenTheirTargets) {
    testing::RecordingContext ctx;
    ctx.session.m_wordPath = "C:\\Office\\winword.exe";
    ctx.session.m_landOfficeUrl = "https://land.example/";
    // The expected help paths are built from the running program's own folder, because that folder
    // differs wherever the tests are run.
    const CString folder = ProgramFolderOf(ProgramModuleFileName());
    struct Case {
        CommandHandler handler;
        std::string event;
    };
    const Case cases[] = {
        {OnStartWord, "open C:\\Office\\winword.exe"},
        {OnSearchLandOffice, "open max https://land.example/"},
        {OnOnlineStamping, "open max " + std::string(OnlineStampingAddress().GetString())},
        {OnHelpFile, "open " + std::string(folder.GetString()) + "\\norva +plus.chm"},
        {OnHelpDesk, "open " + std::string(folder.GetString()) + "\\support.exe"},
        {OnChangeWallpaper, "view message " + std::to_string(WM_APP_CHOOSE_WALLPAPER)},
        {OnExitProgram, "post close"},
        {OnCustomize, "customize"},
    };
    for (const Case& c : cases) {
        ctx.log.clear();
        c.handler(ctx);
        // The entire log is compared, so a handler that did anything besides its one call would
        // fail as well.
        EXPECT_EQ(ctx.log, std::vector<std::string>{c.event});
    }
    // With an empty folder the help cases would still match, as both sides would begin at the
    // backslash; this check rules that out.
    EXPECT_FALSE(folder.IsEmpty());
}

TEST(OwnCommands, StartWordNeverStartsAProgramFromTheSharedFolders) {
    coretest::OfficeFixture office;
    auto doc = office.NewSession();
    doc->m_networkDrive = "T:\\net";
    std::filesystem::create_directories(office.Native("T:\\net\\Release"));
    testing::RecordingContext ctx(0, doc.get());
    // Paths are resolved before they are compared: the third row comes to T:\net\winword.exe and
    // is refused, the fifth to T:\Office\winword.exe and starts. T:\network shares its first
    // letters with T:\net but is another folder, so the match has to end at a folder boundary.
    struct Case {
        CString path;
        bool started;
    } cases[] = {
        {"T:\\net\\Release\\winword.exe", false},
        {"T:\\data\\winword.exe", false},
        {"T:\\net\\Release\\..\\..\\net\\winword.exe", false},
        {"T:\\network\\winword.exe", true},
        {"T:\\net\\..\\Office\\winword.exe", true},
        {"C:\\Office\\winword.exe", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.str());
        ctx.log.clear();
        ctx.messages.clear();
        doc->SetWordPath(c.path);
        OnStartWord(ctx);
        if (c.started) {
            // The path is opened as it was entered, ".." included, not in its resolved form.
            EXPECT_EQ(ctx.log, std::vector<std::string>{"open " + c.path.str()});
            EXPECT_TRUE(ctx.messages.empty());
        } else {
            // A lone "tell" proves that no open was attempted before or after the message.
            EXPECT_EQ(ctx.log, std::vector<std::string>{"tell"});
            ASSERT_EQ(ctx.messages.size(), 1u);
            EXPECT_EQ(ctx.messages[0],
                      CString(("Word was not started:\n" + win::displayPath(c.path.str()) +
                               "\nlies in the office's shared folder, where every user can change it.\n"
                               "Please set the Word Path in the Setup to Word's own program.")
                                  .c_str()));
        }
    }
}

TEST(OwnCommands, EmailOpensTheWorkstationsMailProgramElseTheDesktopsElseSaysWhy) {
    win::testing::TempHome home;
    // These variables could lead to a mail program of the machine that runs the test, so they are
    // cleared before the settings are reloaded.
    for (const char* name : {"MAILER", "XDG_CURRENT_DESKTOP", "KDE_FULL_SESSION", "GNOME_DESKTOP_SESSION_ID",
                             "DESKTOP_SESSION", "XDG_SESSION_DESKTOP", "NORVA_SHELL_SETTINGS"})
        home.env().Unset(name);
    home.env().Set("XDG_DATA_DIRS", home.mkdir("share"));
    home.env().Set("XDG_CONFIG_DIRS", home.mkdir("etc"));
    win::reloadPathSettings();
    win::reloadShellSettings();
    std::vector<win::LaunchRequest> launched;
    // Takes the place of real launches: the request is kept for the checks, and true reports it as
    // started.
    win::ScopedLaunchRecorder recorder([&](const win::LaunchRequest& r) {
        launched.push_back(r);
        return true;
    });
    testing::RecordingContext ctx;
    // The file really exists in the temporary home, and its path is converted to the program's own
    // form. This first round goes through the context and lands in its log, while the fallback
    // below lands in the launch recorder.
    ctx.session.m_emailProgram = win::fromNativePath(home.touch("Mail/mail.exe", "#!/bin/sh\n")).c_str();
    OnConnectEmail(ctx);
    EXPECT_EQ(ctx.log, std::vector<std::string>{"open " + std::string(ctx.session.m_emailProgram.GetString())});

    // The default path of a workstation that never named one: the desktop's mail program.
    ctx.log.clear();
    ctx.session.m_emailProgram = "C:\\NorvaPlus\\Outlook Express\\MSIMN.EXE";
    // MAILER alone makes a desktop mail program available here; taking it away again produces the
    // last case.
    home.env().Set("MAILER", "true");
    OnConnectEmail(ctx);
    EXPECT_TRUE(ctx.log.empty());
    ASSERT_EQ(launched.size(), 1u);
    EXPECT_EQ(launched[0].argv.size(), 1u);
    // Only the name after the last slash counts, since the folder of xdg-email varies between
    // machines. Without a slash rfind gives npos, and npos + 1 wraps to 0, so the whole string is
    // compared.
    EXPECT_EQ(launched[0].argv[0].substr(launched[0].argv[0].rfind('/') + 1), "xdg-email");

    // None at all: the user is told what failed and where the program's own server is set.
    home.env().Unset("MAILER");
    OnConnectEmail(ctx);
    // The count stays at the one launch of the previous round, so nothing was started this time.
    EXPECT_EQ(launched.size(), 1u);
    ASSERT_EQ(ctx.messages.size(), 1u);
    EXPECT_NE(ctx.messages[0].Find("no mail program is set up on this computer"), -1) << ctx.messages[0];
    EXPECT_NE(ctx.messages[0].Find("administration program"), -1) << ctx.messages[0];
    win::reloadPathSettings();
    win::reloadShellSettings();
}

TEST(OwnCommands, ProgramFolderIsCutAtTheLastBackslash) {
    EXPECT_EQ(ProgramFolderOf("C:\\Norva\\bin\\NorvaPlus.exe"), "C:\\Norva\\bin");
    EXPECT_EQ(ProgramFolderOf("NorvaPlus.exe"), "");
    // The last backslash is at position 0 with nothing before it, so the result is the same as for
    // a name without a folder.
    EXPECT_EQ(ProgramFolderOf("\\NorvaPlus.exe"), "");
    // Joining a subfolder to an empty result keeps its leading backslash.
    EXPECT_EQ(ProgramFolderOf("NorvaPlus.exe") + "\\Styles\\", "\\Styles\\");
}

}  // namespace
}  // namespace shell
