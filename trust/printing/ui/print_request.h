// "Print Cheques & Receipts": the workstation's request to the print-server machine. It
// counts the waiting cheques and receipts when it opens and, on OK, sends the ticked
// requests one after the other, each on its own connection, and reports each answer.
#pragma once

#include "controls/button_images.h"
#include "core/settlement_doc.h"
#include "platform/mfc/ui/afxwin.h"
#include "platform/net/tcp.h"
#include "platform/print/print_system.h"

#include <string>

namespace trust {

struct RequestKind;
constexpr int kIdcPrintCheques = 2146;
constexpr int kIdcPrintReceipts = 2154;
constexpr int kIdcChequeSummary = 2592;
constexpr int kIdcReceiptSummary = 2666;

// How long a request waits for the print server to take its connection: the window waits
// meanwhile, and a server that does not answer is reported as one that is not running.
constexpr int kPrintConnectMillis = 5000;

// Who asks: the data folder whose office key proves the request, and the user it names.
struct PrintRequester {
    CString dataFolder;
    CString user;
    static PrintRequester Of(const CSettlementDoc& doc);
};

struct PrintRequestResult : net::TcpRequestResult {
    bool noKey = false;  // connected, but the office key could not be read: nothing was sent
};

// One request line (ended by its CR) to host:port: connects (IPv4) within `connectMillis`,
// waits as long for the server's challenge, sends the proof and the line within
// `waitMillis`, waits up to `waitMillis` for the answer and reads at most 256 bytes of it.
// A server that sends no challenge leaves the request connected and unanswered.
PrintRequestResult SendPrintRequest(const CString& host, int port, const CString& line, int waitMillis,
                                    const PrintRequester& who, int connectMillis = kPrintConnectMillis);

// "#%05d (%d)", or "" when nothing waits.
CString WaitingSummary(long highest, int count);

void RegisterPrintRequestResources();

}  // namespace trust

class CTrustPrintChequesReceipts : public CDialog {
public:
    enum { IDD = 210 };
    explicit CTrustPrintChequesReceipts(CSettlementDoc& doc, CWnd* pParent = nullptr);

    BOOL m_printCheques = FALSE;
    BOOL m_printReceipts = FALSE;
    int m_chequeCount = 0;
    int m_receiptCount = 0;
    long m_highestCheque = 0;
    long m_highestReceipt = 0;
    // The server answers once its printer has said what became of the job (up to the
    // print system's wait), after the time the run itself takes. Tests shorten it.
    int m_replyWaitMillis = 50000 + print::jobWaitLimit();
    int m_connectWaitMillis = trust::kPrintConnectMillis;  // tests shorten it
    CXTPButton m_btnOk;
    CXTPButton m_btnCancel;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;

private:
    void RequestCheques();
    void RequestReceipts();
    void Request(const trust::RequestKind& kind, const CString& line);
    CSettlementDoc& m_doc;
};
