// Last-error storage and error texts.
#include "platform/win/win_error.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace {
// Keeps one Win32 error code per thread and turns such codes into English text. A failing call
// stores its code through failWith, or through failWithErrno, which first maps an errno value with
// errorFromErrno; both return FALSE so that the caller can return their result directly. Later the
// same thread reads the code with GetLastError and can pass it to FormatMessageA, which takes the
// wording from errorText and adds the line end. A FormatMessageA call that succeeds leaves the
// stored code alone, while one that fails replaces it.
thread_local DWORD t_lastError = 0;

struct ErrorText {
    DWORD code;
    const char* text;
};
// Searched from the top by errorText, so the first row with a code wins. A code that has no row
// still gets the "Unknown error" text. The texts carry no line end because FormatMessageA appends
// one.
constexpr ErrorText kTexts[] = {
    {ERROR_SUCCESS, "The operation completed successfully."},
    {ERROR_INVALID_FUNCTION, "Incorrect function."},
    {ERROR_FILE_NOT_FOUND, "The system cannot find the file specified."},
    {ERROR_PATH_NOT_FOUND, "The system cannot find the path specified."},
    {ERROR_TOO_MANY_OPEN_FILES, "The system cannot open the file."},
    {ERROR_ACCESS_DENIED, "Access is denied."},
    {ERROR_INVALID_HANDLE, "The handle is invalid."},
    {ERROR_NOT_ENOUGH_MEMORY, "Not enough memory resources are available to process this command."},
    {ERROR_BAD_FORMAT, "An attempt was made to load a program with an incorrect format."},
    {ERROR_INVALID_DATA, "The data is invalid."},
    {ERROR_OUTOFMEMORY, "Not enough memory resources are available to complete this operation."},
    {ERROR_NOT_SAME_DEVICE, "The system cannot move the file to a different disk drive."},
    {ERROR_WRITE_PROTECT, "The media is write protected."},
    {ERROR_SHARING_VIOLATION, "The process cannot access the file because it is being used by another process."},
    {ERROR_LOCK_VIOLATION, "The process cannot access the file because another process has locked a portion of the file."},
    {ERROR_HANDLE_DISK_FULL, "The disk is full."},
    {ERROR_NOT_SUPPORTED, "The request is not supported."},
    {ERROR_FILE_EXISTS, "The file exists."},
    {ERROR_INVALID_PARAMETER, "The parameter is incorrect."},
    {ERROR_BROKEN_PIPE, "The pipe has been ended."},
    {ERROR_BUFFER_OVERFLOW, "The file name is too long."},
    {ERROR_DISK_FULL, "There is not enough space on the disk."},
    {ERROR_INSUFFICIENT_BUFFER, "The data area passed to a system call is too small."},
    {ERROR_INVALID_NAME, "The filename, directory name, or volume label syntax is incorrect."},
    {ERROR_MOD_NOT_FOUND, "The specified module could not be found."},
    {ERROR_PROC_NOT_FOUND, "The specified procedure could not be found."},
    {ERROR_DIR_NOT_EMPTY, "The directory is not empty."},
    {ERROR_BUSY, "The requested resource is in use."},
    {ERROR_ALREADY_EXISTS, "Cannot create a file when that file already exists."},
    {ERROR_BAD_EXE_FORMAT, "The file is not a valid application."},
    {ERROR_FILENAME_EXCED_RANGE, "The filename or extension is too long."},
    {ERROR_MORE_DATA, "More data is available."},
    {ERROR_NO_MORE_ITEMS, "No more data is available."},
    {ERROR_DIRECTORY, "The directory name is invalid."},
    {ERROR_CANTOPEN, "The configuration registry key could not be opened."},
    {ERROR_CANTREAD, "The configuration registry key could not be read."},
    {ERROR_CANTWRITE, "The configuration registry key could not be written."},
    {ERROR_REGISTRY_CORRUPT, "The configuration registry database is corrupt."},
    {ERROR_KEY_DELETED, "Illegal operation attempted on a registry key that has been marked for deletion."},
    {ERROR_DLL_INIT_FAILED, "A dynamic link library (DLL) initialization routine failed."},
    {ERROR_NO_ASSOCIATION, "No application is associated with the specified file for this operation."},
    {ERROR_NOT_FOUND, "Element not found."},
    {ERROR_CANCELLED, "The operation was canceled by the user."},
};
}  // namespace

