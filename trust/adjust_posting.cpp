// Adjusting an unpresented amount: see adjust_posting.h.
#include "trust/adjust_posting.h"

#include "core/money.h"
#include "core/record_fields.h"
#include "core/table_access.h"
#include "core/user_message.h"
#include "platform/xbase/xbase.h"
#include "trust/item_rows.h"
#include "trust/ledger_display.h"
#include "trust/posting_run.h"
#include "trust/trust_tables.h"
#include "trust/trust_totals.h"

#include <cstring>

namespace trust {

// Changes the amount and date of an unpresented cheque or receipt and carries the difference
// through the ledger, its transact rows, the log and the trust totals. LookUpAdjustItem reads the
// item and closes its table again; AdjustItem later takes a request with the original and new
// amounts and does the posting. Because these are separate calls, AdjustItem tests the presented
// and deleted states again under its own lock. Its writes run as steps between Begin and Finish
// and share the run's failure state, so a failed step stops those after it. AdjustText words the
// messages of both.
const char kAdjustTooLargeMessage[] = "Adjustment must be less than $10,000,000.00";
const char kAdjustTooSmallMessage[] = "Adjustment would result in Amount $0.00 or less!";
const char kAdjustLockMessage[] = "Unable to Lock files as the Trust is in use.";
const char kAdjustErrorMessage[] =
    "Error when adjusting account.\nPlease re-try and if problem persists, contact Ferrowin";

namespace {

const char kIbaAdjustMessage[] =
    "Interest Bearing Account\n\nThe transaction was to or from\nan Interest Bearing Account,\nit is not possible to "
    "adjust\nthe amount of the transaction.";

// The first live row of the ledger's transact rows named `numberText` decides; the table
// stands on the order REFNUM.
bool IsInterestBearingItem(DATA4* transact, const CString& reference, const CString& numberText) {
    // A blank reference names no ledger, so nothing is sought and the item counts as not interest
    // bearing.
    if (CString(reference).Trim().IsEmpty()) return false;
    const CString key = ReferenceKey(reference);
    for (int rc = d4seek(transact, key); rc == r4success; rc = d4seekNext(transact, key)) {
        // Other items share the same reference, so rows are passed over until a live one carries
        // this item's number.
        if (d4deleted(transact) || FieldTextTrimmed(transact, "NUMBER") != numberText) continue;
        return FieldTextTrimmed(transact, "DETAILS").Left(5) == "I B A";
    }
    return false;
}

// Every live transact row of the ledger named `numberText` takes the item's date.
int AlignItemDates(DATA4* transact, const CString& reference, const CString& numberText, const CString& dbfDate) {
    // With no reference there is no ledger to walk; 0 reports success to the calling step.
    if (CString(reference).Trim().IsEmpty()) return 0;
    const CString key = ReferenceKey(reference);
    for (int rc = d4seek(transact, key); rc == r4success; rc = d4seekNext(transact, key)) {
        // Rows that already hold the date are passed over, which saves a write and covers the
        // adjustment row AdjustItem has just appended.
        if (d4deleted(transact) || FieldTextTrimmed(transact, "NUMBER") != numberText ||
            FieldTextTrimmed(transact, "TRANSDATE") == dbfDate)
            continue;
        // TRANSDATE is not part of the REFNUM order being walked, so changing it does not disturb
        // the next d4seekNext.
        SetFieldText(transact, "TRANSDATE", dbfDate);
        // The first failed flush ends the walk, and its code goes back to the step so that the run
        // fails.
        if (int w = FlushRow(transact)) return w;
    }
    return 0;
}

}  // namespace

// Picks the wording by the key in `which`; an unknown key gives an empty string. The "question"
// text is itself a format: the doubled percent sign leaves "$%.02f" in place, and AdjustItem fills
// in the difference with a second Format.
CString AdjustText(ItemKind kind, const char* which) {
    const bool cheque = kind == ItemKind::Cheque;
    const char* item = cheque ? "Cheque" : "Receipt";
    CString text;
    if (!std::strcmp(which, "invalid")) text.Format("Invalid %s Number", item);
    else if (!std::strcmp(which, "cancelled")) text.Format("Cannot Adjust %s as it has been Cancelled", item);
    else if (!std::strcmp(which, "presented-lookup"))
        text = cheque ? "This Cheque has already been Presented!\nIt cannot be adjusted"
                      : "This Receipt has already been Presented!\nIt cannot be adjusted?";
    else if (!std::strcmp(which, "presented-posting"))
        text.Format("This %s has already been presented!\nIt cannot be adjusted", item);
    else if (!std::strcmp(which, "no-reference"))
        text.Format("There is no Reference number associated with this %s!\nPlease select Reference Number from the List!",
                    item);
    else if (!std::strcmp(which, "refused")) text.Format("Unable to adjust %s!", item);
    else if (!std::strcmp(which, "question")) text.Format("%s about to be Adjusted by $%%.02f\nContinue (Y/N)?", item);
    return text;
}

AdjustLookup LookUpAdjustItem(CSettlementDoc& doc, ItemKind kind, long number, const ChooseLedger& choose,
                              AdjustItemInfo& item) {
    // The item is cleared first, so an early return never leaves details of an earlier look-up
    // behind.
    item = AdjustItemInfo{};
    if (number == 0) return AdjustLookup::Empty;
    const bool cheque = kind == ItemKind::Cheque;
    DATA4* table = nullptr;
    if (!OpenNumbered(doc, &table, kind, false))
        return AdjustLookup::NotOpened;
    // A cheque is found by query and a receipt by a seek on its number; either way the table must
    // stand on the row, as the field reads below depend on it.
    const bool found = cheque ? PositionOnFirst(doc, table, UnpresentedChequeQuery(number))
                              : d4seekDouble(table, double(number)) == r4success;
    if (!found) {
        d4close(table);
        ShowMessageBox(AdjustText(kind, "invalid"), MB_OK);
        return AdjustLookup::Invalid;
    }
    item.number = number;
    item.presented = FieldTrue(table, "PRESENTED");
    // Cancelled means deleted but not presented. A row that is both deleted and presented goes on
    // and is reported as presented.
    if (d4deleted(table) && !item.presented) {
        d4close(table);
        ShowMessageBox(AdjustText(kind, "cancelled"), MB_OK);
        return AdjustLookup::Cancelled;
    }
    item.reference = FieldTextTrimmed(table, "REFNUM");
    item.amountText = FieldTextTrimmed(table, "AMOUNT").Trim();
    item.amount = FieldDouble(table, "AMOUNT");
    item.dbfDate = FieldTextTrimmed(table, "TRANSDATE");
    item.name = FieldTextTrimmed(table, "NAME");
    // Everything needed has been copied into the item by now, so the table is closed before any
    // further message or the ledger choice waits on the user.
    d4close(table);
    // The user may pick a ledger for an item without a reference. If there is no chooser, or it
    // returns false, the reference stays empty and the look-up still goes on.
    if (item.reference.IsEmpty()) {
        ShowMessageBox(AdjustText(kind, "no-reference"), MB_OK);
        CString chosen;
        if (choose && choose(chosen)) item.reference = chosen.TrimRight();
    }
    LedgerDisplay ledger;
    // A ledger that cannot be read is no error here; the vendor, purchaser and property fields
    // just stay blank.
    if (!item.reference.IsEmpty() && ReadLedgerDisplay(doc, item.reference, ledger) == LedgerLookup::Found) {
        item.vendor = ledger.vendor;
        item.purchaser = ledger.purchaser;
        item.propertyAddress = ledger.propertyAddress;
    }
    // Tested last so that the caller has the item's details to show even though it cannot be
    // adjusted.
    if (item.presented) {
        ShowMessageBox(AdjustText(kind, "presented-lookup"), MB_OK);
        return AdjustLookup::Presented;
    }
    return AdjustLookup::Found;
}

AdjustOutcome AdjustItem(CSettlementDoc& doc, const AdjustRequest& r) {
    const bool cheque = r.kind == ItemKind::Cheque;
    // Both amounts are rounded to cents before they are compared, so 100.004 against 100.00 counts
    // as unchanged and 0.004 is refused as zero.
    const double newAmount = RoundAmount(r.newAmount, 2);
    const double original = RoundAmount(r.original, 2);
    if (newAmount == original) return AdjustOutcome::Unchanged;
    // The limit itself is refused too; an amount must lie below it.
    if (newAmount >= kAdjustLimit) {
        ShowMessageBox(kAdjustTooLargeMessage, MB_OK);
        return AdjustOutcome::AmountRefused;
    }
    if (newAmount <= 0) {
        ShowMessageBox(kAdjustTooSmallMessage, MB_OK);
        return AdjustOutcome::AmountRefused;
    }
    // The signed change drives every posting below. From 100.00 to 80.00 gives d = -20.00, and
    // from 100.00 to 130.00 gives 30.00.
    const double d = RoundAmount(newAmount - original, 2);
    CString question;
    question.Format(AdjustText(r.kind, "question"), d);
    if (ShowMessageBox(question, MB_YESNO | MB_ICONQUESTION) != IDYES) return AdjustOutcome::AmountRefused;

    TrustPostingRun run(doc, 2);
    if (!run.Open({{kTotalsTable, {}},
                   {kTransactTable, {kTransactNumIndex, kTransactRefIndex}},
                   {kLchequeTable, {kLchequeNumIndex}},
                   {kLreceiptTable, {kLreceiptNumIndex}},
                   {kLedgersTable, {kLedgersRefIndex}},
                   {kUchequeTable, {kUchequeNumIndex}},
                   {kUreceiptTable, {kUreceiptNumIndex}}}))
        return AdjustOutcome::NotOpened;
    // The lock comes before the ledger balance and the unpresented row are read, since the new
    // values written later are worked out from those reads.
    if (!run.Lock(kAdjustLockMessage)) return AdjustOutcome::LockRefused;

    DATA4* transact = run.Table(kTransactTable);
    DATA4* ledgers = run.Table(kLedgersTable);
    DATA4* log = run.Table(cheque ? kLchequeTable : kLreceiptTable);
    DATA4* unpresented = run.Table(cheque ? kUchequeTable : kUreceiptTable);
    TrustTotals totals(run.Table(kTotalsTable));
    const CString numberText = TransactionName(cheque ? "CH" : "RE", r.number);
    // Checked before Begin, so the run is abandoned with no posting started.
    if (IsInterestBearingItem(transact, r.reference, numberText)) {
        ShowMessageBox(kIbaAdjustMessage, MB_OK);
        run.Abandon();
        return AdjustOutcome::InterestBearing;
    }
    if (!run.Begin()) {
        run.Finish(kAdjustErrorMessage);
        return run.CommitError() ? AdjustOutcome::CommitError : AdjustOutcome::Failed;
    }
    const CString today = TodayDbf();
    const CString now = TimeNowText();
    const CString key = ReferenceKey(r.reference);
    const CString user = doc.GetUserName(false);
    // Shows the specific reason if there is one, abandons the run, then shows the general refusal.
    // Callers pass nullptr when they have already shown a message or have no specific one.
    auto refuse = [&](const char* message) {
        if (message) ShowMessageBox(AdjustText(r.kind, message), MB_OK);
        run.Abandon();
        ShowMessageBox(AdjustText(r.kind, "refused"), MB_OK);
        return AdjustOutcome::Refused;
    };
    // Each write goes through here: it is skipped once the run has failed, otherwise its result
    // code goes to Check. Later steps can therefore rely on the earlier ones having succeeded.
    auto step = [&](auto write) {
        if (!run.Failed()) run.Check(write());
    };

    // The log row of a receipt is read first: its payment mode goes into an adjustment row.
    bool logFound = false, logPrinted = true;
    // This value stays when no live log row is found for the receipt.
    CString modeFlag = "T";
    if (!cheque) {
        logFound = SeekLiveNumber(log, r.number);
        if (logFound) {
            logPrinted = FieldTrue(log, "PRINTFLAG");
            modeFlag = FieldTextTrimmed(log, "MODEFLAG");
        }
    } else {
        logFound = PositionOnFirst(doc, log, UnpresentedChequeQuery(r.number) + " .AND. .NOT. DELETED()");
        if (logFound) logPrinted = FieldTrue(log, "PRINTFLAG");
    }

    const bool ledgerFound = !CString(r.reference).Trim().IsEmpty() && SeekLedger(ledgers, r.reference);
    // A cheque without its ledger is refused at once with a message. A receipt marks the run as
    // failed instead, so the steps below are skipped and Finish ends the run.
    if (cheque && !ledgerFound) {
        CString message;
        message.Format("Unable to locate ledger %s. Please report error to Ferrowin", (LPCTSTR)r.reference);
        ShowMessageBox(message, MB_OK);
        return refuse(nullptr);
    }
    if (!ledgerFound) run.Fail();
    // A cheque takes money out of the ledger, so its change counts in reverse. With a balance of
    // 500.00 and d = -20.00, a cheque leaves 520.00 and a receipt 480.00.
    const double newBalance = ledgerFound ? RoundAmount(FieldDouble(ledgers, "CLOSINGBAL") + (cheque ? -d : d), 2) : 0;
    // One number serves both the new transact row and the ledger's TRANSTOT: a total of 7 gives
    // row 8 and a new total of 8.
    const long transNum = ledgerFound ? long(FieldDouble(ledgers, "TRANSTOT")) + 1 : 0;

    const bool rowFound = cheque ? PositionOnFirst(doc, unpresented, UnpresentedChequeQuery(r.number))
                                 : d4seekDouble(unpresented, double(r.number)) == r4success;
    if (!rowFound) return refuse(nullptr);
    if (FieldTrue(unpresented, "PRESENTED")) return refuse("presented-posting");
    // Cancelled on another workstation since the look-up.
    if (d4deleted(unpresented)) return refuse("cancelled");
    // The unpresented row takes the full new amount, while the transact row below records just the
    // difference.
    step([&] {
        SetFieldText(unpresented, "TRANSDATE", r.dbfDate);
        SetFieldDouble(unpresented, "AMOUNT", newAmount);
        return FlushRow(unpresented);
    });
    step([&] {
        return AppendRow(transact, [&] {
            SetFieldText(transact, "DETAILS", cheque ? "CHEQUE ADJUSTED" : "RECEIPT ADJUSTED");
            SetFieldText(transact, "REFNUM", key);
            SetFieldDouble(transact, "TRANSNUM", double(transNum));
            SetFieldText(transact, "TRANSDATE", r.dbfDate);
            SetFieldText(transact, "TRANSTIME", now);
            SetFieldText(transact, "TRANSNAME", user);
            SetFieldText(transact, "NUMBER", numberText);
            SetFieldText(transact, "NAME", r.name);
            SetFieldDouble(transact, "AMOUNT", cheque ? -d : d);
            SetFieldDouble(transact, "BALANCE", newBalance);
        });
    });
    // The ledger is sought again so that the table stands on its row for the write; -1 fails the
    // run if it is gone. The balance matches the one stored in the transact row.
    step([&] {
        if (!SeekLedger(ledgers, r.reference)) return -1;
        SetFieldDouble(ledgers, "CLOSINGBAL", newBalance);
        SetFieldDouble(ledgers, "TRANSTOT", double(transNum));
        return FlushRow(ledgers);
    });
    // The trust balance moves against the cheque totals but with the receipt totals. For d =
    // -20.00 on a cheque, unpresented cheques, the log total and the month's cheques fall by 20.00
    // and the trust balance rises by 20.00.
    if (cheque) {
        step([&] { return totals.Move(kUnpresentedCheques, d, today, now); });
        step([&] { return totals.Move(kChequeLogTotal, d); });
        step([&] { return totals.Move(kTrustBalance, -d, today, now); });
        step([&] { return totals.Move(kMonthCheques, d); });
    } else {
        step([&] { return totals.Move(kUnpresentedReceipts, d, today, now); });
        step([&] { return totals.Move(kReceiptLogTotal, d); });
        step([&] { return totals.Move(kTrustBalance, d, today, now); });
        step([&] { return totals.Move(kMonthReceipts, d); });
    }
    // An unprinted log row is overwritten with the new amount; a printed or missing one gets an
    // extra row holding the difference. For 100.00 to 80.00 the log holds either one row of 80.00
    // or rows of 100.00 and -20.00, which agrees with the log total having moved by d.
    if (logFound && !logPrinted) {
        // Still to be printed: the printed item shows the new amount.
        step([&] {
            if (!(cheque ? PositionOnFirst(doc, log, UnpresentedChequeQuery(r.number) + " .AND. .NOT. DELETED()")
                         : SeekLiveNumber(log, r.number)))
                return -1;
            SetFieldDouble(log, "AMOUNT", newAmount);
            SetFieldText(log, "TRANSDATE", r.dbfDate);
            return FlushRow(log);
        });
    } else {
        step([&] {
            return AppendRow(log, [&] {
                SetFieldDouble(log, "NUMBER", double(r.number));
                SetFieldText(log, "REFNUM", key);
                SetFieldText(log, "TRANSDATE", r.dbfDate);
                SetFieldText(log, "NAME", r.name);
                SetFieldDouble(log, "AMOUNT", d);
                if (cheque) {
                    SetFieldText(log, "DETAILS", "CHEQUE ADJUSTED");
                    SetFieldTrue(log, "BANKCHFLAG", false);
                    SetFieldTrue(log, "EFTCHQ", false);
                } else {
                    SetFieldText(log, "DETAILS", "RECEIPT ADJUSTED");
                    SetFieldText(log, "DRAWER", "RECEIPT ADJUSTED");
                    SetFieldText(log, "MODEFLAG", modeFlag);
                }
                // Marked as printed, so the PRINTFLAG test above would not take this row for one
                // still to be printed.
                SetFieldTrue(log, "PRINTFLAG", true);
                SetFieldTrue(log, "RESETFLAG", false);
            });
        });
    }
    // Inside the transaction, so the alignment commits with the adjustment or not at all.
    step([&] { return AlignItemDates(transact, r.reference, numberText, r.dbfDate); });
    // Success is reported only after Finish accepts the whole run; a commit error is kept apart
    // from other failures so that the caller can tell them from each other.
    if (run.Finish(kAdjustErrorMessage)) return AdjustOutcome::Adjusted;
    return run.CommitError() ? AdjustOutcome::CommitError : AdjustOutcome::Failed;
}

}  // namespace trust
