// File and folder calls: program paths in, Windows results and error codes out.
#include "platform/win/files.h"

#include "platform/win/codepage.h"
#include "platform/win/paths.h"
#include "platform/win/win_error.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <mutex>

namespace win {
namespace {

constexpr int64_t kEpochDiffMicros = 11644473600LL * 1000000LL;

bool lstatPath(const std::string& p, struct stat& st) { return !p.empty() && lstat(p.c_str(), &st) == 0; }
bool statPath(const std::string& p, struct stat& st) { return !p.empty() && stat(p.c_str(), &st) == 0; }
// One write bit for owner, group or others makes a file writable: 0444 is read-only, 0464 is not.
// The process's own rights play no part.
bool isReadOnly(const struct stat& st) { return (st.st_mode & 0222) == 0; }

std::string nativeParent(const std::string& native) {
    auto slash = native.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return native.substr(0, slash);
}

// ENOENT is "file not found" when the folder exists, "path not found" when it does not.
BOOL failMissing(const std::string& native) {
    struct stat st;
    // An empty path counts as a missing folder. This stat may overwrite errno, so failErrno works
    // from the number it was handed.
    if (native.empty() || !statPath(nativeParent(native), st) || !S_ISDIR(st.st_mode))
        return failWith(ERROR_PATH_NOT_FOUND);
    return failWith(ERROR_FILE_NOT_FOUND);
}

BOOL failErrno(int err, const std::string& native) {
    if (err == ENOENT) return failMissing(native);
    return failWithErrno(err);
}

mode_t currentUmask() {
    // Reading the umask by setting it is racy between threads; the kernel reports it.
    std::ifstream in("/proc/self/status");
    std::string line;
    // Offset 6 skips the label, strtol skips the blanks after it, and base 8 reads "0022" as octal
    // 022, decimal 18.
    while (std::getline(in, line))
        if (line.rfind("Umask:", 0) == 0) return static_cast<mode_t>(std::strtol(line.c_str() + 6, nullptr, 8));
    return 022;
}

// The program path's last component kept as written, under its resolved folder: used when
// the name itself changes, such as a rename that only changes case.
std::string nativeWithLiteralLeaf(const char* path) {
    std::string p(path);
    auto sep = p.find_last_of("\\/");
    std::string leaf = sep == std::string::npos ? p : p.substr(sep + 1);
    std::string parent = sep == std::string::npos ? std::string() : p.substr(0, sep + 1);
    if (parent.empty() && p.size() >= 2 && p[1] == ':') return {};
    std::string nativeParentDir = parent.empty() ? "." : toNativePath(parent.c_str());
    if (nativeParentDir.empty()) return {};
    if (nativeParentDir.back() != '/') nativeParentDir += '/';
    // The leaf is re-encoded but not sent through toNativePath, so its case stays as the caller
    // typed it.
    return nativeParentDir + cp1252ToUtf8(leaf);
}

int renameNoReplace(const std::string& from, const std::string& to) {
#ifdef SYS_renameat2
    long r = syscall(SYS_renameat2, AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), 1 /* RENAME_NOREPLACE */);
    if (r == 0) return 0;
    // ENOSYS means the kernel lacks the call, EINVAL that the file system rejects the flag; just
    // these two go on to the link. Other errors, EEXIST among them, are final and stay in errno
    // for the caller.
    if (errno != ENOSYS && errno != EINVAL) return -1;
#endif
    // Without the flag, a hard link is the atomic "create only if absent".
    if (link(from.c_str(), to.c_str()) != 0) return -1;
    unlink(from.c_str());
    return 0;
}

// Copies `from` to a temporary file beside `to`, then renames it into place.
BOOL copyNative(const std::string& from, const std::string& to, bool failIfExists) {
    struct stat src, dst;
    if (!statPath(from, src)) return failErrno(errno, from);
    if (S_ISDIR(src.st_mode)) return failWith(ERROR_ACCESS_DENIED);
    if (to.empty()) return failWith(ERROR_PATH_NOT_FOUND);
    // An early answer with the right code. The target may still appear before the final rename, so
    // with failIfExists renameNoReplace repeats the test there in one atomic step.
    if (statPath(to, dst)) {
        if (failIfExists) return failWith(ERROR_FILE_EXISTS);
        // rename needs write permission on the folder, not on the target, so without this test a
        // read-only file would be replaced.
        if (S_ISDIR(dst.st_mode) || isReadOnly(dst)) return failWith(ERROR_ACCESS_DENIED);
    }
    int in = open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) return failErrno(errno, from);
    std::string leaf = to.substr(to.find_last_of('/') + 1);
    // The temporary file lies in the target's folder because rename cannot cross file systems.
    // mkostemp replaces the six X characters in place, so the string must be writable.
    std::string tmp = nativeParent(to) + "/." + leaf + ".copy-XXXXXX";
    int out = mkostemp(tmp.data(), O_CLOEXEC);
    if (out < 0) {
        int err = errno;
        close(in);
        return failErrno(err, to);
    }
    int err = 0;
    char buf[1 << 16];
    for (;;) {
        ssize_t n = read(in, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) { err = errno; break; }
        if (n == 0) break;
        // write may take fewer bytes than asked: with n = 65536 and a first write of 40000, the
        // next pass sends the remaining 25536 from buf + 40000.
        for (ssize_t done = 0; done < n;) {
            ssize_t w = write(out, buf + done, static_cast<size_t>(n - done));
            if (w < 0 && errno == EINTR) continue;
            if (w < 0) { err = errno; break; }
            done += w;
        }
        if (err) break;
    }
    close(in);
    if (!err) {
        // The times are set after the last write, which would otherwise move the modification time
        // to now. Failing to set them is let pass; failing to set the permissions fails the copy.
        timespec times[2] = {src.st_atim, src.st_mtim};
        futimens(out, times);
        if (fchmod(out, src.st_mode & 07777) != 0) err = errno;
    }
    // Flushed before the rename, so that after a crash the target name does not lead to contents
    // that had not reached the disk.
    if (!err && fsync(out) != 0) err = errno;
    if (close(out) != 0 && !err) err = errno;
    if (!err) {
        int r = failIfExists ? renameNoReplace(tmp, to) : rename(tmp.c_str(), to.c_str());
        if (r != 0) err = errno;
    }
    // Failures after the temporary file was created meet here: it is removed, and an existing
    // target stays as it was.
    if (err) {
        unlink(tmp.c_str());
        if (err == EEXIST) return failWith(ERROR_FILE_EXISTS);
        return failErrno(err, to);
    }
    return TRUE;
}

