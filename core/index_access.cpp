// Index opens by catalogue number on an open table: see OpenIndex in table_access.h.
// Kept apart from the table opens because it is the one user of the engine's index half.
#include "core/db_connection.h"
#include "core/file_helpers.h"
#include "core/open_failure.h"
#include "core/record_fields.h"
#include "core/table_access.h"
#include "core/table_catalog.h"
#include "core/user_message.h"
#include "platform/win/clock.h"
#include "platform/xbase/xbase.h"

#include <strings.h>

namespace {

// Opens index files on tables that are already open, selects the tag to search by, and seeks keys
// past deleted records. A catalogue number leads to a file and a tag; the open is tried up to
// three times with errOff set, and errOff and the time limit are reset before returning. The opens
// give 1 for success, -1 when the engine returned neither index nor error, -2 for a refusal or a
// bad argument and -3 for a lost connection or a timeout. OpenIndexedTable joins table and index
// opens, and SeekLive can rebuild a damaged index and search again.
constexpr int kOpenTries = 3;
constexpr DWORD kRetryWaitMillis = 500;
constexpr long kIndexOpenTimeoutSeconds = 15;

}  // namespace

int OpenIndex(CSettlementDoc& doc, DATA4* table, INDEX4** out, int number) {
    if (!out) return -2;
    if (number < 0 || number >= kIndexCatalogSize) {
        *out = nullptr;
        return -2;
    }
    const IndexCatalogEntry& row = IndexCatalog[number];
    return OpenIndexFile(doc, table, out, row.indexFile, row.tagName);
}

int OpenIndexFile(CSettlementDoc& doc, DATA4* table, INDEX4** out, const char* indexFile, const char* tagName) {
    if (!out) return -2;
    if (!indexFile || !tagName) {
        *out = nullptr;
        return -2;
    }
    CString path;
    path.Format("%s\\%s", doc.m_dataBaseDir, indexFile);
    path = CollapseBackslashes(path);

    CODE4* c4 = doc.m_engine;
    if (!EngineInitialised(c4)) {
        ShowMessageBox("No connection", MB_OK);
        doc.m_connectionFailed = 1;
        *out = nullptr;
        return -3;
    }
    c4->errOff = 1;
    if (code4ping(c4) != 0) {
        ShowMessageBox("No connection", MB_OK);
        c4->errOff = 0;
        doc.m_connectionFailed = 1;
        *out = nullptr;
        return -3;
    }
    // The connection failures above return before this limit is set, so they have only errOff to
    // undo; every exit below resets both.
    code4timeoutSet(c4, kIndexOpenTimeoutSeconds);

    int result = -2;
    int lastCode = 0;
    CString lastCause;  // the cause of the last failure in words, when the engine names one
    for (int attempt = 0; attempt < kOpenTries; ++attempt) {
        INDEX4* index = nullptr;
        int code;
        if (!table) {
            // A null table never reaches i4open; this code sends it down the ordinary failure
            // path, ending in the message and -2.
            code = e4parmNull;
        } else {
            index = i4open(table, path);
            *out = index;
            code = d4code(table)->errorCode;
        }
        bool stop = false;
        if (code == 0 && index) {
            d4tagSelect(table, d4tag(table, tagName));
            c4->errOff = 0;
            code4timeoutSet(c4, -1);
            return 1;
        }
        if (code == 0) {
            *out = nullptr;
            error4set(c4, 0);
            lastCode = 0;
            result = -1;
        } else {
            // The cause is read before the next line clears the error it is taken from, and the
            // clearing lets the next try start without an old error.
            lastCause = table ? EngineFailureCause(d4code(table)) : CString();
            if (table) error4set(d4code(table), 0);
            lastCode = code;
            if (code == r4timeout) {
                result = -3;
                stop = true;
            } else {
                result = -2;
            }
        }
        // Three refusals wait 3 x 500 ms = 1.5 s in all. A timeout waits once and ends the tries,
        // since each further one could take another 15 seconds.
        Sleep(kRetryWaitMillis);
        if (stop) break;
    }

    // An open that had to write (a rebuild of its tags) and could not names the cause.
    CString text = OpenFailureText(result, "Index File", path, lastCode);
    if (!lastCause.IsEmpty()) text += "\n\n" + lastCause;
    ShowMessageBox(text, MB_OK);
    c4->errOff = 0;
    code4timeoutSet(c4, -1);
    // Only a timeout asks the main window to close, and only after the user has dismissed the
    // message. Results -1 and -2 leave the program running with m_connectionFailed set.
    if (result == -3) PostMainWindowClose();
    doc.m_connectionFailed = 1;
    return result;
}

int OpenIndex(DATA4* table, INDEX4** out, int number) {
    CSettlementDoc* doc = GetSettlementDoc();
    if (!doc) {
        if (out) *out = nullptr;
        return -2;
    }
    return OpenIndex(*doc, table, out, number);
}

