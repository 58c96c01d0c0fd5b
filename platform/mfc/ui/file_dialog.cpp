// CFileDialog and the folder chooser on Qt's file dialogs, or on the test driver's answers.
// Paths cross to Qt as native paths and come back in the program's Windows form.
#include "platform/mfc/ui/file_dialog.h"

#include "platform/mfc/cstring_qt.h"
#include "platform/mfc/ui/ui_hooks.h"
#include "platform/mfc/ui/window_core.h"
#include "platform/win/paths.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringList>

#include <cstdlib>
#include <cstring>

// Turns Windows-style file and folder requests into Qt dialogs, or hands them to the installed
// hooks, and writes the answers into the caller's buffers. DoModal and SHBrowseForFolder both fill
// a FileDialogRequest, have it answered, then read program paths from its result list. The
// CFileDialog getters keep no copy of the choice: they parse m_ofn.lpstrFile each time, so that
// buffer must outlive them. One global carries the last chosen folder from one file dialog to the
// next. An item list is a fixed 260-byte path on the malloc heap, so ILFree, CoTaskMemFree and the
// shell allocator can each release it.
struct ITEMIDLIST {
    char path[260];
};

namespace mfc::ui {
namespace {

// "Text (*.txt)|*.txt|All (*.*)|*.*||" as (description, patterns) pairs.
std::vector<std::pair<CString, CString>> filterPairs(const CString& filter) {
    std::vector<std::pair<CString, CString>> out;
    std::vector<CString> parts;
    int start = 0;
    // The loop runs one step past the last character so that a final part without a closing bar is
    // still collected.
    for (int i = 0; i <= filter.GetLength(); ++i) {
        if (i == filter.GetLength() || filter[i] == '|') {
            parts.push_back(filter.Mid(start, i - start));
            start = i + 1;
        }
    }
    // Parts are taken two at a time, and an odd part at the end is dropped. "A|*.a||" splits into
    // "A", "*.a", "" and "", so the empty third part ends the list after one pair.
    for (size_t i = 0; i + 1 < parts.size(); i += 2) {
        if (parts[i].IsEmpty()) break;
        out.emplace_back(parts[i], parts[i + 1]);
    }
    return out;
}

// Qt wants the patterns in parentheses, separated by spaces, and the filters joined by two
// semicolons. "Images|*.bmp;*.jpg||" becomes "Images (*.bmp *.jpg)", while a description that
// already holds a parenthesis goes through unchanged.
QString qtFilter(const CString& filter) {
    QStringList list;
    for (const auto& [desc, patterns] : filterPairs(filter)) {
        QString p = ToQString(patterns);
        p.replace(QLatin1Char(';'), QLatin1Char(' '));
        // Qt shows the patterns itself only when the description does not.
        list << (ToQString(desc).contains(QLatin1Char('(')) ? ToQString(desc) : ToQString(desc) + " (" + p + ")");
    }
    return list.join(QStringLiteral(";;"));
}

// An empty path stays a null QString, which lets DoModal tell that there is no start folder.
QString nativeDir(const CString& programPath) {
    if (programPath.IsEmpty()) return QString();
    return QString::fromStdString(win::toNativePath(programPath.GetString()));
}

CString programPath(const QString& native) { return CString(win::fromNativePath(native.toStdString()).c_str()); }

// Where a file dialog told no folder opens, as Windows opens it: the folder of the file
// last chosen in this run, else the user's documents folder (else the home), never the
// program's working folder.
CString g_lastFileFolder;

// The documents location may be empty or name a folder that does not exist, so it is checked
// before use and the home folder takes its place.
CString defaultStartFolder() {
    if (!g_lastFileFolder.IsEmpty()) return g_lastFileFolder;
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) folder = QDir::homePath();
    return programPath(folder);
}

}  // namespace

// After this the next file dialog that is told no folder starts from the documents folder again.
void forgetLastFileFolder() { g_lastFileFolder.Empty(); }

