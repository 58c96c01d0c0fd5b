// The restore and the mailing of archives: see restore.h.
#include "archive/restore.h"

#include "archive/backup.h"
#include "archive/zip_archive.h"
#include "core/date_text.h"
#include "core/db_connection.h"
#include "core/file_helpers.h"
#include "core/maintenance.h"
#include "core/progress.h"
#include "core/settings.h"
#include "core/staged_restore.h"
#include "core/table_catalog.h"
#include "core/user_message.h"
#include "documents/mail_man.h"
#include "platform/mfc/datetime.h"
#include "platform/mfc/file_find.h"
#include "platform/win/paths.h"
#include "platform/win/registry.h"
#include "platform/win/win_error.h"
#include "platform/xbase/journal_probe.h"
#include "platform/xbase/xbase.h"

#include <algorithm>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <sys/statvfs.h>
#include <utility>

namespace archive {

const char kRestoreCompletedMessage[] =
    "Restoring has now completed. Norva will now close itself.\n\n"
    "Please RESTART Norva so that the indexes for the restored files are created.\n\n";
const char kKeptFilesMessage[] = "These files were not in the backup and were kept as they were: %s";
const char kMailedMessage[] =
    "Database Emailed!\n\nPlease make sure your email program is running\nand you are connected to the internet";
const char kMailFailedMessage[] = "The data files could not be e-mailed.";
const char kMailPartlyMessage[] = "The data files were not e-mailed to every address.";
const char kServerMailedMessage[] = "Database Emailed!\n\nThe mail server %s has taken the data files.\n%s";

namespace {

std::mutex g_mailMutex;
CString& MailLibrary() {
    static CString name = "MAPI32.DLL";
    return name;
}

CString Lower(CString s) {
    s.MakeLower();
    return s;
}

CString Extension(const CString& name) {
    const int dot = name.ReverseFind('.');
    return dot < 0 ? CString() : Lower(name.Mid(dot));
}

CString Stem(const CString& name) {
    const int dot = name.ReverseFind('.');
    return dot < 0 ? name : name.Left(dot);
}

CString BareName(const CString& path) {
    const int slash = std::max(path.ReverseFind('\\'), path.ReverseFind('/'));
    return slash < 0 ? path : path.Mid(slash + 1);
}

// The four folders as program paths: the data folder (-1) and its sub-folders.
CString FolderPath(const CString& data, int folder) {
    return folder < 0 ? data : CollapseBackslashes(data + "\\" + kBackupSubFolders[folder]);
}

// A file restored from the archive.
struct Item {
    int index;
    int folder;
    CString file;
    std::string rel;  // below the data folder, native, in the live spelling where one exists
    std::string staged;
};

// Every live table of the four folders opened exclusively on the session's connection, for
// as long as this object lives.
class ExclusiveTables {
public:
    explicit ExclusiveTables(CODE4* c4) : m_c4(c4) {}
    ~ExclusiveTables() { CloseAll(); }
    ExclusiveTables(const ExclusiveTables&) = delete;
    ExclusiveTables& operator=(const ExclusiveTables&) = delete;

