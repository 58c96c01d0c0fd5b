// The postings of money into and out of an interest-bearing account and their reversal:
// a receipt (with the next IBA receipt number), a payment, and the cancellation of an
// earlier transaction by a reversing row. Each runs in one IBA posting run (iba_accounts.h):
// totals, ibatrans and newIntBear locked together, one transaction, all of it or none.
//
// Invariants (with those of iba_accounts.h):
//  1. Every posting moves newIntBear AMOUNT and totals record 17 by the same signed amount,
//     raises the account's TRANSNUM by one and appends one ibatrans row with that number,
//     the amount and the new balance.
//  2. A receipt alone raises totals record 23 by one; its row carries that number in REC_NUM.
//  3. A payment never takes an account below 0.00 by the balance read under the lock, so a
//     payment made meanwhile elsewhere is counted.
//  4. A transaction is reversed at most once: under the lock, a live row of the account named
//     "CANCELLED Transaction n" refuses another reversal of n.
#pragma once

#include "core/settlement_doc.h"

namespace trust {

// "You are drawing more funds than you have in the IBA"
extern const char kIbaOverdrawnMessage[];
// "This entry has already been cancelled"
extern const char kIbaAlreadyCancelledMessage[];
// "CANCELLED Transaction " (the reversing row's NAME before the number)
extern const char kIbaCancelledPrefix[];

// One movement as the dialogs take it.
struct IbaMovement {
    CString reference;  // the accepted reference
    CString number;     // the account number of the chosen account line
    CString dbfDate;    // TRANSDATE and record 17's DATE, "YYYYMMDD"
    CString user;       // TRANSNAME: the receiver (receipts, payments) or the user (cancellations)
    CString name;       // received from, pay to
    CString details;    // the receipt type, the payment's details, the cancel reason
    CString behalfOf;   // receipts only
    double amount = 0;  // receipts and payments: above 0; cancellations: X, the cancelled AMOUNT
    long cancelled = 0; // cancellations: the number of the transaction reversed
};

enum class IbaPostResult {
    Posted,
    NotStarted,        // a table did not open or the locks were refused (the user was told)
    Failed,            // no such account or a write failed: rolled back (the user was told)
    Overdrawn,         // payments: the balance under the lock is too small (told, rolled back)
    AlreadyCancelled,  // cancellations: reversed meanwhile (told, rolled back)
};

// What a posting wrote.
struct IbaPosted {
    long transNum = 0;
    double balance = 0;
    long receiptNumber = 0;  // receipts only
};

// The receipt: AMOUNT + A, TRANSNUM + 1, record 17 + A (DATE the receipt's, TIME now),
// record 23 = its integer part + 1 = the receipt number R (same DATE and TIME), and the row
// NAME received from, DETAILS the type, AMOUNT A, REC_NUM R, BEHALF_OF.
IbaPostResult PostIbaReceipt(CSettlementDoc& doc, const IbaMovement& receipt, IbaPosted* posted = nullptr);
// The payment: AMOUNT - A, TRANSNUM + 1, record 17 - A, the row NAME pay to, DETAILS the
// details, AMOUNT -A; refused (Overdrawn) when AMOUNT - A, rounded to cents, is below 0.
IbaPostResult PostIbaPayment(CSettlementDoc& doc, const IbaMovement& payment, IbaPosted* posted = nullptr);
// The cancellation of transaction `cancelled` of amount X: AMOUNT - X, TRANSNUM + 1, record
// 17 - X (DATE today), the row NAME "CANCELLED Transaction n", DETAILS the reason, AMOUNT
// -X, TRANSNAME the user. Record 23 stays.
IbaPostResult PostIbaCancellation(CSettlementDoc& doc, const IbaMovement& cancellation, IbaPosted* posted = nullptr);

// The number n of a reversing row's NAME "CANCELLED Transaction n"; 0 for any other name.
long IbaCancelledNumberOf(const CString& name);

}  // namespace trust
