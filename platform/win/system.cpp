// Names, environment, debug output and version stamps.
#include "platform/win/system.h"

#include "platform/win/codepage.h"
#include "platform/win/files.h"
#include "platform/win/paths.h"
#include "platform/win/win_error.h"

#include <elf.h>
#include <pwd.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <mutex>
#include <vector>

namespace win {
namespace {

// Answers Win32 calls for names, environment variables, debug output and file versions from POSIX
// sources. Names and folders are worked out by the helpers and handed to the caller through
// copyOut, which applies the buffer rules. Environment text is held as UTF-8 and converted to and
// from code page 1252 at the calls. Version data comes from a section of an ELF file, and the
// three version calls are meant to run in order: size, content, then a pointer into that content.
// The mutex guards the debug sink, the only state kept here.
std::mutex g_sinkMutex;
std::function<void(const std::string&)> g_sink;

// Unset and empty look alike to callers, which then take their fallback.
std::string envValue(const char* name) {
    const char* v = std::getenv(name);
    return v ? std::string(v) : std::string();
}

std::string home() {
    std::string h = envValue("HOME");
    if (!h.empty()) return h;
    // Without HOME, the account entry of the effective user decides, and the root folder is the
    // last resort.
    if (const passwd* pw = getpwuid(geteuid()); pw && pw->pw_dir) return pw->pw_dir;
    return "/";
}

std::string computerName() {
    char host[256] = {};
    // The last byte of the zeroed buffer is never offered, so a cut-off name still ends in zero.
    if (gethostname(host, sizeof host - 1) != 0) return "LOCALHOST";
    std::string name(host);
    // Keeps the part before the first dot, then raises it to capitals: "desk.lan" becomes "DESK".
    if (auto dot = name.find('.'); dot != std::string::npos) name.erase(dot);
    for (char& c : name) c = static_cast<char>(cp1252Upper(static_cast<unsigned char>(c)));
    return name;
}

std::string userName() {
    // The account entry goes before USER, so changing that variable does not change the name while
    // the entry can be read.
    if (const passwd* pw = getpwuid(geteuid()); pw && pw->pw_name) return pw->pw_name;
    return envValue("USER");
}

// On a short or null buffer nothing is copied and result is the size needed, zero included. For
// "abc", size 3 fails with 4; size 4 succeeds with 4 when countZero is set and 3 otherwise.
bool copyOut(const std::string& text, LPSTR buffer, DWORD size, DWORD& result, bool countZero) {
    if (!buffer || size < text.size() + 1) {
        result = static_cast<DWORD>(text.size() + 1);
        return false;
    }
    std::memcpy(buffer, text.c_str(), text.size() + 1);
    result = static_cast<DWORD>(text.size() + (countZero ? 1 : 0));
    return true;
}

// Reads the content of section `name` of an ELF file; false when there is none.
bool readElfSection(const std::string& native, const char* name, std::string& out) {
    std::ifstream in(native, std::ios::binary);
    if (!in) return false;
    Elf64_Ehdr eh{};
    if (!in.read(reinterpret_cast<char*>(&eh), sizeof eh)) return false;
    // Accepts 64-bit ELF with the expected header size. The index of the name table must lie
    // within the section table, since it is used as a subscript below.
    if (std::memcmp(eh.e_ident, ELFMAG, SELFMAG) != 0 || eh.e_ident[EI_CLASS] != ELFCLASS64 ||
        eh.e_shentsize != sizeof(Elf64_Shdr) || eh.e_shnum == 0 || eh.e_shstrndx >= eh.e_shnum)
        return false;
    std::vector<Elf64_Shdr> sections(eh.e_shnum);
    in.seekg(static_cast<std::streamoff>(eh.e_shoff));
    if (!in.read(reinterpret_cast<char*>(sections.data()), static_cast<std::streamsize>(sections.size() * sizeof(Elf64_Shdr))))
        return false;
    const Elf64_Shdr& strtab = sections[eh.e_shstrndx];
    // Sizes come from the file itself, so a cap of 1 MiB here and 4096 bytes below bounds what a
    // damaged file can make the program allocate.
    if (strtab.sh_size > (1u << 20)) return false;
    std::string names(strtab.sh_size, '\0');
    in.seekg(static_cast<std::streamoff>(strtab.sh_offset));
    if (!in.read(names.data(), static_cast<std::streamsize>(names.size()))) return false;
    for (const auto& s : sections) {
        // The offset is checked first, and the string's own terminating zero stops strcmp even if
        // the table lacks one.
        if (s.sh_name >= names.size() || std::strcmp(names.c_str() + s.sh_name, name) != 0) continue;
        // A SHT_NOBITS section occupies no bytes in the file, so there is nothing to read. The
        // first section with the name decides; later ones are not tried.
        if (s.sh_type == SHT_NOBITS || s.sh_size > 4096) return false;
        out.assign(s.sh_size, '\0');
        in.seekg(static_cast<std::streamoff>(s.sh_offset));
        return static_cast<bool>(in.read(out.data(), static_cast<std::streamsize>(out.size())));
    }
    return false;
}

bool versionStamp(LPCSTR path, std::string& stamp) {
    if (!path) return false;
    // The section may be longer than VS_FIXEDFILEINFO but not shorter, so callers can copy that
    // many bytes.
    if (!readElfSection(toNativePath(path), ".norva_version", stamp) || stamp.size() < sizeof(VS_FIXEDFILEINFO))
        return false;
    DWORD signature;
    // Copied out rather than cast, as the string's bytes need not be aligned for a DWORD.
    std::memcpy(&signature, stamp.data(), 4);
    return signature == 0xFEEF04BDu;
}

}  // namespace

// Names must be in capitals; GetEnvironmentVariableA raises them before asking. An unknown name
// gives an empty string, which that call reports as not found.
std::string environmentFolder(const std::string& name) {
    std::string native;
    if (name == "APPDATA") {
        native = envValue("XDG_CONFIG_HOME");
        if (native.empty()) native = home() + "/.config";
    } else if (name == "PROGRAMDATA") {
        native = envValue("XDG_DATA_HOME");
        if (native.empty()) native = home() + "/.local/share";
    } else if (name == "USERPROFILE") {
        native = home();
    } else if (name == "TEMP" || name == "TMP") {
        native = nativeTempFolder();
    } else {
        return {};
    }
    return fromNativePath(native);
}

// Variables that are already set keep their values. setenv must not run while another thread reads
// the environment, so this belongs before such threads start.
void exportEnvironmentFolders() {
    for (const char* n : {"APPDATA", "PROGRAMDATA", "USERPROFILE", "TEMP", "TMP"})
        if (!std::getenv(n)) setenv(n, cp1252ToUtf8(environmentFolder(n)).c_str(), 0);
    if (!std::getenv("COMPUTERNAME")) setenv("COMPUTERNAME", computerName().c_str(), 0);
    if (!std::getenv("USERNAME")) setenv("USERNAME", userName().c_str(), 0);
}

void setDebugOutputSink(std::function<void(const std::string&)> sink) {
    // The same lock is held while a sink runs, so replacing the sink waits until a running call to
    // the old one has ended.
    std::lock_guard<std::mutex> lock(g_sinkMutex);
    g_sink = std::move(sink);
}

}  // namespace win

