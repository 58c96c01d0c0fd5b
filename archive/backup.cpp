// The Backup command's work: see backup.h.
#include "archive/backup.h"

#include "archive/zip_archive.h"
#include "core/date_text.h"
#include "core/db_connection.h"
#include "core/file_helpers.h"
#include "core/file_lock.h"
#include "core/progress.h"
#include "core/record_fields.h"
#include "core/settings.h"
#include "core/table_access.h"
#include "core/table_catalog.h"
#include "core/text_helpers.h"
#include "core/user_message.h"
#include "platform/mfc/datetime.h"
#include "platform/mfc/file_find.h"
#include "platform/win/clock.h"
#include "platform/win/files.h"
#include "platform/win/module.h"
#include "platform/win/paths.h"
#include "platform/win/volume.h"
#include "platform/xbase/xbase.h"
#include "sysprobe/sysprobe.h"

#include <sys/stat.h>

#include <mutex>
#include <utility>

namespace archive {

// Builds a dated zip of the data tables, or of the letter templates, and can copy it on to a
// backup directory. RunBackup drives the work: it writes a ".part" file in the Backup folder,
// checks it, renames it to its final name and then, if asked, copies it and checks the copy. Data
// tables go in folder by folder while FolderLocks holds them, and failures from the packing steps
// gather in one list that fails the whole archive. The clean-up of old backups reads its dates out
// of file names, so it depends on the name layout made here. Presenter, hook and library name are
// shared state behind one mutex.
const char* const kBackupSubFolders[3] = {"VededoVE", "TrustADB", "Archive"};
const char kOverwriteQuestion[] = "Do you wish to overwrite the exisiting Backup file?";
const char kCheckFailedMessage[] = "The backup file failed its check and was deleted.";

namespace {

// Guards the presenter, the hook and the library name below. It is held just long enough to copy
// or swap a value, not while a hook or a message box runs.
std::mutex g_hookMutex;
// The value lives in a function-local static, built on first use. It comes back by reference, so
// the caller must hold g_hookMutex for as long as it uses it.
BackupFailedPresenter& Presenter() {
    static BackupFailedPresenter presenter;
    return presenter;
}
ArchiveWrittenHook& WrittenHook() {
    static ArchiveWrittenHook hook;
    return hook;
}

CString& MachineLibrary() {
    static CString name = "sysprobe.dll";
    return name;
}
// 30 days x 24 hours x 3,600 seconds = 2,592,000.
constexpr int64_t kThirtyDaysSeconds = 2'592'000;

// Matched by index with kBackupSubFolders: when the entry for folder 1 (TrustADB) cannot be added,
// text 1 is reported. Change the two arrays together.
const char* const kFolderFailures[3] = {"Cannot Create Zip File - VededoVE", "Cannot create zip file - TrustADB",
                                        "Cannot Create Zip File - Archive"};

// The presenter is copied under the lock and called after it is released: std::mutex is not
// recursive, so a presenter that called SetBackupFailedPresenter would otherwise deadlock. With no
// presenter set, the names go into one message box, a line each.
void ShowFailures(const std::vector<CString>& failures) {
    BackupFailedPresenter presenter;
    {
        std::lock_guard<std::mutex> lock(g_hookMutex);
        presenter = Presenter();
    }
    if (presenter) {
        presenter(failures);
        return;
    }
    CString text = "The backup has FAILED because some of the files are in use\n";
    for (const CString& f : failures) text += "\n" + f;
    ShowMessageBox(text, MB_OK);
}

void ArchiveWritten(const CString& path) {
    ArchiveWrittenHook hook;
    {
        std::lock_guard<std::mutex> lock(g_hookMutex);
        hook = WrittenHook();
    }
    if (hook) hook(win::toNativePath(path.str()));
}

// Tests the first three letters in any case: "Old1.dbf" and "OLDER.DBF" match, "Gold.dbf" does
// not. PackFolder leaves matching files out of the archive.
bool BeginsWithOld(const CString& name) {
    CString upper = name;
    upper.MakeUpper();
    return upper.Left(3) == "OLD";
}

// Joins the two 32-bit halves of the size, so files of 4 GB and more are measured right: high 1
// and low 5 give 4,294,967,301. A file whose attributes cannot be read counts as 0.
uint64_t FileSize64(const CString& path) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!GetFileAttributesEx(path, GetFileExInfoStandard, &data)) return 0;
    return (uint64_t(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

// The tables of one folder, each opened on the session's connection and locked whole for as
// long as this object lives.
class FolderLocks {
public:
    // Tries each table in turn and goes on after a refusal, so that `failures` ends up naming the
    // whole set of busy tables and not just the first.
    FolderLocks(CSettlementDoc& doc, const CString& folder, const std::vector<CString>& tables,
                std::vector<CString>& failures)
        : m_c4(doc.m_engine) {
        // Without a running engine nothing can be locked, so each table is marked refused:
        // PackFolder then skips them, and the list of failures makes RunBackup give up the
        // archive.
        if (!EngineInitialised(m_c4)) {
            m_refused = tables;
            failures.insert(failures.end(), tables.begin(), tables.end());
            return;
        }
        // The engine object belongs to the session, so its settings are saved here and put back
        // after the loop. For the loop, errors stay quiet, index files are not opened along with
        // their tables, and a lock held elsewhere is given up after two attempts.
        const int errOff = m_c4->errOff, autoOpen = m_c4->autoOpen, attempts = m_c4->lockAttempts;
        m_c4->errOff = 1;
        m_c4->autoOpen = 0;
        m_c4->lockAttempts = 2;
        for (const CString& name : tables) {
            DATA4* table = d4open(m_c4, CollapseBackslashes(folder + "\\" + name));
            // CodeBase calls decline to work while an error code is set, so the code of one failed
            // open must be cleared or the tables after it would fail too.
            error4set(m_c4, 0);
            // Any non-zero lock result counts as a refusal, whether another user holds the table
            // or the engine failed. The table is closed here because the destructor closes just
            // those in m_open.
            if (!table || d4lockAll(table) != 0) {
                if (table) d4close(table);
                error4set(m_c4, 0);
                m_refused.push_back(name);
                failures.push_back(name);
                continue;
            }
            m_open.push_back(table);
        }
        m_c4->errOff = errOff;
        m_c4->autoOpen = autoOpen;
        m_c4->lockAttempts = attempts;
    }
    // Releases the tables when PackFolder returns, so one folder's locks are gone before the next
    // folder's are taken. The error code is cleared last, so nothing left by the unlocking reaches
    // the session's next engine call.
    ~FolderLocks() {
        for (DATA4* t : m_open) {
            d4unlock(t);
            d4close(t);
        }
        if (m_c4 && EngineInitialised(m_c4)) error4set(m_c4, 0);
    }
    // A copy would unlock and close the same tables a second time.
    FolderLocks(const FolderLocks&) = delete;
    FolderLocks& operator=(const FolderLocks&) = delete;

    // True when the table of this name, or of the memo's stem, could not be locked.
    bool Refused(const CString& file) const {
        // Names are compared without extension and without case, so a refused "ABC.DBF" also holds
        // back "abc.dbt": a memo file packed without its table's lock could change while it is
        // read. A memo file with no table beside it is not refused.
        CString stem = file;
        int dot = stem.ReverseFind('.');
        if (dot >= 0) stem = stem.Left(dot);
        for (const CString& r : m_refused) {
            CString rs = r;
            int d = rs.ReverseFind('.');
            if (d >= 0) rs = rs.Left(d);
            if (rs.CompareNoCase(stem) == 0) return true;
        }
        return false;
    }

private:
    CODE4* m_c4;
    std::vector<DATA4*> m_open;
    std::vector<CString> m_refused;
};

// Packs the .dbf then the .dbt files of one folder under the lock rule.
void PackFolder(CSettlementDoc& doc, ZipWriter& zip, const CString& folder, const CString& entryPrefix,
                ProgressSink* progress, std::vector<CString>& failures) {
    // Both lists are read before the locks are taken; the lock list is made from the .dbf names
    // alone, since a memo file is covered by its table's lock.
    std::vector<CString> dbf = ListFolderFiles(folder, "*.dbf");
    std::vector<CString> dbt = ListFolderFiles(folder, "*.dbt");
    std::vector<CString> tables;
    for (const CString& name : dbf)
        if (!BeginsWithOld(name)) tables.push_back(name);
    // Must stay in scope until the loop below ends: its destructor drops the locks.
    FolderLocks locks(doc, folder, tables, failures);
    for (const std::vector<CString>* list : {&dbf, &dbt}) {
        for (const CString& name : *list) {
            if (!BeginsWithOld(name) && !locks.Refused(name)) {
                const CString path = CollapseBackslashes(folder + "\\" + name);
                CString text;
                text.Format("Zipping file: %s", win::displayPath(path.str()).c_str());
                if (progress) progress->SetText(text);
                if (!zip.AddFile(entryPrefix + name, path)) failures.push_back(name);
            }
            // Steps for skipped files as well, because CountBackupFiles counts them; otherwise the
            // bar would stop short of its end.
            if (progress) progress->StepIt();
        }
    }
}

bool DeleteArchiveFile(const CString& path) {
    DWORD attributes = GetFileAttributes(path);
    // Windows will not delete a read-only file, so the attribute is taken off first.
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY))
        SetFileAttributes(path, attributes & ~DWORD(FILE_ATTRIBUTE_READONLY));
    return DeleteFile(path) != 0;
}

// The backup directory as the clean-up lists it, or "" when it must not be listed: not
// mapped, not a folder, or the system's own root. A disk's mount point is listed: a full
// removable disk keeps its old backups there.
CString CleanableFolder(const CString& directory) {
    if (directory.IsEmpty()) return CString();
    const std::string native = win::toNativePath(directory.str());
    if (native.empty() || !DirectoryExists(directory)) return CString();
    struct stat self {}, system {};
    if (::stat(native.c_str(), &self) != 0 || ::stat("/", &system) != 0) return CString();
    // Compares device and inode numbers, not path text, so the system root is recognised through a
    // link or another spelling too.
    if (self.st_dev == system.st_dev && self.st_ino == system.st_ino) return CString();
    return directory;
}

// The free-space loop before the copy: true when the directory's file system has room for
// the archive, false when the user gave up or nothing could be cleaned up (after the message
// saying so). Enter on the question cancels: it must never delete.
bool RoomForCopy(const CString& directory, const CString& archivePath) {
    const uint64_t archiveSize = FileSize64(archivePath);
    for (;;) {
        const int64_t free = QueryDiskSpaceRemaining(directory);
        // The room must exceed the archive's size; an exact fit is not enough.
        // QueryDiskSpaceRemaining gives 0 when it cannot measure, which leads to the question and
        // not to a blind copy.
        if (free > int64_t(archiveSize)) break;
        int answer = ShowMessageBox(
            "There is not enough space on this disk to copy the backup file.\r\n"
            "You can either Insert another disk or automatically delete files older than 30 DAYS.\r\n\r\n"
            "Select YES to DELETE OLDER FILES, CANCEL to exit or REPLACE this disk and press NO to CONTINUE.",
            MB_YESNOCANCEL | MB_DEFBUTTON3);
        if (answer == IDCANCEL) {
            ShowMessageBox("Operation has been cancelled. No files have been backed up", MB_OK);
            return false;
        }
        if (answer == IDNO) {
            ShowMessageBox("Remove this disk and insert a new disk", MB_OK);
            // Back to the top to measure whichever disk is now in place.
            continue;
        }
        // At least one deletion earns a new measurement, which may ask again. With none, another
        // round could change nothing, so the copy is given up.
        if (DeleteOldBackups(directory) > 0) continue;
        ShowMessageBox("There are no files on this disk that i can Remove. Backup Aborted", MB_OK);
        return false;
    }
    return true;
}

}  // namespace

