// Win32 file and folder calls over POSIX. Paths are program paths (Windows form, Windows-1252)
// and go through toNativePath. Failures return FALSE (or INVALID_FILE_ATTRIBUTES) and set the
// last error to the code Windows would give, because callers show or test those codes.
#pragma once

#include "platform/win/win_types.h"

#include <cstdint>
#include <string>

#define INVALID_FILE_ATTRIBUTES ((DWORD)-1)
#define FILE_ATTRIBUTE_READONLY 0x00000001
#define FILE_ATTRIBUTE_HIDDEN 0x00000002
#define FILE_ATTRIBUTE_SYSTEM 0x00000004
#define FILE_ATTRIBUTE_DIRECTORY 0x00000010
#define FILE_ATTRIBUTE_ARCHIVE 0x00000020
#define FILE_ATTRIBUTE_NORMAL 0x00000080
#define FILE_ATTRIBUTE_TEMPORARY 0x00000100

#define MOVEFILE_REPLACE_EXISTING 0x00000001
#define MOVEFILE_COPY_ALLOWED 0x00000002
#define MOVEFILE_WRITE_THROUGH 0x00000008

enum GET_FILEEX_INFO_LEVELS { GetFileExInfoStandard };

struct WIN32_FILE_ATTRIBUTE_DATA {
    DWORD dwFileAttributes;
    FILETIME ftCreationTime;
    FILETIME ftLastAccessTime;
    FILETIME ftLastWriteTime;
    DWORD nFileSizeHigh;
    DWORD nFileSizeLow;
};

// Attributes: DIRECTORY for folders; READONLY when nobody has write permission; HIDDEN for a
// name starting with a dot or a file carrying the hidden mark (below); ARCHIVE for every plain
// file, as Windows reports new files.
DWORD GetFileAttributesA(LPCSTR path);
BOOL GetFileAttributesExA(LPCSTR path, GET_FILEEX_INFO_LEVELS level, LPVOID info);
// READONLY: set, it removes every write permission; cleared, it gives back the write
// permissions the umask allows. HIDDEN sets or removes the hidden mark; on a file system
// without user attributes that fails with ERROR_NOT_SUPPORTED (a dot name stays hidden
// whatever is asked). The others are ignored.
BOOL SetFileAttributesA(LPCSTR path, DWORD attributes);
// Copies contents, permissions and the modification time. The copy is written beside the
// target and renamed over it, so a reader never sees half a file. A read-only or folder
// target is refused (ERROR_ACCESS_DENIED); failIfExists gives ERROR_FILE_EXISTS.
BOOL CopyFileA(LPCSTR from, LPCSTR to, BOOL failIfExists);
// MoveFile = MoveFileEx with MOVEFILE_COPY_ALLOWED: an existing target fails with
// ERROR_ALREADY_EXISTS; a file moves across file systems by copy and delete, a folder not.
BOOL MoveFileA(LPCSTR from, LPCSTR to);
BOOL MoveFileExA(LPCSTR from, LPCSTR to, DWORD flags);
// Refuses folders and read-only files (ERROR_ACCESS_DENIED), as Windows does.
BOOL DeleteFileA(LPCSTR path);
BOOL CreateDirectoryA(LPCSTR path, LPSECURITY_ATTRIBUTES security);
BOOL RemoveDirectoryA(LPCSTR path);
// The user's temporary folder with a final backslash. Returns the length written without
// the terminating zero, or the size needed (with it) when the buffer is too small.
DWORD GetTempPathA(DWORD bufferLength, LPSTR buffer);

inline DWORD GetFileAttributes(LPCSTR p) { return GetFileAttributesA(p); }
inline BOOL GetFileAttributesEx(LPCSTR p, GET_FILEEX_INFO_LEVELS l, LPVOID i) { return GetFileAttributesExA(p, l, i); }
inline BOOL SetFileAttributes(LPCSTR p, DWORD a) { return SetFileAttributesA(p, a); }
inline BOOL CopyFile(LPCSTR f, LPCSTR t, BOOL e) { return CopyFileA(f, t, e); }
inline BOOL MoveFile(LPCSTR f, LPCSTR t) { return MoveFileA(f, t); }
inline BOOL MoveFileEx(LPCSTR f, LPCSTR t, DWORD fl) { return MoveFileExA(f, t, fl); }
inline BOOL DeleteFile(LPCSTR p) { return DeleteFileA(p); }
inline BOOL CreateDirectory(LPCSTR p, LPSECURITY_ATTRIBUTES s) { return CreateDirectoryA(p, s); }
inline BOOL RemoveDirectory(LPCSTR p) { return RemoveDirectoryA(p); }
inline DWORD GetTempPath(DWORD n, LPSTR b) { return GetTempPathA(n, b); }

BOOL FileTimeToSystemTime(const FILETIME* fileTime, LPSYSTEMTIME systemTime);
BOOL SystemTimeToFileTime(const SYSTEMTIME* systemTime, LPFILETIME fileTime);
// Local time in the program's time zone (TZ), daylight saving as it applies at that moment.
BOOL FileTimeToLocalFileTime(const FILETIME* utc, LPFILETIME local);
BOOL LocalFileTimeToFileTime(const FILETIME* local, LPFILETIME utc);
LONG CompareFileTime(const FILETIME* a, const FILETIME* b);

namespace win {

FILETIME fileTimeFromUnixMicros(int64_t micros);
int64_t unixMicrosFromFileTime(const FILETIME& ft);

// Times of a file by path. The creation time is the file system's birth time where it
// records one, else the modification time. Any pointer may be null.
BOOL getFileTimes(LPCSTR path, LPFILETIME creation, LPFILETIME lastAccess, LPFILETIME lastWrite);
// Sets the access and modification times; a null pointer leaves that time. The creation
// time cannot be set on Linux and is not a parameter.
BOOL setFileTimes(LPCSTR path, const FILETIME* lastAccess, const FILETIME* lastWrite);

// The native temporary folder GetTempPath names.
std::string nativeTempFolder();
// The hidden attribute of a file whose name has no leading dot: the user extended attribute
// "user.norva.hidden" holding "1", kept by the file through renames and reopenings.
inline constexpr const char* kHiddenMarkName = "user.norva.hidden";
bool hasHiddenMark(const std::string& nativePath);

}  // namespace win
