// The archive candidates and the archive run: see archive_run.h.
#include "archive/archive_run.h"

#include "archive/archive_notepad.h"
#include "archive/backup.h"
#include "archive/open_tables.h"
#include "controls/grid_report/documents_store.h"
#include "core/current_file.h"
#include "core/date_text.h"
#include "core/file_helpers.h"
#include "core/notes_memo.h"
#include "core/progress.h"
#include "core/record_fields.h"
#include "core/record_helpers.h"
#include "core/table_access.h"
#include "core/table_catalog.h"
#include "core/user_message.h"
#include "documents/document_viewer.h"
#include "platform/mfc/datetime.h"
#include "platform/win/files.h"
#include "platform/win/paths.h"
#include "platform/xbase/xbase.h"
#include "trust/report_services.h"
#include "trust/reports/report_output.h"
#include "trust/trust_account.h"
#include "trust/trust_tables.h"

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace archive {

// Finds the files that may be archived and moves the chosen ones from the live tables to their
// archive twins. The run takes a backup, opens and checks the tables, locks them together, prints
// the reports, moves each file in its own transaction, then packs the tables and stores the joined
// report. Printing comes before moving, and a file whose ledger card fails is not moved. The open
// tables are shared by these steps, and m_failed on an entry carries the outcome of one pass to
// the next.
const char kNothingToArchiveMessage[] = "There is nothing to Archive !!!";
const char kArchiveWarning[] =
    "             You are about to commence the archiving process.\n"
    "Before you continue you must make sure that all users have LOGGED OFF\n"
    "         otherwise the database may become CORRUPTED.\n\n"
    "                      Is it safe for me to proceed";
const char kProceedQuestion[] = "Processing Completed. Would you like to proceed with Archiving the files.";
const char kArchiveLockMessage[] = "Unable to Lock files as the files are in use.";
const char kCouldNotArchiveMessage[] = "The files displayed on this grid could not be archived";
const char kNoReportsMessage[] = "No Reports Generated.";
const char kReportSaveFailedMessage[] =
    "Failed to save the Archiving Report.\nPlease generate it again and contact Ferrowin if the problem persists";
const char kBackupFailedMessage[] = "The backup made before archiving failed.\nNothing has been archived.";
// CheckTwinFields fills this with the twin table's name, the field and the live table's name, in
// that order.
const char kTwinLacksFieldFormat[] = "The archive table %s lacks the field %s of %s.\nNothing has been archived.";

namespace {

constexpr int kArchiveIndexTable = 30;
constexpr int kArchiveIndexIndex = 12;
constexpr int kUchequeTable = 52;
constexpr int kUreceiptTable = 53;
constexpr int kIbatransTable = 88;

// A key's records on the selected tag: calls `each` for every record of the key.
template <class Each>
void ForEachOfKey(DATA4* table, const CString& key, Each each) {
    // The selected tag must be ordered by REFNUM, because the walk stops at the first record of
    // another reference. The callback may mark the current record deleted but must not move this
    // table, or the next skip starts from the wrong place.
    if (d4seek(table, key) != r4success) return;
    // Just the key's own length is compared, so a key without its padding also takes in longer
    // references: A1 would match A12.
    const int width = key.GetLength();
    while (!d4eof(table)) {
        if (FieldText(table, "REFNUM").Left(width) != key) break;
        each();
        if (d4skip(table, 1) != r4success) break;
    }
}

// Passes today through the same conversion as the stored dates, so the time of day drops out and a
// field holding today's date compares as equal.
int64_t TodayTime() { return DbfDateToTime(CTime::GetCurrentTime().Format("%Y%m%d")); }

// OpenProgress may give no window. The methods test for that, so the callers need not, and Close
// may be called twice.
struct Progress {
    std::unique_ptr<ProgressSink> sink;
    void Open(const CString& title, int range, const CString& text) {
        sink = OpenProgress(title);
        if (!sink) return;
        sink->SetRange(0, range);
        sink->SetStep(1);
        sink->SetText(text);
    }
    void Text(const CString& text) {
        if (sink) sink->SetText(text);
    }
    void Step() {
        if (sink) sink->StepIt();
    }
    void Pos(int pos) {
        if (sink) sink->SetPos(pos);
    }
    void Close() { sink.reset(); }
};

}  // namespace

// Code 5 reads texts[4], the settled files. A code that is not a single digit from 1 to 7, such as
// the 0 for an unlisted file, gives an empty text. CollectArchiveCandidates itself assigns just 2
// to 5.
CString ArchiveReasonText(const CString& code) {
    static const char* const texts[] = {"Trust Account Ledger to be Deleted", "Fallen Through Files to be Re-Archived",
                                        "Fallen Through Files to be Archived", "Selected Files to be Re-Archived",
                                        "Settled Files to be Archived",       "No Longer Acting",
                                        "File Entered Twice In Error"};
    if (code.GetLength() != 1 || code[0] < '1' || code[0] > '7') return "";
    return texts[code[0] - '1'];
}

// Gives the last day of the latest quarter that has ended. From 15 May the wanted month is 3, and
// stepping back a day at a time first meets March on its last day, 31/03. From January to March it
// is 31/12 of the year before.
CString DefaultArchiveDate(const CTime& now) {
    static const int lastMonth[] = {12, 12, 12, 3, 3, 3, 6, 6, 6, 9, 9, 9};
    const int wanted = lastMonth[now.GetMonth() - 1];
    // Noon steps clear of daylight saving's shifted midnights.
    CTime day(now.GetYear(), now.GetMonth(), now.GetDay(), 12, 0, 0);
    while (day.GetMonth() != wanted) day = day - CTimeSpan(1, 0, 0, 0);
    return day.Format("%d/%m/%Y");
}

// Works in two stages: the ledger scan gathers the references with nothing outstanding, then the
// property, conditions and agenda records decide the reason. False means that a table did not
// open; true with an empty list means that no file qualifies.
bool CollectArchiveCandidates(CSettlementDoc& doc, int64_t chosenDate, std::vector<CArchiveData>& out) {
    out.clear();
    const int64_t today = TodayTime();
    OpenTables t(doc);
    // Each open depends on the one before it, so a non-null agenda at the end proves that the
    // whole chain is open.
    DATA4* prarchiv = t.Open(kArchiveIndexTable, {kArchiveIndexIndex});
    DATA4* ledgers = prarchiv ? t.Open(kLedgersTable, {24}) : nullptr;
    DATA4* ucheque = ledgers ? t.Open(kUchequeTable, {25}) : nullptr;
    DATA4* ureceipt = ucheque ? t.Open(kUreceiptTable, {27}) : nullptr;
    DATA4* props = ureceipt ? t.Open(kPropsTable, {11}) : nullptr;
    DATA4* conds = props ? t.Open(kCondsTable, {10}) : nullptr;
    DATA4* iba = conds ? t.Open(kNewIntBearTable, {32}) : nullptr;
    DATA4* agenda = iba ? t.Open(kAgendaTable, {22}) : nullptr;
    if (!agenda) return false;

    std::vector<CString> collected;
    {
        // The enclosing block closes this window before the second stage opens its own.
        Progress p;
        CString text;
        const long count = d4recCount(ledgers);
        text.Format("Please wait while Property File retrieved (%ld).......", count);
        p.Open("Collecting Archiving Information...", int(count), text);
        for (int rc = d4top(ledgers); rc == r4success && !d4eof(ledgers); rc = d4skip(ledgers, 1)) {
            p.Step();
            if (d4deleted(ledgers) || FieldTrue(ledgers, "SYSTEMFLAG")) continue;
            if (FieldDouble(ledgers, "CLOSINGBAL") != 0.0) continue;
            const CString key = FieldText(ledgers, "REFNUM");
            bool open = false;
            // One undeleted cheque or receipt that is not yet presented keeps the ledger off the
            // list, even with a closing balance of zero.
            for (DATA4* unpresented : {ucheque, ureceipt})
                ForEachOfKey(unpresented, key, [&] {
                    if (!d4deleted(unpresented) && !FieldTrue(unpresented, "PRESENTED")) open = true;
                });
            if (open) continue;
            // The net sum decides, not the number of records: a deposit of 1000 and a withdrawal
            // of -1000 leave 0, and the file goes on.
            double deposits = 0;
            ForEachOfKey(iba, key, [&] {
                if (!d4deleted(iba)) deposits += FieldDouble(iba, "AMOUNT");
            });
            if (deposits != 0.0) continue;
            // A last movement on the chosen date itself still qualifies.
            if (DbfDateToTime(FieldText(ledgers, "LASTDATE")) > chosenDate) continue;
            collected.push_back(key);
            // The seeks moved the other tables only; the ledger stays where it was.
        }
    }

    Progress p;
    CString text;
    text.Format("Please wait while I analysis the retrieved records  (%d).......", int(collected.size()));
    p.Open("Analysing the collected records...", int(collected.size()), text);
    for (const CString& key : collected) {
        p.Step();
        CString reason = "0";
        // A ledger without its file's property or conditions record is left out: nothing
        // of a file remains to archive, and the system ledgers never reach here.
        if (!SeekLive(props, key) || !SeekLive(conds, key)) continue;
        // An undeleted index record means that the file has been archived before. It turns reason
        // 5 into 4 and reason 3 into 2.
        const bool indexed = SeekLive(prarchiv, key);
        SeekLive(props, key);
        // The hold starts from the file's own flag, and an undeleted agenda item with a status
        // other than C also sets it.
        bool hold = FieldTrue(props, "ARCHFLAG");
        const CString vendor = FieldTextTrimmed(props, "VENDOR");
        const CString purchaser = FieldTextTrimmed(props, "PURCHASER");
        const CString address = FieldTextTrimmed(props, "PROPADD");
        const CString convey = FieldTextTrimmed(props, "CONVEY");
        const CString status = FieldTextTrimmed(props, "STATUS");
        bool searchDone = false, retentionDone = false;
        ForEachOfKey(agenda, key, [&] {
            if (d4deleted(agenda)) return;
            const CString mode = FieldTextTrimmed(agenda, "MODE");
            const bool done = FieldTextTrimmed(agenda, "STATUS") == "C";
            if (done && mode == "6") searchDone = true;
            if (done && mode == "C") retentionDone = true;
            if (!done) hold = true;
        });
        // When exactly one of the two items is completed the hold is lifted, including one that
        // came from ARCHFLAG. With both or neither completed it stays as it was.
        if (searchDone != retentionDone) hold = false;
        if (!hold) {
            const int64_t cancelled = DbfDateToTime(FieldText(conds, "DATECANC"));
            const int64_t settled = DbfDateToTime(FieldText(conds, "DATEASET"));
            // A file with no cancellation date and a status other than F needs a settlement date
            // that is neither after today nor after the chosen date. Settled on 15 March with 31
            // March chosen, it gets 5, or 4 if indexed. Otherwise the cancellation date is tested,
            // and status F without such a date passes as 0.
            if (cancelled == 0 && status != "F") {
                if (settled != 0 && settled <= today && settled <= chosenDate) reason = indexed ? "4" : "5";
            } else if (cancelled <= chosenDate) {
                reason = indexed ? "2" : "3";
            }
        }
        if (reason == "0") continue;  // "X": not listed
        CArchiveData entry;
        entry.m_reference = key;
        entry.m_names = vendor + " - " + purchaser;
        entry.m_address = address;
        entry.m_convey = convey;
        entry.m_reason = reason;
        entry.m_reasonText = ArchiveReasonText(reason);
        out.push_back(entry);
    }
    return true;
}

// Copies the current record of one table into the record buffer of the other and writes nothing to
// disk. Fields are paired by name, so their order may differ between the tables. A field the
// target does not have is passed over silently, which is why RunArchive calls CheckTwinFields
// first.
void CopyRecordFields(DATA4* from, DATA4* to, const char* skip) {
    const short count = d4numFields(from);
    for (short j = 1; j <= count; ++j) {
        FIELD4* source = d4fieldJ(from, j);
        const char* name = f4name(source);
        if (skip && CString(name).CompareNoCase(skip) == 0) continue;
        FIELD4* target = d4field(to, name);
        if (!target) continue;
        const int sourceType = f4type(source);
        const int targetType = f4type(target);
        // A memo field pairs only with another memo field; if just one side is a memo, the field
        // is not copied.
        if (sourceType == 'M' || targetType == 'M') {
            // Memos byte for byte: notes hold Windows-1252 text, never cut at a zero byte.
            if (sourceType == 'M' && targetType == 'M') f4memoAssignN(target, f4memoPtr(source), f4memoLen(source));
            continue;
        }
        // With the same type and width the raw bytes are copied, so a blank number stays blank and
        // does not become 0.
        if (sourceType == targetType && f4len(source) == f4len(target)) {
            f4assignN(target, f4ptr(source), f4len(source));
        } else if (targetType == 'N' || targetType == 'F') {
            // Goes through text so that a number held in a character field converts too; blank
            // text gives 0.
            f4assignDouble(target, std::strtod(CString(f4str(source)).Trim(), nullptr));
        } else {
            // The engine reuses the buffer behind f4str, so the text is taken into a string of its
            // own before it is trimmed and assigned.
            CString text(f4str(source));
            text.TrimRight();
            AssignFieldText(target, text);
        }
    }
}

// Takes the twin before the live table, the reverse of MoveFileRecords. Despite the name, the live
// records are marked deleted as well.
int CopyRecordsToArchive(const CString& reference, DATA4* twin, DATA4* live, long* firstLive, long* firstTwin) {
    return MoveFileRecords(reference, live, twin, nullptr, firstLive, firstTwin);
}

// Replaces the twin's records of this reference with copies of the live ones and marks the
// originals deleted. It returns 0 on success and stops at the first failure without undoing
// earlier steps, so MoveOneFile wraps it in a transaction. On success with at least one record
// moved, both tables stand on the first pair.
int MoveFileRecords(const CString& reference, DATA4* live, DATA4* twin, const std::function<void(DATA4*)>& adjust,
                    long* firstLive, long* firstTwin) {
    // Cleared first, so that an early return also reports 0, which callers read as no record.
    if (firstLive) *firstLive = 0;
    if (firstTwin) *firstTwin = 0;
    const CString key = trust::ReferenceKey(reference);
    d4top(twin);
    int failure = 0;
    // Copies from an earlier archiving are marked deleted first, so a file archived again does not
    // end up with two sets. The mark leaves the record in place, so the walk keeps its position.
    ForEachOfKey(twin, key, [&] {
        if (!d4deleted(twin)) d4delete(twin);
    });

    // The records first, then the writes: the query's set does not shift under the deletes.
    std::vector<long> records;
    {
        RELATE4* relation = relate4init(live);
        if (!relation) return ShowEngineError(-1, "query");
        const std::string query = "REFNUM = " + xbase::quoteLiteral(std::string(key)) + " .AND. .NOT. DELETED()";
        relate4querySet(relation, query.c_str());
        // Copies are appended in transaction order where the table has TRANSNUM, otherwise in
        // record order. This also settles which record counts as the first.
        relate4sortSet(relation, TableHasField(live, "TRANSNUM") ? "TRANSNUM" : "RECNO()");
        for (int rc = relate4top(relation); rc == r4success; rc = relate4skip(relation, 1))
            records.push_back(d4recNo(live));
        relate4free(relation, 0);
    }
    long liveFirst = 0, twinFirst = 0;
    for (long record : records) {
        if ((failure = GoRecordChecked(live, record)) != 0) break;
        if ((failure = AppendStartChecked(twin, 0)) != 0) break;
        // Starting an append can leave the previous record's values in the buffer. Blanking it
        // keeps them out of fields that the copy does not fill, such as DEVLOPER.
        d4blank(twin);
        CopyRecordFields(live, twin, "DEVLOPER");
        // Runs between the copy and the append, so changes made by the callback are written with
        // the new record.
        if (adjust) adjust(twin);
        if ((failure = AppendRecordChecked(twin)) != 0) break;
        if (liveFirst == 0) {
            liveFirst = record;
            twinFirst = d4recNo(twin);
        }
        // The original is marked deleted only after its copy has been appended, and the flush
        // brings a write error to light here rather than at a later record.
        if (d4delete(live) < 0 || d4flush(live) < 0) {
            failure = ShowEngineError(-1, "delete");
            break;
        }
    }
    if (failure == 0 && liveFirst != 0) {
        failure = GoRecordChecked(live, liveFirst);
        if (failure == 0) failure = GoRecordChecked(twin, twinFirst);
    }
    if (firstLive) *firstLive = liveFirst;
    if (firstTwin) *firstTwin = twinFirst;
    return failure;
}

// Returns an empty text when each live field has a twin field of the same name that is at least as
// wide. The first one that fails ends the check: a 40-character field with a 30-character twin is
// reported with the same message as a missing one. Types are not compared.
CString CheckTwinFields(DATA4* live, const char* liveName, DATA4* twin, const char* twinName) {
    const short count = d4numFields(live);
    for (short j = 1; j <= count; ++j) {
        FIELD4* field = d4fieldJ(live, j);
        FIELD4* twinField = d4field(twin, f4name(field));
        if (twinField && f4len(twinField) >= f4len(field)) continue;
        CString message;
        message.Format(kTwinLacksFieldFormat, twinName, f4name(field), liveName);
        return message;
    }
    return "";
}

namespace {

// The ten pairs in copy order: live table, its index(es), twin, twin index.
struct TablePair {
    int live;
    std::vector<int> liveIndexes;
    int twin;
    int twinIndex;
};
// MoveOneFile moves the tables in this order. A new pair must also be entered in kOpenOrder,
// kLockOrder and kPackSteps, because the run looks its tables up by those numbers.
const std::vector<TablePair>& Pairs() {
    static const std::vector<TablePair> pairs = {
        {kBalanceTable, {9}, 54, 35},       {kLedgersTable, {24}, 60, 41},     {kPurchTable, {13}, 57, 38},
        {kTransactTable, {33, 34}, 61, 42}, {kVendorTable, {20}, 59, 40},      {kCondsTable, {10}, 55, 36},
        {kRatesTable, {15}, 58, 39},        {kPropsTable, {11}, 56, 37},       {kNewIntBearTable, {32}, 109, 47},
        {kIbatransTable, {45}, 92, 48},
    };
    return pairs;
}

// The open order of the run and its lock order.
const int kOpenOrder[] = {kArchiveIndexTable, kBalanceTable, kCondsTable, kLedgersTable, kPropsTable,
                          kPurchTable,        kRatesTable,   kTransactTable, kVendorTable, kIbatransTable,
                          kNewIntBearTable,   54,            55,            60,           56,
                          57,                 58,            61,            59,           92,
                          109};
// Holds the same tables as kOpenOrder, in a slightly different order. A number that is here but
// not there would be looked up without having been opened.
const int kLockOrder[] = {kArchiveIndexTable, kBalanceTable, kCondsTable, kLedgersTable, kPropsTable, kPurchTable,
                          kRatesTable,        kTransactTable, kVendorTable, kNewIntBearTable, kIbatransTable, 54,
                          55,                 60,            56,           57,            58,             61,
                          59,                 109,           92};

// Derived from Pairs, so the index numbers are kept in one place: twin 61 gives 42, while its live
// table gives 33 and 34. An unlisted table gives an empty list and is opened without an index.
std::vector<int> IndexesOf(int table) {
    if (table == kArchiveIndexTable) return {kArchiveIndexIndex};
    for (const TablePair& p : Pairs()) {
        if (p.live == table) return p.liveIndexes;
        if (p.twin == table) return {p.twinIndex};
    }
    return {};
}

struct PackStep {
    const char* text;
    int table;
    bool memo;
};
// The two memo steps come last: packing removes deleted records but not their notes, and the
// compression then drops the memo space that no remaining record uses.
const PackStep kPackSteps[] = {
    {"Packing Balance File.", kBalanceTable, false},
    {"Packing Conditions File.", kCondsTable, false},
    {"Packing Ledger File.", kLedgersTable, false},
    {"Packing Property  File.", kPropsTable, false},
    {"Packing Purchaser File.", kPurchTable, false},
    {"Packing Archive File.", kArchiveIndexTable, false},
    {"Packing Rates File.", kRatesTable, false},
    {"Packing Transaction File.", kTransactTable, false},
    {"Packing Vendor File.", kVendorTable, false},
    {"Packing IBA Transation File.", kIbatransTable, false},
    {"Packing IBA File.", kNewIntBearTable, false},
    {"Packing Archive Balance File.", 54, false},
    {"Packing Archive Conditions File.", 55, false},
    {"Packing Archive Ledger File.", 60, false},
    {"Packing Archive Property  File.", 56, false},
    {"Packing Archive Purchaser File.", 57, false},
    {"Packing Archive Rates File.", 58, false},
    {"Packing Archive Transaction File.", 61, false},
    {"Packing Archive Vendor File.", 59, false},
    {"Packing Archive IBA Transation File.", 92, false},
    {"Packing Archive IBA File.", 109, false},
    {"Packing Property Memo File.", kPropsTable, true},
    {"Packing Archive Property Memo File.", 56, true},
};

// These fields have the same name in the property table and in the index, so one name serves for
// reading and writing.
const char* const kIndexTextFields[] = {"CONVEY",     "PROPADD",    "VENDOR",     "PURCHASER",  "OPENDATE",
                                        "FROMNAME",   "FROMCOMP",   "V_REALNAME", "V_REALCOMP", "V_SETTNAME",
                                        "V_SETTCOMP", "P_REALNAME", "P_REALCOMP", "P_SETTNAME", "P_SETTCOMP"};
const char* const kFeeFields[] = {"WAWAENQFEE", "SHIRENQFEE", "EXTRENQFEE", "EXT1ENQFEE", "EXT2ENQFEE",
                                  "EXT3ENQFEE", "EXT4ENQFEE", "EXT5ENQFEE", "EXT6ENQFEE", "EXT7ENQFEE",
                                  "EXT8ENQFEE", "LTAXENQFEE", "STRAENQFEE", "TRANSFER",   "PDISBURSEF",
                                  "VDISBURSEF"};
const char* const kFeeTail[] = {"DOLAENQFEE", "BUSSENQFEE", "BUSSMETFEE"};
// TRANSFER has no GST counterpart here, and FillIndexRecord adds none for the nominee fee either.
const char* const kGstFields[] = {"WAWAENQGST", "SHIRENQGST", "EXTRENQGST", "EXT1ENQGST", "EXT2ENQGST",
                                  "EXT3ENQGST", "EXT4ENQGST", "EXT5ENQGST", "EXT6ENQGST", "EXT7ENQGST",
                                  "EXT8ENQGST", "LTAXENQGST", "STRAENQGST", "PDISBGSTF",  "VDISBGSTF"};
const char* const kGstTail[] = {"DOLAENQGST", "BUSSENQGST", "BUSSMETGST"};

// The stored text of a field of a file's record, "" when the file has none there.
CString StoredText(DATA4* table, bool present, const char* name) { return present ? FieldText(table, name) : ""; }
// Without a record for this file the table may stand on another file's record, so the amount is
// nil and nothing is read.
double Amount(DATA4* table, bool present, const char* name) { return present ? FieldDouble(table, name) : 0.0; }

// The index record's values from the file's first props, conds and rates records; a file
// without one of them gets blank texts and nil amounts from it.
void FillIndexRecord(DATA4* index, const CString& key, DATA4* props, bool hasProps, DATA4* conds, bool hasConds,
                     DATA4* rates, bool hasRates, const CString& today) {
    // Only fills the record buffer. The caller must have the index on the right record or in a
    // started append, and does the writing afterwards.
    SetFieldText(index, "REFNUM", key);
    for (const char* name : kIndexTextFields) SetFieldText(index, name, StoredText(props, hasProps, name));
    SetFieldText(index, "DATESETT", StoredText(conds, hasConds, "DATEASET"));
    SetFieldText(index, "DATECANC", StoredText(conds, hasConds, "DATECANC"));
    SetFieldText(index, "REASCANC", CString(StoredText(conds, hasConds, "REASCANC")).Trim());
    auto amount = [&](const char* name) { return Amount(rates, hasRates, name); };
    SetFieldDouble(index, "SALEPRICE", amount("SALEPRICE"));
    // The index holds one figure for both sides: PSETTFEE 400 and VSETTFEE 350 are stored as 750.
    SetFieldDouble(index, "SETTFEES", amount("PSETTFEE") + amount("VSETTFEE"));
    SetFieldDouble(index, "SETTFEESB", amount("PSETTFEEB") + amount("VSETTFEEB"));
    SetFieldDouble(index, "SETTGST", amount("PSETTGST") + amount("VSETTGST"));
    for (const char* name : {"AGENTSFEE", "AGENTSFEEB", "AGENTSGST"}) SetFieldDouble(index, name, amount(name));
    // The presence test comes first, so the flag is not read from another file's record. With the
    // flag off, amounts left in the clause 42 fields are not counted.
    const bool clause42 = hasRates && FieldTrue(rates, "CLAUS42YN");
    const bool nominee = hasRates && FieldTrue(rates, "NOMINFLAG");
    double fees = 0, gst = 0;
    for (const char* name : kFeeFields) fees += amount(name);
    if (clause42) fees += amount("DLICL42") + amount("CLAUS42");
    if (nominee) fees += amount("NOMINFEE");
    for (const char* name : kFeeTail) fees += amount(name);
    for (const char* name : kGstFields) gst += amount(name);
    if (clause42) gst += amount("DLICL42GST") + amount("CLAUS42GST");
    for (const char* name : kGstTail) gst += amount(name);
    SetFieldDouble(index, "DISBURSE", fees);
    SetFieldDouble(index, "DISBGST", gst);
    SetFieldText(index, "DATEARCH", today);
    SetFieldDouble(index, "DISKNUM", 0);
}

// One file's move inside one transaction. True when committed.
bool MoveOneFile(CSettlementDoc& doc, const OpenTables& t, const CArchiveData& entry, const CString& today) {
    CODE4* c4 = doc.m_engine;
    // Clearing the engine's error code matters on the failure paths: while it is set, later engine
    // calls fail too, and the following files would be lost with this one.
    if (code4tranStart(c4) != 0) {
        error4set(c4, 0);
        return false;
    }
    const CString key = trust::ReferenceKey(entry.m_reference);
    bool failed = false;
    // Record numbers of the first moved record in each table; 0 means that the file had none.
    long firstLive[3] = {0, 0, 0};  // props, conds, rates
    long propsTwinFirst = 0;
    for (const TablePair& p : Pairs()) {
        long liveFirst = 0, twinFirst = 0;
        // The first failing pair ends the loop, and the rollback below takes back the pairs
        // already moved.
        if (CopyRecordsToArchive(key, t.Table(p.twin), t.Table(p.live), &liveFirst, &twinFirst) != 0) {
            failed = true;
            break;
        }
        if (p.live == kPropsTable) {
            firstLive[0] = liveFirst;
            propsTwinFirst = twinFirst;
        } else if (p.live == kCondsTable) {
            firstLive[1] = liveFirst;
        } else if (p.live == kRatesTable) {
            firstLive[2] = liveFirst;
        }
    }
    DATA4* aprops = t.Table(56);
    if (!failed && propsTwinFirst != 0) {
        // The note goes to the archived property record, so the twin must stand on it before
        // AppendNote is called.
        failed = GoRecordChecked(aprops, propsTwinFirst) != 0;
        if (!failed) {
            AppendNote("File Archived", aprops, entry.m_reference, "A", "", false, UserWithoutDigit(doc), "", 0, "");
            failed = d4flush(aprops) < 0;
        }
    }
    DATA4* index = t.Table(kArchiveIndexTable);
    if (!failed) {
        DATA4* props = t.Table(kPropsTable);
        DATA4* conds = t.Table(kCondsTable);
        DATA4* rates = t.Table(kRatesTable);
        // The live records are already marked deleted, but their contents remain until the tables
        // are packed. Going by record number still reaches them.
        const bool hasProps = firstLive[0] && GoRecordChecked(props, firstLive[0]) == 0;
        const bool hasConds = firstLive[1] && GoRecordChecked(conds, firstLive[1]) == 0;
        const bool hasRates = firstLive[2] && GoRecordChecked(rates, firstLive[2]) == 0;
        d4top(index);
        bool appending = false;
        // An existing index record is reused, and recalled if a de-archiving had deleted it, so
        // archiving a file again updates its entry and adds no second one.
        if (d4seek(index, key) == r4success) {
            if (d4deleted(index)) d4recall(index);
        } else if (AppendStartChecked(index, 0) == 0) {
            d4blank(index);
            appending = true;
        } else {
            failed = true;
        }
        if (!failed) {
            FillIndexRecord(index, key, props, hasProps, conds, hasConds, rates, hasRates, today);
            failed = appending ? AppendRecordChecked(index) != 0 : d4flush(index) < 0;
        }
    }
    if (!failed) {
        // Writes out pending changes in the open tables before the commit, while a failed write
        // can still be rolled back.
        for (const auto& [number, table] : t.All())
            if (d4flush(table) < 0) failed = true;
    }
    if (failed) {
        code4tranRollback(c4);
        error4set(c4, 0);
        return false;
    }
    if (code4tranCommit(c4) != 0) {
        error4set(c4, 0);
        ShowMessageBox("Error committing transactions.  Please report error to Ferrowin", MB_OK);
        return false;
    }
    return true;
}

// The archiving report: the parts joined, the copy stored and shown.
CString StoreArchivingReport(CSettlementDoc& doc, const std::vector<CString>& parts) {
    // One moment serves both file names and the choice of documents folder, so they agree even if
    // the merge runs past midnight.
    const CTime now = CTime::GetCurrentTime();
    CString report;
    report.Format("%s\\ArchivingReport_%s.pdf", (LPCTSTR)doc.GetScratchFolder(), (LPCTSTR)now.Format("%Y%m%d%H%M%S"));
    // The early exits of RunArchive arrive here with no parts, so the user is told that there are
    // no reports.
    if (parts.empty()) {
        ShowMessageBox(kNoReportsMessage, MB_OK);
        return "";
    }
    trust::reports::MergePdfList(doc, parts, report);
    CString name;
    name.Format("%s-ArchiveReport.pdf", (LPCTSTR)now.Format("%Y%m%d%H%M%S"));
    const CString copy = CollapseBackslashes(DocumentsStoreFolder(doc, false, now) + "\\" + name);
    CreateFolderPath(copy);
    // The result of the merge is judged by whether its file exists. The viewer then opens the
    // stored copy, not the scratch file.
    if (!FileExists(report) || !CopyFile(report, copy, FALSE)) {
        ShowMessageBox(kReportSaveFailedMessage, MB_OK);
        return "";
    }
    StartDocumentViewer(doc, copy, true);
    return copy;
}

}  // namespace

// The order of the steps is the safeguard: nothing is moved before the backup, the table checks,
// the user's consent and the locks have succeeded. An exit before that leaves the entries as they
// were and started false. After a full run the list holds just the entries that could not be
// archived.
ArchiveRunResult RunArchive(CSettlementDoc& doc, std::vector<CArchiveData>& entries, const ArchiveRunOptions& options) {
    ArchiveRunResult result;
    const CString savedKey = doc.GetEncryptKey();
    if (entries.empty()) {
        ShowMessageBox(kNothingToArchiveMessage, MB_OK);
        return result;
    }
    if (ShowMessageBox(kArchiveWarning, MB_YESNO) != IDYES) return result;
    if (CheckNoUsersLoggedOn(doc)) return result;

    BackupOwner owner;
    const CString archiveName = DataArchiveName(doc.GetFirmCode(false), "a");
    if (RunBackup(doc, owner, "a", false, false, archiveName).IsEmpty()) {
        ShowMessageBox(kBackupFailedMessage, MB_OK);
        return result;
    }

    std::vector<CString> parts;
    CODE4* c4 = doc.m_engine;
    // Tells the closing steps whether there are engine settings to put back; before they are
    // saved, the variables hold placeholders.
    bool lockSettingsSaved = false;
    int savedAttempts = 0, savedAutoUnlock = 1;
    Progress progress;
    OpenTables t(doc);
    // Shared by the exits after the backup. It tolerates a second call, as happens when locking
    // fails, and it releases the tables before the report is stored and shown.
    auto closing = [&] {
        progress.Close();
        t.CloseAll();
        if (lockSettingsSaved) {
            c4->lockAttempts = savedAttempts;
            code4unlockAutoSet(c4, savedAutoUnlock);
            code4lockClear(c4);
        }
        doc.SetEncryptKey(savedKey);
    };

    // The trust account's settings come first: without them the run cannot know what to print,
    // and a file is never moved without its reports.
    trust::TrustAccountDetails account;
    bool opened = trust::ReadTrustAccount(doc, account);
    // Also passes straight through when the trust account could not be read, so both failures end
    // in the same exit below.
    for (int number : kOpenOrder) {
        if (!opened) break;
        const std::vector<int> indexes = IndexesOf(number);
        DATA4* table = nullptr;
        if (OpenTable(doc, &table, number, 0) != 1) {
            opened = false;
            break;
        }
        t.Add(number, table);  // closed by the closing steps whatever follows
        for (int index : indexes) {
            INDEX4* opened4 = nullptr;
            if (OpenIndex(doc, table, &opened4, index) != 1) opened = false;
        }
        if (!opened) break;
    }
    if (!opened) {
        closing();
        StoreArchivingReport(doc, parts);
        return result;
    }
    // Done before anything is locked or moved, because the copy itself would drop a missing field
    // without a word.
    for (const TablePair& p : Pairs()) {
        const CString problem =
            CheckTwinFields(t.Table(p.live), TableCatalog[p.live], t.Table(p.twin), TableCatalog[p.twin]);
        if (!problem.IsEmpty()) {
            closing();
            ShowMessageBox(problem, MB_OK);
            return result;
        }
    }
    const bool ledgerPdf = !account.noLedgersOnArchive;
    const bool notesWanted = !account.noNotePadOnArchive;

    // Empties the engine's queue of lock requests, so that the group lock below covers just the
    // tables added here.
    code4lockClear(c4);
    savedAttempts = c4->lockAttempts;
    savedAutoUnlock = code4unlockAuto(c4);
    lockSettingsSaved = true;
    // Limits the engine to two attempts, so a table in use elsewhere makes the run give up instead
    // of waiting.
    c4->lockAttempts = 2;

    if (ShowMessageBox(kProceedQuestion, MB_YESNO) != IDYES) {
        closing();
        StoreArchivingReport(doc, parts);
        return result;
    }
    CString text;
    text.Format("Please wait while files are being Archived (%d).......", int(entries.size()));
    progress.Open("Archiving ledgers...", int(entries.size()), text);

    // This only queues the requests; code4lock then takes them as one group, so the run does not
    // go on with part of the tables locked.
    for (int number : kLockOrder) {
        if (d4lockAddAll(t.Table(number)) != 0) {
            closing();
            StoreArchivingReport(doc, parts);
            return result;
        }
    }
    // With automatic unlocking on, the engine could release these locks as it moves between
    // records. Off, they last through both passes and the packing.
    code4unlockAutoSet(c4, 0);
    if (code4lock(c4) != r4success) {
        code4lockClear(c4);
        error4set(c4, 0);
        // The tables are closed before the message, so nothing is held open while the box waits
        // for an answer.
        progress.Close();
        t.CloseAll();
        ShowMessageBox(kArchiveLockMessage, MB_OK);
        closing();
        StoreArchivingReport(doc, parts);
        return result;
    }
    result.started = true;

    // Pass 1: the ledger cards decide which files may go; their PDFs and the notepads.
    const CString work = trust::reports::ReportWorkFolder();
    for (size_t i = 0; i < entries.size(); ++i) {
        CArchiveData& entry = entries[i];
        doc.SetEncryptKey("");
        text.Format("Printing %s - %s", (LPCTSTR)entry.m_reference, (LPCTSTR)entry.m_names);
        progress.Text(text);
        progress.Step();
        const CString stamp = CTime::GetCurrentTime().Format("%Y%m%d%H%M%S");
        CString ledgerPath, notePath;
        // The stamp has a resolution of one second, so the entry's position keeps files printed
        // within the same second apart. The last letter separates ledger card from notepad.
        ledgerPath.Format("%s\\%s-Archiving%dT.pdf", (LPCTSTR)work, (LPCTSTR)stamp, int(i));
        notePath.Format("%s\\%s-Archiving%dN.pdf", (LPCTSTR)work, (LPCTSTR)stamp, int(i));
        CreateFolderPath(ledgerPath);
        const CString reference = CString(entry.m_reference).Trim();
        trust::LedgerCardRequest request;
        request.filing = {ledgerPath, reference + " Ledger Card"};
        request.referenceKey = trust::ReferenceKey(entry.m_reference);
        request.mode = trust::kLedgerCardArchived;
        // The ledger card is run even when no PDF is wanted, because its result decides whether
        // the file may be moved.
        request.flag = ledgerPdf ? 2 : 0;
        request.ledgers = t.Table(kLedgersTable);
        request.transact = t.Table(kTransactTable);
        // Failed entries are handed back to the caller, so a mark from an earlier run has to be
        // cleared here.
        entry.m_failed = 0;
        if (!trust::PrintLedgerDetail(doc, request)) {
            entry.m_failed = 1;
            continue;
        }
        if (ledgerPdf && FileExists(ledgerPath)) parts.push_back(ledgerPath);
        if (notesWanted) {
            PrintNotepadPart(doc, {notePath, reference + " Notepad"}, request.referenceKey, t.Table(kPropsTable),
                             options.notepadWidth);
            if (FileExists(notePath)) parts.push_back(notePath);
        }
    }

    // Pass 2: each file's move in one transaction.
    progress.Pos(0);
    const CString today = CTime::GetCurrentTime().Format("%Y%m%d");
    for (CArchiveData& entry : entries) {
        text.Format("Copying %s - %s", (LPCTSTR)entry.m_reference, (LPCTSTR)entry.m_names);
        progress.Text(text);
        progress.Step();
        // Comes after the progress step, so the bar still reaches its end when files are skipped.
        if (entry.m_failed) continue;
        if (!MoveOneFile(doc, t, entry, today)) entry.m_failed = 1;
    }
    doc.SetEncryptKey(savedKey);
    const CString current = doc.GetCurrentRefNumKey();
    bool currentArchived = false;
    std::vector<CArchiveData> kept;
    for (CArchiveData& entry : entries) {
        if (entry.m_failed) {
            ++result.failed;
            kept.push_back(entry);
        } else {
            ++result.archived;
            // Both references go through ReferenceKey, so a difference in how they are written
            // does not hide a match.
            if (!current.IsEmpty() && trust::ReferenceKey(current) == trust::ReferenceKey(entry.m_reference))
                currentArchived = true;
        }
    }
    entries.swap(kept);
    progress.Close();
    if (result.failed) ShowMessageBox(kCouldNotArchiveMessage, MB_OK);
    if (result.archived) {
        // A file no longer among the live files is not left current. SetCurrentFile takes no
        // empty reference, so the session's reference is cleared here.
        if (currentArchived) doc.m_currentRefNum.Empty();
        UpdateMainTitle(doc);
        if (currentArchived) RefreshActiveView(doc);
        // The recent-files pane would still offer the archived files.
        doc.m_recentFilesChanged = 1;
    }

    // Packing physically removes the moved live records and the replaced twin copies. It runs
    // while the locks are still held and after the last transaction has ended, since record
    // numbers change with it.
    progress.Open("Packing All Files ", int(std::size(kPackSteps)), "");
    for (const PackStep& step : kPackSteps) {
        progress.Text(step.text);
        progress.Step();
        DATA4* table = t.Table(step.table);
        if (step.memo) MemoCompressChecked(table);
        else PackTableChecked(table);
    }
    progress.Close();
    // The tables are closed and the engine settings restored before the report is joined and the
    // viewer started.
    closing();
    result.reportCopy = StoreArchivingReport(doc, parts);
    return result;
}

}  // namespace archive
