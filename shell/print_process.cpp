// Ownership and orderly shut-down of the print process's server and thread.
#include "shell/print_process.h"

#include <cerrno>
#include <cstring>
#include <mutex>

namespace shell {
namespace {

std::mutex g_factoryMutex;
PrintProcessFactory g_factory;

}  // namespace

int PrintProcessServer::StartPrintServer(CSettlementDoc&, std::unique_ptr<PrintProcessThread>&) { return 1; }

void SetPrintProcessFactory(PrintProcessFactory factory) {
    std::lock_guard<std::mutex> lock(g_factoryMutex);
    g_factory = std::move(factory);
}

std::unique_ptr<PrintProcessServer> MakePrintProcessServer() {
    PrintProcessFactory factory;
    {
        std::lock_guard<std::mutex> lock(g_factoryMutex);
        factory = g_factory;
    }
    std::unique_ptr<PrintProcessServer> server = factory ? factory() : nullptr;
    return server ? std::move(server) : std::make_unique<PrintProcessServer>();
}

PrintProcessHolder::PrintProcessHolder() : m_server(MakePrintProcessServer()) {}

PrintProcessHolder::PrintProcessHolder(std::unique_ptr<PrintProcessServer> server)
    : m_server(server ? std::move(server) : std::make_unique<PrintProcessServer>()) {}

PrintProcessHolder::~PrintProcessHolder() { StopThread(); }

int PrintProcessHolder::StartPrintServer(CSettlementDoc& doc) {
    if (m_thread) return 1;  // one print process per view
    return m_server->StartPrintServer(doc, m_thread);
}

void PrintProcessHolder::StopThread() {
    if (!m_thread) return;
    // A bounded wait and a delete of a running thread would leave it serving a client on
    // a session that is about to go away; close its sockets so that it ends, then join.
    m_server->StopListening();
    m_server->EndConnections();
    m_thread->Join();
    m_thread.reset();
}

CString PrintProcessStartFailure(int error, int port) {
    CString text;
    if (error == EINVAL)
        text = "The print-server address set for this machine (\"PrintServerAddress\") is not an IPv4 address.";
    else if (error == EADDRINUSE)
        text.Format("The port %d is already in use by another program on this machine.", port);
    else if (error != 0)
        text.Format("The port %d could not be opened: %s.", port, std::strerror(error));
    return text;
}

}  // namespace shell
