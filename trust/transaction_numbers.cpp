// Setting the next transaction numbers: see transaction_numbers.h.
#include "trust/transaction_numbers.h"

#include "core/db_connection.h"
#include "core/installation.h"
#include "core/record_fields.h"
#include "core/table_access.h"
#include "core/user_message.h"
#include "platform/xbase/xbase.h"
#include "trust/trust_tables.h"
#include "trust/trust_totals.h"

#include <cmath>

namespace trust {

// Changes the next transaction numbers kept in the totals while that table stays locked. Open
// takes the lock and hands out the current numbers; Apply reads them again, settles each
// difference with the user and writes only after a final Yes; the destructor closes the table and
// gives the engine its settings back. The kCounters table drives both loops, so a number is read,
// questioned and written by the same row. Apply does nothing unless Open ended with Locked.
const char kNumbersLockedMessage[] = "Unable to modify Transaction Numbers as files are locked.\n\rTry again.";

namespace {

// The member pointer ties a dialog value to its totals record, so Open and Apply need no code per
// number.
struct Counter {
    long TransactionNumbers::*member;
    int record;
    const char* line;      // "%d Cheque\n"
    const char* question;  // lowering
    int unprintedTable;    // 0: no scan
    const char* unprintedMessage;
    bool guarded;          // lowering needs the access code
};

// Row order is the order in which the questions appear and in which the lines of the final summary
// are built.
const Counter kCounters[] = {
    {&TransactionNumbers::cheque, kNextCheque, "%d Cheque\n", "You are reducing the Cheque No. Are you Sure?",
     kLchequeTable,
     "There are still cheques to be printed.\n\nPlease print these before changing the cheque number.", true},
    {&TransactionNumbers::receipt, kNextReceipt, "%d Receipt\n", "You are reducing the Receipt No. Are you Sure?",
     kLreceiptTable,
     "There are still receipts to be printed.\n\nPlease print these before changing the receipt number.", false},
    {&TransactionNumbers::journal, kNextJournal, "%d Journal\n", "You are reducing the Journal No. Are you Sure?", 0,
     nullptr, false},
    {&TransactionNumbers::deposit, kNextDeposit, "%d Deposit\n", "You are reducing the Deposit No. Are you Sure?", 0,
     nullptr, false},
    {&TransactionNumbers::manualCheque, kNextManualCheque, "%d Manual Cheque\n",
     "You are reducing the Manual Cheque No. Are you Sure?", 0, nullptr, true},
    {&TransactionNumbers::eft, kNextEft, "%d EFT\n", "You are reducing the EFT No. Are you Sure?", 0, nullptr, false},
};

}  // namespace

TransactionNumbersSession::~TransactionNumbersSession() {
    if (m_totals) d4close(m_totals);
    m_totals = nullptr;
    // Until Open has saved the engine's settings, the saved members hold only their initial
    // values, which must not be put into the engine.
    if (!m_prepared) return;
    CODE4* c4 = m_doc.m_engine;
    c4->lockAttempts = m_savedAttempts;
    code4lockClear(c4);
    code4unlockAutoSet(c4, m_savedAutoUnlock);
}

TransactionNumbersSession::Opened TransactionNumbersSession::Open(TransactionNumbers& shown) {
    shown = {};
    ConnectDatabaseServer(m_doc);
    if (OpenTable(m_doc, &m_totals, kTotalsTable, 0) != 1) {
        m_totals = nullptr;
        return Opened::NotOpened;
    }
    CODE4* c4 = m_doc.m_engine;
    code4lockClear(c4);
    m_savedAttempts = c4->lockAttempts;
    m_savedAutoUnlock = code4unlockAuto(c4);
    // Set before the lock is tried, so the destructor restores the settings after a refused lock
    // too.
    m_prepared = true;
    c4->lockAttempts = 2;
    code4unlockAutoSet(c4, 0);
    // This only queues the lock; code4lock below takes it.
    d4lockAddAll(m_totals);
    if (code4lock(c4) != r4success) {
        code4lockClear(c4);
        ShowMessageBox(kNumbersLockedMessage, MB_OK);
        return Opened::Refused;
    }
    m_locked = true;
    TrustTotals totals(m_totals);
    for (const Counter& c : kCounters) {
        double amount = 0;
        totals.Read(c.record, amount);
        // The records hold doubles, so rounding keeps a stored 1041.9999999 from being cut to
        // 1041.
        shown.*c.member = long(std::llround(amount));
    }
    return Opened::Locked;
}

bool TransactionNumbersSession::HasUnprinted(int number) {
    DATA4* table = nullptr;
    if (OpenTable(m_doc, &table, number, 0) != 1) return true;  // cannot tell: keep the number
    bool unprinted = false;
    // Stops at the first row whose PRINTFLAG is not true; an empty table gives false.
    for (int rc = d4top(table); rc == r4success && !d4eof(table) && !unprinted; rc = d4skip(table, 1))
        unprinted = !FieldTrue(table, "PRINTFLAG");
    d4close(table);
    return unprinted;
}

void TransactionNumbersSession::Apply(TransactionNumbers& entered, const std::function<bool()>& accessCode) {
    if (!m_locked) return;
    TrustTotals totals(m_totals);
    const bool unguarded = FirmSelectsUnguardedChequeNumbers(m_doc.GetFirmCode(false));
    CString text = "About to Cancel/Change:\n";
    bool changed = false;
    for (const Counter& c : kCounters) {
        double amount = 0;
        totals.Read(c.record, amount);
        const long current = long(std::llround(amount));
        long& wanted = entered.*c.member;
        if (wanted == current) continue;
        // Tested before the direction of the change, so unprinted rows block raising the number as
        // well as lowering it.
        if (c.unprintedTable && HasUnprinted(c.unprintedTable)) {
            if (c.unprintedMessage) ShowMessageBox(c.unprintedMessage, MB_OK);
            wanted = current;
            continue;
        }
        if (wanted < current) {
            // The access code is asked for only after a Yes, and a missing accessCode callback
            // counts as a refusal. The firm's variant waives the code but not the question.
            if (ShowMessageBox(c.question, MB_YESNO | MB_ICONQUESTION) != IDYES ||
                (c.guarded && !unguarded && !(accessCode && accessCode()))) {
                wanted = current;
                continue;
            }
        }
        CString line;
        // The difference is signed: going from 1050 to 1040 gives "-10 Cheque", from 1050 to 1055
        // "5 Cheque".
        line.Format(c.line, int(wanted - current));
        text += line;
        changed = true;
    }
    text += "\nAre You Sure?";
    if (!changed) {
        ShowMessageBox("No changes made to Transaction numbers", MB_OK);
        return;
    }
    // A No leaves the records untouched, though `entered` keeps the numbers accepted so far.
    if (ShowMessageBox(text, MB_YESNO | MB_ICONQUESTION) != IDYES) return;
    // Unchanged and refused numbers are written too, but by now they equal the current ones.
    for (const Counter& c : kCounters) totals.Set(c.record, double(entered.*c.member));
}

}  // namespace trust
