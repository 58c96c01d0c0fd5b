// Scanning paper into a settlement file: see scan_document.h.
#include "documents/scan_document.h"

#include "core/document_paths.h"
#include "core/file_helpers.h"
#include "core/notes_memo.h"
#include "core/record_fields.h"
#include "core/settlement_doc.h"
#include "core/table_access.h"
#include "core/table_catalog.h"
#include "platform/mfc/datetime.h"
#include "platform/pdf/pdf_file.h"
#include "platform/win/codepage.h"
#include "platform/win/files.h"
#include "platform/win/paths.h"
#include "platform/win/module.h"
#include "platform/win/system.h"
#include "platform/win/win_error.h"
#include "platform/xbase/xbase.h"

namespace documents {

// Gets paper into one working PDF through a scanner library, then files that PDF with the
// settlement file it belongs to. RunScanner empties the working folder of both working files and
// has the library write the first. FileScannedDocument, called after a finished scan, finds the
// property record, rewrites the first file into the second with the password applied, moves the
// second to its target and appends a note. The two steps share no state but the paths
// ScanImagePath builds.
const char kScanErrorWrapper[] = "%s\nNo entry has been entered for this operation\nPlease inform Ferrowin";

namespace {

constexpr int kPropsRefIndex = 11;

CString Wrapped(const CString& error) {
    CString text;
    text.Format(kScanErrorWrapper, (LPCTSTR)error);
    return text;
}

// The PDF layer opens native paths (in the program's single-byte encoding).
std::string Native(const CString& path) { return win::utf8ToCp1252(win::toNativePath(path.str())); }

// The typed reference without its blanks, padded to the width of REFNUM.
CString ReferenceKey(DATA4* props, CString reference) {
    reference.Trim();
    FIELD4* f = d4field(props, "REFNUM");
    // A missing field gives width 0, so the reference is then only trimmed, and one longer than
    // the field is not cut. With a width of 8, " 12345 " becomes "12345" followed by three blanks.
    const int width = f ? static_cast<int>(f4len(f)) : 0;
    while (reference.GetLength() < width) reference += ' ';
    return reference;
}

// One library for one call, freed on every way out.
class ScopedLibrary {
public:
    // With this flag Windows looks for the library's own dependencies first in the library's
    // folder, not the program's, which is why a full path is passed.
    explicit ScopedLibrary(const CString& path) : m_module(LoadLibraryEx(path, nullptr, LOAD_WITH_ALTERED_SEARCH_PATH)) {}
    ~ScopedLibrary() {
        if (m_module) FreeLibrary(m_module);
    }
    // A copy would hold the same module and free it a second time.
    ScopedLibrary(const ScopedLibrary&) = delete;
    ScopedLibrary& operator=(const ScopedLibrary&) = delete;
    HMODULE get() const { return m_module; }

private:
    HMODULE m_module;
};

}  // namespace

CString ScanWorkingFolder() {
    char buffer[2048] = {};
    GetEnvironmentVariable("APPDATA", buffer, sizeof buffer);
    CString folder;
    folder.Format("%s\\Settlement", buffer);
    return CollapseBackslashes(folder);
}

CString ScanImagePath(int number) {
    CString path;
    path.Format("%s\\image%d.pdf", (LPCTSTR)ScanWorkingFolder(), number);
    return CollapseBackslashes(path);
}

CString ScannerLibraryPath(const CSettlementDoc& doc) {
    CString path;
    path.Format("%s\\scanbridge.dll", (LPCTSTR)doc.GetProgramFolder());
    return path;
}

ScanOutcome RunScanner(const CSettlementDoc& doc) {
    ScanOutcome outcome;
    const CString path = ScannerLibraryPath(doc);
    // The library switches to its own resources in its export; nothing is switched here.
    ScopedLibrary library(path);
    if (!library.get()) {
        // Read before any formatting, since later calls may overwrite the thread's last error.
        const DWORD code = GetLastError();
        outcome.kind = ScanOutcome::Kind::NotLoaded;
        outcome.message.Format("Unable to load %s\n Error: %d: %s", win::displayPath(path.str()).c_str(), int(code),
                               win::errorText(code).c_str());
        return outcome;
    }
    auto scan = reinterpret_cast<StartScanProcessFunction>(GetProcAddress(library.get(), "StartScanProcess"));
    // The outcome is returned as constructed: its kind starts as NoExport, so nothing has to be
    // set here.
    if (!scan) return outcome;
    const CString folder = ScanWorkingFolder();
    const DWORD attributes = GetFileAttributes(folder);
    // CreateDirectory makes one level only, so the folder above must already exist.
    if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY)) CreateDirectory(folder, nullptr);
    // On a first run neither file is there, so the result of the two deletions is ignored.
    DeleteFile(ScanImagePath(1));
    DeleteFile(ScanImagePath(2));
    // The path crosses the library boundary as a CString by value, so the library must be built
    // with the same layout of that class as the program.
    const int result = scan(ScanImagePath(1), 0);
    outcome.kind = result == 0    ? ScanOutcome::Kind::Scanned
                   : result == -1 ? ScanOutcome::Kind::Abandoned
                                  : ScanOutcome::Kind::Failed;
    if (outcome.kind == ScanOutcome::Kind::Failed) outcome.message = "Error scanning documents";
    return outcome;
}

