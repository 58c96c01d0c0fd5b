// The de-archive: see de_archive.h.
#include "archive/de_archive.h"

#include "archive/archive_run.h"
#include "archive/open_tables.h"
#include "core/file_helpers.h"
#include "core/notes_memo.h"
#include "core/progress.h"
#include "core/record_fields.h"
#include "core/table_access.h"
#include "core/table_catalog.h"
#include "core/user_message.h"
#include "platform/mfc/file_find.h"
#include "platform/win/clock.h"
#include "platform/win/paths.h"
#include "platform/xbase/xbase.h"
#include "trust/trust_tables.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace archive {

// Brings one archived file back into the live tables, either from the twin archive tables or from
// a disk folder of fixed-width text files. DeArchive opens the tables, turns away a file that is
// already live, takes all the locks and then runs one of the two paths. Each path checks its
// source before it starts a transaction, so a NotStarted result leaves nothing to roll back, and
// each ends in Finish, which commits or undoes the work. The disk path reads its lines through
// OldLayouts(), a table shared by the whole process, which CollectOldStructures must have filled
// first.
const char kAlreadyDeArchivedMessage[] = "File is already De-Archived!";
const char kDeArchiveLockMessage[] = "Unable to Lock files as some files are in use.\nDe-Archive Aborted.";
const char kDeArchiveCompleted[] = "De-Archive Completed";
const char kDeArchiveFailed[] = "De-Archive Failed";
const char kDeArchiveCancelled[] = "De-Archive Cancelled";
const char kCommitErrorMessage[] = "Error committing transactions.  Please report error to Ferrowin";
// Takes the reference first, then the checkName of the twin table.
const char kMissingTwinFormat[] = "De-archive failed as %s is missing from %s. Contact Ferrowin";
const char kLayoutTableFormat[] = "The archive layout table %s cannot be opened.\nDe-Archive Aborted.";
const char kInsertDiskFormat[] = "Please locate and insert disk %d into drive.";
const char kNoDiskFolderFormat[] = "Could not locate the archive file %s.";
const char kMissingDiskFileFormat[] = "Missing Archive File %s.\nContact Ferrowin for assistance";
const char kUnknownDiskFileFormat[] =
    "De-Archiving Aborted as %s is an un-recongnised file.\nContact Ferrowin for assistance";
const char kNoLayoutFormat[] = "Unable to locate database info for %s.\ncontact Ferrowin for assistance";

