// Presenting from a list and the deposit picker's receipts: see present_list.h.
#include "trust/present_list.h"

#include "core/date_text.h"
#include "core/money.h"
#include "core/record_fields.h"
#include "core/table_access.h"
#include "core/text_helpers.h"
#include "core/user_message.h"
#include "platform/xbase/xbase.h"
#include "trust/posting_run.h"
#include "trust/trust_tables.h"
#include "trust/trust_totals.h"

#include <algorithm>
#include <cmath>

namespace trust {

const char kAboutToPresentQuestion[] = "About to Present these selected Cheques and Receipts.\nDo you wish to Continue?";
const char kBalanceMismatchQuestion[] =
    "The Calculated Balance does not match the Statement Balance!\nIgnore and continue Presenting?";
// Takes the deposit number as text first and the total as a double second; swapped arguments would
// still compile.
const char kDepositSelectFormat[] =
    "Do you wish to select all Deposits with the Deposit Number %s?\nThe total amount of the deposit will be $%.2f";
const char kDepositTotalFormat[] = "Total Deposit $%.2f";
const char kDepositDeselectQuestion[] = "Do you wish to de-select all deposits with this Deposit Number?";
const char kDepositNotAddingUp[] = "The Deposit Amounts selected do not add up to the Total Required";
const char kDepositRemainingFormat[] = "Deposit Amount Remaining = $%.2f";

namespace {

// Appends to `items` without clearing it, so the order of the calls in ReadUnpresentedItems is the
// order of the list. A table that does not open adds no rows.
void ReadTable(CSettlementDoc& doc, bool receipts, const CString& dbfDate, std::vector<UnpresentedItem>& items) {
    DATA4* table = nullptr;
    if (OpenTable(doc, &table, receipts ? kUreceiptTable : kUchequeTable, 0) != 1) return;
    if (RELATE4* relation = relate4init(table)) {
        CString query;
        query.Format("TRANSDATE <= STOD(\"%s\") .AND. .NOT. DELETED() .AND. .NOT. PRESENTED", dbfDate.GetString());
        // STOD needs `dbfDate` as "YYYYMMDD". The sort works on the same form of TRANSDATE, in
        // which text order is date order. A query or sort the engine refuses leaves the list
        // without these rows.
        if (relate4querySet(relation, query) == 0 && relate4sortSet(relation, "DTOS(TRANSDATE)") == 0) {
            for (int rc = relate4top(relation); rc == r4success; rc = relate4skip(relation, 1)) {
                UnpresentedItem item;
                item.receipt = receipts;
                // The record number is what PresentListItems later uses to find the row again,
                // since the table is closed before the list is shown.
                item.record = d4recNo(table);
                item.entered = DbfDateToText(FieldTextTrimmed(table, "TRANSDATE"));
                const long number = long(FieldDouble(table, "NUMBER"));
                // EFTCHQ is read only for cheques. Number 42 becomes "RE00042", "EF00042" or
                // "CH00042"; a number of more than five digits is not cut.
                item.number.Format("%s%05ld", receipts ? "RE" : FieldTrue(table, "EFTCHQ") ? "EF" : "CH", number);
                item.details = FieldTextTrimmed(table, "NAME");
                const long deposit = receipts ? long(FieldDouble(table, "DEPOSITNUM")) : 0;
                if (deposit != 0) item.deposit.Format("%ld", deposit);
                item.amount = RoundAmount(FieldDouble(table, "AMOUNT"), 2);
                items.push_back(item);
            }
        }
        // The 0 leaves the table open when the relation goes, so that d4close below closes it
        // once.
        relate4free(relation, 0);
    }
    d4close(table);
    // A negative error code left standing in the engine would make later calls fail at once, so it
    // is reset after the read.
    if (doc.m_engine && error4code(doc.m_engine) < 0) error4set(doc.m_engine, 0);
}

}  // namespace

std::vector<UnpresentedItem> ReadUnpresentedItems(CSettlementDoc& doc, const CString& dbfDate) {
    std::vector<UnpresentedItem> items;
    ReadTable(doc, true, dbfDate, items);
    ReadTable(doc, false, dbfDate, items);
    return items;
}

ListBalance CalculateList(const std::vector<UnpresentedItem>& items, double opening, double statement) {
    ListBalance b;
    b.calculated = RoundAmount(opening, 2);
    for (const UnpresentedItem& item : items) {
        if (!item.ticked) continue;
        const double amount = RoundAmount(item.amount, 2);
        if (item.receipt) {
            b.calculated += amount;
            b.credits += amount;
        } else {
            b.calculated -= amount;
            b.debits += amount;
        }
    }
    // Adding doubles leaves tiny binary remainders; rounding here keeps them out of the
    // difference, so a matching statement gives exactly 0.
    b.calculated = RoundAmount(b.calculated, 2);
    b.credits = RoundAmount(b.credits, 2);
    b.debits = RoundAmount(b.debits, 2);
    b.difference = RoundAmount(statement - b.calculated, 2);
    return b;
}

// Counts the deposit's receipts whether ticked or not. An empty `deposit` would add up the
// receipts that have no deposit number.
double DepositTotal(const std::vector<UnpresentedItem>& items, const CString& deposit) {
    double total = 0;
    for (const UnpresentedItem& item : items)
        if (item.receipt && item.deposit == deposit) total += item.amount;
    return RoundAmount(total, 2);
}

// The rows come from an unlocked read, so each is fetched again by record number after the lock.
// On the first early return the outcome is still its initial NotOpened, and the destructor of
// `run` closes what was opened.
ListResult PresentListItems(CSettlementDoc& doc, const std::vector<UnpresentedItem>& items, PresentationBatch& batch) {
    ListResult result;
    TrustPostingRun run(doc, 2);
    batch.stamp = BatchStamp();
    if (!run.Open({{kTotalsTable, {}},
                   {kUchequeTable, {kUchequeRefIndex, kUchequeNumIndex}},
                   {kUreceiptTable, {kUreceiptRefIndex, kUreceiptNumIndex}}}))
        return result;
    if (!run.Lock(kPresentLockMessage)) {
        result.outcome = ListOutcome::LockRefused;
        return result;
    }
    // PresentItem raises the counter for each row it marks. The old value is put back if the run
    // does not end in the tables, so that the sequence written to ADD2 has no gap.
    const int counterBefore = batch.counter;
    TrustTotals totals(run.Table(kTotalsTable));
    double u5 = 0, u6 = 0, k = 0;
    if (run.Begin() && !run.Check(totals.Read(kUnpresentedCheques, u5)) &&
        !run.Check(totals.Read(kUnpresentedReceipts, u6)) && !run.Check(totals.Read(kBankBalance, k))) {
        // The starting values are kept because Move is given a change, not a new balance. Ticked
        // receipts of 10.00 and 5.50 move the bank balance by 15.50 and the unpresented receipts
        // by -15.50.
        const double u5Before = u5, u6Before = u6, kBefore = k;
        for (const UnpresentedItem& item : items) {
            if (!item.ticked || run.Failed()) continue;
            DATA4* table = run.Table(item.receipt ? kUreceiptTable : kUchequeTable);
            // A record that cannot be reached is passed over and does not fail the run; the
            // engine's error is cleared so that the following rows can still be processed.
            if (GoRecordChecked(table, item.record) != 0) {
                if (doc.m_engine) error4set(doc.m_engine, 0);
                continue;
            }
            // Another user may have deleted or presented the row since the list was read. Marking
            // it again would move the totals twice for one item.
            if (d4deleted(table) || FieldTrue(table, "PRESENTED")) continue;
            const double amount = RoundAmount(FieldDouble(table, "AMOUNT"), 2);
            if (run.Check(PresentItem(table, item.presentedDbf, batch))) break;
            ++result.marked;
            if (item.receipt) {
                k += amount;
                u6 -= amount;
            } else {
                k -= amount;
                u5 -= amount;
            }
        }
        // Taken once, so that the three totals records bear the same date and time.
        const CString date = TodayDbf(), time = TimeNowText();
        if (!run.Failed()) run.Check(totals.Move(kUnpresentedCheques, RoundAmount(u5 - u5Before, 2), date, time));
        if (!run.Failed()) run.Check(totals.Move(kUnpresentedReceipts, RoundAmount(u6 - u6Before, 2), date, time));
        if (!run.Failed()) run.Check(totals.Move(kBankBalance, RoundAmount(k - kBefore, 2), date, time));
    }
    const bool ok = run.Finish(kPresentFailedMessage);
    // `marked` is not reset on failure: it then holds the rows marked before the rollback, so the
    // outcome has to be looked at first.
    if (!ok) batch.counter = counterBefore;
    result.outcome = ok ? ListOutcome::Presented : run.CommitError() ? ListOutcome::CommitError : ListOutcome::Failed;
    return result;
}

std::vector<DepositReceipt> ReadDepositReceipts(CSettlementDoc& doc, const std::vector<CString>& chosen,
                                                const std::vector<CString>& leaveOut) {
    std::vector<DepositReceipt> rows;
    DATA4* table = nullptr;
    if (OpenTable(doc, &table, kUreceiptTable, 0) != 1) return rows;
    // Only the list's entries are trimmed here; the number passed in has been trimmed by the
    // caller.
    auto holds = [](const std::vector<CString>& list, const CString& number) {
        return std::any_of(list.begin(), list.end(), [&](const CString& n) { return TrimBoth(n) == number; });
    };
    for (int rc = d4top(table); rc == 0 && !d4eof(table); rc = d4skip(table, 1)) {
        if (d4deleted(table) || FieldTrue(table, "PRESENTED")) continue;
        DepositReceipt row;
        row.number = TrimBoth(FieldTextTrimmed(table, "NUMBER"));
        // Tested before `chosen`, so a number in both lists is left out.
        if (holds(leaveOut, row.number)) continue;
        row.reference = FieldTextTrimmed(table, "REFNUM");
        row.date = DbfDateToText(FieldTextTrimmed(table, "TRANSDATE"));
        row.details = FieldTextTrimmed(table, "NAME");
        row.deposit = TrimBoth(FieldTextTrimmed(table, "DEPOSITNUM"));
        // Kept as text for display; DepositRemaining parses it back.
        row.amount.Format("%.2f", FieldDouble(table, "AMOUNT"));
        row.ticked = holds(chosen, row.number);
        rows.push_back(row);
    }
    d4close(table);
    if (doc.m_engine && error4code(doc.m_engine) < 0) error4set(doc.m_engine, 0);
    return rows;
}

// With 100.00 required and 60.25 and 30.00 ticked, 9.75 remains. The result is 0 when the ticked
// receipts match and negative when they exceed the amount.
double DepositRemaining(const std::vector<DepositReceipt>& rows, double required) {
    double sum = 0;
    for (const DepositReceipt& row : rows)
        if (row.ticked) sum += ParseAmount(row.amount);
    return RoundAmount(required - sum, 2);
}

}  // namespace trust
