// Reindex, purge and the two maintenance commands: see maintenance.h.
#include "core/maintenance.h"

#include "core/date_text.h"
#include "core/db_connection.h"
#include "core/file_helpers.h"
#include "core/progress.h"
#include "core/record_fields.h"
#include "core/table_access.h"
#include "core/text_helpers.h"
#include "core/user_message.h"
#include "platform/win/clock.h"
#include "platform/win/paths.h"
#include "platform/xbase/xbase.h"

#include <functional>
#include <strings.h>
#include <vector>

namespace {

// The name under which the users table holds its status record. OpenStatusRecord seeks it,
// StampStatusRecord writes the day and time of a run into it, and OnReindexDatabase reads that day
// back to choose between a plain reindex and a purge.
const char kStatusUser[] = "**********";

// Tables whose reindex row only proves that they open.
const IndexCatalogEntry kTableOnlyRows[kReindexTableOnlyRows] = {
    {"\\trustadb\\trustacc.dbf", "", "", ""}, {"\\trustadb\\minimum.dbf", "", "", ""},
    {"\\trustadb\\totals.dbf", "", "", ""},   {"\\waterrates.dbf", "", "", ""},
    {"\\trusbank.dbf", "", "", ""},           {"\\truschna.dbf", "", "", ""},
    {"\\trusdeta.dbf", "", "", ""},           {"\\trustadb\\trusprnt.dbf", "", "", ""},
    {"\\trusrena.dbf", "", "", ""},           {"\\trussubu.dbf", "", "", ""},
    {"\\settafe2.dbf", "", "", ""},           {"\\settafee.dbf", "", "", ""},
    {"\\settltax.dbf", "", "", ""},           {"\\settmisc.dbf", "", "", ""},
    {"\\settpse2.dbf", "", "", ""},           {"\\settpset.dbf", "", "", ""},
    {"\\settstam.dbf", "", "", ""},           {"\\setttran.dbf", "", "", ""},
    {"\\settvse2.dbf", "", "", ""},           {"\\settvset.dbf", "", "", ""},
    {"\\setup.dbf", "", "", ""},              {"\\systpost.dbf", "", "", ""},
    {"\\taxcodes.dbf", "", "", ""},           {"\\search.dbf", "", "", ""},
    {"\\settvse3.dbf", "", "", ""},           {"\\settpse3.dbf", "", "", ""},
    {"\\setttra2.dbf", "", "", ""},           {"\\settsta3.dbf", "", "", ""},
    {"\\settstafh1.dbf", "", "", ""},         {"\\settstafl1.dbf", "", "", ""},
    {"\\settsta4.dbf", "", "", ""},           {"\\settstafh2.dbf", "", "", ""},
    {"\\settstafl2.dbf", "", "", ""},         {"\\MiscItems.dbf", "", "", ""},
    {"\\SpecCond.dbf", "", "", ""},           {"\\TitleEnc.dbf", "", "", ""},
    {"\\AutoJOpt.dbf", "", "", ""},           {"\\Letters.dbf", "", "", ""},
    {"\\SmsStrings.dbf", "", "", ""},         {"\\DevelopName.dbf", "", "", ""},
    {"\\FileLocation.dbf", "", "", ""},       {"\\settstafh3.dbf", "", "", ""},
    {"\\settstafl3.dbf", "", "", ""},         {"\\passwords.dbf", "", "", ""},
    {"\\settpse4.dbf", "", "", ""},           {"\\settvse4.dbf", "", "", ""},
    {"\\settvse1b.dbf", "", "", ""},          {"\\settpse1b.dbf", "", "", ""},
    {"\\setttra3.dbf", "", "", ""},           {"\\setttra4.dbf", "", "", ""},
    {"\\margins.dbf", "", "", ""},            {"\\settpse5.dbf", "", "", ""},
    {"\\settvse5.dbf", "", "", ""},           {"\\settvse2b.dbf", "", "", ""},
    {"\\settpse2b.dbf", "", "", ""},          {"\\settstafh5.dbf", "", "", ""},
};


// Only the name itself counts, in any case: a numeric loopback address or the machine's own
// network name is not taken for the server.
bool IsServer(const CSettlementDoc& doc) {
    CString address = doc.GetServerAddress();
    address.MakeUpper();
    return address == "LOCALHOST";
}

// Local midnight of a stored date when it is a valid date; 0 otherwise.
int64_t DateOf(DATA4* table, const char* field) { return DbfDateToTimeChecked(FieldText(table, field)); }

// A date of 0 means none or an invalid one and is not old, so undated records stay unless a purge
// step tests for 0 itself. The limit is inclusive: with now 1000 and age 100, 900 is old and 901
// is not.
bool IsOld(int64_t date, int64_t age) { return date != 0 && date <= win::nowSeconds() - age; }

// Opens users with its name index on the status record. False (handle empty, messages
// shown by the opens) when either open fails; `found` tells whether the record is there.
bool OpenStatusRecord(CSettlementDoc& doc, TableHandle& users, bool& found) {
    found = false;
    if (OpenTable(doc, users.Slot(), kUsersTable, 0) != 1) return false;
    INDEX4* index = nullptr;
    if (OpenIndex(doc, users.get(), &index, kUsersIndex) != 1) {
        // The handle is emptied here because callers take false to mean that nothing is left open.
        users.Close();
        return false;
    }
    // Only an exact hit counts; d4seek's other results, such as stopping at the next higher key,
    // leave the record position on something else.
    found = d4seek(users.get(), kStatusUser) == r4success;
    return true;
}

// The stamp marks the start of a run, not its success. When the record cannot be opened, found or
// locked, nothing is written and the caller goes on, since no result is returned.
void StampStatusRecord(CSettlementDoc& doc) {
    TableHandle handle;
    bool found = false;
    if (!OpenStatusRecord(doc, handle, found)) return;
    DATA4* users = handle.get();
    // The test of found comes first: only after a hit is the current record number that of the
    // status record.
    if (found && d4lock(users, d4recNo(users)) == 0) {
        SYSTEMTIME now{};
        GetLocalTime(&now);
        CString day, time;
        // Year, month and day are padded with zeros to the eight digits a DBF date field holds, so
        // month 3, day 7 ends in 0307.
        day.Format("%04d%02d%02d", now.wYear, now.wMonth, now.wDay);
        time.Format("%02d:%02d:%02d", now.wHour, now.wMinute, now.wSecond);
        SetFieldText(users, "UserDaOn", day);
        SetFieldText(users, "UserTiOn", time);
        SetFieldInt(users, "UserConsNo", 0);
        UnlockAfterWrite(users);
    }
}

// One table's purge rule. The function is called with the table on the record to be judged and
// must only read it: moving the position would upset the loop in PurgeTable.
struct PurgeStep {
    int table;
    const char* title;
    std::function<bool(DATA4*)> old;
};

// Marks the old records of one table deleted and packs it. False when the pack (or the
// memo compression) failed; a table that does not open or lock is skipped.
bool PurgeTable(CSettlementDoc& doc, const PurgeStep& step) {
    TableHandle handle;
    if (OpenTable(doc, handle.Slot(), step.table, 0) != 1) return true;
    DATA4* table = handle.get();
    // The whole table is locked, not single records, because packing rewrites the file and gives
    // the remaining records new numbers.
    if (d4lockAll(table) != 0) return true;
    std::unique_ptr<ProgressSink> progress = OpenProgress(step.title);
    if (progress) {
        progress->SetText("Processing Please Wait...");
        progress->SetRange(0, int(d4recCount(table)));
        progress->SetStep(1);
    }
    // The end of the file and an error both give a non-zero result, so either ends the walk; an
    // empty table ends it at d4top.
    for (int r = d4top(table); r == 0 && !d4eof(table); r = d4skip(table, 1)) {
        if (progress) progress->StepIt();
        // d4delete only marks the record. It is the pack below that removes it, along with records
        // that were already marked before this run.
        if (!d4deleted(table) && step.old(table)) d4delete(table);
    }
    bool ok = PackTableChecked(table) == 0;
    // Packing the table does not shrink its memo file, so the diary needs this second step; it is
    // left out when the pack failed.
    if (ok && step.table == kDiaryTable) ok = MemoCompressChecked(table) == 0;
    if (progress) progress->Hide();
    // Runs after a failure too, so that the lock is released, and is told of it by the second
    // argument. A failed unlock also fails the step.
    if (UnlockAfterWrite(table, !ok) != 0) ok = false;
    return ok;
}

}  // namespace