// nativeTempFolder fills g_tempFolder once under this flag; afterwards it is just read, so it
// needs no lock. A later change of TMPDIR has no effect.
std::once_flag g_tempOnce;
std::string g_tempFolder;

void chooseTempFolder() {
    if (const char* t = std::getenv("TMPDIR"); t && *t) {
        g_tempFolder = t;
        while (g_tempFolder.size() > 1 && g_tempFolder.back() == '/') g_tempFolder.pop_back();
        return;
    }
    // A private folder per user, as Windows gives each user a temp folder of their own; a
    // name another user planted is not used.
    std::string mine = "/tmp/norva-" + std::to_string(getuid());
    mkdir(mine.c_str(), 0700);
    struct stat st;
    // The result of mkdir is not needed, as the folder may be left from an earlier run. lstat does
    // not follow links, so a symbolic link fails the folder test; mode 0700 passes, 0750 does not.
    if (lstat(mine.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == getuid() &&
        (st.st_mode & 077) == 0) {
        g_tempFolder = mine;
        return;
    }
    std::string tmpl = mine + "-XXXXXX";
    g_tempFolder = mkdtemp(tmpl.data()) ? tmpl : std::string("/tmp");
}

}  // namespace

// FILETIME counts 100-nanosecond units from 1601, ten to a microsecond. Unix time 0 becomes
// 116444736000000000: 0x019DB1DE in the high half, 0xD53E8000 in the low one.
FILETIME fileTimeFromUnixMicros(int64_t micros) {
    uint64_t v = static_cast<uint64_t>((micros + kEpochDiffMicros) * 10);
    return FILETIME{static_cast<DWORD>(v & 0xFFFFFFFFu), static_cast<DWORD>(v >> 32)};
}