using namespace win;

BOOL GetComputerNameA(LPSTR buffer, LPDWORD size) {
    if (!size) return failWith(ERROR_INVALID_PARAMETER);
    DWORD n;
    // The length returned on success leaves out the zero, unlike GetUserNameA: "DESK" gives 4
    // here, while a user name of four letters gives 5 there.
    if (!copyOut(computerName(), buffer, *size, n, false)) {
        *size = n;
        return failWith(ERROR_BUFFER_OVERFLOW);
    }
    *size = n;
    return TRUE;
}

BOOL GetUserNameA(LPSTR buffer, LPDWORD size) {
    if (!size) return failWith(ERROR_INVALID_PARAMETER);
    DWORD n;
    if (!copyOut(utf8ToCp1252(userName()), buffer, *size, n, true)) {
        *size = n;
        return failWith(ERROR_INSUFFICIENT_BUFFER);
    }
    *size = n;
    return TRUE;
}

DWORD GetEnvironmentVariableA(LPCSTR name, LPSTR buffer, DWORD size) {
    if (!name) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    std::string value;
    // The name as written is looked up first, with regard to case. Only if that fails is it raised
    // to capitals and matched against the built-in names, so "appdata" works even when nothing was
    // exported.
    if (const char* v = std::getenv(name)) {
        value = utf8ToCp1252(v);
    } else {
        std::string n(name);
        for (char& c : n) c = static_cast<char>(cp1252Upper(static_cast<unsigned char>(c)));
        if (n == "COMPUTERNAME") value = computerName();
        else if (n == "USERNAME") value = utf8ToCp1252(userName());
        else value = environmentFolder(n);
        if (value.empty()) {
            SetLastError(ERROR_ENVVAR_NOT_FOUND);
            return 0;
        }
    }
    DWORD n;
    // The return value tells the caller which case occurred: below size, it is the length copied;
    // otherwise it is the size needed with the zero, and nothing was copied.
    copyOut(value, buffer, size, n, false);
    return n;
}

