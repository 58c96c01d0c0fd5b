// Issuing a cheque or an EFT payment, without windows: the entry's checks before the lock
// and the posting on the frame (TrustPostingRun). One payment writes, in one transaction
// under one group lock (totals, lcheque, ledgers, transact and ucheque; props and ureceipt
// read): the cheque-log row (lcheque), the unpresented row (ucheque), the ledger's statement
// line (transact "CH %06d" or "EF %06d", AMOUNT negative) with the ledger's new balance, the
// kind's counter (22 EFT, 18 handwritten, 12 printed) and totals records 5 and 1 (stamped)
// and 8 and 3 (amount only).
//
// Invariants:
//  1. The balance and funds tests use CLOSINGBAL read under the lock and the uncleared sum
//     queried inside the transaction, so payments from several workstations can never take
//     a ledger below 0 (or into uncleared funds) without the question being asked.
//  2. A refusal at any point leaves every table as it was; a crash before the commit is
//     rolled back by the journal's recovery.
//
//   ChequeEntry entry;                  // what the dialog's boxes hold
//   if (CheckChequeEntry(doc, entry) == ChequeCheck::Passed) {
//       ChequePosted posted = PostCheque(doc, entry, funds);   // the messages have been shown
//   }
#pragma once

#include "core/settlement_doc.h"
#include "trust/clearance.h"

namespace trust {

extern const char kChequeTooSmallMessage[];     // "Cheques must be more than $0.00"
extern const char kChequeTooLargeMessage[];     // "Cheques must be less than $10,000,000.00"
extern const char kChequesIssuedQuestion[];     // "The Balance Sheet for this file already has cheques issued..."
extern const char kChequeIbaMessage[];          // "IBA transactions must be performed from the IBA Menu section"
extern const char kNoPayeeMessage[];            // "Please enter whom the cheque is paid to"
extern const char kChequeLockMessage[];         // "Unable to issue cheques as the files are locked.\n\tTry again."
extern const char kNegativeRefusedMessage[];    // "Ledger has Negative Balance\nCannot Accept it"
extern const char kNegativeQuestion[];          // "Ledger has Negative Balance\nContinue?"
extern const char kNoChequeNumberMessage[];     // "You must assign a cheque number!\n"
extern const char kChequeNumberInUseMessage[];  // "This cheque number is currently in use and cannot be used!\n"
extern const char kChequeErrorMessage[];        // "Error when writing Cheque information...."
constexpr double kChequeLimit = 10000000.00;

enum class PaymentKind { Printed, Handwritten, Eft };

struct ChequeEntry {
    CString reference;   // as typed; the key is it padded to 9
    CString numberText;  // "CH 000500" or "EF 000050" as shown; a handwritten one as typed
    CString date;        // "%d/%m/%Y", already normalised by the date box
    CString drawer;      // the user shown (TRANSNAME)
    CString payee;       // NAME, with "B/C To " for a bank cheque
    CString details;
    double amount = 0;
    PaymentKind kind = PaymentKind::Printed;
    bool bankCheque = false;
    bool secondBook = false;  // the firm's second cheque book: a handwritten-numbered cheque printed later
};

// The checks before the lock, in order, each showing its message: the amount in cents
// above 0 (TooSmall) and at most 10,000,000.00 (TooLarge); the date a calendar date (Date);
// a date from tomorrow on confirmed (FutureDeclined); a balance-sheet line of the file
// already holding a "CH" cheque confirmed, asked once (BalanceSheetDeclined); details not
// beginning "I B A" in any case (Iba); a payee given (NoPayee).
enum class ChequeCheck { Passed, TooSmall, TooLarge, Date, FutureDeclined, BalanceSheetDeclined, Iba, NoPayee };
ChequeCheck CheckChequeEntry(CSettlementDoc& doc, const ChequeEntry& entry);

// What the funds tests under the lock need: trustacc BankCOver and the clearance list with
// its cut-offs computed, both read when the dialog opened.
struct ChequeFunds {
    bool allowNegative = false;
    const ClearanceList* clearance = nullptr;
};

enum class ChequeOutcome {
    Posted,
    NotOpened,      // a table or index did not open (its message shown): nothing posted
    LockRefused,    // kChequeLockMessage shown
    NoPayee,        // kNoPayeeMessage shown, nothing locked
    NoAmount,       // an amount of 0 or less: nothing shown
    Refused,        // a balance or funds test refused (or the user said No): nothing posted, reload
    NumberMissing,  // kNoChequeNumberMessage shown, entry kept
    NumberInUse,    // kChequeNumberInUseMessage shown, entry kept
    Failed,         // a write failed or the ledger is missing: rolled back, kChequeErrorMessage shown
    CommitError,    // the commit (or rollback) returned an error: kCommitErrorMessage shown
};
struct ChequePosted {
    ChequeOutcome outcome = ChequeOutcome::Failed;
    long number = 0;     // the number used
    CString numberText;  // "CH %06d" or "EF %06d"
    long transNum = 0;   // the transact row's TRANSNUM
    double balance = 0;  // the ledger's CLOSINGBAL after the payment
    CString conveyancer;
};
// The posting run with two lock attempts; amounts rounded to cents.
ChequePosted PostCheque(CSettlementDoc& doc, const ChequeEntry& entry, const ChequeFunds& funds);

// The number part of a shown number text: the digits after its first three characters;
// -1 when none.
long ChequeNumberOf(const CString& text);

}  // namespace trust
