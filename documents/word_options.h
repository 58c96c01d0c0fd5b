// The Word side's maintenance without windows: the letter template backups and their restore,
// the rows of the template document list, the run check through runguard, the reset of the
// Word start-up template and the read-only protection of the templates folder. The Word
// Options commands of documents/ui and the start of day (shell/template_protection_seam.h)
// call them.
#pragma once

#include "platform/mfc/cstring.h"

#include <vector>

class CSettlementDoc;

// ---- letter template backups -------------------------------------------------------------

// A backup's name as the letters library writes it, "%Y%m%d%H%M_" and the template's name,
// read by position: the template's name (without the first 13 characters) and the time of the
// copy written "%d/%m/%y %H:%M" (a first eight characters that are no date give time 0).
struct LetterBackup {
    CString letterName;
    CString dateAmended;
    CString fileName;  // as found
};
LetterBackup ReadLetterBackupName(const CString& fileName);

// "%s\backup\letters" on the network drive, backslash runs collapsed.
CString LetterBackupFolder(const CSettlementDoc& doc);
// The "*.dot" files of the folder in the order the search returns them.
std::vector<LetterBackup> ListLetterBackups(const CString& backupFolder);

// Puts the backup back in place of the template of the same name in the templates folder
// ("DocumentLocation", else "%s\Letters\Templates"), read-only and with the replaced file's
// times. False when there is no such template or it cannot be replaced; the template then
// keeps its content and its read-only attribute.
bool RestoreLetterBackup(const CSettlementDoc& doc, const CString& backupFolder, const CString& backupFileName);

// ---- template document list --------------------------------------------------------------

// The folder the list and the protection walk: "DocumentLocation" without trailing white
// space, else "%s\letters\templates" on the network drive; backslash runs collapsed.
CString WordTemplatesFolder(const CSettlementDoc& doc);

struct DocumentListRow {
    CString code;         // in capitals, "* " first for a hidden file
    CString description;  // proper case; after a code it begins with the blank that follows it
};
// The row of one file name, or false when `mainOnly` leaves it out (not a Word template, a
// blank letter, or no code in parentheses first).
bool MakeDocumentListRow(const CString& fileName, bool hidden, bool mainOnly, DocumentListRow& row);
// The rows of the folder's "*.do?" files in search order; `found` tells whether any matched.
std::vector<DocumentListRow> DocumentListRows(const CString& folder, bool mainOnly, bool& found);

// ---- Word start-up template and protection -----------------------------------------------

// Whether a process of that name runs, asked of the run check library loaded for this one
// question. A library that cannot be loaded shows "Unable To Load %s" (warning icon) and
// counts as "not running"; so does one without CheckProcessRunning.
bool IsProcessRunning(const CString& name, const char* library = "runguard.dll");

// Reset Word Template: waits, with the user, until Word, Outlook and Excel are closed, deletes
// the first "NorvaPlus*.dot" of the Word start-up folder and resets the three hand-over
// values. Nothing is changed when the user cancels or the template is held open.
void ResetWordTemplate(const char* runGuardLibrary = "runguard.dll");

// Sets (protect) or clears the read-only attribute of every file in the templates folder,
// with a progress window; `quiet` shows no warning first and gives the window no title.
void SetTemplatesReadOnly(CSettlementDoc& doc, int protect, int quiet);

namespace documents {
// Hands the start of day its quiet protection (shell/template_protection_seam.h).
void InstallTemplateProtection();
}  // namespace documents
