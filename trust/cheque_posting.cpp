// Issuing a cheque or an EFT payment: see cheque_posting.h.
#include "trust/cheque_posting.h"

#include "core/date_text.h"
#include "core/money.h"
#include "core/record_fields.h"
#include "core/table_access.h"
#include "core/table_catalog.h"
#include "core/text_helpers.h"
#include "core/user_message.h"
#include "platform/xbase/xbase.h"
#include "trust/ledger_display.h"
#include "trust/posting_run.h"
#include "trust/receipt_posting.h"
#include "trust/trust_tables.h"
#include "trust/trust_totals.h"

#include <cmath>
#include <cstdlib>

namespace trust {

// Checks a payment entry and posts it to the trust books. CheckChequeEntry puts its questions to
// the user before anything is locked; PostCheque then opens the tables, takes the group lock,
// starts a transaction and tests the ledger again under it. The writes share two results, the
// number drawn and the ledger movement's TRANSNUM, so number, cheque log, ledger and unpresented
// row must follow in that order. A failed write makes the later ones fall through to Finish, which
// settles the transaction.
const char kChequeTooSmallMessage[] = "Cheques must be more than $0.00";
const char kChequeTooLargeMessage[] = "Cheques must be less than $10,000,000.00";
const char kChequesIssuedQuestion[] =
    "The Balance Sheet for this file already has cheques issued.\nDo you wish to continue?";
const char kChequeIbaMessage[] = "IBA transactions must be performed from the IBA Menu section";
const char kNoPayeeMessage[] = "Please enter whom the cheque is paid to";
const char kChequeLockMessage[] = "Unable to issue cheques as the files are locked.\n\tTry again.";
const char kNegativeRefusedMessage[] = "Ledger has Negative Balance\nCannot Accept it";
const char kNegativeQuestion[] = "Ledger has Negative Balance\nContinue?";
const char kNoChequeNumberMessage[] = "You must assign a cheque number!\n";
const char kChequeNumberInUseMessage[] = "This cheque number is currently in use and cannot be used!\n";
const char kChequeErrorMessage[] =
    "Error when writing Cheque information.\nPlease re-enter cheque details.\n\nIf problem pesists, please contact "
    "Ferrowin";

namespace {

constexpr int kPropsRefIndex = 11;
constexpr int kBalanceRefIndex = 9;
// The balance-sheet fields are numbered from 1, CHEQREF1 to CHEQREF30.
constexpr int kChequeLines = 30;

// Whether a balance-sheet line of the file already names a cheque ("CH ..."), read without
// a lock. A balance table that does not open counts as none.
bool BalanceSheetHasCheque(CSettlementDoc& doc, const CString& reference) {
    DATA4* balance = nullptr;
    if (OpenTable(doc, &balance, kBalanceTable, 0) != 1) return false;
    bool found = false;
    INDEX4* index = nullptr;
    // A blank reference is ruled out before the seek. d4seek gives r4success for an exact key
    // match, and a deleted record found that way does not count.
    if (OpenIndex(doc, balance, &index, kBalanceRefIndex) == 1 && !CString(reference).Trim().IsEmpty() &&
        d4seek(balance, ReferenceKey(reference)) == r4success && !d4deleted(balance)) {
        for (int i = 1; i <= kChequeLines && !found; ++i) {
            CString name;
            name.Format("CHEQREF%d", i);
            // "CH 000500" matches; "EF 000050" does not, nor does a reference struck out with
            // underscores by a cancellation.
            found = FieldTextTrimmed(balance, name).Left(2) == "CH";
        }
    }
    d4close(balance);
    return found;
}

// An unpresented cheque (not an EFT payment) carrying the number, on the open ucheque.
bool ChequeNumberInUse(CSettlementDoc& doc, DATA4* ucheque, long number) {
    RELATE4* relation = relate4init(ucheque);
    if (!relation) return false;
    CString query;
    // EFT payments draw on their own counter, so one may carry the same digits as a cheque. Number
    // 500 gives "NUMBER = 500 .AND. .NOT. EFTCHQ".
    query.Format("NUMBER = %d .AND. .NOT. EFTCHQ", int(number));
    bool found = false;
    if (relate4querySet(relation, query) == 0) found = relate4top(relation) == r4success;
    // The 0 keeps the table open: PostCheque still has to append its row to this same ucheque.
    relate4free(relation, 0);
    // CodeBase calls return early while a negative error code is set, so the code is reset before
    // the posting goes on.
    if (doc.m_engine && error4code(doc.m_engine) < 0) error4set(doc.m_engine, 0);
    return found;
}

}  // namespace

ChequeCheck CheckChequeEntry(CSettlementDoc& doc, const ChequeEntry& entry) {
    // The details test is made here, after the balance-sheet question, so CheckBeforeLock
    // gets none.
    switch (CheckBeforeLock(entry.amount, entry.date, "", kChequeLimit)) {
    case EntryProblem::None: break;
    case EntryProblem::Amount:
        // One Amount problem covers both ends of the range, and the rounded sign tells them apart:
        // 0.004 rounds to 0.00 and is too small, 10,000,000.01 stays positive and is too large.
        if (RoundAmount(entry.amount, 2) > 0) {
            ShowMessageBox(kChequeTooLargeMessage, MB_OK);
            return ChequeCheck::TooLarge;
        }
        ShowMessageBox(kChequeTooSmallMessage, MB_OK);
        return ChequeCheck::TooSmall;
    case EntryProblem::Date: ShowMessageBox(kInvalidReceiptDateMessage, MB_OK); return ChequeCheck::Date;
    case EntryProblem::FutureDeclined: return ChequeCheck::FutureDeclined;
    case EntryProblem::InterestBearing: break;
    }
    if (BalanceSheetHasCheque(doc, entry.reference) && ShowMessageBox(kChequesIssuedQuestion, MB_YESNO) != IDYES)
        return ChequeCheck::BalanceSheetDeclined;
    CString details = entry.details;
    // The upper-casing is done on a copy, so the details are posted in the case they were typed.
    details.MakeUpper();
    if (details.Left(5) == "I B A") {
        ShowMessageBox(kChequeIbaMessage, MB_OK);
        return ChequeCheck::Iba;
    }
    if (CString(entry.payee).Trim().IsEmpty()) {
        ShowMessageBox(kNoPayeeMessage, MB_OK);
        return ChequeCheck::NoPayee;
    }
    return ChequeCheck::Passed;
}

// Does not rely on CheckChequeEntry having run for the payee and for an amount above 0, which it
// tests itself before opening a table. The date, upper limit and "I B A" tests are not repeated
// here, so a caller must run that check first.
ChequePosted PostCheque(CSettlementDoc& doc, const ChequeEntry& e, const ChequeFunds& funds) {
    ChequePosted posted;
    if (CString(e.payee).Trim().IsEmpty()) {
        ShowMessageBox(kNoPayeeMessage, MB_OK);
        posted.outcome = ChequeOutcome::NoPayee;
        return posted;
    }
    const double amount = RoundAmount(e.amount, 2);
    if (!(amount > 0)) {
        posted.outcome = ChequeOutcome::NoAmount;
        return posted;
    }
    TrustPostingRun run(doc, 2);
    // The two entries marked false, props and ureceipt, are read and stay out of the lock group.
    if (!run.Open({{kPropsTable, {kPropsRefIndex}, false},
                   {kTotalsTable, {}},
                   {kLchequeTable, {kLchequeNumIndex}},
                   {kLedgersTable, {kLedgersRefIndex}},
                   {kTransactTable, {kTransactRefIndex, kTransactNumIndex}},
                   {kUchequeTable, {kUchequeRefIndex, kUchequeNumIndex}},
                   {kUreceiptTable, {kUreceiptRefIndex}, false}})) {
        posted.outcome = ChequeOutcome::NotOpened;
        return posted;
    }
    if (!run.Lock(kChequeLockMessage)) {
        posted.outcome = ChequeOutcome::LockRefused;
        return posted;
    }
    if (!run.Begin()) {
        run.Finish(kChequeErrorMessage);
        posted.outcome = run.CommitError() ? ChequeOutcome::CommitError : ChequeOutcome::Failed;
        return posted;
    }
    // Once the transaction has begun, a refusal has to leave through here so that Abandon ends the
    // run. The number, balance and other result fields are still at their defaults then.
    auto refuse = [&](ChequeOutcome outcome) {
        run.Abandon();
        posted.outcome = outcome;
        return posted;
    };

    // The tests on the ledger as it stands under the lock, not as the dialog loaded it.
    DATA4* ledgers = run.Table(kLedgersTable);
    if (SeekLedger(ledgers, e.reference)) {
        const double closing = FieldDouble(ledgers, "CLOSINGBAL");
        // Rounding the difference keeps a binary residue from counting as overdrawn. With 100.00
        // in the ledger a cheque of 100.00 gives 0.00 and passes, while 150.00 gives -50.00 and is
        // tested further.
        if (RoundAmount(closing - amount, 2) < 0) {
            if (!funds.allowNegative) {
                ShowMessageBox(kNegativeRefusedMessage, MB_OK);
                return refuse(ChequeOutcome::Refused);
            }
            // Asked with the locks held, so the balance the user accepts is the one the payment is
            // posted against.
            if (ShowMessageBox(kNegativeQuestion, MB_YESNO) != IDYES) return refuse(ChequeOutcome::Refused);
        }
        // Without a clearance list the uncleared-funds test is skipped. It also runs after a
        // negative balance was accepted, so one payment can meet both tests.
        if (funds.clearance) {
            const UnclearedReceipts uncleared =
                QueryUnclearedReceipts(doc, run.Table(kUreceiptTable), e.reference, *funds.clearance);
            if (UnclearedFundsRefuse(doc, UnclearedDraw::Cheque, uncleared.amount,
                                     FundsAvailable(closing, uncleared.amount, amount)))
                return refuse(ChequeOutcome::Refused);
        }
    }
    // A missing ledger fails below, in the ledger update, with the write error.

    TrustTotals totals(run.Table(kTotalsTable));
    DATA4* lcheque = run.Table(kLchequeTable);
    DATA4* ucheque = run.Table(kUchequeTable);
    const CString date = TextDateToDbf(e.date);
    const CString time = TimeNowText();
    const CString key = ReferenceKey(e.reference);
    // The second-book flag counts for handwritten entries alone; on a printed cheque or an EFT
    // payment it is ignored.
    const bool secondBook = e.secondBook && e.kind == PaymentKind::Handwritten;
    long number = 0;
    const char* prefix = e.kind == PaymentKind::Eft ? "EF" : "CH";
    if (e.kind == PaymentKind::Handwritten) {
        number = ChequeNumberOf(e.numberText);
        // Covers both a text without digits, which reads as -1, and a typed zero.
        if (number < 1) {
            ShowMessageBox(kNoChequeNumberMessage, MB_OK);
            return refuse(ChequeOutcome::NumberMissing);
        }
        // Needed for typed numbers only, as the other two kinds draw theirs from a totals counter
        // below.
        if (ChequeNumberInUse(doc, ucheque, number)) {
            ShowMessageBox(kChequeNumberInUseMessage, MB_OK);
            return refuse(ChequeOutcome::NumberInUse);
        }
    }
    LedgerResult ledger;
    // Each step only while nothing failed, so that one failure shows one engine message.
    auto step = [&](auto write) {
        // Each callable returns an engine code, which Check records in the run. There is no early
        // return, so control still reaches Finish.
        if (!run.Failed()) run.Check(write());
    };
    if (e.kind == PaymentKind::Eft) {
        step([&] {
            double current = 0;
            if (int rc = totals.Read(kNextEft, current)) return rc;
            // The counter's own value, read under the lock, is passed on, so the EFT number shown
            // in the dialog plays no part. llround avoids losing one to truncation when the stored
            // double is slightly low.
            return totals.Draw(kNextEft, long(std::llround(current)), "", date, time, number);
        });
    } else if (e.kind == PaymentKind::Printed) {
        // Here the number shown in the dialog is passed with the message text, and the number
        // assigned comes back in `number`.
        step([&] { return totals.Draw(kNextCheque, ChequeNumberOf(e.numberText), "Cheque %d assigned.", date, time, number); });
    }
    // Must follow the draw, since the text is built from the number assigned: 500 becomes "CH
    // 000500".
    const CString numberText = TransactionName(prefix, number);
    // PRINTFLAG "F": the cheque print process prints it.
    const bool printed = e.kind == PaymentKind::Printed || secondBook;
    step([&] {
        return AppendRow(lcheque, [&] {
            SetFieldDouble(lcheque, "NUMBER", double(number));
            SetFieldText(lcheque, "REFNUM", key);
            SetFieldText(lcheque, "TRANSDATE", date);
            SetFieldText(lcheque, "NAME", e.payee);
            SetFieldText(lcheque, "DETAILS", e.details);
            SetFieldDouble(lcheque, "AMOUNT", amount);
            SetFieldTrue(lcheque, "FIRSTFLAG", true);
            SetFieldTrue(lcheque, "BANKCHFLAG", e.bankCheque && e.kind != PaymentKind::Eft);
            SetFieldTrue(lcheque, "PRINTFLAG", !printed);
            SetFieldTrue(lcheque, "EFTCHQ", e.kind == PaymentKind::Eft);
            SetFieldTrue(lcheque, "CHQBOOK", e.kind == PaymentKind::Handwritten && !secondBook);
            if (secondBook) SetFieldText(lcheque, "CFLAG", "B");
            SetFieldTrue(lcheque, "RESETFLAG", false);
        });
    });
    step([&] {
        // The ledger side takes the amount negative, the log and unpresented rows positive: a
        // 150.00 cheque is -150.00 here. The call fills `ledger`, which the ucheque row and the
        // result read later.
        return PostLedgerMovement(ledgers, run.Table(kTransactTable),
                                  {e.reference, -amount, date, time, e.drawer, numberText, e.payee, e.details},
                                  &ledger);
    });
    if (e.kind == PaymentKind::Handwritten) {
        step([&] {
            double current = 0;
            if (int rc = totals.Read(kNextManualCheque, current)) return rc;
            // Move adds a difference, so the counter is set to number + 1 by way of its current
            // value: at 500, cheque 750 moves it by 251 to 751.
            return totals.Move(kNextManualCheque, double(number + 1) - current, date, time);
        });
    }
    const CString conveyancer = ConveyancerOf(run.Table(kPropsTable), e.reference);
    // A 150.00 payment adds 150.00 to unpresented cheques and takes 150.00 off the trust balance;
    // the log and month totals each rise by 150.00. Cancelling a cheque adjusts these same four
    // records, so a change here needs its counterpart there.
    step([&] { return totals.Move(kUnpresentedCheques, amount, date, time); });
    step([&] { return totals.Move(kTrustBalance, -amount, date, time); });
    step([&] { return totals.Move(kChequeLogTotal, amount); });
    step([&] { return totals.Move(kMonthCheques, amount); });
    step([&] {
        return AppendRow(ucheque, [&] {
            SetFieldDouble(ucheque, "NUMBER", double(number));
            SetFieldText(ucheque, "REFNUM", key);
            // Ties the unpresented row to its statement line in transact, so this append has to
            // come after the ledger step.
            SetFieldDouble(ucheque, "TRANSNUM", double(ledger.transNum));
            SetFieldText(ucheque, "TRANSDATE", date);
            SetFieldText(ucheque, "NAME", e.payee);
            SetFieldText(ucheque, "ADD1", e.details);
            SetFieldDouble(ucheque, "AMOUNT", amount);
            SetFieldTrue(ucheque, "PRESENTED", false);
            SetFieldText(ucheque, "CONVEY", conveyancer);
            // The drawer here is the current user from the document, whereas the statement line
            // carries the drawer shown in the entry.
            SetFieldText(ucheque, "DRAWER", doc.GetUserName(false));
            // Cancellation looks for this "H" to reissue the cheque from the handwritten counter,
            // record 18, instead of record 12.
            if (secondBook) SetFieldText(ucheque, "ADD2", "H");
            SetFieldTrue(ucheque, "EFTCHQ", e.kind == PaymentKind::Eft);
        });
    });
    const bool ok = run.Finish(kChequeErrorMessage);
    // Filled in whatever Finish returned, so a caller should use these values only when the
    // outcome is Posted.
    posted.number = number;
    posted.numberText = numberText;
    posted.transNum = ledger.transNum;
    posted.balance = ledger.balance;
    posted.conveyancer = conveyancer;
    posted.outcome = ok ? ChequeOutcome::Posted : run.CommitError() ? ChequeOutcome::CommitError : ChequeOutcome::Failed;
    return posted;
}

// Cheque and receipt number texts share one parser, so a change to ReceiptNumberOf alters both.
long ChequeNumberOf(const CString& text) { return ReceiptNumberOf(text); }

}  // namespace trust