int64_t unixMicrosFromFileTime(const FILETIME& ft) {
    uint64_t v = (static_cast<uint64_t>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime;
    return static_cast<int64_t>(v / 10) - kEpochDiffMicros;
}

namespace {
// On failure errno comes from statx, except for an empty path, where it is not set and the caller
// must supply a reason.
bool nativeTimes(const std::string& native, int64_t& created, int64_t& accessed, int64_t& written) {
    struct statx sx;
    if (native.empty() || statx(AT_FDCWD, native.c_str(), 0, STATX_BASIC_STATS | STATX_BTIME, &sx) != 0)
        return false;
    auto us = [](const statx_timestamp& t) { return static_cast<int64_t>(t.tv_sec) * 1000000 + t.tv_nsec / 1000; };
    accessed = us(sx.stx_atime);
    written = us(sx.stx_mtime);
    created = (sx.stx_mask & STATX_BTIME) ? us(sx.stx_btime) : written;
    return true;
}
}  // namespace

BOOL getFileTimes(LPCSTR path, LPFILETIME creation, LPFILETIME lastAccess, LPFILETIME lastWrite) {
    if (!path) return failWith(ERROR_INVALID_PARAMETER);
    std::string native = toNativePath(path);
    int64_t c, a, w;
    // For an empty path errno would be left over from some earlier call, so ENOENT takes its
    // place.
    if (!nativeTimes(native, c, a, w)) return failErrno(native.empty() ? ENOENT : errno, native);
    if (creation) *creation = fileTimeFromUnixMicros(c);
    if (lastAccess) *lastAccess = fileTimeFromUnixMicros(a);
    if (lastWrite) *lastWrite = fileTimeFromUnixMicros(w);
    return TRUE;
}

BOOL setFileTimes(LPCSTR path, const FILETIME* lastAccess, const FILETIME* lastWrite) {
    if (!path) return failWith(ERROR_INVALID_PARAMETER);
    std::string native = toNativePath(path);
    auto ts = [](const FILETIME* ft) {
        timespec t{};
        if (!ft) {
            t.tv_nsec = UTIME_OMIT;
            return t;
        }
        int64_t us = unixMicrosFromFileTime(*ft);
        // Division rounds towards zero, but tv_nsec may not be negative, so times before 1970 are
        // rounded down. For us = -1, s becomes -1 and tv_nsec (-1 + 1000000) * 1000 = 999999000.
        int64_t s = us / 1000000 - (us % 1000000 < 0);
        t.tv_sec = static_cast<time_t>(s);
        t.tv_nsec = static_cast<long>((us - s * 1000000) * 1000);
        return t;
    };
    timespec times[2] = {ts(lastAccess), ts(lastWrite)};
    if (native.empty() || utimensat(AT_FDCWD, native.c_str(), times, 0) != 0)
        return failErrno(native.empty() ? ENOENT : errno, native);
    return TRUE;
}

bool hasHiddenMark(const std::string& native) {
    char value[4];
    // The length decides, not the contents: one to four bytes count as marked. A missing attribute
    // gives -1, and so false.
    return !native.empty() && getxattr(native.c_str(), kHiddenMarkName, value, sizeof value) > 0;
}

std::string nativeTempFolder() {
    std::call_once(g_tempOnce, chooseTempFolder);
    return g_tempFolder;
}

}  // namespace win

using namespace win;

DWORD GetFileAttributesA(LPCSTR path) {
    if (!path) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_FILE_ATTRIBUTES;
    }
    std::string native = toNativePath(path);
    struct stat st;
    if (!statPath(native, st)) {
        failErrno(native.empty() ? ENOENT : errno, native);
        return INVALID_FILE_ATTRIBUTES;
    }
    DWORD a = S_ISDIR(st.st_mode) ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_ARCHIVE;
    if (isReadOnly(st)) a |= FILE_ATTRIBUTE_READONLY;
    // Without a slash, npos + 1 wraps to 0 and the whole string is the leaf.
    std::string leaf = native.substr(native.find_last_of('/') + 1);
    if (leaf.size() > 1 && leaf[0] == '.' && leaf != "..") a |= FILE_ATTRIBUTE_HIDDEN;
    if (win::hasHiddenMark(native)) a |= FILE_ATTRIBUTE_HIDDEN;
    return a;
}

