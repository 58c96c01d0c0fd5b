// The fifteen values of one letters call, as the program passes them to the library's
// exports, the four values derived from them for the whole call, and the names of the files
// a call reads and writes: templates, the file's saved documents and backups. Every path
// these rules give has been through NormalisePath.
#pragma once

#include "platform/mfc/cstring.h"
#include "platform/mfc/datetime.h"

struct CODE4;

namespace letterdesk {

struct LetterRequest {
    int Mode = 1;               // 1, or 3 with the business-settlement fields; passed on as is
    CString TemplateFolder;     // arrives as the network drive; the template folder after set-up
    CString FileReference;      // padded to 9 characters
    CString DatabaseFolder;
    CODE4* Engine = nullptr;    // the caller's connection: the library never closes it
    CString UserFullName;
    CString FirmName;
    CString ProgramFolder;
    CString FirmAddress1;
    CString FirmAddress2;
    CString FirmAddress3;
    CString FirmCode;
    CString UserName;
    CString FileYear;           // four digits
    int UserConfiguration = 0;

    // Derived by the set-up step.
    CString NetworkDrive;       // TemplateFolder as received
    CString DocumentStorage;    // Settings "DocumentStorage" as read
    CString FileFolderName;     // FileReference made fit for a folder name
};

// The user's rights on the letter pages (UserConfiguration).
constexpr int kRightHideLetters = 0x100;
constexpr int kRightAmendLetters = 0x200;
constexpr int kRightDeleteLetters = 0x400;
// A letter waits for a running word processor before it opens.
constexpr int kWaitForWordProcessor = 0x2;

// The blanks the exports remove on entry: trailing from the full name and address lines 1
// and 3, leading (only) from line 2.
void TrimRequestBlanks(LetterRequest& request);
// The reference without blanks at either end, each of \ / : * ? " < > | as "_".
CString FileFolderNameOf(const CString& fileReference);
// The template folder: Settings "DocumentLocation" without trailing blanks, or the network
// drive followed by "\Letters\Templates" when that leaves nothing; normalised.
CString TemplateFolderOf(const CString& documentLocation, const CString& networkDrive);
// Fills NetworkDrive, TemplateFolder, DocumentStorage and FileFolderName from the request
// and the settings.
void DeriveRequestFields(LetterRequest& request);

enum class TemplateKind { Word, Text };
// "<folder>\(<abbreviation>) <name>.dot" or ".txt".
CString TemplatePath(const CString& folder, const CString& abbreviation, const CString& name, TemplateKind kind);
// The model new Word templates are copied from.
CString BlankTemplatePath(const CString& folder);
// "<storage>\Settlement\<year>\<file folder>\doc".
CString SavedDocumentFolder(const LetterRequest& request);
// "<network drive>\backup\letters\<%Y%m%d%H%M of the local time>_<file name>".
CString BackupPath(const CString& networkDrive, const CTime& moment, const CString& fileName);

}  // namespace letterdesk
