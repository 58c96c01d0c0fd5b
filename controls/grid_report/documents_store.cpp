// Names and copies in the documents tree: see documents_store.h.
#include "controls/grid_report/documents_store.h"

#include "core/file_helpers.h"
#include "core/settlement_doc.h"
#include "core/user_message.h"
#include "platform/win/files.h"
#include "platform/win/win_error.h"

// Composes the dated path of a report's copy in the documents tree and makes that copy.
// FileReportCopy gets the full name from DocumentsStoreTarget, which builds on the year folder of
// DocumentsStoreFolder, then makes the folders and copies. One `when` runs through all three, so
// the year folder and the time stamp agree.
CString DocumentsStoreFolder(const CSettlementDoc& doc, bool trust, const CTime& when) {
    CString folder;
    folder.Format(trust ? "%s\\%s\\Documents\\Trust\\Reports\\%s" : "%s\\%s\\Documents\\Settlement\\Reports\\%s",
                  (LPCTSTR)doc.GetNetworkDatabaseDrive(), (LPCTSTR)doc.GetDatabaseFolder(),
                  (LPCTSTR)when.Format("%Y"));
    return folder;
}

CString DocumentsStoreTarget(const CSettlementDoc& doc, bool trust, const CTime& when,
                             const CString& reportPath) {
    // For "D:\x\a.pdf" the last backslash is at 4, so Mid(5) gives "a.pdf"; without a backslash,
    // -1 + 1 takes the whole name.
    const CString name = reportPath.Mid(reportPath.ReverseFind('\\') + 1);
    CString target;
    target.Format("%s\\%s-%s", (LPCTSTR)DocumentsStoreFolder(doc, trust, when),
                  (LPCTSTR)when.Format("%Y%m%d%H%M%S"), (LPCTSTR)name);
    return CollapseBackslashes(target);
}

CString ReportCopyFailureText(DWORD error) {
    CString message;
    message.Format("Failed to save the Generated Report (%d %s).\nPlease generate it again and "
                   "contact Ferrowin if the problem persists",
                   static_cast<int>(error), win::errorText(error).c_str());
    return message;
}

CString FileReportCopy(const CSettlementDoc& doc, bool trust, const CTime& when,
                       const CString& reportPath) {
    const CString target = DocumentsStoreTarget(doc, trust, when, reportPath);
    // A folder that cannot be made shows up as the copy's own failure below.
    CreateFolderPath(target);
    if (CopyFile(reportPath, target, FALSE)) return target;
    // The error is read before the message is built, since later system calls may overwrite it.
    ShowMessageBox(ReportCopyFailureText(GetLastError()), MB_OK);
    return CString();
}
