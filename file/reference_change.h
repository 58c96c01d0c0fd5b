// Giving the current settlement file a new reference number, without the dialog: every live
// record of the file in ledgers, props, conds, agenda, balance, purch, rates, settbook and
// vendor takes the new number in one transaction, and the new number becomes the current
// file. A file whose ledger has had transactions keeps its number.
//
// In order (each refusal shows its message; nothing is written before step 5's checks pass):
//   1. a "_" left in the new number, or no number: "Invalid reference number format";
//   2. the ten tables (transact too, none of its records written) with their indexes, every
//      record of each on one lock list taken at once with two attempts; a table that does not
//      open ends it after the opener's message, a refused lock with the lock message;
//   3. inside the transaction: transactions on the file's ledger, then the new number as a
//      live ledger or as a live file, refuse with a rollback;
//   4. the renames (REFNUM as typed, padded; the payment references where the installation
//      keeps them), each written at once; a failed write rolls back after the engine message;
//   5. commit (a failure says so), tables closed, the connection's lock options restored;
//   6. after a commit: the new number made current, the summary rebuilt, "All Done".
#pragma once

#include "platform/mfc/cstring.h"

class CSettlementDoc;

enum class ReferenceChange {
    Renamed,
    BadFormat,  // the dialog stays open with the focus on the new number
    NoFile,     // no current file: nothing is done
    NotOpened,
    NotLocked,
    Refused,  // transactions, or the number in use
    WriteFailed,
    CommitFailed,
};

extern const char kFilesLockedMessage[];  // "Unable to Lock files as some files are in use.\nDe-Archive Aborted."

ReferenceChange ChangeReferenceNumber(CSettlementDoc& doc, const CString& newNumber);
