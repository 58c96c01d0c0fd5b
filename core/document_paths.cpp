// The documents tree's path builder: see document_paths.h.
#include "core/document_paths.h"

#include "core/date_text.h"
#include "core/file_helpers.h"
#include "core/settlement_doc.h"

#include <cstdlib>

// Builds the backslash-separated paths under a database folder's Documents tree, where a file's
// documents lie in Settlement, then a year, a folder name and a doc, pdf or email subfolder. A
// caller takes a drive and database folder as a DocumentsLocation, derives the year from the open
// date and the folder name from the reference, and passes these to the builders. Nothing is
// cached, so the same inputs must be derived the same way each time to reach the same folder.
const char kQuoteYear[] = "Quote";
// As a strftime format, 15 March 2024 at 09:45:02 gives 20240315094502: fixed width, so text order
// is time order.
const char kDocumentStampFormat[] = "%Y%m%d%H%M%S";

// Takes the year by position without checking for digits; fewer than four characters after
// trimming, as in a blank date, fall back to 1980.
CString OpenDateFileYear(const CString& openDate) {
    CString opened = openDate;
    opened.TrimRight();
    return opened.GetLength() < 4 ? CString("1980") : opened.Left(4);
}

// Unlike OpenDateFileYear, a blank date gives an empty year here, not 1980.
CString OpenDateScanYear(const CString& openDate) {
    // A blank date field reads as eight blanks: none of them is a character of the date.
    CString year = openDate.Left(4);
    year.TrimRight(' ');
    return year;
}

// Goes through a time value, so an impossible date such as 20241399 gives an empty text.
// DbfDateToTime accepts years from 1971, hence the separate test that drops 1971 to 1979.
CString OpenDateBrowserYear(const CString& openDate) {
    const int64_t day = DbfDateToTime(openDate);
    if (day == 0) return CString();
    const int year = std::atoi(TimeToDbfDate(day).Left(4).GetString());
    if (year < 1980) return CString();
    CString text;
    text.Format("%d", year);
    return text;
}

// Blanks inside the reference stay; only those at the ends go.
CString ReferenceFolderName(const CString& refNumKey) {
    CString name = SafeFileName(refNumKey);
    name.Trim(' ');
    return name;
}

// Drops inner blanks too, so "AB 12" loses its blank here but keeps it in ReferenceFolderName; the
// two are not interchangeable.
CString BalanceSheetFolderName(const CString& refNumKey) {
    CString reference = refNumKey;
    reference.Remove(' ');
    return SafeFileName(reference);
}

DocumentsLocation DocumentsOnNetworkDatabaseDrive(const CSettlementDoc& doc) {
    return {doc.GetNetworkDatabaseDrive(), doc.GetDatabaseFolder()};
}

DocumentsLocation DocumentsOnNetworkDrive(const CSettlementDoc& doc) {
    return {doc.GetNetworkDrive(), doc.GetDatabaseFolder()};
}

namespace {

const char* SubfolderName(FileDocumentKind kind) {
    switch (kind) {
        case FileDocumentKind::Doc: return "doc";
        case FileDocumentKind::Pdf: return "pdf";
        case FileDocumentKind::Email: return "email";
    }
    return "";
}

// The file folder as formatted, before the collapse.
CString FileFolderText(const DocumentsLocation& at, const CString& year, const CString& folderName) {
    CString path;
    path.Format("%s\\%s\\Documents\\Settlement\\%s\\%s", at.drive.GetString(), at.databaseFolder.GetString(),
                year.GetString(), folderName.GetString());
    return path;
}

}  // namespace

CString DocumentsRootFolder(const DocumentsLocation& at) {
    CString path;
    path.Format("%s\\%s\\Documents", at.drive.GetString(), at.databaseFolder.GetString());
    return CollapseBackslashes(path);
}

CString SettlementDocumentsFolder(const DocumentsLocation& at) {
    return CollapseBackslashes(DocumentsRootFolder(at) + "\\Settlement");
}

CString FileDocumentsFolder(const DocumentsLocation& at, const CString& year, const CString& folderName) {
    return CollapseBackslashes(FileFolderText(at, year, folderName));
}

CString FileDocumentsSubfolder(const DocumentsLocation& at, const CString& year, const CString& folderName,
                               FileDocumentKind kind) {
    return CollapseBackslashes(FileFolderText(at, year, folderName) + "\\" + SubfolderName(kind));
}

CString FileDocumentPath(const DocumentsLocation& at, const CString& year, const CString& folderName,
                         FileDocumentKind kind, const CString& name) {
    return CollapseBackslashes(FileFolderText(at, year, folderName) + "\\" + SubfolderName(kind) + "\\" + name);
}

// Quotes have no year folder: the fixed word takes the year's place in the path.
CString QuoteDocumentsSubfolder(const DocumentsLocation& at, const CString& quoteReference, FileDocumentKind kind) {
    return FileDocumentsSubfolder(at, kQuoteYear, ReferenceFolderName(quoteReference), kind);
}

CString IdentityDocumentsFolder(const DocumentsLocation& at) {
    return CollapseBackslashes(DocumentsRootFolder(at) + "\\CIV");
}

// Holds no drive or database folder, so StoredDocumentPath can resolve the note against whichever
// location it is given.
CString StoredDocumentNote(const CString& year, const CString& folderName, const CString& fileName) {
    CString note;
    note.Format("\\%s\\%s\\pdf\\%s", year.GetString(), folderName.GetString(), fileName.GetString());
    return note;
}

CString StoredDocumentPath(const DocumentsLocation& at, const CString& noteText) {
    CString path;
    path.Format("%s\\%s\\Documents\\Settlement\\%s", at.drive.GetString(), at.databaseFolder.GetString(),
                noteText.GetString());
    // A note starts with its own backslash, which doubles the one after Settlement until this
    // collapse.
    return CollapseBackslashes(path);
}

// Keeps its trailing backslash and is returned uncollapsed, unlike the folder builders.
CString DocumentStorageValue(const DocumentsLocation& at) {
    CString value;
    value.Format("%s\\%s\\Documents\\", at.drive.GetString(), at.databaseFolder.GetString());
    return value;
}

BOOL EnsureFileDocumentFolders(const DocumentsLocation& at, const CString& year, const CString& folderName) {
    // Both calls run: a doc folder that cannot be made does not keep the pdf folder away.
    const BOOL doc = CreateFolderPath(FileDocumentPath(at, year, folderName, FileDocumentKind::Doc, "x.pdf"));
    const BOOL pdf = CreateFolderPath(FileDocumentPath(at, year, folderName, FileDocumentKind::Pdf, "x.pdf"));
    // The email folder is not created here and has no part in the result.
    return doc && pdf;
}