// Hands back the previous presenter, so a caller that sets one for a while can restore it.
// SetArchiveWrittenHook and SetMachineLibraryName work the same way.
BackupFailedPresenter SetBackupFailedPresenter(BackupFailedPresenter presenter) {
    std::lock_guard<std::mutex> lock(g_hookMutex);
    return std::exchange(Presenter(), std::move(presenter));
}

ArchiveWrittenHook SetArchiveWrittenHook(ArchiveWrittenHook hook) {
    std::lock_guard<std::mutex> lock(g_hookMutex);
    return std::exchange(WrittenHook(), std::move(hook));
}

// A bubble sort that ends with the first pass without a swap. "b", "A", "c" becomes "A", "b", "c"
// in pass 1, and pass 2 finds nothing to do. An empty or one-item list ends at once.
void CSortStringArray::SortStringsNoCase() {
    bool swapped = true;
    while (swapped) {
        swapped = false;
        for (INT_PTR i = 0; i + 1 < GetSize(); ++i)
            if (SwapIfGreaterNoCase(ElementAt(i), ElementAt(i + 1))) swapped = true;
    }
}

// Swaps on strictly greater alone. If equal strings were swapped too, the sort would report a swap
// on each pass and never end.
bool CSortStringArray::SwapIfGreaterNoCase(CString& first, CString& second) {
    if (first.CompareNoCase(second) > 0) {
        std::swap(first, second);
        return true;
    }
    return false;
}

