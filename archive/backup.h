// The backup of the data folder (or of the letter templates) into one zip archive in the
// shared Backup folder, its check, and the copy into the chosen backup directory with the
// clean-up of old backups on a full disk. Window-free: messages go through
// ShowMessageBox, the progress through OpenProgress, and the list of files that could not
// be packed through the failure presenter, which the dialog layer installs.
//
// Lock rule: before a folder's files are packed, each of its tables is opened by path on
// the session's engine connection and locked whole; those locks stand until the folder's
// .dbf and .dbt entries are written, so no program changes a table or its memo while it is
// packed. A refused lock is a failure that names the table's file.
#pragma once

#include "core/settlement_doc.h"
#include "platform/mfc/collections.h"
#include "platform/mfc/cstring.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace archive {

// The caller of RunBackup as the routine sees it: the Backup dialog's Directory text, the
// backup directory. A caller that shows no dialog passes one made for the purpose.
struct BackupOwner {
    CString m_directory;
};

// A string array that sorts without regard to case by passes of neighbour swaps.
class CSortStringArray : public CStringArray {
public:
    void SortStringsNoCase();

private:
    bool SwapIfGreaterNoCase(CString& first, CString& second);
};

// Shows the names of what could not be packed (the Backup Failed dialog). Without one
// installed, a plain message lists them.
using BackupFailedPresenter = std::function<void(const std::vector<CString>& failures)>;
BackupFailedPresenter SetBackupFailedPresenter(BackupFailedPresenter presenter);

// Test hook: called with the native path of each archive after it is written and closed,
// before its check.
using ArchiveWrittenHook = std::function<void(const std::string& nativePath)>;
ArchiveWrittenHook SetArchiveWrittenHook(ArchiveWrittenHook hook);

// Messages of the run that callers and tests compare.
extern const char kOverwriteQuestion[];
extern const char kCheckFailedMessage[];

// The run: packs, checks, and with `nameAndCopy` names the archive itself and copies it to
// the owner's directory. Returns the archive's full path in the Backup folder, or "" when no
// usable archive was left there.
CString RunBackup(CSettlementDoc& doc, const BackupOwner& owner, const CString& suffix, bool nameAndCopy,
                  bool letters, const CString& givenName);

// "*.dbf" and "*.dbt" of the data folder and its three sub-folders, "OLD" files included.
int CountBackupFiles(CSettlementDoc& doc);

// Free bytes of the file system that holds a path (drive, share, Linux or relative path)
// through the machine information library; 0 after "Unable To Load %s" when the library is
// missing, 0 without a message when its export is.
int64_t QueryDiskSpaceRemaining(const CString& path);

// The machine information library's file name ("sysprobe.dll"); tests name a missing one.
CString SetMachineLibraryName(const CString& name);

// Deletes the backups older than 30 days in the backup directory itself (never in its
// sub-folders, and nothing when the directory is a file system's root); returns how many it
// deleted.
int DeleteOldBackups(const CString& directory);

// The archive names: "<firm>-<stamp><suffix>.zip" and "LETTERS-<stamp><suffix>.zip", the
// stamp being the local time "%Y%m%d%H%M" on the program clock.
CString CurrentStamp();
CString DataArchiveName(const CString& firmCode, const CString& suffix);
CString BackupFolderOf(CSettlementDoc& doc);
// The data folder the backup packs and the restore replaces: the session's database folder.
CString DataFolderOf(CSettlementDoc& doc);

// The plain files of a folder matching a pattern ("*.dbf"), in the order the listing gives.
std::vector<CString> ListFolderFiles(const CString& folder, const char* pattern);

// The three sub-folders in the spelling of the archive entries.
extern const char* const kBackupSubFolders[3];

}  // namespace archive