namespace {

// In kLockOrder this number stands for request.index, the list's own open table, which is not
// among the tables opened here.
constexpr int kArchiveIndexTable = 30;
constexpr int kIbatransTable = 88;

// The kind is the position in this array and in kKindFiles, so both must keep one order: kind 4 is
// "VENDOR" in the catalogue and "vendor" on the disk.
const char* const kKindNames[kOldKinds] = {"PROPS", "CONDS", "RATES", "BALANCE", "VENDOR", "PURCH", "LEDGERS", "TRANSACT"};
const char* const kKindFiles[kOldKinds] = {"property", "conditio", "rates", "balance",
                                           "vendor",   "purchase", "ledger", "transact"};
// Kept in capitals because CheckDiskArchiveFolder turns each name it finds into capitals before it
// compares.
const char* const kDiskFiles[] = {"PROPERTY.DAT", "CONDITIO.DAT", "RATES.DAT", "BALANCE.DAT", "VENDOR.DAT",
                                  "PURCHASE.DAT", "LEDGER.DAT",   "TRANSACT.DAT", "PROPERTY.MEM"};

// Null means that the engine's own commit is used.
CommitFunction g_commit = nullptr;

int Commit(CODE4* c4) { return g_commit ? g_commit(c4) : code4tranCommit(c4); }

CString Formatted(const char* format, const CString& value) {
    CString text;
    text.Format(format, (LPCTSTR)value);
    return text;
}

// The whole file; false when it cannot be opened.
bool ReadWhole(const CString& path, std::string& bytes) {
    std::ifstream in(win::toNativePath(std::string(path)), std::ios::binary);
    if (!in) return false;
    std::ostringstream all;
    // An empty file still gives true, with no bytes, so the callers test the size themselves.
    all << in.rdbuf();
    bytes = all.str();
    return true;
}

// The live field named exactly so; null when there is none.
FIELD4* ExactField(DATA4* table, const CString& name) {
    // The engine numbers fields from 1. A null result lets the disk import pass over a column that
    // the live table does not have.
    for (short j = 1; j <= d4numFields(table); ++j) {
        FIELD4* field = d4fieldJ(table, j);
        if (name == f4name(field)) return field;
    }
    return nullptr;
}

void AssignValue(FIELD4* field, const CString& value) {
    const int type = f4type(field);
    // Numeric fields get a parsed number, so "12.50" is stored as 12.5 and an empty text as 0;
    // other types take the text.
    if (type == 'N' || type == 'F') f4assignDouble(field, std::strtod(value, nullptr));
    else AssignFieldText(field, value);
}

struct Pair {
    int live;
    int twin;
    const char* checkName;  // the completeness check's name, or null
};
// In copy order.
const Pair kPairs[] = {{kPurchTable, 57, nullptr},  {kVendorTable, 59, nullptr},     {kPropsTable, 56, "Props"},
                       {kRatesTable, 58, "Rates"},  {kCondsTable, 55, "Conditions"}, {kBalanceTable, 54, "Balance"},
                       {kLedgersTable, 60, "Ledger"}, {kTransactTable, 61, nullptr}, {kNewIntBearTable, 109, nullptr},
                       {kIbatransTable, 92, nullptr}};
// These twins must hold the reference before anything is copied. The other five, such as 57 and
// 59, may have no record for it.
const int kCheckOrder[] = {56, 58, 55, 54, 60};

struct Opening {
    int table;
    std::initializer_list<int> indexes;
};
// transact's REFNUM index last, so that it is the one selected.
const Opening kOpenOrder[] = {{kBalanceTable, {9}},   {kCondsTable, {10}},    {kLedgersTable, {24}},
                              {kPropsTable, {11}},    {kPurchTable, {13}},    {kRatesTable, {15}},
                              {kTransactTable, {34, 33}}, {kVendorTable, {20}}, {kIbatransTable, {45}},
                              {kNewIntBearTable, {32}}, {54, {35}}, {55, {36}}, {60, {41}}, {56, {37}}, {57, {38}},
                              {58, {39}}, {61, {42}}, {59, {40}}, {92, {48}}, {109, {47}}};
// The twenty tables of kOpenOrder and the archive index. A table added there for writing has to be
// added here too, or it would be written without a lock.
const int kLockOrder[] = {kBalanceTable, kCondsTable, kLedgersTable, kPropsTable, kPurchTable, kRatesTable,
                          kTransactTable, kVendorTable, kArchiveIndexTable, kNewIntBearTable, kIbatransTable,
                          54, 55, 60, 56, 57, 58, 61, 59, 109, 92};

// Commits or rolls back, then tells the outcome: it is told once the engine has kept the
// work or undone it.
DeArchiveOutcome Finish(CODE4* c4, bool ok) {
    if (ok) {
        if (Commit(c4) != 0) {
            // The failed commit leaves its error set in the engine, and engine calls may refuse to
            // work while one is set, so it is cleared before the rollback. It is cleared again
            // afterwards so that later work does not start with an old error.
            error4set(c4, 0);
            code4tranRollback(c4);
            error4set(c4, 0);
            ShowMessageBox(kCommitErrorMessage, MB_OK);
            return DeArchiveOutcome::Failed;
        }
        ShowMessageBox(kDeArchiveCompleted, MB_OK);
        return DeArchiveOutcome::Completed;
    }
    // The result is taken before the error is cleared, because a rollback that fails adds a second
    // message.
    const bool rolledBack = code4tranRollback(c4) == 0;
    error4set(c4, 0);
    ShowMessageBox(kDeArchiveFailed, MB_OK);
    if (!rolledBack) ShowMessageBox(kCommitErrorMessage, MB_OK);
    return DeArchiveOutcome::Failed;
}

// The disk path, after the locks, inside its own transaction.
DeArchiveOutcome DeArchiveFromDisk(CSettlementDoc& doc, const DeArchiveRequest& request, const OpenTables& t,
                                   DATA4* catalogue) {
    CString text;
    text.Format(kInsertDiskFormat, request.diskNumber);
    ShowMessageBox(text, MB_OK);
    // A request without a chooser gives an empty folder and so ends like a cancelled choice.
    const CString chosen = request.chooseFolder ? request.chooseFolder() : CString();
    if (chosen.IsEmpty()) {
        ShowMessageBox(kDeArchiveCancelled, MB_OK);
        return DeArchiveOutcome::NotStarted;
    }
    const CString folder = DiskArchiveFolder(chosen, request.reference);
    if (!DirectoryExists(folder)) {
        ShowMessageBox(Formatted(kNoDiskFolderFormat, CString(win::displayPath(folder.str()).c_str())), MB_OK);
        return DeArchiveOutcome::NotStarted;
    }
    // All nine files are looked for before the transaction starts, so a missing one ends the run
    // with nothing written.
    for (const char* name : kDiskFiles) {
        const CString path = CollapseBackslashes(folder + "\\" + name);
        if (!FileExists(path)) {
            ShowMessageBox(Formatted(kMissingDiskFileFormat, CString(win::displayPath(path.str()).c_str())), MB_OK);
            return DeArchiveOutcome::NotStarted;
        }
    }
    if (!CheckDiskArchiveFolder(folder)) return DeArchiveOutcome::NotStarted;

    CODE4* c4 = doc.m_engine;
    if (code4tranStart(c4) != 0) {
        error4set(c4, 0);
        ShowMessageBox(kDeArchiveFailed, MB_OK);
        return DeArchiveOutcome::Failed;
    }
    // Buyers and sellers may be missing from an old disk; the rest may not.
    ImportDiskTable(5, catalogue, t.Table(kPurchTable), folder, OldKindFile(5));
    ImportDiskTable(4, catalogue, t.Table(kVendorTable), folder, OldKindFile(4));
    bool ok = true;
    const std::pair<int, int> required[] = {{1, kCondsTable},   {0, kPropsTable},   {2, kRatesTable},
                                            {3, kBalanceTable}, {6, kLedgersTable}, {7, kTransactTable}};
    // After the first failure the remaining imports are skipped, and Finish then rolls back what
    // was already appended.
    for (const auto& [kind, live] : required)
        if (ok && !ImportDiskTable(kind, catalogue, t.Table(live), folder, OldKindFile(kind))) ok = false;
    DATA4* props = t.Table(kPropsTable);
    // The notes go to the record on which the props table stands, which is the one its import
    // appended last. Nothing may move that table in between.
    if (ok) ok = ImportDiskNotes(props, folder, "property.mem");
    if (ok) {
        AppendNote("File De-Archived", props, request.reference, "D", "", false, UserWithoutDigit(doc), "", 0, "");
        // Flushing before the commit brings a write error to light while the work can still be
        // rolled back.
        for (const auto& [number, table] : t.All())
            if (d4flush(table) < 0) ok = false;
    }
    return Finish(c4, ok);
}

// The archive tables' path, after the locks, in one transaction.
DeArchiveOutcome DeArchiveFromTables(CSettlementDoc& doc, const DeArchiveRequest& request, const OpenTables& t) {
    const CString key = trust::ReferenceKey(request.reference);
    // Checks the required twins before the transaction. The first one without the reference ends
    // the run and is named in the message: twin 55 is shown as "Conditions".
    for (int twin : kCheckOrder) {
        d4top(t.Table(twin));
        if (SeekLive(t.Table(twin), key)) continue;
        const char* name = "";
        for (const Pair& p : kPairs)
            if (p.twin == twin) name = p.checkName;
        CString text;
        text.Format(kMissingTwinFormat, (LPCTSTR)request.reference, name);
        ShowMessageBox(text, MB_OK);
        return DeArchiveOutcome::NotStarted;
    }
    CODE4* c4 = doc.m_engine;
    if (code4tranStart(c4) != 0) {
        error4set(c4, 0);
        ShowMessageBox(kDeArchiveFailed, MB_OK);
        return DeArchiveOutcome::Failed;
    }
    bool ok = true;
    // Copies pair by pair and stops copying at the first engine error. Only the props pair asks
    // for reactivation, which sets INACTIVE to "F".
    for (const Pair& p : kPairs)
        if (ok && CopyArchivedRecords(key, t.Table(p.twin), t.Table(p.live), p.live == kPropsTable) != 0) ok = false;
    DATA4* props = t.Table(kPropsTable);
    DATA4* aprops = t.Table(56);
    if (ok) {
        ConvertOldNotes(request.width, request.reference, aprops, props);
        AppendNote("File De-Archived", props, request.reference, "D", "", false, UserWithoutDigit(doc), "", 0, "");
        d4top(request.index);
        // An index record that is not found is no error; a failed delete is one, and it is
        // reported before the outcome is settled.
        if (d4seek(request.index, key) == r4success && !d4eof(request.index) && d4delete(request.index) < 0)
            ok = ShowEngineError(-1, "delete") == 0;
    }
    if (ok) {
        for (const auto& [number, table] : t.All())
            if (d4flush(table) < 0) ok = false;
        // The index belongs to the list and is not part of t, so the loop above does not reach it.
        if (d4flush(request.index) < 0) ok = false;
    }
    return Finish(c4, ok);
}

}  // namespace

