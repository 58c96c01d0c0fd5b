// A second start of the viewer hands its document to the viewer already running for the
// same user, which shows it in a tab of its own. The hand-over goes over a local socket in a
// folder only the user can reach; the handed line is read by the same reader as a real start,
// and nothing in it is run. A start that reaches no live viewer opens its own window.
#pragma once

#include "platform/mfc/cstring.h"
#include "programs/docviewer/command_line.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class QLocalServer;

namespace docviewer {

// ---- the message (no Qt application needed) --------------------------------------------

// The limits of one hand-over: what a command line of the main program can hold, and more.
inline constexpr size_t kHandOverMaxBytes = 64 * 1024;
inline constexpr size_t kHandOverMaxArgs = 64;

// The arguments and the document's password as one message.
std::string EncodeHandOver(const std::vector<CString>& args, const std::string& password);

enum class HandOverRead { Complete, Incomplete, Bad };
// Reads a message from the bytes received so far. Bad: not a hand-over, or past the limits.
HandOverRead DecodeHandOver(const std::string& bytes, std::vector<CString>& args, std::string& password);

// The start values of a handed line, read as a real start reads its own. What only the
// starting process could use (its password descriptor, its screenshot file) is dropped.
StartValues ReadHandedLine(const std::vector<CString>& args);

// ---- the socket -------------------------------------------------------------------------

// The user's own folder for it: under $XDG_RUNTIME_DIR, else /tmp/norva-docviewer-<uid>;
// made 0700 when missing. Empty when it is not a folder of the user's alone (another
// owner, a link, group or world access it cannot take away): then nothing is handed over.
std::string HandOverFolder();
// The socket in that folder ("" without one).
std::string HandOverSocketPath();

enum class HandOverResult {
    Taken,     // the running viewer has the document
    NoViewer,  // nothing listens (no socket, or one left by a viewer that has ended)
    Failed,    // a viewer answered too late, refused or broke off
};
// Hands the line to the viewer listening at `socketPath`, waiting up to timeoutMs for its
// answer.
HandOverResult HandToRunningViewer(const std::string& socketPath, const std::vector<CString>& args,
                                   const std::string& password, int timeoutMs);

// The running viewer's end: takes hand-overs from processes of the same user only, one
// message a connection, within the limits and a few seconds. It answers first and opens the
// document after, so the other start never gives up on a document that is being opened.
class HandOverServer {
public:
    using Handler = std::function<void(const StartValues& start, const std::string& password)>;
    explicit HandOverServer(Handler handler);
    ~HandOverServer();
    HandOverServer(const HandOverServer&) = delete;
    HandOverServer& operator=(const HandOverServer&) = delete;

    // Listens at the path; a socket left there by a viewer that has ended is removed first.
    bool Listen(const std::string& socketPath);
    // How long a connection may take to send its message.
    int m_readTimeoutMs = 5000;

private:
    Handler m_handler;
    std::unique_ptr<QLocalServer> m_server;
};

// A start's choice, under a lock so that two starts at once cannot both listen: hands the
// document over when a viewer runs; otherwise, when the socket is free, listens with
// `server`. Taken means this start is done.
HandOverResult HandOverOrListen(const std::vector<CString>& args, const std::string& password, bool hasDocument,
                                HandOverServer& server, int timeoutMs);

}  // namespace docviewer
