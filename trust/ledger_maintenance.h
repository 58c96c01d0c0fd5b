// Ledger maintenance without windows: the reference proposed for a new ledger and the
// check of a typed one, the add and edit writes of the ledger editor, and the end of a
// ledger (clear a system ledger, delete an emptied one) with its tests and its locked run.
//
// Invariants the writes here keep:
//  1. Adding a ledger writes the ledger row and totals record 1 (raised by the opening
//     balance) in one transaction under a whole-table lock of totals and ledgers; editing
//     touches PROPADD, VENDOR, PURCHASER and SYSTEMFLAG only, never the reference, the dates
//     or the balances.
//  2. Clearing or deleting changes ledgers and transact only, in one transaction, under a
//     whole-table lock that also holds ucheque, ureceipt and newIntBear, so that no receipt,
//     cheque or interest-bearing account can join the ledger between the tests and the
//     write. Every test that refused at the opening is made again under that lock, before
//     the ledger card is printed; a failing test rolls back and changes nothing.
//  3. A cleared ledger keeps its row with OPENINGBAL = its former CLOSINGBAL, TRANSTOT 0 and
//     LASTDATE today; a deleted ledger's row is marked deleted. Either way every transact
//     row of the reference is marked deleted (end of month packs them away).
#pragma once

#include "core/settlement_doc.h"

struct DATA4;

namespace trust {

extern const char kInvalidReferenceMessage[];        // "Invalid reference number format"
extern const char kReferenceExistsMessage[];         // "Reference Number Already Exists"
extern const char kReferenceExistsDeletedMessage[];  // "... Already Exists and previously Deleted"
extern const char kLedgerLockedMessage[];            // "Unable to Lock files as the Trust is in use."
extern const char kDuplicateLedgersHeading[];        // "Ledgers already entered with same Seller & Buyer:\n"
extern const char kAddRegardlessQuestion[];          // "\nAdd this ledger regardless?"
extern const char kLedgerAcceptedMessage[];          // "Ledger Accepted"
extern const char kEditLedgerErrorMessage[];         // "Error editing ledger\n Please retry ..."

// The next reference of the year: on ledgers open with index 24 selected, every live
// REFNUM that starts with `year`; the number of one is the integer after its first "/"
// (of the whole text without one); "%s/%04d" of the year and the highest number + 1.
CString ProposeLedgerReference(DATA4* ledgers, const CString& year);
// The same on the session for the clock's year; "" when ledgers did not open.
CString ProposeLedgerReference(CSettlementDoc& doc);

enum class ReferenceCheck {
    Blank,          // nothing typed but mask characters and blanks: nothing to do
    BadFormat,      // an unfilled mask position ("_")
    Free,           // no ledger row has it (or ledgers did not open)
    Exists,         // a live ledger has it
    ExistsDeleted,  // a deleted ledger row has it
};
// Reads the typed reference as the editor does; `justified` gets it right-justified to
// nine characters ("%9s"), the text the box shows afterwards and the key that is sought.
ReferenceCheck CheckLedgerReference(CSettlementDoc& doc, const CString& typed, CString& justified);

// The editor's form.
struct LedgerForm {
    CString reference;
    CString seller, buyer, propertyAddress;
    bool systemLedger = false;
    CString lastUpdate;  // "dd/mm/yyyy": the creation date when adding
    CString balance;     // the opening balance when adding ("0.00")
};

enum class LedgerSave {
    Saved,           // "Ledger Accepted" shown; the form is cleared
    Missing,         // a required box is empty: `missing` says which; nothing shown
    NotOpened,       // a table did not open (its opener told the user)
    LockRefused,     // kLedgerLockedMessage shown; the form stays as typed
    ReferenceTaken,  // adding: another row has the reference; refocus and clear
    Declined,        // adding: the user answered No to the duplicate question; clear
    Failed,          // kEditLedgerErrorMessage shown (after the engine's own message)
    CommitError,     // the commit error shown; the form is cleared
};
enum class LedgerField { Reference, Seller, Buyer, PropertyAddress };
struct LedgerSaveResult {
    LedgerSave outcome = LedgerSave::Saved;
    LedgerField missing = LedgerField::Reference;
};
// OK of the editor: adding appends the ledger (after the duplicate scan), editing rewrites
// the descriptive fields of the ledger `currentKey`. Two lock attempts; the lock is held
// from the duplicate scan to the write.
LedgerSaveResult SaveLedger(CSettlementDoc& doc, const LedgerForm& form, bool adding, const CString& currentKey);

// The end of a ledger.
enum class LedgerEnd { Clear, Delete };

extern const char kEndPropertyFileFormat[];    // "** Ledger Details For a Property File Cannot Be %s ..."
extern const char kNoLedgerMessage[];          // "** Ledger does not Exist **"
extern const char kNoNeedToClearMessage[];     // "** No Need to Clear **"
extern const char kLedgerActiveMessage[];      // "** Ledger Still Active **"
extern const char kNotSystemLedgerMessage[];   // "** Not a System Ledger Not Clearable **"
extern const char kDeleteSystemQuestion[];     // "** You are about to clear a System Ledger **..."
extern const char kAutojournalLedgerMessage[]; // "** Cannot Delete Ledger as it is used in the Autojournal **"
extern const char kLedgerIbaMessage[];         // "** Cannot Delete/Clear ledger with IBA **"
extern const char kUnpresentedItemsMessage[];  // "** Unpresented Cheque/Receipt on Ledger **"
extern const char kEndLockedMessage[];         // "Unable to Clear Ledger as the files are locked.\n\rTry again"
extern const char kEndErrorMessage[];          // "Error when Clearing Ledger.\nPlease re-try ..."
extern const char kLedgerClearedMessage[];     // "Ledger Cleared"
extern const char kLedgerDeletedMessage[];     // "Ledger Deleted"

// What the clear and delete dialog shows of the ledger.
struct LedgerEndView {
    CString reference;  // the key
    bool systemLedger = false;
    CString propertyAddress, vendor, purchaser;
    CString lastUpdate;            // dd/mm/yyyy
    CString closingBalance = "0.00";
    CString ibaDate;               // the first interest-bearing account's TRANSDATE, dd/mm/yyyy
    CString ibaAmount = "0.00";
};
struct LedgerEndCheck {
    bool refused = false;
    CString message;  // the refusal's text; empty when the user answered No to the system question
    LedgerEndView view;
};
// The opening tests in order, read without locks, stopping at the first refusal. The
// system-ledger question of a delete is asked here (ShowMessageBox, Yes/No). Nothing is
// shown for a refusal: the caller shows `message`.
LedgerEndCheck CheckLedgerEnd(CSettlementDoc& doc, LedgerEnd mode, const CString& key);

enum class LedgerEndOutcome { Done, NotOpened, LockRefused, Refused, Failed, CommitError };
// OK after the user's Yes: the locked run. Every message is shown here: the lock message,
// a test's refusal, the error of a vanished ledger, the commit error, or "Ledger Cleared"
// / "Ledger Deleted". The ledger card (mode 3 or 2) is printed under the lock through the
// trust report services; a progress window "Deleting Ledger..." counts the transactions.
LedgerEndOutcome RunLedgerEnd(CSettlementDoc& doc, LedgerEnd mode, const CString& key);

}  // namespace trust
