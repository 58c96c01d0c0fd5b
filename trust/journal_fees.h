// The journal of settlement fees ("Journal Fees", no dialog of its own): in one transaction
// under one group lock of ledgers, totals, transact and ljournal, the positive balance of
// every sales representative's fee ledger moves into the trust account's settlement-fee
// ledger (SETTFEEACT), and that of every auto-journal option's even-month and odd-month
// ledgers into the option's disbursement ledger. Each move is a journal "JO %06d" of
// totals record 14: the source emptied with its transact row (AMOUNT minus the amount,
// BALANCE 0), the holding ledger's credit row and the ljournal row; record 10 grows by the
// amount.
//
// Invariants:
//  1. All moves or none: a missing holding ledger or any failed write rolls back the run.
//  2. A source moves only what it holds under the lock (CLOSINGBAL above 0), so postings
//     made meanwhile elsewhere are counted and no source is taken below 0.
#pragma once

#include "core/settlement_doc.h"

#include <cstdint>

namespace trust {

extern const char kFeesQuestion[];       // "Do you want to transfer all Settlement Fees and Disbursements ..."
extern const char kFeesLockMessage[];    // "Unable to do Journal entering as the files are locked.\n\rTry again."
extern const char kFeesErrorMessage[];   // "Unable to enter journal entries.\nPlease try again ..."

// A ledger code without "/" and "_", blanks trimmed on both sides.
CString StrippedLedgerCode(const CString& code);
// The monthly system ledger a code of AutoJOpt stands for: with automatic ledgers, data
// converted with type 1 and a stripped code of two characters, "%s%02d   " of the
// "%y%m" of `dbfToday` and the code's value; otherwise the code as stored.
CString MonthlyLedgerCode(const CString& code, bool autoCreate, int conversionType, const CString& dbfToday);

enum class FeesOutcome {
    Journaled,       // committed (also with nothing to move); the summary shown
    Declined,        // No to the question
    NotStarted,      // trustacc or reprlist did not open, or no settlement-fee ledger set: told
    NoFeeLedger,     // "Settlement Fee Ledger %s does not exist"
    LockRefused,     // kFeesLockMessage
    Failed,          // rolled back, kFeesErrorMessage
    CommitError,
};
struct FeesResult {
    FeesOutcome outcome = FeesOutcome::Failed;
    int count = 0;
    double total = 0;
};
// The whole command: its question, the run and its closing message.
FeesResult JournalFees(CSettlementDoc& doc);

}  // namespace trust