// Returns bare names, without the folder, and an empty list when nothing matches. Sub-folders are
// left out.
std::vector<CString> ListFolderFiles(const CString& folder, const char* pattern) {
    std::vector<CString> names;
    CFileFind find;
    BOOL more = find.FindFile(CollapseBackslashes(folder + "\\" + pattern));
    while (more) {
        // MFC's order: FindNextFile must run before the current name can be read, and it returns 0
        // on the last match, which is still valid. That is why `more` is tested only on the next
        // turn.
        more = find.FindNextFile();
        if (find.IsDots() || find.IsDirectory()) continue;
        names.push_back(find.GetFileName());
    }
    find.Close();
    return names;
}

// Twelve digits: year, month, day, hour and minute. DeleteOldBackups cuts exactly twelve
// characters out of a file name, so the width must not change.
CString CurrentStamp() { return CTime::GetCurrentTime().Format("%Y%m%d%H%M"); }

// Firm code "ABC" and suffix "B" give "ABC-", the twelve digits, then "B.zip". The clean-up takes
// a name for a backup when the part before its dot ends in B, and expects one character between
// stamp and dot.
CString DataArchiveName(const CString& firmCode, const CString& suffix) {
    CString name;
    name.Format("%s-%s%s.zip", firmCode.GetString(), CurrentStamp().GetString(), suffix.GetString());
    return name;
}