// Joins the two tables into one list, the catalogue first: with a catalogue of 10 rows, row 12 is
// entry 2 of the table-only rows. The row is not checked here, so the caller keeps it within the
// combined size.
const IndexCatalogEntry& ReindexListRow(int row) {
    if (row < kIndexCatalogSize) return IndexCatalog[row];
    return kTableOnlyRows[row - kIndexCatalogSize];
}

// Builds one index file with one tag for one table and returns 0 or the error code. Failures to
// open the table or build the index are shown to the user here, so callers need not report them
// again. Without a key expression it stops once the table has opened.
int ReindexTable(CSettlementDoc& doc, const CString& tablePath, const char* keyExpression, const char* tagName,
                 const char* indexFile) {
    ConnectDatabaseServer(doc);
    CODE4* c4 = doc.m_engine;
    if (!EngineInitialised(c4)) return e4connect;
    // The table opens without its production index: a missing or damaged index file must
    // not stop its own rebuild, and every index file has a row of its own in the list.
    const int errOff = c4->errOff, autoOpen = c4->autoOpen;
    // Keeps the engine from showing its own error message, as this function shows one. Both
    // settings belong to the shared engine and are put back right after the open.
    c4->errOff = 1;
    c4->autoOpen = 0;
    TableHandle handle(d4open(c4, tablePath));
    int code = c4->errorCode;
    c4->errOff = errOff;
    c4->autoOpen = autoOpen;
    if (code != 0) {
        CString text;
        text.Format("Unable to reindex %s due to Following Error: %d", win::displayPath(tablePath.str()).c_str(), code);
        ShowMessageBox(text, MB_OK);
        // The engine keeps its error code until it is cleared and refuses most work meanwhile;
        // left standing, it would make the next table fail as well.
        error4set(c4, 0);
        return code;
    }
    DATA4* table = handle.get();
    if (!table) {
        ShowMessageBox("Error creating indexes as file has an invalid format", MB_OK);
        error4set(c4, 0);
        // The engine reported no error in this case, so a code is supplied: returning its 0 would
        // look like success.
        return e4data;
    }
    // Only this table is closed: other tables of the connection belong to their callers.
    if (!keyExpression || !*keyExpression) return 0;
    // The engine reads tags up to an entry with a null name, hence the second row.
    TAG4INFO tags[] = {{tagName, keyExpression, nullptr, 0, 0}, {nullptr, nullptr, nullptr, 0, 0}};
    // The directory may end in a backslash and the stored file names begin with one; the doubled
    // one is reduced.
    CString indexPath = CollapseBackslashes(doc.GetDataBaseDir() + indexFile);
    // Falls back to e4index when the engine gives no index and no code, so that a failure cannot
    // come out as 0.
    int rc = i4create(table, indexPath, tags) ? 0 : (c4->errorCode ? c4->errorCode : int(e4index));
    // The production index was not opened with the table, so this rebuilds just the index file
    // created above.
    if (rc == 0) rc = d4reindex(table);
    if (rc != 0) {
        CString text;
        text.Format("Unable to reindex %s due to Following Error: %d", win::displayPath(tablePath.str()).c_str(), rc);
        ShowMessageBox(text, MB_OK);
        error4set(c4, 0);
    }
    return rc;
}

