// CFileFind: lists the entries of a folder that match a Windows wildcard ("s:\x\*.pdf"),
// names compared without regard to case. FindFile takes a snapshot; FindNextFile steps
// through it and returns FALSE when the entry it moved to is the last one, so the usual
// loop is: for (BOOL more = f.FindFile(p); more;) { more = f.FindNextFile(); ... }.
// "." and ".." are listed first where the pattern matches them; the rest in name order.
#pragma once

#include "platform/mfc/cstring.h"
#include "platform/mfc/datetime.h"
#include "platform/mfc/object.h"

#include <string>
#include <vector>


class CFileFind : public CObject {
    DECLARE_DYNAMIC(CFileFind)
public:
    CFileFind() = default;
    ~CFileFind() override = default;

    // nullptr means "*.*" in the current folder. FALSE when nothing matches.
    virtual BOOL FindFile(LPCTSTR pstrName = nullptr, DWORD dwUnused = 0);
    virtual BOOL FindNextFile();
    void Close();

    // The getters describe the entry FindNextFile moved to (empty / 0 before it).
    ULONGLONG GetLength() const;
    virtual CString GetFileName() const;
    // The folder (absolute, program form) followed by the name.
    virtual CString GetFilePath() const;
    virtual CString GetFileTitle() const;
    virtual CString GetFileURL() const;
    // The folder searched, ending in a backslash.
    virtual CString GetRoot() const { return m_root; }

    virtual BOOL GetLastWriteTime(FILETIME* pTimeStamp) const;
    virtual BOOL GetLastAccessTime(FILETIME* pTimeStamp) const;
    virtual BOOL GetCreationTime(FILETIME* pTimeStamp) const;
    virtual BOOL GetLastWriteTime(CTime& refTime) const;
    virtual BOOL GetLastAccessTime(CTime& refTime) const;
    // The birth time where the file system keeps one, else the modification time.
    virtual BOOL GetCreationTime(CTime& refTime) const;

    // Attributes as GetFileAttributes reports them (FILE_ATTRIBUTE_* of platform/win/files.h).
    virtual BOOL MatchesMask(DWORD dwMask) const;
    virtual BOOL IsDots() const;
    BOOL IsReadOnly() const { return MatchesMask(0x01); }
    BOOL IsHidden() const { return MatchesMask(0x02); }
    BOOL IsSystem() const { return MatchesMask(0x04); }
    BOOL IsDirectory() const { return MatchesMask(0x10); }
    BOOL IsArchived() const { return MatchesMask(0x20); }
    BOOL IsNormal() const { return MatchesMask(0x80); }
    BOOL IsTemporary() const { return MatchesMask(0x100); }
    BOOL IsCompressed() const { return MatchesMask(0x800); }

private:
    struct Entry {
        std::string name;  // program encoding
        DWORD attributes = 0;
        ULONGLONG size = 0;
        int64_t created = 0, accessed = 0, written = 0;  // microseconds since 1970
    };

    std::vector<Entry> m_entries;
    size_t m_next = 0;
    const Entry* m_current = nullptr;
    CString m_root;
};

namespace mfc {
// Windows wildcard match without regard to case: '*' any run, '?' one character; "*.*"
// matches every name, a pattern ending in ".*" also matches names without an extension, and
// one ending in "." only names without one.
bool matchesWildcard(const char* pattern, const char* name);
}  // namespace mfc