// Reading does not clear the code; it stays until this thread stores another one.
DWORD GetLastError() { return t_lastError; }
void SetLastError(DWORD code) { t_lastError = code; }

// The source, language and argument list are unnamed and have no effect. The returned length
// counts CR LF but not the terminating zero: code 5 gives "Access is denied.", 17 characters, so
// the result is 19 and the text takes 20 bytes.
DWORD FormatMessageA(DWORD flags, LPCVOID, DWORD messageId, DWORD, LPSTR buffer, DWORD size, void*) {
    // The null test covers both modes, since the allocating mode also writes through buffer,
    // storing the new pointer there.
    if (!(flags & FORMAT_MESSAGE_FROM_SYSTEM) || !buffer) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    std::string text = win::errorText(messageId) + "\r\n";
    // Here size is not consulted, as the block is made to fit. It comes from malloc because
    // LocalFree releases it with free.
    if (flags & FORMAT_MESSAGE_ALLOCATE_BUFFER) {
        char* mem = static_cast<char*>(std::malloc(text.size() + 1));
        if (!mem) {
            SetLastError(ERROR_NOT_ENOUGH_MEMORY);
            return 0;
        }
        std::memcpy(mem, text.c_str(), text.size() + 1);
        *reinterpret_cast<char**>(buffer) = mem;
        return static_cast<DWORD>(text.size());
    }
    // Room for the terminating zero is required: for code 5 a size of 19 is refused and 20 is
    // enough. A refusal leaves the buffer untouched rather than cutting the text short.
    if (text.size() + 1 > size) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    std::memcpy(buffer, text.c_str(), text.size() + 1);
    return static_cast<DWORD>(text.size());
}

// Takes only memory that came from malloc, such as the block FormatMessageA allocates. Null is
// accepted because free ignores it.
void* LocalFree(void* memory) {
    std::free(memory);
    return nullptr;
}

namespace win {

// Several errno values share one Win32 code, so the original errno cannot be recovered from the
// result.
DWORD errorFromErrno(int err) {
    switch (err) {
        case 0: return ERROR_SUCCESS;
        case ENOENT: return ERROR_FILE_NOT_FOUND;
        case ENOTDIR: return ERROR_PATH_NOT_FOUND;
        case EACCES:
        case EPERM:
        case EISDIR: return ERROR_ACCESS_DENIED;
        case EROFS: return ERROR_WRITE_PROTECT;
        case EEXIST: return ERROR_ALREADY_EXISTS;
        case ENOTEMPTY: return ERROR_DIR_NOT_EMPTY;
        case ENOSPC:
        case EDQUOT: return ERROR_DISK_FULL;
        case EMFILE:
        case ENFILE: return ERROR_TOO_MANY_OPEN_FILES;
        case ENOMEM: return ERROR_NOT_ENOUGH_MEMORY;
        case EINVAL: return ERROR_INVALID_PARAMETER;
        case ENAMETOOLONG: return ERROR_FILENAME_EXCED_RANGE;
        case EXDEV: return ERROR_NOT_SAME_DEVICE;
        case EBUSY: return ERROR_BUSY;
        case ETXTBSY: return ERROR_SHARING_VIOLATION;
        // On Linux EWOULDBLOCK has the same value as EAGAIN, so it is covered here and a case of
        // its own would not compile.
        case EAGAIN: return ERROR_LOCK_VIOLATION;
        case EPIPE: return ERROR_BROKEN_PIPE;
        case ENOSYS:
        case EOPNOTSUPP: return ERROR_NOT_SUPPORTED;
        case ENOEXEC: return ERROR_BAD_EXE_FORMAT;
        // An errno without a case still gives a nonzero code, so a failure is not stored as
        // success.
        default: return ERROR_INVALID_FUNCTION;
    }
}

// Pass errno on at once, before another library call can change it. A value of 0 stores
// ERROR_SUCCESS and still returns FALSE.
BOOL failWithErrno(int err) {
    SetLastError(errorFromErrno(err));
    return FALSE;
}

BOOL failWith(DWORD code) {
    SetLastError(code);
    return FALSE;
}

// Succeeds for every code and leaves the last error alone: 5 gives "Access is denied.", while 9999
// has no row and gives "Unknown error 9999".
std::string errorText(DWORD code) {
    for (const auto& t : kTexts)
        if (t.code == code) return t.text;
    return "Unknown error " + std::to_string(code);
}

}  // namespace win
