// A journal between two trust ledgers: see journal_posting.h.
#include "trust/journal_posting.h"

#include "core/money.h"
#include "core/record_fields.h"
#include "core/user_message.h"
#include "platform/xbase/xbase.h"
#include "trust/cheque_posting.h"
#include "trust/posting_run.h"
#include "trust/trust_tables.h"
#include "trust/trust_totals.h"

#include <cmath>

namespace trust {

// Checks and posts a transfer of money between two trust ledgers. CheckJournalEntry tests the
// typed entry with no table open; PostJournal then opens the tables, queues the two ledger rows,
// locks, begins the transaction and tests the debit ledger before the first write. The writes
// follow as a chain of steps sharing one run: once a step fails the later ones are skipped, and
// Finish decides between commit and rollback. The journal number drawn in the first step goes into
// both transact rows and the ljournal row, so it has to come before them.
const char kJournalIbaMessage[] =
    "Funds can only be transferred to Interest Bearing Accounts\n \t\t\tby sending a cheque or from receiving a receipt.";
const char kJournalTooSmallMessage[] = "Cannot transfer amount of $0.00 or less";
const char kJournalTooLargeMessage[] = "Cannot transfer amount of $10,000,000.00 or more";
const char kSameReferenceMessage[] = "Cannot use the same reference numbers for both Credit & Debit";
const char kJournalLockMessage[] = "Unable to do Journal entering as the files are locked.\n\rTrya again.";
const char kSystemLedgerMessage[] = "Cannot journal out of system ledger\nCannot Accept it";
const char kJournalRejectedMessage[] = "Journal Rejected";
const char kJournalErrorMessage[] =
    "Unable to enter journal entries.\nPlease try again and if problem persists, contact Ferrowin";
const char kJournalCompletedMessage[] = "Journal Entry Completed";

JournalCheck CheckJournalEntry(const JournalEntry& e) {
    if (e.details.Left(5) == "I B A") {
        ShowMessageBox(kJournalIbaMessage, MB_OK);
        return JournalCheck::Iba;
    }
    // Rounding comes first, so the tests see the cents that would be posted: 0.004 becomes 0.00
    // and is refused as too small.
    const double amount = RoundAmount(e.amount, 2);
    if (!(amount > 0)) {
        ShowMessageBox(kJournalTooSmallMessage, MB_OK);
        return JournalCheck::TooSmall;
    }
    if (amount > kPostingLimit) {
        ShowMessageBox(kJournalTooLargeMessage, MB_OK);
        return JournalCheck::TooLarge;
    }
    // Compared as padded keys, so trailing blanks do not make two references differ. Two blank
    // references are also equal and end here, before the test for a missing credit.
    if (ReferenceKey(e.debitReference) == ReferenceKey(e.creditReference)) {
        ShowMessageBox(kSameReferenceMessage, MB_OK);
        return JournalCheck::SameReference;
    }
    // An untouched box can hold its empty mask instead of blanks, so both forms count as no credit
    // reference.
    if (e.creditReference == e.emptyReference || CString(e.creditReference).Trim().IsEmpty())
        return JournalCheck::NoCredit;
    return JournalCheck::Passed;
}

// Repeats none of CheckJournalEntry's tests, so callers run that first: an amount of 0 or two
// equal references would not be stopped here.
JournalPosted PostJournal(CSettlementDoc& doc, const JournalEntry& e, const JournalFunds& funds) {
    JournalPosted posted;
    const double amount = RoundAmount(e.amount, 2);
    TrustPostingRun run(doc, 4);
    // ledgers is locked on its two rows only, queued below; ureceipt is only read.
    if (!run.Open({{kTotalsTable, {}},
                   {kLedgersTable, {kLedgersRefIndex}, false},
                   {kTransactTable, {kTransactNumIndex, kTransactRefIndex}},
                   {kLjournalTable, {kLjournalNumIndex}},
                   {kUreceiptTable, {kUreceiptRefIndex}, false}})) {
        posted.outcome = JournalOutcome::NotOpened;
        return posted;
    }
    DATA4* ledgers = run.Table(kLedgersTable);
    // The row locks must be queued before run.Lock, which takes them with the whole-table locks. A
    // reference that is not found queues nothing and fails later in its movement.
    for (const CString* reference : {&e.debitReference, &e.creditReference})
        if (SeekLedger(ledgers, *reference)) d4lockAdd(ledgers, d4recNo(ledgers));
    if (!run.Lock(kJournalLockMessage)) {
        posted.outcome = JournalOutcome::LockRefused;
        return posted;
    }
    if (!run.Begin()) {
        run.Finish(kJournalErrorMessage);
        posted.outcome = run.CommitError() ? JournalOutcome::CommitError : JournalOutcome::Failed;
        return posted;
    }
    // Used before the first write step, so a rejected journal has drawn no number and changed no
    // balance.
    auto reject = [&](JournalOutcome outcome) {
        run.Abandon();
        ShowMessageBox(kJournalRejectedMessage, MB_OK);
        posted.outcome = outcome;
        return posted;
    };
    if (SeekLedger(ledgers, e.debitReference)) {
        const double closing = FieldDouble(ledgers, "CLOSINGBAL");
        if (FieldTrue(ledgers, "SYSTEMFLAG") && !(doc.UserRights.MISC_FLAG & kJournalSystemLedgerRight)) {
            ShowMessageBox(kSystemLedgerMessage, MB_OK);
            return reject(JournalOutcome::Rejected);
        }
        // The difference is rounded so that a tiny binary remainder does not count as an
        // overdraft: 100.00 less 100.00 passes, 100.00 less 100.01 gives -0.01 and goes on to the
        // negative-balance rule.
        if (RoundAmount(closing - amount, 2) < 0) {
            if (!funds.allowNegative) {
                ShowMessageBox(kNegativeRefusedMessage, MB_OK);
                return reject(JournalOutcome::Rejected);
            }
            if (ShowMessageBox(kNegativeQuestion, MB_YESNO) != IDYES) return reject(JournalOutcome::Rejected);
        }
        // Without a clearance list the uncleared-funds test is left out. Its refusal has an
        // outcome of its own because the dialog reacts differently to it.
        if (funds.clearance) {
            const UnclearedReceipts uncleared =
                QueryUnclearedReceipts(doc, run.Table(kUreceiptTable), e.debitReference, *funds.clearance);
            if (UnclearedFundsRefuse(doc, UnclearedDraw::Journal, uncleared.amount,
                                     FundsAvailable(closing, uncleared.amount, amount)))
                return reject(JournalOutcome::UnclearedRejected);
        }
    }
    // A missing ledger on either side fails in its movement below.

    TrustTotals totals(run.Table(kTotalsTable));
    DATA4* transact = run.Table(kTransactTable);
    DATA4* ljournal = run.Table(kLjournalTable);
    // Date and time are taken once, so the totals stamp and both ledger movements carry the same
    // moment.
    const CString date = TodayDbf();
    const CString time = TimeNowText();
    long number = 0;
    LedgerResult debit, credit;
    // Runs a write if nothing has failed so far and hands its return code to the run; a nonzero
    // code stops the steps after it.
    auto step = [&](auto write) {
        if (!run.Failed()) run.Check(write());
    };
    step([&] {
        double current = 0;
        if (int rc = totals.Read(kNextJournal, current)) return rc;
        // The counter is stored as a double; rounding turns 56.9999999 into 57, where a plain cast
        // would cut it to 56.
        return totals.Draw(kNextJournal, long(std::llround(current)), "", date, time, number);
    });
    step([&] { return totals.Move(kJournalLogTotal, amount); });
    // Built after the draw because it needs the number: 57 gives "JO 000057". If the draw failed
    // the text holds 0, but no later step writes it.
    const CString numberText = TransactionName("JO", number);
    const CString debitShown = CString(e.debitReference).TrimRight();
    const CString creditShown = CString(e.creditReference).TrimRight();
    CString toName, fromName;
    // Each side's row names the opposite ledger: the debit row says where the money went, the
    // credit row where it came from.
    toName.Format("Transfer To   Reference #. : %s", creditShown.GetString());
    fromName.Format("Transfer From Reference #. : %s", debitShown.GetString());
    // The same rounded amount is posted with a minus here and a plus in the next step, so the two
    // ledgers together keep their sum.
    step([&] {
        return PostLedgerMovement(ledgers, transact,
                                  {e.debitReference, -amount, date, time, e.user, numberText, toName, e.details}, &debit);
    });
    step([&] {
        return PostLedgerMovement(ledgers, transact,
                                  {e.creditReference, amount, date, time, e.user, numberText, fromName, e.details},
                                  &credit);
    });
    step([&] {
        // The amount is stored positive; the direction lies in which reference is REFNUM_DB and
        // which is REFNUM_CR.
        return AppendRow(ljournal, [&] {
            SetFieldDouble(ljournal, "NUMBER", double(number));
            SetFieldText(ljournal, "REFNUM_DB", ReferenceKey(e.debitReference));
            SetFieldText(ljournal, "REFNUM_CR", ReferenceKey(e.creditReference));
            SetFieldText(ljournal, "TRANSDATE", date);
            SetFieldText(ljournal, "DETAILS", e.details);
            SetFieldDouble(ljournal, "AMOUNT", amount);
        });
    });
    const bool ok = run.Finish(kJournalErrorMessage);
    if (ok) ShowMessageBox(kJournalCompletedMessage, MB_OK);
    // Number and balances are copied after a failure too, when they may be 0 or rolled back, so
    // read the outcome before using them.
    posted.number = number;
    posted.debitBalance = debit.balance;
    posted.creditBalance = credit.balance;
    posted.outcome = ok ? JournalOutcome::Posted : run.CommitError() ? JournalOutcome::CommitError : JournalOutcome::Failed;
    return posted;
}

}  // namespace trust
