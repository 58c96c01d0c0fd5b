// Behaviours that differ per installation, selected by the firm's code (setup COMPANY).
// Which codes select a variant is fixed when the program is built (the CMake cache
// variables of this folder), never read from the data.
#pragma once

#include "platform/mfc/cstring.h"

// Names are kept exactly as the firm typed them: no proper-casing at all.
bool FirmSelectsKeepAsTyped(const CString& firmCode);
// The printer-settings backup is not written at shut-down.
bool FirmSelectsSkipPrinterBackup(const CString& firmCode);

// True when the firm code (trimmed, any case) is one of the codes of `list`, separated by
// commas or semicolons: how every folder's variant list is read.
bool FirmCodeInList(const CString& firmCode, const char* list);
