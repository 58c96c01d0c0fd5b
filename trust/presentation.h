// Presenting unpresented items against the bank statement, taking a presentation back, and
// entering the opening unpresented items of a trust account taken over, without windows.
//
// The presentation of one item (PresentItem) marks its ucheque or ureceipt row: PRESENTED
// "T", PRESNTDATE the statement's date, ADD2 the batch's counter "%04d", ADD3 the batch
// stamp "%Y%m%d%H%M" of the dialog's opening. The totals move by MovePresentationTotals:
// a cheque or EFT payment lowers records 7 (bank balance) and 5 (unpresented cheques), a
// receipt raises 7 and lowers 6; each record written gets today's DATE and TIME.
//
// Invariants:
//  1. The marks and the totals of one presentation (or reversal) are one transaction under
//     one lock of totals and the one unpresented table: record 7 stays the opening bank
//     balance + presented receipts - presented cheques, and records 5 and 6 the sums of the
//     live unpresented rows.
//  2. A row is marked only when it is read under that lock as not deleted and in the state
//     the operation expects (unpresented to present, presented to reverse): two
//     workstations can never move the totals twice for one row.
//  3. A deposit or MultRec range holding a presented row, or marked rows whose sum differs
//     from the keyed amount, is rolled back whole.
//  4. An opening item moves a ledger's OPENINGBAL and every BALANCE of its rows by the
//     item and appends its statement line ending at the unchanged CLOSINGBAL, so the
//     ledger's history still adds up; the other ledgers are untouched.
//
//   PresentationBatch batch{BatchStamp()};      // once, when the dialog opens
//   PresentLookup shown = LookUpUnpresented(doc, PresentMode::Cheques, 1234);
//   if (PresentAmountAccepted(keyed, shown.amount))
//       PresentByNumber(doc, {PresentMode::Cheques, 1234, false, -1, keyed, "15/03/2024"}, batch);
#pragma once

#include "core/settlement_doc.h"
#include "trust/ledger_display.h"

struct DATA4;