CString BackupFolderOf(CSettlementDoc& doc) { return CollapseBackslashes(doc.GetNetworkDrive() + "\\Backup"); }

CString DataFolderOf(CSettlementDoc& doc) { return CollapseBackslashes(doc.GetDataBaseDir()); }

int CountBackupFiles(CSettlementDoc& doc) {
    const CString data = DataFolderOf(doc);
    int count = 0;
    // -1 stands for the data folder itself, 0 to 2 for its sub-folders. The "OLD" files are
    // counted too, to agree with the steps PackFolder makes.
    for (int f = -1; f < 3; ++f) {
        const CString folder = f < 0 ? data : CollapseBackslashes(data + "\\" + kBackupSubFolders[f]);
        count += int(ListFolderFiles(folder, "*.dbf").size() + ListFolderFiles(folder, "*.dbt").size());
    }
    return count;
}

CString SetMachineLibraryName(const CString& name) {
    std::lock_guard<std::mutex> lock(g_hookMutex);
    return std::exchange(MachineLibrary(), name);
}

// Loads the library for each query and frees it again. A missing library (after a message) or a
// missing entry point gives 0, which RoomForCopy takes as no room.
int64_t QueryDiskSpaceRemaining(const CString& path) {
    CString libraryName;
    {
        std::lock_guard<std::mutex> lock(g_hookMutex);
        libraryName = MachineLibrary();
    }
    HMODULE library = LoadLibrary(libraryName);
    if (!library) {
        CString text;
        text.Format("Unable To Load %s", libraryName.GetString());
        ShowMessageBox(text, MB_OK | MB_ICONWARNING);
        return 0;
    }
    int64_t free = 0;
    if (auto query = reinterpret_cast<PFN_GetDiskSpaceRemaining>(GetProcAddress(library, "GetDiskSpaceRemaining")))
        free = query(path);
    FreeLibrary(library);
    return free;
}

