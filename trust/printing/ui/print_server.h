// The print process of the print-server machine: a TCP server that takes one command line
// per connection from a workstation, runs the cheque or receipt run on its own machine and
// answers "Finished" or "Error" (no terminator), then closes. A run whose printer wrote a
// file answers "Finished", a tab and the file's path on this machine.
//
// Before the command the peer proves that it belongs to the office: the server sends
// "Challenge", a tab, 64 hex digits of fresh random bytes and a CR; the peer sends "Proof", a
// tab, the asking user's name, a tab, the hex of the office-keyed tag of
// PrintRequestMessage(challenge, user, command) and a CR, then the command line. A peer
// without a valid proof gets "Refused" alone and the connection closes: nothing runs.
//
// Invariants:
// 1. A line ends at the first CR (not part of it) or when a 1024th byte arrives, which is
//    dropped: a command is at most 1023 bytes. A peer gone before that gets nothing.
// 2. Selection is case-sensitive: the first 13 bytes "Print Cheques" run the cheques with the
//    whole line, the whole line "Print Receipts" the receipts, "Check Letters" the template
//    transfer (only when the installation enables it), anything else nothing; all answered.
// 3. One run at a time: a second request waits for the running one. SetPrintJobActive
//    brackets each run.
// 4. At most kMaxPrintHandlers connection handlers live at once, and kMaxPrintPeerHandlers
//    for one peer address; a further connection is closed at once.
// 5. After StopListening/EndConnections no connection is accepted and idle handlers end
//    within one wait slice; a running run completes and is answered first. The thread's
//    Join returns when the accept thread and every handler have ended.
// 6. A connection that has not sent its proof and command within the line deadline (5 s) is
//    closed without an answer, so that idle connections cannot hold the handlers.
// 7. Every send has a limit (kPrintIoLimitMillis), and the template transfer ends within it
//    and at shut-down: no peer holds the run lock longer.
// 8. A cheque or receipt run starts only for a user whose record holds the right to print
//    them, and not while the trust is locked for that user; a proven peer is told why
//    ("Refused", a tab and the text).
#pragma once

#include "shell/print_process.h"

#include "core/settlement_doc.h"
#include "platform/mfc/file.h"

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

namespace trust {

constexpr int kMaxPrintHandlers = 32;
constexpr int kMaxPrintPeerHandlers = 4;
constexpr char kPrintedToFileSeparator[] = "\t";
// A run that failed answers "Error", or "Error", "No Printer" (none for the role) or "No
// Layout", a tab and why, at most kTcpReplyMax bytes in all.
constexpr char kNoPrinterReply[] = "No Printer";
constexpr char kNothingPlacedReply[] = "No Layout";  // the layout places no field
constexpr int kPrintLineMax = 1023;
constexpr int kPrintLineDeadlineMillis = 5000;
constexpr int kPrintIoLimitMillis = 50000;

constexpr char kChallengeHead[] = "Challenge\t";
constexpr char kProofHead[] = "Proof\t";
constexpr char kRefusedReply[] = "Refused";
constexpr size_t kChallengeBytes = 32;
// TRUST_FLAG bits: printing cheques and receipts, and working while the trust is locked.

// What the proof's tag covers: the challenge's hex, the user and the command (without CR).
std::string PrintRequestMessage(const std::string& challengeHex, const std::string& user, const std::string& command);
// The proof line (with its CR) for a challenge line's hex under the data folder's office
// key; empty when the key cannot be read.
std::string PrintRequestProof(const CString& dataFolder, const std::string& challengeHex, const std::string& user,
                              const std::string& command);
// Lower-case hex of bytes, and back (false for anything that is not an even run of hex).
std::string HexOf(const std::string& bytes);
bool BytesOfHex(const std::string& hex, std::string& bytes);

// The address the print server listens on, machine-wide (HKEY_LOCAL_MACHINE
// "SOFTWARE\Norva Plus\Installation", REG_SZ "PrintServerAddress", an IPv4 address in dotted
// form): missing or empty, every interface, since the workstations are other machines and
// must reach it; the proof, not the address, keeps others out.
std::string PrintServerAddress();

// The installation switch of the letter-template transfer: machine-wide, off by default
// (HKEY_LOCAL_MACHINE "SOFTWARE\Norva Plus\Installation", DWORD "LetterTemplateTransfer" 1).
bool LetterTemplateTransferEnabled();

// What the handler runs; the defaults are the print runs and the template transfer.
struct PrintServerRuns {
    std::function<bool(CSettlementDoc&, const CString&)> cheques;
    std::function<bool(CSettlementDoc&)> receipts;
    std::function<bool()> lettersEnabled;
    // Sends the templates on the connected socket `fd`, ending within `limitMillis` and when
    // `stopping` is raised.
    std::function<void(CSettlementDoc&, int fd, const std::atomic<bool>& stopping, int limitMillis)> letters;
    // Why `user` may not run a cheque or receipt run now ("" when they may).
    std::function<CString(CSettlementDoc&, const CString& user)> refusal;
    static PrintServerRuns Defaults();
};

class CUT_SampleThread;
struct PrintServerState;
}  // namespace trust

namespace net {
class TcpListener;
}

namespace trust {

class CUT_SampleServer : public shell::PrintProcessServer {
public:
    CUT_SampleServer();
    explicit CUT_SampleServer(PrintServerRuns runs);
    // Raises the shut-down flag and waits until no handler is live.
    ~CUT_SampleServer() override;

    // Listens on doc.m_printServerPort of PrintServerAddress (backlog 5) and starts the
    // accept thread. 0, or the errno of the failing socket call (EINVAL for an address that
    // is not one; nothing listens then).
    int StartPrintServer(CSettlementDoc& doc, std::unique_ptr<shell::PrintProcessThread>& thread) override;
    void StopListening() override;
    void EndConnections() override;

    // Tests listen on the loopback address only; port 0 picks a free port, read by Port().
    void SetLoopbackOnly(bool loopback) { m_loopbackOnly = loopback; }
    // Tests shorten the line deadline and the send and transfer limit; they hold for
    // connections accepted from then on.
    void SetLineDeadline(int millis);
    void SetIoLimit(int millis);
    int Port() const;
    int LiveHandlers() const;

private:
    std::shared_ptr<PrintServerState> m_state;
    std::shared_ptr<net::TcpListener> m_listener;
    bool m_loopbackOnly = false;
};

// The 296-byte status record of a template file as the transfer sends it (little-endian):
// creation, modification and access times (int64 seconds since 1970), the uint64 size, the
// attribute byte, a pad byte, the full path in 260 bytes zero-terminated, two pad bytes.
std::string LetterTemplateRecord(const CFileStatus& status);

// The template transfer on the connected socket `fd`: for each file of the template folder
// (DocumentLocation, else the network drive's letters\templates), in the search's order,
// waiting bytes are discarded, the record is sent and the peer has `replyWaitMillis` to
// answer exactly "download" to get the file's bytes (then up to `afterWaitMillis` for its
// next data, which is not read). The whole transfer ends after `limitMillis`, or once `stop`
// is raised, wherever it is.
void SendLetterTemplates(CSettlementDoc& doc, int fd, int replyWaitMillis = 5000, int afterWaitMillis = 50000,
                         const std::atomic<bool>* stop = nullptr, int limitMillis = kPrintIoLimitMillis);


// The composition root's call: the main view's print process is this server, and the
// commands "Print Cheques & Receipts", "Printer Positions" and "Reprint".
void InstallPrintServices();

}  // namespace trust