int ReindexCatalogRow(int row, CSettlementDoc& doc) {
    // Takes catalogue rows only; the table-only rows that follow them in the full list have no
    // index to build and give e4parm.
    if (row < 0 || row >= kIndexCatalogSize) return e4parm;
    ConnectDatabaseServer(doc);
    const IndexCatalogEntry& entry = IndexCatalog[row];
    return ReindexTable(doc, CollapseBackslashes(doc.GetDataBaseDir() + entry.tableFile), entry.keyExpression,
                        entry.tagName, entry.indexFile);
}

void ReindexAllTables(CSettlementDoc& doc) {
    std::unique_ptr<ProgressSink> progress = OpenProgress("Reindexing Files...");
    if (progress) {
        progress->SetRange(0, kReindexListSize);
        progress->SetStep(1);
        progress->SetText("Please wait while files are reindexed.......");
    }
    ConnectDatabaseServer(doc);
    for (int row = 0; row < kReindexListSize; ++row) {
        const IndexCatalogEntry& entry = ReindexListRow(row);
        CString path = CollapseBackslashes(doc.GetDataBaseDir() + entry.tableFile);
        if (progress) {
            progress->StepIt();
            CString text;
            text.Format("Reindexing %s", win::displayPath(path.str()).c_str());
            progress->SetText(text);
        }
        // The result is dropped on purpose of the loop: a failed table has already shown its
        // message, and the remaining ones still get their turn.
        ReindexTable(doc, path, entry.keyExpression, entry.tagName, entry.indexFile);
    }
    // The loop opened the tables without their production indexes, so those are rebuilt in a pass
    // of their own.
    EnsureProductionTags(doc, true);
}