BOOL GetFileAttributesExA(LPCSTR path, GET_FILEEX_INFO_LEVELS level, LPVOID info) {
    if (!path || !info || level != GetFileExInfoStandard) return failWith(ERROR_INVALID_PARAMETER);
    DWORD attrs = GetFileAttributesA(path);
    if (attrs == INVALID_FILE_ATTRIBUTES) return FALSE;
    std::string native = toNativePath(path);
    struct stat st;
    int64_t c, a, w;
    if (!statPath(native, st) || !nativeTimes(native, c, a, w)) return failErrno(errno, native);
    auto* out = static_cast<WIN32_FILE_ATTRIBUTE_DATA*>(info);
    out->dwFileAttributes = attrs;
    out->ftCreationTime = fileTimeFromUnixMicros(c);
    out->ftLastAccessTime = fileTimeFromUnixMicros(a);
    out->ftLastWriteTime = fileTimeFromUnixMicros(w);
    // Folders report size 0. A file of 5 GiB, 0x140000000 bytes, gives 1 in the high half and
    // 0x40000000 in the low one.
    uint64_t size = S_ISDIR(st.st_mode) ? 0 : static_cast<uint64_t>(st.st_size);
    out->nFileSizeHigh = static_cast<DWORD>(size >> 32);
    out->nFileSizeLow = static_cast<DWORD>(size & 0xFFFFFFFFu);
    return TRUE;
}

BOOL SetFileAttributesA(LPCSTR path, DWORD attributes) {
    if (!path) return failWith(ERROR_INVALID_PARAMETER);
    std::string native = toNativePath(path);
    struct stat st;
    if (!statPath(native, st)) return failErrno(native.empty() ? ENOENT : errno, native);
    const bool wantHidden = (attributes & FILE_ATTRIBUTE_HIDDEN) != 0;
    const bool marked = hasHiddenMark(native);
    const std::string leaf = native.substr(native.find_last_of('/') + 1);
    const bool dotName = leaf.size() > 1 && leaf[0] == '.' && leaf != "..";
    // The mark is set if asked for and neither a mark nor a dot name hides the file yet, and
    // removed if present but not asked for. Hiding ".profile" therefore writes nothing.
    if (wantHidden ? !(marked || dotName) : marked) {
        // A user attribute needs write permission even for the owner: lend it for the change.
        const bool lend = isReadOnly(st);
        if (lend && chmod(native.c_str(), (st.st_mode & 07777) | S_IWUSR) != 0) return failErrno(errno, native);
        const int rc = wantHidden ? setxattr(native.c_str(), kHiddenMarkName, "1", 1, 0)
                                  : removexattr(native.c_str(), kHiddenMarkName);
        const int err = rc == 0 ? 0 : errno;
        if (lend) chmod(native.c_str(), st.st_mode & 07777);
        // ENODATA on removal means the mark went away after hasHiddenMark looked, which is the
        // state asked for.
        if (rc != 0 && !(err == ENODATA && !wantHidden)) {
            if (err == ENOTSUP || err == EOPNOTSUPP) return failWith(ERROR_NOT_SUPPORTED);
            return failErrno(err, native);
        }
    }
    bool wantReadOnly = (attributes & FILE_ATTRIBUTE_READONLY) != 0;
    if (wantReadOnly == isReadOnly(st)) return TRUE;
    mode_t mode = st.st_mode & 07777;
    // Setting read-only turns 0664 into 0444. Clearing it with umask 022 turns 0444 into 0644; the
    // owner's bit is added whatever the umask says, or the file could stay read-only.
    if (wantReadOnly) mode &= ~static_cast<mode_t>(0222);
    else mode |= (0222 & ~currentUmask()) | S_IWUSR;
    if (chmod(native.c_str(), mode) != 0) return failErrno(errno, native);
    return TRUE;
}

BOOL CopyFileA(LPCSTR from, LPCSTR to, BOOL failIfExists) {
    if (!from || !to) return failWith(ERROR_INVALID_PARAMETER);
    return copyNative(toNativePath(from), toNativePath(to), failIfExists != FALSE);
}

BOOL MoveFileA(LPCSTR from, LPCSTR to) { return MoveFileExA(from, to, MOVEFILE_COPY_ALLOWED); }

