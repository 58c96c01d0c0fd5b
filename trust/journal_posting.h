// A journal between two trust ledgers, without windows: the entry's checks before the lock
// and the posting on the frame (TrustPostingRun). One journal writes, in one transaction,
// the debit ledger's and the credit ledger's movements with their transact rows ("JO
// %06d"), the ljournal row, totals record 14 (the number drawn, stamped) and record 10
// (amount only). totals, transact and ljournal are locked whole, ledgers only on the two
// rows, so journals between other ledgers and postings holding other ledger rows go on.
//
// Invariants:
//  1. The debit tests (system ledger, negative balance, uncleared funds) use CLOSINGBAL
//     read under the lock and the uncleared sum queried inside the transaction.
//  2. Exactly one final message: the lock message, "Journal Rejected", the write error or
//     "Journal Entry Completed" (a run whose tables did not open ends without one).
#pragma once

#include "core/settlement_doc.h"
#include "trust/clearance.h"

namespace trust {

extern const char kJournalIbaMessage[];        // "Funds can only be transferred to Interest Bearing Accounts..."
extern const char kJournalTooSmallMessage[];   // "Cannot transfer amount of $0.00 or less"
extern const char kJournalTooLargeMessage[];   // "Cannot transfer amount of $10,000,000.00 or more"
extern const char kSameReferenceMessage[];     // "Cannot use the same reference numbers for both Credit & Debit"
extern const char kJournalLockMessage[];       // "Unable to do Journal entering as the files are locked.\n\rTrya again."
extern const char kSystemLedgerMessage[];      // "Cannot journal out of system ledger\nCannot Accept it"
extern const char kJournalRejectedMessage[];   // "Journal Rejected"
extern const char kJournalErrorMessage[];      // "Unable to enter journal entries.\nPlease try again ..."
extern const char kJournalCompletedMessage[];  // "Journal Entry Completed"
constexpr WORD kJournalSystemLedgerRight = 0x20;  // MISC_FLAG

struct JournalEntry {
    CString debitReference;   // as accepted; keys are padded to 9
    CString creditReference;
    CString emptyReference;   // what a reference box shows with nothing typed
    CString user;             // Entry By (TRANSNAME)
    CString details;
    double amount = 0;
};

// The checks before the lock, in order: details beginning "I B A" as typed (Iba); the
// amount in cents above 0 (TooSmall) and at most 10,000,000.00 (TooLarge); the two
// references differing (SameReference); a credit reference given, no message (NoCredit).
enum class JournalCheck { Passed, Iba, TooSmall, TooLarge, SameReference, NoCredit };
JournalCheck CheckJournalEntry(const JournalEntry& entry);

struct JournalFunds {
    bool allowNegative = false;           // trustacc BankCOver
    const ClearanceList* clearance = nullptr;  // with its cut-offs computed
};

enum class JournalOutcome {
    Posted,             // "Journal Entry Completed" shown
    NotOpened,          // a table did not open (its message shown)
    LockRefused,        // kJournalLockMessage shown, entry kept
    Rejected,           // a system-ledger or balance test refused: "Journal Rejected", entry kept
    UnclearedRejected,  // the funds test refused: "Journal Rejected", the dialog reloads
    Failed,             // a write failed or a ledger is missing: kJournalErrorMessage shown
    CommitError,        // the commit (or rollback) returned an error: kCommitErrorMessage shown too
};
struct JournalPosted {
    JournalOutcome outcome = JournalOutcome::Failed;
    long number = 0;
    double debitBalance = 0;
    double creditBalance = 0;
};
// The posting run with four lock attempts; the amount rounded to cents, dated today.
JournalPosted PostJournal(CSettlementDoc& doc, const JournalEntry& entry, const JournalFunds& funds);

}  // namespace trust
