// The de-archive of one file, without windows: back from the archive tables of the data
// folder (disk 0), or from an older archive disk's folder of fixed-width files (disk 1 or
// more), read through the layouts of the structure catalogue vededove\prarstru.dbf.
//
// The de-archive keeps these rules:
//  1. Nothing is written unless the twenty-one tables are locked.
//  2. Either path is one engine transaction: the file comes back whole or not at all, also
//     after an engine error or a crash; the index record goes in the same transaction.
//  3. "De-Archive Completed" is shown only after the commit went through.
//  4. Nothing is blanked or assigned after a failed append start.
//  5. A file already live is never restored over.
#pragma once

#include "archive/old_notes.h"
#include "core/settlement_doc.h"

#include <functional>

struct DATA4;
struct CODE4;

namespace archive {

// The layouts of the older versions: per version (0 to 24) and kind (0 to 7) the record
// number of the block's first catalogue row (0 for none) and the block's record length.
constexpr int kOldVersions = 25;
constexpr int kOldKinds = 8;
struct OldLayoutTable {
    int firstRow[kOldVersions][kOldKinds] = {};
    int recordLength[kOldVersions][kOldKinds] = {};
};
OldLayoutTable& OldLayouts();

// The archive file's base name of a kind, in catalogue order.
const char* OldKindFile(int kind);

// Fills OldLayouts() from the open catalogue, with its progress window.
void CollectOldStructures(DATA4* catalogue);

// An old REFNUM read from a disk: "yy/nnnn" gets its century from the two-digit window,
// then the first nine characters are kept; any other text comes back as it is.
CString OldReference(const CString& value);

// The folder of a file on the disk chosen: "%s\S%s_%s" of the folder (one trailing
// backslash removed), the third and fourth characters and the last four of the reference.
CString DiskArchiveFolder(const CString& chosen, const CString& reference);

// True when the folder holds only the disk files; otherwise its message and false.
bool CheckDiskArchiveFolder(const CString& folder);
// One disk table file into the live table; false (after its message, if any) when it
// cannot be read or its length matches no layout, or on an engine error.
bool ImportDiskTable(int kind, DATA4* catalogue, DATA4* live, const CString& folder, const CString& baseName);
// The notes file's texts appended to the current props record's Notes; false when it
// cannot be read or is empty.
bool ImportDiskNotes(DATA4* props, const CString& folder, const CString& fileName);

// One file's records of the twin back into the live table (stale live records deleted
// first, DEVLOPER blank, INACTIVE "F" with `reactivate`); 0 or the first engine code.
int CopyArchivedRecords(const CString& reference, DATA4* twin, DATA4* live, bool reactivate);

// What the list gives the de-archive.
struct DeArchiveRequest {
    CString reference;                        // item 0 of the focused row
    int diskNumber = 0;                       // the data of its item 1
    DATA4* index = nullptr;                   // the list's open archive index
    bool* structuresCollected = nullptr;      // the list's flag
    TextWidth width;                          // the list dialog's text widths
    std::function<CString()> chooseFolder;    // the folder chooser; "" when cancelled
};

enum class DeArchiveOutcome { NotStarted, Completed, Failed };
DeArchiveOutcome DeArchive(CSettlementDoc& doc, const DeArchiveRequest& request);

// Replaces the engine's commit for tests of a failing commit; null restores it.
using CommitFunction = int (*)(CODE4*);
CommitFunction SetDeArchiveCommit(CommitFunction commit);

extern const char kAlreadyDeArchivedMessage[];
extern const char kDeArchiveLockMessage[];
extern const char kDeArchiveCompleted[];
extern const char kDeArchiveFailed[];
extern const char kDeArchiveCancelled[];
extern const char kCommitErrorMessage[];
extern const char kMissingTwinFormat[];
extern const char kLayoutTableFormat[];
extern const char kInsertDiskFormat[];
extern const char kNoDiskFolderFormat[];
extern const char kMissingDiskFileFormat[];
extern const char kUnknownDiskFileFormat[];
extern const char kNoLayoutFormat[];

}  // namespace archive
