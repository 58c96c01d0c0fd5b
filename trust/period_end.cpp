// The period ends: see period_end.h.
#include "trust/period_end.h"

#include "core/money.h"
#include "core/record_fields.h"
#include "core/table_access.h"
#include "core/table_catalog.h"
#include "core/user_message.h"
#include "platform/xbase/xbase.h"
#include "trust/posting_run.h"
#include "trust/trust_account.h"
#include "trust/trust_tables.h"
#include "trust/trust_totals.h"

#include <cctype>
#include <cstring>

namespace trust {

// Decides whether a trust day or month may be closed, and closes it on the tables. The two checks
// only read, show their own message and return false when they refuse. End of month recognises an
// unfinished day by the RESETFLAG values and totals that the end-of-day reset leaves behind. Each
// reset opens and locks its tables through TrustPostingRun, starts a transaction, marks rows and
// stamps totals according to the report outcomes, then lets Finish commit or roll back. Errors
// from the totals go to run.Check, and packing is handed over as a callback that follows the
// commit.
const char kWaitingToPrintMessage[] = "*** Cheque/Receipt waiting to Print ***";
const char kEndOfDayLockedMessage[] = "Unable to do End of Day as the files are locked.\n\rTry again.";
const char kEndOfDayErrorMessage[] =
    "Error when doing End of Day.\nPlease re-try and if problem persists, contact Ferrowin";
const char kRunEndOfDayFirstMessage[] = "Please run End Of Day first";
const char kEndOfMonthLockedMessage[] = "Unable to do End of Month as the files are locked.\n\rTry agin.";
const char kEndOfMonthErrorMessage[] =
    "Error when doing End of Month.\nPlease re-try and if problem persists, contact Ferrowin";

namespace {

// Whether any row of the log (deleted ones too) still waits to be printed. A log that does
// not open holds nothing.
bool WaitsToPrint(CSettlementDoc& doc, int table) {
    TableHandle log;
    if (!OpenIndexedTable(doc, log, table, {})) return false;
    for (int rc = d4top(log.get()); rc == r4success && !d4eof(log.get()); rc = d4skip(log.get(), 1))
        if (!FieldTrue(log.get(), "PRINTFLAG")) return true;
    return false;
}

// Sets a totals record's AMOUNT and stamps it with today and the time.
int Stamp(TrustTotals& figures, int record, double amount) {
    // A failed Set returns before the stamp, and the resets pass the code to run.Check, so the
    // whole run is rolled back instead of leaving an amount without its date.
    if (int rc = figures.Set(record, amount)) return rc;
    return figures.Move(record, 0, TodayDbf(), TimeNowText());
}

bool IsDepositMode(DATA4* lreceipt) {
    const CString mode = FieldTextTrimmed(lreceipt, "MODEFLAG");
    return mode == "N" || mode == "Y";
}

// The same tests through fields looked up once: by name, every row spent a fifth of a
// day's reset finding its field among the others.
bool IsTrue(FIELD4* field) { return field && f4true(field); }
// A null field is skipped, so a table without the column is walked without effect.
void SetTrue(FIELD4* field) {
    if (field) f4assignChar(field, 'T');
}
// Trailing blanks are dropped by moving the length back, because f4str returns the field padded to
// its full width. "N  " shrinks to length 1 and passes; "NY" keeps length 2 and fails.
bool IsDepositMode(FIELD4* mode) {
    if (!mode) return false;
    const char* text = f4str(mode);
    size_t n = std::strlen(text);
    while (n > 0 && std::isspace(static_cast<unsigned char>(text[n - 1]))) --n;
    return n == 1 && (text[0] == 'N' || text[0] == 'Y');
}

// Visits rows in the order of the selected tag, deleted ones included, and ends at the first skip
// that does not succeed. The callback cannot stop the walk early.
template <class Each>
void ForEachRow(DATA4* table, Each each) {
    for (int rc = d4top(table); rc == r4success && !d4eof(table); rc = d4skip(table, 1)) each();
}

// Every row in record order, for work whose outcome does not hang on the order: a walk by
// the selected tag finds each changed record's key again at every step.
template <class Each>
void ForEachRecord(DATA4* table, Each each) {
    // The caller's tag is kept and put back after the walk, because a later seek or ordered walk
    // on this table depends on the selected tag.
    TAG4* selected = d4tagSelected(table);
    d4tagSelect(table, nullptr);
    ForEachRow(table, each);
    d4tagSelect(table, selected);
}

}  // namespace

bool CheckEndOfDayReady(CSettlementDoc& doc) {
    for (int log : {kLchequeTable, kLreceiptTable}) {
        if (WaitsToPrint(doc, log)) {
            ShowMessageBox(kWaitingToPrintMessage, MB_OK);
            return false;
        }
    }
    TrustAccountDetails account;
    // An account record that cannot be read gives no override, so a negative ledger then refuses
    // end of day outright.
    const bool override = ReadTrustAccount(doc, account) && account.allowNegativeAtEndOfDay;
    TableHandle ledgers;
    if (!OpenIndexedTable(doc, ledgers, kLedgersTable, {})) return true;
    DATA4* l = ledgers.get();
    for (int rc = d4top(l); rc == r4success && !d4eof(l); rc = d4skip(l, 1)) {
        // System ledgers are tested here as well, unlike at end of month. The balance is compared
        // without rounding, so -0.01 is enough to stop.
        if (d4deleted(l) || FieldDouble(l, "CLOSINGBAL") >= 0) continue;
        FIELD4* ref = FindField(l, "REFNUM");
        CString text = CString("** Ledger ") + (ref ? f4str(ref) : "") + " is Negative **";
        if (!override) {
            ShowMessageBox(text + "\nUnable to continue End of Day", MB_OK);
            return false;
        }
        // Yes covers this ledger only: the walk goes on and asks again for the next negative one.
        // Any other answer ends the check.
        if (ShowMessageBox(text + "\nPress YES to Override, No to Cancel End of Day", MB_YESNO | MB_ICONQUESTION) != IDYES)
            return false;
    }
    return true;
}

bool CheckEndOfMonthReady(CSettlementDoc& doc, DATA4* totals, EndOfMonthSettings& settings) {
    TrustAccountDetails account;
    // Cleared first, so that an unreadable account leaves both flags false and the tests below
    // take the path for daily logs.
    settings = {};
    if (ReadTrustAccount(doc, account)) {
        settings.monthlyLogs = account.monthlyLogs;
        settings.summaryTrialBalance = account.summaryTrialBalance;
    }
    // Only noted here and reported after the ledger test, so a negative ledger is named before the
    // user is told to run end of day.
    bool undeposited = false;
    if (settings.monthlyLogs) {
        for (int log : {kLchequeTable, kLreceiptTable}) {
            if (WaitsToPrint(doc, log)) {
                ShowMessageBox(kWaitingToPrintMessage, MB_OK);
                return false;
            }
        }
        TableHandle lreceipt;
        if (OpenIndexedTable(doc, lreceipt, kLreceiptTable, {})) {
            DATA4* r = lreceipt.get();
            ForEachRow(r, [&] {
                // RESETFLAG is set by ResetEndOfDay once a deposit slip was produced, so a cash or
                // cheque receipt without it has not been deposited. Rounding to cents comes first:
                // 0.004 becomes 0.00 and does not count.
                if (IsDepositMode(r) && RoundAmount(FieldDouble(r, "AMOUNT"), 2) > 0 && !FieldTrue(r, "RESETFLAG"))
                    undeposited = true;
            });
        }
    }
    {
        TableHandle ledgers;
        if (OpenIndexedTable(doc, ledgers, kLedgersTable, {})) {
            DATA4* l = ledgers.get();
            for (int rc = d4top(l); rc == r4success && !d4eof(l); rc = d4skip(l, 1)) {
                if (d4deleted(l) || FieldTrue(l, "SYSTEMFLAG") || FieldDouble(l, "CLOSINGBAL") >= 0) continue;
                FIELD4* ref = FindField(l, "REFNUM");
                ShowMessageBox(CString("** Ledger ") + (ref ? f4str(ref) : "") +
                                   " is Negative **\nUnable to continue End of Month",
                               MB_OK);
                return false;
            }
        }
    }
    bool outstanding = undeposited;
    TrustTotals figures(totals);
    if (!settings.monthlyLogs) {
        // With daily logs, the end-of-day reset stamps these totals 0 as it empties each log. A
        // total that is not 0 in cents, or cannot be read, therefore means that a day is still
        // open.
        for (int record : {kChequeLogTotal, kReceiptLogTotal, kJournalLogTotal}) {
            double amount = 0;
            if (figures.Read(record, amount) != 0 || RoundAmount(amount, 2) != 0) outstanding = true;
        }
    }
    double bank = 0, carried = 0;
    // ResetEndOfDay copies the bank balance into the second record when a bank statement was
    // produced. A balance of 1500.00 against a carried 1200.00 shows movement since then and asks
    // for end of day; 1500.001 against 1500.00 agrees in cents and passes.
    if (figures.Read(kBankBalance, bank) != 0 || figures.Read(kLastEndOfDayBank, carried) != 0 ||
        RoundAmount(bank, 2) != RoundAmount(carried, 2))
        outstanding = true;
    if (outstanding) {
        ShowMessageBox(kRunEndOfDayFirstMessage, MB_OK);
        return false;
    }
    return true;
}

EndOfDayReset ResetEndOfDay(CSettlementDoc& doc, DATA4* totals, EndOfDayOutcomes outcomes, bool keepDailyLogs) {
    TrustPostingRun run(doc, 2);
    if (!run.Open({{kLchequeTable, {kLchequeNumIndex}},
                   {kLreceiptTable, {kLreceiptNumIndex}},
                   {kLjournalTable, {kLjournalNumIndex}},
                   {kLedgersTable, {kLedgersRefIndex}},
                   {kUchequeTable, {kUchequeRefIndex, kUchequeNumIndex}},
                   {kUreceiptTable, {kUreceiptRefIndex, kUreceiptNumIndex}},
                   {kTransactTable, {kTransactNumIndex, kTransactRefIndex}},
                   {kTrustaccTable, {}}}))
        return EndOfDayReset::NotOpened;
    // Lock has already closed the tables and shown the message when it refuses, so there is
    // nothing to finish here.
    if (!run.Lock(kEndOfDayLockedMessage)) return EndOfDayReset::LockRefused;
    if (outcomes.monthlyLogs || keepDailyLogs) {
        // Forcing the log outcomes to 1 turns off the three deletions, their zero totals and their
        // packing below, whatever the caller passed in. The deposit and bank statement steps still
        // run.
        outcomes.chequeLog = outcomes.receiptLog = outcomes.journalLog = 1;
        if (keepDailyLogs) outcomes.monthlyLogs = true;
    }
    if (!run.Begin()) {
        // With no transaction started, Finish only closes the tables and shows the error.
        run.Finish(kEndOfDayErrorMessage);
        return EndOfDayReset::Failed;
    }
    DATA4* lcheque = run.Table(kLchequeTable);
    DATA4* lreceipt = run.Table(kLreceiptTable);
    DATA4* ljournal = run.Table(kLjournalTable);
    DATA4* ucheque = run.Table(kUchequeTable);
    DATA4* ureceipt = run.Table(kUreceiptTable);
    TrustTotals figures(totals);
    // A failed stamp does not stop the steps that follow; it marks the run, and Finish then rolls
    // everything back.
    auto stamp = [&](int record, double amount) { run.Check(Stamp(figures, record, amount)); };

    FIELD4* chequeReset = FindField(lcheque, "RESETFLAG");
    FIELD4* receiptReset = FindField(lreceipt, "RESETFLAG");
    FIELD4* receiptMode = FindField(lreceipt, "MODEFLAG");
    FIELD4* receiptAmount = FindField(lreceipt, "AMOUNT");
    FIELD4* receiptNumber = FindField(lreceipt, "NUMBER");
    FIELD4* depositNumber = FindField(ureceipt, "DEPOSITNUM");
    // Runs whatever the outcome of the cheque log. Rows already flagged are left alone, which
    // spares a write for each.
    ForEachRecord(lcheque, [&] {
        if (!IsTrue(chequeReset)) SetTrue(chequeReset);
    });
    if (outcomes.chequeLog == 0) {
        ForEachRecord(lcheque, [&] { d4delete(lcheque); });
        stamp(kChequeLogTotal, 0);
    }
    // The order inside this block matters: both the total and the numbering pick receipts whose
    // RESETFLAG is still false, so the flag may be set only after them.
    if (outcomes.depositSlip == 0) {
        double deposit = 0;
        run.Check(figures.Read(kNextDeposit, deposit));
        double total = 0;
        ForEachRecord(lreceipt, [&] {
            if (IsDepositMode(receiptMode) && !IsTrue(receiptReset) && receiptAmount) total += f4double(receiptAmount);
        });
        // A deposit number is used up only when there is money to deposit. With receipts of 100.10
        // and 49.90 and a counter of 12, the total is 150.00, both receipts get deposit 12 and the
        // counter becomes 13. With a total of 0.00 the counter stays at 12.
        if (RoundAmount(total, 2) != 0) {
            ForEachRecord(lreceipt, [&] {
                if (!IsDepositMode(receiptMode) || IsTrue(receiptReset)) return;
                const double number = receiptNumber ? f4double(receiptNumber) : 0.0;
                // The log row leads to its unpresented receipt by number; when that one is absent
                // or deleted, the row is passed over without failing the run.
                if (d4seekDouble(ureceipt, number) == r4success && !d4deleted(ureceipt) && depositNumber)
                    f4assignDouble(depositNumber, double(long(deposit)));
            });
            stamp(kNextDeposit, double(long(deposit)) + 1);
        }
        // Flags receipts of all modes, not just those counted in the deposit, and does so even
        // when the total was 0.
        ForEachRecord(lreceipt, [&] {
            if (!IsTrue(receiptReset)) SetTrue(receiptReset);
        });
    }
    if (outcomes.receiptLog == 0) {
        ForEachRecord(lreceipt, [&] { d4delete(lreceipt); });
        stamp(kReceiptLogTotal, 0);
    }
    if (outcomes.journalLog == 0) {
        ForEachRecord(ljournal, [&] { d4delete(ljournal); });
        stamp(kJournalLogTotal, 0);
    }
    if (outcomes.bankStatement == 0) {
        // These rows are only marked as deleted; the callback below packs the logs and not these
        // two tables.
        for (DATA4* items : {ucheque, ureceipt}) {
            FIELD4* presented = FindField(items, "PRESENTED");
            ForEachRecord(items, [&] {
                if (IsTrue(presented)) d4delete(items);
            });
        }
        double bank = 0;
        // This makes the two bank figures equal for the test in CheckEndOfMonthReady. Without a
        // produced statement the old figure stays, and any difference keeps end of month closed.
        if (run.Check(figures.Read(kBankBalance, bank)) == 0) stamp(kLastEndOfDayBank, bank);
    }
    // Finish calls this before it closes the tables, and still inside this function, so the
    // captured references remain valid.
    run.AfterCommit([&] {
        if (outcomes.chequeLog == 0) PackTableChecked(lcheque);
        if (outcomes.receiptLog == 0) PackTableChecked(lreceipt);
        if (outcomes.journalLog == 0) PackTableChecked(ljournal);
    });
    // Read before Finish, which can then return false for two reasons: a step had failed and was
    // rolled back, or the steps went well and the commit itself did not.
    const bool failed = run.Failed();
    if (!run.Finish(kEndOfDayErrorMessage)) return failed ? EndOfDayReset::Failed : EndOfDayReset::CommitError;
    return EndOfDayReset::Done;
}

EndOfDayReset ResetEndOfMonth(CSettlementDoc& doc, DATA4* totals, EndOfMonthOutcomes outcomes) {
    TrustPostingRun run(doc, 2);
    if (!run.Open({{kLchequeTable, {kLchequeNumIndex}},
                   {kLreceiptTable, {kLreceiptNumIndex}},
                   {kLjournalTable, {kLjournalNumIndex}},
                   {kUchequeTable, {kUchequeRefIndex, kUchequeNumIndex}},
                   {kLedgersTable, {kLedgersRefIndex}},
                   {kTransactTable, {kTransactRefIndex, kTransactNumIndex}},
                   {kUreceiptTable, {kUreceiptRefIndex, kUreceiptNumIndex}},
                   {kAutoJOptTable, {}},
                   {kTrustaccTable, {}}}))
        return EndOfDayReset::NotOpened;
    if (!run.Lock(kEndOfMonthLockedMessage)) return EndOfDayReset::LockRefused;
    // With daily logs the end-of-day reset is the one that empties them, so here they are left
    // alone whatever the caller passed.
    if (!outcomes.monthlyLogs) outcomes.chequeLog = outcomes.receiptLog = outcomes.journalLog = 1;
    if (!run.Begin()) {
        run.Finish(kEndOfMonthErrorMessage);
        return EndOfDayReset::Failed;
    }
    TrustTotals figures(totals);
    const std::pair<int, int> logs[] = {{kLchequeTable, kChequeLogTotal},
                                        {kLreceiptTable, kReceiptLogTotal},
                                        {kLjournalTable, kJournalLogTotal}};
    // Must stay in the same order as the pairs above: index i joins an outcome with its table and
    // its total record, here and again in the packing.
    const int produced[] = {outcomes.chequeLog, outcomes.receiptLog, outcomes.journalLog};
    for (int i = 0; i < 3; ++i) {
        if (produced[i] != 0) continue;
        DATA4* log = run.Table(logs[i].first);
        ForEachRow(log, [&] { d4delete(log); });
        run.Check(Stamp(figures, logs[i].second, 0));
    }
    double balance = 0;
    // The opening figure is written only from a balance that was read. With a trust balance of
    // 25000.00, the brought-forward record becomes 25000.00; after a failed read nothing is
    // stamped and the run rolls back.
    if (run.Check(figures.Read(kTrustBalance, balance)) == 0) run.Check(Stamp(figures, kBroughtForward, balance));
    // The amounts become 0, but Stamp also writes today's date and the time, so these records show
    // when the month was closed.
    for (int record : {kMonthCheques, kMonthReceipts, kLastEndOfMonth}) run.Check(Stamp(figures, record, 0));
    run.AfterCommit([&] {
        // Packed whatever the outcomes were, to drop rows marked as deleted earlier; this reset
        // marks none in these two tables itself.
        PackTableChecked(run.Table(kLedgersTable));
        PackTableChecked(run.Table(kTransactTable));
        for (int i = 0; i < 3; ++i)
            if (produced[i] == 0) PackTableChecked(run.Table(logs[i].first));
    });
    const bool failed = run.Failed();
    if (!run.Finish(kEndOfMonthErrorMessage)) return failed ? EndOfDayReset::Failed : EndOfDayReset::CommitError;
    return EndOfDayReset::Done;
}

}  // namespace trust
