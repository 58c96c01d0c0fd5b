// Table opens by catalogue number, the checked record operations and the field writers:
// see table_access.h.
#include "core/table_access.h"

#include "core/db_connection.h"
#include "core/file_helpers.h"
#include "core/open_failure.h"
#include "core/table_catalog.h"
#include "core/user_message.h"
#include "platform/win/clock.h"
#include "platform/win/paths.h"
#include "platform/xbase/xbase.h"

#include <cerrno>
#include <cstring>

namespace {

// Opens the office's tables by catalogue number and puts every failure of an open or a checked
// record call into words. The session overload of OpenTable checks the number, connects, builds
// the path and tries d4open up to three times; the overload with its own engine follows the same
// steps but hands its text back and shows nothing. Two pieces of state link the calls:
// m_connectionFailed makes later session opens return at once, and g_readOnlyFolder, set by a
// session open, changes what ShowEngineError says about a refused write.
constexpr int kOpenTries = 3;
constexpr DWORD kRetryWaitMillis = 500;
constexpr long kTableOpenTimeoutSeconds = 10;

CString WithEngineCauseText(const CString& text, const CString& cause) {
    return cause.IsEmpty() ? text : text + "\n\n" + cause;
}

// Sets fixed values, not saved ones: an errOff or time-out that the caller had chosen for this
// connection is gone after an open. Each way out of the retry loops must pass through here.
void RestoreEngine(CODE4* c4) {
    c4->errOff = 0;
    code4timeoutSet(c4, -1);
}

// Whether the last table opened came open for reading only: its folder refuses writes.
bool g_readOnlyFolder = false;

}  // namespace

// The flag, the slot and the number are tested before the connection is made, so a bad number
// costs no server call and does not mark the session as failed. While the flag is set the slot
// keeps its old value, so callers start with a null handle.
int OpenTable(CSettlementDoc& doc, DATA4** out, int number, int quiet) {
    if (doc.m_connectionFailed) return -1;
    if (!out) return -2;
    if (!IsCatalogTable(number)) {
        // A number outside the catalogue names no file: nothing to open or retry.
        *out = nullptr;
        return -2;
    }
    ConnectDatabaseServer(doc);
    CODE4* c4 = doc.m_engine;
    if (!EngineInitialised(c4) || code4ping(c4) != 0) {
        // Shown even when `quiet` is set. The flag set next makes later opens return -1 without
        // another box.
        ShowMessageBox("No connection", MB_OK);
        doc.m_connectionFailed = 1;
        *out = nullptr;
        return -3;
    }

    CString path;
    // For number 27 and the folder C:\office this gives C:\office\vededove\agenda.dbf.
    path.Format("%s\\%s", doc.m_dataBaseDir, TableCatalog[number]);
    path = CollapseBackslashes(path);

    c4->errOff = 1;
    code4timeoutSet(c4, kTableOpenTimeoutSeconds);
    int result = -2;
    int lastCode = 0;
    CString lastCause;  // the cause of the last failure in words, when the engine names one
    for (int attempt = 0; attempt < kOpenTries; ++attempt) {
        DATA4* table = d4open(c4, path);
        *out = table;
        int code = c4->errorCode;
        // With errOpen on, only negative codes count as errors here. A positive code becomes 0,
        // and the handle alone then decides between success and -1.
        if (c4->errOpen && code >= 0) code = 0;
        bool stop = false;
        if (code != 0) {
            // Read before error4set clears the pending error, since the cause belongs to that
            // error.
            lastCause = EngineFailureCause(c4);
            error4set(c4, 0);
            // An error with a handle still gives the handle back, so it is never left open.
            if (table) d4close(table);
            *out = nullptr;
            lastCode = code;
            if (code == r4timeout) {
                result = -3;
                stop = true;
            } else {
                result = -2;
            }
        } else if (table) {
            RestoreEngine(c4);
            // Remembers only the table opened last through the session. The overload for another
            // connection leaves it alone.
            g_readOnlyFolder = d4readOnly(table) != 0;
            d4top(table);
            return 1;
        } else {
            *out = nullptr;
            error4set(c4, 0);
            doc.m_connectionFailed = 1;
            lastCode = 0;
            result = -1;
        }
        // The wait also follows the last try and a time-out: three failed opens sleep 3 x 500 =
        // 1500 ms in all, a time-out on the first try 500 ms.
        Sleep(kRetryWaitMillis);
        if (stop) break;
    }

    // An open that had to write (a rebuild of its index) and could not names the cause.
    CString text = WithEngineCauseText(OpenFailureText(result, "DBF File", path, lastCode), lastCause);
    if (!quiet) {
        text += kOpenFailureClosingLine;
        ShowMessageBox(text, MB_OK);
    }
    RestoreEngine(c4);
    if (result == -3) {
        doc.m_connectionFailed = 1;
        PostMainWindowClose();
    }
    return result;
}

// Added to the session's message box only; text returned through `failure` does not carry it.
const char* const kOpenFailureClosingLine = "\nPlease return to main screen and then try again.";

// A result of -1 comes with code 0 from both openers, so that message ends in "Res 0". Any result
// other than -1 and -2 gets the time-out wording.
CString OpenFailureText(int result, const char* what, const CString& programPath, int code) {
    const CString path = win::displayPath(programPath.str()).c_str();
    CString text;
    if (result == -1)
        text.Format("%s is not a valid %s: Res %d", path, what, code);
    else if (result == -2)
        text.Format("Cannot open %s: Res %d", path, code);
    else
        text.Format("Timed out opening %s: Res %d. Please contact Ferrowin and advise them. Program will attempt to logout",
                    path, code);
    return text;
}