// The table is created empty on first use and lasts as long as the process, so layouts collected
// for one disk file also serve the next.
OldLayoutTable& OldLayouts() {
    static OldLayoutTable table;
    return table;
}

// A kind out of range gives an empty text, never null.
const char* OldKindFile(int kind) { return kind >= 0 && kind < kOldKinds ? kKindFiles[kind] : ""; }

void CollectOldStructures(DATA4* catalogue) {
    OldLayoutTable& layouts = OldLayouts();
    // The lengths below are added up, so a second run without this reset would double them. The
    // reset also leaves an empty table when there is no catalogue.
    layouts = OldLayoutTable{};
    if (!catalogue) return;
    std::unique_ptr<ProgressSink> progress = OpenProgress("Getting Archive Information...");
    const long count = d4recCount(catalogue);
    if (progress) {
        CString text;
        text.Format("Please wait while Database version information is collected (%ld).......", count);
        progress->SetRange(0, int(count));
        progress->SetStep(1);
        progress->SetText(text);
    }
    // The order of the rows matters: the first row met for a version and kind becomes its start,
    // and ImportDiskTable reads on from there row by row.
    for (int rc = d4top(catalogue); rc == r4success && !d4eof(catalogue); rc = d4skip(catalogue, 1)) {
        if (progress) progress->StepIt();
        const int version = FieldInt(catalogue, "DB_VER");
        const CString name = FieldTextTrimmed(catalogue, "DB_NAME");
        int kind = -1;
        for (int k = 0; k < kOldKinds; ++k)
            if (name == kKindNames[k]) kind = k;
        // Rows with an unknown table name or a version outside 0 to 24 are passed over, which also
        // keeps the array indexes in range.
        if (kind < 0 || version < 0 || version >= kOldVersions) continue;
        // Memo columns add nothing to the length. Three other columns of 9, 30 and 8 characters
        // give 47, the number that is later compared with the length of a disk line.
        if (FieldTextTrimmed(catalogue, "FIELD_TYPE") != "M")
            layouts.recordLength[version][kind] += FieldInt(catalogue, "FIELD_LEN");
        // Record numbers start at 1, so 0 can mean that no row has been seen yet.
        if (layouts.firstRow[version][kind] == 0) layouts.firstRow[version][kind] = int(d4recNo(catalogue));
    }
}

