// The engine connection's life: see db_connection.h.
#include "core/db_connection.h"

#include "core/file_helpers.h"
#include "core/settings.h"
#include "core/staged_restore.h"
#include "core/user_message.h"
#include "platform/win/files.h"
#include "platform/win/paths.h"
#include "platform/xbase/xbase.h"

#include <mutex>

namespace {

std::mutex g_promptMutex;
// Function-local, so a prompt installed by another folder's static initialisation is never
// overwritten by this file's own.
ServerNamePrompt& InstalledPrompt() {
    static ServerNamePrompt prompt;
    return prompt;
}

// Ends the engine when the session is destroyed: every table still open and the server
// connection go with it.
void EndEngine(CSettlementDoc& doc) {
    if (EngineInitialised(doc.m_engine)) code4initUndo(doc.m_engine);
}

void Disconnect(CSettlementDoc& doc) {
    doc.m_disconnected = 1;
    if (EngineInitialised(doc.m_engine)) {
        code4close(doc.m_engine);
        code4initUndo(doc.m_engine);
    }
}

// The embedded engine reaches its data through the database folder; the server address
// keeps its role ("LOCALHOST" is the server machine).
int ConnectEngine(CSettlementDoc& doc) {
    CODE4* c4 = doc.m_engine;
    if (!EngineInitialised(c4)) return e4connect;
    code4dataFolderSet(c4, doc.m_dataBaseDir);
    // A restore cut short is put back before any table of the folder is read.
    RecoverStagedRestore(win::toNativePath(doc.m_dataBaseDir.str()));
    // A failed connect is reported by the caller, in the program's own words.
    c4->errOff = 1;
    int rc = code4connect(c4, doc.m_serverAddress, "23165", "PUBLIC", "", nullptr);
    c4->errOff = 0;
    return rc;
}

void ResetConnectionOptions(CODE4* c4) {
    c4->memSizeMemo = 512;
    c4->memStartBlock = 0;
    c4->memStartData = 0;
    c4->memStartIndex = 0;
    c4->memStartTag = 0;
}

void DeleteEngineLog(const CString& path) {
    DWORD attributes = GetFileAttributes(path);
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY)) return;
    if (attributes & FILE_ATTRIBUTE_READONLY) SetFileAttributes(path, attributes & ~DWORD(FILE_ATTRIBUTE_READONLY));
    DeleteFile(path);
}

void MarkConnected(CSettlementDoc& doc) {
    doc.m_disconnected = 0;
    doc.m_engine->errOff = 0;
    code4timeoutSet(doc.m_engine, -1);
    doc.m_connectionFailed = 0;
}

}  // namespace

bool EngineInitialised(const CODE4* engine) { return engine && engine->impl; }

int InitEngine(CODE4* engine) {
    if (!engine) return e4parmNull;
    if (EngineInitialised(engine)) code4initUndo(engine);
    return code4initLow(engine, nullptr, XB4VERSION, long(sizeof(CODE4)));
}

void PrepareEngine(CSettlementDoc& doc, bool freshLog) {
    std::lock_guard<std::recursive_mutex> lock(doc.m_connectionMutex);
    doc.m_engineShutdown = &EndEngine;
    if (InitEngine(doc.m_engine) != 0) return;
    CODE4* c4 = doc.m_engine;
    if (freshLog) {
        // A missing log is the normal case: the engine need not report it.
        c4->errOff = 1;
        CString path;
        path.Format("%s\\c4.log", doc.m_scratchFolder);
        path = CollapseBackslashes(path);
        DeleteEngineLog(path);
        if (code4logOpen(c4, path, "user1") != 0) {
            error4set(c4, 0);
            // A log that cannot be created is not reported: the engine works without it.
            if (code4logCreate(c4, path, "user1") != 0) error4set(c4, 0);
        }
        c4->errOff = 0;
    }
    ResetConnectionOptions(c4);
}

void ConnectDatabaseServer(CSettlementDoc& doc) {
    std::lock_guard<std::recursive_mutex> lock(doc.m_connectionMutex);
    if (doc.m_connectionFailed) Disconnect(doc);
    if (!doc.m_disconnected) return;
    PrepareEngine(doc, true);
    int rc = ConnectEngine(doc);
    if (rc != 0) {
        CString text;
        text.Format("CodeBase Server %s cannot be located - Error Code %d.\nPlease email Ferrowin and restart Norva Plus",
                    doc.m_serverAddress, rc);
        ShowMessageBox(text, MB_OK);
        return;
    }
    MarkConnected(doc);
}

void ReleaseConnection(CSettlementDoc& doc) {
    std::lock_guard<std::recursive_mutex> lock(doc.m_connectionMutex);
    doc.m_connectionFailed = 0;
    if (doc.m_workstationMode && !doc.m_printJobActive) Disconnect(doc);
}

void ReleaseCurrentConnection() {
    if (CSettlementDoc* doc = GetSettlementDoc()) ReleaseConnection(*doc);
}

void SetPrintJobActive(CSettlementDoc& doc, int active) {
    std::lock_guard<std::recursive_mutex> lock(doc.m_connectionMutex);
    doc.m_printJobActive = active;
}

ServerNamePrompt SetServerNamePrompt(ServerNamePrompt prompt) {
    std::lock_guard<std::mutex> lock(g_promptMutex);
    ServerNamePrompt previous = std::move(InstalledPrompt());
    InstalledPrompt() = std::move(prompt);
    return previous;
}

bool ConnectAtStart(CSettlementDoc& doc, bool secondAddress) {
    std::lock_guard<std::recursive_mutex> lock(doc.m_connectionMutex);
    int rc = ConnectEngine(doc);
    bool connected = rc == 0;
    if (!connected) {
        ServerNamePrompt prompt;
        {
            std::lock_guard<std::mutex> promptLock(g_promptMutex);
            prompt = InstalledPrompt();
        }
        for (;;) {
            CString text;
            text.Format("CodeBase Server %s cannot be located - Error Code %d.\nPlease Check that you have the right name or that it has been started",
                        doc.m_serverAddress, rc);
            ShowMessageBox(text, MB_OK);
            doc.m_workstationMode = 1;
            ReleaseConnection(doc);
            PrepareEngine(doc, false);
            CString address = doc.m_serverAddress;
            if (!prompt || !prompt("Codebase Server:", address)) {
                doc.m_disconnected = 1;
                break;
            }
            doc.m_serverAddress = address;
            rc = ConnectEngine(doc);
            if (rc == 0) {
                connected = true;
                WriteSettingString("Settings", secondAddress ? "ServerAddress2" : "ServerAddress", address);
                doc.m_printServer = address;
                doc.m_settlementServer = address;
                break;
            }
        }
        doc.m_workstationMode = 0;
    }
    if (!connected) {
        PostMainWindowClose();
        return false;
    }
    MarkConnected(doc);
    return true;
}
