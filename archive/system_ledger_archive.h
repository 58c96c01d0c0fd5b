// The system-ledger archive without windows: the system ledgers listed, the last end of
// month read, each ticked ledger's transactions up to a date moved from transact into
// atransact with its summary in aledgers, and the print of what would go.
//
// The archive keeps these rules:
//  1. transact, atransact, ledgers and aledgers stay locked from before the first ledger to
//     the end of the packing; nothing is written without those locks.
//  2. Each ledger is one engine transaction: after a refusal, an engine error or a crash it
//     is wholly as before, otherwise wholly archived.
//  3. A ledger with an unpresented cheque, receipt or electronic payment among the
//     transactions up to the date is refused whole.
//  4. References and dates enter the queries only through xbase::quoteLiteral.
//  5. The engine's lock settings are back as they were when the archive ends.
#pragma once

#include "core/settlement_doc.h"

#include <cstdint>
#include <memory>
#include <vector>

struct DATA4;
class ProgressSink;

namespace archive {

// One system ledger as its row shows it.
struct SystemLedgerRow {
    CString reference;  // REFNUM as stored
    CString details;    // PROPADD without trailing blanks
    CString transTotal;
    CString firstDate;
    CString lastDate;
    CString balance;
};

// Every system ledger that is not deleted; false when the table or index did not open.
bool ReadSystemLedgers(CSettlementDoc& doc, std::vector<SystemLedgerRow>& rows);

// The date of the last end of month (totals record 21) as a time value; 0 when unreadable.
int64_t ReadLastEndOfMonth(CSettlementDoc& doc);

// Archives one ledger inside the caller's transaction; 1 when the caller may commit, 0 when
// it must roll back. `date` is "%Y%m%d".
int ArchiveSystemLedger(const CString& reference, DATA4* transact, DATA4* atransact, DATA4* ledgers, DATA4* aledgers,
                        DATA4* ucheque, DATA4* ureceipt, const CString& date, ProgressSink* progress);

// The Archive button after its questions: steps from the progress window to the closing
// steps for the ticked references, in order. Shows its own messages.
struct SystemLedgerArchiveResult {
    bool started = false;  // the tables opened and the locks were taken
    int archived = 0;
    int rolledBack = 0;
};
SystemLedgerArchiveResult ArchiveSystemLedgers(CSettlementDoc& doc, const std::vector<CString>& references,
                                               const CString& date);

// The Archive button's two questions and the users check; true when the archive may start.
bool ConfirmSystemLedgerArchive(CSettlementDoc& doc);

// One ledger's transactions up to the date as a grid report, shown in the viewer.
void PrintSystemLedger(CSettlementDoc& doc, const CString& reference, DATA4* ledgers, DATA4* transact,
                       DATA4* atransact, const CString& date, ProgressSink* progress);
// The Print button for the ticked references: "Printed System Ledgers" at the end.
void PrintSystemLedgers(CSettlementDoc& doc, const std::vector<CString>& references, const CString& date);

extern const char kSystemLedgerDateMessage[];  // "Cannot Archive Ledger as Date must be before ..."
extern const char kSystemLedgerNoDateMessage[];
extern const char kSystemLedgerSureQuestion[];
extern const char kSystemLedgerRefusedFormat[];
extern const char kSystemLedgerCompleted[];
extern const char kSystemLedgerPrinted[];
extern const char kSystemLedgerPacking[];
extern const char kSystemLedgerCommitFailed[];
extern const char kSystemLedgerRollbackFailed[];

}  // namespace archive