    // False with the busy file's name when one cannot be opened exclusively.
    // A table that does not open for another reason (a damaged one, which a restore is
    // there to replace) is not held and does not stop the restore.
    bool OpenAll(const CString& data, CString& busy) {
        const int errOff = m_c4->errOff, autoOpen = m_c4->autoOpen, access = m_c4->accessMode;
        const long timeout = code4timeout(m_c4);
        m_c4->errOff = 1;
        m_c4->autoOpen = 0;
        m_c4->accessMode = OPEN4DENY_RW;
        // One attempt: an open refused by another program's open shows as the time-out.
        code4timeoutSet(m_c4, 0);
        bool ok = true;
        for (int f = -1; f < 3 && ok; ++f) {
            const CString folder = FolderPath(data, f);
            for (const CString& name : ListFolderFiles(folder, "*.dbf")) {
                DATA4* table = d4open(m_c4, CollapseBackslashes(folder + "\\" + name));
                const int code = error4code(m_c4);
                error4set(m_c4, 0);
                if (table) {
                    m_open.push_back(table);
                } else if (code == r4timeout) {
                    busy = name;
                    ok = false;
                    break;
                }
            }
        }
        code4timeoutSet(m_c4, timeout);
        m_c4->errOff = errOff;
        m_c4->autoOpen = autoOpen;
        m_c4->accessMode = access;
        return ok;
    }
    void CloseAll() {
        for (DATA4* t : m_open) d4close(t);
        m_open.clear();
        if (m_c4) error4set(m_c4, 0);
    }

private:
    CODE4* m_c4;
    std::vector<DATA4*> m_open;
};

// Every index of the catalogue whose table stands and was not restored (the restored ones
// came with their indexes from the stage), built afresh on an exclusive handle; one that
// cannot be built is left to the server's next start.
void RebuildIndexes(CODE4* c4, const CString& data, const std::string& nativeData, const std::set<std::string>& restored) {
    const int errOff = c4->errOff, autoOpen = c4->autoOpen, access = c4->accessMode;
    c4->errOff = 1;
    c4->autoOpen = 0;
    c4->accessMode = OPEN4DENY_RW;
    for (const IndexCatalogEntry& row : IndexCatalog) {
        const CString table = CollapseBackslashes(data + row.tableFile);
        if (!FileExists(table)) continue;
        const std::string native = win::toNativePath(table.str());
        if (native.size() > nativeData.size() &&
            restored.count(Lower(CString(native.substr(nativeData.size() + 1).c_str())).str()))
            continue;
        DATA4* d = d4open(c4, table);
        if (d) {
            TAG4INFO tags[] = {{row.tagName, row.keyExpression, nullptr, 0, 0}, {nullptr, nullptr, nullptr, 0, 0}};
            if (i4create(d, CollapseBackslashes(data + row.indexFile), tags)) (void)d4reindex(d);
            d4close(d);
        }
        error4set(c4, 0);
    }
    c4->errOff = errOff;
    c4->autoOpen = autoOpen;
    c4->accessMode = access;
}

bool Refuse(CString& message, const CString& archivePath, const CString& reason) {
    message = CannotRestoreMessage(archivePath, reason);
    return false;
}

// A file of the data folder as the user reads it: its native path from the data folder on.
CString ShownInData(const CString& data, const CString& path) {
    const std::string folder = win::displayPath(data.str());
    const std::string shown = win::displayPath(CollapseBackslashes(path).str());
    if (shown.size() > folder.size() + 1 && shown.compare(0, folder.size(), folder) == 0 && shown[folder.size()] == '/')
        return shown.substr(folder.size() + 1).c_str();
    return shown.c_str();
}

bool HasControlByte(const CString& name) {
    for (unsigned char c : name.str())
        if (c < 0x20 || c == 0x7F) return true;
    return false;
}

// The name as a message can show it: each control byte as "?".
CString Printable(const CString& name) {
    std::string s = name.str();
    for (char& c : s)
        if ((unsigned char)c < 0x20 || c == 0x7F) c = '?';
    return CString(s.c_str());
}

CString Thousands(uint64_t n) {
    std::string digits = std::to_string(n), out;
    for (size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return CString(out.c_str());
}

// The engine's options for the restore's own opens, set back when it ends.
class QuietExclusive {
public:
    explicit QuietExclusive(CODE4* c4)
        : m_c4(c4), m_errOff(c4->errOff), m_autoOpen(c4->autoOpen), m_access(c4->accessMode) {
        c4->errOff = 1;
        c4->autoOpen = 0;
        c4->accessMode = OPEN4DENY_RW;
    }
    ~QuietExclusive() {
        m_c4->errOff = m_errOff;
        m_c4->autoOpen = m_autoOpen;
        m_c4->accessMode = m_access;
    }
    QuietExclusive(const QuietExclusive&) = delete;
    QuietExclusive& operator=(const QuietExclusive&) = delete;

private:
    CODE4* m_c4;
    int m_errOff, m_autoOpen, m_access;
};

// Every staged table opened by the engine (its header, record length and count against the
// file's size, its memo file) and every index of the catalogue on it built beside it in
// the stage and checked, so that a table the engine cannot use never reaches the live
// folder. False with the name of the first that failed; `indexes` receives the staged
// indexes (relative paths) for the swap.
bool CheckStagedTables(CODE4* c4, const CString& data, const std::string& nativeData, StagedRestore& stage,
                       const std::vector<Item>& items, std::vector<std::string>& indexes, CString& failed) {
    QuietExclusive options(c4);
    // Each catalogue index as the relative paths of its table (lower case) and its file.
    std::vector<std::pair<std::string, std::string>> rows;
    for (const IndexCatalogEntry& row : IndexCatalog) {
        const std::string table = win::toNativePath(CollapseBackslashes(data + row.tableFile).str());
        const std::string index = win::toNativePath(CollapseBackslashes(data + row.indexFile).str());
        auto below = [&](const std::string& native) {
            return native.size() > nativeData.size() + 1 && native.compare(0, nativeData.size(), nativeData) == 0
                       ? native.substr(nativeData.size() + 1)
                       : std::string();
        };
        rows.emplace_back(Lower(CString(below(table).c_str())).str(), below(index));
    }
    for (const Item& item : items) {
        if (Extension(item.file) != ".dbf") continue;
        failed = item.folder < 0 ? item.file : CString(kBackupSubFolders[item.folder]) + "\\" + item.file;
        DATA4* d = d4open(c4, win::fromNativePath(item.staged).c_str());
        error4set(c4, 0);
        if (!d) return false;
        bool ok = true;
        const std::string table = Lower(CString(item.rel.c_str())).str();
        for (int r = 0; r < kIndexCatalogSize; ++r) {
            const IndexCatalogEntry& row = IndexCatalog[r];
            if (rows[size_t(r)].first != table) continue;
            // An index beside its table takes the folder's spelling the table was staged in.
            std::string rel = rows[size_t(r)].second;
            const size_t tableSlash = item.rel.rfind('/'), indexSlash = rel.rfind('/');
            const std::string tableDir = tableSlash == std::string::npos ? "" : item.rel.substr(0, tableSlash);
            const std::string indexDir = indexSlash == std::string::npos ? "" : rel.substr(0, indexSlash);
            if (!rel.empty() && !tableDir.empty() && Lower(CString(tableDir.c_str())) == Lower(CString(indexDir.c_str())))
                rel = tableDir + rel.substr(indexSlash);
            const std::string staged = rel.empty() ? std::string() : stage.StagePath(rel);
            TAG4INFO tags[] = {{row.tagName, row.keyExpression, nullptr, 0, 0}, {nullptr, nullptr, nullptr, 0, 0}};
            INDEX4* built = staged.empty() ? nullptr : i4create(d, win::fromNativePath(staged).c_str(), tags);
            if (!built || d4reindex(d) != 0 || d4check(d) != 0) {
                ok = false;
                break;
            }
            if (i4close(built) != 0) {
                ok = false;
                break;
            }
            if (std::find(indexes.begin(), indexes.end(), rel) == indexes.end()) indexes.push_back(rel);
        }
        error4set(c4, 0);
        if (d4close(d) != 0) ok = false;
        error4set(c4, 0);
        if (!ok) return false;
    }
    failed.Empty();
    return true;
}

}  // namespace

CString CannotRestoreMessage(const CString& archivePath, const CString& reason) {
    CString text;
    text.Format("The backup %s cannot be restored:\n%s\n\nThe database has not been changed.",
                BareName(archivePath).GetString(), reason.GetString());
    return text;
}

CString RestoreInUseMessage(const CString& name) {
    CString text;
    text.Format("The restore cannot run while %s is in use by another program.", name.GetString());
    return text;
}

std::vector<BackupListEntry> ListBackups(const CString& folder, const CString& firmCode) {
    std::vector<BackupListEntry> list;
    if (!DirectoryExists(folder)) return list;
    CFileFind find;
    BOOL more = find.FindFile(CollapseBackslashes(folder + "\\*.zip"));
    while (more) {
        more = find.FindNextFile();
        if (find.IsDots()) continue;
        const CString name = find.GetFileName();
        CString rest;
        if (name.GetLength() == 17 && !find.IsDirectory())
            rest = name;
        else if (name.GetLength() == firmCode.GetLength() + 18 && name.Left(firmCode.GetLength()) == firmCode)
            rest = name.Mid(firmCode.GetLength() + 1);
        else
            continue;
        const int64_t date = DbfDateToTimeChecked(rest.Left(8));
        if (date == 0) continue;
        BackupListEntry e;
        e.text.Format("%s %s:%s - %s", CTime(date).Format("%A, %B %d, %Y").GetString(), rest.Mid(8, 2).GetString(),
                      rest.Mid(10, 2).GetString(), rest.Mid(12, 1).GetString());
        e.path = find.GetFilePath();
        list.push_back(e);
    }
    find.Close();
    return list;
}

bool CheckEntryName(const CString& name, int& folder, CString& file) {
    if (HasControlByte(name)) return false;
    std::string s = name.str();
    for (char& c : s)
        if (c == '\\') c = '/';
    if (!s.empty() && s[0] == '/') s.erase(0, 1);
    if (s.empty() || s[0] == '/' || s.find(':') != std::string::npos) return false;
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        size_t slash = s.find('/', start);
        parts.push_back(s.substr(start, slash == std::string::npos ? std::string::npos : slash - start));
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    const bool folderEntry = parts.back().empty();
    if (folderEntry) parts.pop_back();
    for (const std::string& p : parts)
        if (p.empty() || p == "." || p == "..") return false;
    folder = -1;
    file.Empty();
    if (parts.size() == 2 || folderEntry) {
        if (parts.size() > 2) return false;
        bool known = false;
        for (int f = 0; f < 3; ++f)
            if (CString(parts[0].c_str()).CompareNoCase(kBackupSubFolders[f]) == 0) {
                folder = f;
                known = true;
            }
        if (!known) return false;
        if (folderEntry) return parts.size() == 1;
        file = parts[1].c_str();
        return true;
    }
    if (parts.size() != 1) return false;
    file = parts[0].c_str();
    return true;
}

bool RestoreDataFiles(CSettlementDoc& doc, const CString& archivePath, CString& message, std::vector<CString>& kept) {
    kept.clear();
    const CString data = DataFolderOf(doc);
    const std::string nativeData = win::toNativePath(data.str());

    // 1. The check: names inside the data folder, every entry sound.
    ZipReader zip;
    CString unreadable;
    if (!zip.Open(archivePath, &unreadable)) return Refuse(message, archivePath, unreadable);
    std::vector<Item> items;
    std::set<std::string> seen;
    for (int i = 0; i < zip.Count(); ++i) {
        const CString name = zip.Name(i);
        if (HasControlByte(name))
            return Refuse(message, archivePath, "The entry \"" + Printable(name) + "\" has a control character in its name.");
        if (zip.Entry(i).special)
            return Refuse(message, archivePath, "The entry \"" + name + "\" is not a regular file.");
        int folder = -1;
        CString file;
        if (!CheckEntryName(name, folder, file))
            return Refuse(message, archivePath, "The entry \"" + name + "\" lies outside the data folder.");
        if (file.IsEmpty()) continue;
        const CString ext = Extension(file);
        if (ext != ".dbf" && ext != ".dbt") continue;
        const std::string native = win::toNativePath(CollapseBackslashes(FolderPath(data, folder) + "\\" + file).str());
        if (native.size() <= nativeData.size() + 1 || native.compare(0, nativeData.size(), nativeData) != 0)
            return Refuse(message, archivePath, "The entry \"" + name + "\" lies outside the data folder.");
        Item item{i, folder, file, native.substr(nativeData.size() + 1), std::string()};
        if (!seen.insert(Lower(CString(item.rel.c_str())).str()).second)
            return Refuse(message, archivePath, "The entry \"" + name + "\" is in the backup twice.");
        items.push_back(item);
    }
    if (items.empty()) return Refuse(message, archivePath, "The backup holds no tables.");
    // The sizes the archive declares, against the room where the stage is unpacked.
    uint64_t needed = 0;
    for (const Item& item : items) {
        const uint64_t size = zip.Entry(item.index).size;
        needed = size > UINT64_MAX - needed ? UINT64_MAX : needed + size;
    }
    struct statvfs disk {};
    if (::statvfs(nativeData.c_str(), &disk) != 0)
        return Refuse(message, archivePath, "The free space of the data folder's disk cannot be read.");
    const uint64_t room = uint64_t(disk.f_bavail) * uint64_t(disk.f_frsize);
    if (needed > room)
        return Refuse(message, archivePath,
                      "The backup unpacks to " + Thousands(needed) + " bytes, and the data folder's disk has " +
                          Thousands(room) + " bytes free.");
    CString damaged;
    if (!zip.Test(&damaged)) return Refuse(message, archivePath, "The entry \"" + damaged + "\" is damaged.");
    // A table and its memo come from the same backup, or the pair would not match.
    std::map<std::string, std::pair<bool, bool>> pairs;
    for (const Item& item : items) {
        const std::string key = Lower(CString(std::to_string(item.folder).c_str()) + "|" + Stem(item.file)).str();
        (Extension(item.file) == ".dbf" ? pairs[key].first : pairs[key].second) = true;
    }
    for (const Item& item : items) {
        const std::string key = Lower(CString(std::to_string(item.folder).c_str()) + "|" + Stem(item.file)).str();
        const auto& [table, memo] = pairs[key];
        if (table && memo) continue;
        const CString other = Stem(item.file) + (table ? ".dbt" : ".dbf");
        if (FileExists(CollapseBackslashes(FolderPath(data, item.folder) + "\\" + other)))
            return Refuse(message, archivePath,
                          "The backup holds " + item.file + " without " + other + ", which the database has.");
    }

    // 2. Nothing may have a table open: the program's own tables close, every live one is
    // held exclusively until the swap ends, and no engine journal may be open.
    ConnectDatabaseServer(doc);
    CODE4* c4 = doc.m_engine;
    if (!EngineInitialised(c4)) return Refuse(message, archivePath, "The database cannot be reached.");
    code4closeAll(c4);
    for (int f = -1; f < 3; ++f) {
        const std::string dir = win::toNativePath(FolderPath(data, f).str());
        if (!dir.empty() && code4journalIn(dir.c_str())) {
            message = RestoreInUseMessage(win::displayPath(FolderPath(data, f).str()).c_str());
            return false;
        }
    }
    ExclusiveTables tables(c4);
    CString busy;
    if (!tables.OpenAll(data, busy)) {
        message = RestoreInUseMessage(busy);
        return false;
    }

    // 3. Stage: every entry extracted inside the data folder, synced, and read back.
    StagedRestore stage(nativeData);
    std::string why;
    if (!stage.Begin(&why)) return Refuse(message, archivePath, CString(why.c_str()));
    {
        std::unique_ptr<ProgressSink> progress = OpenProgress("Restoring Data Files");
        if (progress) {
            progress->SetText("Please wait while entries are processed.......");
            progress->SetRange(0, int(items.size()));
            progress->SetStep(1);
        }
        DebugTrace(5, __LINE__, __FILE__, "Zip archive unziping\n");
        for (Item& item : items) {
            CString text;
            const CString path = CollapseBackslashes(FolderPath(data, item.folder) + "\\" + item.file);
            text.Format("Restoring File: %s", win::displayPath(path.str()).c_str());
            if (progress) progress->SetText(text);
            item.staged = stage.StagePath(item.rel);
            if (item.staged.empty() || !zip.ExtractNative(item.index, item.staged))
                return Refuse(message, archivePath, "The entry \"" + zip.Name(item.index) + "\" could not be unpacked.");
            if (progress) progress->StepIt();
        }
    }
    for (const Item& item : items) {
        uint32_t crc = 0;
        uint64_t size = 0;
        const ZipEntry& entry = zip.Entry(item.index);
        if (!FileCrcNative(item.staged, crc, size) || crc != entry.crc || size != entry.size)
            return Refuse(message, archivePath, "The unpacked copy of \"" + entry.name + "\" does not match the backup.");
    }

    // Every staged table must open and index soundly before anything live moves.
    std::vector<std::string> indexes;
    CString failedTable;
    if (!CheckStagedTables(c4, data, nativeData, stage, items, indexes, failedTable))
        return Refuse(message, archivePath, "The table " + failedTable + " in the backup is damaged.");
    std::set<std::string> stagedIndexes;
    for (const std::string& rel : indexes) stagedIndexes.insert(Lower(CString(rel.c_str())).str());

    // 4. The swap: the archive's tables and memos with their new indexes, and every other
    // live index.
    for (const Item& item : items) stage.Replace(item.rel);
    for (const std::string& rel : indexes) stage.Replace(rel);
    for (int f = -1; f < 3; ++f) {
        const CString folder = FolderPath(data, f);
        for (const CString& name : ListFolderFiles(folder, "*.mdx")) {
            const std::string native = win::toNativePath(CollapseBackslashes(folder + "\\" + name).str());
            if (native.compare(0, nativeData.size(), nativeData) == 0 &&
                !stagedIndexes.count(Lower(CString(native.substr(nativeData.size() + 1).c_str())).str()))
                stage.Remove(native.substr(nativeData.size() + 1));
        }
        for (const char* pattern : {"*.dbf", "*.dbt"})
            for (const CString& name : ListFolderFiles(folder, pattern)) {
                const std::string native = win::toNativePath(CollapseBackslashes(folder + "\\" + name).str());
                const std::string rel = native.size() > nativeData.size() ? native.substr(nativeData.size() + 1) : native;
                if (!seen.count(Lower(CString(rel.c_str())).str())) kept.push_back(ShownInData(data, folder + "\\" + name));
            }
    }
    if (!stage.Swap(&why)) return Refuse(message, archivePath, CString(why.c_str()));
    tables.CloseAll();

    // 5. The indexes, built before anyone else opens the tables.
    RebuildIndexes(c4, data, nativeData, seen);
    // The swap took every production index away; a table whose header names one opens only
    // with it.
    (void)EnsureProductionTags(doc, true);
    WriteSettingInt("Settings", "Restored", 1);
    message = kRestoreCompletedMessage;
    if (!kept.empty()) {
        CString names;
        for (const CString& k : kept) names += (names.IsEmpty() ? "" : ", ") + k;
        CString text;
        text.Format(kKeptFilesMessage, names.GetString());
        message += text;
    }
    return true;
}

CString SupportEmailAddress() {
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Norva Plus\\Installation", 0, KEY_READ, &key) != ERROR_SUCCESS)
        return CString();
    char buffer[512] = {};
    DWORD size = sizeof buffer - 1;
    DWORD type = 0;
    LSTATUS status =
        RegQueryValueExA(key, "SupportEmailAddress", nullptr, &type, reinterpret_cast<LPBYTE>(buffer), &size);
    RegCloseKey(key);
    return status == ERROR_SUCCESS && type == REG_SZ ? CString(buffer) : CString();
}

CString SetMailLibraryName(const CString& name) {
    std::lock_guard<std::mutex> lock(g_mailMutex);
    return std::exchange(MailLibrary(), name);
}

bool MailArchive(const CString& archivePath, const CString& displayName, const CString& addresses,
                 const CString& firmCode) {
    CString library;
    {
        std::lock_guard<std::mutex> lock(g_mailMutex);
        library = MailLibrary();
    }
    CMailMan mail(library);
    if (!mail.m_module) {
        ShowMessageBox("Can not load MAPI32.DLL", MB_OK);
        return false;
    }
    char empty[1] = "";
    if (!mail.m_logon || mail.m_logon(0, empty, empty, MAPI_LOGON_UI, 0, &mail.m_session) != SUCCESS_SUCCESS) {
        ShowMessageBox("Can not LOGON to MAPI", MB_OK);
        return false;
    }
    CStringArray attachments;
    attachments.Add(archivePath);
    const bool sent = mail.SendMail(attachments, displayName, addresses, "Data Files", firmCode) != FALSE;
    if (mail.m_logoff) mail.m_logoff(mail.m_session, 0, 0, 0);
    CString text = sent ? CString(kMailedMessage) : CString(kMailFailedMessage);
    // The office's server answered for each address: the user learns who has the files
    // and who has not, and hears of the server rather than of a mail program.
    if (sent && !mail.m_server.IsEmpty())
        text.Format(kServerMailedMessage, mail.m_server.GetString(), mail.DeliveryReport().GetString());
    else if (!sent && mail.m_deliveries.size() > 1) {
        bool some = false;
        for (const CMailMan::Delivery& d : mail.m_deliveries) some = some || d.sent;
        text = (some ? CString(kMailPartlyMessage) : text) + "\n\n" + mail.DeliveryReport();
    }
    else if (!sent && !mail.m_failure.IsEmpty())
        text += "\n\n" + mail.m_failure;
    ShowMessageBox(text, MB_OK);
    return sent;
}

}  // namespace archive
