// The last log-on step on the print server's console with the real print server: a print
// port another program holds is reported and the log-on goes on.
#include "core/user_message.h"
#include "shell/print_process.h"
#include "shell/startup/logon_steps.h"
#include "shell/startup/tests/startup_support.h"
#include "trust/printing/ui/print_server.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// A loopback socket listening on a free port, as another program holding the print port.
struct TakenPort {
    // The port is left at zero in the address, so the system picks a free one at bind; getsockname
    // then reads back which.
    TakenPort() {
        fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
        ::listen(fd, 1);
        socklen_t len = sizeof a;
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
        port = ntohs(a.sin_port);
    }
    // Closing gives the port up, so the object has to outlive the attempt to start the print
    // server.
    ~TakenPort() { ::close(fd); }
    int fd = -1;
    int port = 0;
};

TEST(LogOnPrintProcess, TakenPrintPortIsReportedAndTheLogOnGoesOn) {
    startuptest::EnvironmentGuard environment;
    coretest::OfficeFixture office;
    coretest::MessageBoxRecorder boxes;
    coretest::CloseRecorder closes;
    // The same day as LastDate in the setup row below.
    office.clock.setLocal(2014, 2, 3, 9, 0, 0);
    auto fields = startuptest::SetupFields();
    for (coretest::TestField f : std::vector<coretest::TestField>{
             {"LETTERTXT", 'C', 200}, {"DOLA", 'C', 10}, {"AUSTPOST", 'N', 4}, {"PDFENABLED", 'L', 1},
             {"SAVEDOCS", 'L', 1}, {"BACKUP_DAT", 'D', 8}, {"LETTERPDF", 'M', 10}, {"FAXPDF", 'M', 10},
             {"STATEPDF", 'M', 10}})
        fields.push_back(f);
    ASSERT_TRUE(office.MakeCatalogTable(kSetupTable, fields));
    ASSERT_TRUE(office.AppendRow(office.dataDir + "\\setup.dbf", {{"LastDate", "20140203"}}));
    ASSERT_TRUE(office.MakeCatalogTable(kDiaryTable, {{"User", 'N', 3}, {"Date", 'D', 8}, {"Notes", 'M', 10}}));
    DATA4* t = d4open(office.Builder(), office.dataDir + "\\diary.dbf");
    // The entry of nulls ends the tag list; i4create reads up to it.
    TAG4INFO tags[] = {{"DATE_TAG", "DATE", nullptr, 0, 0}, {nullptr, nullptr, nullptr, 0, 0}};
    i4create(t, office.dataDir + "\\diary.mdx", tags);
    d4close(t);
    ASSERT_TRUE(office.MakeCatalogTable(kCompanyTable, {{"CODE", 'C', 6}, {"Name", 'C', 40}, {"TEL", 'C', 20}}));
    ASSERT_TRUE(office.AppendRow(office.dataDir + "\\company.dbf", {{"CODE", "ABC"}, {"Name", "Alpha Settlements"}}));
    // The row was added before the index exists, so the table is reopened and the tag is built
    // over the record already there.
    t = d4open(office.Builder(), office.dataDir + "\\company.dbf");
    TAG4INFO codeTag[] = {{"CODE_TAG", "CODE", nullptr, 0, 0}, {nullptr, nullptr, nullptr, 0, 0}};
    i4create(t, office.dataDir + "\\company.mdx", codeTag);
    d4close(t);
    ASSERT_TRUE(office.MakeCatalogTable(18, {{"Taxcode", 'C', 2}, {"TAXNAME", 'C', 20}}));
    ASSERT_TRUE(office.MakeCatalogTable(50, {{"BankSetup", 'L', 1}, {"AUTOCREATE", 'L', 1}, {"AUTOLAST", 'N', 2}}));
    ASSERT_TRUE(office.AppendRow(office.dataDir + "\\trustadb\\trustacc.dbf", {{"AUTOLAST", "2"}}));

    TakenPort taken;
    ASSERT_GT(taken.port, 0);
    std::unique_ptr<CSettlementDoc> doc = office.NewSession();
    doc->m_firmCode = "ABC";
    // The machine bears the print server's name and the session is the console, which together
    // make this log-on the one that starts the print server.
    doc->m_machineName = "SERVER";
    doc->SetPrintServer("SERVER");
    doc->SetSessionName("CONSOLE");
    // The session is told to use the very port that the other socket is listening on.
    doc->m_printServerPort = taken.port;

    auto server = std::make_unique<trust::CUT_SampleServer>(trust::PrintServerRuns{});
    // Keeps the server on the loopback address, where the port is held.
    server->SetLoopbackOnly(true);
    shell::PrintProcessHolder holder(std::move(server));
    shell::DayServices services;
    // Shared by both callbacks through reference capture: the start stores its result here and the
    // failure text is made from it, so the text is only meaningful after a start. Both callbacks
    // also use holder and doc, which must live until the working day is prepared.
    int error = 0;
    // Zero means started; any other result is kept for the message and reported as false.
    services.startPrintServer = [&] { return (error = holder.StartPrintServer(*doc)) == 0; };
    services.printServerStartFailure = [&] { return shell::PrintProcessStartFailure(error, doc->m_printServerPort); };

    // True although the start failed: a missing print server does not stop the log-on.
    EXPECT_TRUE(shell::PrepareWorkingDay(*doc, services));
    ASSERT_FALSE(boxes.Texts().empty());
    CString expected;
    expected.Format("Cannot start the Cheque/Receipt Print Process.\nThe port %d is already in use by another program "
                    "on this machine.",
                    taken.port);
    // Only the last box is compared, so boxes from earlier log-on steps would not disturb the
    // check. The text must name the port number itself, which differs from run to run.
    EXPECT_EQ(boxes.Texts().back(), expected);
    // A failed start must leave no server thread behind in the holder.
    EXPECT_FALSE(holder.HasThread());
    EXPECT_EQ(doc->m_workstationMode, 0);
}

}  // namespace