BOOL MoveFileExA(LPCSTR from, LPCSTR to, DWORD flags) {
    if (!from || !to) return failWith(ERROR_INVALID_PARAMETER);
    std::string src = toNativePath(from);
    std::string dst = toNativePath(to);
    struct stat s, d;
    if (!lstatPath(src, s)) return failErrno(src.empty() ? ENOENT : errno, src);
    if (dst.empty()) return failWith(ERROR_PATH_NOT_FOUND);
    bool replace = (flags & MOVEFILE_REPLACE_EXISTING) != 0;
    if (lstatPath(dst, d)) {
        // This test must come before the checks on an existing target, which would refuse a change
        // of case with ERROR_ALREADY_EXISTS.
        if (d.st_dev == s.st_dev && d.st_ino == s.st_ino) {
            // The same file under another case of its name: a rename of the name alone.
            dst = nativeWithLiteralLeaf(to);
            if (dst == src) return TRUE;
            if (rename(src.c_str(), dst.c_str()) != 0) return failErrno(errno, dst);
            return TRUE;
        }
        if (!replace) return failWith(ERROR_ALREADY_EXISTS);
        if (S_ISDIR(d.st_mode) || isReadOnly(d)) return failWith(ERROR_ACCESS_DENIED);
    }
    int r = replace ? rename(src.c_str(), dst.c_str()) : renameNoReplace(src, dst);
    if (r == 0) return TRUE;
    int err = errno;
    if (err == EEXIST) return failWith(ERROR_ALREADY_EXISTS);
    if (err != EXDEV) return failErrno(err, dst);
    // EXDEV means the paths lie on different file systems. Just regular files go on to copy and
    // delete; folders and symbolic links stop here.
    if (!(flags & MOVEFILE_COPY_ALLOWED) || !S_ISREG(s.st_mode)) return failWith(ERROR_NOT_SAME_DEVICE);
    if (!copyNative(src, dst, !replace)) return FALSE;
    // The source goes last, once the complete copy is in place. If it cannot be removed, the call
    // fails and both files remain.
    if (unlink(src.c_str()) != 0) return failErrno(errno, src);
    return TRUE;
}

BOOL DeleteFileA(LPCSTR path) {
    if (!path) return failWith(ERROR_INVALID_PARAMETER);
    std::string native = toNativePath(path);
    struct stat st;
    if (!lstatPath(native, st)) return failErrno(native.empty() ? ENOENT : errno, native);
    if (S_ISDIR(st.st_mode)) return failWith(ERROR_ACCESS_DENIED);
    // unlink checks write permission on the folder, not on the file, so read-only files have to be
    // refused by hand.
    if (S_ISREG(st.st_mode) && isReadOnly(st)) return failWith(ERROR_ACCESS_DENIED);
    if (unlink(native.c_str()) != 0) return failErrno(errno, native);
    return TRUE;
}

BOOL CreateDirectoryA(LPCSTR path, LPSECURITY_ATTRIBUTES) {
    if (!path) return failWith(ERROR_INVALID_PARAMETER);
    std::string native = toNativePath(path);
    if (native.empty()) return failWith(ERROR_PATH_NOT_FOUND);
    if (mkdir(native.c_str(), 0777) != 0) {
        if (errno == ENOENT) return failWith(ERROR_PATH_NOT_FOUND);
        return failWithErrno(errno);
    }
    return TRUE;
}

BOOL RemoveDirectoryA(LPCSTR path) {
    if (!path) return failWith(ERROR_INVALID_PARAMETER);
    std::string native = toNativePath(path);
    struct stat st;
    if (!lstatPath(native, st)) return failErrno(native.empty() ? ENOENT : errno, native);
    if (!S_ISDIR(st.st_mode)) return failWith(ERROR_DIRECTORY);
    if (rmdir(native.c_str()) != 0) {
        // POSIX allows either number for a folder that has contents.
        if (errno == EEXIST || errno == ENOTEMPTY) return failWith(ERROR_DIR_NOT_EMPTY);
        return failWithErrno(errno);
    }
    return TRUE;
}

DWORD GetTempPathA(DWORD bufferLength, LPSTR buffer) {
    std::string p = fromNativePath(nativeTempFolder());
    if (p.empty() || p.back() != '\\') p += '\\';
    // The two results differ by the terminating zero: for a path of 9 characters, a buffer of 9 is
    // left untouched and the result is 10, while a buffer of 10 is filled and the result is 9.
    if (!buffer || bufferLength < p.size() + 1) return static_cast<DWORD>(p.size() + 1);
    std::memcpy(buffer, p.c_str(), p.size() + 1);
    return static_cast<DWORD>(p.size());
}

