// Giving the current file a new reference number: see reference_change.h.
#include "file/reference_change.h"

#include "core/current_file.h"
#include "core/installation.h"
#include "core/record_fields.h"
#include "core/table_access.h"
#include "core/table_catalog.h"
#include "core/user_message.h"
#include "file/reference_numbers.h"
#include "platform/xbase/xbase.h"

#include <array>
#include <initializer_list>

// A const array at namespace scope has internal linkage unless declared extern, so the header's
// declaration, included above, is what lets other files link to it.
const char kFilesLockedMessage[] = "Unable to Lock files as some files are in use.\nDe-Archive Aborted.";

namespace {

const char kBadFormat[] = "Invalid reference number format";
const char kHasTransactions[] = "Cannot change this reference number as transactions have occured";
const char kAlreadyUsed[] = "This Reference has already been used in the system";
const char kCommitFailed[] = "Error committing transactions.  Please report error to Ferrowin";

// Pads on the right with blanks so a seek compares the whole key: "12345" gets four blanks. A text
// longer than nine characters is left whole.
CString Key(const CString& reference) {
    CString key;
    key.Format("%-9s", reference.GetString());
    return key;
}

struct Table {
    int number;
    std::initializer_list<int> indexes;  // the last stays selected
    TableHandle handle;
    DATA4* get() const { return handle.get(); }
};

class LockOptions {
public:
    explicit LockOptions(CODE4* c4) : m_c4(c4) {
        // A null connection turns both the setup here and the restore in the destructor into
        // no-ops.
        if (!m_c4) return;
        // Empties the queue of pending locks, so the later code4lock takes just what
        // ChangeReferenceNumber puts on it.
        code4lockClear(m_c4);
        m_attempts = m_c4->lockAttempts;
        m_autoUnlock = code4unlockAuto(m_c4);
        m_c4->lockAttempts = 2;
    }
    ~LockOptions() {
        if (!m_c4) return;
        m_c4->lockAttempts = m_attempts;
        code4lockClear(m_c4);
        code4unlockAutoSet(m_c4, m_autoUnlock);
    }
    // A copy would run the restore a second time, and too early while the original is still in
    // scope.
    LockOptions(const LockOptions&) = delete;
    LockOptions& operator=(const LockOptions&) = delete;

private:
    CODE4* m_c4;
    int m_attempts = 1;
    int m_autoUnlock = 1;
};

int Flushed(DATA4* table) {
    const int rc = d4flush(table);
    return rc < 0 ? ShowEngineError(rc, "flush") : 0;
}

// Renames every live record with the old key (one when `all` is false); 0 or the error.
int Rename(DATA4* table, const CString& oldKey, const CString& number, bool all) {
    d4top(table);
    // Writing REFNUM moves the record out of the old key, so each seek finds another one and the
    // loop ends when none is left. That needs the new key to differ from the old one; the checks
    // before the renames refuse a number that is live in ledgers.
    while (SeekLive(table, oldKey)) {
        SetFieldText(table, "REFNUM", number);
        if (const int rc = Flushed(table)) return rc;
        if (!all) break;
    }
    return 0;
}

}  // namespace

