// The cheque and receipt print process as the main view holds it: the line-command
// server object and the thread that listens for print clients. The print subsystem
// provides both (through SetPrintProcessFactory); the view owns them, and at shut-down
// stops the listener, ends its connections and joins the thread before either the
// thread object or anything the thread uses is destroyed.
#pragma once

#include "platform/mfc/cstring.h"

#include <functional>
#include <memory>

class CSettlementDoc;

namespace shell {

// The print process's listening thread.
class PrintProcessThread {
public:
    virtual ~PrintProcessThread() = default;
    // Returns when the thread has ended.
    virtual void Join() = 0;
};

// The line-command server. The base class serves nobody: StartPrintServer fails.
class PrintProcessServer {
public:
    virtual ~PrintProcessServer() = default;
    // Listens on the session's print port and starts the accept thread, handing its
    // thread object to `thread`. 0 when both succeeded.
    virtual int StartPrintServer(CSettlementDoc& doc, std::unique_ptr<PrintProcessThread>& thread);
    // After these two the thread must run to its end without outside help.
    virtual void StopListening() {}
    virtual void EndConnections() {}
};

using PrintProcessFactory = std::function<std::unique_ptr<PrintProcessServer>()>;
// Installs the factory the main view uses; an empty one restores the base server.
void SetPrintProcessFactory(PrintProcessFactory factory);
std::unique_ptr<PrintProcessServer> MakePrintProcessServer();

// Why the print process did not start, for the user, from StartPrintServer's error: which
// port could not be opened and what the system says, or that the print-server address
// setting is not an address.
CString PrintProcessStartFailure(int error, int port);

// What the main view embeds: the server (constructed with the view) and the thread
// (null until the print process runs).
class PrintProcessHolder {
public:
    PrintProcessHolder();
    explicit PrintProcessHolder(std::unique_ptr<PrintProcessServer> server);
    // Stops the thread first, then the server goes.
    ~PrintProcessHolder();
    PrintProcessHolder(const PrintProcessHolder&) = delete;
    PrintProcessHolder& operator=(const PrintProcessHolder&) = delete;

    int StartPrintServer(CSettlementDoc& doc);
    PrintProcessServer& Server() { return *m_server; }
    bool HasThread() const { return m_thread != nullptr; }
    // Stop the listener, end the connections, join and delete the thread. Safe to repeat.
    void StopThread();

private:
    std::unique_ptr<PrintProcessServer> m_server;
    std::unique_ptr<PrintProcessThread> m_thread;
};

}  // namespace shell
