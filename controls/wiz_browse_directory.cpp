// The folder chooser over the shell's browse dialog.
#include "controls/wiz_browse_directory.h"

#include "core/file_helpers.h"
#include "core/settlement_doc.h"

#include <cstring>

namespace {

// Selects the folder to open at once the chooser is up.
int CALLBACK SelectStartFolder(HWND chooser, UINT message, LPARAM, LPARAM folder) {
    // The selection can only be sent once the chooser reports that it is initialised. TRUE says
    // that folder is a path string, not an item list.
    if (message == BFFM_INITIALIZED && folder) ::SendMessage(chooser, BFFM_SETSELECTION, TRUE, folder);
    return 0;
}

}  // namespace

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
    // The allocator is fetched before the chooser opens, because the item list it returns must be
    // freed with it.
    if (FAILED(::SHGetMalloc(&allocator)) || !allocator) AfxThrowMemoryException();
    BROWSEINFO info;
    FillBrowseInfo(&info, owner, title);
    char buffer[MAX_PATH + 1] = {0};
    info.pszDisplayName = buffer;
    // Without a folder to open at, the chooser would show the program's working folder.
    CString start;
    // The first candidate that is filled in and exists wins, so a start folder since deleted gives
    // way to m_otherwise.
    for (const CString& folder : {m_startFolder, m_otherwise,
                                  GetSettlementDoc() ? GetSettlementDoc()->GetDataBaseDir() : CString()})
        if (!folder.IsEmpty() && DirectoryExists(folder)) {
            start = folder;
            break;
        }
    // An override of FillBrowseInfo that sets its own callback keeps it.
    if (!info.lpfn && !start.IsEmpty()) {
        info.lpfn = SelectStartFolder;
        // The chooser gets a bare pointer into start, so start must stay alive and unchanged until
        // SHBrowseForFolder returns.
        info.lParam = reinterpret_cast<LPARAM>(start.GetString());
    }
    if (LPITEMIDLIST item = ::SHBrowseForFolder(&info)) {
        // The buffer that took the display name is reused for the full path; path changes only if
        // the conversion succeeds.
        if (::SHGetPathFromIDList(item, buffer)) path = buffer;
        allocator->Free(item);
    }
    allocator->Release();
}

void CWizBrowseDirectory::SetStartFolder(const CString& folder, const CString& otherwise) {
    m_startFolder = folder;
    m_otherwise = otherwise;
}

CString CWizBrowseDirectory::GetDirectory() {
    CString path;
    Browse(path, nullptr, nullptr);
    return path;
}