namespace {

// One table's production tags; false when it could not be given them.
bool EnsureTableProductionTags(CODE4* c4, const CString& path, const char* tableFile, bool rebuild) {
    std::vector<TAG4INFO> tags;
    for (const ProductionTagEntry& e : ProductionTags)
        if (strcasecmp(e.tableFile, tableFile) == 0) tags.push_back({e.tagName, e.keyExpression, e.filter, 0, 0});
    tags.push_back({nullptr, nullptr, nullptr, 0, 0});
    // A production index that no longer opens (missing or damaged) is built afresh: the table
    // opens without it for that.
    DATA4* table = d4open(c4, path);
    // A time-out means the table is in use, not that its index is damaged, so it is not tried
    // again and counts as failed.
    if (!table && error4code(c4) != r4timeout) {
        // Cleared first, because the second open would otherwise fail on the error of the first.
        error4set(c4, 0);
        const int autoOpen = c4->autoOpen;
        c4->autoOpen = 0;
        table = d4open(c4, path);
        c4->autoOpen = autoOpen;
        // The table is now open without its production index, so the index has to be built
        // whatever the caller asked for.
        rebuild = true;
    }
    if (!table) {
        error4set(c4, 0);
        return false;
    }
    bool present = true;
    // Stops short of the closing null entry. One missing tag is enough to have the whole set built
    // again.
    for (size_t i = 0; i + 1 < tags.size(); ++i) present = present && FindTag(table, tags[i].name) != nullptr;
    bool ok = true;
    // A null file name stands for the production index, named after the table. It is created as a
    // whole, which is why all the table's tags were collected first.
    if (rebuild || !present) ok = i4create(table, nullptr, tags.data()) != nullptr;
    // Closing writes out what is still buffered, so an error here counts as a failure too.
    if (d4close(table) != 0) ok = false;
    error4set(c4, 0);
    return ok;
}

}  // namespace

