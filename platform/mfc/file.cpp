// CFile over a POSIX descriptor (share modes with flock, range locks with open-file-
// description locks), the file status record, and CStdioFile's text mode.
#include "platform/mfc/file.h"

#include "platform/win/files.h"
#include "platform/win/paths.h"
#include "platform/win/win_error.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>

// Implements file access on POSIX descriptors while reporting errors as Win32 codes and causes.
// Open checks the path, opens it, takes the share lock, truncates if asked and only then stores
// the descriptor in m_fd and m_hFile, which change together from there on. The buffered class
// keeps read-ahead in m_buf with m_pos as the next unread byte, so the descriptor usually stands
// further on than the caller's position. Writing, seeking and flushing therefore first move the
// descriptor back over the unread bytes.
IMPLEMENT_DYNAMIC(CFile, CObject)
IMPLEMENT_DYNAMIC(CStdioFile, CFile)

const HANDLE CFile::hFileNull = reinterpret_cast<HANDLE>(static_cast<intptr_t>(-1));

namespace mfc {

// A null path goes on as an empty one, and Open reports an empty result as path not found.
std::string mfcResolvePath(LPCTSTR programPath) { return win::toNativePath(programPath ? programPath : ""); }

}  // namespace mfc

namespace {

// Accepts "C:\x", "C:/x" and names starting with two slashes of either kind. "C:x" and "\x" don't
// count, since they depend on a current folder or drive. The && chains stop at the NUL, so short
// names are not read past their end.
bool isAbsoluteProgramPath(const CString& p) {
    const char* s = p.GetString();
    const bool drive = ((s[0] >= 'A' && s[0] <= 'Z') || (s[0] >= 'a' && s[0] <= 'z')) && s[1] == ':' &&
                       (s[2] == '\\' || s[2] == '/');
    const bool unc = (s[0] == '\\' || s[0] == '/') && (s[1] == '\\' || s[1] == '/');
    return drive || unc;
}

// The full program path of a file, for the status record.
CString fullProgramPath(LPCTSTR name, const std::string& native) {
    CString given(name);
    if (isAbsoluteProgramPath(given)) {
        given.Replace('/', '\\');
        return given;
    }
    std::string abs = native;
    // A relative native path is put under the working directory: "data/a.txt" in "/srv" becomes
    // "/srv/data/a.txt". If getcwd fails, the path stays relative.
    if (abs.empty() || abs[0] != '/') {
        char cwd[PATH_MAX];
        if (getcwd(cwd, sizeof cwd)) abs = std::string(cwd) + "/" + abs;
    }
    return CString(win::fromNativePath(abs));
}

// The Win32 code for a failed open: ENOENT is "path not found" when the folder is missing.
DWORD openError(int err, const std::string& native) {
    if (err == ENOENT) {
        const size_t slash = native.rfind('/');
        // With "/data/x/a.txt" the folder tested is "/data/x". A slash at index 0 means the folder
        // is the root, which exists, and no slash means the current directory; both keep the plain
        // errno mapping.
        if (slash != std::string::npos && slash > 0) {
            struct stat st{};
            if (stat(native.substr(0, slash).c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return ERROR_PATH_NOT_FOUND;
        }
    }
    return win::errorFromErrno(err);
}

void fillError(CFileException* e, DWORD code, LPCTSTR name) {
    // Callers of Open may pass no error object and rely on the FALSE result alone.
    if (!e) return;
    e->m_lOsError = static_cast<LONG>(code);
    e->m_cause = CFileException::OsErrorToException(static_cast<LONG>(code));
    e->m_strFileName = name;
}

}  // namespace

// --- CFile -------------------------------------------------------------------------------

CFile::CFile() : m_hFile(hFileNull) {}

CFile::CFile(LPCTSTR lpszFileName, UINT nOpenFlags) : m_hFile(hFileNull) {
    CFileException e;
    // The local object only collects the details; what is thrown is a new heap exception, which
    // the catcher can release with Delete().
    if (!Open(lpszFileName, nOpenFlags, &e)) AfxThrowFileException(e.m_cause, e.m_lOsError, e.m_strFileName);
}

CFile::~CFile() {
    // Abort ignores close errors, where Close would throw out of a destructor. With
    // m_bCloseOnDelete off, the descriptor stays open and is the caller's to close.
    if (IsOpen() && m_bCloseOnDelete) Abort();
}

BOOL CFile::Open(LPCTSTR lpszFileName, UINT nOpenFlags, CFileException* pError) {
    // The previous file is closed first, even if the new open then fails.
    if (IsOpen()) Abort();
    m_strFileName = lpszFileName;
    const std::string native = mfc::mfcResolvePath(lpszFileName);
    if (native.empty()) {
        fillError(pError, ERROR_PATH_NOT_FOUND, lpszFileName);
        return FALSE;
    }
    // The low two bits choose read, write or both; the value 3 is none of these and is refused.
    const UINT access = nOpenFlags & 3;
    if (access == 3) {
        fillError(pError, ERROR_INVALID_PARAMETER, lpszFileName);
        return FALSE;
    }
    int flags = (access == modeRead ? O_RDONLY : access == modeWrite ? O_WRONLY : O_RDWR) | O_CLOEXEC;
    if (nOpenFlags & modeCreate) flags |= O_CREAT;
    if (nOpenFlags & osWriteThrough) flags |= O_DSYNC;

    struct stat st{};
    // A failed stat is not reported here: the file may be about to be created, and otherwise
    // open() gives the error.
    if (stat(native.c_str(), &st) == 0) {
        // A folder is not a file, and a file without write permission is read-only, also for
        // a process that could override permissions.
        const bool writing = access != modeRead || ((nOpenFlags & modeCreate) && !(nOpenFlags & modeNoTruncate));
        if (S_ISDIR(st.st_mode) || (writing && !(st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)))) {
            fillError(pError, ERROR_ACCESS_DENIED, lpszFileName);
            return FALSE;
        }
    }
    const int fd = ::open(native.c_str(), flags, 0666);
    if (fd < 0) {
        fillError(pError, openError(errno, native), lpszFileName);
        return FALSE;
    }
    const UINT share = nOpenFlags & 0x70;
    // flock has two strengths: exclusive and deny-read take LOCK_EX, and the remaining modes take
    // LOCK_SH. Shared holders coexist, while LOCK_EX conflicts with every other holder, including
    // a second open in this process. LOCK_NB makes a conflict fail at once instead of waiting. The
    // lock is advisory, so it binds only programs that also use flock.
    const int lockMode = (share == shareExclusive || share == shareDenyRead) ? LOCK_EX : LOCK_SH;
    if (flock(fd, lockMode | LOCK_NB) != 0) {
        // Saved because close() may overwrite errno.
        const int err = errno;
        ::close(fd);
        fillError(pError, err == EWOULDBLOCK ? ERROR_SHARING_VIOLATION : win::errorFromErrno(err), lpszFileName);
        return FALSE;
    }
    // Truncate only once the share check has passed, so an open that is refused changes nothing.
    if ((nOpenFlags & modeCreate) && !(nOpenFlags & modeNoTruncate) && ftruncate(fd, 0) != 0) {
        const int err = errno;
        ::close(fd);
        fillError(pError, win::errorFromErrno(err), lpszFileName);
        return FALSE;
    }
    // Set only after every check has passed, so a failed Open leaves the object closed.
    m_fd = fd;
    m_hFile = reinterpret_cast<HANDLE>(static_cast<intptr_t>(fd));
    return TRUE;
}

void CFile::throwErrno(int err) const {
    // ThrowErrno returns if the mapped code is 0, so the second throw guarantees that this
    // function never returns to its caller.
    CFileException::ThrowErrno(err ? err : EIO, m_strFileName);
    AfxThrowFileException(CFileException::genericException, -1, m_strFileName);  // errno 0 maps to no error
}

void CFile::Close() {
    if (!IsOpen()) return;
    // The members are reset before close() so that, if it fails and throws, the object already
    // counts as closed and the destructor won't close the same number again.
    const int fd = m_fd;
    m_fd = -1;
    m_hFile = hFileNull;
    if (::close(fd) != 0) throwErrno(errno);
}

void CFile::Abort() {
    if (!IsOpen()) return;
    ::close(m_fd);
    m_fd = -1;
    m_hFile = hFileNull;
}

UINT CFile::Read(void* lpBuf, UINT nCount) {
    if (!IsOpen()) AfxThrowFileException(CFileException::invalidFile, ERROR_INVALID_HANDLE, m_strFileName);
    auto* p = static_cast<char*>(lpBuf);
    UINT done = 0;
    // Loops because read() may deliver less than asked. A result below nCount thus means end of
    // file: with 100 bytes left, a request for 4096 returns 100. A call interrupted by a signal is
    // repeated.
    while (done < nCount) {
        const ssize_t n = ::read(m_fd, p + done, nCount - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            throwErrno(errno);
        }
        if (n == 0) break;
        done += static_cast<UINT>(n);
    }
    return done;
}

void CFile::Write(const void* lpBuf, UINT nCount) {
    if (!IsOpen()) AfxThrowFileException(CFileException::invalidFile, ERROR_INVALID_HANDLE, m_strFileName);
    const auto* p = static_cast<const char*>(lpBuf);
    UINT done = 0;
    // write() may accept only part of the data, so the rest is sent again from where it stopped.
    // If a later round fails, the earlier part is already in the file.
    while (done < nCount) {
        const ssize_t n = ::write(m_fd, p + done, nCount - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            throwErrno(errno);
        }
        done += static_cast<UINT>(n);
    }
}

ULONGLONG CFile::Seek(LONGLONG lOff, UINT nFrom) {
    if (!IsOpen()) AfxThrowFileException(CFileException::invalidFile, ERROR_INVALID_HANDLE, m_strFileName);
    // Any value other than current or end counts from the start of the file.
    const int whence = nFrom == current ? SEEK_CUR : nFrom == end ? SEEK_END : SEEK_SET;
    const off_t r = ::lseek(m_fd, static_cast<off_t>(lOff), whence);
    if (r < 0) {
        // lseek gives EINVAL for a target before the start of the file, which is reported as
        // badSeek.
        if (errno == EINVAL) AfxThrowFileException(CFileException::badSeek, ERROR_INVALID_PARAMETER, m_strFileName);
        throwErrno(errno);
    }
    return static_cast<ULONGLONG>(r);
}

ULONGLONG CFile::GetPosition() const {
    if (!IsOpen()) AfxThrowFileException(CFileException::invalidFile, ERROR_INVALID_HANDLE, m_strFileName);
    const off_t r = ::lseek(m_fd, 0, SEEK_CUR);
    if (r < 0) throwErrno(errno);
    return static_cast<ULONGLONG>(r);
}

ULONGLONG CFile::GetLength() const {
    if (!IsOpen()) AfxThrowFileException(CFileException::invalidFile, ERROR_INVALID_HANDLE, m_strFileName);
    struct stat st{};
    if (fstat(m_fd, &st) != 0) throwErrno(errno);
    return static_cast<ULONGLONG>(st.st_size);
}

void CFile::SetLength(ULONGLONG dwNewLen) {
    if (!IsOpen()) AfxThrowFileException(CFileException::invalidFile, ERROR_INVALID_HANDLE, m_strFileName);
    // The file position does not move; a longer length adds zero bytes.
    if (ftruncate(m_fd, static_cast<off_t>(dwNewLen)) != 0) throwErrno(errno);
}

void CFile::Flush() {
    // fsync returns EINVAL for descriptors that cannot be synced, such as pipes, and that is not
    // treated as a failure. A closed file is ignored too.
    if (IsOpen() && fsync(m_fd) != 0 && errno != EINVAL) throwErrno(errno);
}

namespace {
bool rangeLock(int fd, short type, ULONGLONG pos, ULONGLONG count) {
    // Zeroing matters: open-file-description locks require l_pid to be 0. Such locks belong to
    // this open of the file, not to the process, so two objects in one program can conflict. To
    // fcntl, a length of 0 means through to the end of the file.
    struct flock fl{};
    fl.l_type = type;
    fl.l_whence = SEEK_SET;
    fl.l_start = static_cast<off_t>(pos);
    fl.l_len = static_cast<off_t>(count);
    return fcntl(fd, F_OFD_SETLK, &fl) == 0;
}
}  // namespace

void CFile::LockRange(ULONGLONG dwPos, ULONGLONG dwCount) {
    if (!IsOpen()) AfxThrowFileException(CFileException::invalidFile, ERROR_INVALID_HANDLE, m_strFileName);
    if (!rangeLock(m_fd, F_WRLCK, dwPos, dwCount)) {
        // POSIX allows either value for a range that someone else has locked.
        if (errno == EAGAIN || errno == EACCES) {
            AfxThrowFileException(CFileException::lockViolation, ERROR_LOCK_VIOLATION, m_strFileName);
        }
        throwErrno(errno);
    }
}

void CFile::UnlockRange(ULONGLONG dwPos, ULONGLONG dwCount) {
    if (!IsOpen()) AfxThrowFileException(CFileException::invalidFile, ERROR_INVALID_HANDLE, m_strFileName);
    if (!rangeLock(m_fd, F_UNLCK, dwPos, dwCount)) throwErrno(errno);
}

CString CFile::GetFileName() const {
    // ReverseFind gives -1 when nothing is found, so a bare name is kept whole by Mid(0). In
    // "C:\data\a.txt" the last separator is at 7 and Mid(8) gives "a.txt"; the colon handles
    // "C:a.txt".
    const int cut = std::max({m_strFileName.ReverseFind('\\'), m_strFileName.ReverseFind('/'),
                              m_strFileName.ReverseFind(':')});
    return m_strFileName.Mid(cut + 1);
}

CString CFile::GetFileTitle() const {
    CString name = GetFileName();
    const int dot = name.ReverseFind('.');
    // A dot in first place is part of the name: ".profile" stays whole, while "a.tar.gz" becomes
    // "a.tar".
    return dot > 0 ? name.Left(dot) : name;
}

BOOL CFile::GetStatus(CFileStatus& rStatus) const { return GetStatus(m_strFileName, rStatus); }

BOOL CFile::GetStatus(LPCTSTR lpszFileName, CFileStatus& rStatus) {
    std::memset(static_cast<void*>(&rStatus), 0, sizeof rStatus);  // padding too: the record is sent raw
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!lpszFileName || !GetFileAttributesExA(lpszFileName, GetFileExInfoStandard, &data)) return FALSE;
    rStatus.m_ctime = CTime(data.ftCreationTime);
    rStatus.m_mtime = CTime(data.ftLastWriteTime);
    rStatus.m_atime = CTime(data.ftLastAccessTime);
    // Joins the two 32-bit halves: high 1 and low 5 give 4294967301.
    rStatus.m_size = (static_cast<ULONGLONG>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
    rStatus.m_attribute = static_cast<BYTE>(data.dwFileAttributes & 0x7F);
    const CString full = fullProgramPath(lpszFileName, mfc::mfcResolvePath(lpszFileName));
    // strncpy writes no NUL when the path reaches the limit; the zeroed record supplies it.
    std::strncpy(rStatus.m_szFullName, full.GetString(), MAX_PATH - 1);
    return TRUE;
}

void CFile::SetStatus(LPCTSTR lpszFileName, const CFileStatus& status) {
    const DWORD current = GetFileAttributesA(lpszFileName);
    if (current == INVALID_FILE_ATTRIBUTES) CFileException::ThrowOsError(static_cast<LONG>(GetLastError()), lpszFileName);
    // A modification time of 0 leaves both times alone. With no access time given, the
    // modification time serves for both. The factor turns seconds into microseconds.
    if (status.m_mtime.GetTime() != 0) {
        const CTime access = status.m_atime.GetTime() != 0 ? status.m_atime : status.m_mtime;
        const FILETIME a = win::fileTimeFromUnixMicros(access.GetTime() * 1000000);
        const FILETIME m = win::fileTimeFromUnixMicros(status.m_mtime.GetTime() * 1000000);
        if (!win::setFileTimes(lpszFileName, &a, &m)) {
            CFileException::ThrowOsError(static_cast<LONG>(GetLastError()), lpszFileName);
        }
    }
    // Only a difference in the read-only bit causes a change, and the other attributes keep their
    // current values: 0x21 with a status of 0x20 becomes 0x20.
    if ((current ^ status.m_attribute) & readOnly) {
        const DWORD wanted = (current & ~static_cast<DWORD>(readOnly)) | (status.m_attribute & readOnly);
        if (!SetFileAttributesA(lpszFileName, wanted)) {
            CFileException::ThrowOsError(static_cast<LONG>(GetLastError()), lpszFileName);
        }
    }
}

void CFile::Rename(LPCTSTR lpszOldName, LPCTSTR lpszNewName) {
    if (!MoveFileA(lpszOldName, lpszNewName)) CFileException::ThrowOsError(static_cast<LONG>(GetLastError()), lpszOldName);
}

void CFile::Remove(LPCTSTR lpszFileName) {
    if (!DeleteFileA(lpszFileName)) CFileException::ThrowOsError(static_cast<LONG>(GetLastError()), lpszFileName);
}

// --- CStdioFile --------------------------------------------------------------------------

CStdioFile::CStdioFile(LPCTSTR lpszFileName, UINT nOpenFlags) {
    CFileException e;
    // Opens through this class's Open, since the base constructor would run CFile::Open and leave
    // the text mode unset.
    if (!Open(lpszFileName, nOpenFlags, &e)) AfxThrowFileException(e.m_cause, e.m_lOsError, e.m_strFileName);
}

BOOL CStdioFile::Open(LPCTSTR lpszFileName, UINT nOpenFlags, CFileException* pError) {
    m_buf.clear();
    m_pos = 0;
    m_eof = false;
    m_text = !(nOpenFlags & typeBinary);
    return CFile::Open(lpszFileName, nOpenFlags, pError);
}

bool CStdioFile::fill() {
    // Only the 0x1A marker sets m_eof. A plain end of file doesn't, so data appended later can
    // still be read.
    if (m_eof) return false;
    if (m_pos > 0) {
        m_buf.erase(0, m_pos);
        m_pos = 0;
    }
    char chunk[4096];
    // The base Read is named explicitly because this class's own Read goes through getByte and
    // would end up back here.
    const UINT n = CFile::Read(chunk, sizeof chunk);
    m_buf.append(chunk, n);
    return n > 0;
}

void CStdioFile::dropReadAhead() {
    const size_t ahead = m_buf.size() - m_pos;
    m_buf.clear();
    m_pos = 0;
    // With 4096 bytes buffered and 100 consumed, the descriptor goes back 3996 bytes, to where the
    // caller believes it is.
    if (ahead > 0) CFile::Seek(-static_cast<LONGLONG>(ahead), current);
}

int CStdioFile::peekByte() {
    if (m_pos >= m_buf.size() && !fill()) return -1;
    const auto c = static_cast<unsigned char>(m_buf[m_pos]);
    // In text mode byte 0x1A ends the data. It is not consumed, so the position stays on it.
    if (m_text && c == 0x1A) {
        m_eof = true;
        return -1;
    }
    return c;
}

int CStdioFile::getByte() {
    const int c = peekByte();
    if (c < 0) return c;
    ++m_pos;
    // CR LF becomes a single '\n', even when the pair is split across two fills; a CR before
    // anything else is returned unchanged.
    if (m_text && c == '\r' && peekByte() == '\n') {
        ++m_pos;
        return '\n';
    }
    return c;
}

BOOL CStdioFile::ReadString(CString& rString) {
    std::string line;
    int c = -1;
    bool any = false;
    while ((c = getByte()) >= 0) {
        any = true;
        if (c == '\n') break;
        line += static_cast<char>(c);
    }
    rString = std::move(line);
    // An empty line still returns TRUE because its newline was read. "a\n\nb" gives "a", "" and
    // "b", then FALSE.
    return any;
}

LPTSTR CStdioFile::ReadString(LPTSTR lpsz, UINT nMax) {
    if (!lpsz || nMax == 0) return nullptr;
    UINT n = 0;
    while (n + 1 < nMax) {
        const int c = getByte();
        if (c < 0) break;
        // Unlike the CString form, this keeps the newline, and a long line continues in the next
        // call: with nMax 5, "hello\n" gives "hell", then "o\n".
        lpsz[n++] = static_cast<char>(c);
        if (c == '\n') break;
    }
    lpsz[n] = '\0';
    return n == 0 ? nullptr : lpsz;
}

void CStdioFile::WriteString(LPCTSTR lpsz) {
    if (lpsz) Write(lpsz, static_cast<UINT>(std::strlen(lpsz)));
}

UINT CStdioFile::Read(void* lpBuf, UINT nCount) {
    auto* p = static_cast<char*>(lpBuf);
    UINT n = 0;
    if (!m_text) {
        // Bytes buffered by an earlier ReadString come first and the rest straight from the
        // descriptor: 30 buffered and 100 wanted means 70 more are read.
        const size_t fromBuf = std::min<size_t>(nCount, m_buf.size() - m_pos);
        std::memcpy(p, m_buf.data() + m_pos, fromBuf);
        m_pos += fromBuf;
        n = static_cast<UINT>(fromBuf);
        return n + CFile::Read(p + n, nCount - n);
    }
    while (n < nCount) {
        const int c = getByte();
        if (c < 0) break;
        p[n++] = static_cast<char>(c);
    }
    return n;
}

void CStdioFile::Write(const void* lpBuf, UINT nCount) {
    // Without this the data would land after the read-ahead, not at the caller's position.
    dropReadAhead();
    if (!m_text) {
        CFile::Write(lpBuf, nCount);
        return;
    }
    const auto* p = static_cast<const char*>(lpBuf);
    std::string out;
    out.reserve(nCount + nCount / 16 + 2);
    for (UINT i = 0; i < nCount; ++i) {
        // Each '\n' gains a CR, so "a\nb" takes 4 bytes in the file. A CR already in the data is
        // kept and another is added.
        if (p[i] == '\n') out += '\r';
        out += p[i];
    }
    CFile::Write(out.data(), static_cast<UINT>(out.size()));
}

ULONGLONG CStdioFile::Seek(LONGLONG lOff, UINT nFrom) {
    // Must come first, so that an offset from current counts from the caller's position and not
    // from the end of the read-ahead.
    dropReadAhead();
    m_eof = false;
    return CFile::Seek(lOff, nFrom);
}

// Unread bytes are subtracted: 4096 fetched and 100 consumed gives 100. This counts bytes in the
// file, including CRs that text reading has dropped.
ULONGLONG CStdioFile::GetPosition() const { return CFile::GetPosition() - (m_buf.size() - m_pos); }

void CStdioFile::Flush() {
    dropReadAhead();
    CFile::Flush();
}

void CStdioFile::Close() {
    // Emptied before the base call because that one may throw; the closed object must not hand out
    // old bytes.
    m_buf.clear();
    m_pos = 0;
    CFile::Close();
}

void CStdioFile::Abort() {
    m_buf.clear();
    m_pos = 0;
    CFile::Abort();
}
