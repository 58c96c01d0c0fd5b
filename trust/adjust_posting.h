// Adjusting the amount of one unpresented cheque or receipt, without windows: the number
// look-up the dialog makes without locks, and the adjustment (AdjustItem) on the posting
// frame. One adjustment writes, in one transaction under the group lock of totals,
// transact, lcheque, lreceipt, ledgers, ucheque and ureceipt: the unpresented row's new
// amount, the ledger moved by the difference D with its transact row ("CHEQUE ADJUSTED"
// AMOUNT -D, "RECEIPT ADJUSTED" AMOUNT +D), totals 5, 8, 1, 3 (cheques) or 6, 9, 1, 4
// (receipts) and the log of its kind corrected in place while unprinted, else given an
// adjustment row of D.
//
// Invariants:
//  1. Every test that decides (presented, cancelled, interest-bearing, the ledger there) is
//     made again on the rows read under the lock, so an item presented or cancelled by
//     another workstation after the look-up is refused by the posting and nothing changes.
//  2. All of it or none: the rows of one adjustment, and the alignment of the item's
//     transact rows on its date, commit together.
//
//   AdjustItemInfo item;
//   if (LookUpAdjustItem(doc, ItemKind::Cheque, 500, chooser, item) == AdjustLookup::Found) {
//       AdjustRequest r = ...;            // the item and the new amount typed
//       AdjustOutcome done = AdjustItem(doc, r);   // the messages have been shown
//   }
#pragma once

#include "core/settlement_doc.h"
#include "trust/item_rows.h"

#include <functional>

namespace trust {

// The "Find Ledger" finder for an item without a reference: true with the chosen
// reference, false when the user cancelled.
using ChooseLedger = std::function<bool(CString& reference)>;

extern const char kAdjustTooLargeMessage[];    // "Adjustment must be less than $10,000,000.00"
extern const char kAdjustTooSmallMessage[];    // "Adjustment would result in Amount $0.00 or less!"
extern const char kAdjustLockMessage[];        // "Unable to Lock files as the Trust is in use."
extern const char kAdjustErrorMessage[];       // "Error when adjusting account.\nPlease re-try ..."
constexpr double kAdjustLimit = 10000000.00;

// The texts of the kind: "Invalid Cheque Number", "Cannot Adjust Cheque as it has been
// Cancelled", the two presented messages, the no-reference message, "Unable to adjust
// Cheque!" and the question format; receipts alike.
CString AdjustText(ItemKind kind, const char* which);

// What the look-up found and the dialog shows.
struct AdjustItemInfo {
    long number = 0;
    CString reference;        // REFNUM, trailing blanks removed (or the one chosen)
    CString amountText;       // AMOUNT as stored, e.g. "500.00"
    double amount = 0;
    CString dbfDate;          // TRANSDATE
    CString name;             // payee or payer
    CString vendor, purchaser, propertyAddress;
    bool presented = false;
};

enum class AdjustLookup {
    Empty,      // the number reads as 0: nothing shown
    Invalid,    // no such row (an EFT payment is not a cheque): "Invalid ... Number" shown
    Cancelled,  // deleted and not presented: its message shown
    Presented,  // found but presented: its message shown; the posting refuses it
    Found,
    NotOpened,  // a table did not open (its opener told the user)
};
// Reads without locks: ucheque by "NUMBER = n .AND. .NOT. EFTCHQ" (the first row) or
// ureceipt by its number; an item without reference asks `choose`; the ledger's names.
AdjustLookup LookUpAdjustItem(CSettlementDoc& doc, ItemKind kind, long number, const ChooseLedger& choose,
                              AdjustItemInfo& item);

struct AdjustRequest {
    ItemKind kind = ItemKind::Cheque;
    long number = 0;
    CString reference;  // as looked up or chosen
    CString name;       // payee or payer as shown
    CString dbfDate;    // the item's date
    double original = 0;
    double newAmount = 0;
};

enum class AdjustOutcome {
    Adjusted,
    Unchanged,       // the new amount equals the original: nothing written, nothing shown
    AmountRefused,   // a limit refused it or the user said No: the dialog restores the amount
    NotOpened,       // a table did not open
    LockRefused,     // kAdjustLockMessage shown
    InterestBearing, // the five-line message shown; nothing changed
    Refused,         // ledger missing (cheques), row missing or presented: "Unable to adjust ..." shown
    Failed,          // a write failed or a receipt's ledger is missing: kAdjustErrorMessage shown
    CommitError,     // kCommitErrorMessage shown
};
// The checks (limits, question), then the posting run with two lock attempts; today and now
// from the program's clock. In every outcome but AmountRefused the dialog clears itself.
AdjustOutcome AdjustItem(CSettlementDoc& doc, const AdjustRequest& request);

}  // namespace trust
