// Receiving a receipt, without windows: the entry's checks before the lock and the posting
// on the frame (TrustPostingRun). One receipt writes, in one transaction under one group
// lock (totals, lreceipt, ledgers, transact, ureceipt and newIntBear; props read): the
// receipt-log row (lreceipt), the unpresented row (ureceipt), the ledger's statement line
// (transact "RE %06d") with the ledger's new balance, and totals records 13 (the number
// drawn), 6 and 1 (stamped with the receipt date and the time) and 9 and 4 (amount only).
//
//   ReceiptEntry entry;                 // what the dialog's boxes hold
//   if (CheckReceiptEntry(entry) == ReceiptCheck::Passed) {
//       ReceiptPosted posted = PostReceipt(doc, entry);   // the messages have been shown
//   }
#pragma once

#include "core/settlement_doc.h"

namespace trust {

extern const char kReceiptTooSmallMessage[];    // "Must receive amounts more than $0.00"
extern const char kReceiptTooLargeMessage[];    // "Must receive amounts less than $10,000,000.00"
extern const char kInvalidReceiptDateMessage[];  // "The Date you have entered is Invalid.\nWill default to Todays Date"
extern const char kReceiptIbaMessage[];         // "Please use the IBA Menu to do all IBA transactions"
extern const char kReceiptLockMessage[];        // "Unable to receive receipts as the files are in use.\n\rTry again."
extern const char kNoPayerMessage[];            // "Please enter whom Received from"
extern const char kReceiptErrorMessage[];       // "Error entering receipt.\nPlease retry and if ..."
constexpr double kReceiptLimit = 10000000.00;

struct ReceiptEntry {
    CString reference;      // as typed; the key is it padded to 9
    CString receiptNumber;  // "RE %06d" as shown: the number the dialog expects to use
    CString date;           // "%d/%m/%Y", already normalised by the date box
    CString receiver;       // the user shown (TRANSNAME)
    CString receivedFrom;   // NAME
    CString fromAddress;    // lreceipt ADDRESS
    CString details;        // DETAILS
    double amount = 0;
    int typeIndex = 0;      // the clearance type's list position; ureceipt TYPE as its digit
    bool banked = false;    // the chosen type is banked: the cheque's details are stored
    CString chequeNumber;   // CHEQNUM
    CString bankCode;       // BANKCODE, stored in capitals
    CString bankBranch;     // BANKBRANCH
    CString drawerName;     // lreceipt DRAWER of a banked receipt
};

// The checks before the lock, in order, each showing its message: the amount in cents
// above 0 (TooSmall) and at most 10,000,000.00 (TooLarge); the date a calendar date
// (Date); a date from tomorrow on confirmed (FutureDeclined, after the question); details
// not beginning "I B A" (Iba). The dialog resets itself or sets the date as each asks.
enum class ReceiptCheck { Passed, TooSmall, TooLarge, Date, FutureDeclined, Iba };
ReceiptCheck CheckReceiptEntry(const ReceiptEntry& entry);

enum class ReceiptOutcome {
    Posted,
    NotOpened,    // a table or index did not open (its message shown): nothing posted
    LockRefused,  // kReceiptLockMessage shown
    NoPayer,      // kNoPayerMessage shown; the dialog's amount goes back to 0.00
    NoAmount,     // an amount of 0 or less: nothing shown, the amount goes back to 0.00
    Failed,       // a write failed or the ledger is missing: rolled back, kReceiptErrorMessage shown
    CommitError,  // the commit (or rollback) returned an error: kCommitErrorMessage shown
};
struct ReceiptPosted {
    ReceiptOutcome outcome = ReceiptOutcome::Failed;
    long number = 0;     // the receipt number used (another one when the shown one was taken)
    long transNum = 0;   // the transact row's TRANSNUM
    double balance = 0;  // the ledger's CLOSINGBAL after the receipt
};
// The posting run with two lock attempts. Amounts are rounded to cents; the lreceipt row
// takes ADDRESS = fromAddress and, for a banked receipt of a type other than the first,
// MODEFLAG "N" with the cheque's details and DRAWER = drawerName (received-from when it is
// empty); the first type gives "Y", the others "T", both with DRAWER = receivedFrom.
ReceiptPosted PostReceipt(CSettlementDoc& doc, const ReceiptEntry& entry);

// The payer rule of the Received From and Drawer's Name boxes: "V" or "VENDOR" (trimmed,
// any case) gives the seller names, "P" or "PURCHASER" the buyer names; any other text is
// proper-cased (ProperCaseName without force).
CString ResolvePayerName(const CString& typed, const CString& sellerNames, const CString& buyerNames);

// "RE %06d" and back: the digits after the first three characters; -1 when none.
CString ReceiptNumberText(long number);
long ReceiptNumberOf(const CString& text);

}  // namespace trust
