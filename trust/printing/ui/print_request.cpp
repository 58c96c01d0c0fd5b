// The print request of a workstation: see print_request.h.
#include "trust/printing/ui/print_request.h"
#include "trust/printing/ui/print_server.h"

#include "core/file_lock.h"
#include "core/installation.h"
#include "core/record_fields.h"
#include "core/table_access.h"
#include "platform/mfc/ui/dialog.h"
#include "platform/mfc/ui/resources.h"
#include "trust/posting_run.h"
#include "trust/trust_tables.h"
#include "platform/xbase/xbase.h"

#include "core/progress.h"
#include "platform/print/print_system.h"
#include "trust/printing/ui/print_runs.h"

#include <chrono>
#include <cstring>
#include <sys/socket.h>
#include <future>
#include <memory>
#include <mutex>

namespace trust {

// Lets the user choose which waiting cheques and receipts go to the print server, sends each
// choice and turns the reply into a message. OnInitDialog counts the unprinted rows, and those
// counts later decide whether RequestCheques and RequestReceipts have anything to ask for. Both go
// through Request, which has SendShowingProgress run SendPrintRequest on a second thread and then
// sorts the result by its flags and the head of the reply. If the server has no usable printer,
// Request can mark the items as printed from this workstation instead.
PrintRequester PrintRequester::Of(const CSettlementDoc& doc) {
    return {doc.m_dataBaseDir, doc.GetUserName(true).Trim()};
}

PrintRequestResult SendPrintRequest(const CString& host, int port, const CString& line, int waitMillis,
                                    const PrintRequester& who, int connectMillis) {
    PrintRequestResult result;
    const int fd = net::TcpConnect(host.str(), port, result.error, connectMillis);
    if (fd < 0) return result;
    result.connected = true;
    // From here on, error no longer describes a failed connect; later failures show only in noKey
    // and answered.
    result.error = 0;
    std::string challenge;
    const size_t head = std::strlen(kChallengeHead);
    // The decoded nonce serves only to check the form and length of the challenge; the proof is
    // made over the hex text as received.
    std::string nonce;
    // Only a challenge of the server's form is answered: the tag is made for nothing else.
    if (net::ReadLine(fd, kPrintLineMax, connectMillis < 0 ? kPrintConnectMillis : connectMillis, challenge) &&
        challenge.compare(0, head, kChallengeHead) == 0 && BytesOfHex(challenge.substr(head), nonce) &&
        nonce.size() == kChallengeBytes) {
        std::string command = line.str();
        // The proof covers the command without its CR, while the line is sent with it, so "Print
        // Receipts\r" is proved as "Print Receipts". Both ends must agree on this or the proof
        // will not match.
        if (!command.empty() && command.back() == '\r') command.pop_back();
        const std::string proof = PrintRequestProof(who.dataFolder, challenge.substr(head), who.user.str(), command);
        if (proof.empty()) {
            result.noKey = true;
        } else if (net::SendAll(fd, proof + line.str(), waitMillis) && net::WaitReadable(fd, waitMillis)) {
            // The socket being readable counts as an answer, even when recv then yields nothing.
            // The reply is then empty, and Request reports a printing error rather than a missing
            // response.
            result.answered = true;
            char buffer[net::kTcpReplyMax];
            const long n = ::recv(fd, buffer, sizeof buffer, 0);
            if (n > 0) result.reply.assign(buffer, static_cast<size_t>(n));
        }
    }
    net::CloseSocket(fd);
    return result;
}

// With highest 1234 and 3 waiting this gives "#01234 (3)"; a number longer than five digits is
// shown in full.
CString WaitingSummary(long highest, int count) {
    CString text;
    if (count > 0) text.Format("#%05d (%d)", static_cast<int>(highest), count);
    return text;
}

void RegisterPrintRequestResources() {
    static std::once_flag once;
    // Each dialog constructed calls this function, so the flag keeps the template from being
    // registered twice.
    std::call_once(once, [] {
        mfc::ui::DialogBuilder(CTrustPrintChequesReceipts::IDD, "Print Cheques & Receipts", 0, 0, 220, 96)
            .Font("MS Shell Dlg", 8)
            .LText("Printing From/Amount", IDC_STATIC, 120, 7, 93, 8)
            .AutoCheckBox("Print all waiting Cheques", kIdcPrintCheques, 7, 22, 110, 10)
            .LText("", kIdcChequeSummary, 120, 23, 93, 8)
            .AutoCheckBox("Print all waiting Receipts", kIdcPrintReceipts, 7, 40, 110, 10)
            .LText("", kIdcReceiptSummary, 120, 41, 93, 8)
            .DefPushButton("OK", IDOK, 106, 75, 50, 14)
            .PushButton("Cancel", IDCANCEL, 163, 75, 50, 14)
            .Register();
    });
}

namespace {

// Counts the waiting rows of lcheque or lreceipt in physical order; false when it did not open.
bool CountWaiting(CSettlementDoc& doc, int table, bool teamBooks, int& count, long& highest) {
    // The count and highest number are added to, not reset, so the caller must pass them in as
    // zero.
    DATA4* data = nullptr;
    if (OpenTable(doc, &data, table, 0) != 1) return false;
    // Team H takes the rows whose CFLAG is "B" and every other team takes the rest. WaitingCheques
    // in print_runs.cpp applies the same test, so change both together or the dialog will count
    // cheques that the run does not print.
    const bool teamH = doc.GetUserTeam().TrimRight() == "H";
    for (int rc = d4top(data); rc == r4success && !d4eof(data); rc = d4skip(data, 1)) {
        if (d4deleted(data) || FieldTrue(data, "PRINTFLAG")) continue;
        if (teamBooks && (FieldTextTrimmed(data, "CFLAG") == "B") != teamH) continue;
        ++count;
        highest = std::max<long>(highest, FieldInt(data, "NUMBER"));
    }
    d4close(data);
    return true;
}

CString UnableText(const char* which, const CSettlementDoc& doc, int error) {
    CString text;
    text.Format("Unable to communicate with %s PrintServer (%s, %d %d) to print Cheques/Receipts.\nPlease check that "
                "the Server is up running Norva +Plus.",
                which, doc.GetPrintServer().GetString(), doc.m_printServerPort, error);
    return text;
}

// "Finished" and, when the server's printer wrote a file, the file's path after the tab.
bool FinishedReply(const CString& reply, CString& file) {
    // Emptied first, so that a plain "Finished" leaves no path and PrintedMessage picks its
    // shorter text.
    file.Empty();
    if (reply == "Finished") return true;
    const CString head = CString("Finished") + kPrintedToFileSeparator;
    // The separator is part of the match: "Finished", a tab and "out.prn" gives the file
    // "out.prn", while "Finished" followed by any other character is not taken as success.
    if (reply.Left(head.GetLength()) != head) return false;
    file = reply.Mid(head.GetLength());
    return true;
}

// The path belongs to the print server's machine, not to this workstation, so the message names
// the server too.
CString PrintedMessage(const char* what, const CString& file, const CSettlementDoc& doc) {
    CString text;
    if (file.IsEmpty()) text.Format("%s Printed", what);
    else text.Format("%s printed to the file %s on %s", what, file.GetString(), doc.GetPrintServer().GetString());
    return text;
}

}  // namespace

}  // namespace trust

