// The session's engine connection on a temporary office: release and reconnect with the
// engine log, the print job that keeps the connection, an unreachable server, and the first
// connection with its server-name prompt.
#include "core/db_connection.h"
#include "core/settings.h"
#include "core/table_access.h"
#include "core/table_catalog.h"
#include "core/tests/support/office_fixture.h"
#include "platform/win/files.h"
#include "platform/xbase/xbase.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

// Takes a session through the life of its engine connection: connecting, giving it back,
// reconnecting on the next table open, and failing. A setup table serves as something to open,
// since OpenTable connects by itself when the session is disconnected. The recorders catch message
// boxes and requests to close the program, so a test can tell a reported failure from one that
// ends the program.
class DbConnection : public ::testing::Test {
protected:
    void SetUp() override {
        doc = office.NewSession();
        ASSERT_TRUE(office.MakeCatalogTable(kSetupTable, {{"COMPANY", 'C', 6}}));
    }

    // The session knows this file as T:\scratch\c4.log. A log that does not exist reads as empty
    // text.
    std::string LogText() {
        std::ifstream in(office.home.path("office/scratch/c4.log"), std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    coretest::OfficeFixture office;
    coretest::MessageBoxRecorder boxes;
    coretest::CloseRecorder closes;
    std::unique_ptr<CSettlementDoc> doc;
};

TEST_F(DbConnection, ReleaseGivesTheConnectionBackOnlyOnAWorkstationWithoutAPrintJob) {
    struct Case { int workstation; int printJob; bool released; };
    // Only workstation mode with no print job gives the connection back; each of the other three
    // pairs keeps it.
    for (const Case& c : {Case{0, 0, false}, Case{1, 0, true}, Case{1, 1, false}, Case{0, 1, false}}) {
        // The round before may have released the connection, so each round starts by connecting
        // again.
        ConnectDatabaseServer(*doc);
        ASSERT_EQ(doc->m_disconnected, 0);
        doc->m_workstationMode = c.workstation;
        SetPrintJobActive(*doc, c.printJob);
        // Set beforehand to show that ReleaseConnection clears the flag even when it keeps the
        // connection.
        doc->m_connectionFailed = 1;
        ReleaseConnection(*doc);
        EXPECT_EQ(doc->m_connectionFailed, 0);
        EXPECT_EQ(doc->m_disconnected, c.released ? 1 : 0) << c.workstation << c.printJob;
        EXPECT_EQ(EngineInitialised(doc->m_engine), !c.released);
        // Asked only when the connection was kept, because after a release the engine is no longer
        // initialised.
        if (!c.released) EXPECT_EQ(code4connected(doc->m_engine), 1);
        SetPrintJobActive(*doc, 0);
    }
    EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(DbConnection, ReconnectReplacesAReadOnlyLog) {
    doc->m_workstationMode = 1;
    DATA4* t = nullptr;
    // This open makes the connection, and with it the first log, which names user1.
    ASSERT_EQ(OpenTable(*doc, &t, kSetupTable, 0), 1);
    d4close(t);
    ASSERT_NE(LogText().find("user1"), std::string::npos);
    ReleaseConnection(*doc);
    ASSERT_EQ(doc->m_disconnected, 1);

    CString log = "T:\\scratch\\c4.log";
    { std::ofstream(office.home.path("office/scratch/c4.log"), std::ios::binary) << "left from before\n"; }
    // The braces above close the stream first, so the old text is on disk before the file becomes
    // read-only.
    ASSERT_TRUE(SetFileAttributes(log, FILE_ATTRIBUTE_READONLY));
    ASSERT_NE(GetFileAttributes(log) & FILE_ATTRIBUTE_READONLY, 0u);

    ASSERT_EQ(OpenTable(*doc, &t, kSetupTable, 0), 1);
    d4close(t);
    EXPECT_EQ(doc->m_disconnected, 0);
    std::string text = LogText();
    // The old text must be gone: the log is replaced, not appended to, although its attribute
    // forbids writing.
    EXPECT_EQ(text.find("left from before"), std::string::npos);
    EXPECT_NE(text.find("user1 log created"), std::string::npos);
    EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(DbConnection, FailedOpenLeadsToAFullReconnect) {
    ConnectDatabaseServer(*doc);
    // Puts the session in the state that a failed connection leaves behind, while the engine
    // itself is still connected.
    doc->m_connectionFailed = 1;
    ConnectDatabaseServer(*doc);
    EXPECT_EQ(doc->m_connectionFailed, 0);
    EXPECT_EQ(doc->m_disconnected, 0);
    DATA4* t = nullptr;
    EXPECT_EQ(OpenTable(*doc, &t, kSetupTable, 0), 1);
    d4close(t);
}

TEST_F(DbConnection, UnreachableServerOnReconnect) {
    // A data folder that does not exist is enough to make the connection fail.
    doc->m_dataBaseDir = "T:\\missing";
    DATA4* t = nullptr;
    // OpenTable gives 1 on success and -3 when there is no connection. Two boxes follow, first the
    // connection's own and then "No connection".
    EXPECT_EQ(OpenTable(*doc, &t, kSetupTable, 0), -3);
    ASSERT_EQ(boxes.boxes.size(), 2u);
    CString expected;
    expected.Format("CodeBase Server LOCALHOST cannot be located - Error Code %d.\nPlease email Ferrowin and restart Norva Plus",
                    int(e4connect));
    EXPECT_EQ(boxes.boxes[0].text, expected);
    EXPECT_EQ(boxes.boxes[1].text, "No connection");
    EXPECT_EQ(doc->m_connectionFailed, 1);
    EXPECT_EQ(doc->m_disconnected, 1);
    EXPECT_EQ(closes.count, 0) << "no connection is not a time-out";
}

// Adds the server-name prompt to the fixture. The prompt is kept outside the session and its
// lambdas refer to a test's locals, so TearDown removes it after each test.
class FirstConnection : public DbConnection {
protected:
    void TearDown() override { SetServerNamePrompt(nullptr); }

    // Moves the data folder away so that the embedded server cannot be reached.
    void MakeUnreachable() {
        // The folder is renamed, not deleted, so its tables are there again after MakeReachable.
        std::filesystem::rename(office.home.path("office/data"), office.home.path("office/away"));
    }
    void MakeReachable() {
        std::filesystem::rename(office.home.path("office/away"), office.home.path("office/data"));
    }
};

TEST_F(FirstConnection, ReachableServerNeedsNoPrompt) {
    int asked = 0;
    // Counts the call and then answers false, which means Cancel; asked staying 0 proves the
    // prompt was not used.
    SetServerNamePrompt([&](const CString&, CString&) { return ++asked, false; });
    PrepareEngine(*doc, true);
    EXPECT_TRUE(ConnectAtStart(*doc, false));
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(doc->m_disconnected, 0);
    EXPECT_TRUE(boxes.boxes.empty());
    EXPECT_EQ(ReadSettingString("Settings", "ServerAddress", "unset"), "unset");
}

TEST_F(FirstConnection, TypedServerIsStoredAndUsed) {
    // The flag selects the setting that receives the typed name: ServerAddress in the first round,
    // ServerAddress2 in the second.
    for (bool second : {false, true}) {
        boxes.Clear();
        // A new session starts from LOCALHOST again, which the prompt is expected to offer.
        doc = office.NewSession();
        MakeUnreachable();
        std::vector<CString> prompts;
        SetServerNamePrompt([&](const CString& prompt, CString& address) {
            prompts.push_back(prompt + "|" + address);
            address = "SRV2";
            // The server comes back while the prompt is open, so the attempt made after its answer
            // succeeds.
            MakeReachable();
            return true;
        });
        PrepareEngine(*doc, true);
        EXPECT_TRUE(ConnectAtStart(*doc, second));
        ASSERT_EQ(prompts.size(), 1u);
        EXPECT_EQ(prompts[0], "Codebase Server:|LOCALHOST");
        ASSERT_EQ(boxes.boxes.size(), 1u);
        CString expected;
        expected.Format("CodeBase Server LOCALHOST cannot be located - Error Code %d.\nPlease Check that you have the "
                        "right name or that it has been started",
                        int(e4connect));
        EXPECT_EQ(boxes.boxes[0].text, expected);
        EXPECT_EQ(ReadSettingString("Settings", second ? "ServerAddress2" : "ServerAddress", ""), "SRV2");
        // The typed name replaces all three server names of the session, not just the one used to
        // connect.
        EXPECT_EQ(doc->m_serverAddress, "SRV2");
        EXPECT_EQ(doc->m_printServer, "SRV2");
        EXPECT_EQ(doc->m_settlementServer, "SRV2");
        EXPECT_EQ(doc->m_workstationMode, 0);
        EXPECT_EQ(doc->m_disconnected, 0);
        DATA4* t = nullptr;
        EXPECT_EQ(OpenTable(*doc, &t, kSetupTable, 0), 1);
        d4close(t);
        // Removed so that the first round's name does not carry over into the second.
        DeleteSetting("Settings", "ServerAddress");
    }
    EXPECT_EQ(ReadSettingString("Settings", "ServerAddress", "unset"), "unset");
    EXPECT_EQ(closes.count, 0);
}

TEST_F(FirstConnection, CancelledPromptClosesTheProgram) {
    MakeUnreachable();
    int asked = 0;
    SetServerNamePrompt([&](const CString&, CString& address) {
        address = "ELSEWHERE";
        // The first call returns true with a name that fails as well, and the second returns
        // false. That makes two failed attempts and so two boxes, the second naming ELSEWHERE.
        return ++asked < 2;  // a name that does not help, then Cancel
    });
    PrepareEngine(*doc, true);
    EXPECT_FALSE(ConnectAtStart(*doc, false));
    EXPECT_EQ(asked, 2);
    ASSERT_EQ(boxes.boxes.size(), 2u);
    // The first 35 characters end at "cannot be", which leaves the error code out of the
    // comparison.
    EXPECT_EQ(boxes.boxes[1].text.Left(35), "CodeBase Server ELSEWHERE cannot be");
    EXPECT_EQ(doc->m_disconnected, 1);
    EXPECT_EQ(doc->m_workstationMode, 0);
    EXPECT_EQ(closes.count, 1);
    // A name is stored only once it has led to a connection, so ELSEWHERE leaves no trace.
    EXPECT_EQ(ReadSettingString("Settings", "ServerAddress", "unset"), "unset");
}

}  // namespace
