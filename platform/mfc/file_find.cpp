// CFileFind over opendir and statx: a sorted snapshot of the matching entries of one folder.
#include "platform/mfc/file_find.h"

#include "platform/mfc/file.h"
#include "platform/win/codepage.h"
#include "platform/win/files.h"
#include "platform/win/paths.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>

// Lists the entries of one folder that match a wildcard. FindFile splits the path into folder and
// pattern, reads the folder once and stores a sorted entry for each matching name. FindNextFile
// then only moves m_current along that vector, and the getters read what it points at, so later
// changes on disk are not seen. Because m_current points into m_entries, the two are reset
// together in Close, which FindFile calls first so that one object can serve several searches in
// turn.
IMPLEMENT_DYNAMIC(CFileFind, CObject)

namespace mfc {
namespace {

char fold(char c) { return static_cast<char>(win::cp1252Lower(static_cast<unsigned char>(c))); }

// On a mismatch after a '*', that star takes one more character and matching resumes behind it;
// only the latest star has to be remembered. With "*ab" against "aab" the star first takes
// nothing, 'b' fails against the second 'a', then the star takes one 'a' and the rest matches.
bool globNoCase(const char* p, const char* n) {
    const char* star = nullptr;
    const char* resume = nullptr;
    while (*n) {
        if (*p == '*') {
            star = p++;
            resume = n;
        } else if (*p == '?' || (*p && fold(*p) == fold(*n))) {
            ++p;
            ++n;
        } else if (star) {
            p = star + 1;
            n = ++resume;
        } else {
            return false;
        }
    }
    while (*p == '*') ++p;
    // The name is used up here, so what is left of the pattern may only be stars.
    return *p == '\0';
}

}  // namespace

bool matchesWildcard(const char* pattern, const char* name) {
    if (!pattern || !name) return false;
    const std::string pat(pattern);
    if (pat == "*.*" || pat == "*") return true;
    if (globNoCase(pattern, name)) return true;
    // "readme.*" is tried again as "readme" when the name has no dot.
    if (pat.size() >= 2 && pat.compare(pat.size() - 2, 2, ".*") == 0 && !std::strchr(name, '.')) {
        return globNoCase(pat.substr(0, pat.size() - 2).c_str(), name);
    }
    if (pat.size() >= 2 && pat.back() == '.' && !std::strchr(name, '.')) {
        return globNoCase(pat.substr(0, pat.size() - 1).c_str(), name);
    }
    return false;
}

}  // namespace mfc

namespace {

// tv_nsec counts forward even before 1970, so adding it is right for negative seconds too.
int64_t micros(const statx_timestamp& t) { return static_cast<int64_t>(t.tv_sec) * 1000000 + t.tv_nsec / 1000; }

bool isSep(char c) { return c == '\\' || c == '/'; }

}  // namespace

BOOL CFileFind::FindFile(LPCTSTR pstrName, DWORD) {
    Close();
    const std::string given = pstrName && *pstrName ? pstrName : "*.*";
    size_t cut = given.find_last_of("\\/");
    // For "C:*.txt" cut = 1 gives the folder "C:" and the pattern "*.txt".
    if (cut == std::string::npos && given.size() >= 2 && given[1] == ':') cut = 1;  // "C:*.txt"
    const std::string folder = cut == std::string::npos ? std::string() : given.substr(0, cut + 1);
    const std::string pattern = given.substr(cut == std::string::npos ? 0 : cut + 1);
    // A path that ends in a separator leaves no pattern and finds nothing.
    if (pattern.empty()) return FALSE;

    std::string nativeFolder = folder.empty() ? std::string(".") : mfc::mfcResolvePath(folder.c_str());
    if (nativeFolder.empty()) return FALSE;
    char real[PATH_MAX];
    const bool haveReal = realpath(nativeFolder.c_str(), real) != nullptr;
    // "C:\" and "\\server\" keep the caller's spelling in m_root. A bare "C:" or a folder with one
    // leading separator takes its root from realpath instead.
    const bool absoluteGiven = folder.size() >= 2 && ((folder[1] == ':' && folder.size() >= 3) ||
                                                      (isSep(folder[0]) && isSep(folder[1])));
    if (absoluteGiven) {
        m_root = folder.c_str();
        m_root.Replace('/', '\\');
    } else if (haveReal) {
        m_root = win::fromNativePath(real).c_str();
        // GetFilePath appends the name directly, so the root has to end in a backslash.
        if (m_root.IsEmpty() || m_root[m_root.GetLength() - 1] != '\\') m_root += '\\';
    } else {
        return FALSE;
    }

    DIR* d = opendir(nativeFolder.c_str());
    if (!d) return FALSE;
    const bool atRoot = haveReal && std::strcmp(real, "/") == 0;
    std::string base = nativeFolder;
    if (base.back() != '/') base += '/';
    while (dirent* e = readdir(d)) {
        const std::string nativeName = e->d_name;
        const bool dots = nativeName == "." || nativeName == "..";
        // The top folder has no parent, so the dot entries are left out there, as in the root of a
        // Windows drive.
        if (dots && atRoot) continue;
        // The converted name is for matching and for the caller; nativeName keeps the bytes that
        // reach the file on disk.
        const std::string name = win::utf8ToCp1252(nativeName);
        if (!mfc::matchesWildcard(pattern.c_str(), name.c_str())) continue;
        struct statx sx{};
        const std::string full = base + nativeName;
        // Links are followed first, so a link shows its target's type and size. A dangling link
        // fails that call and is then described by itself.
        if (statx(AT_FDCWD, full.c_str(), 0, STATX_BASIC_STATS | STATX_BTIME, &sx) != 0 &&
            statx(AT_FDCWD, full.c_str(), AT_SYMLINK_NOFOLLOW, STATX_BASIC_STATS | STATX_BTIME, &sx) != 0) {
            continue;  // vanished since the listing
        }
        Entry entry;
        entry.name = name;
        const bool dir = S_ISDIR(sx.stx_mode);
        entry.attributes = dir ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_ARCHIVE;
        // Read-only means that owner, group and others all lack the write bit, not that this
        // process may not write.
        if (!(sx.stx_mode & (S_IWUSR | S_IWGRP | S_IWOTH))) entry.attributes |= FILE_ATTRIBUTE_READONLY;
        // "." and ".." begin with a dot too, but must not count as hidden.
        if (!dots && (nativeName[0] == '.' || win::hasHiddenMark(full))) entry.attributes |= FILE_ATTRIBUTE_HIDDEN;
        entry.size = dir ? 0 : sx.stx_size;
        entry.accessed = micros(sx.stx_atime);
        entry.written = micros(sx.stx_mtime);
        entry.created = (sx.stx_mask & STATX_BTIME) ? micros(sx.stx_btime) : entry.written;
        m_entries.push_back(std::move(entry));
    }
    closedir(d);

    auto rank = [](const Entry& e) { return e.name == "." ? 0 : e.name == ".." ? 1 : 2; };
    std::sort(m_entries.begin(), m_entries.end(), [&](const Entry& a, const Entry& b) {
        if (rank(a) != rank(b)) return rank(a) < rank(b);
        const int c = CString(a.name).CompareNoCase(b.name.c_str());
        // One folder can hold names that differ only in case; byte order between them keeps the
        // listing repeatable.
        return c != 0 ? c < 0 : a.name < b.name;
    });
    return !m_entries.empty();
}