// The quiet form for callers that report for themselves: it shows no message, does not ping the
// server and leaves m_connectionFailed alone. The text goes to `failure` when the tries are used
// up or time out; a bad argument gives -2 without any text.
int OpenIndex(CSettlementDoc& doc, DATA4* table, INDEX4** out, int number, CString* failure) {
    if (!out) return -2;
    *out = nullptr;
    if (number < 0 || number >= kIndexCatalogSize || !table) return -2;
    const IndexCatalogEntry& row = IndexCatalog[number];
    CString path;
    path.Format("%s\\%s", doc.m_dataBaseDir, row.indexFile);
    path = CollapseBackslashes(path);
    CODE4* c4 = d4code(table);
    c4->errOff = 1;
    code4timeoutSet(c4, kIndexOpenTimeoutSeconds);
    int result = -2;
    int lastCode = 0;
    for (int attempt = 0; attempt < kOpenTries; ++attempt) {
        INDEX4* index = i4open(table, path);
        const int code = c4->errorCode;
        if (code == 0 && index) {
            d4tagSelect(table, d4tag(table, row.tagName));
            c4->errOff = 0;
            code4timeoutSet(c4, -1);
            *out = index;
            return 1;
        }
        error4set(c4, 0);
        lastCode = code;
        result = code == 0 ? -1 : code == r4timeout ? -3 : -2;
        if (result == -3) break;
        Sleep(kRetryWaitMillis);
    }
    if (failure) *failure = OpenFailureText(result, "Index File", path, lastCode);
    c4->errOff = 0;
    code4timeoutSet(c4, -1);
    return result;
}

bool OpenIndexedTable(CSettlementDoc& doc, TableHandle& table, int number, const std::vector<int>& indexes) {
    if (OpenTable(doc, table.Slot(), number, 0) != 1) return false;
    for (int index : indexes) {
        // A negative number stands for no index, so a caller may leave an entry of its list
        // unused.
        if (index < 0) continue;
        INDEX4* opened = nullptr;
        // Each open selects its own tag, so the last index in the list sets the order that
        // searches use. If one fails, the table is closed, and the caller never gets it with part
        // of its indexes.
        if (OpenIndex(doc, table.get(), &opened, index) != 1) {
            table.Close();
            return false;
        }
    }
    return true;
}

bool OpenIndexedTable(CSettlementDoc& doc, TableHandle& table, int number, std::initializer_list<int> indexes) {
    return OpenIndexedTable(doc, table, number, std::vector<int>(indexes));
}

bool OpenIndexedTable(CSettlementDoc& doc, TableHandle& table, int number, int index) {
    // The braces matter: they make a list holding `index`, while parentheses with 5 would make
    // five zeros and open catalogue entry 0 five times.
    return OpenIndexedTable(doc, table, number, std::vector<int>{index});
}

TAG4* FindTag(DATA4* table, const char* name) {
    if (!table || !name) return nullptr;
    for (TAG4* t = d4tagNext(table, nullptr); t; t = d4tagNext(table, t))
        if (strcasecmp(t4alias(t), name) == 0) return t;
    return nullptr;
}

bool SeekLive(DATA4* table, const CString& key) {
    // The second pass runs only after a successful re-index, and the user is asked about damage
    // once at most.
    for (int pass = 0; pass < 2; ++pass) {
        // The search uses the table's selected tag. With three records under the key and the first
        // two deleted, d4seekNext moves on to the third, and the table stands on it when true is
        // returned.
        int rc = d4seek(table, key);
        for (; rc == r4success; rc = d4seekNext(table, key))
            if (!d4deleted(table)) return true;
        if (rc != e4index || pass > 0 || !ReportIndexDamage(table)) break;
    }
    return false;
}

CString IndexDamageText(DATA4* table) {
    CString text;
    text.Format("The index of the %s table is damaged: a search found a record that does not carry the key "
                "it was looking for.\n\nShall I re-index the table now?",
                table ? d4alias(table) : "");
    return text;
}

bool ReportIndexDamage(DATA4* table) {
    if (!table) return false;
    CODE4* c4 = d4code(table);
    // The damage error is cleared first, so that d4reindex does not start with it standing and a
    // refusal by the user does not leave it behind.
    error4set(c4, 0);
    if (ShowMessageBox(IndexDamageText(table), MB_YESNO | MB_ICONEXCLAMATION) != IDYES) return false;
    const int rc = d4reindex(table);
    if (rc != 0) {
        CString text;
        text.Format("Unable to reindex %s due to Following Error: %d", d4alias(table), rc);
        ShowMessageBox(text, MB_OK);
        error4set(c4, 0);
        return false;
    }
    ShowMessageBox("Re-indexing Completed", MB_OK);
    return true;
}