// Takes nothing but the folder from `doc`. A null slot or a number outside the catalogue returns
// -2 with `failure` unwritten, so callers go by the result and not by the text.
int OpenTable(CSettlementDoc& doc, CODE4* c4, DATA4** out, int number, CString* failure) {
    if (!out) return -2;
    *out = nullptr;
    if (!IsCatalogTable(number)) return -2;
    CString path;
    path.Format("%s\\%s", doc.m_dataBaseDir, TableCatalog[number]);
    path = CollapseBackslashes(path);
    if (!EngineInitialised(c4) || code4ping(c4) != 0) {
        if (failure) *failure = "No connection";
        return -3;
    }
    c4->errOff = 1;
    code4timeoutSet(c4, kTableOpenTimeoutSeconds);
    int result = -2;
    int lastCode = 0;
    for (int attempt = 0; attempt < kOpenTries; ++attempt) {
        DATA4* table = d4open(c4, path);
        int code = c4->errorCode;
        if (c4->errOpen && code >= 0) code = 0;
        if (code == 0 && table) {
            RestoreEngine(c4);
            d4top(table);
            *out = table;
            return 1;
        }
        error4set(c4, 0);
        if (table) d4close(table);
        lastCode = code;
        // No error but no handle gives -1, a time-out -3, anything else -2. A time-out leaves the
        // loop before the sleep.
        result = code == 0 ? -1 : code == r4timeout ? -3 : -2;
        if (result == -3) break;
        Sleep(kRetryWaitMillis);
    }
    if (failure) *failure = OpenFailureText(result, "DBF File", path, lastCode);
    RestoreEngine(c4);
    return result;
}

int OpenTable(DATA4** out, int number, int quiet) {
    CSettlementDoc* doc = GetSettlementDoc();
    if (!doc) {
        if (out) *out = nullptr;
        return -2;
    }
    return OpenTable(*doc, out, number, quiet);
}

// Works from the operating system's error number, not the engine's code. A quota or file size
// limit reads as a full disk, and a refused permission as a read-only folder; a null engine gives
// the empty text.
CString EngineFailureCause(CODE4* c4) {
    switch (c4 ? error4osCode(c4) : 0) {
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return "The disk holding the data folder is full";
    case EIO: return "The data folder could not be written (input/output error)";
    case EROFS:
    case EACCES:
    case EPERM: return "The data folder is read-only";
    default: return CString();
    }
}

CString WithEngineCause(const CString& text, CODE4* c4) { return WithEngineCauseText(text, EngineFailureCause(c4)); }

CString ReadOnlyFolderText(const CString& folder) {
    return "The data folder " + folder + " is read-only: records can be looked at, but nothing can be saved.";
}

// The cause is taken from the session's connection, whichever table failed, and before the box
// opens.
int ShowEngineError(int code, const char* operation) {
    CSettlementDoc* doc = GetSettlementDoc();
    const CString cause = EngineFailureCause(doc ? doc->m_engine : nullptr);
    CString text;
    if (code == e4write && g_readOnlyFolder) {
        text.Format("Error %d when performing %s\n\n", code, operation ? operation : "");
        ShowMessageBox(text + ReadOnlyFolderText(doc ? doc->m_dataBaseDir : CString()), MB_OK, "Error");
        return code;
    }
    if (cause.IsEmpty())
        text.Format("Error %d when performing %s\n\nPlease contact Ferrowin with FULL details of this error", code,
                    operation ? operation : "");
    else
        text.Format("Error %d when performing %s\n\n%s\n\nPlease contact Ferrowin with FULL details of this error",
                    code, operation ? operation : "", static_cast<const char*>(cause));
    ShowMessageBox(text, MB_OK, "Error");
    return code;
}

int UnlockAfterWrite(DATA4* table, bool failedBefore) {
    if (!table) return 0;
    const int rc = d4unlock(table);
    if (rc != 0 && !failedBefore) ShowEngineError(rc, "unlock");
    // Cleared after the message, because ShowEngineError still needs the pending error to find its
    // cause. It is cleared even when `failedBefore` keeps the message back.
    if (rc != 0) error4set(d4code(table), 0);
    return rc;
}

namespace {

// Any code but 0 is reported, positive return codes as well as negative errors.
int Checked(int code, const char* operation) { return code == 0 ? 0 : ShowEngineError(code, operation); }

}  // namespace

int AppendRecordChecked(DATA4* table) { return Checked(d4append(table), "append"); }
// Only readies the record buffer; the record joins the table when AppendRecordChecked follows,
// once the fields are filled.
int AppendStartChecked(DATA4* table, int useMemoEntries) {
    return Checked(d4appendStart(table, useMemoEntries), "appendStart");
}
int GoRecordChecked(DATA4* table, long recordNumber) { return Checked(d4go(table, recordNumber), "go"); }
int FlushRecordChecked(DATA4* table) { return Checked(d4flush(table), "flush"); }
int MemoCompressChecked(DATA4* table) { return Checked(d4memoCompress(table), "memoCompress"); }
int PackTableChecked(DATA4* table) { return Checked(d4pack(table), "pack"); }

// `length` counts bytes, and a null text empties the field whatever `length` says. The text is
// assigned before the width is compared, so -1 means cut, not refused: 12 bytes for a field of 10
// return -1, exactly 10 return 0.
int AssignFieldTextN(FIELD4* field, const char* text, unsigned length) {
    if (!field) return -1;
    if (!text) {
        text = "";
        length = 0;
    }
    f4memoAssignN(field, text, length);
    int type = f4type(field);
    if (type == r4memo || type == r4memoBin) return 0;
    return length > f4len(field) ? -1 : 0;
}

int AssignFieldText(FIELD4* field, const char* text) {
    return AssignFieldTextN(field, text, text ? unsigned(std::strlen(text)) : 0);
}
