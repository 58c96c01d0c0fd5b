// CFile, CStdioFile and CFileStatus: files opened by program path (Windows form), resolved
// to the native file in one place (mfc::mfcResolvePath). Failures raise CFileException,
// except Open, which reports through its CFileException argument and returns FALSE.
// Share modes are kept with flock: an exclusive open fails while the file is open elsewhere,
// and any open fails while someone holds it exclusively.
#pragma once

#include "platform/mfc/cstring.h"
#include "platform/mfc/datetime.h"
#include "platform/mfc/exceptions.h"
#include "platform/mfc/object.h"

#include <string>

namespace mfc {
// The native path of a program path; every file operation of this layer goes through it.
std::string mfcResolvePath(LPCTSTR programPath);
}  // namespace mfc

// The status record, laid out as the class library's (296 bytes: the print server sends it
// raw): creation, modification and access times as 64-bit seconds, the 64-bit size, the
// attribute byte, one padding byte and the full path.
struct CFileStatus {
    CTime m_ctime;  // creation (the birth time where the file system has one, else m_mtime)
    CTime m_mtime;
    CTime m_atime;
    ULONGLONG m_size;
    BYTE m_attribute;
    BYTE m_padding;
    TCHAR m_szFullName[MAX_PATH];
};
static_assert(sizeof(CFileStatus) == 296, "CFileStatus is sent as 296 raw bytes");

class CFile : public CObject {
    DECLARE_DYNAMIC(CFile)
public:
    enum OpenFlags {
        modeRead = 0x0000,
        modeWrite = 0x0001,
        modeReadWrite = 0x0002,
        shareCompat = 0x0000,
        shareExclusive = 0x0010,
        shareDenyWrite = 0x0020,
        shareDenyRead = 0x0030,
        shareDenyNone = 0x0040,
        modeNoInherit = 0x0080,
        modeCreate = 0x1000,
        modeNoTruncate = 0x2000,
        typeText = 0x4000,
        typeBinary = 0x8000,
        osNoBuffer = 0x10000,
        osWriteThrough = 0x20000,
        osRandomAccess = 0x40000,
        osSequentialScan = 0x80000,
    };
    enum Attribute {
        normal = 0x00,
        readOnly = 0x01,
        hidden = 0x02,
        system = 0x04,
        volume = 0x08,
        directory = 0x10,
        archive = 0x20,
    };
    enum SeekPosition { begin = 0x0, current = 0x1, end = 0x2 };

    static const HANDLE hFileNull;

    CFile();
    // Opens or raises CFileException.
    CFile(LPCTSTR lpszFileName, UINT nOpenFlags);
    // Closes without raising.
    ~CFile() override;

    virtual BOOL Open(LPCTSTR lpszFileName, UINT nOpenFlags, CFileException* pError = nullptr);
    virtual void Close();
    // Closes and ignores any error.
    virtual void Abort();

    // Returns the bytes read, 0 at the end of the file.
    virtual UINT Read(void* lpBuf, UINT nCount);
    virtual void Write(const void* lpBuf, UINT nCount);
    virtual ULONGLONG Seek(LONGLONG lOff, UINT nFrom);
    void SeekToBegin() { Seek(0, begin); }
    ULONGLONG SeekToEnd() { return Seek(0, end); }
    virtual ULONGLONG GetPosition() const;
    virtual ULONGLONG GetLength() const;
    virtual void SetLength(ULONGLONG dwNewLen);
    virtual void Flush();
    // Byte-range locks that other processes (and other opens) respect.
    virtual void LockRange(ULONGLONG dwPos, ULONGLONG dwCount);
    virtual void UnlockRange(ULONGLONG dwPos, ULONGLONG dwCount);

    // The path as given to Open, its last component, and that without its extension.
    virtual CString GetFilePath() const { return m_strFileName; }
    virtual CString GetFileName() const;
    virtual CString GetFileTitle() const;
    virtual void SetFilePath(LPCTSTR lpszNewName) { m_strFileName = lpszNewName; }

    BOOL GetStatus(CFileStatus& rStatus) const;
    static BOOL PASCAL GetStatus(LPCTSTR lpszFileName, CFileStatus& rStatus);
    // Sets the read-only attribute and the modification and access times (the creation time
    // cannot be set here).
    static void PASCAL SetStatus(LPCTSTR lpszFileName, const CFileStatus& status);
    static void PASCAL Rename(LPCTSTR lpszOldName, LPCTSTR lpszNewName);
    static void PASCAL Remove(LPCTSTR lpszFileName);

    BOOL IsOpen() const { return m_fd >= 0; }
    operator HANDLE() const { return m_hFile; }

    HANDLE m_hFile;

protected:
    // The descriptor, for derived classes.
    int fd() const { return m_fd; }
    [[noreturn]] void throwErrno(int err) const;

    CString m_strFileName;
    BOOL m_bCloseOnDelete = TRUE;

private:
    int m_fd = -1;
};

// A CFile with line reading and writing. In text mode (the default, or typeText) "\n" is
// written as CR LF, CR LF reads back as "\n", and a Ctrl-Z byte ends the reading, as the
// C run-time's text mode does. typeBinary leaves every byte alone.
class CStdioFile : public CFile {
    DECLARE_DYNAMIC(CStdioFile)
public:
    CStdioFile() = default;
    CStdioFile(LPCTSTR lpszFileName, UINT nOpenFlags);

    BOOL Open(LPCTSTR lpszFileName, UINT nOpenFlags, CFileException* pError = nullptr) override;
    // The next line without its line end; FALSE at the end of the file with nothing read.
    virtual BOOL ReadString(CString& rString);
    // Up to nMax - 1 characters, ending after the first "\n" (kept); nullptr at the end.
    virtual LPTSTR ReadString(LPTSTR lpsz, UINT nMax);
    // Writes the text as it is (no line end is added).
    virtual void WriteString(LPCTSTR lpsz);

    UINT Read(void* lpBuf, UINT nCount) override;
    void Write(const void* lpBuf, UINT nCount) override;
    ULONGLONG Seek(LONGLONG lOff, UINT nFrom) override;
    ULONGLONG GetPosition() const override;
    void Flush() override;
    void Close() override;
    void Abort() override;

private:
    // Reads raw bytes into the buffer; false at the end of the file.
    bool fill();
    // Moves the file position back over what was read ahead, before writing or seeking.
    void dropReadAhead();
    int peekByte();
    int getByte();

    bool m_text = true;
    bool m_eof = false;  // a Ctrl-Z was met in text mode
    std::string m_buf;
    size_t m_pos = 0;
};