using namespace trust;

// The comma expression registers the template before CDialog receives its IDD. The document is
// held by reference and must outlive the dialog.
CTrustPrintChequesReceipts::CTrustPrintChequesReceipts(CSettlementDoc& doc, CWnd* pParent)
    : CDialog((RegisterPrintRequestResources(), IDD), pParent), m_doc(doc) {}

void CTrustPrintChequesReceipts::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Check(pDX, kIdcPrintCheques, m_printCheques);
    DDX_Check(pDX, kIdcPrintReceipts, m_printReceipts);
    DDX_Control(pDX, IDOK, m_btnOk);
    DDX_Control(pDX, IDCANCEL, m_btnCancel);
}

BOOL CTrustPrintChequesReceipts::OnInitDialog() {
    // The base call runs the first data exchange, which attaches the two button members; they need
    // their windows before images can be set on them.
    CDialog::OnInitDialog();
    SetDialogButtonImages(&m_btnCancel, &m_btnOk);
    if (ReadTrustLock(m_doc)) {
        AfxMessageBox(kTrustLockedMessage, MB_OK);
        EndDialog(IDCANCEL);
        return TRUE;
    }
    // The firm code is read the same way as for the run itself, so both make the same choice about
    // team cheque books.
    const bool teamBooks = FirmSelectsTeamChequeBooks(m_doc.GetFirmCode(false));
    if (CountWaiting(m_doc, kLchequeTable, teamBooks, m_chequeCount, m_highestCheque)) {
        if (m_chequeCount > 0) m_printCheques = TRUE;
        SetDlgItemText(kIdcChequeSummary, WaitingSummary(m_highestCheque, m_chequeCount));
    }
    // Receipts are not split by team, so the book filter is off.
    if (CountWaiting(m_doc, kLreceiptTable, false, m_receiptCount, m_highestReceipt)) {
        if (m_receiptCount > 0) m_printReceipts = TRUE;
        SetDlgItemText(kIdcReceiptSummary, WaitingSummary(m_highestReceipt, m_receiptCount));
    }
    // The ticks were set after the base class's exchange, so without this second one the boxes
    // would stay clear on screen.
    UpdateData(FALSE);
    return TRUE;
}

