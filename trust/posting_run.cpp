// The trust posting frame: see posting_run.h.
#include "trust/posting_run.h"

#include "core/date_text.h"
#include "core/db_connection.h"
#include "core/file_lock.h"
#include "core/money.h"
#include "core/record_fields.h"
#include "core/table_access.h"
#include "core/user_message.h"
#include "platform/xbase/xbase.h"
#include "trust/trust_tables.h"

namespace trust {

// Provides the frame in which trust postings are written, with the entry tests before it and the
// ledger posting used inside it. A run goes through Open, Lock, Begin, the caller's writes with
// their results given to Check, and Finish, or Abandon to give up. The flags m_prepared,
// m_inTransaction and m_failed record how far it got, and Close uses them to undo just that much.
// The run changes lock settings on the session's shared engine, so they are saved in Open and put
// back in Close.
const char kTrustLockedMessage[] =
    "The Trust has been locked by another user.\nPlease wait until the trust has been unlocked.";
const char kCommitErrorMessage[] = "Error committing transactions.  Please report error to Ferrowin";
const char kFutureDateQuestion[] = "You have entered a date in the future, are you sure?";

bool TrustLockRefuses(CSettlementDoc& doc) {
    if (!ReadTrustLock(doc)) return false;
    ShowMessageBox(kTrustLockedMessage, MB_OK);
    return true;
}

// An empty conversion result does not count as a future date. The 36 hours land at noon tomorrow,
// or at 11:00 or 13:00 when the clock shifts by an hour.
bool IsFutureDate(const CString& dateText) {
    // Tomorrow from today's date at midnight plus a day and a half: daylight saving cannot
    // move it onto another day.
    const CString tomorrow = TimeToDbfDate(DbfDateToTime(TodayDbf()) + 36 * 3600);
    const CString date = TextDateToDbf(dateText);
    // Both sides are year-month-day texts of eight digits, so comparing them as text compares the
    // dates.
    return !date.IsEmpty() && date >= tomorrow;
}

EntryProblem CheckBeforeLock(double amount, const CString& dateText, const CString& details, double upperLimit) {
    const double cents = RoundAmount(amount, 2);
    // The amount is judged in cents: 0.004 rounds to 0.00 and is refused, while an amount equal to
    // the limit passes. The negated test also refuses a value that is not a number.
    if (!(cents > 0) || cents > upperLimit) return EntryProblem::Amount;
    if (!IsValidDateText(dateText, 0)) return EntryProblem::Date;
    // Comes after the amount and date tests, so the user is not asked about an entry that would be
    // refused anyway.
    if (IsFutureDate(dateText) && ShowMessageBox(kFutureDateQuestion, MB_YESNO | MB_ICONQUESTION) != IDYES)
        return EntryProblem::FutureDeclined;
    CString upper = details;
    upper.MakeUpper();
    if (upper.Left(5) == "I B A") return EntryProblem::InterestBearing;
    return EntryProblem::None;
}

TrustPostingRun::TrustPostingRun(CSettlementDoc& doc, int lockAttempts) : m_doc(doc), m_lockAttempts(lockAttempts) {}

TrustPostingRun::~TrustPostingRun() { Close(); }

bool TrustPostingRun::Open(const std::vector<PostingTable>& tables) {
    ConnectDatabaseServer(m_doc);
    CODE4* c4 = m_doc.m_engine;
    if (!c4 || !EngineInitialised(c4)) return false;
    code4lockClear(c4);
    // Both settings are read before either is changed, and m_prepared is set once there is
    // something to restore. An earlier return leaves the engine settings as they were.
    m_savedAutoUnlock = code4unlockAuto(c4);
    m_savedAttempts = c4->lockAttempts;
    c4->lockAttempts = m_lockAttempts;
    m_prepared = true;
    for (const PostingTable& wanted : tables) {
        DATA4* table = nullptr;
        if (OpenTable(m_doc, &table, wanted.table, 0) != 1) {
            Close();
            return false;
        }
        // Listed before its indexes are opened, so that Close also closes this table when one of
        // them fails.
        m_tables.emplace_back(wanted.table, table);
        for (int index : wanted.indexes) {
            INDEX4* opened = nullptr;
            if (OpenIndex(m_doc, table, &opened, index) != 1) {
                Close();
                return false;
            }
        }
        // This only queues the table; no lock is taken until Lock asks for the whole group at
        // once.
        if (wanted.locked) d4lockAddAll(table);
    }
    return true;
}

DATA4* TrustPostingRun::Table(int number) const {
    for (const auto& [n, table] : m_tables)
        if (n == number) return table;
    return nullptr;
}

bool TrustPostingRun::Lock(const CString& lockMessage) {
    CODE4* c4 = m_doc.m_engine;
    // Automatic unlocking would let a later operation release locks that the run must hold until
    // it ends.
    code4unlockAutoSet(c4, 0);
    if (code4lock(c4) == r4success) return true;
    code4lockClear(c4);
    // Closed before the message appears, so the tables are not kept open while the box waits for
    // the user.
    Close();
    ShowMessageBox(lockMessage, MB_OK);
    return false;
}

bool TrustPostingRun::Begin() {
    if (code4tranStart(m_doc.m_engine) != 0) {
        m_failed = true;
        return false;
    }
    m_inTransaction = true;
    return true;
}

// The failure mark stays: a later success does not clear it, so callers can go on and leave the
// decision to Finish.
int TrustPostingRun::Check(int result) {
    if (result != 0) m_failed = true;
    return result;
}

void TrustPostingRun::Abandon() {
    if (m_inTransaction) code4tranRollback(m_doc.m_engine);
    m_inTransaction = false;
    Close();
}

bool TrustPostingRun::Finish(const CString& errorMessage) { return Finish(errorMessage, false); }

bool TrustPostingRun::Finish(const CString& errorMessage, bool sayFailure) {
    if (m_inTransaction) {
        // One earlier failure turns the commit into a rollback. A non-zero code from either call
        // is reported as a commit error.
        const int rc = m_failed ? code4tranRollback(m_doc.m_engine) : code4tranCommit(m_doc.m_engine);
        m_inTransaction = false;
        if (rc != 0) {
            m_commitError = true;
            // Fetched before Close, which can reset the engine's error code.
            m_commitCause = EngineFailureCause(m_doc.m_engine);
        }
        else if (!m_failed && m_afterCommit) m_afterCommit();
    } else {
        m_failed = true;  // nothing was started, so nothing was posted
    }
    Close();
    if ((m_failed || sayFailure) && !errorMessage.IsEmpty()) ShowMessageBox(errorMessage, MB_OK);
    if (m_commitError)
        ShowMessageBox(m_commitCause.IsEmpty() ? CString(kCommitErrorMessage)
                                               : CString(kCommitErrorMessage) + "\n\n" + m_commitCause,
                       MB_OK);
    return !m_failed && !m_commitError;
}

// Also called by the destructor, so a run left without Finish loses its writes. The rollback comes
// first because it needs the tables open. After one call the table list is empty and m_prepared is
// false, so a second call does not close or restore again.
void TrustPostingRun::Close() {
    CODE4* c4 = m_doc.m_engine;
    if (m_inTransaction) {
        code4tranRollback(c4);
        m_inTransaction = false;
    }
    for (auto it = m_tables.rbegin(); it != m_tables.rend(); ++it) d4close(it->second);
    m_tables.clear();
    // A failed operation leaves its code pending; the next posting starts clean.
    if (m_failed && c4) error4set(c4, 0);
    if (!m_prepared) return;
    m_prepared = false;
    c4->lockAttempts = m_savedAttempts;
    code4lockClear(c4);
    code4unlockAutoSet(c4, m_savedAutoUnlock);
}

int StartRow(DATA4* table) {
    if (int rc = AppendStartChecked(table, 0)) return rc;
    // Blanks the record buffer, so that fields the caller does not set cannot carry over values
    // from the row that was current before.
    d4blank(table);
    return 0;
}

int FinishRow(DATA4* table) { return AppendRecordChecked(table); }

// Needs a surrounding transaction: the ledger is written before its transact row, and only a
// rollback takes the ledger change back if the row fails. Returns -1, with nothing written, when
// the ledger is not found.
int PostLedgerMovement(DATA4* ledgers, DATA4* transact, const LedgerMovement& m, LedgerResult* result) {
    if (!SeekLedger(ledgers, m.reference)) return -1;
    // The new row repeats the ledger's figures. A closing balance of 250.00, a count of 41 and an
    // amount of -75.50 give 174.50 and number 42, in the ledger and in transact alike.
    const double balance = RoundAmount(FieldDouble(ledgers, "CLOSINGBAL") + m.amount, 2);
    const long transNum = long(FieldDouble(ledgers, "TRANSTOT")) + 1;
    SetFieldDouble(ledgers, "CLOSINGBAL", balance);
    SetFieldDouble(ledgers, "TRANSTOT", double(transNum));
    const CString openDate = FieldTextTrimmed(ledgers, "OPENDATE");
    // The opening date only moves back, and an empty one stays empty; the last date only moves
    // forward, or is filled when empty. A backdated entry can thus change the first without
    // touching the second.
    if (!openDate.IsEmpty() && m.dbfDate < openDate) SetFieldText(ledgers, "OPENDATE", m.dbfDate);
    const CString lastDate = FieldTextTrimmed(ledgers, "LASTDATE");
    if (lastDate.IsEmpty() || lastDate < m.dbfDate) SetFieldText(ledgers, "LASTDATE", m.dbfDate);
    int rc = d4flush(ledgers);
    if (rc < 0) return ShowEngineError(rc, "write");
    rc = AppendRow(transact, [&] {
        SetFieldText(transact, "REFNUM", ReferenceKey(m.reference));
        SetFieldDouble(transact, "TRANSNUM", double(transNum));
        SetFieldText(transact, "TRANSDATE", m.dbfDate);
        SetFieldText(transact, "TRANSTIME", m.time);
        SetFieldText(transact, "TRANSNAME", m.user);
        SetFieldText(transact, "NUMBER", m.transactionName);
        SetFieldText(transact, "NAME", m.name);
        SetFieldText(transact, "DETAILS", m.details);
        SetFieldDouble(transact, "AMOUNT", RoundAmount(m.amount, 2));
        SetFieldDouble(transact, "BALANCE", balance);
    });
    if (rc) return rc;
    // Filled only on full success; after an error the caller's result is left untouched.
    if (result) *result = {transNum, balance};
    return 0;
}

}  // namespace trust
