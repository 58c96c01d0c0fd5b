// The trust reports as the rest of the trust folder reaches them. The reports are rendered
// by the trust reports folder, which links after this one; its install function fills this
// seam, and while nothing is installed (this folder's own tests, a program built without the
// reports) every call does nothing and answers "not printed".
//
// Invariants:
//  1. A caller never learns how a report is laid out or where its PDF goes: it hands over
//     the session, the open tables the report must read (already positioned and indexed as
//     stated for each routine) and the routine's own arguments.
//  2. A routine that is not installed changes no table and shows no window; the caller's
//     work goes on as if the report had nothing to print.
//  3. A routine reads only: the tables it is handed stay open, with their locks, their
//     order and their transaction as the caller left them (the ledger card of a cleared or
//     deleted ledger is printed from inside the caller's locked transaction).
//
// Later report routines (the deposit slip, the bank statement, the trial balances, the
// reconciliation and the negative ledger list) join this struct as further members of the
// same kind. The PDF joining of documents/, which also links after this folder, is reached
// here too: documents' install function fills it.
#pragma once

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
};

struct TrustReportServices {
    // The ledger card of one ledger for the date range, rendered and shown (a report page
    // for the trial balance is made and destroyed inside). True when a card was printed.
    std::function<bool(CSettlementDoc& doc, const LedgerCardRequest& request)> printLedgerDetail;

    // A log report rendered into the session's report PDF path with its outline title. An
    // empty `start` reports the whole log, otherwise the entries dated from `start` to `end`
    // ("dd/mm/yyyy", both inclusive). 0 rendered; 1 nothing to print (the log is empty or
    // could not be opened). `quiet` 0 tells the user about an empty log; any other value
    // shows nothing.
    using LogPrinter = std::function<int(CSettlementDoc& doc, const CString& start, const CString& end, int quiet)>;
    LogPrinter printChequeLog;
    LogPrinter printReceiptLog;
    LogPrinter printJournalLog;
    // The unpresented cheques (cheques 1) or receipts (receipts 1) list rendered into the
    // session's report PDF path; saveCsv 1 first asks for a CSV file and writes the list.
    std::function<void(CSettlementDoc& doc, int cheques, int receipts, int saveCsv)> printUnpresentedLists;
    // Appends `added` to `base` into `output` (which may be the base), keeping the added
    // file's bookmark; without a base, writeAddedAlone writes the added file alone. True
    // when a PDF cannot be read.
    std::function<bool(CSettlementDoc& doc, const CString& base, const CString& added, const CString& output,
                       bool writeAddedAlone)>
        mergePdfFiles;
};

// Replaces the installed routines; returns the previous ones (a test restores them).
TrustReportServices SetTrustReportServices(TrustReportServices services);
const TrustReportServices& GetTrustReportServices();

// The installed ledger card, or false without it.
bool PrintLedgerDetail(CSettlementDoc& doc, const LedgerCardRequest& request);

}  // namespace trust
