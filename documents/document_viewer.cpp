// Starting the document viewer: see document_viewer.h.
#include "documents/document_viewer.h"

#include "core/file_helpers.h"
#include "core/settlement_doc.h"
#include "platform/win/process.h"

#include <string>

int ViewerAccessLevel(WORD miscRights) { return (miscRights >> 7) & 0x7F; }

namespace {

// Every run of backslashes becomes one, a leading one too: the main program's rule for the
// values of the line (the viewer doubles the leading one of a network path again).
CString CollapsedValue(const CString& value) { return CollapseBackslashes("x" + value).Mid(1); }

// In double quotes, with the backslashes that end the value doubled: a backslash before the
// closing quote would escape it and the argument would run on into the next.
CString QuotedValue(const CString& value) {
    int trailing = 0;
    while (trailing < value.GetLength() && value[value.GetLength() - 1 - trailing] == '\\') ++trailing;
    return "\"" + value + CString(std::string(size_t(trailing), '\\')) + "\"";
}

// As it stands, as the viewer reads it, unless a blank would end it early.
CString PlainValue(const CString& value) { return value.FindOneOf(" \t") >= 0 ? QuotedValue(value) : value; }

}  // namespace

CString DocumentViewerCommandLine(CSettlementDoc& doc, CString path, bool protectedDocument, bool background) {
    if (path.IsEmpty()) return CString();
    const int level = ViewerAccessLevel(doc.UserRights.MISC_FLAG);
    const CString folder = ReferenceFolderName(doc.GetCurrentRefNumKey());
    const CString open = CollapsedValue(path);
    const CString documents = CollapsedValue(doc.m_documentsFolder);
    const CString file = CollapsedValue(doc.GetFileYear() + "\\" + folder);
    // A quote in a value could end its argument whatever is doubled, and the rest of the
    // value would become options of the viewer's own (an access level, a descriptor).
    for (const CString* value : {&open, &documents, &file})
        if (value->Find('"') >= 0) return CString();
    // The values after -docpath and -file stay unquoted unless they hold a blank, as the
    // viewer reads them. The password itself never goes on the line, which every user of the
    // machine can read; -passfd names the descriptor it arrives on.
    CString options;
    if (protectedDocument) options.Format(" -passfd:%d ", win::kSecretDescriptor);
    CString tail;
    tail.Format(" -docpath:%s -accesslevel:%d -file:%s", (LPCTSTR)PlainValue(documents), level,
                (LPCTSTR)PlainValue(file));
    // Collapsed apart: the program's "\\srv" keeps both backslashes, so that a program on a
    // share starts.
    const CString program = CollapseBackslashes(doc.GetProgramFolder() + "\\docviewer.exe");
    if (background) tail += " -background:1";
    return "\"" + program + "\" -open:" + QuotedValue(open) + options + tail;
}

namespace {

void StartViewer(CSettlementDoc& doc, CString path, bool protectedDocument, bool background) {
    const CString line = DocumentViewerCommandLine(doc, std::move(path), protectedDocument, background);
    if (line.IsEmpty()) return;
    // Protected or not, the start is the same; an empty secret just ends at once.
    win::startWithSecret(line.str(), protectedDocument ? doc.GetEncryptKey().str() : std::string());
}

}  // namespace

void StartDocumentViewer(CSettlementDoc& doc, CString path, bool protectedDocument) {
    StartViewer(doc, std::move(path), protectedDocument, false);
}

void StartDocumentViewerInBackground(CSettlementDoc& doc, CString path, bool protectedDocument) {
    StartViewer(doc, std::move(path), protectedDocument, true);
}

ReportViewer DocumentViewer(CSettlementDoc& doc) {
    return [&doc](const CString& path, bool protectedDocument) { StartDocumentViewer(doc, path, protectedDocument); };
}