CString OldReference(const CString& value) {
    // The length is tested first, so that the third character exists when it is read.
    if (value.GetLength() < 3 || value[2] != '/') return value;
    // The old form's fixed century, whatever today's year: "20" below 80, else "19".
    const bool digits = std::isdigit(static_cast<unsigned char>(value[0])) &&
                        std::isdigit(static_cast<unsigned char>(value[1]));
    const bool below80 = digits && std::atoi(value.Left(2)) < 80;
    // "98/0123" becomes "1998/0123" and "05/0007" becomes "2005/0007". Anything after the ninth
    // character is dropped, so "98/0123A" also gives "1998/0123".
    return ((below80 ? "20" : "19") + value).Left(9);
}

CString DiskArchiveFolder(const CString& chosen, const CString& reference) {
    CString folder = chosen;
    if (!folder.IsEmpty() && folder[folder.GetLength() - 1] == '\\') folder = folder.Left(folder.GetLength() - 1);
    CString ref = reference;
    ref.Trim();
    CString path;
    // Needs the reference with its century: "1998/0123" in the folder "T:\Old\" gives
    // "T:\Old\S98_0123".
    path.Format("%s\\S%s_%s", (LPCTSTR)folder, (LPCTSTR)ref.Mid(2, 2), (LPCTSTR)ref.Right(4));
    return CollapseBackslashes(path);
}

