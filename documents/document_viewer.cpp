// Starting the document viewer: see document_viewer.h.
#include "documents/document_viewer.h"

#include "core/file_helpers.h"
#include "core/settlement_doc.h"
#include "platform/win/process.h"

#include <cstring>
#include <vector>

int ViewerAccessLevel(WORD miscRights) { return (miscRights >> 7) & 0x7F; }

CString ReferenceFolderName(const CString& refNumKey) {
    CString name = SafeFileName(refNumKey);
    name.Trim(' ');
    return name;
}

CString DocumentViewerCommandLine(CSettlementDoc& doc, CString path, bool protectedDocument) {
    if (path.IsEmpty()) path = doc.GetReportPdfPath();
    const int level = ViewerAccessLevel(doc.UserRights.MISC_FLAG);
    const CString folder = ReferenceFolderName(doc.GetCurrentRefNumKey());
    // The values after -pass, -docpath and -file stay unquoted, as the viewer reads them: a
    // quote after the backslash that ends an empty folder name would escape itself.
    CString line;
    if (protectedDocument)
        line.Format("\"%s\\docviewer.exe\" -open:\"%s\" -pass:%s  -docpath:%s -accesslevel:%d -file:%s\\%s",
                    (LPCTSTR)doc.GetProgramFolder(), (LPCTSTR)path, (LPCTSTR)doc.GetEncryptKey(),
                    (LPCTSTR)doc.m_documentsFolder, level, (LPCTSTR)doc.GetFileYear(), (LPCTSTR)folder);
    else
        line.Format("\"%s\\docviewer.exe\" -open:\"%s\" -docpath:%s -accesslevel:%d -file:%s\\%s",
                    (LPCTSTR)doc.GetProgramFolder(), (LPCTSTR)path, (LPCTSTR)doc.m_documentsFolder, level,
                    (LPCTSTR)doc.GetFileYear(), (LPCTSTR)folder);
    return CollapseBackslashes(line);
}

void StartDocumentViewer(CSettlementDoc& doc, CString path, bool protectedDocument) {
    const CString line = DocumentViewerCommandLine(doc, std::move(path), protectedDocument);
    std::vector<char> buffer(line.str().begin(), line.str().end());
    buffer.push_back('\0');
    STARTUPINFOA startup;
    std::memset(&startup, 0, sizeof startup);
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info{};
    if (CreateProcessA(nullptr, buffer.data(), nullptr, nullptr, FALSE, NORMAL_PRIORITY_CLASS, nullptr, nullptr,
                       &startup, &info)) {
        CloseHandle(info.hProcess);
        CloseHandle(info.hThread);
    }
}
