// The PDF tools on qpdf through platform/pdf: see pdf_tools.h.
#include "documents/pdf_tools.h"

#include "core/settlement_doc.h"
#include "platform/pdf/pdf_file.h"
#include "platform/win/codepage.h"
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
