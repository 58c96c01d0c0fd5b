// The PDF tools on qpdf through platform/pdf: see pdf_tools.h.
#include "documents/pdf_tools.h"

#include "core/settlement_doc.h"
#include "platform/pdf/pdf_file.h"
#include "platform/win/codepage.h"
#include "core/file_helpers.h"
#include "platform/win/paths.h"

void OptimisePdf(CSettlementDoc& doc, CString path) {
    const std::string native = win::utf8ToCp1252(win::toNativePath(path.str()));
    if (native.empty()) return;
    const CString key = doc.GetEncryptKey();
    pdf::PdfFile file;
    if (!file.Open(native.c_str(), key)) return;
    // The key is the user password (the owner password defaults to it); what a user may do
    // with an open report is the viewer's business (its access level).
    file.EnableSecurity(key, "", pdf::kPermitAll);
    file.RemoveNamedDests();
    // The PDF writer already embeds font subsets, so fonts need nothing further here.
    file.WriteDocument(native.c_str());
}

namespace {

std::string Native(const CString& path) { return win::utf8ToCp1252(win::toNativePath(path.str())); }

}  // namespace

bool MergePdfFiles(CSettlementDoc& doc, const CString& base, const CString& added, const CString& output,
                   bool writeAddedAlone) {
    const CString key = doc.GetEncryptKey();
    pdf::PdfFile addedFile;
    if (!addedFile.Open(Native(added).c_str(), key)) return true;
    if (!FileExists(base)) {
        if (writeAddedAlone) {
            addedFile.EnableSecurity(key, "", pdf::kPermitAll);
            addedFile.WriteDocument(Native(output).c_str());
        }
        return false;
    }
    pdf::PdfFile baseFile;
    if (!baseFile.Open(Native(base).c_str(), key)) return true;
    const int firstAdded = baseFile.GetPagesCount();
    if (addedFile.GetPagesCount() <= 0) return false;
    const std::optional<std::string> title = addedFile.GetRootOutlineTitle();
    baseFile.AppendPages(addedFile);
    baseFile.EnableSecurity(key, "", pdf::kPermitAll);
    if (title) baseFile.AddOutline(title->c_str(), firstAdded);
    baseFile.WriteDocument(Native(output).c_str());
    return false;
}

bool OverlayPdfHeader(CSettlementDoc& doc, const CString& pdfPath, const CString& header, const CString& output) {
    const CString key = doc.GetEncryptKey();
    pdf::PdfFile file;
    if (!file.Open(Native(pdfPath).c_str(), key)) return true;
    pdf::PdfFile headerFile;
    if (!header.IsEmpty()) {
        if (!headerFile.Open(Native(header).c_str(), key)) return true;
        file.PlaceContents(headerFile, 0, 0, 0);
    }
    file.WriteDocument(Native(output).c_str());
    return false;
}
