// The print runs of the print-server machine: every waiting cheque, or every waiting
// receipt, printed on its printer and marked as printed. They run on the print server's
// connection thread and never show a window: failures go to the debug trace at level 5 and
// the result tells the workstation "Finished" or "Error".
//
// Invariants:
// 1. A run works on an engine connection of its own to the session's data folder: its locks
//    exclude the user-interface thread's postings and its transaction holds only its own
//    writes. The session's connection is kept open for the run (SetPrintJobActive).
// 2. The application's printer selection is held under PrinterSelectionMutex from the
//    selection until the printer DC exists.
// 3. A cheque is locked before it is printed and stays locked until the print system has
//    said what became of the job; only a job that completed marks the printed cheques, so a
//    job that is held or cannot reach its printer leaves them waiting. A refused lock leaves
//    a cheque unprinted and waiting. A cheque with no live non-electronic ucheque row is not
//    printed, is marked (nothing is left to pay on it), is named in the trace, and fails the
//    run.
// 4. Receipts are printed first and marked in one transaction after the job completed; a run
//    whose receipt tables are held elsewhere does not start.
// 5. A run that reaches no printer (none set up for its role, or none of that name
//    installed) fails with nothing marked, and so does a run whose layout places no field:
//    a cheque or receipt is never marked unprinted by a run. LastRunFailure says why.
#pragma once

#include "core/settlement_doc.h"

#include <functional>

class CDC;

namespace trust {

extern const char kPrintJobTitle[];  // "Norva Plus"
extern const char kUnknownParty[];   // "*** UNKNOWN ***"

// The text between the last "(" and the last ")" of a command line; empty without them.
CString TeamCodeOf(const CString& commandLine);

// The firm variants of the cheque run (core/installation.h).
struct ChequeRunVariants {
    bool teamChequeBooks = false;        // CFLAG "B" cheques for team "H" only, the rest for the others
    bool secondDatabasePrinter = false;  // company database 2: printer 27 with the "H" layout
    bool secondPrinter = false;          // always printer 27 with the "H" layout
    static ChequeRunVariants ForFirm(const CString& firmCode);
};

// The DC of a job on a role's printer (PrinterTable): the application's printer selected by
// the role's name and bin under PrinterSelectionMutex, portrait, and a DC made from it.
enum class PrinterResult { Ready, NotInstalled, NoDc };
PrinterResult OpenPrinterDc(CSettlementDoc& doc, int role, CDC& dc);
// Starts the job "Norva Plus" on the DC: StartDoc's result.
int StartPrintJob(CDC& dc);
// Ends the job when its pages went well and aborts it otherwise, then deletes the DC; a
// failing step is traced. True when the job ended and the DC went.
bool EndPrintJob(CDC& dc, bool pagesOk);

// Prints the waiting cheques: `commandLine` is the server's whole line ("Print Cheques (H)").
// True when the run succeeded.
bool PrintWaitingCheques(CSettlementDoc& doc, const CString& commandLine);
bool PrintWaitingCheques(CSettlementDoc& doc, const CString& commandLine, const ChequeRunVariants& variants);
bool PrintWaitingCheques(const CString& commandLine);  // on the application's session

// The file the calling thread's last run printed into when its printer writes files ("" when
// it went to a printer, printed nothing or failed).
CString LastRunOutputFile();

// Why the calling thread's last run failed, for the user: which role has no printer and where
// it is set, which printer did not print the job and what the print system says, or that
// the layout places nothing. "" after a success or when nothing more is known.
CString LastRunFailure();
// True when the calling thread's last run failed for want of a printer for its role (none
// set up, or none of that name installed).
bool LastRunFoundNoPrinter();
// True when it refused because its layout places no field.
bool LastRunPlacedNothing();

// Marks every waiting cheque of the command line's book (or every waiting receipt) as
// printed, as a run does, without printing anything: the way past a machine that has no
// printer. Each gets a row of its number in its log saying so (AMOUNT 0, DETAILS
// kMarkedWithoutPrinting, dated the day), in the same transaction. The number marked; -1
// when the tables could not be had or the marking failed (nothing marked).
extern const char kMarkedWithoutPrinting[];  // "MARKED PRINTED WITHOUT PRINTING"
int MarkWaitingChequesUnprinted(CSettlementDoc& doc, const CString& commandLine);
int MarkWaitingChequesUnprinted(CSettlementDoc& doc, const CString& commandLine, const ChequeRunVariants& variants);
int MarkWaitingReceiptsUnprinted(CSettlementDoc& doc);

// TRUST_FLAG bits: printing cheques and receipts, and working while the trust is locked.
constexpr unsigned kPrintChequesRight = 0x0040;
constexpr unsigned kPassTrustLockBit = 0x1000;
extern const char kNoPrintRightMessage[];

// Why `user` may not have cheques or receipts printed now, read from the users record and
// the setup table of the data folder: kNoPrintRightMessage without the right (or without a
// record), the trust lock's message while the trust is locked and the user may not pass
// it, else "".
CString PrintRequesterRefusal(CSettlementDoc& doc, const CString& user);

// Prints the waiting receipts. True when the run succeeded.
bool PrintWaitingReceipts(CSettlementDoc& doc);
bool PrintWaitingReceipts();  // on the application's session

// Called inside the receipt run's marking transaction, after the rows are written and
// before the commit (tests use it to act while the transaction is open). Returns the
// previous hook.
using ReceiptMarkingHook = std::function<void()>;
ReceiptMarkingHook SetReceiptMarkingHook(ReceiptMarkingHook hook);

}  // namespace trust
