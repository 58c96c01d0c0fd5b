// Ledger maintenance: see ledger_maintenance.h.
#include "trust/ledger_maintenance.h"

#include "core/date_text.h"
#include "core/money.h"
#include "core/progress.h"
#include "core/record_fields.h"
#include "core/table_access.h"
#include "core/table_catalog.h"
#include "core/user_message.h"
#include "platform/win/clock.h"
#include "platform/xbase/xbase.h"
#include "trust/posting_run.h"
#include "trust/report_services.h"
#include "trust/trust_tables.h"
#include "trust/trust_totals.h"

#include <cstdlib>

namespace trust {

// Proposes and checks ledger references, saves new or edited ledgers, and clears or deletes
// finished ones. Ending a ledger takes two stages: CheckLedgerEnd tests without locks, asks the
// user and fills the view, then RunLedgerEnd repeats the balance, interest-bearing and
// unpresented-item tests under its locks before changing anything. Saving and ending each use a
// TrustPostingRun in the order open, lock, begin, write, finish, so a failed write undoes the
// others. The small helpers at the top return a refusal text, empty when the ledger passes, which
// lets both stages share the same rules.
const char kInvalidReferenceMessage[] = "Invalid reference number format";
const char kReferenceExistsMessage[] = "Reference Number Already Exists";
const char kReferenceExistsDeletedMessage[] = "Reference Number Already Exists and previously Deleted";
const char kLedgerLockedMessage[] = "Unable to Lock files as the Trust is in use.";
const char kDuplicateLedgersHeading[] = "Ledgers already entered with same Seller & Buyer:\n";
const char kAddRegardlessQuestion[] = "\nAdd this ledger regardless?";
const char kLedgerAcceptedMessage[] = "Ledger Accepted";
const char kEditLedgerErrorMessage[] =
    "Error editing ledger\n Please retry and if problems persist, contact Ferrowin";

// The placeholder takes "Cleared" or "Deleted", according to the mode.
const char kEndPropertyFileFormat[] = "** Ledger Details For a Property File Cannot Be %s - Must Be Archived **";
const char kNoLedgerMessage[] = "** Ledger does not Exist **";
const char kNoNeedToClearMessage[] = "** No Need to Clear **";
const char kLedgerActiveMessage[] = "** Ledger Still Active **";
const char kNotSystemLedgerMessage[] = "** Not a System Ledger Not Clearable **";
const char kDeleteSystemQuestion[] =
    "** You are about to clear a System Ledger **.\n  ARE YOU SURE YOU WANT TO DELETE IT?";
const char kAutojournalLedgerMessage[] = "** Cannot Delete Ledger as it is used in the Autojournal **";
const char kLedgerIbaMessage[] = "** Cannot Delete/Clear ledger with IBA **";
const char kUnpresentedItemsMessage[] = "** Unpresented Cheque/Receipt on Ledger **";
const char kEndLockedMessage[] = "Unable to Clear Ledger as the files are locked.\n\rTry again";
const char kEndErrorMessage[] = "Error when Clearing Ledger.\nPlease re-try and if problem persists, contact Ferrowin";
const char kLedgerClearedMessage[] = "Ledger Cleared";
const char kLedgerDeletedMessage[] = "Ledger Deleted";

namespace {

constexpr int kPropsRefIndex = 11;

CString ClockYear() {
    SYSTEMTIME st{};
    win::localTimeFromSeconds(win::nowSeconds(), st);
    CString year;
    year.Format("%04d", st.wYear);
    return year;
}

// The number after the slash: "2024/0012" gives 12. Without a slash the whole text is read, and
// text that does not begin with digits gives 0.
long ReferenceNumber(const CString& reference) {
    const int slash = reference.Find('/');
    const CString tail = slash >= 0 ? reference.Mid(slash + 1) : reference;
    return std::atol(tail.GetString());
}

// Tells whether an index walk is still on the wanted reference. The field is padded to 9
// characters, so the key passed in must be padded too: "ABC" unpadded would match no row.
bool KeyIs(DATA4* table, const CString& key) {
    return (FieldTextTrimmed(table, "REFNUM") + "         ").Left(9) == key;
}

// The balance and transaction-count tests of the ledger row the table stands on.
CString LedgerRefusal(LedgerEnd mode, DATA4* ledgers) {
    // Rounded to cents, so a stored remainder such as 0.0000001 counts as a zero balance.
    const double closing = RoundAmount(FieldDouble(ledgers, "CLOSINGBAL"), 2);
    const long count = long(FieldDouble(ledgers, "TRANSTOT"));
    if (mode == LedgerEnd::Clear) {
        // The count is tested before the balance: a ledger with no transactions and a balance of
        // 50.00 is told there is no need to clear, not that it is active.
        if (count == 0) return kNoNeedToClearMessage;
        if (closing != 0) return kLedgerActiveMessage;
        if (!FieldTrue(ledgers, "SYSTEMFLAG")) return kNotSystemLedgerMessage;
        return CString();
    }
    // Deleting needs a transaction count of 0 as well as a zero balance. A system ledger at 0.00
    // with 3 transactions is refused here, but can be cleared, which sets its count to 0, and then
    // deleted.
    if (closing != 0 || count != 0) return kLedgerActiveMessage;
    return CString();
}

// The ledger's interest-bearing accounts: their TRANSNUM and AMOUNT totals, and the first
// one's date.
CString IbaRefusal(DATA4* newIntBear, const CString& key, LedgerEndView* view) {
    double transNums = 0, amounts = 0;
    bool first = true;
    // The seek finds the first row of the key and the skips follow index order, so the walk ends
    // at the first row of another reference.
    for (int rc = d4seek(newIntBear, key); rc == r4success && !d4eof(newIntBear) && KeyIs(newIntBear, key);
         rc = d4skip(newIntBear, 1)) {
        if (d4deleted(newIntBear)) continue;
        // The view is null when the test is repeated under the lock, where nothing is displayed.
        if (first && view) view->ibaDate = DbfDateToText(FieldTextTrimmed(newIntBear, "TRANSDATE"));
        first = false;
        transNums += FieldDouble(newIntBear, "TRANSNUM");
        amounts += FieldDouble(newIntBear, "AMOUNT");
    }
    // Filled before the verdict, so the amount can be shown with a refusal too.
    if (view) view->ibaAmount.Format("%.02f", amounts);
    // Having accounts is not itself a reason to refuse: rows whose TRANSNUM and AMOUNT totals are
    // both zero let the ledger go.
    if (transNums != 0 || RoundAmount(amounts, 2) != 0) return kLedgerIbaMessage;
    return CString();
}

// Any live row of the reference in ucheque or ureceipt (presented rows included: only end
// of day removes them).
bool HasLiveRow(DATA4* table, const CString& key) {
    for (int rc = d4seek(table, key); rc == r4success && !d4eof(table) && KeyIs(table, key); rc = d4skip(table, 1))
        if (!d4deleted(table)) return true;
    return false;
}

CString UnpresentedRefusal(DATA4* ucheque, DATA4* ureceipt, const CString& key) {
    if (HasLiveRow(ucheque, key) || HasLiveRow(ureceipt, key)) return kUnpresentedItemsMessage;
    return CString();
}

bool UsedByAutojournal(CSettlementDoc& doc, const CString& key) {
    TableHandle options;
    if (!OpenIndexedTable(doc, options, kAutoJOptTable, {})) return false;
    // Trimmed on both sides, like the option's two codes below, so the padding of the key does not
    // hide a match.
    const CString reference = CString(key).Trim();
    for (int rc = d4top(options.get()); rc == r4success && !d4eof(options.get()); rc = d4skip(options.get(), 1)) {
        if (reference == CString(FieldTextTrimmed(options.get(), "EVENMONTH")).Trim() ||
            reference == CString(FieldTextTrimmed(options.get(), "ODDMONTH")).Trim())
            return true;
    }
    return false;
}

}  // namespace

// Gives the year and the next number after the highest in use: with 2024/0012 as the highest it
// returns "2024/0013", with no ledger of that year "2024/0001". Nothing is reserved, so another
// user may get the same proposal; SaveLedger looks for the reference again under its lock.
CString ProposeLedgerReference(DATA4* ledgers, const CString& year) {
    long highest = 0;
    if (ledgers) {
        // The year alone is a partial key, so seek and seekNext step through the references that
        // begin with it.
        for (int rc = d4seek(ledgers, year); rc == r4success; rc = d4seekNext(ledgers, year)) {
            if (d4deleted(ledgers)) continue;
            CString reference = FieldTextTrimmed(ledgers, "REFNUM");
            reference.Trim();
            const long number = ReferenceNumber(reference);
            // Compared as numbers because key order is text order: "2024/10" sorts before
            // "2024/9".
            if (number > highest) highest = number;
        }
    }
    CString proposal;
    proposal.Format("%s/%04ld", year.GetString(), highest + 1);
    return proposal;
}

// Takes the year from the clock; an empty result means that ledgers could not be opened.
CString ProposeLedgerReference(CSettlementDoc& doc) {
    TableHandle ledgers;
    if (!OpenIndexedTable(doc, ledgers, kLedgersTable, {kLedgersRefIndex})) return CString();
    return ProposeLedgerReference(ledgers.get(), ClockYear());
}

// Sorts out what was typed in the reference box and looks it up without a lock. An untouched
// "____/____" is Blank and "2024/__12" is BadFormat, since a placeholder is left in it. On both of
// these returns `justified` still holds the text as typed.
ReferenceCheck CheckLedgerReference(CSettlementDoc& doc, const CString& typed, CString& justified) {
    justified = typed;
    CString bare = typed;
    bare.Remove('_');
    bare.Remove('/');
    bare.TrimRight();
    if (bare.IsEmpty()) return ReferenceCheck::Blank;
    if (typed.Find('_') >= 0) return ReferenceCheck::BadFormat;
    // Right-justified to 9 characters: "2024/12" becomes "  2024/12". This is the form that is
    // looked up.
    justified.Format("%9s", typed.GetString());
    if (CString(justified).Trim().IsEmpty()) return ReferenceCheck::Free;
    TableHandle ledgers;
    if (!OpenIndexedTable(doc, ledgers, kLedgersTable, {kLedgersRefIndex})) return ReferenceCheck::Free;
    if (d4seek(ledgers.get(), justified) != r4success) return ReferenceCheck::Free;
    // A deleted row stays in the table with its mark, so the seek can still find it; it is
    // reported separately to allow a different message.
    return d4deleted(ledgers.get()) ? ReferenceCheck::ExistsDeleted : ReferenceCheck::Exists;
}

// Adds a ledger or edits the one at `currentKey`. The required fields are tested before any table
// is opened, so a missing one costs no lock.
LedgerSaveResult SaveLedger(CSettlementDoc& doc, const LedgerForm& form, bool adding, const CString& currentKey) {
    LedgerSaveResult result;
    // The order decides which field is reported: with seller and buyer both empty, Seller is
    // returned.
    const std::pair<const CString*, LedgerField> required[] = {{&form.reference, LedgerField::Reference},
                                                               {&form.seller, LedgerField::Seller},
                                                               {&form.buyer, LedgerField::Buyer},
                                                               {&form.propertyAddress, LedgerField::PropertyAddress}};
    for (const auto& [text, field] : required) {
        if (text->IsEmpty()) {
            result.outcome = LedgerSave::Missing;
            result.missing = field;
            return result;
        }
    }
    TrustPostingRun run(doc, 2);
    // Both tables are locked whole, so no other user can add a ledger between the search for
    // duplicates and the append.
    if (!run.Open({{kTotalsTable, {}}, {kLedgersTable, {kLedgersRefIndex}}})) {
        result.outcome = LedgerSave::NotOpened;
        return result;
    }
    if (!run.Lock(kLedgerLockedMessage)) {
        result.outcome = LedgerSave::LockRefused;
        return result;
    }
    DATA4* ledgers = run.Table(kLedgersTable);
    DATA4* totals = run.Table(kTotalsTable);
    if (adding) {
        // Trailing blanks are removed as they are from the field it is compared with; leading
        // blanks stay and count.
        const CString reference = CString(form.reference).TrimRight();
        bool taken = false;
        CString lines = kDuplicateLedgersHeading;
        bool duplicates = false;
        // One pass answers two questions: whether a live ledger has this reference, and which live
        // ledgers share both seller and buyer. It runs to the end so that the question can list
        // every such ledger.
        for (int rc = d4top(ledgers); rc == r4success && !d4eof(ledgers); rc = d4skip(ledgers, 1)) {
            if (d4deleted(ledgers)) continue;
            const CString refnum = FieldTextTrimmed(ledgers, "REFNUM");
            if (refnum == reference) taken = true;
            if (FieldTextTrimmed(ledgers, "VENDOR") == form.seller &&
                FieldTextTrimmed(ledgers, "PURCHASER") == form.buyer) {
                CString line;
                line.Format("%s - %s\n", refnum.GetString(), FieldTextTrimmed(ledgers, "PROPADD").GetString());
                lines += line;
                duplicates = true;
            }
        }
        bool declined = false;
        if (duplicates) {
            lines += kAddRegardlessQuestion;
            declined = ShowMessageBox(lines, MB_YESNO | MB_ICONQUESTION) != IDYES;
        }
        // A taken reference outranks the answer: when both apply, the user is asked about the
        // duplicates first and the result is ReferenceTaken even after a Yes.
        if (taken || declined) {
            run.Abandon();
            result.outcome = taken ? LedgerSave::ReferenceTaken : LedgerSave::Declined;
            return result;
        }
        // The transaction begins after the question, so none is open while the user decides.
        if (!run.Begin()) {
            run.Finish(kEditLedgerErrorMessage);
            result.outcome = LedgerSave::Failed;
            return result;
        }
        const CString dbfDate = TextDateToDbf(form.lastUpdate);
        const double opening = ParseAmount(form.balance);
        if (run.Check(AppendStartChecked(ledgers, 0)) == 0) {
            // An append starts from the record buffer, which may still hold the last row scanned;
            // blanking it keeps old values out of the fields not set below.
            d4blank(ledgers);
            SetFieldText(ledgers, "LASTDATE", dbfDate);
            SetFieldDouble(ledgers, "CLOSINGBAL", opening);
            // The opening amount counts as balance, not as a transaction: an opening of 250.00
            // gives both balances 250.00 and a count of 0.
            SetFieldDouble(ledgers, "OPENINGBAL", opening);
            SetFieldDouble(ledgers, "TRANSTOT", 0);
            SetFieldText(ledgers, "REFNUM", form.reference);
            SetFieldText(ledgers, "VENDOR", form.seller);
            SetFieldText(ledgers, "PURCHASER", form.buyer);
            SetFieldText(ledgers, "PROPADD", form.propertyAddress);
            SetFieldTrue(ledgers, "SYSTEMFLAG", form.systemLedger);
            SetFieldText(ledgers, "OPENDATE", dbfDate);
            run.Check(AppendRecordChecked(ledgers));
        }
        // The trust balance grows by the opening amount in the same transaction; without this the
        // total would lag behind the ledgers by that amount.
        if (!run.Failed()) run.Check(TrustTotals(totals).Move(kTrustBalance, opening, dbfDate, TimeNowText()));
    } else {
        if (!run.Begin()) {
            run.Finish(kEditLedgerErrorMessage);
            result.outcome = LedgerSave::Failed;
            return result;
        }
        // An edit changes the descriptive fields and the system flag. The reference and balance in
        // the form are not written, so the trust total needs no move here.
        if (SeekLedger(ledgers, currentKey)) {
            SetFieldText(ledgers, "PROPADD", form.propertyAddress);
            SetFieldText(ledgers, "PURCHASER", form.buyer);
            SetFieldText(ledgers, "VENDOR", form.seller);
            SetFieldTrue(ledgers, "SYSTEMFLAG", form.systemLedger);
        }
    }
    // Read before Finish, so that a failed write can be told apart from a failed commit.
    const bool failed = run.Failed();
    if (!run.Finish(kEditLedgerErrorMessage)) {
        result.outcome = failed ? LedgerSave::Failed : LedgerSave::CommitError;
        return result;
    }
    ShowMessageBox(kLedgerAcceptedMessage, MB_OK);
    return result;
}

// The first stage of ending a ledger, without locks. Tests run in a fixed order and the first
// refusal returns, with the view filled as far as it got.
LedgerEndCheck CheckLedgerEnd(CSettlementDoc& doc, LedgerEnd mode, const CString& key) {
    LedgerEndCheck check;
    auto refuse = [&check](const CString& message) {
        check.refused = true;
        check.message = message;
        return check;
    };
    {
        TableHandle props;
        // A live props row means the ledger belongs to a property file, which blocks both modes
        // whatever the balance.
        if (OpenIndexedTable(doc, props, kPropsTable, {kPropsRefIndex}) && d4seek(props.get(), ReferenceKey(key)) == r4success &&
            !d4deleted(props.get())) {
            CString message;
            message.Format(kEndPropertyFileFormat, mode == LedgerEnd::Clear ? "Cleared" : "Deleted");
            return refuse(message);
        }
    }
    {
        TableHandle ledgers;
        if (!OpenIndexedTable(doc, ledgers, kLedgersTable, {kLedgersRefIndex}) || !SeekLedger(ledgers.get(), key))
            return refuse(kNoLedgerMessage);
        DATA4* l = ledgers.get();
        // The view is filled before the balance tests, so a refused ledger can still be shown.
        check.view.reference = key;
        check.view.systemLedger = FieldTrue(l, "SYSTEMFLAG");
        check.view.propertyAddress = FieldTextTrimmed(l, "PROPADD");
        check.view.vendor = FieldTextTrimmed(l, "VENDOR");
        check.view.purchaser = FieldTextTrimmed(l, "PURCHASER");
        check.view.lastUpdate = DbfDateToText(FieldTextTrimmed(l, "LASTDATE"));
        check.view.closingBalance.Format("%.02f", FieldDouble(l, "CLOSINGBAL"));
        const CString refusal = LedgerRefusal(mode, l);
        if (!refusal.IsEmpty()) return refuse(refusal);
        if (mode == LedgerEnd::Delete && check.view.systemLedger) {
            // A No is a refusal with an empty message: the user has already answered, and callers
            // must look at `refused`, not at the text.
            if (ShowMessageBox(kDeleteSystemQuestion, MB_YESNO | MB_ICONQUESTION) != IDYES) return refuse(CString());
            // Tested for system ledgers being deleted; clearing keeps the row, so the auto-journal
            // can still find it.
            if (UsedByAutojournal(doc, ReferenceKey(key))) return refuse(kAutojournalLedgerMessage);
        }
    }
    // The row walks compare whole 9-character keys, so they need the padded form.
    const CString padded = ReferenceKey(key);
    {
        TableHandle accounts;
        if (OpenIndexedTable(doc, accounts, kNewIntBearTable, {kNewIntBearRefIndex})) {
            const CString refusal = IbaRefusal(accounts.get(), padded, &check.view);
            if (!refusal.IsEmpty()) return refuse(refusal);
        }
    }
    TableHandle ucheque, ureceipt;
    if (OpenIndexedTable(doc, ucheque, kUchequeTable, {kUchequeRefIndex}) && HasLiveRow(ucheque.get(), padded))
        return refuse(kUnpresentedItemsMessage);
    if (OpenIndexedTable(doc, ureceipt, kUreceiptTable, {kUreceiptRefIndex}) && HasLiveRow(ureceipt.get(), padded))
        return refuse(kUnpresentedItemsMessage);
    return check;
}

// The second stage. It does not repeat the property-file test, the system-ledger question or the
// auto-journal test, so callers must have passed CheckLedgerEnd first.
LedgerEndOutcome RunLedgerEnd(CSettlementDoc& doc, LedgerEnd mode, const CString& key) {
    const CString padded = ReferenceKey(key);
    TrustPostingRun run(doc, 2);
    // totals is not opened: both modes require a closing balance of 0.00, so the trust total does
    // not change.
    if (!run.Open({{kLedgersTable, {kLedgersRefIndex}},
                   {kTransactTable, {kTransactNumIndex, kTransactRefIndex}},
                   {kUchequeTable, {kUchequeRefIndex}},
                   {kUreceiptTable, {kUreceiptRefIndex}},
                   {kNewIntBearTable, {kNewIntBearRefIndex}}}))
        return LedgerEndOutcome::NotOpened;
    if (!run.Lock(kEndLockedMessage)) return LedgerEndOutcome::LockRefused;
    if (!run.Begin()) {
        run.Finish(kEndErrorMessage);
        return LedgerEndOutcome::Failed;
    }
    DATA4* ledgers = run.Table(kLedgersTable);
    DATA4* transact = run.Table(kTransactTable);
    // What the opening tested may have changed since: test again under the lock.
    if (SeekLedger(ledgers, key)) {
        // Same order as in the first stage, each test running if the one before found nothing, so
        // the user sees one reason.
        CString refusal = LedgerRefusal(mode, ledgers);
        if (refusal.IsEmpty()) refusal = IbaRefusal(run.Table(kNewIntBearTable), padded, nullptr);
        if (refusal.IsEmpty()) refusal = UnpresentedRefusal(run.Table(kUchequeTable), run.Table(kUreceiptTable), padded);
        if (!refusal.IsEmpty()) {
            run.Abandon();
            ShowMessageBox(refusal, MB_OK);
            return LedgerEndOutcome::Refused;
        }
    }

    LedgerCardRequest card;
    card.referenceKey = padded;
    card.mode = mode == LedgerEnd::Clear ? kLedgerCardCleared : kLedgerCardDeleted;
    card.flag = 1;
    card.ledgers = ledgers;
    card.transact = transact;
    // Printed before the changes below, while the ledger still has its count and the transact rows
    // are still live.
    PrintLedgerDetail(doc, card);

    long count = 0;
    // Sought again because printing used the same open tables and may have moved them. A ledger
    // missing since the first stage also ends here, as a failure that rolls back.
    if (!SeekLedger(ledgers, key)) {
        run.Fail();
    } else if (mode == LedgerEnd::Clear) {
        // Taken before the reset below, because it sets the range of the progress bar.
        count = long(FieldDouble(ledgers, "TRANSTOT"));
        // The opening balance takes over the closing one, which the test above found to be 0.00,
        // so the ledger starts afresh with no transactions.
        SetFieldDouble(ledgers, "OPENINGBAL", FieldDouble(ledgers, "CLOSINGBAL"));
        SetFieldText(ledgers, "LASTDATE", TodayDbf());
        SetFieldDouble(ledgers, "TRANSTOT", 0);
    } else {
        count = long(FieldDouble(ledgers, "TRANSTOT"));
        // Marks the row as deleted without removing it, which is why CheckLedgerReference can
        // later report the reference as previously deleted.
        d4delete(ledgers);
    }

    {
        std::unique_ptr<ProgressSink> progress = OpenProgress("Deleting Ledger...");
        if (progress) {
            CString text;
            text.Format("Please wait while Ledger %s is being %s .......", padded.GetString(),
                        mode == LedgerEnd::Clear ? "Cleared " : "Deleted ");
            progress->SetText(text);
            // When deleting, the count has been tested as 0, so the range is empty; when clearing,
            // it is the ledger's own transaction count.
            progress->SetRange(0, int(count));
            progress->SetStep(1);
        }
        // After a failure no transact row is touched, since the run is going to be rolled back.
        if (!run.Failed()) {
            // Both modes delete the ledger's live transact rows; the printed card is made from
            // them beforehand.
            for (int rc = d4seek(transact, padded); rc == r4success && !d4eof(transact) && KeyIs(transact, padded);
                 rc = d4skip(transact, 1)) {
                if (d4deleted(transact)) continue;
                d4delete(transact);
                if (progress) progress->StepIt();
            }
        }
    }
    // Read before Finish for the same reason as in SaveLedger.
    const bool failed = run.Failed();
    if (!run.Finish(kEndErrorMessage)) return failed ? LedgerEndOutcome::Failed : LedgerEndOutcome::CommitError;
    ShowMessageBox(mode == LedgerEnd::Clear ? kLedgerClearedMessage : kLedgerDeletedMessage, MB_OK);
    return LedgerEndOutcome::Done;
}

}  // namespace trust