namespace {

// What the folder chooser's callback asked to select first.
thread_local CString t_browseSelection;

// Gives the chooser's callback a real window to send BFFM_SETSELECTION to. The answer is left in
// t_browseSelection, which SHBrowseForFolder reads once the callback has returned.
class BrowseHelperClass : public WindowClass {
public:
    BrowseHelperClass() { name = "NorvaBrowseHelper"; }
    LRESULT proc(WindowRecord& rec, UINT msg, WPARAM wParam, LPARAM lParam) override {
        if (msg == BFFM_SETSELECTION) {
            // A nonzero wParam means lParam is a path string, and zero means it is an item list. A
            // null lParam leaves the selection as it was.
            if (wParam && lParam) t_browseSelection = reinterpret_cast<LPCSTR>(lParam);
            else if (!wParam && lParam) {
                char path[260] = {};
                if (SHGetPathFromIDList(reinterpret_cast<LPCITEMIDLIST>(lParam), path)) t_browseSelection = path;
            }
            return TRUE;
        }
        return defaultProc(rec, msg, wParam, lParam);
    }
};

// Built on malloc so that it can free the lists made by ILCreateFromPath. The one instance is
// static, so the reference counts are constant and Release destroys nothing.
class Allocator : public IMalloc {
public:
    // malloc(0) may return null, which a caller would take for a failure, so at least one byte is
    // requested.
    void* Alloc(size_t cb) override { return std::malloc(cb ? cb : 1); }
    void* Realloc(void* pv, size_t cb) override { return std::realloc(pv, cb); }
    void Free(void* pv) override { std::free(pv); }
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 1; }
};

}  // namespace
}  // namespace mfc::ui

using namespace mfc::ui;

// ---- CFileDialog --------------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CFileDialog, CDialog)

CFileDialog::CFileDialog(BOOL bOpenFileDialog, LPCTSTR lpszDefExt, LPCTSTR lpszFileName, DWORD dwFlags,
                         LPCTSTR lpszFilter, CWnd* pParentWnd, DWORD, BOOL)
    : m_bOpenFileDialog(bOpenFileDialog) {
    m_pParentWnd = pParentWnd;
    m_strDefExt = lpszDefExt ? lpszDefExt : "";
    m_strFilter = lpszFilter ? lpszFilter : "";
    m_ofn.Flags = dwFlags | OFN_EXPLORER | OFN_ENABLESIZING;
    // m_ofn borrows this object's own buffers and strings. The pointers hold only while the object
    // stays in place and those strings are not changed.
    m_ofn.lpstrFile = m_szFileName;
    m_ofn.nMaxFile = sizeof m_szFileName;
    m_ofn.lpstrFileTitle = m_szFileTitle;
    m_ofn.nMaxFileTitle = sizeof m_szFileTitle;
    m_ofn.lpstrDefExt = m_strDefExt.IsEmpty() ? nullptr : m_strDefExt.GetString();
    // The buffer starts zeroed and its last byte is never written, so a name longer than 259
    // characters is cut but still terminated.
    if (lpszFileName) std::strncpy(m_szFileName, lpszFileName, sizeof m_szFileName - 1);
    // Each string is followed by its own NUL, and one more closes the list: "Text|*.txt||" is
    // stored as Text\0*.txt\0\0. The pointer is taken only after the last append, because growing
    // the string may move its storage.
    for (const auto& [desc, patterns] : filterPairs(m_strFilter)) {
        m_filterPairs.append(desc.GetString()).push_back('\0');
        m_filterPairs.append(patterns.GetString()).push_back('\0');
    }
    m_filterPairs.push_back('\0');
    m_ofn.lpstrFilter = m_strFilter.IsEmpty() ? nullptr : m_filterPairs.data();
}

CFileDialog::~CFileDialog() = default;

