// Behaviours that differ per installation, selected by the firm's code (setup COMPANY).
// Which codes select a variant is fixed when the program is built (the CMake cache
// variables of this folder), never read from the data.
#pragma once

#include "platform/mfc/cstring.h"

// Names are kept exactly as the firm typed them: no proper-casing at all.
bool FirmSelectsKeepAsTyped(const CString& firmCode);
// The printer-settings backup is not written at shut-down.
bool FirmSelectsSkipPrinterBackup(const CString& firmCode);

// The installation options: named switches, each off unless the build lists the firm's code
// for it (NORVA_OPTION_<Name>_FIRMS, comma separated).
struct InstallationOptions {
    bool ClientAccessFields = false;     // payment references and party passwords on the file
    bool AltRefWhenCreating = false;     // the Alt Ref box when a file is created
    bool AltRefWhenEditing = false;      // the Alt Ref box when a file is edited
    bool ConfirmNewFileCancel = false;   // Cancel of the new-file sheet asks first
    bool BuyerOccupiesDefault = false;   // a new file's buyer occupies the property
    bool BusinessAddressLabels = false;
    bool RepCompanyEditable = false;
    bool AgentCompanyEditable = false;
    bool DocsDateLabels = false;
    bool LenderToBeAdvised = false;
    bool StartSearchAll = false;
    bool PlainFileList = false;
};
InstallationOptions InstallationOptionsFor(const CString& firmCode);

// The build's reference entry for the firm: "Layout[,rename=MASK]..." after "CODE=" in
// NORVA_REFERENCE_FIRMS, or "" when the firm has none (core/reference_settings.h reads it).
CString ReferenceFirmEntry(const CString& firmCode);
