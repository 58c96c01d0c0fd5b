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

#include <mutex>

namespace trust {

PrintRequestResult SendPrintRequest(const CString& host, int port, const CString& line, int waitMillis,
                                    int connectMillis) {
    return net::TcpRequest(host.str(), port, line.str(), waitMillis, connectMillis);
}

CString WaitingSummary(long highest, int count) {
    CString text;
    if (count > 0) text.Format("#%05d (%d)", static_cast<int>(highest), count);
    return text;
}

void RegisterPrintRequestResources() {
    static std::once_flag once;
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
    DATA4* data = nullptr;
    if (OpenTable(doc, &data, table, 0) != 1) return false;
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
    file.Empty();
    if (reply == "Finished") return true;
    const CString head = CString("Finished") + kPrintedToFileSeparator;
    if (reply.Left(head.GetLength()) != head) return false;
    file = reply.Mid(head.GetLength());
    return true;
}

CString PrintedMessage(const char* what, const CString& file, const CSettlementDoc& doc) {
    CString text;
    if (file.IsEmpty()) text.Format("%s Printed", what);
    else text.Format("%s printed to the file %s on %s", what, file.GetString(), doc.GetPrintServer().GetString());
    return text;
}

}  // namespace

}  // namespace trust

using namespace trust;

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
    CDialog::OnInitDialog();
    SetDialogButtonImages(&m_btnCancel, &m_btnOk);
    if (ReadTrustLock(m_doc)) {
        AfxMessageBox(kTrustLockedMessage, MB_OK);
        EndDialog(IDCANCEL);
        return TRUE;
    }
    const bool teamBooks = FirmSelectsTeamChequeBooks(m_doc.GetFirmCode(false));
    if (CountWaiting(m_doc, kLchequeTable, teamBooks, m_chequeCount, m_highestCheque)) {
        if (m_chequeCount > 0) m_printCheques = TRUE;
        SetDlgItemText(kIdcChequeSummary, WaitingSummary(m_highestCheque, m_chequeCount));
    }
    if (CountWaiting(m_doc, kLreceiptTable, false, m_receiptCount, m_highestReceipt)) {
        if (m_receiptCount > 0) m_printReceipts = TRUE;
        SetDlgItemText(kIdcReceiptSummary, WaitingSummary(m_highestReceipt, m_receiptCount));
    }
    UpdateData(FALSE);
    return TRUE;
}

void CTrustPrintChequesReceipts::RequestCheques() {
    if (m_chequeCount == 0) {
        AfxMessageBox("No Cheques to Print", MB_OK);
        return;
    }
    CString line;
    line.Format("Print Cheques (%s)\r", m_doc.GetUserTeam().TrimRight().GetString());
    PrintRequestResult r = SendPrintRequest(m_doc.GetPrintServer(), m_doc.m_printServerPort, line, m_replyWaitMillis,
                                            m_connectWaitMillis);
    if (!r.connected)
        AfxMessageBox(UnableText("Cheque", m_doc, r.error), MB_OK);
    else if (!r.answered)
        AfxMessageBox("No Response to Cheque Print Command!\nPlease check the cheque printer is ready to print.", MB_OK);
    else if (CString file; FinishedReply(CString(r.reply.c_str()), file))
        AfxMessageBox(PrintedMessage("Cheques", file, m_doc), MB_OK);
    else
        AfxMessageBox("An error occured printing the cheques.\nPlease check the cheque printer.", MB_OK);
}

void CTrustPrintChequesReceipts::RequestReceipts() {
    if (m_receiptCount == 0) {
        AfxMessageBox("No Receipts to Print", MB_OK);
        return;
    }
    PrintRequestResult r = SendPrintRequest(m_doc.GetPrintServer(), m_doc.m_printServerPort, "Print Receipts\r",
                                            m_replyWaitMillis, m_connectWaitMillis);
    if (!r.connected)
        AfxMessageBox(UnableText("Receipt", m_doc, r.error), MB_OK);
    else if (!r.answered)
        AfxMessageBox("No Response to Receipt Print Command!\nPlease check the receipt printer is ready to print.",
                      MB_OK);
    else if (CString file; FinishedReply(CString(r.reply.c_str()), file))
        AfxMessageBox(PrintedMessage("Receipts", file, m_doc), MB_OK);
    else
        AfxMessageBox("An error occured printing the receipts.\nPlease check the receipt printer.", MB_OK);
}

void CTrustPrintChequesReceipts::OnOK() {
    UpdateData(TRUE);
    if (m_printCheques) RequestCheques();
    if (m_printReceipts) RequestReceipts();
    CDialog::OnOK();
}
