// The system-ledger archive: see system_ledger_archive.h.
#include "archive/system_ledger_archive.h"

#include "archive/archive_run.h"
#include "archive/open_tables.h"
#include "controls/grid_report/grid_report_services.h"
#include "controls/grid_report/print_grid_report.h"
#include "core/date_text.h"
#include "core/db_connection.h"
#include "core/money.h"
#include "core/progress.h"
#include "core/record_fields.h"
#include "core/record_helpers.h"
#include "core/table_access.h"
#include "core/user_message.h"
#include "platform/mfc/datetime.h"
#include "platform/xbase/xbase.h"
#include "trust/trust_tables.h"
#include "trust/trust_totals.h"

#include <cmath>
#include <cstdlib>
#include <set>
#include <string>

namespace archive {

// Moves the transactions of chosen system ledgers from transact into atransact, or prints them as
// one PDF per ledger. Both paths select the same undeleted records up to a "%Y%m%d" date through
// LedgerTransactions, so a print must come before the archive, which deletes what it has copied.
// ArchiveSystemLedgers opens and locks the tables, then wraps each call of ArchiveSystemLedger in
// its own engine transaction and commits or rolls back by the result. Packing waits until the last
// ledger is finished. The tables share one engine, whose lock settings are changed for the run and
// put back at the end.
const char kSystemLedgerDateMessage[] = "Cannot Archive Ledger as Date must be before last End of Month!";
const char kSystemLedgerNoDateMessage[] = "Please enter the date up to which the ledgers are to be archived.";
const char kSystemLedgerSureQuestion[] =
    "ARE YOU REALLY, REALLY SURE.\n\nLAST CHANCE !!!\n\nHAVE YOU REMEMBERED TO PRINT THE LEDGER CARDS FIRST !!!!\n\n";
// Takes the ledger reference first and then the kind of item that blocked it.
const char kSystemLedgerRefusedFormat[] =
    "Unable to archive %s as a %s has not been presented.\n\nWill continue with the others";
const char kSystemLedgerCompleted[] = "Completed Archiving System Ledgers";
const char kSystemLedgerPrinted[] = "Printed System Ledgers";
const char kSystemLedgerPacking[] = "Packing Files. Please Wait...";
// Shown when a ledger's transaction cannot be started as well as when its commit fails.
const char kSystemLedgerCommitFailed[] = "Failed to commit changes to the database. Contact Ferrowin immediately";
const char kSystemLedgerRollbackFailed[] = "Failed to rollback changes to the database.. Contact Ferrowin immediately";

namespace {

constexpr int kAledgersTable = 60;
constexpr int kAtransactTable = 61;

CString Literal(const CString& text) { return xbase::quoteLiteral(std::string(text)).c_str(); }

// The transactions of the ledger up to the date, in the given order ("" for the tag's).
std::vector<long> LedgerTransactions(DATA4* transact, const CString& key, const CString& date, const char* sort) {
    // Record numbers are gathered before the caller touches anything, because archiving deletes
    // the very records the query selects. They stay usable during that work since d4delete only
    // marks a record; packing is what renumbers them.
    std::vector<long> records;
    RELATE4* relation = relate4init(transact);
    if (!relation) return records;
    // DTOS turns the date into "yyyymmdd" text, so comparing text compares dates: "20240131" <=
    // "20240229" holds. A transaction dated on the given day is included.
    const CString query = "REFNUM = " + Literal(key) + " .AND. DTOS(TRANSDATE) <= " + Literal(date) +
                          " .AND. .NOT. DELETED()";
    relate4querySet(relation, query);
    if (sort && *sort) relate4sortSet(relation, sort);
    for (int rc = relate4top(relation); rc == r4success; rc = relate4skip(relation, 1))
        records.push_back(d4recNo(transact));
    relate4free(relation, 0);
    return records;
}

// Calls `each` on every unpresented record of the ledger.
template <class Each>
void ForEachUnpresented(DATA4* table, const CString& key, Each each) {
    RELATE4* relation = relate4init(table);
    if (!relation) return;
    const CString query = "REFNUM = " + Literal(key) + " .AND. .NOT. PRESENTED .AND. .NOT. DELETED()";
    relate4querySet(relation, query);
    // The relation places the table on each match and `each` gets no argument, so the callback
    // reads its fields from the table itself and must not move it.
    for (int rc = relate4top(relation); rc == r4success; rc = relate4skip(relation, 1)) each();
    relate4free(relation, 0);
}

// An electronic payment is matched by payee and amount instead of by number. The amount stays as
// the field's text here and is parsed only when it is compared.
struct UnpresentedEft {
    long number;
    CString payee;
    CString amount;
};

}  // namespace

bool ReadSystemLedgers(CSettlementDoc& doc, std::vector<SystemLedgerRow>& rows) {
    // Cleared before the opening is tried, so a false result leaves no rows from an earlier
    // reading.
    rows.clear();
    TableHandle ledgers;
    if (!OpenIndexedTable(doc, ledgers, kLedgersTable, trust::kLedgersRefIndex)) return false;
    DATA4* d = ledgers.get();
    RELATE4* relation = relate4init(d);
    if (!relation) return false;
    // No sort is set, so the rows come in the order of the reference index selected when the table
    // was opened.
    relate4querySet(relation, "SYSTEMFLAG .AND. .NOT. DELETED()");
    for (int rc = relate4top(relation); rc == r4success; rc = relate4skip(relation, 1)) {
        SystemLedgerRow row;
        row.reference = FieldText(d, "REFNUM");
        row.details = FieldTextTrimmed(d, "PROPADD");
        row.transTotal.Format("%d", FieldInt(d, "TRANSTOT"));
        row.firstDate = DbfDateToText(FieldText(d, "OPENDATE"));
        row.lastDate = DbfDateToText(FieldText(d, "LASTDATE"));
        row.balance = FormatMoney(FieldDouble(d, "CLOSINGBAL"));
        rows.push_back(row);
    }
    relate4free(relation, 0);
    return true;
}

// Returns 0 both when the totals table does not open and when the date cannot be read, so a caller
// must treat 0 as "unknown" and not as an early date.
int64_t ReadLastEndOfMonth(CSettlementDoc& doc) {
    TableHandle totals;
    if (OpenTable(doc, totals.Slot(), trust::kTotalsTable, 0) != 1) return 0;
    CString date;
    if (trust::TrustTotals(totals.get()).ReadDate(trust::kLastEndOfMonth, date) != 0) return 0;
    return DbfDateToTimeChecked(date);
}

// Checks and moves in a single pass, so a refusal or error at a later transaction returns 0 with
// earlier ones already copied and deleted. Only the caller's rollback undoes those, which is why
// this must run inside an open transaction with the four written tables locked.
int ArchiveSystemLedger(const CString& reference, DATA4* transact, DATA4* atransact, DATA4* ledgers, DATA4* aledgers,
                        DATA4* ucheque, DATA4* ureceipt, const CString& date, ProgressSink* progress) {
    const CString key = trust::ReferenceKey(reference);
    d4top(ledgers);
    if (d4seek(ledgers, key) != r4success || d4eof(ledgers)) return 0;
    const long ledgerRecord = d4recNo(ledgers);

    // The ledger's unpresented items are collected once, before the transactions are read, so that
    // each transaction is tested against memory and not by another query.
    std::set<long> cheques, receipts;
    std::vector<UnpresentedEft> efts;
    ForEachUnpresented(ucheque, key, [&] {
        const long number = FieldInt(ucheque, "NUMBER");
        // A cheque goes by its number only if it has one and is not flagged EFTCHQ; the others are
        // kept with payee and amount for eftMatch.
        if (!FieldTrue(ucheque, "EFTCHQ") && number != 0) cheques.insert(number);
        else efts.push_back({number, FieldTextTrimmed(ucheque, "ADD1"), CString(FieldText(ucheque, "AMOUNT")).Trim()});
    });
    ForEachUnpresented(ureceipt, key, [&] { receipts.insert(FieldInt(ureceipt, "NUMBER")); });

    const std::vector<long> records = LedgerTransactions(transact, key, date, "");
    if (progress) {
        CString text;
        text.Format("Archiving System Ledger: %s", (LPCTSTR)reference);
        progress->SetText(text);
        progress->SetPos(0);
        progress->SetRange(1, int(records.size()));
    }
    // A ledger with nothing up to the date counts as success: the caller commits an empty
    // transaction, and the balances and the summary stay as they were.
    if (records.empty()) return 1;

    long lastRecord = 0;
    double lastNumber = 0;
    int archived = 0;
    for (long record : records) {
        if (GoRecordChecked(transact, record) != 0) return 0;
        const CString number = FieldTextTrimmed(transact, "NUMBER");
        const double amount = RoundAmount(FieldDouble(transact, "AMOUNT"), 2);
        // NUMBER holds a two-letter kind and ends in six digits: "CH000123" gives kind "CH",
        // lastSix "000123" and value 123, which is then looked up among the cheques.
        const CString lastSix = number.Right(6);
        const long value = std::atol(lastSix);
        const CString kind = number.Left(2);
        const CString details = FieldTextTrimmed(transact, "DETAILS");
        // The sign is ignored because the unpresented amount is compared with the absolute value:
        // a transaction of -250.00 whose DETAILS equal the payee matches an amount of "250.00".
        auto eftMatch = [&] {
            for (const UnpresentedEft& e : efts)
                if (e.payee == details && ParseAmount(e.amount) == std::fabs(amount)) return true;
            return false;
        };
        const char* word = nullptr;
        // "CH000000" carries no usable cheque number, so it is tested as an electronic payment and
        // must come before the general "CH" case. Kinds other than CH, RE and EF are not tested
        // and go through.
        if (kind == "CH" && lastSix == "000000") word = eftMatch() ? "Eft" : nullptr;
        else if (kind == "CH") word = cheques.count(value) ? "Cheque" : nullptr;
        else if (kind == "RE") word = receipts.count(value) ? "Eft" : nullptr;
        else if (kind == "EF") word = eftMatch() ? "Eft" : nullptr;
        if (word) {
            CString message;
            message.Format(kSystemLedgerRefusedFormat, (LPCTSTR)reference, word);
            ShowMessageBox(message, MB_OK);
            return 0;
        }
        if (AppendStartChecked(atransact, 0) != 0) return 0;
        // The engine starts a new record from the current record's contents, so it is blanked
        // first; otherwise a field that the copy does not fill could keep an old value.
        d4blank(atransact);
        if (progress) progress->StepIt();
        const double transNum = FieldDouble(transact, "TRANSNUM");
        // The records come in reference order, not by number, so the highest TRANSNUM is searched
        // for: 7, 9, 8 keeps the record of 9. Testing lastRecord for 0 lets the first record count
        // whatever its number is.
        if (lastRecord == 0 || transNum > lastNumber) {
            lastRecord = record;
            lastNumber = transNum;
        }
        CopyRecordFields(transact, atransact, nullptr);
        if (AppendRecordChecked(atransact) != 0) return 0;
        // Marked deleted only after its copy is appended. The record stays in the file until
        // transact is packed.
        if (d4delete(transact) < 0) return ShowEngineError(-1, "delete"), 0;
        ++archived;
    }
    if (archived == 0) return 1;

    // The loop ended on the last record read, which need not be the one with the highest number,
    // so transact goes back to that one for the balance and date.
    if (GoRecordChecked(transact, lastRecord) != 0) return 0;
    const double balance = FieldDouble(transact, "BALANCE");
    const CString lastDate = FieldText(transact, "TRANSDATE");
    if (GoRecordChecked(ledgers, ledgerRecord) != 0) return 0;
    // The balance after the last archived transaction becomes the ledger's opening balance, from
    // which the remaining transactions carry on.
    SetFieldDouble(ledgers, "OPENINGBAL", balance);
    d4top(aledgers);
    // A live summary from an earlier archive is extended: only the last number, last date and
    // closing balance move on, and its opening values stay.
    if (SeekLive(aledgers, key)) {
        SetFieldDouble(aledgers, "TRANSTOT", lastNumber);
        SetFieldText(aledgers, "LASTDATE", lastDate);
        SetFieldDouble(aledgers, "CLOSINGBAL", balance);
    } else {
        if (AppendStartChecked(aledgers, 0) != 0) return 0;
        d4blank(aledgers);
        CopyRecordFields(ledgers, aledgers, nullptr);
        SetFieldDouble(aledgers, "TRANSTOT", lastNumber);
        SetFieldText(aledgers, "LASTDATE", lastDate);
        SetFieldDouble(aledgers, "CLOSINGBAL", balance);
        // The copy was taken after the ledger's own OPENINGBAL had been changed, so it holds the
        // new balance and must be reset; a first summary starts from 0.
        SetFieldDouble(aledgers, "OPENINGBAL", 0);
        if (AppendRecordChecked(aledgers) != 0) return 0;
    }
    // Flushed while the transaction is still open, so that a write error returns 0 and can still
    // be rolled back.
    for (DATA4* table : {transact, atransact, ledgers, aledgers})
        if (d4flush(table) < 0) return ShowEngineError(-1, "flush"), 0;
    return 1;
}

// CheckNoUsersLoggedOn returns true when the archive must stop. It runs between the two questions,
// so the last one is asked only when the archive could go ahead.
bool ConfirmSystemLedgerArchive(CSettlementDoc& doc) {
    if (ShowMessageBox(kArchiveWarning, MB_YESNO) != IDYES) return false;
    if (CheckNoUsersLoggedOn(doc)) return false;
    return ShowMessageBox(kSystemLedgerSureQuestion, MB_YESNO) == IDYES;
}

SystemLedgerArchiveResult ArchiveSystemLedgers(CSettlementDoc& doc, const std::vector<CString>& references,
                                               const CString& date) {
    SystemLedgerArchiveResult result;
    std::unique_ptr<ProgressSink> progress = OpenProgress("Processing System Ledgers");
    ConnectDatabaseServer(doc);
    CODE4* c4 = doc.m_engine;
    // Empties the engine's lock list, so that the group lock below covers only the four tables
    // added here.
    code4lockClear(c4);
    const int savedAttempts = c4->lockAttempts;
    const int savedAutoUnlock = code4unlockAuto(c4);
    // Makes the engine give up on a lock after two tries, so that a table held elsewhere ends in
    // the lock message and not in a long wait.
    c4->lockAttempts = 2;

    OpenTables t(doc);
    // Each table is opened only if the one before it did, so a non-null ureceipt means that all
    // six are open.
    DATA4* ledgers = t.Open(kLedgersTable, {});
    DATA4* aledgers = ledgers ? t.Open(kAledgersTable, {}) : nullptr;
    DATA4* transact = aledgers ? t.Open(kTransactTable, {}) : nullptr;
    DATA4* atransact = transact ? t.Open(kAtransactTable, {}) : nullptr;
    DATA4* ucheque = atransact ? t.Open(trust::kUchequeTable, {}) : nullptr;
    DATA4* ureceipt = ucheque ? t.Open(trust::kUreceiptTable, {}) : nullptr;
    // transact's REFNUM index last, so that it is the order the work reads in.
    bool opened = ureceipt && t.Index(ledgers, trust::kLedgersRefIndex) && t.Index(aledgers, 41) &&
                  t.Index(transact, trust::kTransactNumIndex) && t.Index(transact, trust::kTransactRefIndex) &&
                  t.Index(atransact, 42) && t.Index(ucheque, trust::kUchequeRefIndex) &&
                  t.Index(ureceipt, trust::kUreceiptRefIndex);
    bool locked = false;
    if (opened) {
        locked = true;
        for (DATA4* table : {transact, atransact, ledgers, aledgers})
            if (d4lockAddAll(table) != 0) locked = false;
        // With automatic unlocking on, the engine could release these locks during later work.
        // Switching it off keeps them through every ledger's transaction and the packing.
        code4unlockAutoSet(c4, 0);
        if (locked && code4lock(c4) != r4success) locked = false;
        if (!locked) {
            code4lockClear(c4);
            // A pending error code makes later engine calls fail at once, so it is cleared before
            // the tables are closed.
            error4set(c4, 0);
        }
    }
    bool someArchived = false;
    if (locked) {
        result.started = true;
        // A refused ledger undoes only its own transaction, and the loop goes on with the next
        // reference.
        for (const CString& reference : references) {
            if (code4tranStart(c4) != 0) {
                error4set(c4, 0);
                ShowMessageBox(kSystemLedgerCommitFailed, MB_OK);
                continue;
            }
            if (ArchiveSystemLedger(reference, transact, atransact, ledgers, aledgers, ucheque, ureceipt, date,
                                    progress.get()) == 1) {
                someArchived = true;
                if (code4tranCommit(c4) != 0) {
                    error4set(c4, 0);
                    ShowMessageBox(kSystemLedgerCommitFailed, MB_OK);
                } else {
                    ++result.archived;
                }
            } else {
                ++result.rolledBack;
                if (code4tranRollback(c4) != 0) {
                    error4set(c4, 0);
                    ShowMessageBox(kSystemLedgerRollbackFailed, MB_OK);
                }
            }
        }
        if (someArchived) {
            ShowMessageBox(kSystemLedgerPacking, MB_OK | MB_ICONWARNING);
            // Packing renumbers the records, so it runs once after all the transactions have
            // ended. Only transact needs it, being the only table this run deletes from.
            PackTableChecked(transact);
        }
    }
    progress.reset();
    // Tables that did not open or lock leave nothing done: saying so, not that it completed.
    ShowMessageBox(result.started ? kSystemLedgerCompleted : kArchiveLockMessage, MB_OK);
    t.CloseAll();
    // The engine belongs to the document and serves its other work too, so its settings are put
    // back whether or not the tables opened and locked.
    c4->lockAttempts = savedAttempts;
    code4unlockAutoSet(c4, savedAutoUnlock);
    code4lockClear(c4);
    return result;
}

void PrintSystemLedger(CSettlementDoc& doc, const CString& reference, DATA4* ledgers, DATA4* transact,
                       DATA4* /*atransact*/, const CString& date, ProgressSink* progress) {
    CPrintGridReport report;
    report.Title.Format("%s - Archived System Ledgers upto %s: Printed %s", (LPCTSTR)doc.GetFirmName(),
                        (LPCTSTR)DbfDateToText(date),
                        (LPCTSTR)CTime::GetCurrentTime().Format("%d/%m/%Y %H:%M:%S"));
    const CString key = trust::ReferenceKey(reference);
    d4top(ledgers);
    if (d4seek(ledgers, key) == r4success && !d4eof(ledgers)) {
        report.HeaderText.Format("Reference #: %s\nSystem Ledger Details: %s", (LPCTSTR)reference,
                                 (LPCTSTR)FieldTextTrimmed(ledgers, "PROPADD"));
        const char* const captions[] = {"# Trans. #", "Name", "Date", "Convey.", "Details.", "Debit $", "Credit $",
                                        "Balance"};
        const int widths[] = {90, 255, 72, 120, 190, 72, 72, 72};
        report.ColumnCount = 8;
        for (int i = 0; i < 8; ++i) {
            report.ColumnNames.Add(captions[i]);
            report.ColumnWidths.Add(WORD(widths[i]));
        }
        report.AddColumns();
        // Sorted by transaction number, unlike the archive's reading, so that the Balance column
        // follows the order of the entries.
        const std::vector<long> records = LedgerTransactions(transact, key, date, "TRANSNUM");
        if (progress) {
            CString text;
            text.Format("Printing System Ledger: %s", (LPCTSTR)reference);
            progress->SetText(text);
            progress->SetPos(0);
            progress->SetRange(1, int(records.size()));
        }
        for (long record : records) {
            if (GoRecordChecked(transact, record) != 0) break;
            if (progress) progress->StepIt();
            report.AddRow();
            CString text;
            // TRANSNUM 7 with NUMBER "CH000123" prints as "07-CH000123".
            text.Format("%02d-%s", FieldInt(transact, "TRANSNUM"), (LPCTSTR)FieldTextTrimmed(transact, "NUMBER"));
            report.SetCell(1, text);
            report.SetCell(2, FieldText(transact, "NAME"));
            report.SetCell(3, DbfDateToText(FieldText(transact, "TRANSDATE")));
            report.SetCell(4, FieldText(transact, "TRANSNAME"));
            report.SetCell(5, FieldText(transact, "DETAILS"));
            const double amount = RoundAmount(FieldDouble(transact, "AMOUNT"), 2);
            // A negative amount is shown without its sign under Debit: -125.50 appears there as
            // 125.50. Zero and positive amounts go under Credit.
            if (amount < 0) report.SetCell(6, FormatMoney(-amount), 1);
            else report.SetCell(7, FormatMoney(amount), 1);
            report.SetCell(8, FormatMoney(FieldDouble(transact, "BALANCE")), 1);
        }
    }
    // One file per ledger, so that the ledgers printed together each keep their report.
    static int serial = 0;
    CString path;
    // The time is only exact to the second, so the serial is what separates two ledgers printed
    // within the same one: names ending "_20240229101500_1.pdf" and "_20240229101500_2.pdf".
    path.Format("%s\\SystemLedger_%s_%d.pdf", (LPCTSTR)doc.GetScratchFolder(),
                (LPCTSTR)CTime::GetCurrentTime().Format("%Y%m%d%H%M%S"), ++serial);
    report.FileTo({path, CString(), false, InstalledViewer(doc)});
    report.PrintToPdf(false);
    report.Filing().Show(path);
}

void PrintSystemLedgers(CSettlementDoc& doc, const std::vector<CString>& references, const CString& date) {
    std::unique_ptr<ProgressSink> progress = OpenProgress("Processing System Ledgers");
    OpenTables t(doc);
    DATA4* ledgers = t.Open(kLedgersTable, {});
    bool opened = ledgers && t.Index(ledgers, trust::kLedgersRefIndex);
    DATA4* transact = opened ? t.Open(kTransactTable, {}) : nullptr;
    // The reference index is selected last, as in the archive, so that it is the current order of
    // transact.
    opened = transact && t.Index(transact, trust::kTransactNumIndex) && t.Index(transact, trust::kTransactRefIndex);
    DATA4* atransact = opened ? t.Open(kAtransactTable, {}) : nullptr;
    opened = atransact && t.Index(atransact, 42);
    if (opened)
        for (const CString& reference : references)
            PrintSystemLedger(doc, reference, ledgers, transact, atransact, date, progress.get());
    progress.reset();
    ShowMessageBox(kSystemLedgerPrinted, MB_OK);
    t.CloseAll();
}

}  // namespace archive
