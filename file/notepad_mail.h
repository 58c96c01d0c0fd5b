// What the notepad files and finds beside the memo: e-mails and files dropped on its list,
// moved into the file's e-mail folder and logged as "E" entries, and the PDFs the letters
// generated for a "W" entry, joined into one document under their headers.
//
// The e-mail store of a file (program paths, backslashes collapsed):
//   %NETWORK%\%DATABASE%\Documents\Settlement\Y\R\email\STAMP_N
//   Y     the first four characters of props OPENDATE as stored (OpenDateScanYear)
//   R     the reference key with / : * ? > < | \ " made "_", blanks trimmed at both ends
//   N     the dropped name with the same nine characters made "_"
//   STAMP "%Y%m%d%H%M%S" of the message's date (an ".eml" or ".msg" name), of the drop
//         otherwise; "Invalid DateTime" when the message's date cannot be read
// The saved copy is found under the name the grid stored (a Linux name may hold ":" or "?",
// which the drop keeps); N names only the stored file.
#pragma once

#include "file/mail_reader.h"
#include "platform/mfc/cstring.h"

#include <functional>
#include <string>
#include <vector>

class CSettlementDoc;

extern const char kNotAStorageFile[];   // "Not a Storage file"
extern const char kIncompatibleMail[];  // the SMS gateway's own e-mails
extern const char kInvalidDateTime[];   // "Invalid DateTime"

// A name with / : * ? > < | \ " made "_"; the reference as its folder name (ReferenceFolderName).
CString MailSafeName(const CString& name);
CString MailSafeReference(const CString& reference);

// The SMS gateway's e-mail domain (an installation setting: NORVA_SMS_EMAIL_DOMAIN).
CString SmsGatewayEmailDomain();


// The headers of a saved item: an ".eml" by its lines, a ".msg" (any case) by its compound
// file's root streams (ReadMsgProperties, mail_reader.h); other files leave all four empty.
// False, after "Not a Storage file" or "The e-mail NAME cannot be read: WHAT." (information
// icon), when a ".msg" cannot be read.
bool ReadMailHeaders(const CString& path, MailHeaders& headers);

// The stamp of an item: the date read as a date and time (the ".eml" date's day-first forms
// included), or kInvalidDateTime.
CString MailStamp(const CString& date);

// Files every dropped name (as stored in the drop folder) with the current file, in order:
// read, refused when from the gateway's domain (its copy deleted), moved under the props
// record's lock and logged. A skipped item is reported by name and the others go on.
// Returns the number filed.
int FileDroppedMail(CSettlementDoc& doc, const std::vector<CString>& names, const CString& dropFolder = CString());

// ---- generated documents --------------------------------------------------------------------

// A "W" row's date ("dd/mm/yyyy") and time ("HH:MM:SS").
struct GeneratedStamp {
    CString date, time;
};
// "yyyymmddHHMMSS".
CString GeneratedPdfStamp(const GeneratedStamp& row);

struct FoundPdf {
    CString name, path;  // program path
};
// The files "%s\%s\Documents\Settlement\Y\R\pdf\STAMP*.pdf" of every stamp, in stamp order.
std::vector<FoundPdf> FindGeneratedPdfs(CSettlementDoc& doc, const std::vector<CString>& stamps);

// The two PDF tools of documents/, which comes later in the layers: each returns true when a
// PDF cannot be read. Unset, they fail.
struct NotepadPdfServices {
    bool (*OverlayPdfHeader)(CSettlementDoc& doc, const CString& pdf, const CString& header,
                             const CString& output) = nullptr;
    bool (*MergePdfFiles)(CSettlementDoc& doc, const CString& base, const CString& added, const CString& output,
                          bool writeAddedAlone) = nullptr;
};
NotepadPdfServices SetNotepadPdfServices(const NotepadPdfServices& services);
// The tools as installed, for the later folders that file their own PDFs.
const NotepadPdfServices& GetNotepadPdfServices();

// For each stamp, each kind of "LSFD" and each file (`step` called before each): a file named
// "STAMP-R-Y-K" gets its kind's header (L the letterhead, S the statement header, F the fax
// header, the letterhead for either when unset, D none) into `scratch`, which is then added to
// `result`. False at the first failure.
bool JoinGeneratedPdfs(CSettlementDoc& doc, const std::vector<CString>& stamps, const std::vector<FoundPdf>& files,
                       const CString& result, const CString& scratch, const std::function<void()>& step);
