// The journal of settlement fees: see journal_fees.h.
#include "trust/journal_fees.h"

#include "core/money.h"
#include "core/record_fields.h"
#include "core/table_access.h"
#include "core/user_message.h"
#include "platform/xbase/xbase.h"
#include "trust/item_rows.h"
#include "trust/posting_run.h"
#include "trust/trust_account.h"
#include "trust/trust_tables.h"
#include "trust/trust_totals.h"

#include <cstdlib>
#include <vector>

namespace trust {

const char kFeesQuestion[] =
    "Do you want to transfer all Settlement Fees and Disbursements to Fees/Disbursement Holding Ledger";
const char kFeesLockMessage[] = "Unable to do Journal entering as the files are locked.\n\rTry again.";
const char kFeesErrorMessage[] =
    "Unable to enter journal entries.\nPlease try again and if problem persists, contact Ferrowin";

namespace {

constexpr int kReprlistTable = 35;
constexpr int kReprlistNameIndex = 16;

// One planned transfer of a ledger's whole closing balance from source to target. The details text
// goes into both statement rows and the journal row.
struct FeeMove {
    CString source, details, target;
};

}  // namespace

// Takes out slashes and underscores wherever they stand, and blanks at both ends, so a code
// holding nothing else counts as empty: "__/__" gives "", "0/5_" gives "05".
CString StrippedLedgerCode(const CString& code) {
    CString stripped = code;
    stripped.Remove('/');
    stripped.Remove('_');
    return stripped.Trim();
}

// Only a two-character code is turned into a monthly ledger, and only with automatic creation on
// and conversion type 1; any other code comes back untouched. With today "20250314" the code "07"
// becomes "2503" plus "07" plus three blanks, nine characters in all, the width of REFNUM.
CString MonthlyLedgerCode(const CString& code, bool autoCreate, int conversionType, const CString& dbfToday) {
    const CString stripped = StrippedLedgerCode(code);
    if (!autoCreate || conversionType != 1 || stripped.GetLength() != 2) return code;
    CString monthly;
    monthly.Format("%s%02d   ", (LPCTSTR)dbfToday.Mid(2, 4), std::atoi(stripped.GetString()));
    return monthly;
}

FeesResult JournalFees(CSettlementDoc& doc) {
    FeesResult result;
    // Date and time are taken once, so the statement rows of a run agree even when it passes
    // midnight.
    const CString date = TodayDbf();
    const CString time = TimeNowText();

    TrustAccountDetails account;
    if (!ReadTrustAccount(doc, account)) {
        ShowMessageBox("Cannot open trustFile", MB_OK);
        result.outcome = FeesOutcome::NotStarted;
        return result;
    }
    const CString feeLedger = account.feesHoldingLedger;
    std::vector<FeeMove> moves;
    bool representatives = false;
    {
        DATA4* reps = nullptr;
        if (!OpenItemTable(doc, &reps, kReprlistTable, kReprlistNameIndex)) {
            ShowMessageBox("Unable to open reps file", MB_OK);
            result.outcome = FeesOutcome::NotStarted;
            return result;
        }
        // These moves are gathered before the question and outside the lock. Balances are not read
        // yet; that waits until the posting loop.
        for (int rc = d4top(reps); rc == r4success && !d4eof(reps); rc = d4skip(reps, 1)) {
            const CString ledger = FieldTextTrimmed(reps, "LEDGERNUM");
            if (StrippedLedgerCode(ledger).IsEmpty()) continue;
            // The holding ledger is required only once a representative with a ledger turns up.
            // Without one, the run can go on with the options' moves alone.
            if (CString(feeLedger).TrimRight().IsEmpty()) {
                d4close(reps);
                ShowMessageBox("Missing Ledger for settlement fees", MB_OK);
                result.outcome = FeesOutcome::NotStarted;
                return result;
            }
            moves.push_back({ledger, "Settlement Fees", feeLedger});
            representatives = true;
        }
        // The table is closed before the question, so it is not held open while the user decides.
        d4close(reps);
    }
    if (ShowMessageBox(kFeesQuestion, MB_YESNO | MB_ICONQUESTION) != IDYES) {
        result.outcome = FeesOutcome::Declined;
        return result;
    }

    TrustPostingRun run(doc, 2);
    if (!run.Open({{kLedgersTable, {kLedgersRefIndex}},
                   {kTotalsTable, {}},
                   {kAutoJOptTable, {}, false},
                   {kTransactTable, {kTransactNumIndex, kTransactRefIndex}},
                   {kLjournalTable, {kLjournalNumIndex}}})) {
        result.outcome = FeesOutcome::NotStarted;
        return result;
    }
    DATA4* ledgers = run.Table(kLedgersTable);
    // Checked before locking, and only when a representative's move needs this ledger. The run is
    // abandoned ahead of the message, so it does not wait on the user.
    if (representatives && !SeekLedger(ledgers, feeLedger)) {
        CString message;
        message.Format("Settlement Fee Ledger %s does not exist", (LPCTSTR)feeLedger);
        run.Abandon();
        ShowMessageBox(message, MB_OK);
        result.outcome = FeesOutcome::NoFeeLedger;
        return result;
    }
    if (!run.Lock(kFeesLockMessage)) {
        result.outcome = FeesOutcome::LockRefused;
        return result;
    }
    if (!run.Begin()) {
        // Finish is called even though nothing was posted, since it ends the run; CommitError is
        // asked afterwards to choose the outcome.
        run.Finish(kFeesErrorMessage);
        result.outcome = run.CommitError() ? FeesOutcome::CommitError : FeesOutcome::Failed;
        return result;
    }

    // The options' ledgers, read under the lock of the run.
    DATA4* options = run.Table(kAutoJOptTable);
    auto monthly = [&](const CString& code) {
        return MonthlyLedgerCode(code, account.autoCreateLedgers, doc.m_conversionType, date);
    };
    // Each option row adds at most two moves, from its even-month and odd-month ledgers to its
    // disbursement ledger.
    for (int rc = d4top(options); rc == r4success && !d4eof(options); rc = d4skip(options, 1)) {
        const CString disbursements = FieldText(options, "DISBLEDGER");
        if (StrippedLedgerCode(disbursements).IsEmpty()) continue;
        const CString target = monthly(disbursements);
        const CString name = FieldTextTrimmed(options, "NAME");
        for (const char* field : {"EVENMONTH", "ODDMONTH"}) {
            const CString code = FieldText(options, field);
            const CString source = monthly(code);
            // Source and target are compared after the monthly conversion, to keep a ledger from
            // being journaled to itself. On "20250314" with DISBLEDGER "05", EVENMONTH "05" and
            // ODDMONTH "06", the even month is dropped and the odd one moves "250306" to "250305".
            if (!StrippedLedgerCode(code).IsEmpty() && source != target) moves.push_back({source, name, target});
        }
    }

    DATA4* transact = run.Table(kTransactTable);
    DATA4* ljournal = run.Table(kLjournalTable);
    TrustTotals totals(run.Table(kTotalsTable));
    const CString user = doc.GetUserName(false);
    // Once one write has failed the later ones are skipped, so they can neither add to a broken
    // posting nor report further errors.
    auto step = [&](auto write) {
        if (!run.Failed()) run.Check(write());
    };
    // Appends one statement row to a ledger. The caller passes the transaction number and balance
    // it has just put in the ledger row, so that the two agree.
    auto statement = [&](const CString& reference, long transNum, const CString& number, const CString& name,
                         const CString& details, double amount, double balance) {
        return AppendRow(transact, [&] {
            SetFieldText(transact, "REFNUM", ReferenceKey(reference));
            SetFieldDouble(transact, "TRANSNUM", double(transNum));
            SetFieldText(transact, "TRANSDATE", date);
            SetFieldText(transact, "TRANSTIME", time);
            SetFieldText(transact, "TRANSNAME", user);
            SetFieldText(transact, "NUMBER", number);
            SetFieldText(transact, "NAME", name);
            SetFieldText(transact, "DETAILS", details);
            SetFieldDouble(transact, "AMOUNT", amount);
            SetFieldDouble(transact, "BALANCE", balance);
        });
    };
    // The moves run from last to first, so the options' transfers come before the
    // representatives'. Money an option pays into a ledger that is also a representative's source
    // is therefore swept on to the holding ledger in the same run.
    for (auto move = moves.rbegin(); move != moves.rend() && !run.Failed(); ++move) {
        // A blank or unknown source is passed over without failing the run, unlike an unknown
        // target below.
        if (CString(move->source).Trim().IsEmpty() || !SeekLedger(ledgers, move->source)) continue;
        // The balance is read when the move's turn comes, so it includes what earlier moves paid
        // in. A ledger already emptied in this run reads 0 and is skipped, unless money has
        // reached it since.
        const double amount = RoundAmount(FieldDouble(ledgers, "CLOSINGBAL"), 2);
        // Tested before a journal number is taken, so ledgers at zero or overdrawn use up no
        // number.
        if (!(amount > 0)) continue;
        double next = 0;
        // The number is read and the counter raised within the run's transaction, so a rollback
        // gives the number back.
        step([&] { return totals.Read(kNextJournal, next); });
        const long journal = long(next);
        const CString number = TransactionName("JO", journal);
        step([&] { return totals.Move(kNextJournal, 1, date, TimeNowText()); });
        step([&] { return totals.Move(kJournalLogTotal, amount); });
        long sourceNum = 0;
        step([&] {
            // A failed seek returns -1, which marks the run as failed before any field of the
            // ledger is changed.
            if (!SeekLedger(ledgers, move->source)) return -1;
            sourceNum = long(FieldDouble(ledgers, "TRANSTOT")) + 1;
            SetFieldDouble(ledgers, "TRANSTOT", double(sourceNum));
            SetFieldText(ledgers, "LASTDATE", date);
            SetFieldDouble(ledgers, "CLOSINGBAL", 0);
            return FlushRow(ledgers);
        });
        CString toName, fromName;
        toName.Format("Transfer To Reference #. : %s", (LPCTSTR)move->target);
        fromName.Format("Transfer From Reference #. : %s", (LPCTSTR)move->source);
        // With a source at 150.25 and TRANSTOT 8, this row is number 9 with amount -150.25 and
        // balance 0. A target at 100.00 and TRANSTOT 3 then gets row 4 with 150.25 and balance
        // 250.25.
        step([&] { return statement(move->source, sourceNum, number, toName, move->details, -amount, 0); });
        if (run.Failed()) break;
        // Counted before the target is written, which does no harm: the summary is shown only when
        // the whole run finishes well.
        ++result.count;
        result.total = RoundAmount(result.total + amount, 2);
        // The source is already emptied at this point, so a missing target must fail the run; the
        // rollback undoes this move and all earlier ones.
        if (!SeekLedger(ledgers, move->target)) {
            run.Fail();
            break;
        }
        // Read only after the source row has been written and the table stands on the target, so
        // number and balance continue from the target's current values.
        const long targetNum = long(FieldDouble(ledgers, "TRANSTOT")) + 1;
        const double balance = RoundAmount(FieldDouble(ledgers, "CLOSINGBAL") + amount, 2);
        step([&] {
            SetFieldDouble(ledgers, "TRANSTOT", double(targetNum));
            SetFieldText(ledgers, "LASTDATE", date);
            SetFieldDouble(ledgers, "CLOSINGBAL", balance);
            return FlushRow(ledgers);
        });
        step([&] { return statement(move->target, targetNum, number, fromName, move->details, amount, balance); });
        // The journal row ties both sides together: source as debit, target as credit, the amount
        // positive, and the same number that the statement rows carry in their NUMBER text.
        step([&] {
            return AppendRow(ljournal, [&] {
                SetFieldDouble(ljournal, "NUMBER", double(journal));
                SetFieldText(ljournal, "REFNUM_DB", ReferenceKey(move->source));
                SetFieldText(ljournal, "REFNUM_CR", ReferenceKey(move->target));
                SetFieldText(ljournal, "TRANSDATE", date);
                SetFieldText(ljournal, "DETAILS", move->details);
                SetFieldDouble(ljournal, "AMOUNT", amount);
            });
        });
    }
    CString summary;
    if (result.count == 0) summary.Format("%d Journaled. Total Fees %s", 0, (LPCTSTR)FormatMoney(0));
    else summary.Format("%d Journaled. Total Fees $%s", result.count, (LPCTSTR)FormatMoney(result.total));
    // The error message replaces the summary when the run is rolled back.
    const bool failed = run.Failed();
    if (run.Finish(failed ? kFeesErrorMessage : "")) {
        ShowMessageBox(summary, MB_OK);
        result.outcome = FeesOutcome::Journaled;
    } else {
        result.outcome = run.CommitError() ? FeesOutcome::CommitError : FeesOutcome::Failed;
    }
    return result;
}

}  // namespace trust