// Title, folder, name and flags are read from m_ofn now, so changes made after construction count.
// The filter comes from m_strFilter.
INT_PTR CFileDialog::DoModal() {
    FileDialogRequest req;
    req.open = m_bOpenFileDialog != FALSE;
    req.title = m_ofn.lpstrTitle ? m_ofn.lpstrTitle : (m_bOpenFileDialog ? "Open" : "Save As");
    req.initialFolder = m_ofn.lpstrInitialDir ? m_ofn.lpstrInitialDir : "";
    req.fileName = m_ofn.lpstrFile ? m_ofn.lpstrFile : "";
    req.defaultExt = m_ofn.lpstrDefExt ? m_ofn.lpstrDefExt : "";
    req.filter = m_strFilter;
    req.flags = m_ofn.Flags;
    // The default folder is used only for a bare name. "report.txt" opens there, while
    // "C:\data\report.txt" already says where to start.
    if (req.initialFolder.IsEmpty() && req.fileName.FindOneOf("\\/:") < 0) req.initialFolder = defaultStartFolder();
    bool ok;
    if (UiHooks* h = hooks()) {
        ok = h->chooseFile(req);
    } else {
        ensureApplication();
        QWidget* owner = m_pParentWnd ? widgetOf(m_pParentWnd->m_hWnd) : nullptr;
        QString start = nativeDir(req.initialFolder);
        if (!req.fileName.IsEmpty()) {
            const QString name = ToQString(req.fileName);
            start = start.isEmpty() ? QString::fromStdString(win::toNativePath(req.fileName.GetString())) : start + "/" + name;
        }
        QFileDialog::Options opts;
        // Qt asks before overwriting by default, so it is the absence of the flag that needs an
        // option.
        if (!(m_ofn.Flags & OFN_OVERWRITEPROMPT)) opts |= QFileDialog::DontConfirmOverwrite;
        const QString title = ToQString(req.title), filter = qtFilter(req.filter);
        QStringList chosen;
        if (!req.open) {
            const QString f = QFileDialog::getSaveFileName(owner, title, start, filter, nullptr, opts);
            if (!f.isEmpty()) chosen << f;
        } else if (m_ofn.Flags & OFN_ALLOWMULTISELECT) {
            chosen = QFileDialog::getOpenFileNames(owner, title, start, filter, nullptr, opts);
        } else {
            const QString f = QFileDialog::getOpenFileName(owner, title, start, filter, nullptr, opts);
            if (!f.isEmpty()) chosen << f;
        }
        for (const QString& f : chosen) req.result.push_back(programPath(f));
        ok = !req.result.empty();
    }
    // A cancelled dialog returns before m_ofn or the remembered folder is touched.
    if (!ok || req.result.empty()) return IDCANCEL;
    // A drive root keeps its backslash: "C:\a.txt" has its slash at 2 and gives "C:\", while
    // "C:\docs\a.txt" gives "C:\docs".
    if (const int slash = req.result[0].ReverseFind('\\'); slash > 0)
        g_lastFileFolder = req.result[0].Left(slash == 2 && req.result[0][1] == ':' ? 3 : slash);

    // A name without an extension gets the default one.
    for (CString& path : req.result) {
        // Only the part after the last backslash is searched, so a dot in a folder name does not
        // count: "C:\my.dir\report" still becomes "C:\my.dir\report.txt" when the default is
        // "txt".
        const int slash = path.ReverseFind('\\');
        if (!req.defaultExt.IsEmpty() && path.Mid(slash + 1).Find('.') < 0) path += "." + req.defaultExt;
    }
    // One file: its path; several: the folder, then each name, as the Explorer dialog does.
    std::string out;
    if (req.result.size() == 1) {
        out = req.result[0].GetString();
        out.push_back('\0');
    } else {
        const CString& first = req.result[0];
        // The folder is cut from the first result and stands for all of them. Two files in C:\d
        // give C:\d\0a.txt\0b.txt\0\0.
        const CString folder = first.Left(std::max(first.ReverseFind('\\'), 0));
        out.append(folder.GetString()).push_back('\0');
        for (const CString& p : req.result) out.append(p.Mid(p.ReverseFind('\\') + 1).GetString()).push_back('\0');
    }
    out.push_back('\0');
    // The size includes both closing NULs, so a buffer of 260 holds a single path of at most 258
    // characters. A result that does not fit is refused whole, not cut.
    if (!m_ofn.lpstrFile || out.size() > m_ofn.nMaxFile) return IDCANCEL;
    std::memcpy(m_ofn.lpstrFile, out.data(), out.size());
    const CString path = req.result[0];
    // Both branches give the index of the first file name: for "C:\d\a.txt" it is 5, either after
    // the last backslash or after the NUL that ends "C:\d".
    m_ofn.nFileOffset = (WORD)(req.result.size() == 1 ? path.ReverseFind('\\') + 1 : std::strlen(m_ofn.lpstrFile) + 1);
    const int dot = path.ReverseFind('.');
    // A dot counts only when it comes after the last backslash; otherwise the offset is 0, meaning
    // no extension.
    m_ofn.nFileExtension = (WORD)(dot > path.ReverseFind('\\') ? dot + 1 : 0);
    if (m_ofn.lpstrFileTitle && m_ofn.nMaxFileTitle) {
        // GetFileName parses lpstrFile, so this must come after the copy above.
        const CString title = GetFileName();
        std::strncpy(m_ofn.lpstrFileTitle, title, m_ofn.nMaxFileTitle - 1);
        m_ofn.lpstrFileTitle[m_ofn.nMaxFileTitle - 1] = '\0';
    }
    return IDOK;
}