bool CheckDiskArchiveFolder(const CString& folder) {
    CFileFind find;
    BOOL more = find.FindFile(CollapseBackslashes(folder + "\\*.*"));
    while (more) {
        // The name can be read only after this call, which returns FALSE on the last entry; that
        // entry is therefore still checked before the loop ends.
        more = find.FindNextFile();
        CString name = find.GetFileName();
        name.MakeUpper();
        // VERSION.DAT may be there but is not required. Any other name outside kDiskFiles, a
        // subfolder included, makes the check fail.
        if (name == "." || name == ".." || name == "VERSION.DAT") continue;
        bool known = false;
        for (const char* file : kDiskFiles) known = known || name == file;
        if (known) continue;
        ShowMessageBox(Formatted(kUnknownDiskFileFormat, name), MB_OK);
        return false;
    }
    return true;
}

bool ImportDiskTable(int kind, DATA4* catalogue, DATA4* live, const CString& folder, const CString& baseName) {
    CString path;
    path.Format("%s\\%s.dat", (LPCTSTR)folder, (LPCTSTR)baseName);
    path = CollapseBackslashes(path);
    std::string data;
    if (!catalogue || !live || !ReadWhole(path, data) || data.size() < 3) return false;
    const size_t cr = data.find('\r');
    // The length of the first line identifies the layout, so a line of 47 characters before its CR
    // gives 47. Without a CR the whole file counts as one line.
    const int recordLength = int(cr == std::string::npos ? data.size() : cr);
    if (recordLength < 2) {
        ShowMessageBox(Formatted(kNoLayoutFormat, CString(win::displayPath(path.str()).c_str())), MB_OK);
        return false;
    }
    const OldLayoutTable& layouts = OldLayouts();
    int firstRow = 0;
    // The lowest version whose layout for this kind has the same length wins.
    for (int v = 0; v < kOldVersions && firstRow == 0; ++v)
        if (layouts.firstRow[v][kind] != 0 && layouts.recordLength[v][kind] == recordLength)
            firstRow = layouts.firstRow[v][kind];
    if (firstRow == 0) {
        ShowMessageBox(Formatted(kNoLayoutFormat, CString(win::displayPath(path.str()).c_str())), MB_OK);
        return false;
    }
    size_t pos = 0;
    // A record needs at least two bytes left, so a single stray byte at the end starts none. With
    // lines of 47 characters and CR LF, records start at 0 and 49; a file of 99 bytes stops at 98.
    while (pos + 1 < data.size()) {
        // Each record walks the layout again from its first row, because the previous one left the
        // catalogue after the last.
        if (GoRecordChecked(catalogue, firstRow) != 0) return false;
        // A failed start writes nothing into the record the table stands on.
        if (AppendStartChecked(live, 0) != 0) return false;
        // Columns that the old layout does not name stay blank in the new record.
        d4blank(live);
        for (int rc = r4success; rc == r4success && !d4eof(catalogue) &&
                                 FieldTextTrimmed(catalogue, "DB_NAME") == kKindNames[kind];
             rc = d4skip(catalogue, 1)) {
            const int width = std::max(0, FieldInt(catalogue, "FIELD_LEN"));
            // The start is held within the data because substr throws beyond the end; a line that
            // is cut short gives empty values instead.
            CString value(data.substr(std::min(pos, data.size()), size_t(width)));
            // The position moves on even when the live table has no such column, or every later
            // column would be read from the wrong place.
            pos += size_t(width);
            value.TrimRight();
            const CString name = FieldTextTrimmed(catalogue, "FIELD_NAME");
            if (name == "REFNUM") value = OldReference(value);
            if (FIELD4* field = ExactField(live, name)) AssignValue(field, value);
        }
        pos += 2;  // CR LF
        // Records appended before a failure stay in the table; undoing them is left to the
        // caller's transaction.
        if (AppendRecordChecked(live) != 0) return false;
    }
    return true;
}

bool ImportDiskNotes(DATA4* props, const CString& folder, const CString& fileName) {
    const CString path = CollapseBackslashes(folder + "\\" + fileName);
    std::string data;
    if (!props || !ReadWhole(path, data) || data.empty()) return false;
    // The text already in Notes is kept, and the disk's notes are added after it.
    std::string text(FieldText(props, "NOTES"));
    // Reading starts at byte 37, and 32 bytes are skipped before each text, so the first text
    // begins at 69. If its zero byte is at 80, the next round starts at 81 and its text at 113.
    for (size_t pos = 37; pos + 1 < data.size();) {
        pos += 32;
        if (pos >= data.size()) break;
        // A last note without a zero byte runs to the end of the data.
        const size_t end = std::min(data.find('\0', pos), data.size());
        CString note(data.substr(pos, end - pos));
        note.TrimRight();
        text += std::string(note) + "\r\n";
        pos = end + 1;
    }
    FIELD4* notes = FindField(props, "NOTES");
    if (notes) AssignFieldTextN(notes, text.data(), unsigned(text.size()));
    return true;
}