namespace trust {

// The wordings for one kind of request. The first letter of what is also tested in Request: 'C'
// selects the cheque count and marking, anything else those of the receipts.
struct RequestKind {
    const char* what;   // "Cheques"
    const char* role;   // "Cheque"
    const char* items;  // "cheques"
};

namespace {

// The head of the server's answer and what follows its tab.
CString ReplyHead(const CString& reply, CString& rest) {
    const int tab = reply.Find(kPrintedToFileSeparator);
    // Without a tab the whole reply is the head and the rest is empty.
    rest = tab < 0 ? CString() : reply.Mid(tab + 1);
    return tab < 0 ? reply : reply.Left(tab);
}

// Sends the request on a thread of its own while a progress window says that the print
// server is printing: the answer comes only once the printer has said what became of the
// job.
PrintRequestResult SendShowingProgress(const CSettlementDoc& doc, const CString& line, int waitMillis,
                                       int connectMillis, const RequestKind& kind) {
    // Everything the request needs is read here and copied into the lambda, so the second thread
    // never touches the document.
    const CString host = doc.GetPrintServer();
    const int port = doc.m_printServerPort;
    const PrintRequester who = PrintRequester::Of(doc);
    // The async policy is required: a deferred task would never become ready, and the loop below
    // would not end.
    auto answer = std::async(std::launch::async,
                             [=] { return SendPrintRequest(host, port, line, waitMillis, who, connectMillis); });
    CString title;
    title.Format("Printing %s", kind.what);
    std::unique_ptr<ProgressSink> progress = OpenProgress(title);
    if (progress) {
        CString text;
        text.Format("The print server %s is printing the %s.\nPlease wait until its printer has printed them.",
                    host.GetString(), kind.items);
        progress->SetText(text);
    }
    while (answer.wait_for(std::chrono::milliseconds(100)) != std::future_status::ready)
        if (progress) progress->Cancelled();  // keeps the window painted; the run is the server's
    return answer.get();
}

}  // namespace
}  // namespace trust