namespace trust {

class TrustTotals;

extern const char kPrintWaitingMessage[];      // "There are cheques/receipts waiting to print..."
extern const char kPresentImportantMessage[];  // "*** IMPORTANT ***..."
extern const char kPresentLockMessage[];       // "Unable to present cheque/receipts as files are locked.\n\rTry again."
extern const char kUnpresentLockMessage[];     // "Unable to unpresent cheque/receipts as files are locked.\n\rTry again."
extern const char kPresentFailedMessage[];     // "Unable to present.  Please retry and if problem persists, contact Ferrowin"
extern const char kInvalidNumberMessage[];     // "Invalid Number"
extern const char kInvalidDateMessage[];       // "Invalid date"
extern const char kOpeningLockMessage[];       // "Unable to Lock files as the Trust is in use."
extern const char kOpeningErrorMessage[];      // "Error entering unpresented value...."

// The item kind the number names; the value is the position in the mode list.
enum class PresentMode : int { Cheques = 0, Receipts = 1, Deposits = 2, MultRec = 3 };
inline bool IsChequeMode(PresentMode mode) { return mode == PresentMode::Cheques; }

// What one dialog's presentations share.
struct PresentationBatch {
    CString stamp;     // "%Y%m%d%H%M" of the dialog's opening
    int counter = 0;   // rows marked so far
};
// The program clock's local time as "%Y%m%d%H%M".
CString BatchStamp();

// Positions the table on the first row of a dBASE query in the order in use; false when none.
bool FirstOfQuery(DATA4* table, const CString& query);

// Marks the row the table stands on as presented on `presentDbf` ("YYYYMMDD") with the
// batch's next counter; 0 or the engine's code (shown).
int PresentItem(DATA4* unpresented, const CString& presentDbf, PresentationBatch& batch);
// Takes the marks back: PRESENTED "F", PRESNTDATE, ADD2 and ADD3 empty; 0 or the engine's code.
int UnpresentItem(DATA4* unpresented);
// The totals of presenting `amount` (negative: of taking a presentation back), stamped with
// today and now; 0 or the engine's code.
int MovePresentationTotals(TrustTotals& totals, bool cheque, double amount);

// Any lcheque or lreceipt row, deleted ones included, still waiting to print.
bool ItemsWaitingToPrint(CSettlementDoc& doc);
// Totals record 7, read without a lock; a failed go shows the engine message and gives 0.
double ReadBankBalance(CSettlementDoc& doc);

// What the dialogs show of the item a number (or a chosen EFT payment) names, read without
// locks. `count` is the rows found (0: nothing found).
struct PresentLookup {
    int count = 0;
    long record = 0;       // the (first) row's record number
    CString reference;     // REFNUM, trailing blanks removed
    double amount = 0;     // the row's AMOUNT, or the sum of a deposit or MultRec range
    CString dbfDate;       // TRANSDATE (of the last row counted for a range)
    CString presentDbf;    // PRESNTDATE
    CString name;          // NAME, or the range's details
    long depositNumber = 0;
    LedgerDisplay ledger;  // names of the ledger of a single item; empty otherwise
};
// Cheques: the first ucheque row in NUMBER order that is not EFT, not presented and not
// deleted. Receipts: the first ureceipt row of the number, when neither deleted nor
// presented. Deposits: the live unpresented rows of that DEPOSITNUM ("Deposit containing
// %d receipts"); MultRec: those numbered up to it ("%d Multiple receipts").
PresentLookup LookUpUnpresented(CSettlementDoc& doc, PresentMode mode, long number);
// The first live presented cheque (not EFT) of the number.
PresentLookup LookUpPresentedCheque(CSettlementDoc& doc, long number);
// The ucheque row by record number, when it is live and its PRESENTED is `presented`.
PresentLookup LookUpChequeRecord(CSettlementDoc& doc, long record, bool presented);

// The keyed amount agrees with the item's, and the item's is not 0 in cents.
bool PresentAmountAccepted(double keyed, double actual);

struct PresentRequest {
    PresentMode mode = PresentMode::Cheques;
    long number = 0;
    bool eft = false;       // mode Cheques: the chosen EFT payment by record number
    long eftRecord = -1;
    double keyedAmount = 0;
    CString presentDate;    // the statement's date "%d/%m/%Y", already checked
};
enum class PresentOutcome {
    Presented,
    NotOpened,      // a table or index did not open: kPresentFailedMessage shown
    LockRefused,    // kPresentLockMessage, then kPresentFailedMessage shown
    NothingMarked,  // the row changed since the look-up: kPresentFailedMessage, nothing changed
    RolledBack,     // invariant 3 or a totals record out of reach: kPresentFailedMessage
    CommitError,    // kCommitErrorMessage shown
};
struct PresentResult {
    PresentOutcome outcome = PresentOutcome::NotOpened;
    int marked = 0;
    double sum = 0;  // the marked rows' AMOUNTs, + for cheques, - for receipts
};
// The presentation of a request under two lock attempts; a rollback gives the batch's
// counter back.
PresentResult PresentByNumber(CSettlementDoc& doc, const PresentRequest& request, PresentationBatch& batch);

enum class ReverseOutcome {
    Reversed,
    NotOpened,    // kPresentFailedMessage shown
    LockRefused,  // kUnpresentLockMessage, then kPresentFailedMessage shown
    NotFound,     // no presented row of the number or record: nothing written, kPresentFailedMessage
    RolledBack,   // a totals record out of reach: kPresentFailedMessage
    CommitError,  // kCommitErrorMessage shown
};
struct ReverseResult {
    ReverseOutcome outcome = ReverseOutcome::NotOpened;
    double amount = 0;
};
// Takes back the presentation of a cheque by number (eftRecord < 0) or of an EFT payment by
// record number, moving records 7 and 5 back up; two lock attempts.
ReverseResult ReversePresentation(CSettlementDoc& doc, long number, long eftRecord);

// An opening unpresented cheque or receipt as the form holds it.
struct OpeningItem {
    bool receipt = false;
    CString numberText;   // the whole number is its leading digits
    CString reference;
    CString purchaser;    // the ledger's buyer as shown: an item needs one
    CString date;         // "%d/%m/%Y"
    CString drawer;       // TRANSNAME
    CString payee;        // NAME
    double amount = 0;
};
enum class OpeningOutcome {
    Entered,
    NotOpened,    // nothing written
    LockRefused,  // kOpeningLockMessage shown
    Incomplete,   // no number, reference or buyer, or an amount not above 0: nothing written
    Failed,       // ledger missing or a write failed: rolled back, kOpeningErrorMessage shown
    CommitError,  // kCommitErrorMessage shown
};
struct OpeningResult {
    OpeningOutcome outcome = OpeningOutcome::NotOpened;
    long transNum = 0;
};
// One opening item in one transaction over totals, ledgers, transact and ucheque or
// ureceipt, with two lock attempts. The ledger's rows are reached through the REFNUM index.
OpeningResult EnterOpeningItem(CSettlementDoc& doc, const OpeningItem& item);

// The trust lock of a presentation or reversal, whose question says it "locks the entire
// Trust": while held, setup's TRUSTLOCK is set, so every other workstation's trust dialog
// refuses with kTrustLockedMessage as it does for the administrator's lock. A lock the
// administrator already set is left alone, and only the lock this holder set is taken off.
// A workstation that ends without releasing leaves the trust locked until "Lock Trust"
// unlocks it, as the administrator's lock does.
class PresentationTrustLock {
public:
    explicit PresentationTrustLock(CSettlementDoc& doc) : m_doc(doc) {}
    ~PresentationTrustLock() { Release(); }
    PresentationTrustLock(const PresentationTrustLock&) = delete;
    PresentationTrustLock& operator=(const PresentationTrustLock&) = delete;
    // False after kPresentLockRefusedMessage when the setup record could not be written.
    bool Take();
    // Puts the trust back as it was; a refused write says kPresentUnlockRefusedMessage.
    void Release();

private:
    CSettlementDoc& m_doc;
    bool m_set = false;
};
extern const char kPresentLockRefusedMessage[];    // "The Trust could not be locked as the setup file ..."
extern const char kPresentUnlockRefusedMessage[];  // "The Trust is still locked as the setup file ..."

}  // namespace trust
