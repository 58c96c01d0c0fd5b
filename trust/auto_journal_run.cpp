// Automatic journals and payments from balance sheets: see auto_journal_run.h.
#include "trust/auto_journal_run.h"

#include "core/date_text.h"
#include "core/installation.h"
#include "core/money.h"
#include "core/record_fields.h"
#include "core/table_access.h"
#include "core/table_catalog.h"
#include "core/user_message.h"
#include "platform/win/clock.h"
#include "platform/xbase/xbase.h"
#include "trust/item_rows.h"
#include "trust/ledger_display.h"
#include "trust/posting_run.h"
#include "trust/trust_account.h"
#include "trust/trust_tables.h"
#include "trust/trust_totals.h"

#include <algorithm>
#include <map>

namespace trust {

namespace {

// Finds balance sheet lines still to be posted and posts the ticked ones, either as journals
// between ledgers or as cheques. The list is read outside the posting run and gives each file a
// bit mask of its lines; the run takes those files with the order of ticking and reads the amounts
// again from the balance records once the run has its lock. It first checks every ticked file,
// unticking the ones refused, and then posts what is left. Next numbers and totals are kept in
// memory during posting and written back at the end, so one failed step stops all later writes.
constexpr int kBalanceRefIndex = 9;
constexpr int kCondsRefIndex = 10;
constexpr int kPropsRefIndex = 11;
constexpr int64_t kListedDays = 5184000;  // 60 days in seconds
const char kUnableMessage[] = "Unable to process";
const char kStruckReference[] = "_________";

// The numbered fields of a balance record are reached by name: "CHEQ" and 3 give "CHEQ3".
CString LineField(const char* name, int n) {
    CString field;
    field.Format("%s%d", name, n);
    return field;
}

// CheqRef of a journal line: trailing blanks removed (V); whether it names a destination.
bool JournalLineCounts(DATA4* balance, const CString& reference, int n, CString& v) {
    // The caller gets v even when the line does not count. Underscores and slashes are blanked
    // only in the copy c, so a reference made of nothing but such filler, like "__/__", names no
    // destination.
    v = FieldTextTrimmed(balance, LineField("CHEQREF", n));
    CString t = v;
    t.Trim();
    CString c = v;
    c.Replace('_', ' ');
    c.Replace('/', ' ');
    c.Trim();
    // The file's own reference is tested too: a struck file has no journal line that counts. The
    // amount must be above zero after rounding, so 0.004 does not count.
    return !v.IsEmpty() && t != "000000" && !c.IsEmpty() && CString(reference).TrimRight() != kStruckReference &&
           RoundAmount(FieldDouble(balance, LineField("CHEQ", n)), 2) > 0;
}

// The projected balance of one source ledger met in the run.
struct CLedgerList {
    CString reference;
    double projected = 0;  // CLOSINGBAL less everything the run would draw
    double uncleared = 0;  // receipts still inside their clearance period
    double closing = 0;    // CLOSINGBAL when the entry was made (0 for a missing ledger)
};

}  // namespace

namespace {

// Whether line n of the balance record is still to be posted in the mode.
bool LineOpen(DATA4* balance, int n, AutoRunMode mode) {
    const bool payment = FieldTrue(balance, LineField("CHEQTYP", n));
    const CString ref = FieldTextTrimmed(balance, LineField("CHEQREF", n));
    // A payment line may have an empty reference, as it needs no destination; one beginning "CH "
    // or "EF " counts as already dealt with. A journal line needs a reference, because that is the
    // ledger to be credited.
    if (mode == AutoRunMode::Payments) return payment && (ref.IsEmpty() || (ref.Left(3) != "CH " && ref.Left(3) != "EF "));
    CString c = ref;
    c.Replace('_', ' ');
    c.Replace('/', ' ');
    c.Trim();
    return !payment && !ref.IsEmpty() && ref.Left(3) != "JO " && !c.IsEmpty();
}

}  // namespace

unsigned DefaultLineMask(DATA4* balance, AutoRunMode mode) {
    const CString reference = FieldTextTrimmed(balance, "REFNUM");
    if (mode == AutoRunMode::Journals && reference == kStruckReference) return 0;
    unsigned mask = 0;
    for (int n = 1; n <= kBalanceSheetLines; ++n)
        if (FieldTrue(balance, LineField("CHEQTA", n)) && LineOpen(balance, n, mode)) mask |= 1u << (n - 1);
    return mask;
}

// Gives every open line, including those without the CHEQTA flag that DefaultLineMask asks for.
// Each keeps its own line number, which is what ties it to a mask bit when earlier lines were
// skipped. The list is empty both when the table does not open and when the reference is not
// found.
std::vector<OfferedLine> ReadOfferedLines(CSettlementDoc& doc, const CString& reference, AutoRunMode mode) {
    std::vector<OfferedLine> lines;
    DATA4* balance = nullptr;
    if (!OpenItemTable(doc, &balance, kBalanceTable, kBalanceRefIndex)) return lines;
    if (d4seek(balance, ReferenceKey(reference)) == r4success) {
        for (int n = 1; n <= kBalanceSheetLines; ++n) {
            if (!LineOpen(balance, n, mode)) continue;
            lines.push_back({n, FieldTextTrimmed(balance, LineField("CHEQTO", n)),
                             FieldTextTrimmed(balance, LineField("CHEQFOR", n)),
                             FieldTextTrimmed(balance, LineField("CHEQREF", n)),
                             FieldDouble(balance, LineField("CHEQ", n)), FieldTrue(balance, LineField("BANKCHQ", n))});
        }
    }
    d4close(balance);
    return lines;
}

std::vector<AutoJournalFile> ReadAutoJournalFiles(CSettlementDoc& doc, AutoRunMode mode) {
    std::vector<AutoJournalFile> files;
    DATA4 *balance = nullptr, *ledgers = nullptr, *conds = nullptr, *props = nullptr;
    // Used on every way out, including when only some of the tables opened, hence the null test.
    auto close = [&] {
        for (DATA4* t : {balance, ledgers, conds, props})
            if (t) d4close(t);
    };
    if (!OpenItemTable(doc, &balance, kBalanceTable, kBalanceRefIndex) ||
        !OpenItemTable(doc, &ledgers, kLedgersTable, kLedgersRefIndex) ||
        !OpenItemTable(doc, &conds, kCondsTable, kCondsRefIndex) || !OpenItemTable(doc, &props, kPropsTable, kPropsRefIndex)) {
        close();
        return files;
    }
    // The chain runs from conds to ledgers to balance by REFNUM. Each link is made only if the one
    // before it succeeded, so testing balanceSlave covers all three.
    RELATE4* relation = relate4init(conds);
    RELATE4* ledgerSlave = relation ? relate4createSlave(relation, ledgers, "REFNUM", d4tag(ledgers, "REF_TAG")) : nullptr;
    RELATE4* balanceSlave = ledgerSlave ? relate4createSlave(ledgerSlave, balance, "REFNUM", d4tag(balance, "REF_TAG")) : nullptr;
    if (balanceSlave) {
        // A file whose DATEASET lies between 1980 and the cutoff is listed only while its ledger
        // has a positive balance. One set 90 days ago with a closing balance of 0 is left out; one
        // set 30 days ago is kept whatever its balance.
        const CString since = TimeToDbfDate(win::nowSeconds() - kListedDays);
        CString query;
        query.Format("((Conds->DATEASET < STOD(\"19800101\") .OR. Conds->DATEASET >= STOD(\"%s\")) .OR. "
                     "(Ledgers->ClosingBal > 0.00)) .AND. Balance->%s .AND. (Conds->ReasCanc <= 0)",
                     (LPCTSTR)since, mode == AutoRunMode::Journals ? "BALAUTO" : "BALCHEQ");
        if (relate4querySet(relation, query) == 0) {
            std::vector<std::pair<CString, unsigned>> found;
            // Only references and masks are gathered during the walk. The seeks for address and
            // date come afterwards, because moving the related tables here would disturb the
            // relation's own position.
            for (int rc = relate4top(relation); rc == r4success; rc = relate4skip(relation, 1)) {
                const unsigned mask = DefaultLineMask(balance, mode);
                if (mask) found.emplace_back(FieldTextTrimmed(balance, "REFNUM"), mask);
            }
            relate4free(relation, 0);
            // Cleared so that the common clean-up below does not free the relation a second time.
            relation = nullptr;
            for (const auto& [reference, mask] : found) {
                AutoJournalFile file;
                file.reference = reference;
                file.mask = mask;
                if (SeekFile(props, reference)) file.address = FieldTextTrimmed(props, "PROPADD");
                if (d4seek(conds, ReferenceKey(reference)) == r4success)
                    file.settled = DbfDateToTime(FieldTextTrimmed(conds, "DATEASET")) != 0;
                files.push_back(file);
            }
        }
    }
    if (relation) relate4free(relation, 0);
    // CodeBase calls refuse to work while an error code is set, so one left by the query or the
    // relation is cleared before the tables are closed and others use the engine.
    if (doc.m_engine && error4code(doc.m_engine) < 0) error4set(doc.m_engine, 0);
    close();
    return files;
}

// Removing the position first keeps it unique and moves a row ticked again to the end: with 2, 5
// in the list, ticking 2 gives 5, 2.
void UpdateTickOrder(std::vector<unsigned>& order, unsigned position, bool ticked) {
    order.erase(std::remove(order.begin(), order.end(), position), order.end());
    if (ticked) order.push_back(position);
}

// Works in three stages: questions and settings before the lock, checks over all ticked rows, then
// posting in tick order. The checks clear the ticks of refused files in the caller's rows. A row
// must be both ticked and named in tickOrder to be posted; being ticked alone only brings it into
// the checks.
AutoRunResult RunAutoJournal(CSettlementDoc& doc, AutoRunMode mode, std::vector<AutoJournalFile>& rows,
                             const std::vector<unsigned>& tickOrder, const ClearanceList& clearance) {
    AutoRunResult result;
    const bool journals = mode == AutoRunMode::Journals;
    if (rows.empty()) {
        result.outcome = AutoRunOutcome::NoRows;
        return result;
    }
    CString question;
    question.Format("Are you sure you want to make Auto %s", journals ? "Journal" : "Payment");
    if (ShowMessageBox(question, MB_YESNO | MB_ICONQUESTION) != IDYES) {
        result.outcome = AutoRunOutcome::Declined;
        return result;
    }
    // Taken once, so that the ledger and log rows of one run carry the same date even if it passes
    // midnight.
    const int64_t moment = win::nowSeconds();
    const CString date = TimeToDbfDate(moment);
    const CString time = TimeNowText();

    // Settings read before locking.
    bool codesDiffer = false;
    {
        DATA4* options = nullptr;
        if (OpenTable(doc, &options, kAutoJOptTable, 0) == 1) {
            // One record whose even and odd month codes differ is enough, and the walk stops
            // there. A table that does not open counts as no difference, so the question about a
            // previous month is then not asked.
            for (int rc = d4top(options); rc == r4success && !d4eof(options) && !codesDiffer; rc = d4skip(options, 1)) {
                FIELD4* even = FindField(options, "EVENMONTH");
                FIELD4* odd = FindField(options, "ODDMONTH");
                codesDiffer = even && odd && CString(f4str(even)) != CString(f4str(odd));
            }
            d4close(options);
        }
    }
    TrustAccountDetails account;
    // An account that cannot be read counts as not allowing overdrafts, so ledgers going negative
    // are then refused without a question.
    const bool mayOverdraw = ReadTrustAccount(doc, account) && account.allowNegativeCheques;

    TrustPostingRun run(doc, 2);
    std::vector<PostingTable> tables = {{kUreceiptTable, {kUreceiptRefIndex, kUreceiptNumIndex}, false},
                                        {kPropsTable, {kPropsRefIndex}, false},
                                        {kTotalsTable, {}},
                                        {kLedgersTable, {kLedgersRefIndex}},
                                        {kTransactTable, {kTransactNumIndex, kTransactRefIndex}}};
    // The tables of the other mode are not opened, so the posting code may ask for lcheque and
    // ucheque only in payments and for ljournal only in journals.
    if (journals) {
        tables.push_back({kLjournalTable, {kLjournalNumIndex}});
    } else {
        tables.push_back({kLchequeTable, {kLchequeNumIndex}});
        tables.push_back({kUchequeTable, {kUchequeRefIndex, kUchequeNumIndex}});
    }
    tables.push_back({kBalanceTable, {kBalanceRefIndex}});
    if (!run.Open(tables)) {
        ShowMessageBox(kUnableMessage, MB_OK);
        return result;
    }
    if (!run.Lock(kUnableMessage)) return result;
    if (!run.Begin()) {
        run.Finish(kUnableMessage);
        return result;
    }
    DATA4* ledgers = run.Table(kLedgersTable);
    DATA4* balance = run.Table(kBalanceTable);
    DATA4* transact = run.Table(kTransactTable);
    // Besides testing, this leaves the balance table on the file's record, and all the line reads
    // and setCheqRef depend on that position. A deleted record counts as absent.
    auto seekBalance = [&](const CString& reference) {
        return d4seek(balance, ReferenceKey(reference)) == r4success && !d4deleted(balance);
    };
    auto untick = [&](const CString& reference) {
        for (AutoJournalFile& row : rows)
            if (row.reference == reference) row.ticked = false;
    };
    const char* doing = journals ? "Journaling" : "Issuing cheques";

    // Checks over the ticked rows in display order.
    std::vector<CLedgerList> entries;
    std::vector<std::pair<CString, CString>> missing;
    auto entryOf = [&](const CString& reference) -> CLedgerList* {
        for (CLedgerList& e : entries)
            if (e.reference == reference) return &e;
        return nullptr;
    };
    // The date is text as YYYYMMDD, so position 4 with length 2 is the month: "20240315" gives
    // "03".
    const CString runMonth = date.Mid(4, 2);
    for (AutoJournalFile& row : rows) {
        if (!row.ticked) continue;
        const CString& r = row.reference;
        if (!seekBalance(r)) continue;
        if (journals) {
            if (codesDiffer) {
                const CString balanced = FieldTextTrimmed(balance, "BALDATE");
                // A file whose BALDATE is empty or not a valid date raises no question and goes
                // on.
                if (!balanced.IsEmpty() && IsValidDateText(DbfDateToText(balanced), 0) && balanced.Mid(4, 2) != runMonth) {
                    CString ask;
                    ask.Format("Ledger %s was Balanced in a previous month!\nContinue Processing with current journal numbers?",
                               (LPCTSTR)r);
                    if (ShowMessageBox(ask, MB_YESNO | MB_ICONQUESTION) != IDYES) {
                        // The tick is cleared so that the posting loop skips the file too, and
                        // leaving here keeps its amounts out of the projected balances.
                        row.ticked = false;
                        continue;
                    }
                }
            }
            for (int n = 1; n <= kBalanceSheetLines; ++n) {
                CString v;
                // The same test as in the posting loop, so the projection counts just the lines
                // that would be posted.
                if (!(row.mask & (1u << (n - 1))) || !JournalLineCounts(balance, r, n, v)) continue;
                const double amount = RoundAmount(FieldDouble(balance, LineField("CHEQ", n)), 2);
                if (SeekLedger(ledgers, r)) {
                    // The lines of one ledger share an entry: a closing balance of 1000.00 with
                    // lines of 300.00 and 250.00 ends at a projected 450.00, while closing stays
                    // 1000.00 for the clearance check.
                    if (!entryOf(r)) {
                        const double closing = FieldDouble(ledgers, "CLOSINGBAL");
                        entries.push_back({r, closing, 0, closing});
                    }
                    entryOf(r)->projected -= amount;
                } else {
                    missing.emplace_back(r, r);
                }
                // The destination must exist as well, since the journal credits it. One missing
                // destination later unticks the whole file, not just this line.
                if (!SeekLedger(ledgers, FieldTextTrimmed(balance, LineField("CHEQREF", n))))
                    missing.emplace_back(r, v);
            }
        } else {
            double total = 0;
            for (int n = 1; n <= kBalanceSheetLines; ++n) {
                const double amount = RoundAmount(FieldDouble(balance, LineField("CHEQ", n)), 2);
                if ((row.mask & (1u << (n - 1))) && amount > 0) total += amount;
            }
            if (CLedgerList* e = entryOf(r)) {
                e->projected -= total;
            } else {
                // A missing ledger counts as holding nothing, so a payment of 200.00 projects
                // -200.00 and the file falls under the negative balance check.
                const double closing = SeekLedger(ledgers, r) ? FieldDouble(ledgers, "CLOSINGBAL") : 0;
                entries.push_back({r, closing - total, 0, closing});
            }
        }
        // Assigned rather than added, because the query answers for the whole ledger; a second row
        // with the same reference must not double it.
        if (CLedgerList* e = entryOf(r))
            e->uncleared = QueryUnclearedReceipts(doc, run.Table(kUreceiptTable), r, clearance).amount;
    }

    if (!missing.empty()) {
        CString text = "The Following Journalling Ledgers could not be found\nAnd will not be processed:\n";
        for (const auto& [file, ledger] : missing) {
            CString line;
            line.Format("Reference %s: - Journal to %s\n", (LPCTSTR)file, (LPCTSTR)ledger);
            text += line;
        }
        ShowMessageBox(text, MB_OK);
        for (const auto& pair : missing) untick(pair.first);
    }
    bool overdraftsAccepted = false;
    // Lists the entries that include picks and settles them as a group. Yes keeps them all ticked;
    // No, or not being allowed to ask, unticks every one. Nothing is shown when no entry matches.
    auto listed = [&](auto include, const CString& heading, bool mayAsk, bool* accepted) {
        std::vector<CString> refs;
        CString text = heading;
        for (const CLedgerList& e : entries) {
            if (!include(e)) continue;
            CString line;
            line.Format("Ledger: %s : $%s\n", (LPCTSTR)e.reference, (LPCTSTR)FormatMoney(e.projected));
            text += line;
            refs.push_back(e.reference);
        }
        if (refs.empty()) return;
        if (mayAsk) {
            text += CString("\nContinue with the ") + doing + " to these ledgers?";
            if (ShowMessageBox(text, MB_YESNO | MB_ICONQUESTION) == IDYES) {
                if (accepted) *accepted = true;
                return;
            }
        } else {
            text += "\nThese will be Ignored!";
            ShowMessageBox(text, MB_OK);
        }
        for (const CString& ref : refs) untick(ref);
    };
    // Rounding first keeps a floating-point residue just below zero from being taken for an
    // overdraft.
    listed([](const CLedgerList& e) { return RoundAmount(e.projected, 2) < 0; },
           "The Following Ledgers will have a Negative Balance:\n", mayOverdraw, &overdraftsAccepted);
    // Without this right the user is only told that the ledgers are ignored. No accepted flag is
    // passed, as no later step depends on the answer.
    listed(
        [&](const CLedgerList& e) {
            // Compares cleared funds with what the run draws. With closing 1000.00, uncleared
            // 400.00 and projected 300.00, only 600.00 is available for a draw of 700.00, so the
            // ledger is listed. Negative ledgers come up here only if they were accepted above;
            // the refused ones are already unticked.
            return (RoundAmount(e.projected, 2) >= 0 || overdraftsAccepted) && e.uncleared != 0 &&
                   e.closing - e.uncleared < RoundAmount(e.closing - e.projected, 2);
        },
        "There are not enough funds available in the following ledgers as some receipts have not cleared :\n",
        (doc.UserRights.TRUST_FLAG & 0x8000) != 0, nullptr);

    // Totals 1 to 20 in memory.
    TrustTotals totals(run.Table(kTotalsTable));
    // Totals are numbered from 1, so element 0 is unused. The figures change as lines are posted,
    // while stored keeps the values read, against which changes are measured at the end.
    double figures[21] = {};
    double stored[21] = {};
    for (int r = 1; r <= 20 && !run.Failed(); ++r) run.Check(totals.Read(r, stored[r]));
    std::copy(std::begin(stored), std::end(stored), std::begin(figures));

    const CString user = doc.GetUserName(false);
    const bool leftJustified = FirmSelectsLeftJustifiedReferences(doc.GetFirmCode(false)) || doc.m_conversionType == 1;
    // Takes the write as a function so that it is not even started once something has failed; the
    // posting steps below can then follow each other without tests of their own.
    auto step = [&](auto write) {
        if (!run.Failed()) run.Check(write());
    };
    auto setCheqRef = [&](int n, const CString& name) {
        SetFieldText(balance, LineField("CHEQREF", n), name);
        const int rc = d4flush(balance);
        return rc < 0 ? ShowEngineError(rc, "write") : 0;
    };
    // Journal and cheque numbers are handed out as the loop goes, so the order of ticking decides
    // which file gets the lower number.
    for (unsigned position : tickOrder) {
        if (run.Failed()) break;
        // The range test must stay first, as it guards the index. The tick is tested again because
        // the checks above may have cleared it.
        if (position >= rows.size() || !rows[position].ticked) continue;
        const CString r = rows[position].reference;
        if (!seekBalance(r)) continue;
        for (int n = 1; n <= kBalanceSheetLines && !run.Failed(); ++n) {
            if (!(rows[position].mask & (1u << (n - 1)))) continue;
            const double a = RoundAmount(FieldDouble(balance, LineField("CHEQ", n)), 2);
            const CString d = FieldTextTrimmed(balance, LineField("CHEQFOR", n));
            if (journals) {
                CString v;
                if (!JournalLineCounts(balance, r, n, v)) continue;
                // The number comes from the figures in memory, so the next line sees the increase
                // made below although the stored total has not been written yet.
                const long number = long(figures[kNextJournal]);
                const CString numberText = TransactionName("JO", number);
                figures[kJournalLogTotal] += a;
                CString toName, fromName;
                toName.Format("Transfer To   Reference #. : %s", (LPCTSTR)v);
                fromName.Format("Transfer From Reference #. : %s", (LPCTSTR)r);
                // The source ledger goes down by the amount and the destination goes up by the
                // same amount under the same journal number, so the two movements cancel out.
                step([&] { return PostLedgerMovement(ledgers, transact, {r, -a, date, time, user, numberText, toName, d}); });
                step([&] {
                    const int rc = PostLedgerMovement(ledgers, transact, {v, a, date, time, user, numberText, fromName, d});
                    if (rc || leftJustified) return rc;
                    CString right;
                    // Pads the destination reference on the left to nine characters, so "AB123"
                    // gets four leading blanks. This relies on the transact table still standing
                    // on the row that the movement just added.
                    right.Format("%9s", (LPCTSTR)v);
                    SetFieldText(transact, "REFNUM", right);
                    const int w = d4flush(transact);
                    return w < 0 ? ShowEngineError(w, "write") : 0;
                });
                // The log holds one row for both movements: the source under REFNUM_DB, the
                // destination under REFNUM_CR, and the amount as a positive figure.
                step([&] {
                    DATA4* ljournal = run.Table(kLjournalTable);
                    return AppendRow(ljournal, [&] {
                        SetFieldDouble(ljournal, "NUMBER", double(number));
                        SetFieldText(ljournal, "REFNUM_DB", ReferenceKey(r));
                        SetFieldText(ljournal, "REFNUM_CR", ReferenceKey(v));
                        SetFieldText(ljournal, "TRANSDATE", date);
                        SetFieldText(ljournal, "DETAILS", d);
                        SetFieldDouble(ljournal, "AMOUNT", a);
                    });
                });
                // This overwrites the destination reference in the balance record, so it has to
                // follow the steps that needed it; they use the copy in v.
                step([&] { return setCheqRef(n, numberText); });
                figures[kNextJournal] += 1;
            } else {
                // Tested before the next cheque number is taken, so a line without a positive
                // amount uses up no number.
                if (!(a > 0)) continue;
                const long number = long(figures[kNextCheque]);
                figures[kNextCheque] = double(number + 1);
                CString payee = FieldTextTrimmed(balance, LineField("CHEQTO", n));
                CString head = payee.Left(4);
                head.MakeUpper();
                // Drops the four characters of the prefix and the one after it: "For: Smith"
                // becomes "Smith". The comparison ignores case.
                if (head == "FOR:") payee = payee.Mid(5);
                const bool bankCheque = FieldTrue(balance, LineField("BANKCHQ", n));
                if (bankCheque) payee = "B/C To " + payee;
                const CString numberText = TransactionName("CH", number);
                DATA4* lcheque = run.Table(kLchequeTable);
                DATA4* ucheque = run.Table(kUchequeTable);
                // The log row is entered as not printed, not reset and not an EFT payment; the
                // payee already carries the bank cheque prefix where that applies.
                step([&] {
                    return AppendRow(lcheque, [&] {
                        SetFieldDouble(lcheque, "NUMBER", double(number));
                        SetFieldText(lcheque, "REFNUM", ReferenceKey(r));
                        SetFieldText(lcheque, "TRANSDATE", date);
                        SetFieldText(lcheque, "NAME", payee);
                        SetFieldText(lcheque, "DETAILS", d);
                        SetFieldDouble(lcheque, "AMOUNT", a);
                        SetFieldTrue(lcheque, "FIRSTFLAG", true);
                        SetFieldTrue(lcheque, "EFTCHQ", false);
                        SetFieldTrue(lcheque, "BANKCHFLAG", bankCheque);
                        SetFieldTrue(lcheque, "PRINTFLAG", false);
                        SetFieldTrue(lcheque, "RESETFLAG", false);
                        SetFieldTrue(lcheque, "CHQBOOK", false);
                    });
                });
                // Filled by the ledger movement. The unpresented cheque row stores its transaction
                // number, so that row must be appended after the movement.
                LedgerResult ledger;
                step([&] {
                    return PostLedgerMovement(ledgers, transact, {r, -a, date, time, user, numberText, payee, d}, &ledger);
                });
                const CString conveyancer = ConveyancerOf(run.Table(kPropsTable), r);
                // A cheque of 250.00 adds 250.00 to the unpresented cheques, the cheque log and
                // the month's cheques and takes 250.00 off the trust balance. A journal touches
                // none of these, as its money only moves between ledgers.
                figures[kUnpresentedCheques] += a;
                figures[kTrustBalance] -= a;
                figures[kChequeLogTotal] += a;
                figures[kMonthCheques] += a;
                step([&] { return setCheqRef(n, numberText); });
                step([&] {
                    return AppendRow(ucheque, [&] {
                        SetFieldDouble(ucheque, "NUMBER", double(number));
                        SetFieldText(ucheque, "REFNUM", ReferenceKey(r));
                        SetFieldDouble(ucheque, "TRANSNUM", double(ledger.transNum));
                        SetFieldText(ucheque, "TRANSDATE", date);
                        SetFieldText(ucheque, "NAME", payee);
                        SetFieldText(ucheque, "ADD1", d);
                        SetFieldDouble(ucheque, "AMOUNT", a);
                        SetFieldTrue(ucheque, "PRESENTED", false);
                        SetFieldText(ucheque, "DRAWER", user);
                        SetFieldText(ucheque, "CONVEY", conveyancer);
                        SetFieldTrue(ucheque, "EFTCHQ", false);
                    });
                });
            }
            // A line counts only when all its writes have succeeded.
            if (!run.Failed()) ++result.count;
        }
    }

    // Only the changed figures are written back.
    for (int r = 1; r <= 20 && !run.Failed(); ++r) {
        // Rounding removes the residue of many additions, so that a figure is not written back as
        // changed for a tiny fraction.
        const double value = RoundAmount(figures[r], 2);
        if (AmountsEqual(value, stored[r])) continue;
        // Figures in this range are replaced outright; the others are moved by their difference,
        // which is passed on with the date and time.
        if (r >= kBroughtForward && r <= kMonthReceipts) step([&] { return totals.Set(r, value); });
        else step([&] { return totals.Move(r, value - stored[r], date, TimeNowText()); });
    }
    const bool posted = run.Finish(kUnableMessage);
    if (posted) {
        CString done;
        done.Format(journals ? "%d Journal(s) Created Automatically" : "%d Cheque(s) Created Automatically", result.count);
        ShowMessageBox(done, MB_OK);
        result.outcome = AutoRunOutcome::Done;
    } else {
        if (run.CommitError() && !run.Failed()) ShowMessageBox(kUnableMessage, MB_OK);
        // Lines counted before the failure must not be reported to the caller as posted.
        result.count = 0;
    }
    return result;
}

}  // namespace trust