void CTrustPrintChequesReceipts::Request(const RequestKind& kind, const CString& line) {
    PrintRequestResult r = SendShowingProgress(m_doc, line, m_replyWaitMillis, m_connectWaitMillis, kind);
    CString text;
    if (!r.connected) {
        AfxMessageBox(UnableText(kind.role, m_doc, r.error), MB_OK);
        return;
    }
    // Tested before answered, which is also false in this case; the other order would blame the
    // printer for an unreadable key.
    if (r.noKey) {
        text.Format("The %s were not sent to the print server: the office key of the data folder could not be "
                    "read.", kind.items);
        AfxMessageBox(text, MB_OK);
        return;
    }
    // This covers a missing or malformed challenge, a failed send and a reply that did not come in
    // time.
    if (!r.answered) {
        text.Format("No Response to %s Print Command!\nPlease check the %s printer is ready to print.", kind.role,
                    CString(kind.role).MakeLower().GetString());
        AfxMessageBox(text, MB_OK);
        return;
    }
    if (CString file; FinishedReply(CString(r.reply.c_str()), file)) {
        AfxMessageBox(PrintedMessage(kind.what, file, m_doc), MB_OK);
        return;
    }
    CString why;
    const CString head = ReplyHead(CString(r.reply.c_str()), why);
    if (head == kNoPrinterReply) {
        // Without a printer nothing can be printed, yet the trust day cannot end while
        // anything waits: the one way past is to say, knowingly, that they need no printing.
        const int count = kind.what[0] == 'C' ? m_chequeCount : m_receiptCount;
        text.Format("The %s were not printed. %s\n\nMark the %d waiting %s as printed without printing them? They "
                    "can be printed later with Reprint.",
                    kind.items, why.GetString(), count, kind.items);
        // No is the default button, so pressing Enter leaves the items waiting.
        if (AfxMessageBox(text, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) != IDYES) return;
        // The request line is passed on because the team code is read from its brackets, so the
        // marking covers the same book as the request. The result may differ from the count asked
        // about, since rows can change or be locked after the dialog opened; a negative result
        // means failure.
        const int marked = kind.what[0] == 'C' ? MarkWaitingChequesUnprinted(m_doc, line) : MarkWaitingReceiptsUnprinted(m_doc);
        if (marked < 0)
            text.Format("The %s could not be marked as printed: they are still waiting.", kind.items);
        else
            text.Format("Nothing was printed: %d %s were marked as printed. They can be printed with Reprint.", marked,
                        kind.items);
        AfxMessageBox(text, MB_OK);
        return;
    }
    if (head == kRefusedReply) {
        // A proven request is told why; a bare refusal means the proof did not hold.
        if (why.IsEmpty())
            why.Format("The print server %s refused the request: this workstation could not prove that it belongs "
                       "to the office (the data folder's key differs).",
                       m_doc.GetPrintServer().GetString());
        AfxMessageBox(why, MB_OK);
        return;
    }
    if (head == kNothingPlacedReply) {
        AfxMessageBox(why, MB_OK);
        return;
    }
    // Any other reply ends here, an empty one included, with the server's reason added when it
    // gave one.
    text.Format("An error occured printing the %s.\nPlease check the %s printer.", kind.items,
                CString(kind.role).MakeLower().GetString());
    if (!why.IsEmpty()) text += "\n\n" + why;
    AfxMessageBox(text, MB_OK);
}

void CTrustPrintChequesReceipts::RequestCheques() {
    if (m_chequeCount == 0) {
        AfxMessageBox("No Cheques to Print", MB_OK);
        return;
    }
    CString line;
    // Team H gives "Print Cheques (H)\r", from which TeamCodeOf takes "H". An empty team gives
    // "()", which reads back as empty and so selects the books that are not team H's.
    line.Format("Print Cheques (%s)\r", m_doc.GetUserTeam().TrimRight().GetString());
    Request({"Cheques", "Cheque", "cheques"}, line);
}

void CTrustPrintChequesReceipts::RequestReceipts() {
    if (m_receiptCount == 0) {
        AfxMessageBox("No Receipts to Print", MB_OK);
        return;
    }
    Request({"Receipts", "Receipt", "receipts"}, "Print Receipts\r");
}

void CTrustPrintChequesReceipts::OnOK() {
    UpdateData(TRUE);
    // Request returns only after its message is dismissed, so the receipts follow the cheques. A
    // failed cheque request does not stop them, and the dialog closes with OK whatever the
    // outcome.
    if (m_printCheques) RequestCheques();
    if (m_printReceipts) RequestReceipts();
    CDialog::OnOK();
}
