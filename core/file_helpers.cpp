// File and folder helpers and module versions: see file_helpers.h.
#include "core/file_helpers.h"

#include "core/text_helpers.h"
#include "platform/win/files.h"
#include "platform/win/paths.h"

#include <dlfcn.h>
#include <link.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <vector>

#ifndef NORVA_FILE_VERSION
#define NORVA_FILE_VERSION "0,0,0,0"
#endif
#ifndef NORVA_PRODUCT_VERSION
#define NORVA_PRODUCT_VERSION NORVA_FILE_VERSION
#endif

namespace {

// The version record every program file of this build carries, in place of a Windows
// version resource: a tag, then the file and the product version texts, each ended by a
// zero. The reader looks for the tag in the file's bytes; the tag is taken from this very
// array, so the program holds it once.
constexpr size_t kTagLength = sizeof "\x01NorvaPlus.VersionRecord\x01" - 1;
__attribute__((used)) const char kVersionRecord[] =
    "\x01NorvaPlus.VersionRecord\x01" NORVA_FILE_VERSION "\0" NORVA_PRODUCT_VERSION "\0";

// The two texts after the tag, or false when the file holds no record.
bool FindVersionRecord(const std::string& nativePath, std::string& fileVersion,
                       std::string& productVersion) {
    std::ifstream in(nativePath, std::ios::binary);
    if (!in) return false;
    const char* tag = kVersionRecord;
    constexpr size_t kChunk = 1 << 20;
    constexpr size_t kTail = 64;  // room for the texts after the tag
    std::vector<char> buffer;
    size_t kept = 0;
    while (true) {
        buffer.resize(kept + kChunk);
        in.read(buffer.data() + kept, static_cast<std::streamsize>(kChunk));
        size_t got = static_cast<size_t>(in.gcount());
        size_t size = kept + got;
        buffer.resize(size);
        auto found = std::search(buffer.begin(), buffer.end(), tag, tag + kTagLength);
        if (found != buffer.end()) {
            size_t at = static_cast<size_t>(found - buffer.begin()) + kTagLength;
            // Make sure both texts are in the buffer.
            std::vector<char> rest(buffer.begin() + static_cast<std::ptrdiff_t>(at), buffer.end());
            if (rest.size() < kTail && in) {
                std::vector<char> more(kTail);
                in.read(more.data(), static_cast<std::streamsize>(kTail));
                rest.insert(rest.end(), more.begin(), more.begin() + in.gcount());
            }
            auto firstEnd = std::find(rest.begin(), rest.end(), '\0');
            if (firstEnd == rest.end()) return false;
            auto secondEnd = std::find(firstEnd + 1, rest.end(), '\0');
            if (secondEnd == rest.end()) return false;
            fileVersion.assign(rest.begin(), firstEnd);
            productVersion.assign(firstEnd + 1, secondEnd);
            return true;
        }
        if (got == 0) return false;
        // Keep the end of this chunk in case the tag straddles two reads.
        kept = std::min(size, kTagLength - 1);
        std::memmove(buffer.data(), buffer.data() + size - kept, kept);
    }
}

}  // namespace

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
    if (!path.IsEmpty() && path.GetAt(0) == '\\') out.insert(out.begin(), '\\');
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
    std::string fileVersion, productVersion;
    if (!FindVersionRecord(win::toNativePath(filePath.str()), fileVersion, productVersion)) return;
    m_fileVersion = fileVersion;
    m_productVersion = productVersion;
}

void ModuleVersionInfo::ReadFromModule(HMODULE module) {
    // The module's full file name (the program itself for a null handle).
    std::string nativePath;
    if (!module) {
        char buf[MAX_PATH + 1];
        ssize_t n = readlink("/proc/self/exe", buf, MAX_PATH);
        if (n > 0) nativePath.assign(buf, static_cast<size_t>(n));
    } else {
        struct link_map* map = nullptr;
        if (dlinfo(module, RTLD_DI_LINKMAP, &map) == 0 && map && map->l_name) nativePath = map->l_name;
    }
    m_fileVersion.Empty();
    m_productVersion.Empty();
    if (nativePath.empty() || nativePath.size() > MAX_PATH) return;
    Read(CString(win::fromNativePath(nativePath)));
}

CString ModuleVersionInfo::BuildNumber() const {
    int comma = m_fileVersion.ReverseFind(',');
    return comma < 0 ? CString() : m_fileVersion.Mid(comma + 1);
}
