// Scanning paper into a settlement file, without windows: the scanner library's call (the
// outside libscanbridge.so in the program folder, export StartScanProcess, which writes the
// scanned pages as one PDF "image1.pdf" in the user's working folder) and the filing of that
// PDF in the file's pdf folder under a time-stamped name, protected with the installation's
// PDF password when one is set, with a note of type "N" on the file's property record.
#pragma once

#include "platform/mfc/cstring.h"

class CSettlementDoc;

namespace documents {

// The scanner library's export: the full path of the PDF to write and 0. 0 when the pages
// are in that file, -1 when the user gave up, any other value a failure.
using StartScanProcessFunction = int (*)(CString path, int flags);

// "%APPDATA%\Settlement", collapsed: where image1.pdf and image2.pdf lie.
CString ScanWorkingFolder();
CString ScanImagePath(int number);  // "...\image1.pdf", "...\image2.pdf"
// "%s\scanbridge.dll" of the session's program folder.
CString ScannerLibraryPath(const CSettlementDoc& doc);

struct ScanOutcome {
    enum class Kind {
        Scanned,     // the pages are in image1.pdf
        Abandoned,   // the scanner answered -1: nothing to say
        Failed,      // any other answer: "Error scanning documents"
        NotLoaded,   // the library did not load: `message`, titled "Error"
        NoExport,    // the library lacks StartScanProcess: nothing to say
    } kind = Kind::NoExport;
    CString message;
};
// Loads the scanner library, removes the previous scan's working files (a scanner that
// answers 0 without writing must not leave the last scan to be filed), calls the export and
// frees the library again.
ScanOutcome RunScanner(const CSettlementDoc& doc);

extern const char kScanErrorWrapper[];  // "%s\nNo entry has been entered ...\nPlease inform Ferrowin"

struct ScanFilingResult {
    CString error;    // the wrapped error text to show, or empty
    CString info;     // "Scanned and entry added to Notepad" once filed
    CString target;   // where the PDF went
    CString note;     // the note's text
};
// Files image1.pdf for the file whose reference is typed (sought trimmed and padded to the
// key, so that a shorter reference cannot reach another file) under "%s-%s.pdf" of the
// program clock's stamp and the document type. Closes what it opened on every way out.
ScanFilingResult FileScannedDocument(CSettlementDoc& doc, const CString& typedReference,
                                     const CString& documentType);

}  // namespace documents
