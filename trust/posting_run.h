// The trust posting frame: what every dialog that changes the trust tables does the same way.
// Before the lock: the trust-lock test and the entry checks. The run (TrustPostingRun):
// connect; clear the lock set and remember the engine's lock attempts and automatic
// unlocking; open the tables in the posting's order, each queued whole; lock them in one
// call; one transaction; the rows, the totals and the ledger; commit, or roll back when any
// operation failed; and on every path the tables closed and the engine's settings restored.
// A posting never waits long for a busy table: it fails with its lock message instead.
#pragma once

#include "core/settlement_doc.h"

#include <functional>
#include <vector>

struct DATA4;

namespace trust {

// "The Trust has been locked by another user.\nPlease wait until the trust has been unlocked."
extern const char kTrustLockedMessage[];
// "Error committing transactions.  Please report error to Ferrowin"
extern const char kCommitErrorMessage[];
// "You have entered a date in the future, are you sure?"
extern const char kFutureDateQuestion[];

// The trust-lock test of the dialogs that move money or presentations: when the trust is
// locked for this user, shows the lock message and returns true (the dialog then closes).
bool TrustLockRefuses(CSettlementDoc& doc);

// The checks before the lock. The posting shows its own text for each problem.
enum class EntryProblem {
    None,
    Amount,           // rounded to cents not above 0, or above the posting's limit
    Date,             // not a calendar date
    FutureDeclined,   // from tomorrow on, and the user answered No to the question
    InterestBearing,  // details beginning "I B A": those go through their own commands
};
constexpr double kPostingLimit = 10000000.00;
EntryProblem CheckBeforeLock(double amount, const CString& dateText, const CString& details,
                             double upperLimit = kPostingLimit);
// A shown date "%d/%m/%Y" that lies after today.
bool IsFutureDate(const CString& dateText);

// One table of a posting: opened with its indexes in order (the last one is the order in
// use) and, unless only read, queued whole in the lock set.
struct PostingTable {
    int table;
    std::vector<int> indexes;
    bool locked = true;
};

// One run of a posting. Construct, Open, Lock, Begin, write (Check each result), Finish.
// Whatever happens, the destructor rolls back an unfinished transaction, closes the tables
// and restores the engine's lock attempts and automatic unlocking.
class TrustPostingRun {
public:
    TrustPostingRun(CSettlementDoc& doc, int lockAttempts);
    ~TrustPostingRun();
    TrustPostingRun(const TrustPostingRun&) = delete;
    TrustPostingRun& operator=(const TrustPostingRun&) = delete;

    // False when a table or an index did not open (its opener has told the user): nothing
    // is posted and the run is over.
    bool Open(const std::vector<PostingTable>& tables);
    // An opened table by its catalogue number; null when it is not part of the run.
    DATA4* Table(int number) const;
    // Locks the whole set at once. False when refused: the set is cleared, `lockMessage`
    // shown, nothing posted.
    bool Lock(const CString& lockMessage);
    // Starts the transaction; false (and failed) when the engine refuses.
    bool Begin();

    // ORs an operation's result into the failed mark; returns it.
    int Check(int result);
    void Fail() { m_failed = true; }
    bool Failed() const { return m_failed; }

    // Ends the run inside the transaction without posting (the user declined): rolls back,
    // closes; no message.
    void Abandon();
    // Rolls back when failed, else commits; closes; then shows `errorMessage` when failed
    // and the commit error when the commit or the rollback returned an error. True when the
    // posting is in the tables.
    bool Finish(const CString& errorMessage);
    // As Finish, with `failureMessage` shown also when the run did not fail but `sayFailure`
    // holds (nothing was found to post), always before the commit error.
    bool Finish(const CString& failureMessage, bool sayFailure);
    bool CommitError() const { return m_commitError; }
    // Work that must follow a successful commit while the tables are still open and locked
    // (the period ends' packs); run by Finish.
    void AfterCommit(std::function<void()> work) { m_afterCommit = std::move(work); }

    CSettlementDoc& Session() { return m_doc; }

private:
    void Close();

    CSettlementDoc& m_doc;
    int m_lockAttempts;
    int m_savedAttempts = 0;
    int m_savedAutoUnlock = 1;
    bool m_prepared = false;
    bool m_inTransaction = false;
    bool m_failed = false;
    bool m_commitError = false;
    CString m_commitCause;  // why the commit failed, in words, when the engine knows
    std::function<void()> m_afterCommit;
    std::vector<std::pair<int, DATA4*>> m_tables;
};

// A new row: append-start, blank, `fill`, append; 0 or the engine's code (shown).
template <class Fill>
int AppendRow(DATA4* table, Fill fill);
int StartRow(DATA4* table);
int FinishRow(DATA4* table);
template <class Fill>
int AppendRow(DATA4* table, Fill fill) {
    if (int rc = StartRow(table)) return rc;
    fill();
    return FinishRow(table);
}

// One movement of a ledger and its statement line.
struct LedgerMovement {
    CString reference;        // typed or as the key
    double amount = 0;        // signed: + into the ledger, - out of it
    CString dbfDate;          // TRANSDATE, "YYYYMMDD"
    CString time;             // TRANSTIME, "%H:%M:%S"
    CString user;             // TRANSNAME
    CString transactionName;  // NUMBER, "RE 000123"
    CString name;
    CString details;
};
// What the ledger update wrote.
struct LedgerResult {
    long transNum = 0;
    double balance = 0;
};
// Updates the ledger (ledgers open on index 24) under the posting's lock: CLOSINGBAL +
// amount, TRANSTOT + 1, OPENDATE moved back by an earlier date (an empty one stays empty),
// LASTDATE moved on by a later one; and appends its transact row with TRANSNUM = the new
// TRANSTOT and BALANCE = the new CLOSINGBAL. A missing or deleted ledger gives -1 (nothing
// written); otherwise 0 or the engine's code.
int PostLedgerMovement(DATA4* ledgers, DATA4* transact, const LedgerMovement& movement, LedgerResult* result = nullptr);

}  // namespace trust
