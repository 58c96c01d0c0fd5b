// Cancelling cheques and receipts: see cancel_posting.h.
#include "trust/cancel_posting.h"

#include "core/money.h"
#include "core/table_access.h"
#include "core/table_catalog.h"
#include "core/date_text.h"
#include "core/record_fields.h"
#include "core/user_message.h"
#include "platform/xbase/xbase.h"
#include "trust/item_rows.h"
#include "trust/ledger_display.h"
#include "trust/posting_run.h"
#include "trust/trust_tables.h"
#include "trust/trust_totals.h"

#include <algorithm>
#include <cmath>

namespace trust {

const char kCancelInvalidNumberMessage[] = "Invalid Number";
const char kCancelInvalidRangeMessage[] = "Invalid Range to be deleted!  Cannot process.";
const char kCancelFailedMessage[] =
    "Unable to cancel transaction!\nPlease re-enter data and try again.\n\nIf problem persists, please contact Ferrowin";
const char kCancelIbaMessage[] = "Please use the IBA Cancel Menu to cancel IBA transactions";
const char kCancelMaximum[] = "THE MAXIMUM YOU CAN CANCEL AT ONE TIME IS 5";
const char kReallySure[] = "ARE YOU REALLY, REALLY SURE !!!";
const char kLastChance[] = "LAST CHANCE !!!";

namespace {

constexpr int kBalanceRefIndex = 9;
constexpr int kChequeLines = 30;
const char kStruckOut[] = "_________";

void ReadItemFields(DATA4* table, CancelItemInfo& item) {
    item.number = long(FieldDouble(table, "NUMBER"));
    item.reference = FieldTextTrimmed(table, "REFNUM");
    item.storedReference = item.reference;
    item.amountText = FieldTextTrimmed(table, "AMOUNT").Trim();
    item.dateText = DbfDateToText(FieldTextTrimmed(table, "TRANSDATE"));
    item.name = FieldTextTrimmed(table, "NAME");
    item.transNum = long(FieldDouble(table, "TRANSNUM"));
    item.details = FieldTextTrimmed(table, "ADD1");
    if (item.details.IsEmpty()) item.details = "No Information";
}

// After the row was read: an item without reference takes one from the finder; the
// ledger's names.
void CompleteItem(CSettlementDoc& doc, ItemKind kind, bool eft, const ChooseLedger& choose, CancelItemInfo& item) {
    if (item.reference.IsEmpty()) {
        if (!eft) item.onlyThisNumber = true;
        ShowMessageBox(eft ? CString("There is no Reference number associated with this EFT!\nPlease select Reference "
                                     "Number from the List!")
                           : AdjustText(kind, "no-reference"),
                       MB_OK);
        CString chosen;
        if (choose && choose(chosen)) item.reference = chosen.TrimRight();
    }
    LedgerDisplay ledger;
    if (!item.reference.IsEmpty() && ReadLedgerDisplay(doc, item.reference, ledger) == LedgerLookup::Found) {
        item.vendor = ledger.vendor;
        item.purchaser = ledger.purchaser;
        item.propertyAddress = ledger.propertyAddress;
    }
}

CString RangeQuery(ItemKind kind, bool eft, long first, long last, const CString& reference, long transNum) {
    CString query;
    if (eft)
        query.Format("NUMBER = %ld  .AND. REFNUM = %s .AND. TRANSNUM = %ld .AND. EFTCHQ .AND. .NOT. PRESENTED .AND. "
                     ".NOT. DELETED()",
                     first, xbase::quoteLiteral(std::string(ReferenceKey(reference))).c_str(), transNum);
    else if (kind == ItemKind::Receipt)
        query.Format("NUMBER >= %ld .AND. NUMBER <= %ld .AND. .NOT. PRESENTED .AND. .NOT. DELETED()", first, last);
    else
        query.Format("NUMBER >= %ld .AND. NUMBER <= %ld .AND. .NOT. PRESENTED .AND. .NOT. EFTCHQ .AND. .NOT. DELETED()",
                     first, last);
    return query;
}

// The rows the run cancels, in NUMBER order, taken before anything is written so that the
// rows the run appends are never visited.
std::vector<long> RowsToCancel(CSettlementDoc& doc, DATA4* unpresented, const CString& query, long first, long last) {
    std::vector<std::pair<long, long>> rows;  // number, record
    for (long record : RecordsOfQuery(doc, unpresented, query)) {
        if (d4go(unpresented, record) != r4success) continue;
        const long number = long(FieldDouble(unpresented, "NUMBER"));
        if (number >= first && number <= last) rows.emplace_back(number, record);
    }
    std::stable_sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<long> records;
    for (const auto& row : rows) records.push_back(row.second);
    return records;
}

// The first confirmation's line 1 for receipts that end of day already put on a printed
// deposit slip: the money has gone to the bank, which the user must know before cancelling.
CString DepositSlipLine(DATA4* unpresented, const std::vector<long>& records) {
    if (!FindField(unpresented, "DEPOSITNUM")) return CString();
    std::vector<long> deposits;
    for (long record : records) {
        if (d4go(unpresented, record) != r4success) continue;
        const long deposit = long(FieldDouble(unpresented, "DEPOSITNUM"));
        if (deposit != 0 && std::find(deposits.begin(), deposits.end(), deposit) == deposits.end())
            deposits.push_back(deposit);
    }
    if (deposits.empty()) return CString();
    std::sort(deposits.begin(), deposits.end());
    CString numbers;
    for (long deposit : deposits) {
        CString one;
        one.Format(numbers.IsEmpty() ? "%06ld" : ", %06ld", deposit);
        numbers += one;
    }
    CString line;
    line.Format("** Receipt(s) on Deposit %s **", numbers.GetString());
    return line;
}

// Whether a live item of the selection still waits in the log to be printed.
bool HoldsUnprinted(CSettlementDoc& doc, DATA4* unpresented, DATA4* log, const std::vector<long>& records, ItemKind kind,
                    bool eft) {
    for (long record : records) {
        if (d4go(unpresented, record) != r4success) continue;
        CString query;
        query.Format("NUMBER = %ld .AND. .NOT. PRINTFLAG .AND. .NOT. DELETED()",
                     long(FieldDouble(unpresented, "NUMBER")));
        if (kind == ItemKind::Cheque) query += eft ? " .AND. EFTCHQ" : " .AND. .NOT. EFTCHQ";
        if (PositionOnFirst(doc, log, query)) return true;
    }
    return false;
}

}  // namespace

CancelLookup LookUpCancelItem(CSettlementDoc& doc, ItemKind kind, long number, const ChooseLedger& choose,
                              CancelItemInfo& item) {
    item = CancelItemInfo{};
    if (number == 0) return CancelLookup::Empty;
    const bool cheque = kind == ItemKind::Cheque;
    DATA4* table = nullptr;
    if (!OpenNumbered(doc, &table, kind, false))
        return CancelLookup::NotOpened;
    const CString query = UnpresentedChequeQuery(number) + " .AND. .NOT. DELETED()";
    const bool found = cheque ? PositionOnFirst(doc, table, query) : SeekLiveNumber(table, number);
    if (!found || FieldTrue(table, "PRESENTED")) {
        d4close(table);
        return CancelLookup::NotFound;
    }
    ReadItemFields(table, item);
    d4close(table);
    bool printed = true;
    DATA4* log = nullptr;
    if (!OpenNumbered(doc, &log, kind, true))
        return CancelLookup::NotOpened;
    if (cheque ? PositionOnFirst(doc, log, query) : d4seekDouble(log, double(number)) == r4success)
        printed = FieldTrue(log, "PRINTFLAG");
    d4close(log);
    if (!printed) {
        ShowMessageBox(cheque ? "Cheque(s) Must be Printed before Cancelling" : "Receipt(s) Must be Printed before Cancelling",
                       MB_OK);
        item = CancelItemInfo{};
        return CancelLookup::NotPrinted;
    }
    CompleteItem(doc, kind, false, choose, item);
    return CancelLookup::Found;
}

CancelLookup LookUpCancelEft(CSettlementDoc& doc, long record, const ChooseLedger& choose, CancelItemInfo& item) {
    item = CancelItemInfo{};
    DATA4* table = nullptr;
    if (!OpenNumbered(doc, &table, ItemKind::Cheque, false)) return CancelLookup::NotOpened;
    if (GoRecordChecked(table, record) != 0) {
        d4close(table);
        return CancelLookup::NotFound;
    }
    ReadItemFields(table, item);
    d4close(table);
    CompleteItem(doc, ItemKind::Cheque, true, choose, item);
    return CancelLookup::Found;
}

CancelResult CancelItems(CSettlementDoc& doc, const CancelRequest& rq, const ConfirmCancel& confirm,
                         const ChooseLedger& choose) {
    CancelResult out;
    const bool cheque = rq.kind == ItemKind::Cheque;
    const bool eft = cheque && rq.eft;
    const bool reissue = cheque && !eft && rq.reissue;
    const long first = rq.first;
    long last = rq.last;
    if ((first == 0 && !eft) || (eft && !rq.eftPicked)) {
        ShowMessageBox(kCancelInvalidNumberMessage, MB_OK);
        out.outcome = CancelOutcome::InvalidNumber;
        return out;
    }
    if (eft) last = first;
    CString reference = CString(rq.reference).TrimRight();
    if (last < first) {
        ShowMessageBox(kCancelInvalidRangeMessage, MB_OK);
        reference.Empty();
    }
    if (reference.IsEmpty()) {
        out.outcome = CancelOutcome::NoReference;
        return out;
    }

    TrustPostingRun run(doc, 2);
    if (!run.Open({{kTotalsTable, {}},
                   {kTransactTable, {kTransactNumIndex, kTransactRefIndex}},
                   {kLchequeTable, {kLchequeNumIndex}},
                   {kLreceiptTable, {kLreceiptNumIndex}},
                   {kLedgersTable, {kLedgersRefIndex}},
                   {kUchequeTable, {kUchequeRefIndex, kUchequeNumIndex}},
                   {kUreceiptTable, {kUreceiptRefIndex, kUreceiptNumIndex}},
                   {kBalanceTable, {kBalanceRefIndex}}})) {
        out.outcome = CancelOutcome::NotOpened;
        return out;
    }
    if (!run.Lock(kAdjustLockMessage)) {
        out.outcome = CancelOutcome::LockRefused;
        return out;
    }
    auto end = [&](CancelOutcome outcome) {
        run.Abandon();
        out.outcome = outcome;
        return out;
    };
    auto ask = [&](const CString& a, const CString& b, const CString& c) { return confirm && confirm(a, b, c); };

    const long count = last - first + 1;
    if (count > kCancelAtMost) {
        CString line2;
        line2.Format("YOU HAVE SELECTED TO CANCEL %ld %s !!", count, cheque ? "CHEQUE(S)" : "RECEIPT(S)");
        ask("", line2, kCancelMaximum);
        return end(CancelOutcome::TooMany);
    }
    DATA4* unpresented = run.Table(cheque ? kUchequeTable : kUreceiptTable);
    DATA4* log = run.Table(cheque ? kLchequeTable : kLreceiptTable);
    DATA4* ledgers = run.Table(kLedgersTable);
    DATA4* transact = run.Table(kTransactTable);
    DATA4* balance = run.Table(kBalanceTable);
    TrustTotals totals(run.Table(kTotalsTable));
    // An EFT payment without a reference of its own is still found by its empty REFNUM.
    const CString query = RangeQuery(rq.kind, eft, first, last, rq.storedReference, rq.transNum);
    const std::vector<long> rows = RowsToCancel(doc, unpresented, query, first, last);
    if (HoldsUnprinted(doc, unpresented, log, rows, rq.kind, eft)) {
        CString message;
        message.Format("Cannot Cancel %s as they have not been printed!", cheque ? "Cheques" : "Receipts");
        ShowMessageBox(message, MB_OK);
        return end(CancelOutcome::NotPrinted);
    }

    CString line1, line2, line3;
    if (!cheque) line1 = DepositSlipLine(unpresented, rows);
    if (reissue) {
        double next = 0;
        totals.Read(kNextCheque, next);
        line2.Format("%ld %s about to be Cancelled and Re-issued from %d", count, "Cheque(s)", int(next));
        line3 = "Do you wish to continue?";
    } else {
        line2.Format("%ld %s about to be Cancelled. Continue?", count, cheque ? "Cheque(s)" : "Receipt(s)");
        for (long n = first; n <= last; ++n) {
            CString one;
            one.Format(n < last ? "%ld," : "%ld", n);
            line3 += one;
        }
    }
    if (!ask(line1, line2, line3)) return end(CancelOutcome::Declined);
    CString joined = line2 + "\n" + line3;
    joined.MakeUpper();
    if (!ask(kReallySure, kLastChance, joined)) return end(CancelOutcome::Declined);
    CString details = rq.details;
    details.MakeUpper();
    if (details.Left(5) == "I B A") {
        ShowMessageBox(kCancelIbaMessage, MB_OK);
        return end(CancelOutcome::InterestBearing);
    }
    if (!run.Begin()) {
        run.Finish(kCancelFailedMessage);
        out.outcome = run.CommitError() ? CancelOutcome::CommitError : CancelOutcome::Failed;
        return out;
    }

    const CString user = doc.GetUserName(false);
    const CString reasonText = "CANCELLED-" + rq.reason;
    auto step = [&](auto write) {
        if (!run.Failed()) run.Check(write());
    };
    for (long record : RowsToCancel(doc, unpresented, query, first, last)) {
        if (run.Check(GoRecordChecked(unpresented, record))) break;
        CancelItemInfo item;
        ReadItemFields(unpresented, item);
        const CString add2 = cheque ? FieldTextTrimmed(unpresented, "ADD2") : CString();
        CString ref = item.reference;
        if (ref.IsEmpty()) {
            ShowMessageBox(AdjustText(rq.kind, "no-reference"), MB_OK);
            CString chosen;
            if (choose && choose(chosen)) ref = chosen.TrimRight();
        }
        if (ref.IsEmpty() || !SeekLedger(ledgers, ref)) {
            CString message;
            message.Format("Unable to locate ledger %s. Please report error to Ferrowin", (LPCTSTR)ref);
            ShowMessageBox(message, MB_OK);
            run.Fail();
            continue;
        }
        if (run.Failed()) continue;
        const CString today = TodayDbf();
        const CString now = TimeNowText();
        const CString key = ReferenceKey(ref);
        const double a = RoundAmount(ParseAmount(item.amountText), 2);
        const double s = cheque ? a : -a;
        const CString numberText = TransactionName(!cheque ? "RE" : eft ? "EF" : "CH", item.number);
        step([&] {
            return PostLedgerMovement(ledgers, transact, {ref, s, today, now, user, numberText, item.name, reasonText});
        });
        step([&] { return totals.Move(kTrustBalance, s, today, now); });
        // A receipt's reversal carries the payment mode of the receipt's own log row.
        CString modeFlag;
        if (!cheque && SeekLiveNumber(log, item.number)) modeFlag = FieldTextTrimmed(log, "MODEFLAG");
        step([&] {
            return AppendRow(log, [&] {
                SetFieldDouble(log, "NUMBER", double(item.number));
                SetFieldText(log, "REFNUM", key);
                SetFieldText(log, "TRANSDATE", today);
                SetFieldText(log, "NAME", item.name);
                SetFieldText(log, "DETAILS", reasonText);
                SetFieldDouble(log, "AMOUNT", -a);
                if (cheque) {
                    SetFieldTrue(log, "BANKCHFLAG", false);
                    SetFieldTrue(log, "EFTCHQ", eft);
                } else {
                    SetFieldText(log, "MODEFLAG", modeFlag);
                    SetFieldText(log, "DRAWER", reasonText);
                }
                SetFieldTrue(log, "PRINTFLAG", true);
                SetFieldTrue(log, "RESETFLAG", false);
            });
        });
        step([&] { return totals.Move(cheque ? kChequeLogTotal : kReceiptLogTotal, -a); });
        step([&] { return totals.Move(cheque ? kMonthCheques : kMonthReceipts, -a); });
        step([&] { return totals.Move(cheque ? kUnpresentedCheques : kUnpresentedReceipts, -a, today, now); });
        step([&] {
            if (int rc = GoRecordChecked(unpresented, record)) return rc;
            const int rc = d4delete(unpresented);
            return rc < 0 ? ShowEngineError(rc, "delete") : 0;
        });
        if (run.Failed()) continue;
        out.cancelled.push_back(item.number);

        // The balance sheet's line that names the cheque.
        CString struck;
        if (cheque && !eft && d4seek(balance, key) == r4success && !d4deleted(balance)) {
            for (int i = 1; i <= kChequeLines && struck.IsEmpty(); ++i) {
                CString field;
                field.Format("CHEQREF%d", i);
                if (FieldTextTrimmed(balance, field) == numberText) struck = field;
            }
            if (!struck.IsEmpty()) {
                SetFieldText(balance, struck, kStruckOut);
                step([&] { return FlushRow(balance); });
            }
        }
        if (!reissue) continue;

        const bool secondBook = add2 == "H";
        const int counter = secondBook ? kNextManualCheque : kNextCheque;
        double next = 0;
        step([&] { return totals.Read(counter, next); });
        const long newNumber = long(std::llround(next));
        const CString newText = TransactionName("CH", newNumber);
        step([&] {
            return AppendRow(log, [&] {
                SetFieldDouble(log, "NUMBER", double(newNumber));
                SetFieldText(log, "REFNUM", key);
                SetFieldText(log, "TRANSDATE", today);
                SetFieldText(log, "NAME", item.name);
                SetFieldText(log, "DETAILS", item.details);
                SetFieldDouble(log, "AMOUNT", a);
                SetFieldTrue(log, "FIRSTFLAG", true);
                SetFieldTrue(log, "EFTCHQ", false);
                SetFieldTrue(log, "BANKCHFLAG", item.name.Left(3) == "B/C");
                SetFieldTrue(log, "PRINTFLAG", false);
                SetFieldTrue(log, "RESETFLAG", false);
                SetFieldTrue(log, "CHQBOOK", false);
                if (secondBook) SetFieldText(log, "CFLAG", "B");
            });
        });
        LedgerResult reissued;
        step([&] {
            return PostLedgerMovement(ledgers, transact, {ref, -a, today, now, user, newText, item.name, item.details},
                                      &reissued);
        });
        step([&] { return totals.Move(counter, 1, today, now); });
        step([&] { return totals.Move(kUnpresentedCheques, a, today, now); });
        step([&] { return totals.Move(kTrustBalance, -a, today, now); });
        step([&] { return totals.Move(kChequeLogTotal, a); });
        step([&] { return totals.Move(kMonthCheques, a); });
        step([&] {
            return AppendRow(unpresented, [&] {
                SetFieldDouble(unpresented, "NUMBER", double(newNumber));
                SetFieldText(unpresented, "REFNUM", key);
                SetFieldDouble(unpresented, "TRANSNUM", double(reissued.transNum));
                SetFieldText(unpresented, "TRANSDATE", today);
                SetFieldText(unpresented, "NAME", item.name);
                SetFieldText(unpresented, "ADD1", item.details);
                SetFieldDouble(unpresented, "AMOUNT", a);
                SetFieldTrue(unpresented, "PRESENTED", false);
                SetFieldText(unpresented, "ADD2", add2);
                SetFieldTrue(unpresented, "EFTCHQ", false);
            });
        });
        if (!struck.IsEmpty()) {
            step([&] {
                if (d4seek(balance, key) != r4success) return -1;
                SetFieldText(balance, struck, newText);
                return FlushRow(balance);
            });
        }
        out.reissued.push_back(newNumber);
    }
    if (run.Finish(kCancelFailedMessage)) {
        out.outcome = CancelOutcome::Cancelled;
    } else {
        out.outcome = run.CommitError() ? CancelOutcome::CommitError : CancelOutcome::Failed;
        out.cancelled.clear();
        out.reissued.clear();
    }
    return out;
}

}  // namespace trust