// Goes through the same walk as a caller's loop, so a single path and a folder with names are both
// understood. An empty buffer gives an empty string.
CString CFileDialog::GetPathName() const {
    if (!m_ofn.lpstrFile) return CString();
    // Several files: the first one's path.
    POSITION pos = GetStartPosition();
    return pos ? GetNextPathName(pos) : CString(m_ofn.lpstrFile);
}

CString CFileDialog::GetFileName() const {
    const CString p = GetPathName();
    return p.Mid(p.ReverseFind('\\') + 1);
}

// Only the last dot counts: "a.tar.gz" has the extension "gz" and the title "a.tar".
CString CFileDialog::GetFileExt() const {
    const CString name = GetFileName();
    const int dot = name.ReverseFind('.');
    return dot < 0 ? CString() : name.Mid(dot + 1);
}

CString CFileDialog::GetFileTitle() const {
    const CString name = GetFileName();
    const int dot = name.ReverseFind('.');
    return dot < 0 ? name : name.Left(dot);
}

CString CFileDialog::GetFolderPath() const {
    const CString p = GetPathName();
    return p.Left(std::max(p.ReverseFind('\\'), 0));
}

// The position is a pointer into lpstrFile itself, so it becomes meaningless once the buffer is
// replaced or rewritten.
POSITION CFileDialog::GetStartPosition() const {
    return (m_ofn.lpstrFile && *m_ofn.lpstrFile) ? reinterpret_cast<POSITION>(m_ofn.lpstrFile) : nullptr;
}

// With C:\d\0a.txt\0b.txt\0\0 the first call returns C:\d\a.txt and moves pos to b.txt; the second
// returns C:\d\b.txt and sets pos to null. The walk relies on the double NUL at the end.
CString CFileDialog::GetNextPathName(POSITION& pos) const {
    const char* p = reinterpret_cast<const char*>(pos);
    if (!p) return CString();
    const char* first = m_ofn.lpstrFile;
    const char* afterFirst = first + std::strlen(first) + 1;
    if (*afterFirst == '\0') {
        // One file: the whole path.
        pos = nullptr;
        return CString(first);
    }
    // The start position points at the folder, which is not a file, so the first call steps on to
    // the first name.
    if (p == first) p = afterFirst;
    CString path = CString(first) + "\\" + p;
    const char* next = p + std::strlen(p) + 1;
    pos = *next ? reinterpret_cast<POSITION>(const_cast<char*>(next)) : nullptr;
    return path;
}