// Works in two stages: candidates are gathered and the listing closed, then the dated ones are
// deleted, so the folder does not change while it is being listed. Returns the number of files
// really deleted.
int DeleteOldBackups(const CString& directory) {
    CSortStringArray candidates;
    const CString root = CleanableFolder(directory);
    if (!root.IsEmpty()) {
        CFileFind find;
        CString pattern;
        pattern.Format("%s\\*.*", root.GetString());
        BOOL more = find.FindFile(pattern);
        while (more) {
            more = find.FindNextFile();
            if (find.IsDots()) continue;
            const CString name = find.GetFileName();
            const int dot = name.Find('.');
            // Skips names without a dot and names that begin with one. This also keeps `first`
            // from being empty where its last character is read below.
            if (dot < 1) continue;
            CString first = name.Left(dot), second = name.Mid(dot + 1);
            first.MakeUpper();
            second.MakeUpper();
            CString path;
            path.Format("%s\\%s", root.GetString(), name.GetString());
            // The split is at the first dot, so "a.b.zip" leaves "B.ZIP" as its second part and is
            // asked about instead of being taken as a backup.
            if (first[first.GetLength() - 1] == 'B' && second == "ZIP") {
                candidates.Add(path);
                continue;
            }
            CString question;
            question.Format("%s is not a backup file. Do you want me to delete it.\r\n", name.GetString());
            if (ShowMessageBox(question, MB_YESNO) == IDYES) candidates.Add(path);
        }
        find.Close();
    }
    candidates.SortStringsNoCase();

    int deleted = 0;
    const int64_t now = win::nowSeconds();
    for (INT_PTR i = 0; i < candidates.GetSize(); ++i) {
        const CString path = candidates[i];
        const int dot = path.ReverseFind('.');
        // The stamp starts 13 characters before the dot, so a dot at index 12 or less would put
        // its start before the path.
        if (dot <= 12) continue;
        // With the dot at index 30 this takes characters 17 to 28, the twelve digits; index 29 is
        // the suffix letter. Only the first eight, the day, are used for the age.
        const CString stamp = path.Mid(dot - 13, 12);
        const int64_t date = DbfDateToTimeChecked(stamp.Left(8));
        // A name whose date comes out as 0 is kept, and so is a file exactly 30 days old: it must
        // be older than that.
        if (date == 0 || date + kThirtyDaysSeconds >= now) continue;
        const DWORD attributes = GetFileAttributes(path);
        // The listing does not filter out folders, so they are dropped here, along with files that
        // have gone since.
        if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY)) continue;
        if (attributes & FILE_ATTRIBUTE_READONLY) SetFileAttributes(path, attributes & ~DWORD(FILE_ATTRIBUTE_READONLY));
        if (DeleteFile(path)) {
            ++deleted;
        } else {
            CString text;
            text.Format("Unable to delete %s", win::displayPath(path.str()).c_str());
            ShowMessageBox(text, MB_OK);
        }
    }
    return deleted;
}

