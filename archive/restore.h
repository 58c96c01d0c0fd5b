// The restore of the data folder from a backup archive, the list of archives a folder holds,
// and mailing an archive. Window-free: messages go through ShowMessageBox, the progress
// through OpenProgress.
//
// A restore cannot lose the data: the archive is checked (every entry name must fall inside
// the data folder and hold no control byte, every entry is a plain file or folder, the
// declared sizes fit the free space, every entry reads back with its CRC right), every live
// table is opened exclusively so that no program has one open, the entries are staged
// inside the data folder and read back, every staged table is opened by the engine and its
// indexes are built and checked beside it in the stage, and only then are the live files
// swapped for them under a plan that core's recovery finishes or undoes after a crash
// (core/staged_restore.h). Only the tables and memos the archive holds are replaced, and
// every index goes and is rebuilt; every other file stays.
#pragma once

#include "core/settlement_doc.h"
#include "platform/mfc/cstring.h"

#include <vector>

namespace archive {

// One archive of a folder as the restore dialog lists it.
struct BackupListEntry {
    CString text;  // "%s %s:%s - %s": the date as "%A, %B %d, %Y", hour, minute, suffix letter
    CString path;
};
// The archives of `folder` by the backup's name rules, in the order found; none when the
// folder does not exist.
std::vector<BackupListEntry> ListBackups(const CString& folder, const CString& firmCode);

// The check of one entry name: a byte below 0x20 or 0x7F refuses it; "/" and "\" separate,
// one leading separator is dropped; a bare file name, a file under VededoVE, TrustADB or
// Archive (case ignored) or one of those folder entries passes. `folder` receives the sub-folder's index (-1 for the root) and
// `file` the file name ("" for a folder entry).
bool CheckEntryName(const CString& name, int& folder, CString& file);

// Restores the archive over the data folder. True once the restored files stand, with the
// indexes rebuilt and "Settings"/"Restored" written 1; `kept` names the live tables and
// memos the archive did not hold, by native paths from the data folder on. False with the
// message to show, the data unchanged.
bool RestoreDataFiles(CSettlementDoc& doc, const CString& archivePath, CString& message, std::vector<CString>& kept);

// The messages of a refused restore.
CString CannotRestoreMessage(const CString& archivePath, const CString& reason);
CString RestoreInUseMessage(const CString& name);
extern const char kRestoreCompletedMessage[];
extern const char kKeptFilesMessage[];

// The installation's support address: "SupportEmailAddress" of the machine store's
// "SOFTWARE\Norva Plus\Installation", empty unless the installation sets it.
CString SupportEmailAddress();

// Mails the archive, one message per ";" address: subject "Data Files", the firm code as its
// text. Shows "Can not load MAPI32.DLL", "Can not LOGON to MAPI", the success text or
// "The data files could not be e-mailed." followed by what failed, as the mail layer tells it;
// true when every message was handed over.
bool MailArchive(const CString& archivePath, const CString& displayName, const CString& addresses,
                 const CString& firmCode);
// The mail library's name ("MAPI32.DLL"); tests name a missing one.
CString SetMailLibraryName(const CString& name);
extern const char kMailedMessage[];
extern const char kMailFailedMessage[];
extern const char kMailPartlyMessage[];
extern const char kServerMailedMessage[];  // the server, then CMailMan::DeliveryReport

}  // namespace archive