// Returns the number of tables that could not be given their tags, or kProductionTagCount when the
// engine is not running. A table absent from the data directory is not counted.
int EnsureProductionTags(CSettlementDoc& doc, bool rebuild) {
    ConnectDatabaseServer(doc);
    CODE4* c4 = doc.m_engine;
    if (!EngineInitialised(c4)) return kProductionTagCount;
    const int errOff = c4->errOff, access = c4->accessMode;
    const long timeout = code4timeout(c4);
    c4->errOff = 1;
    // Other users are shut out while a table is open here, because its production index may be
    // replaced. The former mode is restored below, since the engine is shared.
    c4->accessMode = OPEN4DENY_RW;
    // One attempt: a table in use shows as the time-out and waits for a later start.
    code4timeoutSet(c4, 0);
    int failed = 0;
    for (int i = 0; i < kProductionTagCount; ++i) {
        bool seen = false;
        // A table has one entry for each tag but is handled once: for entries A, B, A the third
        // finds A at j = 0 and is skipped, its tag having been collected at the first.
        for (int j = 0; j < i; ++j) seen = seen || strcasecmp(ProductionTags[j].tableFile, ProductionTags[i].tableFile) == 0;
        if (seen) continue;
        const CString path = CollapseBackslashes(doc.GetDataBaseDir() + ProductionTags[i].tableFile);
        if (!FileExists(path)) continue;
        if (!EnsureTableProductionTags(c4, path, ProductionTags[i].tableFile, rebuild)) ++failed;
    }
    code4timeoutSet(c4, timeout);
    c4->errOff = errOff;
    c4->accessMode = access;
    return failed;
}

void RunReindex(CSettlementDoc& doc) {
    // Stamped before the work, so the next OnReindexDatabase counts its month from this run.
    StampStatusRecord(doc);
    ReindexAllTables(doc);
    ShowMessageBox("Re-indexing Completed", MB_OK);
}

// Purges five tables by age, packs ten more and, if that went well, reindexes everything. A table
// that is in use is passed over without making the run fail.
bool RunPurge(CSettlementDoc& doc) {
    StampStatusRecord(doc);
    const PurgeStep steps[] = {
        {kDiaryTable, "Deleting old diary Entries",
         [](DATA4* t) {
             int64_t d = DateOf(t, "Date");
             // Unlike the other steps, this one also removes entries without a valid date.
             return d == 0 || IsOld(d, kThirtyDays);
         }},
        {kSearchTable, "Deleting old search Entries",
         [](DATA4* t) {
             // Both conditions must hold: a search with an empty Date_Bil stays however old its
             // request is. A single character in that field still counts as empty.
             return TrimBoth(FieldText(t, "Date_Bil")).GetLength() > 1 && IsOld(DateOf(t, "Date_Req"), kNinetyDays);
         }},
        {kTitlesTable, "Deleting old Titles Entries", [](DATA4* t) { return IsOld(DateOf(t, "Date_Sen"), kNinetyDays); }},
        {kSettbookTable, "Deleting old Settlement Book Entries",
         [](DATA4* t) { return IsOld(DateOf(t, "DateSett"), kNinetyDays); }},
        {kAgendaTable, "Deleting old Daily Agenda Entries", [](DATA4* t) { return IsOld(DateOf(t, "Date"), kThirtyDays); }},
    };
    bool ok = true;
    // The call stands before ok so that it is made even after an earlier failure; the other way
    // round, && would skip the remaining tables.
    for (const PurgeStep& step : steps) ok = PurgeTable(doc, step) && ok;

    // No records are marked in these tables; packing only removes those deleted earlier in daily
    // use.
    const int packList[] = {kQuotesTable, kLedgersTable, kTransactTable, kVendorTable, kNewIntBearTable,
                            kPurchTable,  kPropsTable,   kRatesTable,    kCondsTable,  kBalanceTable};
    std::unique_ptr<ProgressSink> progress = OpenProgress("Packing Files");
    if (progress) {
        progress->SetText("Processing Please Wait...");
        // The 10 is the number of entries in packList and has to change with it. Tables that do
        // not open or lock take no step, so the bar can end short.
        progress->SetRange(0, 10);
        progress->SetStep(1);
    }
    for (int number : packList) {
        TableHandle handle;
        if (OpenTable(doc, handle.Slot(), number, 0) != 1) continue;
        DATA4* table = handle.get();
        if (d4lockAll(table) == 0) {
            if (progress) progress->StepIt();
            const bool packed = PackTableChecked(table) == 0;
            // The unlock stands first in the condition so that it runs whether or not the pack
            // succeeded.
            if (UnlockAfterWrite(table, !packed) != 0 || !packed) ok = false;
        }
    }
    if (progress) progress->Hide();

    if (!ok) {
        ShowMessageBox("An error has occured while packing files. Please contact Ferrowin Immediately", MB_OK);
        return false;
    }
    // Packing has renumbered the records, and index files that were not open at the time still
    // hold the old numbers until they are rebuilt.
    RunReindex(doc);
    return true;
}

