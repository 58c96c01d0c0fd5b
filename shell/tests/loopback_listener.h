// A one-connection TCP listener on 127.0.0.1 and a port the system chooses, for tests of
// the programs' socket clients: it accepts one client, reads what it sends up to a
// carriage return (or the end), optionally answers, and closes.
#pragma once

#include <string>
#include <thread>

namespace shell::testing {

class LoopbackListener {
public:
    // With an empty answer the listener closes without writing anything.
    explicit LoopbackListener(std::string answer);
    ~LoopbackListener();
    LoopbackListener(const LoopbackListener&) = delete;
    LoopbackListener& operator=(const LoopbackListener&) = delete;

    int port() const { return m_port; }
    // Waits for the one connection to end and returns the bytes received.
    std::string received();

private:
    int m_listenFd = -1;
    int m_port = 0;
    std::string m_answer;
    std::string m_received;
    std::thread m_thread;
};

// A port on 127.0.0.1 that nothing listens on (bound, then released).
int UnusedLoopbackPort();

}  // namespace shell::testing
