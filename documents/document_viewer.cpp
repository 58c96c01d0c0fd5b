// Starting the document viewer: see document_viewer.h.
#include "documents/document_viewer.h"

#include "core/file_helpers.h"
#include "core/settlement_doc.h"
#include "platform/win/process.h"

int ViewerAccessLevel(WORD miscRights) { return (miscRights >> 7) & 0x7F; }

CString DocumentViewerCommandLine(CSettlementDoc& doc, CString path, bool protectedDocument) {
    if (path.IsEmpty()) path = doc.GetReportPdfPath();
    const int level = ViewerAccessLevel(doc.UserRights.MISC_FLAG);
    const CString folder = ReferenceFolderName(doc.GetCurrentRefNumKey());
    // The values after -docpath and -file stay unquoted, as the viewer reads them: a quote
    // after the backslash that ends an empty folder name would escape itself. The password
    // itself never goes on the line, which every user of the machine can read; -passfd names
    // the descriptor it arrives on.
    CString rest;
    if (protectedDocument)
        rest.Format(" -open:\"%s\" -passfd:%d  -docpath:%s -accesslevel:%d -file:%s\\%s", (LPCTSTR)path,
                    win::kSecretDescriptor, (LPCTSTR)doc.m_documentsFolder, level, (LPCTSTR)doc.GetFileYear(),
                    (LPCTSTR)folder);
    else
        rest.Format(" -open:\"%s\" -docpath:%s -accesslevel:%d -file:%s\\%s", (LPCTSTR)path,
                    (LPCTSTR)doc.m_documentsFolder, level, (LPCTSTR)doc.GetFileYear(), (LPCTSTR)folder);
    // Collapsed apart: in the whole line the program's "\\srv" would lose its second backslash
    // (the line begins with a quote), and a program on a share would not start. The -open
    // value keeps one leading backslash, which the viewer doubles again.
    const CString program = CollapseBackslashes(doc.GetProgramFolder() + "\\docviewer.exe");
    return "\"" + program + "\"" + CollapseBackslashes(rest);
}

void StartDocumentViewer(CSettlementDoc& doc, CString path, bool protectedDocument) {
    const CString line = DocumentViewerCommandLine(doc, std::move(path), protectedDocument);
    // Protected or not, the start is the same; an empty secret just ends at once.
    win::startWithSecret(line.str(), protectedDocument ? doc.GetEncryptKey().str() : std::string());
}