void OnReindexDatabase(CSettlementDoc& doc) {
    if (!IsServer(doc)) {
        ShowMessageBox("Option only available at Server", MB_OK);
        return;
    }
    if (ShowMessageBox("This is a MAINTENANCE Function for re-indexing the databases.\n\nPlease ensure that all your "
                       "conveyancers exit Norva Plus before continue.\n\nShall I continue with the re-indexing ?",
                       MB_YESNO | MB_ICONWARNING) == IDYES) {
        TableHandle users;
        bool found = false;
        if (OpenStatusRecord(doc, users, found)) {
            if (!found) {
                ShowMessageBox("Unable to Process End of Day as no Status Record Found", MB_OK);
                users.Close();
            } else {
                int64_t last = DateOf(users.get(), "UserDaOn");
                // Closed before either run, because StampStatusRecord opens users again and the
                // reindex should not meet a handle still held here.
                users.Close();
                // A status record without a valid date gives last = 0, which also leads to the
                // purge. The limit is inclusive: with now 1000 and an age of 100, 900 purges and
                // 901 only reindexes. RunPurge ends with the reindex itself, so one branch is
                // enough.
                if (win::nowSeconds() - kEndOfMonthAge >= last) {
                    ShowMessageBox("** End of Month Routine **\nIt has been detected that an End of Month\nRoutine has "
                                   "not been executed for at least one month.\nTo ensure the best performance of your "
                                   "system\nan End of Month will now run automatically.",
                                   MB_OK);
                    RunPurge(doc);
                } else {
                    RunReindex(doc);
                }
            }
        }
    }
    // Reached after a No and after a failed open as well; only the refusal away from the server
    // returns earlier.
    ReleaseConnection(doc);
}

void OnPurgeDatabases(CSettlementDoc& doc) {
    if (!IsServer(doc)) {
        ShowMessageBox("Option only available at Server", MB_OK);
        return;
    }
    CString question = CString("This is a MAINTENANCE Function for\n\n") +
                       "Deleting diary entries older than 30 days\nDeleting old searches\nDeleting old titles\n"
                       "Deleting settbook entries older than 90 days\nDeleting agenda items older than 30 days\n"
                       "Removing deleted quotes\n" +
                       "Please ensure that all your conveyancers exit Norva Plus before continue.\n\n" +
                       "PLEASE MAKE SURE A BACKUP HAS FIRST BEEN DONE AS THE FILES WILL BE PACKED\n" +
                       "AND CANNOT BE RECOVERED IF A PROBLEM OCCURS.\n\n" + "Are you sure you want to run it ?";
    if (ShowMessageBox(question, MB_YESNO | MB_ICONWARNING) == IDYES) {
        TableHandle users;
        bool found = false;
        // Opened only to make sure the record exists. Its date is not looked at, since here the
        // user has asked for the purge, and RunPurge stamps it anew.
        if (OpenStatusRecord(doc, users, found)) {
            users.Close();
            if (!found)
                ShowMessageBox("Unable to Process End of Day as no Status Record Found", MB_OK);
            else
                RunPurge(doc);
        }
    }
    ReleaseConnection(doc);
}
