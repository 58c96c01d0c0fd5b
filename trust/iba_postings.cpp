// The IBA receipts, payments and cancellations: see iba_postings.h.
#include "trust/iba_postings.h"

#include "core/money.h"
#include "core/record_fields.h"
#include "core/user_message.h"
#include "platform/xbase/xbase.h"
#include "trust/iba_accounts.h"
#include "trust/trust_tables.h"
#include "trust/trust_totals.h"

#include <cmath>
#include <cstdlib>
#include <functional>

namespace trust {

const char kIbaOverdrawnMessage[] = "You are drawing more funds than you have in the IBA";
const char kIbaAlreadyCancelledMessage[] = "This entry has already been cancelled";
const char kIbaCancelledPrefix[] = "CANCELLED Transaction ";

long IbaCancelledNumberOf(const CString& name) {
    const int prefix = int(sizeof(kIbaCancelledPrefix)) - 1;
    if (name.GetLength() <= prefix || name.Left(prefix) != kIbaCancelledPrefix) return 0;
    return std::atol(name.Mid(prefix).GetString());
}

namespace {

// What a posting does to the account it stands on, between finding it and the totals:
// the signed amount to move by, or a refusal (the result to give, rolled back).
struct Step {
    double signedAmount = 0;
    IbaPostResult refusal = IbaPostResult::Posted;
};

// The frame shared by the three postings. `decide` looks at the account (and the table of
// transactions) under the lock; `receipt` adds the receipt counter; `fill` writes the
// posting's own fields of the new ibatrans row.
IbaPostResult Post(CSettlementDoc& doc, const IbaMovement& m, IbaPosted* posted,
                   const std::function<Step(IbaPostingRun&)>& decide, bool receipt,
                   const std::function<void(DATA4*, const Step&)>& fill) {
    IbaPostingRun run(doc);
    if (!run.Start(kIbaFilesLockedMessage)) {
        // Never reached the transaction: not committed.
        ShowMessageBox(kCommitErrorMessage, MB_OK);
        return IbaPostResult::NotStarted;
    }
    IbaPosted result;
    Step step;
    if (run.FindAccount(m.reference, m.number)) {
        DATA4* accounts = run.Accounts();
        DATA4* transactions = run.Transactions();
        TrustTotals totals(run.Totals());
        const CString time = TimeNowText();
        step = decide(run);
        if (step.refusal != IbaPostResult::Posted) {
            run.Fail();
            run.Finish("");
            ShowMessageBox(step.refusal == IbaPostResult::Overdrawn ? kIbaOverdrawnMessage : kIbaAlreadyCancelledMessage,
                           MB_OK);
            return step.refusal;
        }
        // The decision may have moved the table: stand on the account again.
        if (run.FindAccount(m.reference, m.number)) {
            const double amount = RoundAmount(step.signedAmount, 2);
            result.balance = RoundAmount(FieldDouble(accounts, "AMOUNT") + amount, 2);
            result.transNum = long(FieldDouble(accounts, "TRANSNUM")) + 1;
            SetFieldDouble(accounts, "AMOUNT", result.balance);
            SetFieldDouble(accounts, "TRANSNUM", double(result.transNum));
            // Each write only while nothing failed, so that one failure shows one engine message.
            auto write = [&](const std::function<int()>& w) {
                if (!run.Failed()) run.Check(w());
            };
            write([&] { return WriteCurrentRow(accounts); });
            write([&] { return totals.Move(kInterestBearing, amount, m.dbfDate, time); });
            if (receipt)
                write([&] {
                    double last = 0;
                    if (int rc = totals.Read(kLastIbaReceipt, last)) return rc;
                    result.receiptNumber = long(std::floor(last + 0.0000001)) + 1;
                    return totals.Move(kLastIbaReceipt, double(result.receiptNumber) - last, m.dbfDate, time);
                });
            write([&] {
                return AppendRow(transactions, [&] {
                    SetFieldText(transactions, "REFNUM", ReferenceKey(m.reference));
                    SetFieldDouble(transactions, "TRANSNUM", double(result.transNum));
                    SetFieldText(transactions, "TRANSDATE", m.dbfDate);
                    SetFieldText(transactions, "TRANSTIME", time);
                    SetFieldText(transactions, "TRANSNAME", m.user);
                    SetFieldText(transactions, "NUMBER", m.number);
                    SetFieldText(transactions, "DETAILS", m.details);
                    SetFieldDouble(transactions, "AMOUNT", amount);
                    SetFieldDouble(transactions, "BALANCE", result.balance);
                    fill(transactions, step);
                    if (receipt) SetFieldDouble(transactions, "REC_NUM", double(result.receiptNumber));
                });
            });
        }
    }
    if (!run.Finish(kIbaWriteErrorMessage)) return IbaPostResult::Failed;
    if (posted) *posted = result;
    return IbaPostResult::Posted;
}

}  // namespace

IbaPostResult PostIbaReceipt(CSettlementDoc& doc, const IbaMovement& m, IbaPosted* posted) {
    return Post(
        doc, m, posted, [&](IbaPostingRun&) { return Step{m.amount}; }, true,
        [&](DATA4* t, const Step&) {
            SetFieldText(t, "NAME", m.name);
            SetFieldText(t, "BEHALF_OF", m.behalfOf);
        });
}

IbaPostResult PostIbaPayment(CSettlementDoc& doc, const IbaMovement& m, IbaPosted* posted) {
    return Post(
        doc, m, posted,
        [&](IbaPostingRun& run) {
            // The balance as it is now, not as the screen read it.
            const double balance = RoundAmount(FieldDouble(run.Accounts(), "AMOUNT"), 2);
            Step step{-m.amount};
            if (RoundAmount(balance - RoundAmount(m.amount, 2), 2) < 0) step.refusal = IbaPostResult::Overdrawn;
            return step;
        },
        false, [&](DATA4* t, const Step&) { SetFieldText(t, "NAME", m.name); });
}

IbaPostResult PostIbaCancellation(CSettlementDoc& doc, const IbaMovement& m, IbaPosted* posted) {
    return Post(
        doc, m, posted,
        [&](IbaPostingRun& run) {
            Step step{-m.amount};
            for (const IbaTransaction& row : IbaTransactionsOf(run.Transactions(), m.reference, m.number))
                if (m.cancelled > 0 && IbaCancelledNumberOf(row.name) == m.cancelled) step.refusal = IbaPostResult::AlreadyCancelled;
            return step;
        },
        false, [&](DATA4* t, const Step&) {
            CString name;
            name.Format("%s%ld", kIbaCancelledPrefix, m.cancelled);
            SetFieldText(t, "NAME", name);
        });
}

}  // namespace trust
