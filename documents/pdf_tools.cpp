// The PDF tools on qpdf through platform/pdf: see pdf_tools.h.
#include "documents/pdf_tools.h"

#include "core/file_helpers.h"
#include "core/settlement_doc.h"
#include "platform/pdf/pdf_file.h"
#include "platform/win/codepage.h"
#include "platform/win/paths.h"

#include <string>

namespace {

std::string Native(const CString& path) { return win::utf8ToCp1252(win::toNativePath(path.str())); }

// Protected input is opened with the installation's password, offered once; a file under any
// other password does not open.
bool OpenPdf(pdf::PdfFile& file, const CString& path, const CString& key) {
    const std::string native = Native(path);
    return !native.empty() && file.Open(native.c_str(), key);
}

void Protect(pdf::PdfFile& file, const CString& key) { file.EnableSecurity(key, "", pdf::kPermitAll); }

bool Write(pdf::PdfFile& file, const CString& path) {
    const std::string native = Native(path);
    return !native.empty() && file.WriteDocument(native.c_str());
}

}  // namespace

void OptimisePdf(CSettlementDoc& doc, CString path) {
    const CString key = doc.GetEncryptKey();
    pdf::PdfFile file;
    if (!OpenPdf(file, path, key)) return;
    // The key is the user password (the owner password defaults to it); what a user may do
    // with an open report is the viewer's business (its access level).
    Protect(file, key);
    file.RemoveNamedDests();
    // The PDF writer already embeds font subsets, so fonts need nothing further here. A
    // failed write leaves the file as it was.
    Write(file, path);
}

bool MergePdfFiles(CSettlementDoc& doc, const CString& base, const CString& added, const CString& output,
                   bool writeAddedAlone) {
    const CString key = doc.GetEncryptKey();
    pdf::PdfFile addedFile;
    if (!OpenPdf(addedFile, added, key)) return true;
    if (!FileExists(base)) {
        if (!writeAddedAlone) return false;
        Protect(addedFile, key);
        return !Write(addedFile, output);
    }
    pdf::PdfFile baseFile;
    if (!OpenPdf(baseFile, base, key)) return true;
    const int firstAdded = baseFile.GetPagesCount();
    if (addedFile.GetPagesCount() <= 0) return false;
    // A file without an outline has an untitled root item: its part gets the entry "".
    const std::string title = addedFile.GetRootOutlineTitle().value_or(std::string());
    if (!baseFile.AppendPages(addedFile)) return true;
    Protect(baseFile, key);
    if (!baseFile.AddOutline(title.c_str(), firstAdded)) return true;
    return !Write(baseFile, output);
}

bool MergePdfList(const std::vector<CString>& paths, CSettlementDoc& doc, const CString& output) {
    if (paths.empty()) return true;
    const CString key = doc.GetEncryptKey();
    pdf::PdfFile result;
    if (!OpenPdf(result, paths.front(), key)) return true;
    struct Entry {
        std::string title;
        int page;
    };
    std::vector<Entry> entries;
    for (size_t i = 1; i < paths.size(); ++i) {
        pdf::PdfFile part;
        if (!OpenPdf(part, paths[i], key) || part.GetPagesCount() <= 0) continue;
        const std::string title = part.GetRootOutlineTitle().value_or(std::string());
        const int first = result.GetPagesCount();
        // The result keeps what it copied alive once `part` goes.
        if (!result.AppendPages(part)) return true;
        if (!title.empty()) entries.push_back({title, first});
    }
    Protect(result, key);
    for (const Entry& e : entries)
        if (!result.AddOutline(e.title.c_str(), e.page)) return true;
    return !Write(result, output);
}

bool OverlayPdfHeader(CSettlementDoc& doc, const CString& pdfPath, const CString& header, const CString& output) {
    const CString key = doc.GetEncryptKey();
    pdf::PdfFile file;
    if (!OpenPdf(file, pdfPath, key)) return true;
    pdf::PdfFile headerFile;
    if (!header.IsEmpty()) {
        if (!OpenPdf(headerFile, header, key)) return true;
        if (!file.PlaceContents(headerFile, 0, 0, 0)) return true;
    }
    return !Write(file, output);
}
