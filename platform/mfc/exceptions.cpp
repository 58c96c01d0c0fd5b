// The class library's exceptions: messages, errno mapping and the AfxThrow helpers.
#include "platform/mfc/exceptions.h"

#include "platform/win/win_error.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

// Turns failures into heap-allocated exceptions and turns those back into readable text. File
// errors pass through one chain: an errno becomes a Win32 code, the code becomes a cause, and the
// cause later selects the message. GetErrorMessage works for the whole family because it asks the
// virtual GetMessageText for the wording and only does the copying itself.
IMPLEMENT_DYNAMIC(CException, CObject)
IMPLEMENT_DYNAMIC(CMemoryException, CException)
IMPLEMENT_DYNAMIC(CNotSupportedException, CException)
IMPLEMENT_DYNAMIC(CInvalidArgException, CException)
IMPLEMENT_DYNAMIC(CUserException, CException)
IMPLEMENT_DYNAMIC(CFileException, CException)

BOOL CException::GetErrorMessage(LPTSTR lpszError, UINT nMaxError, UINT* pnHelpContext) const {
    if (pnHelpContext) *pnHelpContext = 0;
    const CString text = GetMessageText();
    if (lpszError && nMaxError > 0) {
        // One byte is kept for the NUL, so a buffer of 10 gets at most 9 characters and longer
        // text is cut.
        const size_t n = std::min(static_cast<size_t>(nMaxError - 1), static_cast<size_t>(text.GetLength()));
        std::memcpy(lpszError, text.GetString(), n);
        lpszError[n] = '\0';
    }
    // FALSE means there is no text, as for CUserException, which inherits the empty base message;
    // the buffer then holds an empty string.
    return !text.IsEmpty();
}

void CException::Delete() {
    // The object may be gone after this, so the caller must not touch it again.
    if (m_bAutoDelete) delete this;
}

CString CMemoryException::GetMessageText() const { return "Out of memory."; }
CString CNotSupportedException::GetMessageText() const { return "Unsupported operation was attempted."; }
CString CInvalidArgException::GetMessageText() const { return "Encountered an improper argument."; }

CString CFileException::GetMessageText() const {
    // Indexed by the cause enum, so entries must keep the enum's order and number: fileNotFound is
    // 2 and picks "%s was not found."
    static const char* const kTexts[] = {
        "No error occurred.",
        "An unknown error occurred while accessing %s.",
        "%s was not found.",
        "%s contains an invalid path.",
        "%s could not be opened because there are too many open files.",
        "Access to %s was denied.",
        "An invalid file handle was associated with %s.",
        "%s could not be removed because it is the current directory.",
        "%s could not be created because the directory is full.",
        "Seek failed on %s",
        "A hardware I/O error was reported while accessing %s.",
        "A sharing violation occurred while accessing %s.",
        "A locking violation occurred while accessing %s.",
        "Disk full while accessing %s.",
        "An attempt was made to access %s past its end.",
    };
    // A cause outside the enum, such as 15, would read past the table, so it becomes
    // genericException.
    const int cause = (m_cause >= none && m_cause <= endOfFile) ? m_cause : genericException;
    CString name = m_strFileName.IsEmpty() ? CString("an unnamed file") : m_strFileName;
    CString text;
    text.Format(kTexts[cause], name);
    return text;
}

// Several codes share a cause, so the exact reason survives only in m_lOsError. No code here
// yields badSeek, directoryFull or endOfFile; those must be thrown by cause.
int CFileException::OsErrorToException(LONG lOsError) {
    switch (lOsError) {
    case ERROR_SUCCESS: return none;
    case ERROR_FILE_NOT_FOUND: return fileNotFound;
    case ERROR_PATH_NOT_FOUND: case ERROR_INVALID_NAME: case ERROR_FILENAME_EXCED_RANGE: return badPath;
    case ERROR_TOO_MANY_OPEN_FILES: return tooManyOpenFiles;
    case ERROR_ACCESS_DENIED: case ERROR_WRITE_PROTECT: case ERROR_ALREADY_EXISTS: case ERROR_FILE_EXISTS:
        return accessDenied;
    case ERROR_INVALID_HANDLE: return invalidFile;
    case ERROR_DIR_NOT_EMPTY: return removeCurrentDir;
    case ERROR_SHARING_VIOLATION: case ERROR_BUSY: return sharingViolation;
    case ERROR_LOCK_VIOLATION: return lockViolation;
    case ERROR_DISK_FULL: case ERROR_HANDLE_DISK_FULL: return diskFull;
    case ERROR_CANTREAD: case ERROR_CANTWRITE: return hardIO;
    default: return genericException;
    }
}

void CFileException::ThrowOsError(LONG lOsError, LPCTSTR lpszFileName) {
    // Code 0 makes this return normally, so a caller that must not continue needs its own throw
    // after it.
    if (lOsError != 0) AfxThrowFileException(OsErrorToException(lOsError), lOsError, lpszFileName);
}

void CFileException::ThrowErrno(int nErrno, LPCTSTR lpszFileName) {
    // The exception therefore carries the Win32 code in m_lOsError, not the errno.
    ThrowOsError(static_cast<LONG>(win::errorFromErrno(nErrno)), lpszFileName);
}

// These helpers leave auto-delete at its default of TRUE, which is what makes the catcher's
// Delete() free the object.
void AfxThrowMemoryException() { throw new CMemoryException; }
void AfxThrowNotSupportedException() { throw new CNotSupportedException; }
void AfxThrowInvalidArgException() { throw new CInvalidArgException; }
void AfxThrowUserException() { throw new CUserException; }
void AfxThrowFileException(int cause, LONG lOsError, LPCTSTR lpszFileName) {
    throw new CFileException(cause, lOsError, lpszFileName);
}