int CopyArchivedRecords(const CString& reference, DATA4* twin, DATA4* live, bool reactivate) {
    // The copying is left to MoveFileRecords, which takes this function as its means of changing a
    // record.
    auto adjust = [reactivate](DATA4* record) {
        if (reactivate) SetFieldText(record, "INACTIVE", "F");
    };
    return MoveFileRecords(reference, twin, live, adjust);
}

// Gives back the earlier function so that a test can put it back when it is done.
CommitFunction SetDeArchiveCommit(CommitFunction commit) {
    const CommitFunction previous = g_commit;
    g_commit = commit;
    return previous;
}

DeArchiveOutcome DeArchive(CSettlementDoc& doc, const DeArchiveRequest& request) {
    OpenTables t(doc);
    for (const Opening& o : kOpenOrder)
        if (!t.Open(o.table, o.indexes)) return DeArchiveOutcome::NotStarted;
    CODE4* c4 = doc.m_engine;
    const CString catalogueName = doc.GetDataBaseDir() + "\\vededove\\prarstru.dbf";
    // A missing catalogue is no engine error: only a disk entry needs it.
    DATA4* catalogue = FileExists(catalogueName) ? d4open(c4, catalogueName) : nullptr;
    if (catalogue) {
        t.Add(-1, catalogue);
        d4top(catalogue);
    } else {
        error4set(c4, 0);
    }
    const CString key = trust::ReferenceKey(request.reference);
    d4top(t.Table(kPropsTable));
    // Looked up before any lock is taken, so a file that is already live ends the run without
    // touching the lock settings.
    if (SeekLive(t.Table(kPropsTable), key)) {
        ShowMessageBox(kAlreadyDeArchivedMessage, MB_OK);
        return DeArchiveOutcome::NotStarted;
    }
    if (request.diskNumber != 0) {
        if (!catalogue) {
            ShowMessageBox(Formatted(kLayoutTableFormat, CString(win::displayPath(catalogueName.str()).c_str())), MB_OK);
            return DeArchiveOutcome::NotStarted;
        }
        // The flag belongs to the list, so the catalogue is read through once for it and not again
        // for each file. Without a flag nothing is collected here, and the layouts are used as
        // they stand.
        if (request.structuresCollected && !*request.structuresCollected) {
            *request.structuresCollected = true;
            CollectOldStructures(catalogue);
        }
    }

    // Locks queued earlier on this engine would otherwise be requested together with the ones
    // below.
    code4lockClear(c4);
    const int savedAttempts = c4->lockAttempts;
    const int savedAutoUnlock = code4unlockAuto(c4);
    // With two attempts, a table in use elsewhere is soon reported instead of holding up the user.
    c4->lockAttempts = 2;
    // Each way out from here on has to call this, as the engine is shared with the rest of the
    // document.
    auto restore = [&] {
        c4->lockAttempts = savedAttempts;
        code4lockClear(c4);
        code4unlockAutoSet(c4, savedAutoUnlock);
    };
    for (int number : kLockOrder) {
        DATA4* table = number == kArchiveIndexTable ? request.index : t.Table(number);
        // This only queues the table; the locks are requested together by code4lock below.
        if (!table || d4lockAddAll(table) != 0) {
            error4set(c4, 0);
            restore();
            return DeArchiveOutcome::NotStarted;
        }
    }
    // With automatic unlocking on, the engine could release these locks during the work that
    // follows.
    code4unlockAutoSet(c4, 0);
    if (code4lock(c4) != r4success) {
        code4lockClear(c4);
        error4set(c4, 0);
        ShowMessageBox(kDeArchiveLockMessage, MB_OK);
        restore();
        return DeArchiveOutcome::NotStarted;
    }
    const DeArchiveOutcome outcome =
        request.diskNumber != 0 ? DeArchiveFromDisk(doc, request, t, catalogue) : DeArchiveFromTables(doc, request, t);
    // By now Finish has ended any transaction that was started, so the tables are not closed in
    // the middle of one.
    t.CloseAll();
    // The list keeps its index open; its lock goes with the others.
    if (request.index) d4unlock(request.index);
    restore();
    return outcome;
}

}  // namespace archive
