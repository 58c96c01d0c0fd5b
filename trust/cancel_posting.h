// Cancelling printed cheques, printed receipts or one EFT payment, and reissuing cheques,
// without windows: the look-up of the first number and the cancellation (CancelItems) on
// the posting frame. The run locks totals, transact, lcheque, lreceipt, ledgers, ucheque,
// ureceipt and balance as one group and holds them through both confirmations; then one
// transaction cancels each unpresented item of the range in NUMBER order: the ledger's
// reversing transact row ("CANCELLED-reason", AMOUNT +A for a cheque, -A for a receipt),
// the log's reversal row of -A, totals 1 then 8, 3, 5 (cheques) or 9, 4, 6 (receipts), the
// unpresented row deleted and a cheque's CheqRef on the balance sheet struck out with nine
// underscores. A reissued cheque is written again as a new unprinted cheque under the next
// number of record 12 (record 18 for a second-book cheque, ADD2 "H"), its CheqRef rewritten.
//
// Invariants:
//  1. At most five numbers at once, and none while any live item of the range is unprinted.
//  2. The rows to cancel are selected under the lock; presented, deleted and missing numbers
//     are skipped, and a row written by the run (a reissue) is never visited.
//  3. All of it or none: a missing ledger or a failed write on any row rolls back every row.
#pragma once

#include "core/settlement_doc.h"
#include "trust/adjust_posting.h"

#include <functional>
#include <vector>

namespace trust {

extern const char kCancelInvalidNumberMessage[];  // "Invalid Number"
extern const char kCancelInvalidRangeMessage[];   // "Invalid Range to be deleted!  Cannot process."
extern const char kCancelFailedMessage[];         // "Unable to cancel transaction!\nPlease re-enter data ..."
extern const char kCancelIbaMessage[];            // "Please use the IBA Cancel Menu to cancel IBA transactions"
extern const char kCancelMaximum[];               // "THE MAXIMUM YOU CAN CANCEL AT ONE TIME IS 5"
extern const char kReallySure[];                  // "ARE YOU REALLY, REALLY SURE !!!"
extern const char kLastChance[];                  // "LAST CHANCE !!!"
constexpr int kCancelAtMost = 5;

// What the look-up of the first number (or the picked EFT payment) found.
struct CancelItemInfo {
    long number = 0;
    CString reference;       // REFNUM as stored (9 characters), or the one chosen
    CString storedReference; // REFNUM as stored, even when empty
    CString amountText;
    CString dateText;        // "%d/%m/%Y"
    CString name;
    long transNum = 0;
    CString details;         // ADD1, "No Information" when empty
    CString vendor, purchaser, propertyAddress;
    bool onlyThisNumber = false;  // no reference of its own: the range is this number alone
};

enum class CancelLookup {
    Empty,       // the number reads as 0
    NotFound,    // missing, deleted or presented: the dialog beeps and resets
    NotPrinted,  // "Cheque(s) Must be Printed before Cancelling" (receipts alike) shown
    Found,
    NotOpened,
};
CancelLookup LookUpCancelItem(CSettlementDoc& doc, ItemKind kind, long number, const ChooseLedger& choose,
                              CancelItemInfo& item);
// The EFT payment at ucheque record `record` (from the pick list).
CancelLookup LookUpCancelEft(CSettlementDoc& doc, long record, const ChooseLedger& choose, CancelItemInfo& item);

struct CancelRequest {
    ItemKind kind = ItemKind::Cheque;
    bool eft = false;
    bool eftPicked = false;  // with eft: a payment was picked
    long first = 0, last = 0;
    bool reissue = false;    // cheques only
    CString reason;
    CString reference;       // of the look-up
    CString storedReference; // of the look-up: the EFT payment's row is selected by it
    long transNum = 0;       // of the look-up (EFT)
    CString details;         // of the look-up
};

// The confirmation dialog: three lines; true only for OK.
using ConfirmCancel = std::function<bool(const CString& line1, const CString& line2, const CString& line3)>;

enum class CancelOutcome {
    Cancelled,
    InvalidNumber,  // "Invalid Number" shown
    NoReference,    // nothing looked up, or the range reversed (its message shown): the dialog beeps
    NotOpened,
    LockRefused,    // kAdjustLockMessage shown
    TooMany,        // more than five numbers: the maximum shown in the confirmation
    NotPrinted,     // "Cannot Cancel Cheques as they have not been printed!" shown
    Declined,       // a confirmation not answered with OK
    InterestBearing,  // kCancelIbaMessage shown
    Failed,         // rolled back, kCancelFailedMessage shown
    CommitError,    // kCommitErrorMessage shown
};
struct CancelResult {
    CancelOutcome outcome = CancelOutcome::Failed;
    std::vector<long> cancelled;  // the numbers cancelled
    std::vector<long> reissued;   // their new numbers, in the same order
};
CancelResult CancelItems(CSettlementDoc& doc, const CancelRequest& request, const ConfirmCancel& confirm,
                         const ChooseLedger& choose);

}  // namespace trust