ReferenceChange ChangeReferenceNumber(CSettlementDoc& doc, const CString& newNumber) {
    // Trim changes the string in place, so it works on a copy and the number stays as typed.
    if (newNumber.Find('_') >= 0 || CString(newNumber).Trim().IsEmpty()) {
        ShowMessageBox(kBadFormat);
        return ReferenceChange::BadFormat;
    }
    const CString oldKey = doc.GetCurrentRefNumKey();
    // A blank key would make the renames below match records that have no reference number.
    if (CString(oldKey).Trim().IsEmpty()) return ReferenceChange::NoFile;
    const CString newKey = Key(newNumber);
    CODE4* c4 = doc.m_engine;
    ReferenceChange outcome = ReferenceChange::NotOpened;
    {
        // Declared before the tables, so it is destroyed after them on each return: the tables go
        // first, then the lock options are put back.
        LockOptions lockOptions(c4);
        std::array<Table, 10> tables{{{kAgendaTable, {22}, {}},
                                      {kBalanceTable, {9}, {}},
                                      {kCondsTable, {10}, {}},
                                      {kLedgersTable, {24}, {}},
                                      {kPropsTable, {11}, {}},
                                      {kPurchTable, {13}, {}},
                                      {kRatesTable, {15}, {}},
                                      {kTransactTable, {33, 34}, {}},
                                      {kVendorTable, {20}, {}},
                                      {kSettbookTable, {18}, {}}}};
        for (Table& t : tables) {
            if (OpenTable(doc, t.handle.Slot(), t.number, 0) != 1) return outcome;
            for (int index : t.indexes) {
                INDEX4* opened = nullptr;
                if (OpenIndex(doc, t.get(), &opened, index) != 1) return outcome;
            }
        }
        // These names go by position in the array, so a change in its order must be matched here.
        // Position 7, kTransactTable, has no name because it is locked but not renamed.
        Table& agenda = tables[0];
        Table& balance = tables[1];
        Table& conds = tables[2];
        Table& ledgers = tables[3];
        Table& props = tables[4];
        Table& purch = tables[5];
        Table& rates = tables[6];
        Table& vendor = tables[8];
        Table& settbook = tables[9];

        bool listed = true;
        // This only queues the locks; code4lock takes them together. After the first failure the
        // && stops further queueing.
        for (Table& t : tables) listed = listed && d4lockAddAll(t.get()) == 0;
        // Automatic unlocking would let the engine drop locks as the work moves between records
        // and tables. The destructor of LockOptions restores the saved mode.
        code4unlockAutoSet(c4, 0);
        if (!listed || code4lock(c4) != 0) {
            code4lockClear(c4);
            error4set(c4, 0);
            ShowMessageBox(kFilesLockedMessage);
            return ReferenceChange::NotLocked;
        }
        if (code4tranStart(c4) != 0) {
            error4set(c4, 0);
            ShowMessageBox(kCommitFailed);
            return ReferenceChange::CommitFailed;
        }
        auto rollBack = [&](ReferenceChange why) {
            // Clears each record's changed flag, so a half-made edit still in the buffer is not
            // written later.
            for (Table& t : tables) d4changed(t.get(), 0);
            code4tranRollback(c4);
            error4set(c4, 0);
            return why;
        };
        d4top(ledgers.get());
        // A file without a live ledger record passes this check.
        if (SeekLive(ledgers.get(), oldKey) && FieldInt(ledgers.get(), "TRANSTOT") > 0) {
            ShowMessageBox(kHasTransactions);
            return rollBack(ReferenceChange::Refused);
        }
        d4top(props.get());
        // A live ledger with the new number refuses by itself. One in props refuses only if the
        // current file has a live props record too, since otherwise no props record would take the
        // number.
        if (SeekLive(ledgers.get(), newKey) || (SeekLive(props.get(), oldKey) && SeekLive(props.get(), newKey))) {
            ShowMessageBox(kAlreadyUsed);
            return rollBack(ReferenceChange::Refused);
        }

        int failed = Rename(ledgers.get(), oldKey, newNumber, false);
        if (!failed) {
            // The check above may have left props on another record, so the old key is sought
            // again.
            d4top(props.get());
            if (SeekLive(props.get(), oldKey)) {
                SetFieldText(props.get(), "REFNUM", newNumber);
                if (InstallationOptionsFor(doc.GetFirmCode(false)).ClientAccessFields) {
                    CString first, second;
                    // Both payment numbers are built from the digits of the reference, so they
                    // change with it and go out in the same flush.
                    MakeBpayReferences(newNumber, first, second);
                    SetFieldText(props.get(), "BPAYBUYER", first);
                    SetFieldText(props.get(), "BPAYSELLER", second);
                }
                failed = Flushed(props.get());
            }
        }
        const std::initializer_list<std::pair<Table*, bool>> rest = {
            {&conds, false}, {&agenda, true},   {&balance, false}, {&purch, true},
            {&rates, false}, {&settbook, true}, {&vendor, true}};
        // With `all` false only the first live record is renamed. After a failure the remaining
        // tables are skipped and the whole transaction is rolled back.
        for (const auto& [table, all] : rest)
            if (!failed) failed = Rename(table->get(), oldKey, newNumber, all);
        if (failed) return rollBack(ReferenceChange::WriteFailed);
        if (code4tranCommit(c4) != 0) {
            // A failed commit may or may not leave the transaction open, so it is rolled back only
            // while still active.
            if (code4tranStatus(c4) == r4tranActive) rollBack(ReferenceChange::CommitFailed);
            error4set(c4, 0);
            ShowMessageBox(kCommitFailed);
            return ReferenceChange::CommitFailed;
        }
        outcome = ReferenceChange::Renamed;
    }
    // Reached only after a commit, with the tables and lock options already released by the block
    // above.
    doc.SetCurrentFile(newNumber);
    RefreshActiveView(doc);
    ShowMessageBox("All Done");
    return outcome;
}
