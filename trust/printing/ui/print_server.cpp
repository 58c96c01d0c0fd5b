// The print command server on the network layer's listener: see print_server.h.
#include "trust/printing/ui/print_server.h"

#include "core/db_connection.h"
#include "core/file_helpers.h"
#include "core/settings.h"
#include "core/stored_secrets.h"
#include "platform/mfc/file_find.h"
#include "platform/net/tcp.h"
#include "platform/win/registry.h"
#include "platform/win/win_error.h"
#include "shell/command_context.h"
#include "shell/command_ids.h"
#include "shell/command_table.h"
#include "shell/handler_pattern.h"
#include "trust/printing/ui/print_request.h"
#include "trust/printing/ui/print_runs.h"
#include "trust/printing/ui/printer_positions.h"
#include "trust/printing/ui/reprint.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <fstream>
#include <optional>
#include <string>
#include <thread>

namespace trust {

// Serves print commands from workstations over TCP, one command per connection. Each connection is
// sent a random challenge and must answer with a proof line, whose tag covers the challenge, the
// user and the command, and then with the command line itself. A proven command runs under one
// mutex, so runs on the shared document follow one another, and the outcome goes back as a single
// reply before the socket closes. Connection handlers hold this state by shared pointer, but the
// document is only borrowed and must outlive them. The document is set before listening starts.
struct PrintServerState {
    PrintServerRuns runs;
    CSettlementDoc* doc = nullptr;
    std::timed_mutex runMutex;
    std::atomic<int> lineDeadlineMillis{kPrintLineDeadlineMillis};
    std::atomic<int> ioLimitMillis{kPrintIoLimitMillis};
};

// Writes the high half of each byte first, so 0xA7 becomes "a7". The loop variable is unsigned
// because a negative char would index before the digit table.
std::string HexOf(const std::string& bytes) {
    static const char digits[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(bytes.size() * 2);
    for (unsigned char c : bytes) {
        hex.push_back(digits[c >> 4]);
        hex.push_back(digits[c & 0x0F]);
    }
    return hex;
}

// Reverses HexOf and also accepts capitals: "a7" gives 10 << 4 | 7, which is 167. An odd length or
// a foreign character fails, and `bytes` may then hold the part already decoded, so use it only on
// true. Empty text succeeds with no bytes.
bool BytesOfHex(const std::string& hex, std::string& bytes) {
    auto value = [](char c) {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    bytes.clear();
    if (hex.size() % 2 != 0) return false;
    for (size_t i = 0; i < hex.size(); i += 2) {
        const int high = value(hex[i]);
        const int low = value(hex[i + 1]);
        if (high < 0 || low < 0) return false;
        bytes.push_back(static_cast<char>(high << 4 | low));
    }
    return true;
}

// Both ends build the tagged text here, so a change to the order or the separators makes
// workstation and server disagree on every proof.
std::string PrintRequestMessage(const std::string& challengeHex, const std::string& user, const std::string& command) {
    return challengeHex + "\n" + user + "\n" + command;
}

// The workstation's half of the exchange: builds the line that Proven takes apart. The command is
// covered by the tag but not contained in the line, so it has to be sent separately afterwards.
// Empty when no tag could be made for the data folder.
std::string PrintRequestProof(const CString& dataFolder, const std::string& challengeHex, const std::string& user,
                              const std::string& command) {
    const std::optional<std::string> tag =
        OfficeRequestTag(dataFolder, PrintRequestMessage(challengeHex, user, command));
    if (!tag) return {};
    return std::string(kProofHead) + user + "\t" + HexOf(*tag) + "\r";
}

// One connection: sends the challenge, reads the proof and the line, runs the command,
// answers and closes.
class CUT_SampleThread {
public:
    // The send limit is copied here, so a later SetIoLimit affects only connections that start
    // after it.
    CUT_SampleThread(PrintServerState& state, int fd, const std::atomic<bool>& stopping)
        : m_state(state), m_fd(fd), m_stopping(stopping), m_ioLimit(state.ioLimitMillis.load()) {}
    void OnConnect();

private:
    // False when the peer went, the deadline passed or the server shuts down before the
    // line ended.
    bool ReadLine(std::chrono::steady_clock::time_point deadline, std::string& line);
    // The user the proof names, or false when the proof does not hold for this challenge
    // and command.
    bool Proven(const std::string& challengeHex, const std::string& proofLine, const std::string& command,
                std::string& user) const;
    // The run lock, waited for until the server shuts down.
    bool LockRun(std::unique_lock<std::timed_mutex>& lock);
    // Sends the reply and gives up the socket; the connection must not be used afterwards.
    void Answer(const std::string& reply);
    PrintServerState& m_state;
    int m_fd;
    const std::atomic<bool>& m_stopping;
    const int m_ioLimit;
};

// Proof and command share one deadline instead of getting a full allowance each: with 10000 ms
// allowed, a proof that takes 4000 leaves 6000 for the command. A remainder under one millisecond
// counts as zero and fails.
bool CUT_SampleThread::ReadLine(std::chrono::steady_clock::time_point deadline, std::string& line) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    return left.count() > 0 &&
           net::ReadLine(m_fd, static_cast<size_t>(kPrintLineMax), static_cast<int>(left.count()), line, &m_stopping);
}

// `user` is filled in before the tag is checked, so it means something only when the result is
// true.
bool CUT_SampleThread::Proven(const std::string& challengeHex, const std::string& proofLine,
                              const std::string& command, std::string& user) const {
    const size_t head = std::strlen(kProofHead);
    if (proofLine.compare(0, head, kProofHead) != 0) return false;
    // The last tab is the separator, since the hex tag cannot contain one. The comparison with
    // `head` keeps a tab inside the head itself from giving a negative length below.
    const size_t tab = proofLine.rfind('\t');
    if (tab == std::string::npos || tab < head) return false;
    user = proofLine.substr(head, tab - head);
    std::string tag;
    if (user.empty() || !BytesOfHex(proofLine.substr(tab + 1), tag)) return false;
    // The message is rebuilt from this connection's own challenge, so a proof made for another
    // challenge, user or command does not match.
    return OfficeRequestTagMatches(m_state.doc->m_dataBaseDir, PrintRequestMessage(challengeHex, user, command), tag);
}

// Waits in short slices because a plain lock would not notice shut-down while another run is
// printing. On true the caller's `lock` owns the mutex until it goes out of scope; on false it
// owns nothing.
bool CUT_SampleThread::LockRun(std::unique_lock<std::timed_mutex>& lock) {
    lock = std::unique_lock<std::timed_mutex>(m_state.runMutex, std::defer_lock);
    while (!m_stopping.load())
        if (lock.try_lock_for(std::chrono::milliseconds(net::TcpListener::kWaitSliceMillis))) return true;
    return false;
}

void CUT_SampleThread::Answer(const std::string& reply) {
    net::SendAll(m_fd, reply, m_ioLimit, &m_stopping);
    net::CloseAfterReply(m_fd);
}

void CUT_SampleThread::OnConnect() {
    // The clock starts before the challenge is sent, so a slow send also uses up the peer's time.
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(m_state.lineDeadlineMillis.load());
    const std::string challenge = OfficeRandomBytes(kChallengeBytes);
    // Without a full challenge no proof could be tied to this connection, so it is closed without
    // a reply.
    if (challenge.size() != kChallengeBytes) {
        net::CloseSocket(m_fd);
        return;
    }
    const std::string challengeHex = HexOf(challenge);
    std::string proofLine, line;
    if (!net::SendAll(m_fd, std::string(kChallengeHead) + challengeHex + "\r", m_ioLimit, &m_stopping) ||
        !ReadLine(deadline, proofLine)) {
        net::CloseSocket(m_fd);
        return;
    }
    // A peer without the proof is told nothing more and nothing of its command is read.
    if (proofLine.compare(0, std::strlen(kProofHead), kProofHead) != 0) {
        Answer(kRefusedReply);
        return;
    }
    if (!ReadLine(deadline, line)) {
        net::CloseSocket(m_fd);
        return;
    }
    std::string user;
    // The check has to wait for the command line because the tag covers it. Nothing in the line is
    // acted on before this point.
    if (!Proven(challengeHex, proofLine, line, user)) {
        Answer(kRefusedReply);
        return;
    }
    const CString command(line.c_str());
    bool ok = true;
    CString file, failure;
    bool noPrinter = false;
    bool nothingPlaced = false;
    const PrintServerRuns& runs = m_state.runs;
    CSettlementDoc& doc = *m_state.doc;
    // Cheques match on the 13 characters of "Print Cheques" alone, because the rest of the line
    // names the book, as in "Print Cheques (H)". Receipts have no variants and must match exactly.
    const bool cheques = line.compare(0, 13, "Print Cheques") == 0 && line.size() >= 13;
    const bool receipts = line == "Print Receipts";
    if (cheques || receipts) {
        // Asked before the run lock is taken, so a refused user gets the reason at once instead of
        // waiting behind a long run.
        const CString why = runs.refusal ? runs.refusal(doc, CString(user.c_str())) : CString();
        if (!why.IsEmpty()) {
            std::string reply = std::string(kRefusedReply) + kPrintedToFileSeparator + why.GetString();
            if (reply.size() > net::kTcpReplyMax) reply.resize(net::kTcpReplyMax);
            Answer(reply);
            return;
        }
        // The lock lives only in this block and is released before the reply is sent, so a slow
        // workstation does not hold up the next run.
        std::unique_lock<std::timed_mutex> lock;
        if (!LockRun(lock)) {
            net::CloseSocket(m_fd);
            return;
        }
        // Keeps the session's connection open during the run. It must be paired with the call that
        // passes 0 below, so do not add a return between the two.
        SetPrintJobActive(doc, 1);
        if (cheques) ok = runs.cheques ? runs.cheques(doc, command) : false;
        else ok = runs.receipts ? runs.receipts(doc) : false;
        // These results belong to the calling thread's last run, so they are collected here, on
        // the thread that ran it.
        file = LastRunOutputFile();
        failure = LastRunFailure();
        noPrinter = LastRunFoundNoPrinter();
        nothingPlaced = LastRunPlacedNothing();
        SetPrintJobActive(doc, 0);
    } else if (line == "Check Letters") {
        // The templates go out on this same socket ahead of the final reply. `ok` stays true, so
        // the peer reads "Finished" afterwards, also when the transfer is switched off.
        if (runs.lettersEnabled && runs.lettersEnabled() && runs.letters) {
            std::unique_lock<std::timed_mutex> lock;
            if (!LockRun(lock)) {
                net::CloseSocket(m_fd);
                return;
            }
            runs.letters(doc, m_fd, m_stopping, m_ioLimit);
        }
    }
    // The specific failures come before the general "Error", so the workstation can tell a missing
    // printer or an empty layout from other trouble. Explanatory text follows the separator.
    std::string reply = ok              ? "Finished"
                        : noPrinter     ? kNoPrinterReply
                        : nothingPlaced ? kNothingPlacedReply
                                        : "Error";
    if (ok && !file.IsEmpty()) reply += std::string(kPrintedToFileSeparator) + file.GetString();
    if (!ok && !failure.IsEmpty()) {
        reply += std::string(kPrintedToFileSeparator) + failure.GetString();
        // The workstation reads no more than this.
        if (reply.size() > net::kTcpReplyMax) reply.resize(net::kTcpReplyMax);
    }
    Answer(reply);
}

namespace {

// Lets the shell wait for the listener through its own thread interface. It shares ownership, so
// the listener still exists if the server object goes first. Join only waits; stopping is asked
// for through the server.
class PrintAcceptThread final : public shell::PrintProcessThread {
public:
    explicit PrintAcceptThread(std::shared_ptr<net::TcpListener> listener) : m_listener(std::move(listener)) {}
    ~PrintAcceptThread() override { Join(); }
    void Join() override { m_listener->Join(); }

private:
    std::shared_ptr<net::TcpListener> m_listener;
};

}  // namespace

// True only for a machine-wide REG_DWORD of exactly 1. A missing key, a missing value or another
// type counts as off.
bool LetterTemplateTransferEnabled() {
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Norva Plus\\Installation", 0, KEY_READ, &key) != ERROR_SUCCESS)
        return false;
    DWORD value = 0;
    DWORD size = sizeof value;
    DWORD type = 0;
    LSTATUS status = RegQueryValueExA(key, "LetterTemplateTransfer", nullptr, &type, reinterpret_cast<LPBYTE>(&value),
                                      &size);
    RegCloseKey(key);
    return status == ERROR_SUCCESS && type == REG_DWORD && value == 1;
}

std::string PrintServerAddress() {
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Norva Plus\\Installation", 0, KEY_READ, &key) != ERROR_SUCCESS)
        return std::string();
    char value[64] = {};
    // One byte is held back so that the zeroed buffer stays terminated even if the registry text
    // was stored without a terminator. Text that does not fit in 63 bytes makes the query fail and
    // gives an empty address.
    DWORD size = sizeof value - 1;
    DWORD type = 0;
    LSTATUS status = RegQueryValueExA(key, "PrintServerAddress", nullptr, &type, reinterpret_cast<LPBYTE>(value), &size);
    RegCloseKey(key);
    if (status != ERROR_SUCCESS || type != REG_SZ) return std::string();
    CString address(value);
    address.Trim();
    return address.str();
}

namespace {

// Fixes the byte order whatever the machine: 0x0102 in four bytes is written as 02 01 00 00.
void PutLittleEndian(std::string& out, uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

}  // namespace

// A fixed layout of 296 bytes: four 8-byte numbers (32), the attribute and a zero (34), the path
// field of 260 (294) and two closing zeros. The receiver depends on these positions, so no field
// may move or change width.
std::string LetterTemplateRecord(const CFileStatus& status) {
    std::string out;
    out.reserve(296);
    PutLittleEndian(out, static_cast<uint64_t>(status.m_ctime.GetTime()), 8);
    PutLittleEndian(out, static_cast<uint64_t>(status.m_mtime.GetTime()), 8);
    PutLittleEndian(out, static_cast<uint64_t>(status.m_atime.GetTime()), 8);
    PutLittleEndian(out, status.m_size, 8);
    out.push_back(static_cast<char>(status.m_attribute));
    out.push_back('\0');
    char path[MAX_PATH] = {};
    std::memcpy(path, status.m_szFullName, MAX_PATH - 1);
    path[MAX_PATH - 1] = '\0';
    const size_t length = std::strlen(path);
    std::memset(path + length, 0, MAX_PATH - length);  // nothing after the terminator leaks
    out.append(path, MAX_PATH);
    out.append(2, '\0');
    return out;
}

// Offers the template files one by one: sends a file's record, waits for an answer and sends the
// contents only on "download". `limitMillis` bounds the whole transfer, not one file. The socket
// is left open for the caller on every path.
void SendLetterTemplates(CSettlementDoc& doc, int fd, int replyWaitMillis, int afterWaitMillis,
                         const std::atomic<bool>* stop, int limitMillis) {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(std::max(0, limitMillis));
    auto left = [&] {
        return static_cast<int>(
            std::max<long long>(0, std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count()));
    };
    auto ended = [&] { return (stop && stop->load()) || left() <= 0; };
    // Waits in slices, so that shut-down and the transfer's limit are seen within one.
    auto waitReadable = [&](int millis) {
        const Clock::time_point until = Clock::now() + std::chrono::milliseconds(std::max(0, millis));
        while (!ended()) {
            const auto rest = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()).count();
            if (rest <= 0) return false;
            // The shortest of three waits wins: what is left of this wait, what is left of the
            // transfer, and the slice after which `stop` is looked at again.
            const int slice = static_cast<int>(std::min<long long>({rest, (long long)left(), (long long)net::TcpListener::kWaitSliceMillis}));
            if (net::WaitReadable(fd, slice)) return true;
        }
        return false;
    };
    CString folder = ReadSettingString("Settings", "DocumentLocation", "");
    folder.TrimRight(" ");
    // A setting that is empty or only spaces falls back to the templates folder on the network
    // drive.
    if (folder.IsEmpty()) folder.Format("%s\\letters\\templates", doc.GetNetworkDrive().GetString());
    folder = CollapseBackslashes(folder);
    CString pattern;
    pattern.Format("%s\\*.*", folder.GetString());
    CFileFind find;
    for (BOOL more = find.FindFile(pattern); more && !ended();) {
        // FindNextFile loads the current entry and tells whether another follows, so it comes
        // before the entry is read, and the last file is still handled when `more` is already
        // false.
        more = find.FindNextFile();
        if (find.IsDirectory()) continue;
        const CString path = find.GetFilePath();
        CFileStatus status{};
        if (!CFile::GetStatus(path, status)) continue;
        // Drops whatever arrived late for the previous file; otherwise an old "download" would be
        // taken as the answer to this record.
        net::DiscardWaiting(fd);
        if (!net::SendAll(fd, LetterTemplateRecord(status), left(), stop)) return;
        // Silence means the file is not wanted, and the loop goes on to the next one.
        if (!waitReadable(replyWaitMillis)) continue;
        char reply[1024];
        const long n = net::ReadAvailable(fd, reply, sizeof reply);
        if (n <= 0) return;  // the peer went
        // The bytes read must be exactly these eight characters; with a line end added they count
        // as a refusal.
        if (std::string(reply, static_cast<size_t>(n)) != "download") continue;
        net::DiscardWaiting(fd);
        std::ifstream in(mfc::mfcResolvePath(path), std::ios::binary);
        char chunk[8192];
        while (in) {
            // The last read usually falls short and fails the stream, yet its bytes still count,
            // so they are sent before the loop tests `in` again. A file of 20000 bytes goes out as
            // 8192, 8192 and 3616.
            in.read(chunk, sizeof chunk);
            if (in.gcount() > 0 && !net::SendAll(fd, chunk, static_cast<size_t>(in.gcount()), left(), stop)) return;
        }
        // Gives the peer time to store the file. Anything it sends ends the wait early and is
        // thrown away before the next record.
        waitReadable(afterWaitMillis);
    }
}

// The real print runs, kept replaceable through the constructor that takes a PrintServerRuns. The
// print functions are overloaded, so lambdas pick the version that takes the document.
PrintServerRuns PrintServerRuns::Defaults() {
    PrintServerRuns runs;
    runs.cheques = [](CSettlementDoc& doc, const CString& line) { return PrintWaitingCheques(doc, line); };
    runs.receipts = [](CSettlementDoc& doc) { return PrintWaitingReceipts(doc); };
    runs.lettersEnabled = LetterTemplateTransferEnabled;
    runs.letters = [](CSettlementDoc& doc, int fd, const std::atomic<bool>& stopping, int limitMillis) {
        // Five seconds for an answer to each record and fifty after each file, both cut short by
        // the overall limit.
        SendLetterTemplates(doc, fd, 5000, 50000, &stopping, limitMillis);
    };
    runs.refusal = PrintRequesterRefusal;
    return runs;
}

CUT_SampleServer::CUT_SampleServer() : CUT_SampleServer(PrintServerRuns::Defaults()) {}

CUT_SampleServer::CUT_SampleServer(PrintServerRuns runs)
    : m_state(std::make_shared<PrintServerState>()), m_listener(std::make_shared<net::TcpListener>()) {
    m_state->runs = std::move(runs);
}

// Handlers still use the borrowed document, so destruction waits until none is left. A print run
// already under way is therefore waited for.
CUT_SampleServer::~CUT_SampleServer() {
    m_listener->Stop();
    while (m_listener->LiveHandlers() > 0) std::this_thread::sleep_for(std::chrono::milliseconds(50));
}

int CUT_SampleServer::StartPrintServer(CSettlementDoc& doc, std::unique_ptr<shell::PrintProcessThread>& thread) {
    // Set before Start, because a connection may be handled as soon as the listener is up.
    m_state->doc = &doc;
    std::shared_ptr<PrintServerState> state = m_state;
    const int error = m_listener->Start(m_loopbackOnly ? "127.0.0.1" : PrintServerAddress(), doc.m_printServerPort,
                                        5, kMaxPrintHandlers, kMaxPrintPeerHandlers,
                                        [state](int fd, const std::atomic<bool>& stopping) {
                                            // The handler captures the shared state and not
                                            // `this`, so it does not depend on the server object's
                                            // lifetime.
                                            CUT_SampleThread(*state, fd, stopping).OnConnect();
                                        });
    // On failure `thread` is left as it was and the listener's error code is returned; zero means
    // listening.
    if (error == 0) thread = std::make_unique<PrintAcceptThread>(m_listener);
    return error;
}

// Read when a connection begins, so connections already open keep their old deadline.
void CUT_SampleServer::SetLineDeadline(int millis) { m_state->lineDeadlineMillis = millis; }
void CUT_SampleServer::SetIoLimit(int millis) { m_state->ioLimitMillis = millis; }
void CUT_SampleServer::StopListening() { m_listener->Stop(); }
void CUT_SampleServer::EndConnections() { m_listener->Stop(); }
int CUT_SampleServer::Port() const { return m_listener->Port(); }
int CUT_SampleServer::LiveHandlers() const { return m_listener->LiveHandlers(); }

// Connects this module to the shell: the factory for the print server and the handlers of the
// three printing dialogs. It must run before the shell asks for either.
void InstallPrintServices() {
    shell::SetPrintProcessFactory([] { return std::make_unique<CUT_SampleServer>(); });
    shell::RegisterCommandHandler(ID_PRINT_CHEQUES_RECEIPTS, [](shell::CommandContext& ctx) {
        shell::RunListPattern(ctx, [&ctx] {
            return std::make_unique<shell::DialogSteps<CTrustPrintChequesReceipts>>(ctx.Session());
        });
    });
    shell::RegisterCommandHandler(ID_PRINTER_POSITIONS, [](shell::CommandContext& ctx) {
        shell::RunListPattern(
            ctx, [&ctx] { return std::make_unique<shell::DialogSteps<CTrustSetupPrinter>>(ctx.Session()); });
    });
    shell::RegisterCommandHandler(ID_REPRINT, [](shell::CommandContext& ctx) {
        shell::RunListPattern(
            ctx, [&ctx] { return std::make_unique<shell::DialogSteps<CReprintCheques>>(ctx.Session()); });
    });
}

}  // namespace trust
