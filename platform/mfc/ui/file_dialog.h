// The common file dialog (CFileDialog, open and save) and the shell's folder chooser
// (SHBrowseForFolder with its item lists and allocator). Both take and give program paths
// (Windows form); they show Qt's dialogs, or go to the test driver when it is installed.
#pragma once

#include "platform/mfc/ui/dialog.h"

#ifndef S_OK
typedef long HRESULT;
#define S_OK ((HRESULT)0L)
#define S_FALSE ((HRESULT)1L)
#define E_FAIL ((HRESULT)0x80004005L)
#define E_OUTOFMEMORY ((HRESULT)0x8007000EL)
#define SUCCEEDED(hr) (((HRESULT)(hr)) >= 0)
#define FAILED(hr) (((HRESULT)(hr)) < 0)
#endif

// ---- File dialog ------------------------------------------------------------------------

#define OFN_READONLY 0x00000001
#define OFN_OVERWRITEPROMPT 0x00000002
#define OFN_HIDEREADONLY 0x00000004
#define OFN_NOCHANGEDIR 0x00000008
#define OFN_SHOWHELP 0x00000010
#define OFN_NOVALIDATE 0x00000100
#define OFN_ALLOWMULTISELECT 0x00000200
#define OFN_EXTENSIONDIFFERENT 0x00000400
#define OFN_PATHMUSTEXIST 0x00000800
#define OFN_FILEMUSTEXIST 0x00001000
#define OFN_CREATEPROMPT 0x00002000
#define OFN_NOREADONLYRETURN 0x00008000
#define OFN_EXPLORER 0x00080000
#define OFN_ENABLESIZING 0x00800000

struct OPENFILENAME {
    DWORD lStructSize = sizeof(OPENFILENAME);
    HWND hwndOwner = nullptr;
    LPCSTR lpstrFilter = nullptr;  // pairs of NUL-terminated strings, ended by an empty one
    DWORD nFilterIndex = 1;        // 1-based
    LPSTR lpstrFile = nullptr;     // in: proposed name; out: the path, or folder\0name\0...\0\0
    DWORD nMaxFile = 0;
    LPSTR lpstrFileTitle = nullptr;
    DWORD nMaxFileTitle = 0;
    LPCSTR lpstrInitialDir = nullptr;
    LPCSTR lpstrTitle = nullptr;
    DWORD Flags = 0;
    WORD nFileOffset = 0;
    WORD nFileExtension = 0;
    LPCSTR lpstrDefExt = nullptr;
};
typedef OPENFILENAME* LPOPENFILENAME;

class CFileDialog : public CDialog {
    DECLARE_DYNAMIC(CFileDialog)
public:
    // lpszFilter in the class library's form: "Text Files (*.txt)|*.txt|All Files (*.*)|*.*||".
    explicit CFileDialog(BOOL bOpenFileDialog, LPCTSTR lpszDefExt = nullptr, LPCTSTR lpszFileName = nullptr,
                         DWORD dwFlags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, LPCTSTR lpszFilter = nullptr,
                         CWnd* pParentWnd = nullptr, DWORD dwSize = 0, BOOL bVistaStyle = TRUE);
    ~CFileDialog() override;

    // IDOK with the choice in m_ofn, or IDCANCEL.
    INT_PTR DoModal() override;

    CString GetPathName() const;
    CString GetFileName() const;
    CString GetFileExt() const;
    CString GetFileTitle() const;
    CString GetFolderPath() const;
    BOOL GetReadOnlyPref() const { return (m_ofn.Flags & OFN_READONLY) != 0; }
    POSITION GetStartPosition() const;
    CString GetNextPathName(POSITION& pos) const;

    OPENFILENAME m_ofn;

protected:
    BOOL m_bOpenFileDialog;
    CString m_strFilter;  // as given, '|' separated
    CString m_strDefExt;
    char m_szFileName[260] = {};
    char m_szFileTitle[64] = {};
    std::string m_filterPairs;  // m_ofn.lpstrFilter's storage
};

// ---- Folder chooser -----------------------------------------------------------------------

#define BIF_RETURNONLYFSDIRS 0x00000001
#define BIF_DONTGOBELOWDOMAIN 0x00000002
#define BIF_STATUSTEXT 0x00000004
#define BIF_RETURNFSANCESTORS 0x00000008
#define BIF_EDITBOX 0x00000010
#define BIF_VALIDATE 0x00000020
#define BIF_NEWDIALOGSTYLE 0x00000040
#define BIF_USENEWUI (BIF_NEWDIALOGSTYLE | BIF_EDITBOX)
#define BIF_NONEWFOLDERBUTTON 0x00000200
#define BFFM_INITIALIZED 1
#define BFFM_SELCHANGED 2
#define BFFM_SETSELECTION (WM_USER + 102)

// An item list names one folder; the chooser's lists hold a program path.
struct ITEMIDLIST;
typedef ITEMIDLIST* LPITEMIDLIST;
typedef const ITEMIDLIST* LPCITEMIDLIST;
typedef int(CALLBACK* BFFCALLBACK)(HWND hwnd, UINT uMsg, LPARAM lParam, LPARAM lpData);

struct BROWSEINFO {
    HWND hwndOwner;
    LPCITEMIDLIST pidlRoot;
    LPSTR pszDisplayName;  // receives the chosen folder's name (260 characters)
    LPCSTR lpszTitle;
    UINT ulFlags;
    BFFCALLBACK lpfn;
    LPARAM lParam;
    int iImage;
};
typedef BROWSEINFO* LPBROWSEINFO;
typedef BROWSEINFO BROWSEINFOA;

// The shell's allocator: what it hands out is released through it (or CoTaskMemFree).
struct IMalloc {
    virtual void* Alloc(size_t cb) = 0;
    virtual void* Realloc(void* pv, size_t cb) = 0;
    virtual void Free(void* pv) = 0;
    virtual ULONG AddRef() = 0;
    virtual ULONG Release() = 0;

protected:
    ~IMalloc() = default;
};
typedef IMalloc* LPMALLOC;

HRESULT SHGetMalloc(LPMALLOC* ppMalloc);
void CoTaskMemFree(void* pv);
// Shows the folder chooser; the chosen folder's item list, or nullptr on Cancel.
LPITEMIDLIST SHBrowseForFolder(LPBROWSEINFO lpbi);
// The program path of an item list into a buffer of 260 characters; FALSE for a list that
// names no file-system folder.
BOOL SHGetPathFromIDList(LPCITEMIDLIST pidl, LPSTR pszPath);
// An item list naming the program path (for pidlRoot and BFFM_SETSELECTION).
LPITEMIDLIST ILCreateFromPath(LPCSTR pszPath);
void ILFree(LPITEMIDLIST pidl);

namespace mfc::ui {
// Forgets the folder last chosen in a file dialog (a fresh run, for the test driver).
void forgetLastFileFolder();
}  // namespace mfc::ui