// Returns the archive's path in the Backup folder, or an empty string when the run was refused,
// cancelled or failed. Without `nameAndCopy` the archive takes `givenName` and the work ends
// before the copy. A copy that fails still returns the path, because the archive itself stands.
CString RunBackup(CSettlementDoc& doc, const BackupOwner& owner, const CString& suffix, bool nameAndCopy,
                  bool letters, const CString& givenName) {
    // 1, 2: the Backup folder. The backup directory's room is measured on the file system
    // that holds it, however its path is written.
    const CString backupFolder = BackupFolderOf(doc);
    if (!DirectoryExists(backupFolder)) CreateDirectory(backupFolder, nullptr);

    // 3: the name; a data backup first gives up this user's hold on the current file.
    CString name;
    if (letters) {
        if (nameAndCopy)
            name.Format("LETTERS-%s%s.zip", CurrentStamp().GetString(), suffix.GetString());
        else
            name = givenName;
    } else {
        name = nameAndCopy ? DataArchiveName(doc.GetFirmCode(false), suffix) : givenName;
        ClearExclusiveFlag(doc);
        Sleep(500);
    }

    // 4, 5: the path, and the question when it is taken.
    const CString archivePath = CollapseBackslashes(backupFolder + "\\" + name);
    CreateFolderPath(archivePath);
    if (FileExists(archivePath) && ShowMessageBox(kOverwriteQuestion, MB_YESNO) != IDYES) return CString();

    // 6: the archive is written beside its name and renamed once it has passed its check.
    const CString partPath = archivePath + ".part";
    ZipWriter zip;
    std::vector<CString> failures;
    bool written = false;
    if (zip.Create(partPath)) {
        // 7: the count and the progress window.
        const int count = CountBackupFiles(doc);
        if (count == 0) {
            (void)zip.Close();
            // The zip is closed first, since Windows does not delete a file that is still open for
            // writing.
            DeleteArchiveFile(partPath);
            ShowMessageBox("There are no file to backup.\n", MB_OK);
            return CString();
        }
        // May be null, so each use below is guarded.
        std::unique_ptr<ProgressSink> progress = OpenProgress("Backing Up Data Files");
        if (progress) {
            progress->SetText("Please wait while entries are processed.......");
            progress->SetRange(0, count);
            progress->SetStep(1);
        }
        DebugTrace(5, __LINE__, __FILE__, "Zip archive created OK\n");

        if (letters) {
            // 8: the letter templates, each under its full path.
            CString folder = TrimTrailing(ReadSettingString("Settings", "DocumentLocation", ""));
            if (folder.IsEmpty()) folder = CollapseBackslashes(doc.GetNetworkDrive() + "\\letters\\templates");
            if (!zip.AddFolder(folder)) {
                failures.push_back("Cannot Create Zip File - Letters");
            } else {
                // The files are listed before any is packed, because the progress range needs
                // their number.
                std::vector<std::pair<CString, ULONGLONG>> found;
                CFileFind find;
                CString pattern;
                pattern.Format("%s\\*.*", folder.GetString());
                BOOL more = find.FindFile(CollapseBackslashes(pattern));
                while (more) {
                    more = find.FindNextFile();
                    if (find.IsDots() || find.IsDirectory()) continue;
                    found.emplace_back(find.GetFilePath(), find.GetLength());
                }
                find.Close();
                if (found.empty()) {
                    failures.push_back("There are no files to backup - Letters");
                } else {
                    // The earlier range counted data tables; the letters pass makes one step per
                    // template, so it sets its own.
                    if (progress) progress->SetRange(0, int(found.size()));
                    for (const auto& [path, length] : found) {
                        CString text;
                        text.Format("Zipping file: %s", win::displayPath(path.str()).c_str());
                        if (progress) progress->SetText(text);
                        // Empty files are passed over without counting as failures.
                        if (length != 0 && !zip.AddFile(path, path)) failures.push_back(path);
                        if (progress) progress->StepIt();
                    }
                }
            }
        } else {
            // 9: the root, then each sub-folder after its folder entry. Files are read by
            // their full paths: the current folder, which the print thread shares, stays.
            ConnectDatabaseServer(doc);
            const CString data = DataFolderOf(doc);
            PackFolder(doc, zip, data, "", progress.get(), failures);
            for (int f = 0; f < 3; ++f) {
                // Sub-folder entries look like "\TrustADB\name.dbf", while tables of the data
                // folder go in under their bare names.
                const CString prefix = CString("\\") + kBackupSubFolders[f] + "\\";
                // A failure here does not stop the loop, so the user sees the problems of all the
                // folders in one message.
                if (!zip.AddFolder(CString("\\") + kBackupSubFolders[f])) failures.push_back(kFolderFailures[f]);
                PackFolder(doc, zip, CollapseBackslashes(data + "\\" + kBackupSubFolders[f]), prefix, progress.get(),
                           failures);
            }
        }
        progress.reset();

        // 10: every failure counts, the busy users or message table too.
        written = zip.Close();
        // Tested after the zip is closed, so that the part file can be deleted. One failed file is
        // enough to discard the archive.
        if (!failures.empty()) {
            ShowFailures(failures);
            DeleteArchiveFile(partPath);
            return CString();
        }
        if (written) {
            // Runs on the closed file before the check, so whatever the hook does to the archive
            // is still checked.
            ArchiveWritten(partPath);
            if (!VerifyArchive(partPath, zip.Added())) {
                DeleteArchiveFile(partPath);
                ShowMessageBox(kCheckFailedMessage, MB_OK);
                return CString();
            }
            // If the rename fails, `written` turns false, the part file is removed and step 11
            // tells the user.
            if (!MoveFileEx(partPath, archivePath, MOVEFILE_REPLACE_EXISTING)) written = false;
        }
        if (!written) DeleteArchiveFile(partPath);
    }

    // 11: the archive must stand at its path.
    if (!written || !FileExists(archivePath)) {
        // Both tests are needed: after a failed run an older archive may still stand at the path,
        // and its presence alone would look like success.
        ShowMessageBox("The backup file was not able to be created.", MB_OK);
        return CString();
    }
    // 12: without the copy the archive is the result.
    if (!nameAndCopy) return archivePath;

    // 13: the copy into the backup directory.
    if (!RoomForCopy(owner.m_directory, archivePath)) return CString();
    const CString directory = owner.m_directory;
    if (!DirectoryExists(directory)) CreateDirectory(directory, nullptr);
    if (!DirectoryExists(directory)) {
        CString text;
        text.Format("Unable to create backup %s.\nCheck that disk has been inserted and try again.",
                    win::displayPath(directory.str()).c_str());
        ShowMessageBox(text, MB_OK);
        return archivePath;
    }
    TableHandle setup;
    // The archive already exists, so a setup table that does not open costs the copy but not the
    // result.
    if (OpenTable(doc, setup.Slot(), kSetupTable, 0) != 1) return archivePath;
    if (d4lockAll(setup.get()) != 0) {
        error4set(doc.m_engine, 0);
        ShowMessageBox("Error Locking Setup File", MB_OK);
        return CString();
    }
    // Stored before the copy is tried, so the chosen directory is remembered even when the copy
    // fails. The move to record 1 also places the later BACKUP_DAT write, which does not position
    // the table again.
    if (GoRecordChecked(setup.get(), 1) == 0) SetFieldText(setup.get(), "BACKUP_DIR", directory);
    CString target;
    target.Format("%s\\%s", directory.GetString(), name.GetString());
    // CopyFile replaces an existing file when its last argument is FALSE, but it fails on a
    // read-only one.
    const DWORD attributes = GetFileAttributes(target);
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY))
        SetFileAttributes(target, attributes & ~DWORD(FILE_ATTRIBUTE_READONLY));
    bool copied = CopyFile(archivePath, target, FALSE) != 0;
    // The copy is read back against the same list of entries as the archive. One that fails is
    // deleted, so no damaged file is left looking like a backup.
    if (copied && !VerifyArchive(target, zip.Added())) {
        DeleteArchiveFile(target);
        copied = false;
    }
    CString text;
    if (copied) {
        // The letters backup keeps the data backup's date: the reminder is about the data.
        if (!letters) SetFieldText(setup.get(), "BACKUP_DAT", TimeToDbfDate(win::nowSeconds()));
        // Closed before the message box in both branches, so the setup table is not kept from
        // other users while the message waits for an answer.
        setup.Close();
        text.Format(letters ? "Backed up the letter templates to %s" : "Backed up All Settlement Data to %s",
                    win::displayPath(target.str()).c_str());
    } else {
        text.Format("Error backing up Settlement Data to %s", win::displayPath(directory.str()).c_str());
        setup.Close();
    }
    ShowMessageBox(text, MB_OK);
    return archivePath;
}

}  // namespace archive