// ---- Folder chooser ---------------------------------------------------------------------------

HRESULT SHGetMalloc(LPMALLOC* ppMalloc) {
    static Allocator allocator;
    if (!ppMalloc) return E_FAIL;
    *ppMalloc = &allocator;
    return S_OK;
}

void CoTaskMemFree(void* pv) { std::free(pv); }

// The zeroed block keeps the path terminated even when it is cut at 259 characters. The caller
// owns the list.
LPITEMIDLIST ILCreateFromPath(LPCSTR pszPath) {
    if (!pszPath) return nullptr;
    auto* pidl = static_cast<ITEMIDLIST*>(std::calloc(1, sizeof(ITEMIDLIST)));
    std::strncpy(pidl->path, pszPath, sizeof pidl->path - 1);
    return pidl;
}

void ILFree(LPITEMIDLIST pidl) { std::free(pidl); }

// The target must really have 260 bytes, because strncpy pads a short path with zeros. On FALSE it
// is left untouched.
BOOL SHGetPathFromIDList(LPCITEMIDLIST pidl, LPSTR pszPath) {
    if (!pidl || !pszPath || !pidl->path[0]) return FALSE;
    std::strncpy(pszPath, pidl->path, 259);
    pszPath[259] = '\0';
    return TRUE;
}

LPITEMIDLIST SHBrowseForFolder(LPBROWSEINFO lpbi) {
    if (!lpbi) return nullptr;
    FileDialogRequest req;
    req.folders = true;
    req.title = lpbi->lpszTitle ? lpbi->lpszTitle : "";
    char root[260] = {};
    if (lpbi->pidlRoot && SHGetPathFromIDList(lpbi->pidlRoot, root)) req.initialFolder = root;
    // The callback may choose the folder shown first, through a window of its own.
    if (lpbi->lpfn) {
        if (!findWindowClass("NorvaBrowseHelper")) registerWindowClass(std::make_unique<BrowseHelperClass>());
        CreateParams p;
        p.className = "NorvaBrowseHelper";
        HWND helper = createWindow(p, nullptr);
        // Cleared first so that a selection from an earlier chooser is not taken for this
        // callback's answer.
        t_browseSelection.Empty();
        lpbi->lpfn(helper, BFFM_INITIALIZED, 0, lpbi->lParam);
        // A folder the callback selected takes precedence over the one from pidlRoot.
        if (!t_browseSelection.IsEmpty()) req.initialFolder = t_browseSelection;
        if (helper) destroyWindow(helper);
    }
    bool ok;
    if (UiHooks* h = hooks()) {
        ok = h->chooseFile(req);
    } else {
        ensureApplication();
        QWidget* owner = widgetOf(lpbi->hwndOwner);
        const QString dir = QFileDialog::getExistingDirectory(owner, ToQString(req.title), nativeDir(req.initialFolder));
        if (!dir.isEmpty()) req.result.push_back(programPath(dir));
        ok = !req.result.empty();
    }
    if (!ok || req.result.empty() || req.result[0].IsEmpty()) return nullptr;
    // Trailing separators are removed, since the display name is what follows the last backslash.
    // The length test spares a root such as "C:\", whose name would be empty and which is
    // therefore shown whole.
    CString chosen = req.result[0];
    while (chosen.GetLength() > 3 && (chosen.Right(1) == "\\" || chosen.Right(1) == "/")) chosen = chosen.Left(chosen.GetLength() - 1);
    if (lpbi->pszDisplayName) {
        const CString name = chosen.Mid(chosen.ReverseFind('\\') + 1);
        std::strncpy(lpbi->pszDisplayName, name.IsEmpty() ? chosen.GetString() : name.GetString(), 259);
        lpbi->pszDisplayName[259] = '\0';
    }
    return ILCreateFromPath(chosen);
}
