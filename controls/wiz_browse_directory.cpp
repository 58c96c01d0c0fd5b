// The folder chooser over the shell's browse dialog.
#include "controls/wiz_browse_directory.h"

#include <cstring>

BROWSEINFO* CWizBrowseDirectory::FillBrowseInfo(BROWSEINFO* info, CWnd* owner, const char* title) {
    std::memset(info, 0, sizeof *info);
    info->hwndOwner = owner ? owner->GetSafeHwnd() : nullptr;
    info->pidlRoot = nullptr;  // the desktop
    info->lpszTitle = title ? title : "Select a Directory";
    info->ulFlags = BIF_RETURNONLYFSDIRS | BIF_RETURNFSANCESTORS;
    info->lpfn = nullptr;
    info->lParam = 0;
    return info;
}

void CWizBrowseDirectory::Browse(CString& path, CWnd* owner, const char* title) {
    LPMALLOC allocator = nullptr;
    if (FAILED(::SHGetMalloc(&allocator)) || !allocator) AfxThrowMemoryException();
    BROWSEINFO info;
    FillBrowseInfo(&info, owner, title);
    char buffer[MAX_PATH + 1] = {0};
    info.pszDisplayName = buffer;
    if (LPITEMIDLIST item = ::SHBrowseForFolder(&info)) {
        if (::SHGetPathFromIDList(item, buffer)) path = buffer;
        allocator->Free(item);
    }
    allocator->Release();
}

CString CWizBrowseDirectory::GetDirectory() {
    CString path;
    Browse(path, nullptr, nullptr);
    return path;
}
