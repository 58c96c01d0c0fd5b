// The session's construction at start and its shut-down at the end. The construction
// restores the printer-settings backup into a new profile, reads the user's settings and
// printer table, prepares the scratch folder and the engine, asks for the shared network
// drive when none is set, makes the first connection and lets the user choose a company
// database; the shut-down logs the user off, ends the engine and writes the backup.
// A session made with the plain constructor (tests, tools) does neither.
#pragma once

#include "core/settlement_doc.h"

#include <functional>

struct SessionStartup {
    // The program's command-line arguments after its name; exactly one selects the second
    // server address ("ServerAddress2").
    int argumentCount = 0;
};

// Asks for the shared network drive: the folder chosen, "" when cancelled. Installed by
// the dialog layer; without one the question counts as cancelled.
using NetworkDriveChooser = std::function<CString()>;
NetworkDriveChooser SetNetworkDriveChooser(NetworkDriveChooser chooser);

// The construction's steps after the members have their defaults (the constructor that
// takes a SessionStartup runs it). When no server can be reached, or the company choice
// is cancelled, the main window has been asked to close.
void ConstructSession(CSettlementDoc& doc, const SessionStartup& startup);

// Marks the user's users row logged off: off date and time, USERLOG "F" and the current
// file's key. A row that is missing or locked by another process is left alone, silently.
void LogOffUser(CSettlementDoc& doc);

// The shut-down: log-off, the engine ended, the printer-settings backup (unless the
// firm's installation skips it, FirmSelectsSkipPrinterBackup). Run once by the destructor
// of a constructed session.
void ShutDownSession(CSettlementDoc& doc);
