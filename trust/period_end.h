// The period ends without windows: the readiness tests of end of day and end of month; the
// end-of-day reset (the daily logs emptied, the day's deposit numbered, the presented items
// removed and the daily counters rolled forward) and the end-of-month reset (the trust
// balance carried forward, the month's counters zeroed, the monthly logs emptied, ledgers and
// transact packed), each in one locked transaction.
//
// Invariants the reset keeps:
//  1. It runs under one group lock of lcheque, lreceipt, ljournal, ledgers, ucheque,
//     ureceipt, transact and trustacc (two attempts), with totals locked whole by the
//     command before, and writes everything in one transaction: after a failure or a crash
//     at any write, all of it is in the tables or none of it.
//  2. Only what a report was made of is reset: a log is emptied (and its total record
//     stamped 0) only when its report was produced, the deposit is numbered only when its
//     slip was produced, presented items go only with a produced bank statement. A report
//     that was not asked for or not made counts as "nothing to print", so a declined report
//     prompt resets nothing it would have shown.
//  3. The emptied logs (and at end of month ledgers and transact) are packed only after the
//     commit, while still locked.
#pragma once

#include "core/settlement_doc.h"

struct DATA4;

namespace trust {

extern const char kWaitingToPrintMessage[];       // "*** Cheque/Receipt waiting to Print ***"
extern const char kEndOfDayLockedMessage[];       // "Unable to do End of Day as the files are locked.\n\rTry again."
extern const char kEndOfDayErrorMessage[];        // "Error when doing End of Day.\nPlease re-try ..."
extern const char kRunEndOfDayFirstMessage[];     // "Please run End Of Day first"

// True when end of day may start: no unprinted cheque or receipt in the logs (deleted rows
// too), and no ledger below 0 unless BankOver lets the user override each one (Yes/No).
bool CheckEndOfDayReady(CSettlementDoc& doc);

// What the end-of-month readiness test reads of the trust account.
struct EndOfMonthSettings {
    bool monthlyLogs = false;          // BankMLog
    bool summaryTrialBalance = false;  // EOMSUMMARY
};
// True when end of month may start: with monthly logs nothing unprinted and no undeposited
// cash or cheque receipt; no ordinary ledger below 0 (system ledgers may be); without
// monthly logs records 8 to 10 at 0; records 7 and 15 equal in cents. `totals` is the
// command's locked totals table.
bool CheckEndOfMonthReady(CSettlementDoc& doc, DATA4* totals, EndOfMonthSettings& settings);

// What the report set produced: 0 produced, non-zero nothing to print (the default).
struct EndOfDayOutcomes {
    int chequeLog = 1, receiptLog = 1, journalLog = 1, depositSlip = 1, bankStatement = 1;
    bool monthlyLogs = false;  // BankMLog: the logs wait for end of month
};

enum class EndOfDayReset { Done, NotOpened, LockRefused, Failed, CommitError };
// The reset after the user's Yes, on the command's locked totals table. `keepDailyLogs` is
// the firm's variant. Every message is shown here.
EndOfDayReset ResetEndOfDay(CSettlementDoc& doc, DATA4* totals, EndOfDayOutcomes outcomes, bool keepDailyLogs);

extern const char kEndOfMonthLockedMessage[];  // "Unable to do End of Month as the files are locked.\n\rTry agin."
extern const char kEndOfMonthErrorMessage[];   // "Error when doing End of Month.\nPlease re-try ..."

// What the month's report set produced of the logs: 0 produced, non-zero nothing to print
// (the default); the logs count only when they are kept monthly.
struct EndOfMonthOutcomes {
    int chequeLog = 1, receiptLog = 1, journalLog = 1;
    bool monthlyLogs = false;  // BankMLog
};

// The end-of-month reset after the user's Yes, on the command's locked totals table:
// record 2 = record 1; records 3, 4 and 21 stamped 0; each produced monthly log emptied with
// its total record stamped 0; then ledgers, transact and the emptied logs packed.
EndOfDayReset ResetEndOfMonth(CSettlementDoc& doc, DATA4* totals, EndOfMonthOutcomes outcomes);

}  // namespace trust