// Works in steps that each return at once on failure. Up to the move a failure leaves target and
// note empty; they are filled only once the PDF lies in its place, and info only when the note has
// been appended too.
ScanFilingResult FileScannedDocument(CSettlementDoc& doc, const CString& typedReference,
                                     const CString& documentType) {
    ScanFilingResult result;
    const CString password = doc.GetEncryptKey();
    const CString image1 = ScanImagePath(1);
    const CString image2 = ScanImagePath(2);
    CString fileName;
    // The clock is read once, so the stored file and the note that mentions it carry the same
    // stamp.
    fileName.Format("%s-%s.pdf", (LPCTSTR)CTime::GetCurrentTime().Format(kDocumentStampFormat),
                    (LPCTSTR)documentType);

    TableHandle props;
    INDEX4* index = nullptr;
    if (OpenTable(doc, props.Slot(), kPropsTable, 0) != 1 || OpenIndex(doc, props.get(), &index, kPropsRefIndex) != 1)
        return result;
    const CString key = ReferenceKey(props.get(), typedReference);
    if (d4seek(props.get(), key) != r4success) {
        result.error = Wrapped("Unable find Property in Database");
        return result;
    }
    // The folder and the note belong to the record found, whatever was typed around it.
    const CString refNum = FieldText(props.get(), "REFNUM");
    const CString year = OpenDateScanYear(FieldText(props.get(), "OPENDATE"));
    const CString folderName = ReferenceFolderName(refNum);
    const CString cleanName = SafeFileName(fileName);
    const CString target =
        FileDocumentPath(DocumentsOnNetworkDrive(doc), year, folderName, FileDocumentKind::Pdf, cleanName);
    // MoveFile creates no folders, so the target's must be there before the move below.
    CreateFolderPath(target);
    if (!FileExists(image1)) {
        const int code = static_cast<int>(GetLastError());
        CString error;
        error.Format("The stored location %s does not exit %d", win::displayPath(image1.str()).c_str(), code);
        result.error = Wrapped(error);
        return result;
    }
    {
        // The block ends this object before the move, so nothing it may hold on either working
        // file lasts until then.
        pdf::PdfFile scanned;
        pdf::ReadResult read = scanned.ReadDocument(Native(image1).c_str());
        if (read == pdf::ReadResult::NeedsPassword)
            read = scanned.CheckPassword(password) ? pdf::ReadResult::Ok : pdf::ReadResult::Failed;
        if (read != pdf::ReadResult::Ok) {
            result.error = Wrapped("Unable to read the scanned document");
            return result;
        }
        // Without a password the pages are still rewritten, only unprotected: the move takes the
        // second working file in both cases.
        if (!password.IsEmpty())
            scanned.EnableSecurity(password, password, pdf::kPermitPrint | pdf::kPermitHighQualityPrint);
        if (!scanned.WriteDocument(Native(image2).c_str())) {
            result.error = Wrapped("Unable to write the scanned document");
            return result;
        }
    }
    // On Windows MoveFile does not replace an existing file, so a name already taken ends in the
    // error rather than overwriting a stored document. The first working file stays until the next
    // RunScanner deletes it.
    if (!MoveFile(image2, target)) {
        const int code = static_cast<int>(GetLastError());
        CString error;
        error.Format("Unable to move file %s %s %d", win::displayPath(image1.str()).c_str(),
                     win::displayPath(target.str()).c_str(), code);
        result.error = Wrapped(error);
        return result;
    }
    result.target = target;
    result.note = StoredDocumentNote(year, folderName, cleanName);
    // Puts the table on the record again just before the note is appended to it. The PDF has been
    // moved by now, so a failure here returns the error together with a filled target and note.
    if (d4seek(props.get(), key) != r4success) {
        result.error = Wrapped("Unable to add entry to notepad");
        return result;
    }
    AppendNote(result.note, props.get(), refNum, "N", "", true, doc.GetUserName(false), "", 0, "");
    result.info = "Scanned and entry added to Notepad";
    return result;
}

}  // namespace documents