BOOL FileTimeToSystemTime(const FILETIME* ft, LPSYSTEMTIME st) {
    if (!ft || !st) return failWith(ERROR_INVALID_PARAMETER);
    int64_t us = unixMicrosFromFileTime(*ft);
    // Rounded down so that the milliseconds are not negative: -1 microsecond gives second -1 and
    // 999 milliseconds, just before midnight on 31 December 1969.
    int64_t s = us / 1000000 - (us % 1000000 < 0 ? 1 : 0);
    std::time_t t = static_cast<std::time_t>(s);
    std::tm tm{};
    if (!gmtime_r(&t, &tm)) return failWith(ERROR_INVALID_PARAMETER);
    st->wYear = static_cast<WORD>(tm.tm_year + 1900);
    st->wMonth = static_cast<WORD>(tm.tm_mon + 1);
    st->wDayOfWeek = static_cast<WORD>(tm.tm_wday);
    st->wDay = static_cast<WORD>(tm.tm_mday);
    st->wHour = static_cast<WORD>(tm.tm_hour);
    st->wMinute = static_cast<WORD>(tm.tm_min);
    st->wSecond = static_cast<WORD>(tm.tm_sec);
    st->wMilliseconds = static_cast<WORD>((us - s * 1000000) / 1000);
    return TRUE;
}

BOOL SystemTimeToFileTime(const SYSTEMTIME* st, LPFILETIME ft) {
    // Checked first because timegm would carry values over, such as hour 24 into the next day.
    // wDayOfWeek is ignored, and 1601 is the first year a FILETIME can hold.
    if (!st || !ft || st->wMonth < 1 || st->wMonth > 12 || st->wDay < 1 || st->wDay > 31 ||
        st->wHour > 23 || st->wMinute > 59 || st->wSecond > 59 || st->wMilliseconds > 999 ||
        st->wYear < 1601)
        return failWith(ERROR_INVALID_PARAMETER);
    std::tm tm{};
    tm.tm_year = st->wYear - 1900;
    tm.tm_mon = st->wMonth - 1;
    tm.tm_mday = st->wDay;
    tm.tm_hour = st->wHour;
    tm.tm_min = st->wMinute;
    tm.tm_sec = st->wSecond;
    std::time_t t = timegm(&tm);
    // timegm normalises tm in place: 31 April becomes 1 May, so tm_mday is 1 instead of 31.
    if (tm.tm_mday != st->wDay) return failWith(ERROR_INVALID_PARAMETER);  // 31 April and the like
    *ft = fileTimeFromUnixMicros(static_cast<int64_t>(t) * 1000000 + st->wMilliseconds * 1000);
    return TRUE;
}

namespace {
int64_t utcOffsetMicrosAt(int64_t utcMicros) {
    std::time_t t = static_cast<std::time_t>(utcMicros / 1000000);
    std::tm tm{};
    localtime_r(&t, &tm);
    return static_cast<int64_t>(tm.tm_gmtoff) * 1000000;
}
}  // namespace

BOOL FileTimeToLocalFileTime(const FILETIME* utc, LPFILETIME local) {
    if (!utc || !local) return failWith(ERROR_INVALID_PARAMETER);
    int64_t us = unixMicrosFromFileTime(*utc);
    *local = fileTimeFromUnixMicros(us + utcOffsetMicrosAt(us));
    return TRUE;
}

BOOL LocalFileTimeToFileTime(const FILETIME* local, LPFILETIME utc) {
    if (!local || !utc) return failWith(ERROR_INVALID_PARAMETER);
    int64_t us = unixMicrosFromFileTime(*local);
    // The offset depends on the UTC time still being sought, so the first lookup treats local time
    // as UTC and the second uses the resulting guess. In Berlin, at 01:30 on the night the clocks
    // go forward, the first gives two hours and a guess of 23:30; there the offset is one hour, so
    // the result is 00:30 UTC.
    int64_t guess = us - utcOffsetMicrosAt(us);
    *utc = fileTimeFromUnixMicros(us - utcOffsetMicrosAt(guess));
    return TRUE;
}

LONG CompareFileTime(const FILETIME* a, const FILETIME* b) {
    // Joined into 64 bits, the high half outweighs the low one. The difference is not returned, as
    // it may not fit a LONG.
    uint64_t x = (static_cast<uint64_t>(a->dwHighDateTime) << 32) | a->dwLowDateTime;
    uint64_t y = (static_cast<uint64_t>(b->dwHighDateTime) << 32) | b->dwLowDateTime;
    return x < y ? -1 : (x > y ? 1 : 0);
}