// With two entries the first call returns TRUE and the second FALSE, with the second entry current
// and still to be used. A further call returns FALSE and changes nothing.
BOOL CFileFind::FindNextFile() {
    if (m_next >= m_entries.size()) return FALSE;
    m_current = &m_entries[m_next++];
    return m_next < m_entries.size();
}

void CFileFind::Close() {
    m_entries.clear();
    m_next = 0;
    m_current = nullptr;
    m_root.Empty();
}

ULONGLONG CFileFind::GetLength() const { return m_current ? m_current->size : 0; }

CString CFileFind::GetFileName() const { return m_current ? CString(m_current->name) : CString(); }

CString CFileFind::GetFilePath() const { return m_current ? m_root + m_current->name.c_str() : CString(); }

// The test dot > 0 keeps ".profile" whole, while "a.tar.gz" gives "a.tar".
CString CFileFind::GetFileTitle() const {
    CString name = GetFileName();
    const int dot = name.ReverseFind('.');
    return dot > 0 ? name.Left(dot) : name;
}

CString CFileFind::GetFileURL() const {
    if (!m_current) return CString();
    CString path = GetFilePath();
    path.Replace('\\', '/');
    return "file://" + path;
}

namespace {
// Without a current entry the target stays untouched; the getters pass m_current itself as the
// flag.
BOOL putFileTime(int64_t us, bool have, FILETIME* out) {
    if (!have || !out) return FALSE;
    *out = win::fileTimeFromUnixMicros(us);
    return TRUE;
}
BOOL putTime(int64_t us, bool have, CTime& out) {
    if (!have) return FALSE;
    out = CTime(win::fileTimeFromUnixMicros(us));
    return TRUE;
}
}  // namespace

BOOL CFileFind::GetLastWriteTime(FILETIME* p) const { return putFileTime(m_current ? m_current->written : 0, m_current, p); }
BOOL CFileFind::GetLastAccessTime(FILETIME* p) const { return putFileTime(m_current ? m_current->accessed : 0, m_current, p); }
BOOL CFileFind::GetCreationTime(FILETIME* p) const { return putFileTime(m_current ? m_current->created : 0, m_current, p); }
BOOL CFileFind::GetLastWriteTime(CTime& t) const { return putTime(m_current ? m_current->written : 0, m_current, t); }
BOOL CFileFind::GetLastAccessTime(CTime& t) const { return putTime(m_current ? m_current->accessed : 0, m_current, t); }
BOOL CFileFind::GetCreationTime(CTime& t) const { return putTime(m_current ? m_current->created : 0, m_current, t); }

// One shared bit is enough; the mask's bits need not all be set.
BOOL CFileFind::MatchesMask(DWORD dwMask) const { return m_current && (m_current->attributes & dwMask) != 0; }

BOOL CFileFind::IsDots() const { return m_current && (m_current->name == "." || m_current->name == ".."); }
