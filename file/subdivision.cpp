// Copying a settlement file for a subdivision: see subdivision.h.
#include "file/subdivision.h"

#include "core/current_file.h"
#include "core/db_connection.h"
#include "core/installation.h"
#include "core/notes_memo.h"
#include "core/record_fields.h"
#include "core/table_access.h"
#include "core/table_catalog.h"
#include "core/user_message.h"
#include "file/reference_numbers.h"
#include "file/settlement_file_records.h"
#include "platform/xbase/xbase.h"

#include <algorithm>

// Copies one settlement file under several new reference numbers in a single locked transaction.
// CopyFileForSubdivision reads the source through a clone of props while the original handle
// appends the copies and their ledgers, then repeats the source's records in the remaining tables
// for each number. The variable failed stops the loops and decides between rollback and commit.
// Lock settings belong to the shared engine, so each exit after they change goes through restore.
const char kNoPropertiesCreated[] = "No properties created";

namespace {

// Pads the reference to the nine characters of REFNUM. A seek with a shorter character key matches
// on its leading part, so an unpadded 123 would also find 1234.
CString Key(const CString& reference) {
    CString key;
    key.Format("%-9s", reference.GetString());
    return key;
}

// The live records with the key on the selected tag, in index order.
std::vector<long> LiveRecords(DATA4* table, const CString& key) {
    // Record numbers are gathered before the caller appends to the same table, so moving its
    // position later does not disturb the walk. Deleted records can still be in the index, hence
    // the test on each.
    std::vector<long> records;
    d4top(table);
    for (int rc = d4seek(table, key); rc == r4success; rc = d4seekNext(table, key))
        if (!d4deleted(table)) records.push_back(d4recNo(table));
    return records;
}

// Every field of the clone's current record into the table's new one; memo texts are
// assigned, so the copy's memo entries are its own.
void CopyFields(DATA4* from, DATA4* to) {
    // Fields are paired by number, starting at 1, not by name, so both handles need the same
    // structure. The callers ensure it by passing a clone of the target table.
    for (short j = 1; j <= d4numFields(to); ++j) {
        FIELD4* target = d4fieldJ(to, j);
        FIELD4* source = d4fieldJ(from, j);
        if (!target || !source) continue;
        const int type = f4type(target);
        // For a memo field f4ptr gives the record's reference to the entry, not its text, so the
        // text has to be fetched through the f4memo functions.
        if (type == r4memo || type == r4memoBin) f4memoAssignN(target, f4memoPtr(source), f4memoLen(source));
        else f4assignN(target, f4ptr(source), f4len(source));
    }
}

// An index of 0 means that none is opened, as for setup. The locked flag puts the table on the
// whole-table lock list.
struct OpenedTable {
    int number;
    int index;
    bool locked;
    TableHandle handle;
    DATA4* get() const { return handle.get(); }
};

}  // namespace

