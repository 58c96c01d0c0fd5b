// Presenting, reversing a presentation and opening unpresented items: see presentation.h.
#include "trust/presentation.h"

#include "core/date_text.h"
#include "core/money.h"
#include "core/record_fields.h"
#include "core/table_access.h"
#include "core/user_message.h"
#include "platform/win/clock.h"
#include "platform/xbase/xbase.h"
#include "trust/posting_run.h"
#include "trust/trust_tables.h"
#include "trust/trust_totals.h"

#include <cstdlib>

namespace trust {

const char kPrintWaitingMessage[] =
    "There are cheques/receipts waiting to print.\n\nUnable to Present Cheques or Receipts until they are printed!";
const char kPresentImportantMessage[] =
    "*** IMPORTANT ***\n\rPlease ensure that you set the Date Received to the date that appears on the Bank Statment "
    "as this will be required for the new reconciliation !!!";
// Also the lock message of PresentListItems, which shares kPresentFailedMessage too; a change of
// wording shows in both ways of presenting.
const char kPresentLockMessage[] = "Unable to present cheque/receipts as files are locked.\n\rTry again.";
const char kUnpresentLockMessage[] = "Unable to unpresent cheque/receipts as files are locked.\n\rTry again.";
const char kPresentFailedMessage[] = "Unable to present.  Please retry and if problem persists, contact Ferrowin";
const char kInvalidNumberMessage[] = "Invalid Number";
const char kInvalidDateMessage[] = "Invalid date";
const char kOpeningLockMessage[] = "Unable to Lock files as the Trust is in use.";
const char kOpeningErrorMessage[] =
    "Error entering unpresented value.\nPlease try again and if problem persists,\nPlease contact Ferrowin";

namespace {

// EFT cheques are kept out because they are reached by record number instead. Both format strings
// take the one number, so they must keep the same single argument.
CString ChequeQuery(long number, bool presented) {
    CString query;
    query.Format(presented ? "NUMBER = %ld .AND. .NOT. EFTCHQ .AND. PRESENTED .AND. .NOT. DELETED()"
                           : "NUMBER = %ld .AND. .NOT. EFTCHQ .AND. .NOT. PRESENTED .AND. .NOT. DELETED()",
                 number);
    return query;
}

// The end-of-file test comes first, as there is no row there whose deletion mark could be asked
// for.
bool Live(DATA4* table) { return !d4eof(table) && !d4deleted(table); }

// Only negative codes are errors; zero and positive codes are left as they are. Called after the
// reads, so that a failed look-up does not block the engine's next call.
void ClearPendingError(CSettlementDoc& doc) {
    if (doc.m_engine && error4code(doc.m_engine) < 0) error4set(doc.m_engine, 0);
}

// The row the table stands on as a look-up shows it.
void Fill(DATA4* table, PresentLookup& shown) {
    // `count` is not set here: the caller sets it to 1, and a count of 0 is how a look-up says
    // that nothing was found.
    shown.record = d4recNo(table);
    shown.reference = FieldTextTrimmed(table, "REFNUM");
    shown.amount = FieldDouble(table, "AMOUNT");
    shown.dbfDate = FieldTextTrimmed(table, "TRANSDATE");
    shown.presentDbf = FieldTextTrimmed(table, "PRESNTDATE");
    shown.name = FieldTextTrimmed(table, "NAME");
    shown.depositNumber = long(FieldDouble(table, "DEPOSITNUM"));
}

// A single item's ledger names, when the reference names a live ledger.
void FillLedger(CSettlementDoc& doc, PresentLookup& shown) {
    if (shown.reference.IsEmpty()) return;
    LedgerDisplay ledger;
    // When the ledger is not found, `shown.ledger` keeps its initial value and the item is still
    // shown.
    if (ReadLedgerDisplay(doc, shown.reference, ledger) == LedgerLookup::Found) shown.ledger = ledger;
}

// The ranges of modes Deposits and MultRec: which rows belong.
bool InRange(DATA4* ureceipt, PresentMode mode, long number) {
    // A deposit takes the rows with exactly its number, while MultRec takes all up to and
    // including the number: 120 takes receipts 118 and 120 but not 121.
    if (mode == PresentMode::Deposits) return long(FieldDouble(ureceipt, "DEPOSITNUM")) == number;
    return long(FieldDouble(ureceipt, "NUMBER")) <= number;
}

CString RangeDetails(PresentMode mode, int count) {
    CString text;
    text.Format(mode == PresentMode::Deposits ? "Deposit containing %d receipts" : "%d Multiple receipts", count);
    return text;
}

// Opens an unpresented table with its REFNUM and then NUMBER index (the order in use).
DATA4* OpenUnpresented(CSettlementDoc& doc, bool cheque) {
    DATA4* table = nullptr;
    if (OpenTable(doc, &table, cheque ? kUchequeTable : kUreceiptTable, 0) != 1) return nullptr;
    INDEX4* index = nullptr;
    // When the index does not open, the table is closed again here, so the caller gets either a
    // table ready for seeking, which it must close, or null.
    if (OpenIndex(doc, table, &index, cheque ? kUchequeNumIndex : kUreceiptNumIndex) != 1) {
        d4close(table);
        return nullptr;
    }
    return table;
}

}  // namespace

// Leaves the table standing on the first matching row, which the caller then reads or changes. The
// record number is noted before the relation is freed and the table sent back to it afterwards, so
// no relation is still alive while the row is written. A refused query gives false, the same as no
// match.
bool FirstOfQuery(DATA4* table, const CString& query) {
    RELATE4* relation = relate4init(table);
    if (!relation) return false;
    const bool found = relate4querySet(relation, query) == 0 && relate4top(relation) == r4success;
    const long record = found ? d4recNo(table) : 0;
    relate4free(relation, 0);
    return found && d4go(table, record) == 0;
}

// Twelve digits from year to minute, so stamps sort as text in time order. Batches started within
// the same minute get the same stamp.
CString BatchStamp() {
    SYSTEMTIME st{};
    win::localTimeFromSeconds(win::nowSeconds(), st);
    CString text;
    text.Format("%04d%02d%02d%02d%02d", st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute);
    return text;
}

// Works on the row the table stands on; finding it and testing that it is live and unpresented is
// the caller's part. With a counter of 0 the row gets ADD2 "0001", and the counter becomes 1 only
// after the write has succeeded.
int PresentItem(DATA4* unpresented, const CString& presentDbf, PresentationBatch& batch) {
    CString counter;
    counter.Format("%04d", batch.counter + 1);
    SetFieldTrue(unpresented, "PRESENTED", true);
    SetFieldText(unpresented, "PRESNTDATE", presentDbf);
    SetFieldText(unpresented, "ADD2", counter);
    SetFieldText(unpresented, "ADD3", batch.stamp);
    // Writing at once brings an error out here, where the caller can still fail the run before the
    // totals are moved. Only negative codes count as errors.
    const int rc = d4flush(unpresented);
    if (rc < 0) return ShowEngineError(rc, "write");
    ++batch.counter;
    return 0;
}

// Undoes the four fields PresentItem sets, so that the row is found as unpresented again. It moves
// no totals: ReversePresentation does that in the same transaction.
int UnpresentItem(DATA4* unpresented) {
    SetFieldTrue(unpresented, "PRESENTED", false);
    for (const char* field : {"PRESNTDATE", "ADD2", "ADD3"}) SetFieldText(unpresented, field, "");
    const int rc = d4flush(unpresented);
    return rc < 0 ? ShowEngineError(rc, "write") : 0;
}

// A cheque of 50.00 takes 50.00 off both the bank balance and the unpresented cheques; a receipt
// of 50.00 adds it to the bank balance and takes it off the unpresented receipts. A negative
// amount does the reverse. If the first move fails the second is not tried, so the caller must be
// in a transaction and roll back.
int MovePresentationTotals(TrustTotals& totals, bool cheque, double amount) {
    const CString date = TodayDbf(), time = TimeNowText();
    if (int rc = totals.Move(kBankBalance, cheque ? -amount : amount, date, time)) return rc;
    return totals.Move(cheque ? kUnpresentedCheques : kUnpresentedReceipts, -amount, date, time);
}

// Goes through the cheque log, then the receipt log, and stops reading at the first row without
// its print mark.
bool ItemsWaitingToPrint(CSettlementDoc& doc) {
    bool waiting = false;
    for (int number : {kLchequeTable, kLreceiptTable}) {
        DATA4* log = nullptr;
        if (OpenTable(doc, &log, number, 0) != 1) continue;
        // Record order, deleted rows included: a cancelled item still waits for its print.
        for (int rc = d4top(log); rc == 0 && !d4eof(log) && !waiting; rc = d4skip(log, 1))
            if (!FieldTrue(log, "PRINTFLAG")) waiting = true;
        d4close(log);
    }
    ClearPendingError(doc);
    return waiting;
}

// Reads without a lock, so the figure is for showing. A result of 0 can also mean that the totals
// table did not open.
double ReadBankBalance(CSettlementDoc& doc) {
    DATA4* table = nullptr;
    if (OpenTable(doc, &table, kTotalsTable, 0) != 1) return 0;
    double amount = 0;
    TrustTotals(table).Read(kBankBalance, amount);
    d4close(table);
    ClearPendingError(doc);
    return amount;
}

// Shows what a number stands for, without locks; PresentByNumber searches again under its own
// lock, since the rows may change in between. An unusable number, a table that does not open and
// no match all give a count of 0.
PresentLookup LookUpUnpresented(CSettlementDoc& doc, PresentMode mode, long number) {
    PresentLookup shown;
    if (number <= 0) return shown;
    DATA4* table = OpenUnpresented(doc, IsChequeMode(mode));
    if (!table) return shown;
    switch (mode) {
    case PresentMode::Cheques:
        // A query instead of a seek, because rows that bear the same number but are EFT, presented
        // or deleted have to be passed over.
        if (FirstOfQuery(table, ChequeQuery(number, false))) {
            Fill(table, shown);
            shown.count = 1;
        }
        break;
    case PresentMode::Receipts:
        // The seek stops at the first row with that number; if this one is deleted or already
        // presented, nothing is shown.
        if (d4seekDouble(table, double(number)) == r4success && Live(table) && !FieldTrue(table, "PRESENTED")) {
            Fill(table, shown);
            shown.count = 1;
        }
        break;
    case PresentMode::Deposits:
    case PresentMode::MultRec:
        // Selecting no tag gives record order. `record` is therefore the first matching record,
        // and `dbfDate` the date of the last one, not necessarily the latest date.
        d4tagSelect(table, nullptr);
        for (int rc = d4top(table); rc == 0 && !d4eof(table); rc = d4skip(table, 1)) {
            // Presented rows are only passed over here, while PresentByNumber fails the whole
            // range when it meets one. A range shown with an amount can thus still be refused.
            if (d4deleted(table) || FieldTrue(table, "PRESENTED") || !InRange(table, mode, number)) continue;
            if (shown.count == 0) shown.record = d4recNo(table);
            ++shown.count;
            shown.amount = RoundAmount(shown.amount + FieldDouble(table, "AMOUNT"), 2);
            shown.dbfDate = FieldTextTrimmed(table, "TRANSDATE");
        }
        // A range has no single payee, so its description stands in the name; its reference stays
        // empty.
        if (shown.count) shown.name = RangeDetails(mode, shown.count);
        break;
    }
    d4close(table);
    ClearPendingError(doc);
    // Only a single item belongs to one ledger. The ledger is read after the unpresented table has
    // been closed.
    if (shown.count && (mode == PresentMode::Cheques || mode == PresentMode::Receipts)) FillLedger(doc, shown);
    return shown;
}

// The look-up for taking a presentation back: as for an unpresented cheque, but the query asks for
// PRESENTED rows. EFT cheques are not found here but through LookUpChequeRecord.
PresentLookup LookUpPresentedCheque(CSettlementDoc& doc, long number) {
    PresentLookup shown;
    if (number <= 0) return shown;
    DATA4* table = OpenUnpresented(doc, true);
    if (!table) return shown;
    if (FirstOfQuery(table, ChequeQuery(number, true))) {
        Fill(table, shown);
        shown.count = 1;
    }
    d4close(table);
    ClearPendingError(doc);
    if (shown.count) FillLedger(doc, shown);
    return shown;
}

// Finds a cheque by its record, which is how EFT cheques are reached. `presented` is the state the
// row must be in: false before presenting, true before reversing. A row in the other state counts
// as not found.
PresentLookup LookUpChequeRecord(CSettlementDoc& doc, long record, bool presented) {
    PresentLookup shown;
    if (record < 0) return shown;
    DATA4* table = OpenUnpresented(doc, true);
    if (!table) return shown;
    if (GoRecordChecked(table, record) == 0 && Live(table) && FieldTrue(table, "PRESENTED") == presented) {
        Fill(table, shown);
        shown.count = 1;
    }
    d4close(table);
    ClearPendingError(doc);
    if (shown.count) FillLedger(doc, shown);
    return shown;
}

// Zero is refused even when both agree: keyed 0.00 against an actual 0.00 gives false.
bool PresentAmountAccepted(double keyed, double actual) {
    return AmountsEqual(keyed, actual) && RoundAmount(actual, 2) != 0;
}

// Marks the rows first and adds up their stored amounts, then compares the sum with the keyed
// amount. Any difference fails the run, and the rollback takes the marks back, so the keyed amount
// is the control over what was found under the lock.
PresentResult PresentByNumber(CSettlementDoc& doc, const PresentRequest& r, PresentationBatch& batch) {
    PresentResult result;
    const bool cheque = IsChequeMode(r.mode);
    const int unpresentedTable = cheque ? kUchequeTable : kUreceiptTable;
    TrustPostingRun run(doc, 2);
    if (!run.Open({{kTotalsTable, {}},
                   {unpresentedTable, cheque ? std::vector<int>{kUchequeRefIndex, kUchequeNumIndex}
                                             : std::vector<int>{kUreceiptRefIndex, kUreceiptNumIndex}}})) {
        ShowMessageBox(kPresentFailedMessage, MB_OK);
        return result;
    }
    if (!run.Lock(kPresentLockMessage)) {
        ShowMessageBox(kPresentFailedMessage, MB_OK);
        result.outcome = PresentOutcome::LockRefused;
        return result;
    }
    const int counterBefore = batch.counter;
    // Kept apart from the run's failed mark, so that a range refused for a presented row is
    // reported as RolledBack even if no row had been marked before it.
    bool rangeHoldsPresented = false;
    DATA4* table = run.Table(unpresentedTable);
    const CString presentDbf = TextDateToDbf(r.presentDate);
    // Acts on the row the table stands on and does nothing once the run has failed. The sum is
    // positive for cheques and negative for receipts: receipts of 20.00 and 5.50 give -25.50.
    auto mark = [&] {
        if (run.Failed()) return;
        const double amount = FieldDouble(table, "AMOUNT");
        if (run.Check(PresentItem(table, presentDbf, batch))) return;
        ++result.marked;
        result.sum += cheque ? amount : -amount;
    };
    if (run.Begin()) {
        switch (r.mode) {
        case PresentMode::Cheques:
            if (r.eft) {
                // The order of the tests matters: a negative record means none was given, and the
                // row's state can be read only after the table has reached it.
                if (r.eftRecord >= 0 && GoRecordChecked(table, r.eftRecord) == 0 && Live(table) &&
                    !FieldTrue(table, "PRESENTED"))
                    mark();
            } else if (FirstOfQuery(table, ChequeQuery(r.number, false))) {
                mark();
            }
            break;
        case PresentMode::Receipts:
            if (d4seekDouble(table, double(r.number)) == r4success && Live(table) && !FieldTrue(table, "PRESENTED"))
                mark();
            break;
        case PresentMode::Deposits:
        case PresentMode::MultRec:
            // Walks in the NUMBER order left by Open. PresentItem does not change NUMBER, so
            // marking a row does not move it within the order being walked.
            for (int rc = d4top(table); rc == 0 && !d4eof(table) && !run.Failed(); rc = d4skip(table, 1)) {
                if (d4deleted(table) || !InRange(table, r.mode, r.number)) continue;
                if (FieldTrue(table, "PRESENTED")) {
                    rangeHoldsPresented = true;
                    // Failing the run also ends the loop, as its condition tests Failed.
                    run.Fail();
                } else mark();
            }
            break;
        }
        // The keyed amount takes the sign used in `mark`. For receipts keyed as 25.50 it becomes
        // -25.50 and matches the sum of 20.00 and 5.50.
        const double signedAmount = cheque ? r.keyedAmount : -r.keyedAmount;
        if (RoundAmount(signedAmount, 2) != RoundAmount(result.sum, 2)) run.Fail();
        // The totals move once for the whole selection. The keyed amount can be used because it
        // has just been found equal to the sum of the marked rows.
        if (result.marked > 0 && !run.Failed()) {
            TrustTotals totals(run.Table(kTotalsTable));
            run.Check(MovePresentationTotals(totals, cheque, RoundAmount(r.keyedAmount, 2)));
        }
    }
    // Noted before Finish, so that it tells a failure of the posting from an error of the commit,
    // which CommitError reports.
    const bool failed = run.Failed();
    // The failure is said first, then the commit error.
    const bool ok = run.Finish(kPresentFailedMessage, result.marked == 0);
    // The marked rows were rolled back, so their sequence numbers are free for the next try.
    if (!ok) batch.counter = counterBefore;
    // The order of these tests decides the answer. An unknown number with 50.00 keyed has a sum of
    // 0, which fails the run through the amount check, yet it must be reported as NothingMarked
    // and not as RolledBack.
    if (run.CommitError()) {
        result.outcome = PresentOutcome::CommitError;
    } else if (rangeHoldsPresented || (failed && result.marked > 0)) {
        result.outcome = PresentOutcome::RolledBack;
    } else if (result.marked == 0) {
        result.outcome = PresentOutcome::NothingMarked;
    } else if (failed) {
        result.outcome = PresentOutcome::RolledBack;
    } else {
        result.outcome = PresentOutcome::Presented;
    }
    return result;
}

// Takes back the presentation of one cheque. With an `eftRecord` of 0 or more the row is found by
// record and `number` is not used; otherwise the number query finds it.
ReverseResult ReversePresentation(CSettlementDoc& doc, long number, long eftRecord) {
    ReverseResult result;
    TrustPostingRun run(doc, 2);
    if (!run.Open({{kTotalsTable, {}}, {kUchequeTable, {kUchequeRefIndex, kUchequeNumIndex}}})) {
        ShowMessageBox(kPresentFailedMessage, MB_OK);
        return result;
    }
    if (!run.Lock(kUnpresentLockMessage)) {
        ShowMessageBox(kPresentFailedMessage, MB_OK);
        result.outcome = ReverseOutcome::LockRefused;
        return result;
    }
    DATA4* ucheque = run.Table(kUchequeTable);
    bool found = false;
    if (run.Begin()) {
        // Only a row still presented under the lock is taken back, so the totals never move
        // twice for one row.
        if (eftRecord >= 0)
            found = GoRecordChecked(ucheque, eftRecord) == 0 && Live(ucheque) && FieldTrue(ucheque, "PRESENTED");
        else
            found = FirstOfQuery(ucheque, ChequeQuery(number, true));
        if (found) {
            // The stored amount is used, so exactly what the presentation moved for this row goes
            // back.
            result.amount = RoundAmount(FieldDouble(ucheque, "AMOUNT"), 2);
            run.Check(UnpresentItem(ucheque));
            TrustTotals totals(run.Table(kTotalsTable));
            // The negative amount turns the move round: a cheque of 80.00 adds 80.00 to the bank
            // balance and 80.00 to the unpresented cheques.
            if (!run.Failed()) run.Check(MovePresentationTotals(totals, true, -result.amount));
        }
    }
    const bool failed = run.Failed();
    run.Finish(kPresentFailedMessage, !found);
    // `failed` is tested before `found` because a transaction that did not start leaves `found`
    // false as well, and that is not the same as a missing cheque.
    if (run.CommitError()) result.outcome = ReverseOutcome::CommitError;
    else if (failed) result.outcome = ReverseOutcome::RolledBack;
    else if (!found) result.outcome = ReverseOutcome::NotFound;
    else result.outcome = ReverseOutcome::Reversed;
    return result;
}

// Enters an item from before the ledger's recorded movements without changing its closing balance.
// The opening balance and the existing balances are shifted, the item's own movement cancels the
// shift, and the item joins the unpresented ones. All steps share one transaction, as any part
// alone would leave the ledger out of balance.
OpeningResult EnterOpeningItem(CSettlementDoc& doc, const OpeningItem& item) {
    OpeningResult result;
    const int unpresentedTable = item.receipt ? kUreceiptTable : kUchequeTable;
    TrustPostingRun run(doc, 2);
    // transact's REFNUM index is opened last: it is the order the balance shift walks.
    if (!run.Open({{kTotalsTable, {}},
                   {kLedgersTable, {kLedgersRefIndex}},
                   {kTransactTable, {kTransactNumIndex, kTransactRefIndex}},
                   {unpresentedTable, item.receipt ? std::vector<int>{kUreceiptRefIndex, kUreceiptNumIndex}
                                                   : std::vector<int>{kUchequeRefIndex, kUchequeNumIndex}}}))
        return result;
    if (!run.Lock(kOpeningLockMessage)) {
        result.outcome = OpeningOutcome::LockRefused;
        return result;
    }
    if (!run.Begin()) {
        run.Finish(kOpeningErrorMessage);
        result.outcome = run.CommitError() ? OpeningOutcome::CommitError : OpeningOutcome::Failed;
        return result;
    }
    const double amount = RoundAmount(item.amount, 2);
    const CString numberText = CString(item.numberText).Trim();
    // Only trailing blanks are cut; leading ones stay part of the reference.
    const CString reference = CString(item.reference).TrimRight();
    // Written as !(amount > 0) so that a value that is not a number is refused too. Nothing has
    // been written yet, so Finish ends an empty transaction, and without a failure it shows no
    // entry message.
    if (CString(item.purchaser).Trim().IsEmpty() || numberText.IsEmpty() || reference.IsEmpty() || !(amount > 0)) {
        run.Finish("");
        result.outcome = run.CommitError() ? OpeningOutcome::CommitError : OpeningOutcome::Incomplete;
        return result;
    }
    // The sign of the shift. A cheque of 100.00 on a ledger opening and closing at 500.00 makes
    // the opening balance 600.00; its movement of -100.00 leads back to 500.00. A receipt of
    // 100.00 makes it 400.00, and its movement is +100.00.
    const double s = item.receipt ? -1 : 1;
    const long number = std::atol(numberText);
    const CString name = TransactionName(item.receipt ? "RE" : "CH", number);
    CString details;
    details.Format(item.receipt ? "Re Unpresent %s" : "Ch Unpresent %s", reference.GetString());
    const CString date = TextDateToDbf(item.date);
    // The form in which REFNUM is written to the new rows and sought in transact; both uses must
    // take the same key.
    const CString key = ReferenceKey(reference);
    DATA4* ledgers = run.Table(kLedgersTable);
    DATA4* transact = run.Table(kTransactTable);
    DATA4* unpresented = run.Table(unpresentedTable);
    // Runs a write only while nothing has failed, so after the first failure the remaining steps
    // do nothing and Finish rolls back.
    auto step = [&](auto write) {
        if (!run.Failed()) run.Check(write());
    };
    double closing = 0;
    long transNum = 0;
    step([&] {
        // A missing ledger fails the run with -1 before anything has been written.
        if (!SeekLedger(ledgers, reference)) return -1;
        // The raised TRANSTOT becomes the TRANSNUM of both the transact row and the unpresented
        // row, which ties the two together.
        transNum = long(FieldDouble(ledgers, "TRANSTOT")) + 1;
        // CLOSINGBAL is read but not written: it becomes the balance of the new movement.
        closing = FieldDouble(ledgers, "CLOSINGBAL");
        SetFieldText(ledgers, "LASTDATE", date);
        SetFieldDouble(ledgers, "TRANSTOT", double(transNum));
        SetFieldDouble(ledgers, "OPENINGBAL", RoundAmount(FieldDouble(ledgers, "OPENINGBAL") + s * amount, 2));
        const int rc = d4flush(ledgers);
        return rc < 0 ? ShowEngineError(rc, "write") : 0;
    });
    // The ledger's own rows only, through the REFNUM order.
    step([&] {
        // Must run before the new row is appended. That row has the same key and already carries
        // the final balance, so the walk would shift it as well, in the example from 500.00 to
        // 600.00.
        for (int rc = d4seek(transact, key); rc == r4success; rc = d4seekNext(transact, key)) {
            if (d4deleted(transact)) continue;
            SetFieldDouble(transact, "BALANCE", RoundAmount(FieldDouble(transact, "BALANCE") + s * amount, 2));
            if (int flushed = d4flush(transact); flushed < 0) return ShowEngineError(flushed, "write");
        }
        return 0;
    });
    step([&] {
        return AppendRow(transact, [&] {
            SetFieldText(transact, "REFNUM", key);
            SetFieldDouble(transact, "TRANSNUM", double(transNum));
            SetFieldText(transact, "TRANSDATE", date);
            SetFieldText(transact, "TRANSTIME", "00:00:00");
            SetFieldText(transact, "TRANSNAME", item.drawer);
            SetFieldText(transact, "NUMBER", name);
            SetFieldText(transact, "NAME", item.payee);
            SetFieldText(transact, "DETAILS", details);
            // The opposite of the shift: -100.00 for a cheque, +100.00 for a receipt.
            SetFieldDouble(transact, "AMOUNT", -s * amount);
            SetFieldDouble(transact, "BALANCE", closing);
        });
    });
    TrustTotals totals(run.Table(kTotalsTable));
    // The closing balance has not changed, so the trust balance moves by 0; the call passes on
    // only the item's date and time.
    step([&] { return totals.Move(kTrustBalance, 0, date, "00:00:00"); });
    // The amount is added for both kinds. The bank balance is left alone here; it moves when the
    // item is presented.
    step([&] { return totals.Move(item.receipt ? kUnpresentedReceipts : kUnpresentedCheques, amount, date, "00:00:00"); });
    step([&] {
        return AppendRow(unpresented, [&] {
            SetFieldDouble(unpresented, "NUMBER", double(number));
            SetFieldText(unpresented, "REFNUM", key);
            SetFieldDouble(unpresented, "TRANSNUM", double(transNum));
            SetFieldText(unpresented, "TRANSDATE", date);
            SetFieldText(unpresented, "NAME", item.payee);
            // Only a cheque row gets the details text in ADD1.
            if (!item.receipt) SetFieldText(unpresented, "ADD1", details);
            SetFieldDouble(unpresented, "AMOUNT", amount);
            SetFieldTrue(unpresented, "PRESENTED", false);
        });
    });
    const bool ok = run.Finish(kOpeningErrorMessage);
    // Set whatever the outcome; it names a posted movement only when the outcome is Entered.
    result.transNum = transNum;
    result.outcome = ok ? OpeningOutcome::Entered : run.CommitError() ? OpeningOutcome::CommitError : OpeningOutcome::Failed;
    return result;
}

const char kPresentLockRefusedMessage[] =
    "The Trust could not be locked as the setup file is in use by another user.\nPlease try again.";
const char kPresentUnlockRefusedMessage[] =
    "The Trust is still locked as the setup file is in use by another user.\nPlease unlock it with Lock Trust.";

namespace {

// Writes TRUSTLOCK under the whole setup table's lock, read again under it so that no other
// workstation's change of the record is written over. `was` takes the value found.
bool WriteTrustLock(CSettlementDoc& doc, bool on, bool& was) {
    DATA4* setup = nullptr;
    if (OpenTable(doc, &setup, kSetupTable, 0) != 1) return false;
    bool written = false;
    if (d4top(setup) == r4success && d4lockAll(setup) == r4success) {
        FIELD4* field = d4top(setup) == r4success ? d4field(setup, "TRUSTLOCK") : nullptr;
        if (field) {
            was = FieldTrue(setup, "TRUSTLOCK");
            // A flag that already has the wanted value counts as written, and `was` lets the
            // caller see that it changed nothing.
            if (was != on) f4assign(field, on ? "T" : "F");
            written = true;
        }
        // Unlocking writes the record; only a clean write counts.
        if (d4unlock(setup) != r4success) written = false;
    }
    d4close(setup);
    return written;
}

}  // namespace

// `m_set` records that this object turned the flag on. If TRUSTLOCK was already on, Take still
// succeeds but `m_set` stays false, so Release will not remove a lock that was set elsewhere. A
// further call while it is set writes nothing.
bool PresentationTrustLock::Take() {
    if (m_set) return true;
    bool was = false;
    if (!WriteTrustLock(m_doc, true, was)) {
        ShowMessageBox(kPresentLockRefusedMessage, MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    m_set = !was;
    return true;
}

void PresentationTrustLock::Release() {
    if (!m_set) return;
    // Cleared before the write, so a refused unlock is not tried again by a later call; the
    // message sends the user to Lock Trust instead.
    m_set = false;
    bool was = false;
    if (!WriteTrustLock(m_doc, false, was)) ShowMessageBox(kPresentUnlockRefusedMessage, MB_OK | MB_ICONEXCLAMATION);
}

}  // namespace trust
