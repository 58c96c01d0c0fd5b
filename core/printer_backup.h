// The machine's backup of a user's printer settings, "norvareg.bac" in the machine-wide
// program-data folder: written at every shut-down and restored into a user's settings when
// they are new, so a re-created profile keeps its server address and printers.
//
// One line per pair, "name,value" with CR/LF: first "ServerAddress" of section Settings,
// then every value of section PrinterConfig in the registry's order, each backslash of a
// value written as the byte 0xE6. The restore splits each line at its first comma.
#pragma once

#include "platform/mfc/cstring.h"

// An environment variable in program form ("" when unset), as the folders of the session
// and of this backup are built from APPDATA and PROGRAMDATA.
CString EnvironmentText(const char* name);

// "%PROGRAMDATA%\Settlement\norvareg.bac".
CString PrinterConfigBackupPath();

// Writes the backup's first line into Settings and every later line into PrinterConfig,
// 0xE6 turned back into backslashes. Lines without a comma, or whose comma comes first,
// are skipped, and so is an empty first value (no server address to restore). A missing
// file is no error.
void RestorePrinterConfigBackup();

// Writes the backup from the user's settings. Nothing happens when the user has no
// PrinterConfig section (the previous file stays) or the file cannot be written; no
// message is shown either way. The file is replaced whole, never left half written.
void WritePrinterConfigBackup();
