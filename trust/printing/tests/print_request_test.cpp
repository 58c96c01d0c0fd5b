// The print request dialog through the test driver, against a loopback print command server
// with recording runs (and, end to end, the real cheque run on a file printer).
#include "trust/printing/ui/print_request.h"
#include "core/record_fields.h"
#include "trust/printing/ui/print_server.h"

#include "core/file_lock.h"
#include "core/table_access.h"
#include "core/window_routes.h"
#include "platform/mfc/testing/ui_driver.h"
#include "trust/posting_run.h"
#include "trust/tests/support/trust_office.h"
#include "trust/trust_tables.h"
#include "platform/win/testing/build_tree.h"
#include "platform/win/testing/temp_dir.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>

namespace {

using mfc::testing::Dialog;
using namespace trust;

// Client and server run in one process on separate sessions: the dialog uses doc, the server's
// thread uses serverDoc. The recording callbacks run for the server and write into the fixture,
// and the tests read the results after the dialog has closed.
class PrintRequest : public ::testing::Test {
protected:
    PrintRequest() { InstallWindowRoutes(); }
    ~PrintRequest() override { RemoveWindowRoutes(); }
    void SetUp() override {
        doc = office.NewSession();
        doc->m_printServer = "127.0.0.1";
    }
    // A loopback server whose cheque run records its line and answers `chequeResult`.
    void StartServer() {
        // The callbacks capture this, so the server must have stopped before the fixture goes;
        // TearDown sees to that. An empty refusal lets the request through to the runs, and any
        // other text is sent back instead.
        PrintServerRuns runs;
        runs.refusal = [this](CSettlementDoc&, const CString& user) {
            users.push_back(user.str());
            return refusal;
        };
        runs.cheques = [this](CSettlementDoc&, const CString& line) {
            lines.push_back(std::string(line.GetString()));
            return chequeResult.load();
        };
        runs.receipts = [this](CSettlementDoc&) {
            lines.push_back("receipts");
            return true;
        };
        server = std::make_unique<CUT_SampleServer>(runs);
        server->SetLoopbackOnly(true);
        // Port 0 lets the system choose a free port. The number is known once the server has
        // started, which is why doc receives it last.
        serverDoc.m_printServerPort = 0;
        serverDoc.m_dataBaseDir = doc->m_dataBaseDir;  // the office's key proves the workstation
        ASSERT_EQ(server->StartPrintServer(serverDoc, thread), 0);
        doc->m_printServerPort = server->Port();
    }
    void TearDown() override {
        if (server) {
            // Listening has to stop before the join, since the join waits for the server's thread
            // to finish. Tests that start no server have nothing to stop.
            server->StopListening();
            thread->Join();
        }
    }
    // A PRINTFLAG of "F" marks a cheque as waiting; "T" makes one that is already printed and must
    // not be counted.
    void AddCheques(std::initializer_list<int> numbers, const char* printed = "F") {
        for (int n : numbers) {
            CString number;
            number.Format("%d", n);
            office.AddRow(kLchequeTable, {{"NUMBER", number}, {"PRINTFLAG", printed}});
        }
    }
    // The action is registered before DoModal because DoModal does not return until the dialog
    // closes. The reply wait is cut to 300 ms so that the silent server test ends quickly, and a
    // test can shorten the connection wait too.
    int Run(std::function<void(Dialog&, CTrustPrintChequesReceipts&)> act, int connectMillis = kPrintConnectMillis) {
        CTrustPrintChequesReceipts dlg(*doc);
        dlg.m_replyWaitMillis = 300;
        dlg.m_connectWaitMillis = connectMillis;
        ui.OnDialog<CTrustPrintChequesReceipts>(act);
        return static_cast<int>(dlg.DoModal());
    }