std::vector<CString> CopyFileForSubdivision(CSettlementDoc& doc, const ReferenceSettings& settings,
                                            const SubdivisionRequest& request) {
    std::vector<CString> numbers;
    ConnectDatabaseServer(doc);
    CODE4* c4 = doc.m_engine;
    const CString sourceKey = Key(request.source);
    // Turns true only after a successful commit. It separates numbers that were given out and
    // rolled back from numbers of files that exist.
    bool committed = false;
    {
        // The row order matters: the code below takes props from 0, ledgers from 4, setup from 7
        // and the remaining tables from 1, 2, 3, 5 and 6. Moving a row means changing those
        // positions.
        OpenedTable tables[] = {{kPropsTable, 11, true, {}},    {kCondsTable, 10, true, {}},
                                {kRatesTable, 15, true, {}},    {kBalanceTable, 9, true, {}},
                                {kLedgersTable, 24, false, {}}, {kPurchTable, 13, false, {}},
                                {kVendorTable, 20, false, {}},  {kSetupTable, 0, true, {}}};
        for (OpenedTable& t : tables) {
            INDEX4* opened = nullptr;
            if (OpenTable(doc, t.handle.Slot(), t.number, 0) != 1 ||
                (t.index && OpenIndex(doc, t.get(), &opened, t.index) != 1)) {
                ShowMessageBox(kNoPropertiesCreated);
                return numbers;
            }
        }
        DATA4* props = tables[0].get();
        DATA4* ledgers = tables[4].get();
        DATA4* setup = tables[7].get();
        const int attempts = c4->lockAttempts;
        const int autoUnlock = code4unlockAuto(c4);
        // The lock list belongs to the engine, so entries left by other code would otherwise be
        // locked along with these tables.
        code4lockClear(c4);
        for (OpenedTable& t : tables)
            if (t.locked) d4lockAddAll(t.get());
        // With automatic unlocking off, locks taken by the appends do not release the table locks
        // taken here.
        code4unlockAutoSet(c4, 0);
        const bool locked = code4lock(c4) == 0;
        auto restore = [&] {
            code4lockClear(c4);
            code4unlockAutoSet(c4, autoUnlock);
            c4->lockAttempts = attempts;
        };
        if (!locked) {
            error4set(c4, 0);
            restore();
            ShowMessageBox(kNoPropertiesCreated);
            return numbers;
        }

        const std::vector<long> source = LiveRecords(props, sourceKey);
        if (source.empty()) {
            CString text;
            text.Format("%s Does not exist", request.source.GetString());
            ShowMessageBox(text);
            restore();
            ShowMessageBox(kNoPropertiesCreated);
            return numbers;
        }
        TableHandle clone(d4openClone(props));
        // The transaction is started last in this condition, so when the clone or the go fails
        // none is open and nothing needs rolling back.
        if (!clone || d4go(clone.get(), source.front()) != r4success || code4tranStart(c4) != 0) {
            error4set(c4, 0);
            restore();
            ShowMessageBox(kNoPropertiesCreated);
            return numbers;
        }
        const CString propertyAddress = FieldTextTrimmed(clone.get(), "PROPADD");
        const CString sellers = FieldTextTrimmed(clone.get(), "VENDOR");
        const CString buyers = FieldTextTrimmed(clone.get(), "PURCHASER");
        const bool payment = InstallationOptionsFor(doc.GetFirmCode(false)).ClientAccessFields;
        const CString user = doc.GetUserName(false);
        char today8[9] = {};
        date4today(today8);

        int failed = 0;
        for (int copy = 0; copy < request.count && !failed; ++copy) {
            int counter = 0;
            const CString number = NextReferenceNumber(settings, props, ledgers, setup, "", counter);
            // Skipped before anything is started, so there is nothing to undo. The copy is not
            // retried: a count of 5 with one repeated number makes four files.
            if (number.IsEmpty() || std::find(numbers.begin(), numbers.end(), number) != numbers.end()) continue;
            if (request.beforeCopy) request.beforeCopy(copy);
            if ((failed = AppendStartChecked(props, 0)) != 0) break;
            CopyFields(clone.get(), props);
            // These fields must be set after CopyFields, which would overwrite them with the
            // source's values. No blank is needed before it, because the copy covers the record's
            // fields.
            SetFieldText(props, "REFNUM", number);
            SetFieldTrue(props, "INACTIVE", false);
            SetFieldText(props, "OPENDATE", today8);
            if (payment) {
                CString first, second;
                MakeBpayReferences(number, first, second);
                SetFieldText(props, "BPAYBUYER", first);
                SetFieldText(props, "BPAYSELLER", second);
            }
            numbers.push_back(number);
            AppendNote("File Opened", props, number, "O", "", false, user, "", 0, "");
            d4top(setup);
            SetFieldText(setup, "NEXTREFNUM", NextRefNumValue(settings, number));
            // Writes the new NEXTREFNUM out before the next pass asks NextReferenceNumber for a
            // number.
            if ((failed = d4flush(setup)) != 0) {
                ShowEngineError(failed, "flush");
                break;
            }
            if ((failed = AppendRecordChecked(props)) != 0) break;
            if ((failed = AppendStartChecked(ledgers, 0)) != 0) break;
            d4blank(ledgers);
            FillNewLedger(ledgers, number, propertyAddress, sellers, buyers);
            failed = AppendRecordChecked(ledgers);
        }
        // The file's other records: each source record once per new number.
        for (int i : {1, 2, 3, 5, 6}) {
            // Position 4, ledgers, is left out of the list because each copy already has its own
            // new ledger.
            if (failed || numbers.empty()) break;
            DATA4* table = tables[i].get();
            const std::vector<long> records = LiveRecords(table, sourceKey);
            // A table with no live source record needs no clone; the loop below then does not run
            // and the table is passed over without error.
            TableHandle from(records.empty() ? nullptr : d4openClone(table));
            for (long record : records) {
                if (failed) break;
                if (!from || d4go(from.get(), record) != r4success) {
                    // A go can fail without an engine error being set; e4read then stands in, so
                    // that a nonzero code is reported.
                    failed = ShowEngineError(error4code(c4) ? error4code(c4) : e4read, "go");
                    break;
                }
                // Two source records and three new numbers give six records, three for the first
                // source record and then three for the second.
                for (const CString& number : numbers) {
                    if ((failed = AppendStartChecked(table, 0)) != 0) break;
                    CopyFields(from.get(), table);
                    SetFieldText(table, "REFNUM", number);
                    if ((failed = AppendRecordChecked(table)) != 0) break;
                }
            }
        }
        if (failed) {
            // Marks the buffers as unchanged first, so a record that was started or edited but not
            // written is dropped and not flushed later.
            for (OpenedTable& t : tables) d4changed(t.get(), 0);
            code4tranRollback(c4);
            error4set(c4, 0);
        } else if (code4tranCommit(c4) != 0) {
            // A failed commit may or may not have ended the transaction, so the rollback depends
            // on the status.
            if (code4tranStatus(c4) == r4tranActive) code4tranRollback(c4);
            error4set(c4, 0);
        } else {
            committed = true;
        }
        clone.Close();
        for (OpenedTable& t : tables) t.handle.Close();
        restore();
    }
    // Also reached after a commit in which each copy was skipped. Clearing the list keeps the
    // promise that an empty result means nothing was created.
    if (!committed || numbers.empty()) {
        numbers.clear();
        ShowMessageBox(kNoPropertiesCreated);
        return numbers;
    }
    // Done after the block, when the table handles are closed and the engine settings are
    // restored.
    doc.SetCurrentFile(numbers.front());
    RefreshActiveView(doc);
    CString text;
    text.Format("%d new properties created startting at %s", int(numbers.size()), numbers.front().GetString());
    ShowMessageBox(text);
    return numbers;
}