BOOL SetEnvironmentVariableA(LPCSTR name, LPCSTR value) {
    if (!name || !*name || std::strchr(name, '=')) return failWith(ERROR_INVALID_PARAMETER);
    // A null value removes the variable, while an empty string sets it to empty.
    int rc = value ? setenv(name, cp1252ToUtf8(value).c_str(), 1) : unsetenv(name);
    return rc == 0 ? TRUE : failWithErrno(errno);
}

void OutputDebugStringA(LPCSTR text) {
    std::string line = text ? text : "";
    std::lock_guard<std::mutex> lock(g_sinkMutex);
    if (g_sink) {
        // Runs with g_sinkMutex held, so calls never overlap. The sink must not call
        // OutputDebugStringA or setDebugOutputSink itself: the mutex is not recursive.
        g_sink(line);
        return;
    }
    std::string out = cp1252ToUtf8(line);
    // Adds a line end only where the text has none, so messages do not run together on stderr.
    if (out.empty() || out.back() != '\n') out += '\n';
    fwrite(out.data(), 1, out.size(), stderr);
}

DWORD GetFileVersionInfoSizeA(LPCSTR path, LPDWORD handle) {
    if (handle) *handle = 0;
    std::string stamp;
    if (!versionStamp(path, stamp)) {
        SetLastError(ERROR_NOT_FOUND);
        return 0;
    }
    // Always the size of the fixed structure, even when the section holds more;
    // GetFileVersionInfoA copies just that much.
    return sizeof(VS_FIXEDFILEINFO);
}

BOOL GetFileVersionInfoA(LPCSTR path, DWORD, DWORD size, LPVOID data) {
    std::string stamp;
    if (!data) return failWith(ERROR_INVALID_PARAMETER);
    // The file is read again here, so it may fail even after GetFileVersionInfoSizeA succeeded.
    // Nothing is written to data unless both checks pass.
    if (!versionStamp(path, stamp)) return failWith(ERROR_NOT_FOUND);
    if (size < sizeof(VS_FIXEDFILEINFO)) return failWith(ERROR_INSUFFICIENT_BUFFER);
    std::memcpy(data, stamp.data(), sizeof(VS_FIXEDFILEINFO));
    return TRUE;
}

BOOL VerQueryValueA(LPCVOID block, LPCSTR subBlock, LPVOID* value, UINT* length) {
    if (!block || !subBlock || !value) return FALSE;
    // Only the root block "\" is served; string tables and translations are not found. The pointer
    // handed out is the caller's own block, valid only as long as that block is.
    if (std::strcmp(subBlock, "\\") != 0) return FALSE;
    *value = const_cast<LPVOID>(block);
    if (length) *length = sizeof(VS_FIXEDFILEINFO);
    return TRUE;
}
