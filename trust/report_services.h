// The trust reports as the rest of the trust folder reaches them. The reports are rendered
// by the trust reports folder, which links after this one; its install function fills this
// seam, and while nothing is installed (this folder's own tests, a program built without the
// reports) every call does nothing and answers "not printed".
//
// Invariants:
//  1. A caller never learns how a report is laid out: it hands over the session, the filing
//     that says where the PDF goes, the open tables the report must read (already
//     positioned and indexed as stated for each routine) and the routine's own arguments.
//  2. A routine that is not installed changes no table and shows no window; the caller's
//     work goes on as if the report had nothing to print.
//  3. A routine reads only: the tables it is handed stay open, with their locks, their
//     order and their transaction as the caller left them (the ledger card of a cleared or
//     deleted ledger is printed from inside the caller's locked transaction).
//
// The period-end routines write their PDF to the path and bookmark of the filing the caller
// hands them and answer 0 when they wrote it,
// non-zero when there was nothing to print; the wrappers below answer 1 (nothing printed)
// for a routine not installed. The PDF joining of documents/, which also links after this
// folder, is reached here too: documents' install function fills it, and the viewer start
// through TrustPdfServices.
#pragma once

#include "core/report_filing.h"
#include "platform/mfc/cstring.h"

#include <functional>

class CSettlementDoc;
struct DATA4;

namespace trust {

// The ledger card's title kind.
enum LedgerCardMode : int {
    kLedgerCardCurrent = 1,   // "%s - Trust Account Ledgers as at %s"
    kLedgerCardDeleted = 2,   // "%s - Deleted Trust Account Ledgers as at %s"
    kLedgerCardCleared = 3,   // "%s - Cleared Trust Account Ledgers as at %s"
    kLedgerCardArchived = 4,  // "%s - Archived Trust Account Ledgers as at %s"
};

struct LedgerCardRequest {
    CString referenceKey;     // the REFNUM key, 9 characters
    int mode = kLedgerCardCurrent;
    int flag = 1;
    DATA4* ledgers = nullptr;   // open with index 24 (REFNUM) selected
    DATA4* transact = nullptr;  // open with indexes 33 (REFNUM) and 34 (NUMBER)
    CString fromDate;         // "dd/mm/yyyy"; empty: from 01/01/1980
    CString toDate;           // "dd/mm/yyyy"; empty: no upper bound
    ReportFiling filing;      // flag 2: where the card is rendered
};

struct TrustReportServices {
    // The ledger card of one ledger for the date range, rendered and shown (flag 1), rendered
    // into the request's filing (flag 2) or only filled (any other flag); a report
    // page for the trial balance is made and destroyed inside. False when nothing is
    // installed or when an archived ledger (mode 4) does not balance: nothing is rendered.
    std::function<bool(CSettlementDoc& doc, const LedgerCardRequest& request)> printLedgerDetail;

    // A log report rendered into the filing's path with its bookmark. An
    // empty `start` reports the whole log, otherwise the entries dated from `start` to `end`
    // ("dd/mm/yyyy", both inclusive). 0 rendered; 1 nothing to print (the log is empty or
    // could not be opened). `quiet` 0 tells the user about an empty log; any other value
    // shows nothing.
    using LogPrinter = std::function<int(CSettlementDoc& doc, const ReportFiling& filing, const CString& start,
                                         const CString& end, int quiet)>;
    LogPrinter printChequeLog;
    LogPrinter printReceiptLog;
    LogPrinter printJournalLog;
    // The unpresented cheques (cheques 1) or receipts (receipts 1) list rendered into the
    // filing's path; saveCsv 1 first asks for a CSV file and writes the list.
    std::function<void(CSettlementDoc& doc, const ReportFiling& filing, int cheques, int receipts, int saveCsv)>
        printUnpresentedLists;
    // Appends `added` to `base` into `output` (which may be the base), keeping the added
    // file's bookmark; without a base, writeAddedAlone writes the added file alone. True
    // when a PDF cannot be read.
    std::function<bool(CSettlementDoc& doc, const CString& base, const CString& added, const CString& output,
                       bool writeAddedAlone)>
        mergePdfFiles;

    // The current deposit's slip: copy 1 "ORIGINAL", copy 2 "DUPLICATE".
    // These render into the filing when quiet.
    std::function<int(CSettlementDoc& doc, const ReportFiling& filing, int copy, bool quiet)> printBankDepositSlip;
    // The presented items.
    std::function<int(CSettlementDoc& doc, const ReportFiling& filing, bool quiet)> printBankStatement;
    // The ledgers below 0; quiet writes it also when the list is empty.
    std::function<int(CSettlementDoc& doc, const ReportFiling& filing, bool quiet)> printNegativeLedgerList;
    // detailed 0: the summary trial balance, 1: the detailed one without the zero-balance
    // idle ledgers.
    std::function<int(CSettlementDoc& doc, const ReportFiling& filing, bool quiet, bool detailed)>
        printDetailedTrialBalance;
    std::function<int(CSettlementDoc& doc, const ReportFiling& filing, bool quiet)> printBankReconciliation;
};

// Replaces the installed routines; returns the previous ones (a test restores them).
TrustReportServices SetTrustReportServices(TrustReportServices services);
const TrustReportServices& GetTrustReportServices();

// The installed ledger card, or false without it.
bool PrintLedgerDetail(CSettlementDoc& doc, const LedgerCardRequest& request);

// The document viewer of the documents folder, filled by its install function; without it
// no viewer starts.
struct TrustPdfServices {
    std::function<void(CSettlementDoc& doc, const CString& path, bool protectedDocument)> startDocumentViewer;
};
TrustPdfServices SetTrustPdfServices(TrustPdfServices services);
// The installed merge; true (nothing joined) when a PDF cannot be read or none is installed.
bool MergeTrustPdfs(CSettlementDoc& doc, const CString& base, const CString& added, const CString& output,
                    bool writeAddedAlone);
void StartTrustPdfViewer(CSettlementDoc& doc, const CString& path, bool protectedDocument);

// The installed routines for the period ends, or 1 (nothing printed) without them. The logs
// are reported whole; the unpresented lists answer 0 once run (they always write their PDF).
int PrintChequeLog(CSettlementDoc& doc, const ReportFiling& filing, bool quiet);
int PrintReceiptLog(CSettlementDoc& doc, const ReportFiling& filing, bool quiet);
int PrintJournalLog(CSettlementDoc& doc, const ReportFiling& filing, bool quiet);
int PrintBankDepositSlip(CSettlementDoc& doc, const ReportFiling& filing, int copy, bool quiet);
int PrintBankStatement(CSettlementDoc& doc, const ReportFiling& filing, bool quiet);
int PrintNegativeLedgerList(CSettlementDoc& doc, const ReportFiling& filing, bool quiet);
int PrintDetailedTrialBalance(CSettlementDoc& doc, const ReportFiling& filing, bool quiet, bool detailed);
int PrintUnpresentedLists(CSettlementDoc& doc, const ReportFiling& filing, bool cheques, bool receipts);
int PrintBankReconciliation(CSettlementDoc& doc, const ReportFiling& filing, bool quiet);

}  // namespace trust
