// The print command server on the network layer's listener: see print_server.h.
#include "trust/printing/ui/print_server.h"

#include "core/db_connection.h"
#include "core/file_helpers.h"
#include "core/settings.h"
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
#include <string>
#include <thread>

namespace trust {

struct PrintServerState {
    PrintServerRuns runs;
    CSettlementDoc* doc = nullptr;
    std::mutex runMutex;
    std::atomic<int> lineDeadlineMillis{kPrintLineDeadlineMillis};
};

// One connection: reads the line, runs the command, answers and closes.
class CUT_SampleThread {
public:
    CUT_SampleThread(PrintServerState& state, int fd, const std::atomic<bool>& stopping)
        : m_state(state), m_fd(fd), m_stopping(stopping) {}
    void OnConnect();

private:
    // False when the peer went or the server shuts down before the line ended.
    bool ReadLine(std::string& line);
    PrintServerState& m_state;
    int m_fd;
    const std::atomic<bool>& m_stopping;
};

bool CUT_SampleThread::ReadLine(std::string& line) {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(m_state.lineDeadlineMillis.load());
    while (!m_stopping.load()) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) return false;
        char byte = 0;
        const int wait = static_cast<int>(std::min<long long>(left, net::TcpListener::kWaitSliceMillis));
        switch (net::ReadByte(m_fd, wait, byte)) {
        case net::ReadStatus::Byte:
            if (byte == '\r' || line.size() >= static_cast<size_t>(kPrintLineMax)) return true;
            line.push_back(byte);
            break;
        case net::ReadStatus::Timeout: break;
        case net::ReadStatus::Closed:
        case net::ReadStatus::Failed: return false;
        }
    }
    return false;
}

void CUT_SampleThread::OnConnect() {
    std::string line;
    if (!ReadLine(line)) {
        net::CloseSocket(m_fd);
        return;
    }
    const CString command(line.c_str());
    bool ok = true;
    CString file, failure;
    bool noPrinter = false;
    bool nothingPlaced = false;
    const PrintServerRuns& runs = m_state.runs;
    CSettlementDoc& doc = *m_state.doc;
    if (line.compare(0, 13, "Print Cheques") == 0 && line.size() >= 13) {
        std::lock_guard<std::mutex> lock(m_state.runMutex);
        SetPrintJobActive(doc, 1);
        ok = runs.cheques ? runs.cheques(doc, command) : false;
        file = LastRunOutputFile();
        failure = LastRunFailure();
        noPrinter = LastRunFoundNoPrinter();
        nothingPlaced = LastRunPlacedNothing();
        SetPrintJobActive(doc, 0);
    } else if (line == "Print Receipts") {
        std::lock_guard<std::mutex> lock(m_state.runMutex);
        SetPrintJobActive(doc, 1);
        ok = runs.receipts ? runs.receipts(doc) : false;
        file = LastRunOutputFile();
        failure = LastRunFailure();
        noPrinter = LastRunFoundNoPrinter();
        nothingPlaced = LastRunPlacedNothing();
        SetPrintJobActive(doc, 0);
    } else if (line == "Check Letters") {
        if (runs.lettersEnabled && runs.lettersEnabled() && runs.letters) {
            std::lock_guard<std::mutex> lock(m_state.runMutex);
            runs.letters(doc, m_fd);
        }
    }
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
    net::SendAll(m_fd, reply);
    net::CloseAfterReply(m_fd);
}

namespace {

class PrintAcceptThread final : public shell::PrintProcessThread {
public:
    explicit PrintAcceptThread(std::shared_ptr<net::TcpListener> listener) : m_listener(std::move(listener)) {}
    ~PrintAcceptThread() override { Join(); }
    void Join() override { m_listener->Join(); }

private:
    std::shared_ptr<net::TcpListener> m_listener;
};

}  // namespace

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

void PutLittleEndian(std::string& out, uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

}  // namespace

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

