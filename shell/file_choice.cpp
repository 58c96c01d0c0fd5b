// Open-file choices through the class library's file dialog (the test driver answers it).
#include "shell/file_choice.h"

#include "platform/mfc/ui/afxdlgs.h"
#include "platform/mfc/ui/file_dialog.h"

// Turns an OpenFileRequest into a modal file dialog and hands back the chosen path; on Cancel it
// returns false and leaves the caller's path untouched.
bool ChooseFileToOpen(CWnd* owner, const shell::OpenFileRequest& request, CString& path) {
    DWORD flags = OFN_FILEMUSTEXIST | OFN_EXPLORER;
    if (request.hideReadOnly) flags |= OFN_HIDEREADONLY;
    // Empty request strings go in as null, the dialog's form for "not given".
    CFileDialog dialog(TRUE, request.defaultExt.IsEmpty() ? nullptr : request.defaultExt.GetString(),
                       request.fileName.IsEmpty() ? nullptr : request.fileName.GetString(), flags,
                       request.filter.IsEmpty() ? nullptr : request.filter.GetString(), owner);
    if (dialog.DoModal() != IDOK) return false;
    path = dialog.GetPathName();
    return true;
}
