// The documents tree of the office on the shared drive, and one builder for each of its
// paths, so that what one writer files every reader finds:
//   DRIVE\DBFOLDER\Documents                          documents root (the viewer's -docpath)
//   DRIVE\DBFOLDER\Documents\Settlement\YEAR\REF      one folder per settlement file,
//       \doc  Word and RTF letters     \pdf  scans, balance sheets, generated PDFs
//       \email  mail dropped on the notepad
//   DRIVE\DBFOLDER\Documents\Settlement\Quote\QREF    the same for a quotation
//   DRIVE\DBFOLDER\Documents\CIV                      identity documents of clients
// DRIVE is a drive ("S:") or a share ("\\srv\share"); each caller names which of the two
// session drives it files under (DocumentsOnNetworkDatabaseDrive for most, DocumentsOnNetworkDrive
// for the scan, the notepad and the identity documents). Folder and file paths come back with
// their runs of backslashes collapsed (a share keeps its "\\"); the note text and the
// "DocumentStorage" value come back as formatted, since others store and append to them.
#pragma once

#include "platform/mfc/cstring.h"
#include "platform/win/win_types.h"

class CSettlementDoc;

// ---- path elements ----

// The year level of a file with the OPENDATE text `openDate` ("YYYYMMDD", blanks allowed):
// the session's file year, used by most writers: its first four characters once trailing
// blanks are gone, "1980" when fewer remain.
CString OpenDateFileYear(const CString& openDate);
// The scan's and the notepad e-mail store's year: the first four characters as stored, the
// blanks of an empty date not counted, so an empty date gives "" and no year level.
CString OpenDateScanYear(const CString& openDate);
// The stored-PDF browser's year: the calendar year of the date (DbfDateToTime) when it is
// 1980 or later, else "".
CString OpenDateBrowserYear(const CString& openDate);

// A file's folder name: its reference (the current file's padded key included) with
// \ / : * ? " < > | as "_" and blanks trimmed at both ends; inner blanks stay.
CString ReferenceFolderName(const CString& refNumKey);
// The balance sheet files under the reference with every blank removed ("AB 12" as AB12),
// then cleaned as a folder name; what it filed stays where it is.
CString BalanceSheetFolderName(const CString& refNumKey);

// The year level of a quotation's folders.
extern const char kQuoteYear[];  // "Quote"
// The stamp in the names of stored documents: local time, 14 digits.
extern const char kDocumentStampFormat[];  // "%Y%m%d%H%M%S"

// ---- the tree on one drive ----

struct DocumentsLocation {
    CString drive;           // "S:", "\\srv\share"
    CString databaseFolder;  // "Data", or the company database's FILEDIR
};
// The session's network database drive: the documents root, the letters, the balance sheet,
// the browser, quotations and reports.
DocumentsLocation DocumentsOnNetworkDatabaseDrive(const CSettlementDoc& doc);
// The session's network drive: the scan, the notepad (stored documents, e-mails, generated
// PDFs) and the identity documents.
DocumentsLocation DocumentsOnNetworkDrive(const CSettlementDoc& doc);

enum class FileDocumentKind { Doc, Pdf, Email };

// "%s\%s\Documents"
CString DocumentsRootFolder(const DocumentsLocation& at);
// The root followed by "\Settlement": what notes of stored documents are relative to.
CString SettlementDocumentsFolder(const DocumentsLocation& at);
// "%s\%s\Documents\Settlement\%s\%s" of the year and the reference folder name; an empty
// year leaves its level out.
CString FileDocumentsFolder(const DocumentsLocation& at, const CString& year, const CString& folderName);
// The file folder's "doc", "pdf" or "email".
CString FileDocumentsSubfolder(const DocumentsLocation& at, const CString& year, const CString& folderName,
                               FileDocumentKind kind);
// `name` in that subfolder (a pattern such as "STAMP*.pdf" as well).
CString FileDocumentPath(const DocumentsLocation& at, const CString& year, const CString& folderName,
                         FileDocumentKind kind, const CString& name);
// A quotation's "doc" or "pdf" folder: kQuoteYear as the year, its reference cleaned as a
// folder name.
CString QuoteDocumentsSubfolder(const DocumentsLocation& at, const CString& quoteReference, FileDocumentKind kind);
// "%s\%s\Documents\CIV"
CString IdentityDocumentsFolder(const DocumentsLocation& at);

// The text of a note that records a document filed in a file's pdf folder:
// "\%s\%s\pdf\%s" (year, folder name, file name), as formatted.
CString StoredDocumentNote(const CString& year, const CString& folderName, const CString& fileName);
// Where a note's stored document lies: "%s\%s\Documents\Settlement\%s" of the note text.
CString StoredDocumentPath(const DocumentsLocation& at, const CString& noteText);

// The "DocumentStorage" value handed to the letters library: "%s\%s\Documents\", as
// formatted (its closing backslash is the library's separator).
CString DocumentStorageValue(const DocumentsLocation& at);

// Creates the file folder's doc and pdf folders with every missing level above them (the
// letters and quotations before they write). TRUE when both exist afterwards.
BOOL EnsureFileDocumentFolders(const DocumentsLocation& at, const CString& year, const CString& folderName);