void SendLetterTemplates(CSettlementDoc& doc, int fd, int replyWaitMillis, int afterWaitMillis) {
    CString folder = ReadSettingString("Settings", "DocumentLocation", "");
    folder.TrimRight(" ");
    if (folder.IsEmpty()) folder.Format("%s\\letters\\templates", doc.GetNetworkDrive().GetString());
    folder = CollapseBackslashes(folder);
    CString pattern;
    pattern.Format("%s\\*.*", folder.GetString());
    CFileFind find;
    for (BOOL more = find.FindFile(pattern); more;) {
        more = find.FindNextFile();
        if (find.IsDirectory()) continue;
        const CString path = find.GetFilePath();
        CFileStatus status{};
        if (!CFile::GetStatus(path, status)) continue;
        net::DiscardWaiting(fd);
        if (!net::SendAll(fd, LetterTemplateRecord(status))) return;
        if (!net::WaitReadable(fd, replyWaitMillis)) continue;
        char reply[1024];
        const long n = net::ReadAvailable(fd, reply, sizeof reply);
        if (n <= 0) return;  // the peer went
        if (std::string(reply, static_cast<size_t>(n)) != "download") continue;
        net::DiscardWaiting(fd);
        std::ifstream in(mfc::mfcResolvePath(path), std::ios::binary);
        char chunk[8192];
        while (in) {
            in.read(chunk, sizeof chunk);
            if (in.gcount() > 0 && !net::SendAll(fd, chunk, static_cast<size_t>(in.gcount()))) return;
        }
        net::WaitReadable(fd, afterWaitMillis);
    }
}

PrintServerRuns PrintServerRuns::Defaults() {
    PrintServerRuns runs;
    runs.cheques = [](CSettlementDoc& doc, const CString& line) { return PrintWaitingCheques(doc, line); };
    runs.receipts = [](CSettlementDoc& doc) { return PrintWaitingReceipts(doc); };
    runs.lettersEnabled = LetterTemplateTransferEnabled;
    runs.letters = [](CSettlementDoc& doc, int fd) { SendLetterTemplates(doc, fd); };
    return runs;
}

CUT_SampleServer::CUT_SampleServer() : CUT_SampleServer(PrintServerRuns::Defaults()) {}

CUT_SampleServer::CUT_SampleServer(PrintServerRuns runs)
    : m_state(std::make_shared<PrintServerState>()), m_listener(std::make_shared<net::TcpListener>()) {
    m_state->runs = std::move(runs);
}

CUT_SampleServer::~CUT_SampleServer() {
    m_listener->Stop();
    while (m_listener->LiveHandlers() > 0) std::this_thread::sleep_for(std::chrono::milliseconds(50));
}

int CUT_SampleServer::StartPrintServer(CSettlementDoc& doc, std::unique_ptr<shell::PrintProcessThread>& thread) {
    m_state->doc = &doc;
    std::shared_ptr<PrintServerState> state = m_state;
    const int error = m_listener->Start(m_loopbackOnly ? "127.0.0.1" : PrintServerAddress(), doc.m_printServerPort,
                                        5, kMaxPrintHandlers, kMaxPrintPeerHandlers,
                                        [state](int fd, const std::atomic<bool>& stopping) {
                                            CUT_SampleThread(*state, fd, stopping).OnConnect();
                                        });
    if (error == 0) thread = std::make_unique<PrintAcceptThread>(m_listener);
    return error;
}

void CUT_SampleServer::SetLineDeadline(int millis) { m_state->lineDeadlineMillis = millis; }
void CUT_SampleServer::StopListening() { m_listener->Stop(); }
void CUT_SampleServer::EndConnections() { m_listener->Stop(); }
int CUT_SampleServer::Port() const { return m_listener->Port(); }
int CUT_SampleServer::LiveHandlers() const { return m_listener->LiveHandlers(); }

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
