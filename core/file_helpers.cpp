// File and folder helpers and module versions: see file_helpers.h.
#include "core/file_helpers.h"

#include "core/text_helpers.h"
#include "platform/win/files.h"

#include "platform/win/module.h"
#include "platform/win/system.h"

#include <cstdio>
#include <vector>

bool FileExists(const CString& path) {
    DWORD attributes = GetFileAttributes(path);
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool DirectoryExists(const CString& path) {
    DWORD attributes = GetFileAttributes(path);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

CString SafeFileName(const CString& text) {
    std::string s = text.str();
    for (char& c : s) {
        switch (c) {
            case '\\': case '/': case ':': case '*': case '?': case '"': case '<': case '>': case '|':
                c = '_';
                break;
            default:
                break;
        }
    }
    return CString(s);
}

CString CollapseBackslashes(const CString& path) {
    std::string out;
    for (char c : path.str()) {
        if (c == '\\' && !out.empty() && out.back() == '\\') continue;
        out += c;
    }
    // Only a path that began as a network path gets its second backslash back: an empty drive
    // followed by \Backup must not name a server "Backup".
    if (path.Left(2) == "\\\\") out.insert(out.begin(), '\\');
    return CString(out);
}

BOOL CreateFolderPath(const CString& pathIn) {
    CString path = CollapseBackslashes(pathIn);
    CString prefix;
    if (path.Left(2) == "\\\\") {
        // "\\server\" is fixed: a server cannot be created, only folders in its shares.
        path = path.Mid(2);
        int slash = path.Find('\\');
        if (slash < 0) return TRUE;  // a bare server name leads to no folder
        prefix = "\\\\" + path.Left(slash + 1);
        path = path.Mid(slash + 1);
    }
    CToken tokens(path, "\\");
    for (int i = 0; i < tokens.m_total - 1; ++i) {
        prefix += tokens.GetNextToken();
        // Another workstation may create the same folder at the same moment.
        if (!DirectoryExists(prefix) && !CreateDirectory(prefix, nullptr) && !DirectoryExists(prefix))
            return FALSE;
        prefix += "\\";
    }
    return TRUE;
}

ModuleVersionInfo::ModuleVersionInfo(const CString& filePath) { Read(filePath); }

void ModuleVersionInfo::Read(const CString& filePath) {
    m_fileVersion.Empty();
    m_productVersion.Empty();
    DWORD handle = 0;
    DWORD size = GetFileVersionInfoSize(filePath, &handle);
    if (size == 0) return;
    std::vector<BYTE> data(size);
    if (!GetFileVersionInfo(filePath, handle, size, data.data())) return;
    VS_FIXEDFILEINFO* info = nullptr;
    UINT length = 0;
    if (!VerQueryValue(data.data(), "\\", reinterpret_cast<LPVOID*>(&info), &length) || !info ||
        length < sizeof(VS_FIXEDFILEINFO))
        return;
    m_fileVersion.Format("%u,%u,%u,%u", HIWORD(info->dwFileVersionMS), LOWORD(info->dwFileVersionMS),
                         HIWORD(info->dwFileVersionLS), LOWORD(info->dwFileVersionLS));
    m_productVersion.Format("%u,%u,%u,%u", HIWORD(info->dwProductVersionMS),
                            LOWORD(info->dwProductVersionMS), HIWORD(info->dwProductVersionLS),
                            LOWORD(info->dwProductVersionLS));
}

void ModuleVersionInfo::ReadFromModule(HMODULE module) {
    m_fileVersion.Empty();
    m_productVersion.Empty();
    char name[MAX_PATH + 1] = {};
    DWORD n = GetModuleFileName(module, name, MAX_PATH + 1);
    if (n == 0 || n > MAX_PATH) return;  // no name, or one cut short
    Read(CString(name, static_cast<int>(n)));
}

CString ModuleVersionInfo::BuildNumber() const {
    int comma = m_fileVersion.ReverseFind(',');
    return comma < 0 ? CString() : m_fileVersion.Mid(comma + 1);
}