    trusttest::TrustOffice office;
    mfc::testing::UiDriver ui;
    std::unique_ptr<CSettlementDoc> doc;
    CSettlementDoc serverDoc;
    std::unique_ptr<CUT_SampleServer> server;
    std::unique_ptr<shell::PrintProcessThread> thread;
    std::vector<std::string> lines;
    std::atomic<bool> chequeResult{true};
    std::vector<std::string> users;
    CString refusal;
};

TEST_F(PrintRequest, SummariesAndTheTickedRequests) {
    StartServer();
    AddCheques({120, 121, 122});
    AddCheques({500}, "T");
    // The trailing blank is trimmed before the team goes into the request, so the server receives
    // "(H)".
    doc->m_userTeam = "H ";
    ui.ExpectMessageBox("Cheques Printed", IDOK);
    EXPECT_EQ(Run([](Dialog& d, CTrustPrintChequesReceipts& dlg) {
                  // Three cheques wait and the last is 122. Cheque 500 is already printed and
                  // enters neither the number nor the count.
                  EXPECT_EQ(d.Text(kIdcChequeSummary), CString("#00122 (3)"));
                  // A picture for a person to look at, in the build's screenshot folder.
                  const std::string shot =
                      win::testing::BuildPath(NORVA_SCREENSHOT_DIR) + "/print_cheques_receipts.png";
                  EXPECT_TRUE(dlg.SaveScreenshot(shot.c_str())) << shot;
                  EXPECT_EQ(d.Text(kIdcReceiptSummary), CString(""));
                  EXPECT_TRUE(d.Checked(kIdcPrintCheques));
                  EXPECT_FALSE(d.Checked(kIdcPrintReceipts));
                  d.Ok();
              }),
              IDOK);
    EXPECT_EQ(lines, std::vector<std::string>{"Print Cheques (H)"});

    lines.clear();
    // With nothing ticked, OK closes the dialog without a request, and no message box is expected.
    EXPECT_EQ(Run([](Dialog& d, CTrustPrintChequesReceipts&) { d.Check(kIdcPrintCheques, false).Ok(); }), IDOK);
    EXPECT_TRUE(lines.empty());

    ui.ExpectMessageBox("Cheques Printed", IDOK);  // the cheque request first
    ui.ExpectMessageBox("No Receipts to Print", IDOK);
    Run([](Dialog& d, CTrustPrintChequesReceipts&) { d.Check(kIdcPrintReceipts).Ok(); });

    // The run on the server now reports failure. The client has to show the printer message in
    // place of "Cheques Printed".
    chequeResult = false;
    ui.ExpectMessageBox("An error occured printing the cheques.\nPlease check the cheque printer.", IDOK);
    Run([](Dialog& d, CTrustPrintChequesReceipts&) { d.Ok(); });
}

// The server's refusal is shown as it gives it; a bare one (the workstation's proof did not
// hold: another office's key) says so. Nothing runs either way.
TEST_F(PrintRequest, TheServersRefusalIsShown) {
    StartServer();
    AddCheques({5});
    refusal = kTrustLockedMessage;
    ui.ExpectMessageBox(kTrustLockedMessage, IDOK);
    Run([](Dialog& d, CTrustPrintChequesReceipts&) { d.Ok(); });
    EXPECT_EQ(users, std::vector<std::string>{"TESTER2"});

    // With the refusal text cleared, the proof of the workstation is the one thing left that can
    // stop the request.
    refusal.Empty();
    win::testing::TempDir otherOffice;
    // The server is already running on serverDoc, so the new folder has to count for the next
    // request: its key is not the one in the office's folder.
    serverDoc.m_dataBaseDir = otherOffice.path().c_str();
    ui.ExpectMessageBox("The print server 127.0.0.1 refused the request: this workstation could not prove that it "
                        "belongs to the office (the data folder's key differs).",
                        IDOK);
    Run([](Dialog& d, CTrustPrintChequesReceipts&) { d.Ok(); });
    // The count stays at the one user from the first request: the proof is checked before the
    // refusal callback is asked.
    EXPECT_EQ(users.size(), 1u);
    EXPECT_TRUE(lines.empty());
}

TEST_F(PrintRequest, ReceiptsAreRequestedAfterTheCheques) {
    StartServer();
    AddCheques({5});
    office.AddRow(kLreceiptTable, {{"NUMBER", "40"}, {"PRINTFLAG", "F"}});
    office.AddRow(kLreceiptTable, {{"NUMBER", "41"}, {"PRINTFLAG", "F"}}, true);  // deleted
    ui.ExpectMessageBox("Cheques Printed", IDOK);
    ui.ExpectMessageBox("Receipts Printed", IDOK);
    Run([](Dialog& d, CTrustPrintChequesReceipts&) {
        EXPECT_EQ(d.Text(kIdcReceiptSummary), CString("#00040 (1)"));
        EXPECT_TRUE(d.Checked(kIdcPrintReceipts));
        d.Ok();
    });
    // Without a team the parentheses are still sent, empty. The order of the lines shows that the
    // cheques went first.
    EXPECT_EQ(lines, (std::vector<std::string>{"Print Cheques ()", "receipts"}));
}

TEST_F(PrintRequest, NothingWaitingIsSaidAndNotSent) {
    StartServer();
    ui.ExpectMessageBox("No Cheques to Print", IDOK);
    Run([](Dialog& d, CTrustPrintChequesReceipts&) {
        EXPECT_FALSE(d.Checked(kIdcPrintCheques));
        // The box starts unticked because nothing waits, so it is ticked by hand to reach the
        // message. The client answers by itself, and the server records no line.
        d.Check(kIdcPrintCheques).Ok();
    });
    EXPECT_TRUE(lines.empty());
}

TEST_F(PrintRequest, NoServerAndASilentServer) {
    AddCheques({7});
    // A port nothing listens on: bind one, close it.
    int probe = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(probe, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    socklen_t length = sizeof a;
    ::getsockname(probe, reinterpret_cast<sockaddr*>(&a), &length);
    const int port = ntohs(a.sin_port);
    ::close(probe);
    doc->m_printServerPort = port;
    CString text;
    // 111 is ECONNREFUSED on Linux: the loopback address answers at once that nothing listens on
    // the port.
    text.Format("Unable to communicate with Cheque PrintServer (127.0.0.1, %d 111) to print Cheques/Receipts.\n"
                "Please check that the Server is up running Norva +Plus.",
                port);
    ui.ExpectMessageBox(text, IDOK);
    Run([](Dialog& d, CTrustPrintChequesReceipts&) { d.Ok(); });

    // A listener that never answers.
    int silent = ::socket(AF_INET, SOCK_STREAM, 0);
    // getsockname wrote the first port into the address. Setting it to 0 asks for a fresh one for
    // the second socket.
    a.sin_port = 0;
    ASSERT_EQ(::bind(silent, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    // The kernel completes the handshake for a listening socket even though accept is not called,
    // so the dialog connects and sends, and then runs out its 300 ms reply wait. That gives a
    // different message from a refused connection.
    ASSERT_EQ(::listen(silent, 5), 0);
    length = sizeof a;
    ::getsockname(silent, reinterpret_cast<sockaddr*>(&a), &length);
    doc->m_printServerPort = ntohs(a.sin_port);
    ui.ExpectMessageBox("No Response to Cheque Print Command!\nPlease check the cheque printer is ready to print.",
                        IDOK);
    Run([](Dialog& d, CTrustPrintChequesReceipts&) { d.Ok(); });
    ::close(silent);
}

TEST_F(PrintRequest, AServerThatDoesNotTakeTheConnectionIsUnableToCommunicate) {
    AddCheques({7});
    office.AddRow(kLreceiptTable, {{"NUMBER", "40"}, {"PRINTFLAG", "F"}});
    // A listener that never accepts, its one-place queue filled: the next handshake is dropped.
    int host = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(host, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    ASSERT_EQ(::listen(host, 0), 0);
    socklen_t length = sizeof a;
    ::getsockname(host, reinterpret_cast<sockaddr*>(&a), &length);
    const int port = ntohs(a.sin_port);
    std::vector<int> queued;
    int error = 0;
    // Connects until an attempt times out after 200 ms, which shows that the queue is full; 16
    // tries bound the loop. The connections are kept open until the dialog has finished, as
    // closing them could make room.
    for (int i = 0; i < 16 && error == 0; ++i)
        if (const int c = net::TcpConnect("127.0.0.1", port, error, 200); c >= 0) queued.push_back(c);
    ASSERT_EQ(error, ETIMEDOUT);
    doc->m_printServerPort = port;
    // Both requests are expected to fail with their own message: a cheque request that cannot
    // connect does not stop the receipt request from being tried.
    for (const char* which : {"Cheque", "Receipt"}) {
        CString text;
        text.Format("Unable to communicate with %s PrintServer (127.0.0.1, %d %d) to print Cheques/Receipts.\n"
                    "Please check that the Server is up running Norva +Plus.",
                    which, port, ETIMEDOUT);
        ui.ExpectMessageBox(text, IDOK);
    }
    Run([](Dialog& d, CTrustPrintChequesReceipts&) { d.Ok(); }, 200);
    for (int c : queued) net::CloseSocket(c);
    ::close(host);
}

TEST_F(PrintRequest, TrustLockedShowsTheMessageAndReadsNothing) {
    AddCheques({9});
    DATA4* setup = nullptr;
    ASSERT_EQ(OpenTable(*doc, &setup, kSetupTable, 0), 1);
    // The table is locked before the field is written. The flush and the close put the flag on
    // disk and let go of the lock, so the dialog's own read finds it.
    ASSERT_EQ(d4lockAll(setup), 0);
    SetFieldText(setup, "TRUSTLOCK", "T");
    ASSERT_EQ(d4flush(setup), 0);
    d4close(setup);
    ui.ExpectMessageBox(kTrustLockedMessage, IDOK);
    CTrustPrintChequesReceipts dlg(*doc);
    // No dialog action is registered, since the dialog must end before it is shown. The count
    // stays 0 although a cheque is waiting.
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(dlg.m_chequeCount, 0);
}

}  // namespace
