// Small start-up operations around the log-on: the check that the letter templates are
// reachable, the clean-up of the scratch folder, the machine's network identity from the
// machine information library, a packed settings text written to the user's settings, and
// the search for the firm's header PDFs in the scratch folder.
#pragma once

#include "shell/startup/startup_sequence.h"

namespace shell {

// The letter template folder to check: the "documentlocation" setting, else
// "<network drive>\letters\templates".
CString LetterLibraryFolder(const CSettlementDoc& doc);
void CheckLetterLibraryFolder(const CSettlementDoc& doc);

// Deletes every file of the scratch folder (no sub-folders) not created today.
void DeleteScratchFiles(StartUpHost& host);

// Fills the session's adapter and IP address from the library (a test names another).
void ReadMachineInformation(CSettlementDoc& doc, const char* libraryName = "sysprobe.dll");

// "NAME=value@NAME2=value2": each pair with a name becomes a text setting of "Settings".
void ApplySettingsText(const CString& text);

// The firm's letter, statement and fax header PDFs: "<scratch>\<firm>-*.pdf".
void FindHeaderPdfs(CSettlementDoc& doc);

}  // namespace shell
