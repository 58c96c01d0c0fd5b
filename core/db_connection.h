// The session's one connection to the database engine: initialising the engine handle,
// connecting on demand before a table is opened, giving the connection back after each
// command on a workstation, and the first connection at start with its server-name prompt.
// Every connect deletes and re-creates the engine's log "c4.log" in the scratch folder.
//
// States (m_disconnected / m_connectionFailed): connected 0/0, failed 0/1 (a table or index
// open failed), released 1/0 (ReleaseConnection on a workstation), unreachable 1/0.
#pragma once

#include "core/settlement_doc.h"

#include <functional>

// Undoes an earlier initialisation of the handle, then initialises it. Returns the engine's
// result, 0 on success; the handle counts as initialised exactly when it is 0.
int InitEngine(CODE4* engine);
bool EngineInitialised(const CODE4* engine);

// Connects the session when it is not connected (after a failed open: a full reconnect).
// A server that cannot be reached is reported and leaves the session disconnected.
void ConnectDatabaseServer(CSettlementDoc& doc);
// Clears the failure flag; on a workstation with no print job running, disconnects.
void ReleaseConnection(CSettlementDoc& doc);
// ReleaseConnection on the application's session.
void ReleaseCurrentConnection();

// The print process marks its jobs through here, so that a release on the user-interface
// thread never closes the connection under a running job.
void SetPrintJobActive(CSettlementDoc& doc, int active);

// Steps of a (re)connect that the session's construction also runs on its own: the engine
// initialised, its log deleted and opened afresh (or created), its connection options reset.
void PrepareEngine(CSettlementDoc& doc, bool freshLog);

// Asks for a server name: `address` holds the current one and receives the typed one.
// False when the user cancelled. Installed by the dialog layer; without it, cancel.
using ServerNamePrompt = std::function<bool(const CString& prompt, CString& address)>;
ServerNamePrompt SetServerNamePrompt(ServerNamePrompt prompt);

// The first connection of the session's construction, the engine already prepared: on
// failure the server name is asked for until a server answers or the user cancels, a typed
// name that works is stored under Settings "ServerAddress" ("ServerAddress2" when
// `secondAddress`) and becomes the print and settlement server. False when nothing could be
// reached; the main window has then been asked to close.
bool ConnectAtStart(CSettlementDoc& doc, bool secondAddress);
