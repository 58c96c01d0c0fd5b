// Receiving a receipt: see receipt_posting.h.
#include "trust/receipt_posting.h"

#include "core/date_text.h"
#include "core/money.h"
#include "core/record_fields.h"
#include "core/table_catalog.h"
#include "core/text_helpers.h"
#include "core/user_message.h"
#include "platform/xbase/xbase.h"
#include "trust/ledger_display.h"
#include "trust/posting_run.h"
#include "trust/trust_tables.h"
#include "trust/trust_totals.h"

#include <cstdlib>

namespace trust {

// Checks a receipt entry and posts it to the trust tables as one transaction. CheckReceiptEntry
// runs before any lock and shows its own messages; PostReceipt then opens, locks, begins, writes
// and finishes through one TrustPostingRun. The order of the writes matters, because the drawn
// receipt number goes into the later rows and the ledger's transaction number goes into the
// unpresented row. The first failed write stops the rest, and Finish settles the outcome. The
// helpers at the end resolve payer shortcuts and convert between receipt numbers and their text.
const char kReceiptTooSmallMessage[] = "Must receive amounts more than $0.00";
const char kReceiptTooLargeMessage[] = "Must receive amounts less than $10,000,000.00";
const char kInvalidReceiptDateMessage[] = "The Date you have entered is Invalid.\nWill default to Todays Date";
const char kReceiptIbaMessage[] = "Please use the IBA Menu to do all IBA transactions";
const char kReceiptLockMessage[] = "Unable to receive receipts as the files are in use.\n\rTry again.";
const char kNoPayerMessage[] = "Please enter whom Received from";
const char kReceiptErrorMessage[] = "Error entering receipt.\nPlease retry and if problem persists, contact Ferrowin!";

namespace {
constexpr int kPropsRefIndex = 11;
}  // namespace

ReceiptCheck CheckReceiptEntry(const ReceiptEntry& entry) {
    switch (CheckBeforeLock(entry.amount, entry.date, entry.details, kReceiptLimit)) {
    case EntryProblem::None: return ReceiptCheck::Passed;
    case EntryProblem::Amount:
        // One problem code covers both ends of the range, so the rounded amount tells them apart:
        // 12,000,000.00 is above 0 and too large, while 0.00 or -5.00 is too small.
        if (RoundAmount(entry.amount, 2) > 0) {
            ShowMessageBox(kReceiptTooLargeMessage, MB_OK);
            return ReceiptCheck::TooLarge;
        }
        ShowMessageBox(kReceiptTooSmallMessage, MB_OK);
        return ReceiptCheck::TooSmall;
    case EntryProblem::Date: ShowMessageBox(kInvalidReceiptDateMessage, MB_OK); return ReceiptCheck::Date;
    case EntryProblem::FutureDeclined: return ReceiptCheck::FutureDeclined;
    case EntryProblem::InterestBearing: ShowMessageBox(kReceiptIbaMessage, MB_OK); return ReceiptCheck::Iba;
    }
    return ReceiptCheck::Passed;
}

ReceiptPosted PostReceipt(CSettlementDoc& doc, const ReceiptEntry& e) {
    ReceiptPosted posted;
    TrustPostingRun run(doc, 2);
    // props is only read (the conveyancer); newIntBear is locked though not written, so
    // that no interest-bearing posting runs meanwhile.
    if (!run.Open({{kPropsTable, {kPropsRefIndex}, false},
                   {kTotalsTable, {}},
                   {kLreceiptTable, {kLreceiptNumIndex}},
                   {kLedgersTable, {kLedgersRefIndex}},
                   {kTransactTable, {kTransactRefIndex, kTransactNumIndex}},
                   {kUreceiptTable, {kUreceiptRefIndex, kUreceiptNumIndex}},
                   {kNewIntBearTable, {kNewIntBearRefIndex}}})) {
        posted.outcome = ReceiptOutcome::NotOpened;
        return posted;
    }
    if (!run.Lock(kReceiptLockMessage)) {
        posted.outcome = ReceiptOutcome::LockRefused;
        return posted;
    }
    // The caller's checks do not cover the payer, so it is tested here, on a trimmed copy that
    // leaves the stored name as typed.
    if (CString(e.receivedFrom).Trim().IsEmpty()) {
        // The tables go before the message, so no other station waits on an open box.
        run.Abandon();
        ShowMessageBox(kNoPayerMessage, MB_OK);
        posted.outcome = ReceiptOutcome::NoPayer;
        return posted;
    }
    const double amount = RoundAmount(e.amount, 2);
    // Rounding comes first, so an amount that rounds to 0.00 is turned away before the transaction
    // begins. The negated test also catches a value that is not a number.
    if (!(amount > 0)) {
        run.Abandon();
        posted.outcome = ReceiptOutcome::NoAmount;
        return posted;
    }
    if (!run.Begin()) {
        run.Finish(kReceiptErrorMessage);
        posted.outcome = run.CommitError() ? ReceiptOutcome::CommitError : ReceiptOutcome::Failed;
        return posted;
    }

    TrustTotals totals(run.Table(kTotalsTable));
    DATA4* lreceipt = run.Table(kLreceiptTable);
    DATA4* ureceipt = run.Table(kUreceiptTable);
    const CString date = TextDateToDbf(e.date);
    const CString time = TimeNowText();
    const CString key = ReferenceKey(e.reference);
    // The first type never counts as a cheque, even when banked is set. Type 0 therefore gives
    // MODEFLAG "Y", type 2 banked gives "N" and type 2 not banked gives "T".
    const bool cheque = e.typeIndex != 0 && e.banked;
    CString drawer = e.receivedFrom;
    if (cheque && !CString(e.drawerName).Trim().IsEmpty()) drawer = e.drawerName;
    CString bankCode = e.bankCode;
    bankCode.MakeUpper();
    long number = 0;
    LedgerResult ledger;
    // Each step only while nothing failed, so that one failure shows one engine message.
    auto step = [&](auto write) {
        // The write is passed as a callable so that it does not run at all once the run has
        // failed; Check records the result for the steps after it.
        if (!run.Failed()) run.Check(write());
    };
    // This must be the first step: it fills number, which the log row, the ledger line and the
    // unpresented row all carry. The number shown in the dialog is only a request, and an
    // unreadable one is passed as -1.
    step([&] {
        return totals.Draw(kNextReceipt, ReceiptNumberOf(e.receiptNumber), "Receipt %d assigned.", date, time, number);
    });
    step([&] {
        return AppendRow(lreceipt, [&] {
            SetFieldDouble(lreceipt, "NUMBER", double(number));
            SetFieldText(lreceipt, "REFNUM", key);
            SetFieldText(lreceipt, "TRANSDATE", date);
            SetFieldText(lreceipt, "NAME", e.receivedFrom);
            SetFieldText(lreceipt, "DETAILS", e.details);
            SetFieldDouble(lreceipt, "AMOUNT", amount);
            SetFieldText(lreceipt, "ADDRESS", e.fromAddress);
            SetFieldText(lreceipt, "DRAWER", drawer);
            // ResetPrintFlags selects receipts by FIRSTFLAG together with PRINTFLAG, so this row
            // can be reset once its PRINTFLAG has been set.
            SetFieldTrue(lreceipt, "FIRSTFLAG", true);
            SetFieldText(lreceipt, "MODEFLAG", e.typeIndex == 0 ? "Y" : cheque ? "N" : "T");
            if (cheque) {
                SetFieldText(lreceipt, "CHEQNUM", e.chequeNumber);
                SetFieldText(lreceipt, "BANKCODE", bankCode);
                SetFieldText(lreceipt, "BANKBRANCH", e.bankBranch);
            }
            SetFieldTrue(lreceipt, "PRINTFLAG", false);
            SetFieldTrue(lreceipt, "RESETFLAG", false);
        });
    });
    // Fills ledger, whose transNum the ureceipt row stores, so it has to come before that row.
    step([&] {
        return PostLedgerMovement(run.Table(kLedgersTable), run.Table(kTransactTable),
                                  {e.reference, amount, date, time, e.receiver, TransactionName("RE", number),
                                   e.receivedFrom, e.details},
                                  &ledger);
    });
    const CString conveyancer = ConveyancerOf(run.Table(kPropsTable), e.reference);
    // The first two totals are stamped with date and time; the next two change by the amount
    // alone.
    step([&] { return totals.Move(kUnpresentedReceipts, amount, date, time); });
    step([&] { return totals.Move(kTrustBalance, amount, date, time); });
    step([&] { return totals.Move(kReceiptLogTotal, amount); });
    step([&] { return totals.Move(kMonthReceipts, amount); });
    step([&] {
        return AppendRow(ureceipt, [&] {
            CString type;
            type.Format("%d", e.typeIndex);
            SetFieldDouble(ureceipt, "NUMBER", double(number));
            SetFieldText(ureceipt, "REFNUM", key);
            SetFieldDouble(ureceipt, "TRANSNUM", double(ledger.transNum));
            SetFieldText(ureceipt, "TRANSDATE", date);
            SetFieldText(ureceipt, "NAME", e.receivedFrom);
            SetFieldDouble(ureceipt, "AMOUNT", amount);
            SetFieldText(ureceipt, "CONVEY", conveyancer);
            // DRAWER here holds the user's name, unlike the lreceipt column of the same name,
            // which holds the payer or the cheque's drawer.
            SetFieldText(ureceipt, "DRAWER", doc.GetUserName(false));
            SetFieldTrue(ureceipt, "PRESENTED", false);
            SetFieldText(ureceipt, "TYPE", type);
        });
    });
    const bool ok = run.Finish(kReceiptErrorMessage);
    // These are copied whatever the outcome. After a failure they may hold values from writes that
    // were not kept, so test outcome before using them.
    posted.number = number;
    posted.transNum = ledger.transNum;
    posted.balance = ledger.balance;
    posted.outcome = ok ? ReceiptOutcome::Posted : run.CommitError() ? ReceiptOutcome::CommitError : ReceiptOutcome::Failed;
    return posted;
}

CString ResolvePayerName(const CString& typed, const CString& sellerNames, const CString& buyerNames) {
    // Only the copy is trimmed and capitalised for the comparison: " v " gives the seller names,
    // while other text reaches ProperCaseName as typed.
    CString word = typed;
    word.Trim();
    word.MakeUpper();
    if (word == "V" || word == "VENDOR") return sellerNames;
    if (word == "P" || word == "PURCHASER") return buyerNames;
    return ProperCaseName(typed, false);
}

CString ReceiptNumberText(long number) { return TransactionName("RE", number); }

long ReceiptNumberOf(const CString& text) {
    // "RE 000123" leaves "000123" and gives 123, with base 10 keeping the leading zeros from
    // meaning octal. "RE " and "RE 12a" give -1, since the rest must be digits alone.
    if (text.GetLength() <= 3) return -1;
    const CString digits = CString(text.Mid(3)).Trim();
    if (digits.IsEmpty() || digits.SpanIncluding("0123456789") != digits) return -1;
    return std::strtol(digits, nullptr, 10);
}

}  // namespace trust
